// The page bridge on the real engine: every frame's first script already sees the values,
// they are ordinary properties, and every new document gets them again.
#include <gtest/gtest.h>

#include <QWebEnginePage>
#include <QWidget>

#include "browser/SimpleApp.h"
#include "runtime/cef_app.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestHttpServer.h"

namespace {

using enginetest::Evaluate;

class Client : public CefClient, public CefLifeSpanHandler {
public:
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    void OnAfterCreated(CefRefPtr<CefBrowser> b) override { browser = b; }
    CefRefPtr<CefBrowser> browser;
    IMPLEMENT_REFCOUNTING(Client);
};

// The document's first script records what it found; a frame answers a message with it,
// so that cross-origin frames can be asked too.
const QByteArray kHead =
    "<html><head><script>"
    "window.seen = (function () {"
    "  var b = Object.getOwnPropertyDescriptor(window, 'quillet') || {};"
    "  var v = Object.getOwnPropertyDescriptor(window, 'appVersion') || {};"
    "  var ordinary = !!(b.writable && b.enumerable && b.configurable &&"
    "                    v.writable && v.enumerable && v.configurable);"
    "  return [typeof window.quillet, window.quillet, window.appVersion, ordinary,"
    "          Object.keys(window).indexOf('quillet') >= 0].join('|');"
    "})();"
    "window.addEventListener('message', function (e) {"
    "  if (e.data === 'ask') e.source.postMessage({from: location.host, seen: window.seen}, '*');"
    "});"
    "</script></head>";
const char kExpected[] = "string|quillet|v5.7.2.1807251110|true|true";

TestHttpResponse Html(const QByteArray& body) {
    TestHttpResponse r;
    r.body = body;
    return r;
}

class PageBridgeTest : public testing::Test {
protected:
    static void SetUpTestSuite() { enginetest::StartRuntime(new SimpleApp); }

    void SetUp() override {
        // The cross-site frame is served under another host name for the same loopback
        // address, so the engine puts it into a renderer of its own.
        QByteArray crossBase = "http://localhost:" + QByteArray::number(m_other.port());
        m_other.route("/frame.html", Html(kHead + "<body>cross</body></html>"));
        m_main.route("/frame.html", Html(kHead + "<body>same</body></html>"));
        m_main.route("/page.html", Html(kHead +
                                        "<body><iframe id=same src='/frame.html'></iframe>"
                                        "<iframe id=cross src='" +
                                        crossBase + "/frame.html'></iframe></body></html>"));
        m_main.route("/next.html", Html(kHead + "<body>next</body></html>"));

        CefWindowInfo info;
        info.SetAsPopup(nullptr, "bridge");
        info.style &= ~WS_VISIBLE;
        CefBrowserSettings settings;
        ASSERT_TRUE(
            CefBrowserHost::CreateBrowser(info, m_client.get(), "about:blank", settings, nullptr));
        ASSERT_TRUE(WaitFor([&] { return bool(m_client->browser); }));
        m_page = enginetest::PageOf(m_client->browser);
        ASSERT_NE(m_page, nullptr);
        // The first document (about:blank) has loaded before any test loads its own.
        ASSERT_TRUE(WaitFor([&] { return !m_page->isLoading(); }));
        QObject::connect(m_page, &QWebEnginePage::loadFinished, m_page,
                         [this](bool) { ++m_loads; });
    }

    void TearDown() override {
        if (m_client->browser)
            m_client->browser->GetHost()->GetWindowHandle()->close();
    }

    void LoadAndWait(const std::function<void()>& load, const QString& path) {
        int before = m_loads;
        load();
        ASSERT_TRUE(WaitFor([&] { return m_loads > before && m_page->url().path() == path; }));
    }

    // What every frame's first script saw, keyed by the frame's host ("main" for the page).
    QMap<QString, QString> SeenByFrame(int frames) {
        Evaluate(m_page,
                 "window.answers = {};"
                 "window.addEventListener('message', function (e) {"
                 "  if (e.data && e.data.from) window.answers[e.data.from] = e.data.seen; });"
                 "for (var f of document.querySelectorAll('iframe')) "
                 "f.contentWindow.postMessage('ask', '*');"
                 "true");
        QMap<QString, QString> seen;
        WaitFor([&] {
            QVariantMap answers = Evaluate(m_page, "window.answers").toMap();
            if (answers.size() < frames)
                return false;
            for (auto it = answers.begin(); it != answers.end(); ++it)
                seen[it.key()] = it.value().toString();
            return true;
        });
        seen["main"] = Evaluate(m_page, "window.seen").toString();
        return seen;
    }

    QString Page(const char* path) { return m_main.base() + path; }

    TestHttpServer m_main;
    TestHttpServer m_other;
    CefRefPtr<Client> m_client = new Client;
    QWebEnginePage* m_page = nullptr;
    int m_loads = 0;
};

TEST_F(PageBridgeTest, MainFrameSameOriginAndCrossSiteFramesSeeTheValuesFirst) {
    LoadAndWait(
        [&] { m_client->browser->GetMainFrame()->LoadURL(Page("/page.html").toStdString()); },
        "/page.html");
    QMap<QString, QString> seen = SeenByFrame(2);
    ASSERT_EQ(seen.size(), 3) << seen.keys().join(",").toStdString();
    for (auto it = seen.begin(); it != seen.end(); ++it)
        EXPECT_EQ(it.value().toStdString(), kExpected) << it.key().toStdString();
}

TEST_F(PageBridgeTest, PagesCanChangeTheValuesAndTheNextDocumentHasThemBack) {
    LoadAndWait(
        [&] { m_client->browser->GetMainFrame()->LoadURL(Page("/next.html").toStdString()); },
        "/next.html");
    EXPECT_EQ(Evaluate(m_page, "window.quillet = 'changed'; window.quillet").toString(), "changed");
    EXPECT_EQ(Evaluate(m_page, "delete window.appVersion; typeof window.appVersion").toString(),
              "undefined");

    LoadAndWait([&] { m_client->browser->Reload(); }, "/next.html");
    EXPECT_EQ(Evaluate(m_page, "window.seen").toString(), kExpected);
    EXPECT_EQ(Evaluate(m_page, "window.quillet").toString(), "quillet");

    Evaluate(m_page, "delete window.quillet; true");
    LoadAndWait([&] { Evaluate(m_page, "location.href = '/page.html'; true"); }, "/page.html");
    EXPECT_EQ(Evaluate(m_page, "window.seen").toString(), kExpected);
}

}  // namespace
