// The keys on the real engine: where the keys a page leaves unhandled go (the parent
// window of a child browser; the client, for a window of its own, and never another
// browser's window), the find bar finding through the engine with its count, the zoom
// staying with the browser, and the session history.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "browser/Zoom.h"
#include "platform/FindBar.h"
#include "res/Resource.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

// The page takes F4 for itself and leaves every other key; it counts the keys it sees.
const char kPage[] =
    "<html><body><p>apple pear apple plum apple</p><script>"
    "window.seen = 0; document.addEventListener('keydown', e => {"
    "  ++seen; if (e.key == 'F4') e.preventDefault(); });"
    "</script></body></html>";

// A client that records the keys its keyboard handler is offered.
class KeyRecordingClient : public SimpleHandler {
public:
    bool OnKeyEvent(CefRefPtr<CefBrowser> browser, CefEventHandle osEvent) override {
        offered.push_back({browser->GetIdentifier(), osEvent->key()});
        return SimpleHandler::OnKeyEvent(browser, osEvent);
    }
    std::vector<std::pair<int, int>> offered;  // (browser, key)
};

// Counts the key presses that reach a widget.
class KeyCounter : public QObject {
public:
    explicit KeyCounter(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

// Presses a key in the browser's page, as the keyboard does.
void PressInPage(QWebEngineView* view, int key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    view->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

bool Contains(const std::vector<int>& keys, int key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Waits until the page takes keys (after its first frame, once it has the focus):
// presses F2, half a second apart, until the page has seen one, then F3, and waits for
// that to come back unhandled where keys() reads: no key is on its way any more.
bool TakesKeys(QWebEngineView* view, const std::function<std::vector<int>()>& keys) {
    auto* page = view->page();
    for (int i = 0; i < 20; ++i) {
        PressInPage(view, Qt::Key_F2);
        if (WaitForScript(page, QStringLiteral("seen > 0"), 500))
            break;
    }
    PressInPage(view, Qt::Key_F3);
    return WaitFor([&] { return Contains(keys(), Qt::Key_F3); });
}

class Keys : public testing::Test {
protected:
    void SetUp() override {
        RegisterResources();
        server.route("/", TestHttpResponse{200, "text/html", kPage, {}});
        server.route("/second",
                     TestHttpResponse{200, "text/html", "<html><body>second</body></html>", {}});
        h.client = client;
        ASSERT_TRUE(h.Open(server.base() + "/"));
    }
    TestHttpServer server;
    CefRefPtr<KeyRecordingClient> client = new KeyRecordingClient;
    ClientHarness h;
};

}  // namespace

TEST_F(Keys, UnhandledKeysGoToTheParentOfAChildAndToTheClientForAWindowOfItsOwn) {
    KeyCounter atParent(h.host());
    // A child browser: the keys its page leaves travel to its parent window. (A page sees
    // keys while it has the focus.)
    h.browser->GetHost()->SetFocus(true);
    ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("document.hasFocus()")));
    ASSERT_TRUE(TakesKeys(h.view(), [&] { return atParent.keys; }));
    atParent.keys.clear();
    PressInPage(h.view(), Qt::Key_F4);  // the page's own
    PressInPage(h.view(), Qt::Key_F7);
    PressInPage(h.view(), Qt::Key_F8);  // last: the keys before it have had their turn
    ASSERT_TRUE(WaitFor([&] { return Contains(atParent.keys, Qt::Key_F8); }));
    EXPECT_EQ(atParent.keys, (std::vector<int>{Qt::Key_F7, Qt::Key_F8}));
    EXPECT_TRUE(client->offered.empty());  // a child's keys are its parent window's

    // A page-opened window: its unhandled keys go to the client, F5 reloads it alone.
    Text(h.page(), QStringLiteral("window.open('/', 'w', 'width=500,height=400'); 1"));
    ASSERT_TRUE(WaitFor([&] { return client->PopupBrowsers().size() == 1; }));
    CefRefPtr<CefBrowser> popup = client->PopupBrowsers().front();
    QWebEngineView* popupView = ViewOf(popup);
    QWebEnginePage* popupPage = enginetest::PageOf(popup);
    ASSERT_TRUE(WaitLoaded(popupPage));
    popup->GetHost()->SetFocus(true);
    ASSERT_TRUE(WaitForScript(popupPage, QStringLiteral("document.hasFocus()")));
    const int popupId = popup->GetIdentifier();
    auto offered = [&] {
        std::vector<int> keys;
        for (auto [id, key] : client->offered)
            keys.push_back(id == popupId ? key : -1);
        return keys;
    };
    ASSERT_TRUE(TakesKeys(popupView, offered));
    client->offered.clear();
    atParent.keys.clear();
    PressInPage(popupView, Qt::Key_F4);
    PressInPage(popupView, Qt::Key_F7);
    PressInPage(popupView, Qt::Key_F8);
    ASSERT_TRUE(WaitFor([&] { return Contains(offered(), Qt::Key_F8); }));
    EXPECT_EQ(offered(), (std::vector<int>{Qt::Key_F7, Qt::Key_F8}));

    Text(popupPage, QStringLiteral("window.probe = 1"));
    const int before = server.count("/");
    LoadWatch reload(popupPage);
    PressInPage(popupView, Qt::Key_F5);
    ASSERT_TRUE(reload.Wait());
    EXPECT_EQ(server.count("/"), before + 1);  // the popup's page, not the opener's
    EXPECT_EQ(Text(popupPage, QStringLiteral("typeof window.probe")), QStringLiteral("undefined"));
    EXPECT_TRUE(atParent.keys.empty());  // none of the popup's keys reached the opener's window
}

// The developer tools of a browser are a window of their own above it: their keys are
// theirs, never the inspected browser's window's (where Ctrl+P would print the page).
TEST_F(Keys, TheToolsKeysNeverReachTheWindowOfTheBrowserTheyInspect) {
    KeyCounter atParent(h.host());
    client->OpenDevToolsWindow(h.browser, CefPoint{0, 0});
    ASSERT_TRUE(WaitFor([&] { return client->PopupBrowsers().size() == 1; }));
    CefRefPtr<CefBrowser> tools = client->PopupBrowsers().front();
    ASSERT_TRUE(WaitLoaded(enginetest::PageOf(tools)));
    tools->GetHost()->SetFocus(true);
    auto offered = [&] {
        for (auto [id, key] : client->offered)
            if (id == tools->GetIdentifier() && key == Qt::Key_F2)
                return true;
        return false;
    };
    for (int i = 0; i < 20 && !offered(); ++i) {
        PressInPage(ViewOf(tools), Qt::Key_F2);  // no key of the tools'
        WaitFor(offered, 500);
    }
    EXPECT_TRUE(offered());
    EXPECT_TRUE(atParent.keys.empty());
}

TEST_F(Keys, TheFindBarFindsThroughTheEngineAndCountsTheMatches) {
    ASSERT_TRUE(h.client->ExecuteCommand(h.browser, ID_EDIT_FIND));
    auto* bar = h.host()->findChild<QWidget*>(CFindBar::kBarName);
    ASSERT_TRUE(bar);
    auto* field = bar->findChild<QLineEdit*>(CFindBar::kFieldName);
    auto* count = bar->findChild<QLabel*>(CFindBar::kCountName);
    ASSERT_TRUE(field && count);
    auto press = [&](int key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(field, &event);
    };
    auto counted = [&](const char* shown) {
        return WaitFor([&] { return count->text() == QLatin1String(shown); });
    };
    for (QChar c : QStringLiteral("apple"))
        press(Qt::Key_A, {}, QString(c));
    EXPECT_TRUE(counted("1/3")) << count->text().toStdString();
    press(Qt::Key_Return);
    EXPECT_TRUE(counted("2/3")) << count->text().toStdString();
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_TRUE(counted("1/3")) << count->text().toStdString();  // round again
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(counted("3/3")) << count->text().toStdString();
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_TRUE(counted("3/3") || counted("1/3"));  // "ap": the same three
    for (QChar c : QStringLiteral("ricot"))
        press(Qt::Key_A, {}, QString(c));
    EXPECT_TRUE(counted("0/0")) << count->text().toStdString();

    // Esc ends the search; opened again, the bar searches from the top.
    press(Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    field->setText(QStringLiteral("plum"));
    ASSERT_TRUE(h.client->ExecuteCommand(h.browser, ID_EDIT_FIND));
    EXPECT_TRUE(counted("1/1")) << count->text().toStdString();
}

TEST_F(Keys, TheZoomStaysWithTheBrowserAcrossItsLoads) {
    CefRefPtr<CefBrowserHost> host = h.browser->GetHost();
    const QString width = QStringLiteral("innerWidth");
    const int plainWidth = Text(h.page(), width).toInt();
    host->SetZoomLevel(ZoomLevelFromFactor(1.25));
    EXPECT_NEAR(ZoomFactorFromLevel(host->GetZoomLevel()), 1.25, 1e-9);
    auto zoomed = [&] {
        return WaitForScript(h.page(), QStringLiteral("devicePixelRatio == 1.25"));
    };
    EXPECT_TRUE(zoomed());
    EXPECT_NEAR(Text(h.page(), width).toInt(), plainWidth / 1.25, 2);

    LoadWatch reload(h.page());
    h.browser->Reload();
    ASSERT_TRUE(reload.Wait());
    EXPECT_TRUE(zoomed());
    // Another origin: the same server under another name.
    QString other = server.base().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    LoadWatch load(h.page());
    h.browser->GetMainFrame()->LoadURL(CefString((other + "/second").toStdU16String()));
    ASSERT_TRUE(load.Wait());
    EXPECT_TRUE(zoomed());
    host->SetZoomLevel(0);
    EXPECT_TRUE(WaitForScript(h.page(), QStringLiteral("devicePixelRatio == 1")));
}

TEST_F(Keys, BackAndForwardWalkTheSessionHistory) {
    EXPECT_FALSE(h.browser->CanGoBack());
    EXPECT_FALSE(h.browser->CanGoForward());
    h.browser->GoBack();  // nothing to go back to: it stays
    LoadWatch second(h.page());
    h.browser->GetMainFrame()->LoadURL(CefString((server.base() + "/second").toStdU16String()));
    ASSERT_TRUE(second.Wait());
    ASSERT_TRUE(WaitFor([&] { return h.browser->CanGoBack(); }));
    EXPECT_FALSE(h.browser->CanGoForward());

    h.browser->GoBack();
    EXPECT_TRUE(WaitFor([&] { return h.page()->url().path() == QStringLiteral("/"); }));
    ASSERT_TRUE(WaitLoaded(h.page()));
    EXPECT_TRUE(h.browser->CanGoForward());
    h.browser->GoForward();
    EXPECT_TRUE(WaitFor([&] { return h.page()->url().path() == QStringLiteral("/second"); }));
}
