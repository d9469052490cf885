// Downloads on the real engine: the save dialog, pre-filled with the suggested name in the
// user's download folder, decides where the bytes go, or that none are written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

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
        cefqt::SetSaveDialogAnswerForTesting([this](const QString& proposed) {
            proposals << proposed;
            return answer;
        });
        ASSERT_TRUE(h.Open(server.base() + "/"));
    }
    void TearDown() override { cefqt::SetSaveDialogAnswerForTesting(nullptr); }

    QString downloads() const { return dir.filePath(QStringLiteral("Downloads")); }
    QString chosen() const { return dir.filePath(QStringLiteral("chosen")); }
    void ClickLink() { Text(h.page(), QStringLiteral("document.getElementById('d').click()")); }

    QTemporaryDir dir;
    TestHttpServer server;
    QByteArray body = RandomBytes(300 * 1024);
    QString answer;  // what the dialog answers; empty: cancelled
    QStringList proposals;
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
