// Shutting the runtime down with a popup and the developer tools still open: every
// browser closes through the client, and the engine finds no page left behind.
#include <gtest/gtest.h>

#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

QStringList s_messages;
void Record(QtMsgType, const QMessageLogContext&, const QString& message) {
    s_messages << message;
}

}  // namespace

TEST(Shutdown, ClosesPopupsAndToolsBeforeTheProfile) {
    TestHttpServer server;
    server.route("/", TestHttpResponse{200, "text/html", "<html><body>main</body></html>", {}});
    ClientHarness h;
    ASSERT_TRUE(h.Open(server.base() + "/"));
    Text(h.page(), QStringLiteral("window.open('/', 'w'); 1"));
    ASSERT_TRUE(WaitFor([&] { return h.client->PopupBrowsers().size() == 1; }));
    h.client->OpenDevToolsWindow(h.browser, CefPoint{0, 0});
    ASSERT_TRUE(WaitFor([&] { return h.client->PopupBrowsers().size() == 2; }));
    ASSERT_TRUE(WaitLoaded(enginetest::PageOf(h.client->PopupBrowsers().back())));
    EXPECT_EQ(SimpleHandler::BrowserCount(), 3);

    QPointer<QWebEngineView> views[] = {h.view(), ViewOf(h.client->PopupBrowsers().front()),
                                        ViewOf(h.client->PopupBrowsers().back())};
    h.browser = nullptr;
    QtMessageHandler previous = qInstallMessageHandler(&Record);
    CefShutdown();
    qInstallMessageHandler(previous);

    EXPECT_EQ(SimpleHandler::BrowserCount(), 0);
    EXPECT_TRUE(h.client->PopupBrowsers().empty());
    EXPECT_FALSE(h.client->GetMainBrowser());
    for (const auto& v : views)
        EXPECT_TRUE(v.isNull());
    for (const QString& m : s_messages)
        ADD_FAILURE() << m.toStdString();
}
