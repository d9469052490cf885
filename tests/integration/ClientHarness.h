// One browser client with its main browser on the real engine, in a window of its own,
// for the integration tests of the client.
#pragma once

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <memory>

#include "browser/SimpleApp.h"
#include "browser/SimpleHandler.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/Page.h"
#include "runtime/qt/View.h"
#include "tests/support/EngineTest.h"

namespace clienttest {

inline cefqt::BrowserImpl* Impl(CefRefPtr<CefBrowser> browser) {
    return dynamic_cast<cefqt::BrowserImpl*>(browser.get());
}
inline QWebEngineView* ViewOf(CefRefPtr<CefBrowser> browser) {
    return Impl(browser) ? Impl(browser)->view() : nullptr;
}

// Waits until the page has finished a load (counted from now) or the deadline passes.
class LoadWatch {
public:
    explicit LoadWatch(QWebEnginePage* page) {
        m_conn = QObject::connect(page, &QWebEnginePage::loadFinished, [this](bool) { ++m_done; });
    }
    ~LoadWatch() { QObject::disconnect(m_conn); }
    bool Wait(int count = 1) {
        return WaitFor([&] { return m_done >= count; });
    }
    int done() const { return m_done; }

private:
    QMetaObject::Connection m_conn;
    int m_done = 0;
};

// The script's result as text (empty when it gave none).
inline QString Text(QWebEnginePage* page, const QString& script) {
    return enginetest::Evaluate(page, script).toString();
}

// Waits until script evaluates to true in the page.
inline bool WaitForScript(QWebEnginePage* page, const QString& script, int timeoutMs = 15000) {
    return WaitFor([&] { return enginetest::Evaluate(page, script, 2000).toBool(); }, timeoutMs);
}

// Waits until the page shows a loaded document other than the initial blank one.
inline bool WaitLoaded(QWebEnginePage* page) {
    return WaitFor([&] {
        return !page->isLoading() &&
               enginetest::Evaluate(page,
                                    QStringLiteral("location.href != 'about:blank' && "
                                                   "document.readyState == 'complete'"),
                                    2000)
                   .toBool();
    });
}

class ClientHarness {
public:
    ClientHarness() {
        enginetest::StartRuntime(new SimpleApp);
        m_host->resize(800, 600);
        m_host->show();
    }
    ~ClientHarness() {
        // Popups first (windows of their own), then the main browser with its window.
        for (int i = 0; i < 20 && !client->PopupBrowsers().empty(); ++i)
            Impl(client->PopupBrowsers().back())->Destroy();
        m_host.reset();
        WaitFor([] { return SimpleHandler::BrowserCount() == 0; }, 5000);
    }

    // Creates the main browser at url and waits for the client to record it and the
    // first load to finish. The settings default to the runtime's own.
    bool Open(const QString& url, CefBrowserSettings settings = {kCefBrowserSettingsSize}) {
        CefWindowInfo info;
        info.SetAsChild(m_host.get(), CefRect{0, 0, 800, 600});
        CefBrowserHost::CreateBrowser(info, client.get(), CefString(url.toStdU16String()), settings,
                                      nullptr);
        if (!WaitFor([&] { return bool(client->GetMainBrowser()); }))
            return false;
        browser = client->GetMainBrowser();
        return WaitLoaded(page());
    }

    QWebEnginePage* page() const { return enginetest::PageOf(browser); }
    QWebEngineView* view() const { return ViewOf(browser); }
    QWidget* host() const { return m_host.get(); }

    CefRefPtr<SimpleHandler> client = new SimpleHandler;
    CefRefPtr<CefBrowser> browser;

private:
    std::unique_ptr<QWidget> m_host = std::make_unique<QWidget>();
};

// Clicks view at pos (view coordinates) with button until done() holds. A page takes
// input only once it has drawn its first frame, so the click is repeated (a bounded
// number of times, half a second apart).
inline bool ClickUntil(QWebEngineView* view, QPoint pos, const std::function<bool()>& done,
                       Qt::MouseButton button = Qt::LeftButton, int attempts = 20) {
    for (int i = 0; i < attempts; ++i) {
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        QPoint global = view->mapToGlobal(pos);
        QPoint local = target->mapFromGlobal(global);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
        if (WaitFor(done, 500))
            return true;
    }
    return false;
}

// Opens the context menu of view at pos (view coordinates) the way a right click does,
// and returns the menu shown (none within the deadline: nullptr).
inline QMenu* OpenContextMenu(QWebEngineView* view, QPoint pos, int attempts = 20) {
    QMenu* menu = nullptr;
    auto shown = [&] {
        menu = view->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
        return menu != nullptr && menu->isVisible();
    };
    return ClickUntil(view, pos, shown, Qt::RightButton, attempts) ? menu : nullptr;
}

inline QStringList Labels(QMenu* menu) {
    QStringList labels;
    for (QAction* a : menu->actions())
        labels << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return labels;
}

// Chooses the entry labelled label and waits for the menu to go.
inline bool Choose(QMenu* menu, const QString& label) {
    QPointer<QMenu> guard(menu);
    for (QAction* a : menu->actions()) {
        if (a->text() != label)
            continue;
        menu->hide();
        a->trigger();
        WaitFor([&] { return guard.isNull(); }, 5000);
        return true;
    }
    return false;
}

}  // namespace clienttest
