// Loads that never come, on the real engine: a server that takes the connection and never
// answers, and one that sends its headers and the first bytes of the page and then
// nothing. Either ends as the client's error page with the timeout error once the load
// timeout (made short here) has passed, and the page keeper tries the address again.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "browser/PageRecovery.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

// The load timeout of these tests, in seconds (TESSERA_LOAD_TIMEOUT).
constexpr double kTimeout = 2.0;

QString Heading(QWebEnginePage* page) {
    return Text(page, QStringLiteral(
                          "document.querySelector('h2') ? document.querySelector('h2').textContent "
                          ": ''"));
}

TestHttpResponse NeverAnswered() {
    TestHttpResponse r;
    r.status = -1;
    return r;
}

// Headers and the start of a page whose body never ends.
TestHttpResponse BodyStalls() {
    TestHttpResponse r;
    r.body = "<!DOCTYPE html><title>cameras</title><p id=first>first bytes" +
             QByteArray(4096, ' ') + "</p><p id=rest>the rest</p>";
    r.holdAfter = r.body.indexOf("</p>");
    return r;
}

// Creates the main browser at url without waiting for its load.
void OpenAt(ClientHarness& h, const QString& url) {
    CefWindowInfo info;
    info.SetAsChild(h.host(), CefRect{0, 0, 800, 600});
    CefBrowserHost::CreateBrowser(info, h.client.get(), CefString(url.toStdU16String()),
                                  ClientBrowserSettings(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return bool(h.client->GetMainBrowser()); }));
    h.browser = h.client->GetMainBrowser();
}

class LoadStall : public testing::Test {
protected:
    void SetUp() override { qputenv("TESSERA_LOAD_TIMEOUT", QByteArray::number(kTimeout)); }
    void TearDown() override { qunsetenv("TESSERA_LOAD_TIMEOUT"); }
};

}  // namespace

TEST_F(LoadStall, AStalledMainFrameLoadEndsAsTimedOutAndIsTriedAgain) {
    struct Case {
        const char* what;
        TestHttpResponse response;
    };
    const Case cases[] = {
        {"accepted and never answered", NeverAnswered()},
        {"the body stalls after its first bytes", BodyStalls()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHttpServer server;
        server.route("/portal", c.response);
        ClientHarness h;
        const QString address = server.base() + "/portal?user=alice&pw=s3cret";
        QElapsedTimer clock;
        clock.start();
        OpenAt(h, address);
        ASSERT_TRUE(WaitFor([&] { return server.count("/portal") == 1; }));
        if (c.response.holdAfter >= 0) {
            // The first bytes show while the rest does not come.
            ASSERT_TRUE(
                WaitForScript(h.page(), QStringLiteral("!!document.getElementById('first')")));
            EXPECT_EQ(Text(h.page(), QStringLiteral("document.readyState")),
                      QStringLiteral("loading"));
        }

        ASSERT_TRUE(WaitFor(
            [&] { return Heading(h.page()).startsWith(QStringLiteral("Failed to load URL")); },
            int(kTimeout * 1000) + 15000));
        EXPECT_GE(clock.elapsed(), qint64(kTimeout * 1000));
        EXPECT_EQ(Heading(h.page()),
                  QStringLiteral("Failed to load URL %1/portal?user=alice&pw=******** with error "
                                 "net::ERR_TIMED_OUT (-7).")
                      .arg(server.base()));
        // The error page stands at the address that stalled.
        EXPECT_EQ(h.page()->url().toString(), address);

        // The page keeper tries it again as for any network failure; it stalls again and
        // ends the same way (the error page of the first attempt shows meanwhile).
        const int retryMs =
            int(std::chrono::milliseconds(RetrySchedule::kFirstInterval).count()) + 10000;
        ASSERT_TRUE(WaitFor([&] { return server.count("/portal") == 2; }, retryMs));
        ASSERT_TRUE(h.page()->isLoading());
        clock.restart();
        ASSERT_TRUE(WaitFor(
            [&] {
                return !h.page()->isLoading() &&
                       Heading(h.page()).startsWith(QStringLiteral("Failed to load URL"));
            },
            int(kTimeout * 1000) + 15000));
        EXPECT_GE(clock.elapsed(), qint64(kTimeout * 1000) - 500);
        EXPECT_EQ(server.count("/portal"), 2);

        // Once the server answers, the next attempt shows its page.
        server.release();
        server.route("/portal", TestHttpResponse{200,
                                                 "text/html; charset=utf-8",
                                                 "<title>portal</title><p id=p>the portal</p>",
                                                 {}});
        ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("!!document.getElementById('p')"),
                                  retryMs * 2 + 15000));
        EXPECT_EQ(h.page()->url().toString(), address);
    }
}

// A page read to its end that still waits for one of its images is left showing: only
// the document's own arrival is timed.
TEST_F(LoadStall, APageWaitingOnlyForAnImageIsLeftShowing) {
    TestHttpServer server;
    server.route("/cams", TestHttpResponse{200,
                                           "text/html; charset=utf-8",
                                           "<title>cams</title><p id=p>cameras</p>"
                                           "<img src=/still.jpg>",
                                           {}});
    server.route("/still.jpg", NeverAnswered());
    ClientHarness h;
    OpenAt(h, server.base() + "/cams");
    ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("!!document.getElementById('p')")));
    ASSERT_TRUE(WaitFor([&] { return server.count("/still.jpg") == 1; }));
    // Three timeouts later the page is still there and nothing was asked again.
    EXPECT_FALSE(WaitFor([&] { return Heading(h.page()).startsWith(QStringLiteral("Failed")); },
                         int(kTimeout * 3000)));
    EXPECT_TRUE(WaitForScript(h.page(), QStringLiteral("!!document.getElementById('p')")));
    EXPECT_EQ(server.count("/cams"), 1);
}
