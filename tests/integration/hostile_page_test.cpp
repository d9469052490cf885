// What a hostile page asks of the client on the real engine: windows at addresses that
// are no web pages, navigations to the toolkit's and the engine's own pages, a server that
// sends the page on to one, and a page's own print.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWebEngineHistory>

#include "runtime/qt/Printing.h"
#include "runtime/qt/RuntimeState.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

// A page that is one big button: a click opens a window at window.next, and counts.
const char kOpenerPage[] = R"html(<html><body style="margin:0">
<button id=b style="position:fixed;left:0;top:0;width:100%;height:100%"
  onclick="window.clicks = (window.clicks || 0) + 1;
           try { window.result = String(window.open(window.next) !== null); }
           catch (e) { window.result = 'threw'; }">open</button>
<script>window.blobUrl = URL.createObjectURL(new Blob(['<p>blob</p>'], {type: 'text/html'}));
</script></body></html>)html";

}  // namespace

// Whatever address a page hands to window.open after a click, the client goes on; only a
// web address gets a window, and it shows that address.
TEST(HostilePage, WindowOpenAfterAClickOpensOnlyWebAddresses) {
    TestHttpServer server;
    server.route("/", TestHttpResponse{200, "text/html", kOpenerPage, {}});
    server.route("/popup", TestHttpResponse{200, "text/html", "<p>popup</p>", {}});
    ClientHarness h;
    ASSERT_TRUE(h.Open(server.base() + "/", ClientBrowserSettings()));

    struct Case {
        QString address;  // a script expression
        bool opens;
        QString path;  // where an opened window arrives
    };
    const Case cases[] = {
        {QStringLiteral("\"javascript:'x'\""), false, {}},
        {QStringLiteral("'javascript:window.opener.document.title=1'"), false, {}},
        {QStringLiteral("'data:text/html,<p>data</p>'"), false, {}},
        {QStringLiteral("'about:blank'"), false, {}},
        {QStringLiteral("window.blobUrl"), false, {}},
        {QStringLiteral("'qrc:/res/tessera.png'"), false, {}},
        {QStringLiteral("'chrome://gpu'"), false, {}},
        {QStringLiteral("'view-source:' + location.href"), false, {}},
        {QStringLiteral("'file:///etc/passwd'"), false, {}},
        {QStringLiteral("''"), false, {}},
        {QStringLiteral("'popup'"), true, QStringLiteral("/popup")},
        {QStringLiteral("location.origin + '/popup'"), true, QStringLiteral("/popup")},
    };
    int clicks = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        Text(h.page(), QStringLiteral("window.next = %1; 1").arg(c.address));
        ++clicks;
        ASSERT_TRUE(ClickUntil(h.view(), QPoint(400, 300), [&] {
            return Text(h.page(), QStringLiteral("String(window.clicks)")) ==
                   QString::number(clicks);
        }));
        if (c.opens) {
            ASSERT_TRUE(WaitFor([&] { return h.client->PopupBrowsers().size() == 1; }));
            QWebEnginePage* popup = enginetest::PageOf(h.client->PopupBrowsers().front());
            ASSERT_TRUE(WaitLoaded(popup));
            EXPECT_EQ(popup->url().path(), c.path);
            Impl(h.client->PopupBrowsers().front())->Destroy();
            ASSERT_TRUE(WaitFor([&] { return h.client->PopupBrowsers().empty(); }));
        } else {
            // Asked and refused within the click: no window was made, and none comes.
            EXPECT_TRUE(h.client->PopupBrowsers().empty());
            EXPECT_EQ(cefqt::State().browsers.size(), 1u);
        }
        // The opener is alive and answers.
        EXPECT_EQ(Text(h.page(), QStringLiteral("document.getElementById('b').textContent")),
                  QStringLiteral("open"));
    }
    EXPECT_EQ(SimpleHandler::BrowserCount(), 1);
}

// A click in a frame of another origin that opens a window at a script address gets no
// window either, and the client goes on.
TEST(HostilePage, WindowOpenFromACrossOriginFrameIsRefusedToo) {
    TestHttpServer server, other;
    other.route("/frame", TestHttpResponse{200,
                                           "text/html",
                                           R"html(<html><body style="margin:0">
<button style="position:fixed;left:0;top:0;width:100%;height:100%"
  onclick="window.open(&quot;javascript:'x'&quot;); fetch('/clicked')">open</button>
</body></html>)html",
                                           {}});
    other.route("/clicked", TestHttpResponse{200, "text/plain", "", {}});
    server.route("/", TestHttpResponse{200,
                                       "text/html",
                                       QStringLiteral("<html><body style='margin:0'><iframe "
                                                      "src='%1/frame' style='border:0;width:100vw;"
                                                      "height:100vh'></iframe></body></html>")
                                           .arg(other.base())
                                           .toUtf8(),
                                       {}});
    ClientHarness h;
    ASSERT_TRUE(h.Open(server.base() + "/", ClientBrowserSettings()));
    ASSERT_TRUE(
        ClickUntil(h.view(), QPoint(400, 300), [&] { return other.count("/clicked") > 0; }));
    EXPECT_TRUE(h.client->PopupBrowsers().empty());
    EXPECT_EQ(cefqt::State().browsers.size(), 1u);
    EXPECT_EQ(Text(h.page(), QStringLiteral("document.querySelectorAll('iframe').length")),
              QStringLiteral("1"));
}

// An http page cannot take its main frame (by a script or a link) nor a frame to the
// toolkit's resources, the engine's pages or local files.
TEST(HostilePage, AWebPageNavigatesOnlyToWebAddresses) {
    TestHttpServer server;
    server.route("/",
                 TestHttpResponse{200, "text/html", "<title>start</title><p id=p>start</p>", {}});
    server.route("/next", TestHttpResponse{200, "text/html", "<title>next</title>", {}});
    ClientHarness h;
    ASSERT_TRUE(h.Open(server.base() + "/"));
    struct Case {
        const char* target;
        bool frameStaysEmpty;  // an iframe at the address shows nothing of it
    };
    int step = 0;
    for (const Case& c : {Case{"qrc:/res/tessera.png", true}, Case{"chrome://gpu", true},
                          Case{"file:///etc/passwd", true}, Case{"view-source:/", true},
                          Case{"data:text/html,<title>data</title>", false}}) {
        SCOPED_TRACE(c.target);
        const int entries = h.page()->history()->count();
        Text(h.page(), QStringLiteral("location.href = '%1'; 1").arg(QLatin1String(c.target)));
        Text(h.page(), QStringLiteral("var f = document.createElement('iframe'); f.src = '%1'; "
                                      "document.body.appendChild(f); 1")
                           .arg(QLatin1String(c.target)));
        // A navigation the page starts later arrives from where it was: the first one was
        // dropped.
        ++step;
        Text(h.page(), QStringLiteral("setTimeout(function () { window.frameAt = (function () {"
                                      " try { return f.contentWindow.location.href; }"
                                      " catch (e) { return 'elsewhere'; } })();"
                                      " location.href = '/next?%1&' +"
                                      " encodeURIComponent(window.frameAt); }, 500); 1")
                           .arg(step));
        ASSERT_TRUE(WaitFor([&] {
            return h.page()->url().query().startsWith(QString::number(step) + "&") &&
                   !h.page()->isLoading();
        }));
        ASSERT_TRUE(WaitLoaded(h.page()));
        EXPECT_EQ(h.page()->title(), QStringLiteral("next"));
        EXPECT_EQ(h.page()->history()->count(), entries + 1);
        EXPECT_EQ(h.page()->history()->backItems(1).front().url().scheme(), QStringLiteral("http"));
        if (c.frameStaysEmpty) {
            EXPECT_EQ(server.requests().last(), QStringLiteral("/next?%1&about%3Ablank").arg(step));
        }
    }
}

// A server that sends the page on to the engine's pages or the toolkit's resources ends
// in the client's error page, shown as it is, standing at the address the user asked for;
// Refresh asks that address again.
TEST(HostilePage, ARedirectToALocalSchemeShowsTheErrorPageAndRefreshRetries) {
    for (const char* target : {"chrome://gpu", "qrc:/res/tessera.png", "file:///etc/passwd"}) {
        SCOPED_TRACE(target);
        TestHttpServer server;
        server.route("/go", TestHttpResponse{302, "text/html", "", {{"Location", target}}});
        ClientHarness h;
        ASSERT_TRUE(h.Open(server.base() + "/go"));
        const char kHeading[] =
            "document.querySelector('h2') ? document.querySelector('h2').textContent : ''";
        ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("%1 != ''").arg(kHeading)));
        const QString heading = Text(h.page(), kHeading);
        EXPECT_TRUE(heading.startsWith(QStringLiteral("Failed to load URL ") + server.base() +
                                       "/go with error "))
            << heading.toStdString();
        EXPECT_FALSE(heading.contains(QLatin1String("data:"))) << heading.toStdString();
        // One heading, no markup shown as text.
        EXPECT_EQ(Text(h.page(), QStringLiteral("document.body.children.length")),
                  QStringLiteral("1"));
        EXPECT_FALSE(heading.contains(QLatin1Char('<')));
        EXPECT_FALSE(h.page()->title().startsWith(QLatin1String("data:")))
            << h.page()->title().toStdString();
        EXPECT_EQ(h.browser->GetMainFrame()->GetURL().ToString(),
                  (server.base() + "/go").toStdString());
        const int asked = server.count("/go");
        h.browser->Reload();
        ASSERT_TRUE(WaitFor([&] { return server.count("/go") > asked; }));
        // The same error page again, once the retry has ended.
        EXPECT_TRUE(
            WaitFor([&] { return !h.page()->isLoading() && Text(h.page(), kHeading) == heading; }));
    }
}

// A page's own window.print() prints as the print command does: the print dialog's
// answer decides where, and the file is written. A print that cannot be written says so.
TEST(HostilePage, WindowPrintPrintsThePage) {
    TestHttpServer server;
    server.route("/", TestHttpResponse{200,
                                       "text/html",
                                       R"html(<html><body style="margin:0">
<button style="position:fixed;left:0;top:0;width:100%;height:100%"
  onclick="window.print(); window.printed = true">print</button></body></html>)html",
                                       {}});
    QTemporaryDir dir;
    ClientHarness h;
    // At the portal's start address: the password is never in what is written.
    const QByteArray password = "pr1nt-s3cret";
    ASSERT_TRUE(h.Open(server.base() + "/?user=alice&pw=" + password));
    struct Case {
        QString file;
        bool written;
    };
    for (const Case& c : {Case{dir.filePath("page.pdf"), true},
                          Case{dir.filePath("missing/folder/page.pdf"), false}}) {
        SCOPED_TRACE(c.file.toStdString());
        int asked = 0;
        cefqt::SetPrintDialogAnswerForTesting([&](QPrinter* printer) {
            ++asked;
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(c.file);
            return true;
        });
        Text(h.page(), QStringLiteral("window.printed = false; 1"));
        ASSERT_TRUE(ClickUntil(h.view(), QPoint(400, 300), [&] {
            return Text(h.page(), QStringLiteral("String(window.printed)")) == "true";
        }));
        ASSERT_TRUE(WaitFor([&] { return asked == 1; }));
        if (c.written) {
            // A whole PDF document.
            EXPECT_TRUE(WaitFor([&] {
                QFile f(c.file);
                if (!f.open(QIODevice::ReadOnly))
                    return false;
                const QByteArray data = f.readAll();
                return data.startsWith("%PDF-") && data.trimmed().endsWith("%%EOF");
            }));
            QFile f(c.file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray data = f.readAll();
            EXPECT_FALSE(data.contains(password));
            QByteArray utf16;  // as the PDF writer spells text strings
            for (char c : password)
                utf16 += QByteArray(1, '\0') + c;
            EXPECT_FALSE(data.contains(utf16));
        } else {
            EXPECT_TRUE(WaitFor([&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(w);
                        box && box->text().contains(QLatin1String(password)))
                        return false;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String(cefqt::kPrintFailedName) && w->isVisible())
                        return true;
                return false;
            }));
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(cefqt::kPrintFailedName))
                    w->close();
        }
        // The page goes on answering: nothing waits for the print.
        EXPECT_EQ(Text(h.page(), QStringLiteral("String(window.printed)")), QStringLiteral("true"));
    }
    cefqt::SetPrintDialogAnswerForTesting(nullptr);
}

// A local page shows its own folder's files and reaches web addresses as their origins
// allow, but reads no local file: not the system's, not its own folder's.
TEST(HostilePage, LocalPagesReadNoLocalFiles) {
    TestHttpServer server;
    {
        QFile png(QString::fromLocal8Bit(qgetenv("TESSERA_SOURCE_DIR")) + "/res/tessera.png");
        png.open(QIODevice::ReadOnly);
        server.route("/pic", TestHttpResponse{200, "image/png", png.readAll(), {}});
    }
    server.route(
        "/data",
        TestHttpResponse{200, "text/plain", "web data", {{"Access-Control-Allow-Origin", "*"}}});
    QTemporaryDir dir, elsewhere;
    QFile secret(dir.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    for (const QTemporaryDir* d : {&dir, &elsewhere})
        QFile::copy(QString::fromLocal8Bit(qgetenv("TESSERA_SOURCE_DIR")) + "/res/tessera.png",
                    d->filePath("pic.png"));
    QFile page(dir.filePath("request.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(
        QStringLiteral(R"html(<html><body><img id=i src="pic.png">
<script>
function read(url) {
  return fetch(url).then(function (r) { return r.text(); })
                   .then(function (t) { return 'read ' + t.length; },
                         function () { return 'refused'; });
}
function xhr(url) {
  return new Promise(function (done) {
    var x = new XMLHttpRequest();
    try { x.open('GET', url); } catch (e) { done('refused'); return; }
    x.onload = function () { done('read ' + x.responseText.length); };
    x.onerror = function () { done('refused'); };
    x.send();
  });
}
function nocors(url) {
  return fetch(url, {mode: 'no-cors'}).then(function (r) { return 'sent ' + r.type; },
                                            function () { return 'refused'; });
}
function img(url) {
  return new Promise(function (done) {
    var i = new Image(); i.onload = function () { done('img ' + i.naturalWidth); };
    i.onerror = function () { done('img refused'); }; i.src = url; });
}
Promise.all([read('file:///etc/passwd'), read('secret.txt'), xhr('file:///etc/passwd'),
             xhr('secret.txt'), read('%1/data'), nocors('%1/data'), img('%1/pic'), img('pic.png'),
             img('%2')])
  .then(function (r) { window.results = r.join(','); });
</script></body></html>)html")
            .arg(server.base(), QUrl::fromLocalFile(elsewhere.filePath("pic.png")).toString())
            .toUtf8());
    page.close();
    ASSERT_TRUE(QFile::exists(dir.filePath("pic.png")));

    ClientHarness h;
    h.client->SetLocalPagesFolder(QUrl::fromLocalFile(dir.path() + "/").toString().toStdString());
    ASSERT_TRUE(h.Open(QUrl::fromLocalFile(dir.filePath("request.html")).toString(),
                       ClientBrowserSettings()));
    ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("window.results !== undefined")));
    // Read: no local file, its own folder's neither; the web's data as its origin allows.
    // Shown: the web's image, its own folder's, not one from elsewhere on the disk.
    EXPECT_EQ(Text(h.page(), QStringLiteral("window.results")),
              QStringLiteral("refused,refused,refused,refused,read 8,sent opaque,img 64,img 64,"
                             "img refused"));
    EXPECT_TRUE(
        WaitForScript(h.page(), QStringLiteral("document.getElementById('i').naturalWidth > 0")));
}
