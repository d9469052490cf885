// The runtime's callbacks on the real engine, seen by a small client of the test's own that
// records them: the loads of the main frame, the address and the title, the end of the
// renderer process.
#include <gtest/gtest.h>

#include <signal.h>

#include <QWebEnginePage>

#include "platform/QtString.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

class RecordingClient : public CefClient,
                        public CefLifeSpanHandler,
                        public CefLoadHandler,
                        public CefDisplayHandler,
                        public CefRequestHandler {
public:
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
    CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
    CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

    void OnAfterCreated(CefRefPtr<CefBrowser> b) override { browser = b; }
    void OnBeforeClose(CefRefPtr<CefBrowser>) override { browser = nullptr; }

    void OnLoadingStateChange(CefRefPtr<CefBrowser>, bool isLoading, bool canGoBack,
                              bool canGoForward) override {
        Log(std::string(isLoading ? "loading" : "idle") + (canGoBack ? " back" : "") +
            (canGoForward ? " forward" : ""));
    }
    void OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame) override {
        Log(std::string("start") + (frame && frame->IsMain() ? "" : " no main frame"));
    }
    void OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int httpStatusCode) override {
        Log("end " + std::to_string(httpStatusCode));
    }
    void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, ErrorCode errorCode,
                     const CefString&, const CefString& failedUrl) override {
        Log("error " + std::to_string(errorCode));
        lastFailedUrl = failedUrl.ToString();
    }
    void OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                         const CefString& url) override {
        addresses.push_back(url.ToString());
    }
    void OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) override {
        titles.push_back(title.ToString());
    }
    void OnFullscreenModeChange(CefRefPtr<CefBrowser> b, bool fullscreen) override {
        fullscreens.push_back(fullscreen && b.get() == browser.get());
    }
    void OnRenderProcessTerminated(CefRefPtr<CefBrowser> b, TerminationStatus status,
                                   int exitCode) override {
        terminations.push_back({status, exitCode, b.get() == browser.get()});
    }

    // The load events since the last call.
    std::vector<std::string> TakeLoads() { return std::exchange(loads, {}); }
    bool Idle() const { return !loads.empty() && loads.back().rfind("idle", 0) == 0; }

    struct Termination {
        TerminationStatus status;
        int exitCode;
        bool ofItsBrowser;
    };
    CefRefPtr<CefBrowser> browser;
    std::vector<std::string> loads, addresses, titles;
    std::vector<Termination> terminations;
    std::vector<bool> fullscreens;  // true: went fullscreen, reported for its browser
    std::string lastFailedUrl;

private:
    void Log(std::string event) { loads.push_back(std::move(event)); }
    IMPLEMENT_REFCOUNTING(RecordingClient);
};

std::string Utf8(const QString& s) {
    return s.toStdString();
}

class RuntimeCallbacksTest : public testing::Test {
protected:
    void SetUp() override {
        enginetest::StartRuntime(new SimpleApp);
        host.resize(800, 600);
        host.show();
        server.route(
            "/a",
            TestHttpResponse{200, "text/html; charset=utf-8", "<title>First</title><p>a</p>", {}});
        server.route(
            "/b",
            TestHttpResponse{200, "text/html; charset=utf-8", "<title>Second</title><p>b</p>", {}});
        server.route("/missing",
                     TestHttpResponse{404, "text/html; charset=utf-8", "<title>Gone</title>", {}});
    }
    void TearDown() override {
        if (client->browser)
            Impl(client->browser)->Destroy();
    }

    // Creates a browser of the recording client at url and waits for its first load.
    bool Open(const QString& url) {
        CefWindowInfo info;
        info.SetAsChild(&host, CefRect{0, 0, 800, 600});
        CefBrowserHost::CreateBrowser(info, client.get(), ToU16String(url), CefBrowserSettings(),
                                      nullptr);
        return WaitFor([&] { return client->browser && client->Idle(); });
    }
    bool Load(const QString& url) {
        client->TakeLoads();
        client->browser->GetMainFrame()->LoadURL(ToU16String(url));
        return WaitFor([&] { return client->Idle(); });
    }
    QWebEnginePage* page() const { return enginetest::PageOf(client->browser); }

    QWidget host;
    TestHttpServer server;
    CefRefPtr<RecordingClient> client = new RecordingClient;
};

}  // namespace

// Every load of the main frame: loading, start, end with the HTTP status, idle; the
// history's state as it stands comes with each loading state (a page being loaded is not
// in it before it arrives).
TEST_F(RuntimeCallbacksTest, LoadsReportStartEndAndTheLoadingState) {
    ASSERT_TRUE(Open(server.base() + "/a"));
    EXPECT_EQ(client->TakeLoads(),
              (std::vector<std::string>{"loading", "start", "end 200", "idle"}));

    ASSERT_TRUE(Load(server.base() + "/b"));
    EXPECT_EQ(client->TakeLoads(),
              (std::vector<std::string>{"loading", "start", "end 200", "idle back"}));

    // An HTTP error status is a page that arrived.
    ASSERT_TRUE(Load(server.base() + "/missing"));
    EXPECT_EQ(client->TakeLoads(),
              (std::vector<std::string>{"loading back", "start", "end 404", "idle back"}));

    page()->triggerAction(QWebEnginePage::Back);
    ASSERT_TRUE(WaitFor([&] { return client->Idle(); }));
    EXPECT_EQ(client->loads.back(), "idle back forward");
}

// A load that fails ends in OnLoadError, never in OnLoadEnd.
TEST_F(RuntimeCallbacksTest, AFailedLoadReportsTheErrorInsteadOfTheEnd) {
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(ClosedPort());
    ASSERT_TRUE(Open(refused));
    EXPECT_EQ(client->TakeLoads(),
              (std::vector<std::string>{
                  "loading", "start", "error " + std::to_string(ERR_CONNECTION_REFUSED), "idle"}));
    EXPECT_EQ(client->lastFailedUrl, Utf8(refused));
}

// The address and the title follow the page, loads and in-page changes alike.
TEST_F(RuntimeCallbacksTest, AddressAndTitleChangesReachTheDisplayHandler) {
    ASSERT_TRUE(Open(server.base() + "/a"));
    ASSERT_TRUE(WaitFor([&] { return !client->titles.empty(); }));
    EXPECT_EQ(client->addresses.back(), Utf8(server.base() + "/a"));
    EXPECT_EQ(client->titles.back(), "First");

    ASSERT_TRUE(Load(server.base() + "/b"));
    ASSERT_TRUE(WaitFor([&] { return client->titles.back() == "Second"; }));
    EXPECT_EQ(client->addresses.back(), Utf8(server.base() + "/b"));

    enginetest::Evaluate(page(), QStringLiteral("document.title = 'Renamed'; location.hash = 'x'"));
    ASSERT_TRUE(WaitFor([&] { return client->titles.back() == "Renamed"; }));
    ASSERT_TRUE(WaitFor([&] { return client->addresses.back() == Utf8(server.base() + "/b#x"); }));
}

// An element of the page going fullscreen on a click, and back: by the page's
// exitFullscreen() and by the host's ExitFullscreen.
TEST_F(RuntimeCallbacksTest, ElementFullscreenIsReportedAndTheHostEndsIt) {
    server.route("/tile", TestHttpResponse{200,
                                           "text/html; charset=utf-8",
                                           "<body style='margin:0'><div id=t style='width:800px;"
                                           "height:600px'></div><script>t.onclick = function () {"
                                           " t.requestFullscreen(); };</script>",
                                           {}});
    ASSERT_TRUE(Open(server.base() + "/tile"));
    auto* view = ViewOf(client->browser);
    const auto full = [&] { return enginetest::Evaluate(page(), "!!document.fullscreenElement"); };
    for (const char* leave : {"page", "host"}) {
        SCOPED_TRACE(leave);
        client->fullscreens.clear();
        ASSERT_TRUE(
            ClickUntil(view, QPoint(400, 300), [&] { return !client->fullscreens.empty(); }));
        EXPECT_EQ(client->fullscreens, std::vector<bool>{true});
        EXPECT_TRUE(full().toBool());
        if (leave == std::string("page"))
            enginetest::Evaluate(page(), QStringLiteral("document.exitFullscreen()"));
        else
            client->browser->GetHost()->ExitFullscreen(true);
        ASSERT_TRUE(WaitFor([&] { return client->fullscreens.size() == 2; }));
        EXPECT_FALSE(client->fullscreens[1]);
        EXPECT_TRUE(WaitFor([&] { return !full().toBool(); }));
    }
    // Not fullscreen: nothing to end, nothing reported. A report would come as the
    // engine's fullscreen-change signal within this time.
    client->browser->GetHost()->ExitFullscreen(true);
    SettleEvents(300);
    EXPECT_EQ(client->fullscreens.size(), 2u);
}

// A renderer that dies while its browser lives is reported with how it ended; the
// browser loads again afterwards.
TEST_F(RuntimeCallbacksTest, ADeadRendererIsReportedWithItsStatus) {
    const struct {
        int signal;
        TerminationStatus status;
    } rows[] = {{SIGKILL, TS_PROCESS_WAS_KILLED}, {SIGSEGV, TS_PROCESS_CRASHED}};
    ASSERT_TRUE(Open(server.base() + "/a"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.signal);
        const qint64 pid = page()->renderProcessPid();
        ASSERT_GT(pid, 0);
        client->terminations.clear();
        ASSERT_EQ(::kill(static_cast<pid_t>(pid), row.signal), 0);
        ASSERT_TRUE(WaitFor([&] { return !client->terminations.empty(); }));
        ASSERT_EQ(client->terminations.size(), 1u);
        EXPECT_EQ(client->terminations[0].status, row.status);
        EXPECT_EQ(client->terminations[0].exitCode, row.signal);
        EXPECT_TRUE(client->terminations[0].ofItsBrowser);
        ASSERT_TRUE(Load(server.base() + "/b"));
        EXPECT_EQ(client->TakeLoads().back(), "idle back");
    }
}
