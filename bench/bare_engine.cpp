// The floor for start-up and memory: one Qt WebEngine view on the page given as the first
// argument, nothing else.
#include <unistd.h>

#include <QApplication>
#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

int main(int argc, char** argv) {
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    // The benchmark page reports its load event to a local server.
    view.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    view.load(QUrl::fromUserInput(argc > 1 ? argv[1] : "about:blank"));
    // Shown as the client shows its window: maximized.
    view.showMaximized();
    return app.exec();
}
