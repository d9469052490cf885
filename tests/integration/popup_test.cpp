// Windows a page opens: top-level windows served by the same client, listed as popups,
// focused, and taken off the list when they close.
#include <gtest/gtest.h>

#include <QApplication>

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
        ASSERT_TRUE(enginetest::WaitFor([&] { return h.client->PopupBrowsers().size() == 1; }));
        CefRefPtr<CefBrowser> popup = h.client->PopupBrowsers().front();
        EXPECT_TRUE(popup->IsPopup());
        EXPECT_FALSE(popup->IsSame(h.browser));
        EXPECT_EQ(Impl(popup)->client().get(), static_cast<CefClient*>(h.client.get()));
        QWebEngineView* view = ViewOf(popup);
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->isWindow());
        EXPECT_EQ(view->parentWidget(), nullptr);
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
        EXPECT_TRUE(enginetest::WaitFor([&] { return focusedIn(view); }));
        h.browser->GetHost()->SetFocus(true);
        EXPECT_TRUE(enginetest::WaitFor([&] { return focusedIn(h.view()); }));
        popup->GetHost()->SetFocus(true);
        EXPECT_TRUE(enginetest::WaitFor([&] { return focusedIn(view); }));
        EXPECT_EQ(SimpleHandler::BrowserCount(), 2);

        if (byPage)
            Text(enginetest::PageOf(popup), QStringLiteral("window.close(); 1"));
        else
            view->close();
        ASSERT_TRUE(enginetest::WaitFor([&] { return h.client->PopupBrowsers().empty(); }));
        EXPECT_EQ(SimpleHandler::BrowserCount(), 1);
        EXPECT_EQ(h.client->GetMainBrowser().get(), h.browser.get());
    }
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
    ASSERT_TRUE(enginetest::WaitFor([&] { return client->PopupBrowsers().size() == 1; }));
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
                       const CefString&, const CefPopupFeatures& features, CefWindowInfo&,
                       CefRefPtr<CefClient>&, CefBrowserSettings&, bool*) override {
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
    ASSERT_TRUE(enginetest::WaitFor([&] { return !client->urls.isEmpty(); }));
    ASSERT_EQ(client->urls, QStringList{server.base() + QStringLiteral("/asked")});
    EXPECT_EQ(client->width, 321);
    // A window would have been made in the same call that asked the client.
    EXPECT_EQ(cefqt::State().browsers.size(), 1u);
    EXPECT_TRUE(client->PopupBrowsers().empty());
    EXPECT_EQ(SimpleHandler::BrowserCount(), 1);
    EXPECT_EQ(server.count("/asked"), 0);
}
