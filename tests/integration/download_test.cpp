// Downloads on the real engine: the save dialog, pre-filled with the cleaned suggested name
// in the user's download folder (else the home folder), decides where the bytes go, or that
// none are written; the bar at the bottom of the browser's area shows the progress and
// cancels; the client hears of every change.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include "runtime/qt/DownloadBar.h"
#include "runtime/qt/Downloads.h"
#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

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
    void OnDownloadUpdated(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem> item,
                           CefRefPtr<CefDownloadItemCallback>) override {
        received << item->GetReceivedBytes();
        complete = complete || item->IsComplete();
    }
    QList<int64_t> received;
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
    // The bar's row of the running download, once it shows.
    cefqt::DownloadRow* Row() {
        cefqt::DownloadRow* row = nullptr;
        enginetest::WaitFor([&] {
            row = h.host()->findChild<cefqt::DownloadRow*>();
            return row != nullptr;
        });
        return row;
    }
    cefqt::DownloadBar* Bar() { return h.host()->findChild<cefqt::DownloadBar*>(); }
    // The row has left the bar, and the bar went with its last row. (Deletions wait for
    // an event loop of the application's; the test's own waiting runs none.)
    bool Gone(const QPointer<cefqt::DownloadRow>& row) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return row.isNull() && !Bar()->isVisible();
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
    ASSERT_TRUE(enginetest::WaitFor([&] { return proposals.size() == 1; }));
    EXPECT_EQ(proposals[0], downloads() + QStringLiteral("/report 2016.bin"));
    ASSERT_TRUE(enginetest::WaitFor([&] {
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
    ASSERT_TRUE(enginetest::WaitFor([&] { return proposals.size() == 1; }));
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
    ASSERT_TRUE(enginetest::WaitFor([&] { return proposals.size() == 1; }));
    EXPECT_EQ(proposals[0], downloads() + QStringLiteral("/txt.exe"));
}

TEST_F(Download, WithoutADownloadFolderTheDialogOpensInTheHomeFolder) {
    const QByteArray home = qgetenv("HOME");
    const QString newHome = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(newHome);
    qputenv("HOME", newHome.toUtf8());
    ASSERT_TRUE(QDir(downloads()).removeRecursively());
    ClickLink();
    ASSERT_TRUE(enginetest::WaitFor([&] { return proposals.size() == 1; }));
    qputenv("HOME", home);
    EXPECT_EQ(proposals[0], newHome + QStringLiteral("/report 2016.bin"));
}

TEST_F(Download, TheBarShowsProgressAndOffersTheFolderWhenDone) {
    OpenedUrls opened;
    answer = chosen() + QStringLiteral("/slow.bin");
    Fetch(QStringLiteral("/slow"));
    cefqt::DownloadRow* row = Row();
    ASSERT_TRUE(row);
    // A quarter has arrived; the rest is held back by the server.
    ASSERT_TRUE(enginetest::WaitFor([&] { return row->percent() == 25; }));
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_EQ(Bar()->geometry().bottom(), h.host()->height() - 1);  // along the bottom
    EXPECT_EQ(row->name(), QStringLiteral("slow.bin"));
    EXPECT_EQ(row->status(), QStringLiteral("25 %"));
    EXPECT_TRUE(row->cancelButton()->isVisible());
    EXPECT_FALSE(row->showInFolderButton()->isVisible());
    // The partial file is recorded while it is written.
    EXPECT_TRUE(QFile::exists(answer + QStringLiteral(".download")));
    EXPECT_TRUE(Record().contains(answer + QStringLiteral(".download")));

    server.release();
    ASSERT_TRUE(enginetest::WaitFor([&] { return row->status() == QLatin1String("Done"); }));
    EXPECT_TRUE(row->showInFolderButton()->isVisible());
    EXPECT_FALSE(row->cancelButton()->isVisible());
    QFile saved(answer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), body);
    EXPECT_EQ(Entries(chosen()), QStringList{QStringLiteral("slow.bin")});
    EXPECT_EQ(Record(), QString());
    // The client heard of the bytes as they came, and of the end.
    ASSERT_FALSE(client->received.isEmpty());
    EXPECT_EQ(client->received.last(), body.size());
    EXPECT_TRUE(client->complete);

    QPointer<cefqt::DownloadRow> guard(row);
    row->showInFolderButton()->click();
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(chosen())});
    ASSERT_TRUE(enginetest::WaitFor([&] { return Gone(guard); }));
}

TEST_F(Download, CancellingFromTheBarLeavesNoFile) {
    answer = chosen() + QStringLiteral("/slow.bin");
    Fetch(QStringLiteral("/slow"));
    cefqt::DownloadRow* row = Row();
    ASSERT_TRUE(row);
    ASSERT_TRUE(enginetest::WaitFor([&] { return row->percent() == 25; }));
    QPointer<cefqt::DownloadRow> guard(row);
    row->cancelButton()->click();
    ASSERT_TRUE(enginetest::WaitFor([&] { return Gone(guard); }));
    EXPECT_TRUE(enginetest::WaitFor([&] { return Entries(chosen()).isEmpty(); }))
        << Entries(chosen()).join(',').toStdString();
    EXPECT_EQ(Record(), QString());
    server.release();
}

#include "download_test.moc"
