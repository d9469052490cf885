// What the runtime tells the client for a station on the real engine: a page's video
// playing and stopping (in any frame, the renderer's end included, never a page's own
// report), the client's own addresses before they go anywhere, and the clearing of a
// portal's cookies and storage.
#include <gtest/gtest.h>

#include <signal.h>

#include <QWebEnginePage>

#include "platform/QtString.h"
#include "runtime/qt/MediaPlaying.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

class StationClient : public CefClient,
                      public CefLifeSpanHandler,
                      public CefDisplayHandler,
                      public CefRequestHandler {
public:
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
    CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

    void OnAfterCreated(CefRefPtr<CefBrowser> b) override { browser = b; }
    void OnBeforeClose(CefRefPtr<CefBrowser>) override { browser = nullptr; }
    void OnVideoPlayingChange(CefRefPtr<CefBrowser> b, bool playing) override {
        video.push_back(playing && b.get() == browser.get() ? "playing" : "stopped");
    }
    bool OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, const CefString& url,
                        cef_transition_type_t, bool userGesture, bool) override {
        const std::string address = url.ToString();
        browsed.push_back(address + (frame && frame->IsMain() ? " main" : " sub") +
                          (userGesture ? " gesture" : ""));
        return address.rfind("tessera:", 0) == 0;
    }

    CefRefPtr<CefBrowser> browser;
    std::vector<std::string> video;
    std::vector<std::string> browsed;
    IMPLEMENT_REFCOUNTING(StationClient);
};

// A video playing a canvas's stream: no file, no decoder, the media events of any video.
const char kVideoScript[] = R"(
  function startVideo() {
    var canvas = document.createElement('canvas');
    canvas.width = 64; canvas.height = 48;
    var g = canvas.getContext('2d'), n = 0;
    setInterval(function () { g.fillStyle = (n++ % 2) ? '#f00' : '#00f'; g.fillRect(0, 0, 64, 48); }, 50);
    var v = document.createElement('video');
    v.muted = true; v.autoplay = true; v.srcObject = canvas.captureStream(20);
    document.body.appendChild(v);
    window.video = v;
    return v.play().then(function () { return 'started'; });
  }
)";

std::string Utf8(const QString& s) {
    return s.toStdString();
}

TestHttpResponse Html(const QByteArray& body, QList<QPair<QByteArray, QByteArray>> headers = {}) {
    return TestHttpResponse{200, "text/html; charset=utf-8", body, std::move(headers)};
}

class StationRuntimeTest : public testing::Test {
protected:
    void SetUp() override {
        enginetest::StartRuntime(new SimpleApp);
        host.resize(800, 600);
        host.show();
        server.route("/video", Html(QByteArray("<body><script>") + kVideoScript +
                                    "</script><iframe id=f></iframe></body>"));
        other.route("/frame", Html(QByteArray("<body><script>") + kVideoScript +
                                   "startVideo();</script></body>"));
    }
    void TearDown() override {
        if (client->browser)
            Impl(client->browser)->Destroy();
    }
    bool Open(const QString& url) {
        CefWindowInfo info;
        info.SetAsChild(&host, CefRect{0, 0, 800, 600});
        CefBrowserHost::CreateBrowser(info, client.get(), ToU16String(url), CefBrowserSettings(),
                                      nullptr);
        return WaitFor([&] { return bool(client->browser); }) && WaitLoaded(page());
    }
    QWebEnginePage* page() const { return enginetest::PageOf(client->browser); }
    QWebEngineView* view() const { return ViewOf(client->browser); }
    bool WaitVideo(const std::vector<std::string>& expected) {
        return WaitFor([&] { return client->video == expected; }, 10000);
    }

    QWidget host;
    TestHttpServer server, other;
    CefRefPtr<StationClient> client = new StationClient;
};

}  // namespace

TEST_F(StationRuntimeTest, VideoPlayingAndStoppingIsReported) {
    ASSERT_TRUE(Open(server.base() + "/video"));
    EXPECT_TRUE(client->video.empty());
    // A page cannot report for itself, whatever it guesses.
    enginetest::Evaluate(page(),
                         "console.debug('\\u0001tessera-media- x 1'); "
                         "console.debug('\\u0001tessera-media-0 1'); 1");

    Text(page(), "startVideo(); 1");
    ASSERT_TRUE(WaitVideo({"playing"})) << ::testing::PrintToString(client->video);
    Text(page(), "video.pause(); 1");
    ASSERT_TRUE(WaitVideo({"playing", "stopped"})) << ::testing::PrintToString(client->video);
    Text(page(), "video.play(); 1");
    ASSERT_TRUE(WaitVideo({"playing", "stopped", "playing"}));
    // Gone with its document.
    Text(page(), "location.href = '" + server.base() + "/video?again'; 1");
    ASSERT_TRUE(WaitVideo({"playing", "stopped", "playing", "stopped"}))
        << ::testing::PrintToString(client->video);
    ASSERT_TRUE(WaitLoaded(page()));

    // A cross-origin frame's video, started by the frame itself; gone with the frame.
    client->video.clear();
    Text(page(), "document.getElementById('f').src = '" + other.base() + "/frame'; 1");
    ASSERT_TRUE(WaitVideo({"playing"})) << ::testing::PrintToString(client->video);
    Text(page(), "document.getElementById('f').remove(); 1");
    ASSERT_TRUE(WaitVideo({"playing", "stopped"})) << ::testing::PrintToString(client->video);

    // And with its renderer.
    client->video.clear();
    Text(page(), "startVideo(); 1");
    ASSERT_TRUE(WaitVideo({"playing"}));
    const qint64 pid = page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(WaitVideo({"playing", "stopped"})) << ::testing::PrintToString(client->video);
}

TEST(MediaPlayingTest, ThePagePlaysWhileAnyOfItsDocumentsDoes) {
    cefqt::MediaPlaying page;
    EXPECT_TRUE(page.Report({"main", true}));    // changed: playing
    EXPECT_FALSE(page.Report({"frame", true}));  // still playing
    EXPECT_FALSE(page.Report({"main", false}));  // the frame plays on
    EXPECT_FALSE(page.Report({"main", false}));
    EXPECT_TRUE(page.Report({"frame", false}));  // changed: stopped
    EXPECT_FALSE(page.IsPlaying());
    EXPECT_FALSE(page.Report({"gone", false}));
    EXPECT_TRUE(page.Report({"a", true}));
    EXPECT_TRUE(page.Reset());
    EXPECT_FALSE(page.Reset());
    // Only the runtime's own reports count.
    EXPECT_FALSE(cefqt::ParseMediaReport("\u0001tessera-media- x 1"));
    EXPECT_FALSE(cefqt::ParseMediaReport("hello"));
}

// The client's own addresses reach the client's handler before they go anywhere; the
// page stays where it was when the handler keeps them.
TEST_F(StationRuntimeTest, TheClientsAddressesStopAtItsHandler) {
    server.route("/start", Html("<a id=a href='tessera:sign-in' style='display:block;height:300px'>"
                                "Sign in</a><a id=b href='/next'>next</a>"));
    server.route("/next", Html("<p>next</p>"));
    ASSERT_TRUE(Open(server.base() + "/start"));
    client->browsed.clear();
    // A click of the user's (the engine opens addresses of other schemes on a gesture only).
    ASSERT_TRUE(ClickUntil(view(), QPoint(100, 100), [&] { return !client->browsed.empty(); }))
        << "the handler never heard of the client's address";
    EXPECT_EQ(client->browsed[0], "tessera:sign-in main gesture");
    Text(page(), "document.getElementById('b').click(); 1");
    ASSERT_TRUE(WaitFor([&] { return page()->url().path() == "/next"; }));
    EXPECT_EQ(client->browsed.size(), 2u) << ::testing::PrintToString(client->browsed);
    EXPECT_EQ(client->browsed.back(), Utf8(server.base()) + "/next main gesture");
}

TEST_F(StationRuntimeTest, ClearingTheBrowsingDataEmptiesThePortalsCookiesAndStorage) {
    server.route(
        "/portal",
        Html("<script>if (!localStorage.getItem('kept')) localStorage.setItem('kept', 'yes');"
             "sessionStorage.setItem('s', '1');</script>",
             {{"Set-Cookie", "session=abc; Path=/"}}));
    server.route("/look", Html("<p>look</p>"));
    ASSERT_TRUE(Open(server.base() + "/portal"));
    const QString kept = "localStorage.getItem('kept') + ' ' + document.cookie";
    EXPECT_EQ(Text(page(), kept), "yes session=abc");
    // IndexedDB of the origin as well.
    enginetest::Evaluate(page(),
                         "new Promise(function (r) { var q = indexedDB.open('db'); "
                         "q.onsuccess = function () { q.result.close(); window.made = 1; }; }); 1");
    ASSERT_TRUE(WaitForScript(page(), "window.made === 1"));

    // The portal's page goes first, then what it kept.
    client->browser->GetMainFrame()->LoadURL(ToU16String(server.base() + "/look"));
    ASSERT_TRUE(WaitFor([&] { return page()->url().path() == "/look"; }));
    CefClearBrowsingData(ToU16String(server.base()));
    EXPECT_TRUE(WaitForScript(page(), "document.cookie === '' && localStorage.length === 0"))
        << Utf8(Text(page(), kept));
    // Each look asks again, and reads the answer to the look before.
    EXPECT_TRUE(
        WaitForScript(page(),
                      "indexedDB.databases().then(function (l) { window.count = l.length; })"
                      " && window.count === 0"));
}
