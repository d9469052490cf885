// Windows a page opens: top-level windows served by the same client, listed as popups,
// focused, and taken off the list when they close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "browser/SimpleHandler.h"
#include "runtime/qt/RuntimeState.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

TEST(Popup, WindowOpenGetsAFocusedTopLevelWindowOfTheSameClient) {
    TestHttpServer server;
    server.route("/", TestHttpResponse{200, "text/html", "<html><body>opener</body></html>", {}});
    server.route(
        "/popup",
        TestHttpResponse{200, "text/html", "<html><body><p id=p>popup</p></body></html>", {}});
    // Closed by the user, or by its own page.
    for (bool byPage : {false, true}) {
        SCOPED_TRACE(byPage ? "closed by its page" : "closed by the user");
        ClientHarness h;
        ASSERT_TRUE(h.Open(server.base() + "/"));
        Text(h.page(), QStringLiteral("window.open('/popup', 'w', 'width=500,height=400'); 1"));
        ASSERT_TRUE(WaitFor([&] { return h.client->PopupBrowsers().size() == 1; }));
        CefRefPtr<CefBrowser> popup = h.client->PopupBrowsers().front();
        EXPECT_TRUE(popup->IsPopup());
        EXPECT_FALSE(popup->IsSame(h.browser));
        EXPECT_EQ(Impl(popup)->client().get(), static_cast<CefClient*>(h.client.get()));
        QWebEngineView* view = ViewOf(popup);
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->isWindow());
        // Its parent is a hidden widget of its own (taking its unhandled keys), in no
        // other window: the popup outlives its opener.
        ASSERT_TRUE(view->parentWidget());
        EXPECT_FALSE(view->parentWidget()->isVisible());
        EXPECT_EQ(view->parentWidget()->parentWidget(), nullptr);
        ASSERT_TRUE(WaitLoaded(enginetest::PageOf(popup)));
        EXPECT_EQ(enginetest::PageOf(popup)->url().path(), QStringLiteral("/popup"));
        EXPECT_EQ(Text(enginetest::PageOf(popup),
                       QStringLiteral("document.getElementById('p').textContent + ' ' + "
                                      "window.quillet")),
                  QStringLiteral("popup quillet"));
        // Focused (the offscreen platform also activates a new window by itself; the
        // unit tier checks the client's posted focus task). The host's SetFocus moves the
        // focus between the windows.
        auto focusedIn = [](QWidget* v) {
            QWidget* focus = QApplication::focusWidget();
            return QApplication::activeWindow() == v->window() && focus &&
                   (focus == v || v->isAncestorOf(focus));
        };
        EXPECT_TRUE(WaitFor([&] { return focusedIn(view); }));
        h.browser->GetHost()->SetFocus(true);
        EXPECT_TRUE(WaitFor([&] { return focusedIn(h.view()); }));
        popup->GetHost()->SetFocus(true);
        EXPECT_TRUE(WaitFor([&] { return focusedIn(view); }));
        EXPECT_EQ(SimpleHandler::BrowserCount(), 2);

        if (byPage)
            Text(enginetest::PageOf(popup), QStringLiteral("window.close(); 1"));
        else
            view->close();
        ASSERT_TRUE(WaitFor([&] { return h.client->PopupBrowsers().empty(); }));
        EXPECT_EQ(SimpleHandler::BrowserCount(), 1);
        EXPECT_EQ(h.client->GetMainBrowser().get(), h.browser.get());
    }
}

// A window of its own fits the screen with room for the window system's frame, whatever
// size the page asks for or the runtime's default would give (at a scale factor of 2 the
// default exceeds a 1600 x 1000 screen); a size that fits is kept.
TEST(Popup, WindowsOfTheirOwnFitTheScreen) {
    TestHttpServer server;
    server.route("/", TestHttpResponse{200, "text/html", "<html><body>opener</body></html>", {}});
    ClientHarness h;
    ASSERT_TRUE(h.Open(server.base() + "/"));
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    ASSERT_LT(area.width(), 1024 + 16);  // the offscreen screen is smaller than the default
    auto fits = [&](QWidget* view) {
        return view->width() <= area.width() - 16 && view->height() <= area.height() - 48 &&
               view->width() > 0 && view->height() > 0;
    };
    struct Case {
        const char* features;
        QSize kept;  // the size kept when it fits; empty: bounded
    };
    for (const Case& c : {Case{"width=5000,height=4000", {}}, Case{"", {}},
                          Case{"width=320,height=240", {320, 240}}}) {
        SCOPED_TRACE(c.features);
        Text(h.page(), QStringLiteral("window.open('/', '_blank', '%1'); 1").arg(c.features));
        ASSERT_TRUE(WaitFor([&] { return h.client->PopupBrowsers().size() == 1; }));
        QWebEngineView* view = ViewOf(h.client->PopupBrowsers().front());
        ASSERT_TRUE(view);
        EXPECT_TRUE(fits(view)) << view->width() << "x" << view->height();
        if (!c.kept.isEmpty()) {
            EXPECT_EQ(view->size(), c.kept);
        }
        view->close();
        ASSERT_TRUE(WaitFor([&] { return h.client->PopupBrowsers().empty(); }));
    }
    // The tools window takes the runtime's default size.
    h.client->OpenDevToolsWindow(h.browser, CefPoint{0, 0});
    ASSERT_TRUE(WaitFor([&] { return h.client->PopupBrowsers().size() == 1; }));
    QWebEngineView* tools = ViewOf(h.client->PopupBrowsers().front());
    ASSERT_TRUE(tools);
    EXPECT_TRUE(fits(tools)) << tools->width() << "x" << tools->height();
}

namespace {

// A client that takes the closing of windows over (and so keeps them).
class KeepingClient : public SimpleHandler {
public:
    bool DoClose(CefRefPtr<CefBrowser>) override {
        ++asked;
        return true;
    }
    int asked = 0;
};

}  // namespace

TEST(Popup, ClientIsAskedBeforeAUserClosesAWindow) {
    TestHttpServer server;
    server.route("/", TestHttpResponse{200, "text/html", "<html><body>opener</body></html>", {}});
    CefRefPtr<KeepingClient> client = new KeepingClient;
    ClientHarness h;
    h.client = client.get();
    ASSERT_TRUE(h.Open(server.base() + "/"));
    Text(h.page(), QStringLiteral("window.open('/', 'w'); 1"));
    ASSERT_TRUE(WaitFor([&] { return client->PopupBrowsers().size() == 1; }));
    QPointer<QWebEngineView> view = ViewOf(client->PopupBrowsers().front());
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->close());
    EXPECT_EQ(client->asked, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.isNull());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(client->PopupBrowsers().size(), 1u);
    EXPECT_EQ(SimpleHandler::BrowserCount(), 2);
}

namespace {

class RefusingClient : public SimpleHandler {
public:
    bool OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& targetUrl,
                       const CefString&, cef_window_open_disposition_t, bool,
                       const CefPopupFeatures& features, CefWindowInfo&, CefRefPtr<CefClient>&,
                       CefBrowserSettings&, bool*) override {
        urls << QString::fromStdU16String(targetUrl.ToString16());
        width = features.widthSet ? features.width : -1;
        return true;
    }
    QStringList urls;
    int width = 0;
};

}  // namespace

TEST(Popup, AClientThatRefusesThePopupGetsNoWindow) {
    TestHttpServer server;
    server.route("/", TestHttpResponse{200, "text/html", "<html><body>opener</body></html>", {}});
    CefRefPtr<RefusingClient> client = new RefusingClient;
    ClientHarness h;
    h.client = client.get();
    ASSERT_TRUE(h.Open(server.base() + "/"));
    // The engine hands the page a window object before it asks; no window is made.
    Text(h.page(), QStringLiteral("window.open('/asked', 'w', 'width=321,height=200'); 1"));
    ASSERT_TRUE(WaitFor([&] { return !client->urls.isEmpty(); }));
    ASSERT_EQ(client->urls, QStringList{server.base() + QStringLiteral("/asked")});
    EXPECT_EQ(client->width, 321);
    // A window would have been made in the same call that asked the client.
    EXPECT_EQ(cefqt::State().browsers.size(), 1u);
    EXPECT_TRUE(client->PopupBrowsers().empty());
    EXPECT_EQ(SimpleHandler::BrowserCount(), 1);
    EXPECT_EQ(server.count("/asked"), 0);
}

TEST(Popup, APageOpensWindowsOnlyFromAUserGesture) {
    TestHttpServer server;
    // The left half of the page is a button that opens a window, the right half a link
    // with a target; the page also tries on load and from a timer.
    server.route("/", TestHttpResponse{200,
                                       "text/html",
                                       R"html(<html><body style="margin:0">
<button style="position:fixed;left:0;top:0;width:50%;height:100%"
  onclick="window.clicked = String(window.open('/popup', 'b') !== null)" >
                    open</ button><a href = "/popup" target = "l" style =
                                       "position:fixed;left:50%;top:0;width:50%;height:100%">
                        link</ a><script> window.onLoadOpen = String(window.open('/auto', 'a'));
            setTimeout(
                function() { window.timerOpen = String(window.open('/auto', 't')); }, 50);
</script></body></html>)html",
                                       {}});
    // A window opened by a click may not open windows by itself either.
    server.route("/popup", TestHttpResponse{200,
                                            "text/html",
                                            "<html><body><script>window.opened = "
                                            "String(window.open('/auto', 'p'));</script>"
                                            "</body></html>",
                                            {}});
    ClientHarness h;
    ASSERT_TRUE(h.Open(server.base() + "/", ClientBrowserSettings()));
    ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("window.timerOpen !== undefined")));
    EXPECT_EQ(Text(h.page(), QStringLiteral("window.onLoadOpen + ' ' + window.timerOpen")),
              QStringLiteral("null null"));
    EXPECT_TRUE(h.client->PopupBrowsers().empty());
    EXPECT_EQ(cefqt::State().browsers.size(), 1u);

    ASSERT_TRUE(ClickUntil(h.view(), QPoint(200, 300),
                           [&] { return h.client->PopupBrowsers().size() == 1; }));
    EXPECT_EQ(Text(h.page(), QStringLiteral("window.clicked")), QStringLiteral("true"));
    ASSERT_TRUE(ClickUntil(h.view(), QPoint(600, 300),
                           [&] { return h.client->PopupBrowsers().size() == 2; }));
    for (const CefRefPtr<CefBrowser>& popup : h.client->PopupBrowsers()) {
        QWebEnginePage* page = enginetest::PageOf(popup);
        ASSERT_TRUE(WaitLoaded(page));
        EXPECT_EQ(page->url().path(), QStringLiteral("/popup"));
        EXPECT_EQ(Text(page, QStringLiteral("window.opened")), QStringLiteral("null"));
        EXPECT_TRUE(ViewOf(popup)->isWindow());
    }
    EXPECT_EQ(h.client->PopupBrowsers().size(), 2u);
    EXPECT_EQ(server.count("/auto"), 0);
}

// A window a page opens is titled with that page's title, as it changes; a page without
// one with its address, the password masked. The main window's title is the frame's own.
TEST(Popup, WindowsAreTitledWithTheirPagesNeverWithThePassword) {
    TestHttpServer server;
    server.route("/", TestHttpResponse{200, "text/html", "<title>opener</title>", {}});
    server.route("/cam", TestHttpResponse{200, "text/html", "<title>Camera 3</title>", {}});
    server.route("/bare", TestHttpResponse{200, "text/html", "<p>no title</p>", {}});
    ClientHarness h;
    h.host()->setWindowTitle(QStringLiteral("ORVANE"));
    ASSERT_TRUE(h.Open(server.base() + "/"));
    Text(h.page(), QStringLiteral("window.open('/cam', 'w', 'width=500,height=400'); 1"));
    ASSERT_TRUE(WaitFor([&] { return h.client->PopupBrowsers().size() == 1; }));
    CefRefPtr<CefBrowser> popup = h.client->PopupBrowsers().front();
    QWebEngineView* view = ViewOf(popup);
    ASSERT_TRUE(view);
    EXPECT_TRUE(WaitFor([&] { return view->windowTitle() == QStringLiteral("Camera 3"); }));

    Text(enginetest::PageOf(popup), QStringLiteral("document.title = 'Camera 4'; 1"));
    EXPECT_TRUE(WaitFor([&] { return view->windowTitle() == QStringLiteral("Camera 4"); }));

    const QString bare = server.base() + QStringLiteral("/bare?user=alice&pw=s3cret");
    popup->GetMainFrame()->LoadURL(bare.toStdU16String());
    ASSERT_TRUE(WaitFor([&] { return server.count("/bare") == 1; }));
    ASSERT_TRUE(WaitLoaded(enginetest::PageOf(popup)));
    EXPECT_TRUE(WaitFor([&] { return view->windowTitle().contains("/bare"); }));
    EXPECT_TRUE(view->windowTitle().endsWith(QStringLiteral("/bare?user=alice&pw=********")))
        << view->windowTitle().toStdString();
    EXPECT_FALSE(view->windowTitle().contains(QStringLiteral("s3cret")));
    EXPECT_EQ(h.host()->windowTitle(), QStringLiteral("ORVANE"));
}
