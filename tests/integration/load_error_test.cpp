// Failed loads on the real engine: the client's error page, downloads that abort a
// navigation, and a failing iframe.
#include <gtest/gtest.h>

#include <QWebEngineLoadingInfo>

#include "runtime/qt/Downloads.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

// Every load report of a page, as "status code url".
class LoadLog {
public:
    explicit LoadLog(QWebEnginePage* page) {
        m_conn =
            QObject::connect(page, &QWebEnginePage::loadingChanged,
                             [this](const QWebEngineLoadingInfo& info) { infos.push_back(info); });
    }
    ~LoadLog() { QObject::disconnect(m_conn); }
    // True once a load of url has ended (any status but started).
    bool Ended(const QUrl& url) const {
        for (const auto& i : infos)
            if (i.url() == url && i.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                return true;
        return false;
    }
    int Failures() const {
        int n = 0;
        for (const auto& i : infos)
            n += i.status() == QWebEngineLoadingInfo::LoadFailedStatus;
        return n;
    }
    std::vector<QWebEngineLoadingInfo> infos;

private:
    QMetaObject::Connection m_conn;
};

const char kHeading[] =
    "document.querySelector('h2') ? document.querySelector('h2').textContent : ''";

}  // namespace

TEST(LoadErrorPage, RefusedPortShowsTheClientsPageWithTheBridgeValues) {
    ClientHarness h;
    QString url = QStringLiteral("http://127.0.0.1:%1/start?a=1&b=<2>").arg(ClosedPort());
    ASSERT_TRUE(h.Open(url));
    ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("%1 != ''").arg(kHeading)));
    QString failed = h.page()->url().toString();  // as the engine spells the address
    EXPECT_EQ(Text(h.page(), kHeading),
              QStringLiteral("Failed to load URL %1 with error net::ERR_CONNECTION_REFUSED (-102).")
                  .arg(failed));
    EXPECT_TRUE(failed.startsWith(QStringLiteral("http://127.0.0.1:")));
    // One heading on a white page, nothing else; the address reads as the failed one.
    EXPECT_EQ(Text(h.page(), QStringLiteral("document.body.children.length + ' ' + "
                                            "document.body.getAttribute('bgcolor')")),
              QStringLiteral("1 white"));
    EXPECT_EQ(Text(h.page(), QStringLiteral("location.href")), failed);
    EXPECT_EQ(Text(h.page(), QStringLiteral("window.quillet + ' ' + window.appVersion")),
              QStringLiteral("quillet v5.7.2.1807251110"));
}

TEST(LoadErrorPage, HttpErrorStatusIsAnOrdinaryPage) {
    TestHttpServer server;
    server.route("/", TestHttpResponse{404,
                                       "text/html; charset=utf-8",
                                       "<html><body><p id=t>site's own 404</p></body></html>",
                                       {}});
    ClientHarness h;
    ASSERT_TRUE(h.Open(server.base() + "/"));
    EXPECT_EQ(Text(h.page(), QStringLiteral("document.getElementById('t').textContent")),
              QStringLiteral("site's own 404"));
    EXPECT_EQ(Text(h.page(), kHeading), QString());
}

TEST(LoadErrorPage, DownloadLinkLeavesThePageAsItWas) {
    TestHttpServer server;
    server.route("/", TestHttpResponse{200,
                                       "text/html; charset=utf-8",
                                       "<html><body><p id=t>the page</p>"
                                       "<a id=d href='/file.bin'>get</a></body></html>",
                                       {}});
    server.route("/file.bin",
                 TestHttpResponse{200,
                                  "application/octet-stream",
                                  QByteArray(4096, 'x'),
                                  {{"Content-Disposition", "attachment; filename=\"file.bin\""}}});
    QStringList proposals;
    cefqt::SetSaveDialogAnswerForTesting([&](const QString& proposed) {
        proposals << proposed;
        return QString();  // cancelled
    });
    ClientHarness h;
    ASSERT_TRUE(h.Open(server.base() + "/"));
    LoadLog log(h.page());
    Text(h.page(), QStringLiteral("window.mark = 'kept'; document.getElementById('d').click()"));
    ASSERT_TRUE(WaitFor([&] { return proposals.size() == 1; }));
    QUrl file(server.base() + "/file.bin");
    WaitFor([&] { return log.Ended(file); }, 5000);
    EXPECT_EQ(Text(h.page(), QStringLiteral("window.mark + ' ' + location.pathname + ' ' + "
                                            "document.getElementById('t').textContent")),
              QStringLiteral("kept / the page"));
    EXPECT_EQ(Text(h.page(), kHeading), QString());
    // The engine ends the navigation as stopped (code -3, which the client ignores).
    EXPECT_EQ(log.Failures(), 0);
    ASSERT_FALSE(log.infos.empty());
    EXPECT_EQ(log.infos.back().url(), file);
    EXPECT_EQ(log.infos.back().status(), QWebEngineLoadingInfo::LoadStoppedStatus);
    EXPECT_EQ(cefqt::Page::NetErrorCode(log.infos.back()), ERR_ABORTED);
    cefqt::SetSaveDialogAnswerForTesting(nullptr);
}

TEST(LoadErrorPage, FailingIframeIsNotReportedAndTheRestIsUntouched) {
    TestHttpServer server;
    server.route("/", TestHttpResponse{200,
                                       "text/html; charset=utf-8",
                                       "<html><body><p id=t>outer</p>"
                                       "<iframe id=f src='/drop' onload='window.frameLoaded=1'>"
                                       "</iframe></body></html>",
                                       {}});
    TestHttpResponse drop;
    drop.status = 0;  // the connection closes unanswered: a network error in the frame
    server.route("/drop", drop);
    ClientHarness h;
    ASSERT_TRUE(h.Open(server.base() + "/"));
    auto log = std::make_unique<LoadLog>(h.page());
    // The page's load event waits for its frames: the frame's load has ended by now.
    ASSERT_EQ(server.count("/drop"), 1);
    RecordProperty("iframe-load-event",
                   Text(h.page(), QStringLiteral("String(window.frameLoaded)")).toStdString());
    // The engine reports no failure of a sub-frame to the embedder: no error page anywhere.
    EXPECT_EQ(log->Failures(), 0);
    EXPECT_EQ(h.page()->url().path(), QStringLiteral("/"));
    EXPECT_EQ(Text(h.page(), QStringLiteral("document.getElementById('t').textContent + ' ' + "
                                            "location.pathname")),
              QStringLiteral("outer /"));
    EXPECT_EQ(Text(h.page(), kHeading), QString());
    // What the user sees there: an empty frame (the failed load leaves an empty document,
    // and the frame's load event does not fire).
    QString frame =
        Text(h.page(),
             QStringLiteral("(function(){try{var d=document.getElementById('f').contentDocument;"
                            "return d ? 'readable:' + d.documentElement.outerHTML : 'closed';}"
                            "catch(e){return 'closed:' + e.name;}})()"));
    RecordProperty("iframe-content", frame.toStdString());
    EXPECT_EQ(frame, QStringLiteral("readable:<html><head></head><body></body></html>"));
}
