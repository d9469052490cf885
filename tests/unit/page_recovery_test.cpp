// How lost pages come back, without an engine: the retry schedule and the reload rule on
// a clock of the test's own, the stopped page, and the client driving them on the fake
// runtime (its timers are the runtime's delayed tasks, run when the test's clock says).
#include <gtest/gtest.h>

#include <QWidget>

#include "browser/ClientPages.h"
#include "browser/PageKeeper.h"
#include "browser/SimpleHandler.h"
#include "tests/fake/FakeBrowser.h"
#include "tests/fake/FakeRuntime.h"

namespace {

using fake::FakeBrowser;
using std::chrono::milliseconds;
using std::chrono::seconds;

const RecoveryClock::time_point kT0{seconds(1000)};

}  // namespace

// Rules ----------------------------------------------------------------------------------

TEST(RetryScheduleTest, IntervalsDoubleFromFiveSecondsUpToAMinute) {
    RetrySchedule schedule;
    EXPECT_FALSE(schedule.Active());
    EXPECT_FALSE(schedule.Take(kT0));
    schedule.Start(kT0);
    // Each attempt made the moment it is due: 5, 10, 20, 40, then 60 s apart.
    auto now = kT0;
    for (int interval : {5, 10, 20, 40, 60, 60, 60}) {
        SCOPED_TRACE(interval);
        EXPECT_EQ(schedule.Due(), now + seconds(interval));
        EXPECT_FALSE(schedule.Take(now + seconds(interval) - milliseconds(1)));
        now += seconds(interval);
        EXPECT_TRUE(schedule.Take(now));
        EXPECT_FALSE(schedule.Take(now));  // one attempt per due time
    }
    // An attempt made late counts from when it was made.
    EXPECT_TRUE(schedule.Take(now + seconds(100)));
    EXPECT_EQ(schedule.Due(), now + seconds(160));
    // Starting again goes back to the first interval.
    schedule.Start(now);
    EXPECT_EQ(schedule.Due(), now + seconds(5));
    schedule.Stop();
    EXPECT_FALSE(schedule.Take(now + seconds(5)));
}

TEST(CrashReloadRuleTest, ReloadsOnceAMinute) {
    CrashReloadRule rule;
    EXPECT_TRUE(rule.ReloadAfterDeath(kT0));
    EXPECT_FALSE(rule.ReloadAfterDeath(kT0 + seconds(1)));
    EXPECT_FALSE(rule.ReloadAfterDeath(kT0 + seconds(59)));
    // A minute after the death that was reloaded, not after the ones that were not.
    EXPECT_TRUE(rule.ReloadAfterDeath(kT0 + seconds(60)));
    EXPECT_FALSE(rule.ReloadAfterDeath(kT0 + seconds(119)));
    EXPECT_TRUE(rule.ReloadAfterDeath(kT0 + seconds(500)));
}

TEST(NetworkFailureTest, OnlyTheNetworksOwnFailuresAreRetried) {
    const struct {
        int code;
        bool retried;
    } rows[] = {
        {ERR_ADDRESS_UNREACHABLE, true},
        {ERR_CONNECTION_REFUSED, true},
        {ERR_TIMED_OUT, true},
        {ERR_CONNECTION_TIMED_OUT, true},
        {ERR_NAME_NOT_RESOLVED, true},
        {ERR_NAME_RESOLUTION_FAILED, true},
        {ERR_NETWORK_CHANGED, true},
        {ERR_INTERNET_DISCONNECTED, true},
        {ERR_CONNECTION_RESET, true},
        {ERR_PROXY_CONNECTION_FAILED, true},
        {ERR_ABORTED, false},
        {ERR_FILE_NOT_FOUND, false},
        {ERR_EMPTY_RESPONSE, false},
        {ERR_CERT_AUTHORITY_INVALID, false},
        {ERR_CERT_COMMON_NAME_INVALID, false},
        {ERR_SSL_PROTOCOL_ERROR, false},
        {ERR_INVALID_URL, false},
        {ERR_UNSAFE_PORT, false},
        {404, false},
        {500, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsNetworkFailure(row.code), row.retried) << row.code;
}

TEST(PageStoppedPageTest, NamesTheAddressMaskedAndEscapedHowItEndedAndWhatFollows) {
    const std::string page = PageStoppedPage("http://127.0.0.1/?user=a&pw=s3cret&q=<i>\"x\"",
                                             TS_PROCESS_WAS_KILLED, 9, true);
    EXPECT_EQ(page,
              "<html><body bgcolor=\"white\"><h2>The page stopped at URL "
              "http://127.0.0.1/?user=a&amp;pw=********&amp;q=&lt;i&gt;&quot;x&quot;: its process "
              "was killed (exit code 9).</h2><p>It loads again in a moment.</p></body></html>");
    const struct {
        TerminationStatus status;
        const char* words;
    } rows[] = {{TS_PROCESS_WAS_KILLED, "its process was killed (exit code -1)"},
                {TS_PROCESS_CRASHED, "its process crashed (exit code -1)"},
                {TS_ABNORMAL_TERMINATION, "its process ended (exit code -1)"}};
    // An address's own "%1" or "%2" and bytes that are not UTF-8 stay as they are.
    const std::string odd = PageStoppedPage("file:///%2%1/caf\xe9", TS_PROCESS_CRASHED, 11, true);
    EXPECT_NE(odd.find("URL file:///%2%1/caf\xe9: its process crashed (exit code 11)."),
              std::string::npos)
        << odd;
    for (const auto& row : rows) {
        const std::string stays = PageStoppedPage("file:///a", row.status, -1, false);
        EXPECT_NE(stays.find(row.words), std::string::npos) << stays;
        EXPECT_NE(stays.find("Choose Refresh from the context menu or press F5"),
                  std::string::npos);
    }
}

// The client --------------------------------------------------------------------------

namespace {

const char kPortal[] = "http://portal.test/?user=alice&pw=s3cret";

class ClientRecoveryTest : public testing::Test {
protected:
    void SetUp() override {
        fake::State().Reset();
        client->SetClock([this] { return now; });
        client->SetConnectivityProbe(
            [this](std::function<void(bool)> answer) { probes.push_back(std::move(answer)); });
    }
    void TearDown() override {
        for (auto& b : created)
            client->OnBeforeClose(b.get());
        EXPECT_EQ(SimpleHandler::BrowserCount(), 0);
    }

    CefRefPtr<FakeBrowser> Create(int id, bool popup = false) {
        CefRefPtr<FakeBrowser> browser = new FakeBrowser(id, popup);
        client->OnAfterCreated(browser.get());
        created.push_back(browser);
        return browser;
    }
    CefRefPtr<FakeBrowser> Main() { return created.empty() ? Create(1) : created.front(); }

    // A load of url begins, as the runtime reports it.
    void Begin(CefRefPtr<FakeBrowser> b) {
        client->OnLoadingStateChange(b.get(), true, false, false);
        client->OnLoadStart(b.get(), b->frame.get());
    }
    void Idle(CefRefPtr<FakeBrowser> b) {
        client->OnLoadingStateChange(b.get(), false, false, false);
    }
    // A page arrives at url.
    void Arrive(CefRefPtr<FakeBrowser> b, const std::string& url) {
        Begin(b);
        b->frame->url = url;
        client->OnLoadEnd(b.get(), b->frame.get(), 200);
        Idle(b);
    }
    // The client's own page it asked for last (LoadString) loads and shows.
    void ShowOwnPage(CefRefPtr<FakeBrowser> b) {
        ASSERT_FALSE(b->frame->loadedStrings.empty());
        Begin(b);
        b->frame->url = CefString(b->frame->loadedStrings.back().second);
        client->OnLoadEnd(b.get(), b->frame.get(), 0);
        Idle(b);
    }
    // A load of url fails with code, and the client's error page shows.
    void Fail(CefRefPtr<FakeBrowser> b, const std::string& url, int code) {
        Begin(b);
        client->OnLoadError(b.get(), b->frame.get(), static_cast<ErrorCode>(code), "net::ERR", url);
        ShowOwnPage(b);
    }
    // The test's clock moves on by d; the runtime's delayed tasks due by then run.
    void Advance(RecoveryClock::duration d) {
        const auto until = now + d;
        for (int guard = 0; guard < 1000; ++guard) {
            Collect();
            auto next = std::min_element(timers.begin(), timers.end(),
                                         [](auto& a, auto& b) { return a.first < b.first; });
            if (next == timers.end() || next->first > until)
                break;
            now = std::max(now, next->first);
            CefRefPtr<CefTask> task = next->second;
            timers.erase(next);
            task->Execute();
        }
        now = until;
    }
    void Collect() {
        for (auto& delayed : std::exchange(fake::State().delayedTasks, {}))
            timers.emplace_back(now + milliseconds(delayed.delayMs), delayed.task);
    }

    CefRefPtr<SimpleHandler> client = new SimpleHandler;
    RecoveryClock::time_point now = kT0;
    std::vector<CefRefPtr<FakeBrowser>> created;
    std::vector<std::function<void(bool)>> probes;
    std::vector<std::pair<RecoveryClock::time_point, CefRefPtr<CefTask>>> timers;
};

}  // namespace

TEST_F(ClientRecoveryTest, ADeadRendererShowsTheStoppedPageAndReloadsOnceAMinute) {
    auto b = Main();
    Arrive(b, kPortal);
    client->OnRenderProcessTerminated(b.get(), TS_PROCESS_WAS_KILLED, 9);
    ASSERT_EQ(b->frame->loadedStrings.size(), 1u);
    const auto& [page, at] = b->frame->loadedStrings.back();
    EXPECT_EQ(at, u"http://portal.test/?user=alice&pw=s3cret");  // stands at the address
    EXPECT_NE(page.find("The page stopped at URL http://portal.test/?user=alice&amp;pw=********: "
                        "its process was killed (exit code 9)."),
              std::string::npos);
    EXPECT_EQ(page.find("s3cret"), std::string::npos);
    ShowOwnPage(b);
    Advance(PageKeeper::kStoppedPageReloadDelay - milliseconds(1));
    EXPECT_EQ(b->reloadCalls, 0);  // shown for a moment first
    Advance(milliseconds(1));
    EXPECT_EQ(b->reloadCalls, 1);
    Arrive(b, kPortal);

    // Within the minute: the page stays stopped, whatever the time.
    Advance(seconds(30));
    client->OnRenderProcessTerminated(b.get(), TS_PROCESS_CRASHED, 11);
    ShowOwnPage(b);
    EXPECT_NE(b->frame->loadedStrings.back().first.find("Choose Refresh"), std::string::npos);
    Advance(seconds(300));
    EXPECT_EQ(b->reloadCalls, 1);

    // The user's Refresh brings it back; a death a minute after the last reload is
    // reloaded again.
    Arrive(b, kPortal);
    client->OnRenderProcessTerminated(b.get(), TS_ABNORMAL_TERMINATION, 1);
    ShowOwnPage(b);
    Advance(PageKeeper::kStoppedPageReloadDelay);
    EXPECT_EQ(b->reloadCalls, 2);
}

TEST_F(ClientRecoveryTest, TheLoadCutByTheDeathLeavesTheStoppedPage) {
    auto b = Main();
    Arrive(b, kPortal);
    Begin(b);  // a reload under way when the renderer dies; its failure comes afterwards
    client->OnRenderProcessTerminated(b.get(), TS_PROCESS_CRASHED, 11);
    client->OnLoadError(b.get(), b->frame.get(), ERR_FAILED, "", kPortal);
    ShowOwnPage(b);
    ASSERT_EQ(b->frame->loadedStrings.size(), 1u);
    EXPECT_NE(b->frame->loadedStrings[0].first.find("The page stopped"), std::string::npos);
    Advance(PageKeeper::kStoppedPageReloadDelay);
    EXPECT_EQ(b->reloadCalls, 1);
    // The reload's own failure is shown.
    Begin(b);
    client->OnLoadError(b.get(), b->frame.get(), ERR_CONNECTION_REFUSED, "", kPortal);
    ASSERT_EQ(b->frame->loadedStrings.size(), 2u);
    EXPECT_NE(b->frame->loadedStrings[1].first.find("Failed to load URL"), std::string::npos);
}

TEST_F(ClientRecoveryTest, TheStoppedPagesReloadGivesWayToALoadOfTheUsers) {
    auto b = Main();
    Arrive(b, kPortal);
    client->OnRenderProcessTerminated(b.get(), TS_PROCESS_WAS_KILLED, 9);
    ShowOwnPage(b);
    Arrive(b, "http://portal.test/about/index.htm");  // the about button, say
    Advance(seconds(10));
    EXPECT_EQ(b->reloadCalls, 0);
}

TEST_F(ClientRecoveryTest, ANetworkFailureIsRetriedOnTheScheduleUntilThePageArrives) {
    auto b = Main();
    Fail(b, kPortal, ERR_CONNECTION_REFUSED);
    // The error page, standing at the failed address, as before.
    ASSERT_EQ(b->frame->loadedStrings.size(), 1u);
    EXPECT_EQ(b->frame->loadedStrings[0].second, u"http://portal.test/?user=alice&pw=s3cret");
    int attempts = 0;
    for (int interval : {5, 10, 20, 40, 60, 60}) {
        SCOPED_TRACE(interval);
        Advance(seconds(interval) - milliseconds(1));
        EXPECT_EQ(b->reloadCalls, attempts);
        Advance(milliseconds(1));
        EXPECT_EQ(b->reloadCalls, ++attempts);  // the error page's reload retries it
        Fail(b, kPortal, ERR_CONNECTION_REFUSED);
    }
    // The user's Refresh failing keeps the schedule: the next attempt 60 s after the last.
    Fail(b, kPortal, ERR_CONNECTION_REFUSED);
    Advance(seconds(60));
    EXPECT_EQ(b->reloadCalls, ++attempts);
    // The portal answers: nothing more is tried.
    Arrive(b, kPortal);
    Advance(seconds(600));
    EXPECT_EQ(b->reloadCalls, attempts);
}

TEST_F(ClientRecoveryTest, ThePagesTheUserGoesToAreNeverReplaced) {
    auto b = Main();
    // Where the user went: nothing is retried any more.
    Fail(b, kPortal, ERR_NAME_NOT_RESOLVED);
    Arrive(b, "http://portal.test/about/index.htm");
    Advance(seconds(120));
    EXPECT_EQ(b->reloadCalls, 0);

    // A load of the user's under way when an attempt is due: it is left to finish, and
    // its own failure begins a schedule of its own.
    Fail(b, kPortal, ERR_NAME_NOT_RESOLVED);
    Begin(b);
    Advance(seconds(30));
    EXPECT_EQ(b->reloadCalls, 0);
    client->OnLoadError(b.get(), b->frame.get(), ERR_ADDRESS_UNREACHABLE, "", "http://elsewhere/");
    ShowOwnPage(b);
    Advance(seconds(5));
    EXPECT_EQ(b->reloadCalls, 1);
}

TEST_F(ClientRecoveryTest, FailuresOfTheSiteOrItsCertificateAreNotRetried) {
    auto b = Main();
    for (int code : {ERR_CERT_AUTHORITY_INVALID, ERR_EMPTY_RESPONSE, ERR_FILE_NOT_FOUND}) {
        Fail(b, kPortal, code);
        Advance(seconds(120));
    }
    // An HTTP error status is the site's own page.
    Begin(b);
    b->frame->url = kPortal;
    client->OnLoadEnd(b.get(), b->frame.get(), 503);
    Idle(b);
    Advance(seconds(120));
    EXPECT_EQ(b->reloadCalls, 0);
    EXPECT_TRUE(probes.empty());
}

TEST_F(ClientRecoveryTest, TheOfflinePageGivesWayToTheStartPageOnceTheProbeAnswers) {
    const std::string offline = "file:///work/offline/main.debug.htm?pc_is_offline=1";
    client->SetOfflineStart("file:///work/request.html");
    auto b = Main();
    Arrive(b, offline);
    for (int interval : {5, 10, 20}) {
        SCOPED_TRACE(interval);
        Advance(seconds(interval) - milliseconds(1));
        EXPECT_TRUE(probes.empty());
        Advance(milliseconds(1));
        ASSERT_EQ(probes.size(), 1u);
        std::exchange(probes, {})[0](false);
    }
    // Its own "Try again" (a reload of it) asks at once.
    Arrive(b, offline);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_TRUE(b->frame->loadedUrls.empty());
    std::exchange(probes, {})[0](true);
    EXPECT_EQ(b->frame->loadedUrls, std::vector<std::string>{"file:///work/request.html"});
    Arrive(b, "file:///work/request.html");
    Advance(seconds(600));
    EXPECT_TRUE(probes.empty());  // nothing waits: the probe is not asked any more
}

TEST_F(ClientRecoveryTest, AnAnswerDuringTheUsersLoadOrAfterTheyLeftReplacesNothing) {
    const std::string offline = "file:///w/offline/main.debug.htm?pc_is_offline=1";
    client->SetOfflineStart("file:///w/request.html");
    auto b = Main();
    Arrive(b, offline);
    Advance(seconds(5));
    ASSERT_EQ(probes.size(), 1u);
    Begin(b);  // the user follows a link meanwhile
    std::exchange(probes, {})[0](true);
    b->frame->url = "http://elsewhere/";
    client->OnLoadEnd(b.get(), b->frame.get(), 200);
    Idle(b);
    Advance(seconds(600));
    EXPECT_TRUE(b->frame->loadedUrls.empty());
    EXPECT_TRUE(probes.empty());
}

TEST_F(ClientRecoveryTest, AnErrorPageIsRetriedAtOnceWhenTheProbeAnswersAgain) {
    auto b = Main();
    Fail(b, kPortal, ERR_INTERNET_DISCONNECTED);
    Advance(seconds(5));  // an attempt, and the probe asked
    EXPECT_EQ(b->reloadCalls, 1);
    ASSERT_EQ(probes.size(), 1u);
    std::exchange(probes, {})[0](false);
    Fail(b, kPortal, ERR_INTERNET_DISCONNECTED);
    Advance(seconds(10));
    EXPECT_EQ(b->reloadCalls, 2);
    ASSERT_EQ(probes.size(), 1u);
    Fail(b, kPortal, ERR_INTERNET_DISCONNECTED);
    // The network is back: tried at once, and from the first interval again.
    std::exchange(probes, {})[0](true);
    EXPECT_EQ(b->reloadCalls, 3);
    Fail(b, kPortal, ERR_CONNECTION_REFUSED);
    Advance(seconds(5));
    EXPECT_EQ(b->reloadCalls, 4);
}

TEST_F(ClientRecoveryTest, WindowsPagesOpenAreTitledWithTheirPageTheMainWindowIsNot) {
    QWidget mainWindow, popupWindow;
    mainWindow.setWindowTitle(QStringLiteral("ORVANE"));
    auto main = Main();
    auto popup = Create(2, true);
    main->host->windowHandle = &mainWindow;
    popup->host->windowHandle = &popupWindow;
    const struct {
        const char* title;
        const char* shown;
    } rows[] = {
        {"Camera 3", "Camera 3"},
        // A page without a title is titled with its address.
        {"portal.test/?user=alice&pw=s3cret", "portal.test/?user=alice&pw=********"},
        {"DevTools - portal.test/?pw=s3cret#x", "DevTools - portal.test/?pw=********#x"},
    };
    for (const auto& row : rows) {
        client->OnTitleChange(popup.get(), row.title);
        EXPECT_EQ(popupWindow.windowTitle().toStdString(), row.shown);
        client->OnTitleChange(main.get(), row.title);
        EXPECT_EQ(mainWindow.windowTitle(), QStringLiteral("ORVANE"));
    }
    fake::State().RunPendingTasks();  // the popup's focus task
}
