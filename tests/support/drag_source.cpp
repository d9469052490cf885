// A drag source of the test bed's own: a small window that, pressed with the mouse, drags
// the addresses given on its command line (as the desktop's file manager drags files and
// a browser drags links), and reports the drag's end on standard output.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls) : m_urls(std::move(urls)) {
        setWindowTitle(QStringLiteral("drag source"));
        resize(160, 160);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        if (!m_urls.isEmpty())
            data->setText(m_urls.first().toString());
        QDrag drag(this);
        drag.setMimeData(data);  // the drag owns it
        const Qt::DropAction action =
            drag.exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("drag ended %d\n", static_cast<int>(action));
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_urls;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i)
        urls << QUrl(QString::fromLocal8Bit(argv[i]));
    Source source(urls);
    source.move(0, 0);
    source.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
