// Pages that come back on the real engine: a dead renderer's stopped page and its one
// reload, the error page standing at the failed address, a failed address tried again
// on its own, and the titles of the windows pages open.
#include <gtest/gtest.h>

#include <signal.h>

#include <QApplication>
#include <QWebEngineHistory>

#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

const char kHeading[] =
    "document.querySelector('h2') ? document.querySelector('h2').textContent : ''";

TestHttpResponse Html(const QByteArray& body) {
    return TestHttpResponse{200, "text/html; charset=utf-8", body, {}};
}

// The connection closes without an answer: an error the client does not retry by itself.
TestHttpResponse Dropped() {
    TestHttpResponse drop;
    drop.status = 0;
    return drop;
}

QString Heading(QWebEnginePage* page) {
    return Text(page, QString::fromLatin1(kHeading));
}

bool WaitForHeading(QWebEnginePage* page, const QString& prefix, int timeoutMs = 15000) {
    return WaitFor([&] { return Heading(page).startsWith(prefix); }, timeoutMs);
}

// Kills the page's renderer with sig and waits until the page has a new one that shows a
// document.
void KillRenderer(QWebEnginePage* page, int sig) {
    const qint64 pid = page->renderProcessPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), sig), 0);
    ASSERT_TRUE(WaitFor([&] { return page->renderProcessPid() != pid; }));
}

}  // namespace

// The error page stands at the failed address: a reload (Refresh, F5) asks for that
// address again, and the site's page replaces the error page once it answers.
TEST(Recovery, RefreshOnTheErrorPageRetriesTheFailedAddress) {
    TestHttpServer server;
    server.route("/portal", Dropped());
    ClientHarness h;
    const QString address = server.base() + "/portal?user=alice&pw=s3cret";
    ASSERT_TRUE(h.Open(address));
    ASSERT_TRUE(WaitForHeading(h.page(), QStringLiteral("Failed to load URL")));
    EXPECT_EQ(Heading(h.page()),
              QStringLiteral("Failed to load URL %1/portal?user=alice&pw=******** "
                             "with error net::ERR_EMPTY_RESPONSE (-324).")
                  .arg(server.base()));
    EXPECT_EQ(server.count("/portal"), 1);

    // Refresh from the context menu while the site still drops the connection: the
    // address is asked for again and the error page comes back.
    QMenu* menu = OpenContextMenu(h.view(), QPoint(100, 100));
    ASSERT_TRUE(menu);
    ASSERT_EQ(Labels(menu), QStringList{QStringLiteral("Refresh")});
    ASSERT_TRUE(Choose(menu, QStringLiteral("Refresh")));
    ASSERT_TRUE(WaitFor([&] { return server.count("/portal") == 2; }));
    ASSERT_TRUE(WaitForHeading(h.page(), QStringLiteral("Failed to load URL")));

    // The site answers now: the next reload shows its page at the same address.
    server.route("/portal", Html("<title>portal</title><p id=p>the portal</p>"));
    h.browser->Reload();
    ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("!!document.getElementById('p')")));
    EXPECT_EQ(server.count("/portal"), 3);
    EXPECT_EQ(h.page()->url().toString(), address);
    EXPECT_EQ(Text(h.page(), QStringLiteral("location.search")),
              QStringLiteral("?user=alice&pw=s3cret"));
}

// A renderer that dies shows the client's stopped page, which reloads the address once;
// a second death within the minute stays on the stopped page, whose context menu
// reloads it.
TEST(Recovery, DeadRendererShowsTheStoppedPageAndReloadsOnce) {
    TestHttpServer server;
    server.route("/cams", Html("<title>cameras</title><p id=p>cameras</p>"));
    ClientHarness h;
    const QString address = server.base() + "/cams?pw=s3cret&x=1";
    ASSERT_TRUE(h.Open(address));
    ASSERT_EQ(server.count("/cams"), 1);
    h.view()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() != nullptr; }));

    KillRenderer(h.page(), SIGKILL);
    ASSERT_TRUE(WaitForHeading(h.page(), QStringLiteral("The page stopped")));
    const QString shown = h.page()->url().toString();
    EXPECT_EQ(Heading(h.page()),
              QStringLiteral("The page stopped at URL %1/cams?pw=********&x=1: its process was "
                             "killed (exit code 9).")
                  .arg(server.base()));
    EXPECT_EQ(Text(h.page(), QStringLiteral("document.querySelector('p').textContent")),
              QStringLiteral("It loads again in a moment."));
    EXPECT_EQ(shown, address);
    ASSERT_TRUE(WaitFor([&] { return server.count("/cams") == 2; },
                        (PageKeeper::kStoppedPageReloadDelay.count() + 10) * 1000));
    ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("!!document.getElementById('p')")));
    // The renderer's drawing widget went with the focus; keys reach the new one.
    EXPECT_TRUE(WaitFor([&] {
        return h.view()->focusProxy() && QApplication::focusWidget() == h.view()->focusProxy();
    }));

    // Again, within the minute: the stopped page stays.
    KillRenderer(h.page(), SIGSEGV);
    ASSERT_TRUE(WaitForHeading(h.page(), QStringLiteral("The page stopped")))
        << Heading(h.page()).toStdString() << " at " << h.page()->url().toString().toStdString()
        << " pid " << h.page()->renderProcessPid() << " loads " << server.count("/cams");
    EXPECT_TRUE(Heading(h.page()).endsWith(QStringLiteral("its process crashed (exit code 11).")));
    EXPECT_EQ(Text(h.page(), QStringLiteral("document.querySelector('p').textContent")),
              QStringLiteral("Choose Refresh from the context menu or press F5 to load it again."));
    EXPECT_FALSE(WaitFor([&] { return server.count("/cams") > 2; },
                         (PageKeeper::kStoppedPageReloadDelay.count() + 2) * 1000));
    EXPECT_TRUE(Heading(h.page()).startsWith(QStringLiteral("The page stopped")));

    // Until the user asks: the menu works on the stopped page and reloads the address.
    QMenu* menu = OpenContextMenu(h.view(), QPoint(100, 100));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(Choose(menu, QStringLiteral("Refresh")));
    ASSERT_TRUE(WaitFor([&] { return server.count("/cams") == 3; }));
    ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("!!document.getElementById('p')")));
}
