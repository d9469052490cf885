// Downloads on the real engine: the save dialog, pre-filled with the cleaned suggested name
// in the user's download folder (else the home folder), decides where the bytes go, or that
// none are written; the bar at the bottom of the browser's area shows the progress and
// cancels; the client hears of every change.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <QApplication>
#include "platform/DownloadBar.h"
#include "platform/ModalLoop.h"
#include "runtime/qt/Downloads.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WaitFor.h"

using namespace clienttest;

namespace {

QByteArray RandomBytes(int size) {
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The client, also noting what it hears of a download as it goes.
class RecordingClient : public SimpleHandler {
public:
    void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                           CefRefPtr<CefDownloadItemCallback> callback) override {
        received << item->GetReceivedBytes();
        ids << item->GetId();
        complete = complete || item->IsComplete();
        SimpleHandler::OnDownloadUpdated(browser, item, callback);
    }
    QList<int64_t> received;
    QSet<uint32_t> ids;
    bool complete = false;
};

// Folders "Show in folder" asked the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// A row of the download bar as the user sees it.
struct RowView {
    QWidget* row = nullptr;
    QString name() const { return row->findChild<QLabel*>(CDownloadBar::kNameName)->toolTip(); }
    QString status() const { return row->findChild<QLabel*>(CDownloadBar::kStatusName)->text(); }
    bool has(const char* button) const {
        auto* b = row->findChild<QAbstractButton*>(QLatin1String(button));
        return b && b->isVisibleTo(row);
    }
    void click(const char* button) const {
        row->findChild<QAbstractButton*>(QLatin1String(button))->click();
    }
};

class Download : public testing::Test {
protected:
    void SetUp() override {
        // The user's download folder, as the XDG user directories name it.
        QDir().mkpath(downloads());
        QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + downloads().toUtf8() + "\"\n");
        dirs.close();
        ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), downloads());
        QDir().mkpath(chosen());

        server.route("/", TestHttpResponse{200,
                                           "text/html; charset=utf-8",
                                           "<html><body><p id=t>page</p>"
                                           "<a id=d href='/get?id=7'>report</a></body></html>",
                                           {}});
        server.route("/get", TestHttpResponse{200,
                                              "application/octet-stream",
                                              body,
                                              {{"Content-Disposition",
                                                "attachment; filename=\"report 2016.bin\""}}});
        server.route("/slow", TestHttpResponse{200,
                                               "application/octet-stream",
                                               body,
                                               {{"Content-Disposition", "attachment"}},
                                               body.size() / 4});
        cefqt::SetSaveDialogAnswerForTesting([this](const QString& proposed) {
            proposals << proposed;
            return answer;
        });
        h.client = client.get();
        ASSERT_TRUE(h.Open(server.base() + "/"));
    }
    void TearDown() override { cefqt::SetSaveDialogAnswerForTesting(nullptr); }

    QString downloads() const { return dir.filePath(QStringLiteral("Downloads")); }
    QString chosen() const { return dir.filePath(QStringLiteral("chosen")); }
    void ClickLink() { Text(h.page(), QStringLiteral("document.getElementById('d').click()")); }
    void Fetch(const QString& path) {
        Text(h.page(), QStringLiteral("location.href = '%1'; 1").arg(path));
    }
    QWidget* Bar() { return h.host()->findChild<QWidget*>(CDownloadBar::kBarName); }
    // The rows the bar shows. (Deletions wait for an event loop of the application's; the
    // test's own waiting runs none.)
    QList<RowView> Rows() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<RowView> rows;
        if (QWidget* bar = Bar(); bar && bar->isVisible())
            for (QWidget* w :
                 bar->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^download\\d+$"))))
                if (w->isVisibleTo(bar))
                    rows << RowView{w};
        return rows;
    }
    // The one row of the bar, once it shows.
    RowView Row() {
        WaitFor([&] { return Rows().size() == 1; });
        const QList<RowView> rows = Rows();
        return rows.size() == 1 ? rows[0] : RowView{};
    }
    bool StatusIs(const RowView& row, const QString& status) {
        return WaitFor([&] { return row.row && row.status() == status; });
    }
    QString Record() {
        QFile record(QDir::current().filePath(QStringLiteral("cache/PartialDownloads.json")));
        return record.open(QIODevice::ReadOnly) ? QString::fromUtf8(record.readAll()) : QString();
    }

    QTemporaryDir dir;
    TestHttpServer server;
    QByteArray body = RandomBytes(300 * 1024);
    QString answer;  // what the dialog answers; empty: cancelled
    QStringList proposals;
    CefRefPtr<RecordingClient> client = new RecordingClient;
    ClientHarness h;
};

}  // namespace

TEST_F(Download, AcceptingTheDialogSavesExactlyTheBytesServed) {
    answer = chosen() + QStringLiteral("/saved.bin");
    ClickLink();
    ASSERT_TRUE(WaitFor([&] { return proposals.size() == 1; }));
    EXPECT_EQ(proposals[0], downloads() + QStringLiteral("/report 2016.bin"));
    ASSERT_TRUE(WaitFor([&] {
        QFile saved(answer);
        return saved.open(QIODevice::ReadOnly) && saved.readAll() == body &&
               Entries(chosen()) == QStringList{QStringLiteral("saved.bin")};
    }));
    EXPECT_TRUE(Entries(downloads()).isEmpty());
    EXPECT_EQ(Text(h.page(), QStringLiteral("document.getElementById('t').textContent")),
              QStringLiteral("page"));
}

TEST_F(Download, CancellingTheDialogSavesNothing) {
    ClickLink();
    ASSERT_TRUE(WaitFor([&] { return proposals.size() == 1; }));
    // The aborted navigation behind the download ends; by then nothing may be written.
    ASSERT_TRUE(WaitForScript(h.page(), QStringLiteral("document.readyState == 'complete'")));
    LoadWatch later(h.page());
    h.page()->load(QUrl(server.base() + "/"));  // one more round trip through the engine
    ASSERT_TRUE(later.Wait());
    EXPECT_TRUE(Entries(downloads()).isEmpty()) << Entries(downloads()).join(',').toStdString();
    EXPECT_TRUE(Entries(chosen()).isEmpty());
    EXPECT_EQ(server.count("/get"), 1);
}

TEST_F(Download, SuggestedNamesLoseTheirInvisibleCharacters) {
    // "\u202Etxt.exe" reads "exe.txt" on screen.
    server.route("/rlo", TestHttpResponse{200,
                                          "application/octet-stream",
                                          body,
                                          {{"Content-Disposition",
                                            "attachment; filename*=UTF-8''%E2%80%AEtxt.exe"}}});
    Fetch(QStringLiteral("/rlo"));
    ASSERT_TRUE(WaitFor([&] { return proposals.size() == 1; }));
    EXPECT_EQ(proposals[0], downloads() + QStringLiteral("/txt.exe"));
}

TEST_F(Download, WithoutADownloadFolderTheDialogOpensInTheHomeFolder) {
    const QByteArray home = qgetenv("HOME");
    const QString newHome = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(newHome);
    qputenv("HOME", newHome.toUtf8());
    ASSERT_TRUE(QDir(downloads()).removeRecursively());
    ClickLink();
    ASSERT_TRUE(WaitFor([&] { return proposals.size() == 1; }));
    qputenv("HOME", home);
    EXPECT_EQ(proposals[0], newHome + QStringLiteral("/report 2016.bin"));
}

TEST_F(Download, TheBarShowsProgressAndOffersTheFolderWhenDone) {
    OpenedUrls opened;
    answer = chosen() + QStringLiteral("/slow.bin");
    Fetch(QStringLiteral("/slow"));
    RowView row = Row();
    ASSERT_TRUE(row.row);
    // A quarter has arrived; the rest is held back by the server.
    ASSERT_TRUE(StatusIs(row, QStringLiteral("25 %")));
    EXPECT_EQ(Bar()->geometry().bottom(), h.host()->height() - 1);  // along the bottom
    EXPECT_EQ(Bar()->width(), h.host()->width());
    EXPECT_EQ(row.name(), QStringLiteral("slow.bin"));
    EXPECT_TRUE(row.has(CDownloadBar::kCancelName));
    EXPECT_FALSE(row.has(CDownloadBar::kShowInFolderName));
    EXPECT_FALSE(row.has(CDownloadBar::kRetryName));
    // The partial file is recorded while it is written; the quit would lose it.
    EXPECT_TRUE(QFile::exists(answer + QStringLiteral(".download")));
    EXPECT_TRUE(Record().contains(answer + QStringLiteral(".download")));
    EXPECT_EQ(client->Downloads().Running(), std::vector<CString>{u"slow.bin"});

    server.release();
    ASSERT_TRUE(StatusIs(row, QStringLiteral("Done")));
    EXPECT_TRUE(row.has(CDownloadBar::kShowInFolderName));
    EXPECT_FALSE(row.has(CDownloadBar::kCancelName));
    EXPECT_TRUE(client->Downloads().Running().empty());
    QFile saved(answer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), body);
    EXPECT_EQ(Entries(chosen()), QStringList{QStringLiteral("slow.bin")});
    EXPECT_EQ(Record(), QString());
    // The client heard of the bytes as they came, and of the end, as one download.
    ASSERT_FALSE(client->received.isEmpty());
    EXPECT_EQ(client->received.last(), body.size());
    EXPECT_TRUE(client->complete);
    EXPECT_EQ(client->ids.size(), 1);

    row.click(CDownloadBar::kShowInFolderName);
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(chosen())});
    EXPECT_TRUE(WaitFor([&] { return Rows().isEmpty(); }));
    EXPECT_FALSE(Bar()->isVisible());
}

TEST_F(Download, CancelHalfWayLeavesNoFile) {
    answer = chosen() + QStringLiteral("/half.bin");
    server.route("/half", TestHttpResponse{200,
                                           "application/octet-stream",
                                           body,
                                           {{"Content-Disposition", "attachment"}},
                                           body.size() / 2});
    Fetch(QStringLiteral("/half"));
    RowView row = Row();
    ASSERT_TRUE(StatusIs(row, QStringLiteral("50 %")));
    row.click(CDownloadBar::kCancelName);
    EXPECT_TRUE(WaitFor([&] { return Rows().isEmpty(); }));
    EXPECT_TRUE(WaitFor([&] { return Entries(chosen()).isEmpty(); }))
        << Entries(chosen()).join(',').toStdString();
    EXPECT_EQ(Record(), QString());
    EXPECT_TRUE(client->Downloads().Running().empty());
    server.release();
}

// A server that announces more than it sends, then closes: the engine tries again by
// itself, each time as the same download to the client (one dialog, one row), and in
// the end the row says why it failed and offers to try again. Against a server that then
// sends it all, Retry completes the same file, byte for byte, whether the server goes on
// where the file stopped or sends it from the start.
TEST_F(Download, AShortBodyFailsWithRetryAndRetryCompletesIt) {
    struct Case {
        const char* name;
        bool ranges;  // the server answers a range request with the rest
    };
    for (const Case& c : {Case{"from the start", false}, Case{"where it stopped", true}}) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/short-%1").arg(c.ranges);
        answer = chosen() + QStringLiteral("/short-%1.bin").arg(c.ranges);
        proposals.clear();
        const qsizetype sent = 100 * 1024;
        bool whole = false;
        QList<QByteArray> ranges;
        server.route(path, [&, c](const QString&) {
            const QByteArray head = server.heads().last();
            QList<QPair<QByteArray, QByteArray>> headers{
                {"Content-Disposition", "attachment"},
                {"ETag", "\"v1\""},
                {"Accept-Ranges", c.ranges ? "bytes" : "none"}};
            if (!whole)
                return TestHttpResponse{
                    200, "application/octet-stream", body.left(sent), headers, -1, body.size()};
            const QRegularExpression range(QStringLiteral("(?i)\\nrange: bytes=(\\d+)-"));
            const auto match = range.match(QString::fromLatin1(head));
            if (match.hasMatch())
                ranges << match.captured(1).toLatin1();
            if (c.ranges && match.hasMatch()) {
                const qsizetype from = match.captured(1).toLongLong();
                headers.append({"Content-Range", QStringLiteral("bytes %1-%2/%3")
                                                     .arg(from)
                                                     .arg(body.size() - 1)
                                                     .arg(body.size())
                                                     .toLatin1()});
                return TestHttpResponse{206, "application/octet-stream", body.mid(from), headers};
            }
            // A server that ignores a range sends it all again: the file starts over.
            return TestHttpResponse{200, "application/octet-stream", body, headers};
        });
        Fetch(path);
        RowView row = Row();
        ASSERT_TRUE(row.row);
        ASSERT_TRUE(WaitFor([&] { return row.status().startsWith(QLatin1String("Failed: ")); }))
            << row.status().toStdString();
        EXPECT_FALSE(row.status().contains(QLatin1String("cancel"), Qt::CaseInsensitive));
        EXPECT_TRUE(row.has(CDownloadBar::kRetryName));
        EXPECT_TRUE(row.has(CDownloadBar::kCancelName));
        EXPECT_EQ(proposals.size(), 1);
        EXPECT_EQ(Rows().size(), 1);
        // Stopped, it is no longer running: a close would lose nothing more.
        EXPECT_TRUE(client->Downloads().Running().empty());

        whole = true;
        row.click(CDownloadBar::kRetryName);
        ASSERT_TRUE(StatusIs(row, QStringLiteral("Done"))) << row.status().toStdString();
        QFile saved(answer);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll() == body);
        EXPECT_EQ(proposals.size(), 1);
        EXPECT_FALSE(QFile::exists(answer + QStringLiteral(".download")));
        EXPECT_EQ(Record(), QString());
        // Where the server allows it, the retry asked for the rest only.
        EXPECT_TRUE(!c.ranges || !ranges.isEmpty());
        row.click(CDownloadBar::kDismissName);
        ASSERT_TRUE(WaitFor([&] { return Rows().isEmpty(); }));
    }
}

// A connection reset in the middle of the body: the row says so, never silence.
TEST_F(Download, AResetMidBodyIsAFailureTheRowShows) {
    answer = chosen() + QStringLiteral("/reset.bin");
    server.route("/reset", TestHttpResponse{200,
                                            "application/octet-stream",
                                            body,
                                            {{"Content-Disposition", "attachment"}},
                                            200 * 1024});
    Fetch(QStringLiteral("/reset"));
    RowView row = Row();
    ASSERT_TRUE(WaitFor([&] {
        return row.row && row.status().endsWith(QLatin1String("%")) &&
               row.status() != QLatin1String("0 %");
    }));
    // The engine may try again by itself: every attempt meets a reset.
    for (int i = 0; i < 10 && !row.status().startsWith(QLatin1String("Failed: ")); ++i) {
        server.reset();
        WaitFor(
            [&] { return row.status().startsWith(QLatin1String("Failed: ")) || server.held() > 0; },
            3000);
    }
    EXPECT_TRUE(row.status().startsWith(QLatin1String("Failed: "))) << row.status().toStdString();
    EXPECT_TRUE(row.has(CDownloadBar::kRetryName));
    EXPECT_EQ(proposals.size(), 1);
    // Cancel takes the partial file along.
    row.click(CDownloadBar::kCancelName);
    EXPECT_TRUE(WaitFor([&] { return Rows().isEmpty() && Entries(chosen()).isEmpty(); }))
        << Entries(chosen()).join(',').toStdString();
    EXPECT_EQ(Record(), QString());
}

// A download from an address that carries the login: nothing the client shows or writes
// of it holds the password (the dialog's proposal, the row, the partial-file record).
TEST_F(Download, ThePasswordOfADownloadsAddressIsNowhere) {
    const QString password = QStringLiteral("S3cr3t-pw");
    server.route("/export",
                 TestHttpResponse{200, "application/octet-stream", body, {}, body.size() / 4});
    answer = chosen() + QStringLiteral("/export.bin");
    Fetch(QStringLiteral("/export?user=alice&pw=") + password);
    RowView row = Row();
    ASSERT_TRUE(StatusIs(row, QStringLiteral("25 %")));
    ASSERT_EQ(proposals.size(), 1);
    for (const QString& text : {proposals[0], row.name(), row.status(), Record()})
        EXPECT_FALSE(text.contains(password)) << text.toStdString();
    EXPECT_FALSE(Record().isEmpty());
    server.release();
    ASSERT_TRUE(StatusIs(row, QStringLiteral("Done")));
}

TEST_F(Download, TwoDownloadsAtOnceHaveARowEach) {
    int n = 0;
    cefqt::SetSaveDialogAnswerForTesting(
        [&](const QString&) { return chosen() + QStringLiteral("/both-%1.bin").arg(++n); });
    Fetch(QStringLiteral("/slow"));
    ASSERT_TRUE(WaitFor([&] { return Rows().size() == 1; }));
    Fetch(QStringLiteral("/slow"));
    ASSERT_TRUE(WaitFor([&] { return Rows().size() == 2; }));
    ASSERT_TRUE(WaitFor([&] {
        const QList<RowView> rows = Rows();
        return rows.size() == 2 && rows[0].status() == QLatin1String("25 %") &&
               rows[1].status() == QLatin1String("25 %");
    }));
    EXPECT_EQ(client->Downloads().Running(), (std::vector<CString>{u"both-1.bin", u"both-2.bin"}));
    server.release();
    ASSERT_TRUE(WaitFor([&] {
        const QList<RowView> rows = Rows();
        return rows.size() == 2 && rows[0].status() == QLatin1String("Done") &&
               rows[1].status() == QLatin1String("Done");
    }));
    for (const char* name : {"both-1.bin", "both-2.bin"}) {
        QFile saved(chosen() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll() == body) << name;
    }
    EXPECT_TRUE(client->Downloads().Running().empty());
}

// The close of the main window asks while a download runs: keeping it keeps the window,
// quitting anyway lets it close; once nothing runs, nothing is asked.
TEST_F(Download, ACloseWithOneRunningAsksFirst) {
    answer = chosen() + QStringLiteral("/slow.bin");
    Fetch(QStringLiteral("/slow"));
    RowView row = Row();
    ASSERT_TRUE(StatusIs(row, QStringLiteral("25 %")));
    struct Answer {
        const char* button;
        bool closes;
    };
    for (const Answer& a : {Answer{"Keep downloading", false}, Answer{"Quit anyway", true}}) {
        QString asked;
        // The pages are asked their leave-page question first, in a loop of its own: the
        // answer waits until the download's question is the box on screen.
        QTimer answerer;
        answerer.setInterval(10);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            answerer.stop();
            asked = box->windowTitle() + QLatin1Char('|') + box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove(QLatin1Char('&')) == QLatin1String(a.button))
                    b->click();
        });
        answerer.start();
        EXPECT_EQ(AfxQueryClose(h.host()), a.closes) << a.button;
        answerer.stop();
        EXPECT_EQ(asked, QStringLiteral("Download in progress|\"slow.bin\" is still downloading."));
    }
    server.release();
    ASSERT_TRUE(StatusIs(row, QStringLiteral("Done")));
    EXPECT_TRUE(AfxQueryClose(h.host()));  // asks nothing: no box would answer
}

#include "download_test.moc"
