// What a long run leaves behind on the real engine: a page that reloads and opens windows
// that close again, over and over, keeps the same widgets, browsers and injected scripts
// after every round as after the first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

#include "browser/SimpleHandler.h"
#include "runtime/qt/RuntimeState.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

struct Leftovers {
    qsizetype widgets;
    size_t browsers;
    int clientBrowsers;
    qsizetype profileScripts;
    qsizetype pageScripts;
    bool operator==(const Leftovers&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Leftovers& l) {
    return out << l.widgets << " widgets, " << l.browsers << " runtime browsers, "
               << l.clientBrowsers << " client browsers, " << l.profileScripts
               << " profile scripts, " << l.pageScripts << " page scripts";
}

Leftovers Count(QWebEnginePage* page) {
    return {QApplication::allWidgets().size(), cefqt::State().browsers.size(),
            SimpleHandler::BrowserCount(), cefqt::State().profile->scripts()->count(),
            page->scripts().count()};
}

}  // namespace

TEST(LongRun, ReloadsAndWindowsThatCloseLeaveNothingBehind) {
    TestHttpServer server;
    server.route("/", TestHttpResponse{200,
                                       "text/html",
                                       "<title>cams</title><p id=p>cameras</p>"
                                       "<script>sessionStorage.n = (+sessionStorage.n || 0) + 1"
                                       "</script>",
                                       {}});
    server.route(
        "/popup",
        TestHttpResponse{200, "text/html", "<title>camera</title><p id=p>one camera</p>", {}});
    ClientHarness h;
    ASSERT_TRUE(h.Open(server.base() + "/"));

    std::optional<Leftovers> first;
    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE(round);
        LoadWatch load(h.page());
        h.browser->Reload();
        ASSERT_TRUE(load.Wait());
        ASSERT_TRUE(WaitLoaded(h.page()));
        EXPECT_EQ(Text(h.page(), QStringLiteral("sessionStorage.n")), QString::number(round + 1));

        Text(h.page(),
             QStringLiteral("window.open('/popup', '_blank', 'width=400,height=300'); 1"));
        ASSERT_TRUE(WaitFor([&] { return h.client->PopupBrowsers().size() == 1; }));
        CefRefPtr<CefBrowser> popup = h.client->PopupBrowsers().front();
        ASSERT_TRUE(WaitLoaded(enginetest::PageOf(popup)));
        // Closed by its page and by the user, in turn.
        if (round % 2)
            Text(enginetest::PageOf(popup), QStringLiteral("window.close(); 1"));
        else
            ViewOf(popup)->close();
        popup = nullptr;
        ASSERT_TRUE(WaitFor([&] { return h.client->PopupBrowsers().empty(); }));

        // What goes later (deleted once the event loop comes back) has gone by the time
        // the count settles; the first round sets what stays for good.
        if (!first) {
            WaitFor([] { return false; }, 500);
            first = Count(h.page());
            EXPECT_EQ(first->browsers, 1u);
            EXPECT_EQ(first->clientBrowsers, 1);
            continue;
        }
        EXPECT_TRUE(WaitFor([&] { return Count(h.page()) == *first; }, 5000))
            << "after the first round: " << *first << "; now: " << Count(h.page());
    }
}
