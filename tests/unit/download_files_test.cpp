// The files of downloads: suggested names without invisible characters, and the record of
// partial files, whose leftovers the next start removes (only files still the recorded ones).
#include <gtest/gtest.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/PartialDownloads.h"
#include "platform/QtString.h"
#include "runtime/DownloadFiles.h"

namespace {

bool Write(const QString& path, const QByteArray& bytes = "partial") {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

TEST(CleanSuggestedName, RemovesWhatChangesHowANameReads) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    const Case cases[] = {
        {u"\u202Etxt.exe", u"txt.exe"},                      // right-to-left override
        {u"invoice\u202Efdp.exe", u"invoicefdp.exe"},        //
        {u"\u2066a\u2069\u200E\u200F\u061C.pdf", u"a.pdf"},  // isolates and marks
        {u"z\u200Bero\u200C\u200D\u2060\uFEFF.txt", u"zero.txt"},
        {u"tag\U000E0041\U000E007F.bin", u"tag.bin"},  // tag characters, beyond 16 bits
        {u"line\nbreak\t\u2028\u2029.txt", u"linebreak.txt"},
        {u"  spaced.txt  ", u"spaced.txt"},
        {u"\u202E\u200B", u"download"},  // nothing left
        {u"", u"download"},
        // What is visible stays: letters of any script, emoji, punctuation.
        {u"Отчёт 報告 \U0001F4F7 (1).tar.gz", u"Отчёт 報告 \U0001F4F7 (1).tar.gz"},
        {u"a\u00ADb.txt", u"ab.txt"},  // a soft hyphen shows only at a line break
    };
    for (const Case& c : cases) {
        const QString in = QString::fromUtf16(c.in);
        EXPECT_EQ(CleanSuggestedName(in), QString::fromUtf16(c.out)) << in.toStdString();
    }
}

class PartialDownloadsTest : public testing::Test {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString record() const { return Path("record.json"); }
    QTemporaryDir dir;
};

TEST_F(PartialDownloadsTest, TheNextStartRemovesOnlyTheFilesItRecorded) {
    const QString ours = Path("ours.bin.download");
    const QString replaced = Path("replaced.bin.download");  // another program's file now
    const QString notYetMade = Path("later.bin.download");
    const QString unrecorded = Path("someone-elses.bin.download");
    const QString complete = Path("complete.bin.download");
    ASSERT_TRUE(Write(ours) && Write(replaced) && Write(unrecorded) && Write(complete));
    {
        PartialDownloads run(ToU16String(record()));  // a client killed mid-download
        run.Add(ToU16String(ours));
        run.Add(ToU16String(replaced));
        run.Add(ToU16String(notYetMade));
        run.Add(ToU16String(complete));
        run.Forget(ToU16String(complete), false);  // finished: no longer a partial file
    }
    // Another program's file put in its place: a different file under the same name.
    const QString other = Path("other");
    ASSERT_TRUE(Write(other, "someone else's"));
    ASSERT_EQ(
        ::rename(QFile::encodeName(other).constData(), QFile::encodeName(replaced).constData()), 0);
    // Made by another program after the kill, at the name recorded without a file.
    ASSERT_TRUE(Write(notYetMade));

    PartialDownloads next(ToU16String(record()));
    EXPECT_EQ(next.RemoveLeftovers(), 1);
    EXPECT_FALSE(QFile::exists(ours));
    EXPECT_TRUE(QFile::exists(replaced));
    EXPECT_TRUE(QFile::exists(notYetMade));
    EXPECT_TRUE(QFile::exists(unrecorded));
    EXPECT_TRUE(QFile::exists(complete));
    EXPECT_FALSE(QFile::exists(record()));  // nothing left to remember
    EXPECT_EQ(PartialDownloads(ToU16String(record())).RemoveLeftovers(), 0);
}

// The engine may first make an empty file at the name, then put the file it writes in its
// place: the one it writes is the download's, and goes after a kill or a cancel; a file
// put there while the engine does not write is not taken for it.
TEST_F(PartialDownloadsTest, TheFileTheEngineWritesIsTheOneRecorded) {
    const auto replace = [&](const QString& path, const char* bytes) {
        const QString made = Path("made");
        return Write(made, bytes) && ::rename(QFile::encodeName(made).constData(),
                                              QFile::encodeName(path).constData()) == 0;
    };
    const QString killed = Path("killed.bin.download");
    const QString cancelled = Path("cancelled.bin.download");
    const QString paused = Path("paused.bin.download");
    ASSERT_TRUE(Write(killed, "") && Write(cancelled, "") && Write(paused, "own"));
    {
        PartialDownloads run(ToU16String(record()));
        for (const QString& p : {killed, cancelled, paused})
            run.Add(ToU16String(p));  // the first files, as they appear
        ASSERT_TRUE(replace(killed, "engine") && replace(cancelled, "engine"));
        run.Note(ToU16String(killed), true);  // progress while the engine writes
        run.Forget(ToU16String(cancelled), true);
        EXPECT_FALSE(QFile::exists(cancelled));
        ASSERT_TRUE(replace(paused, "someone else's"));
        run.Note(ToU16String(paused), false);  // interrupted: nothing is written now
    }
    PartialDownloads next(ToU16String(record()));
    EXPECT_EQ(next.RemoveLeftovers(), 1);
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_TRUE(QFile::exists(paused));
}

TEST_F(PartialDownloadsTest, OnlyRegularFilesNamedAsPartialsAreEverRemoved) {
    // A record naming what is not a partial file of this client's: left alone.
    const QString plain = Path("notes.txt");
    const QString folder = Path("folder.download");
    const QString target = Path("target.download");
    const QString link = Path("link.download");
    ASSERT_TRUE(Write(plain) && QDir().mkdir(folder) && Write(target));
    ASSERT_TRUE(QFile::link(target, link));
    {
        PartialDownloads run(ToU16String(record()));
        for (const QString& p : {plain, folder, link})
            run.Add(ToU16String(p));
    }
    EXPECT_EQ(PartialDownloads(ToU16String(record())).RemoveLeftovers(), 0);
    EXPECT_TRUE(QFile::exists(plain));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFile::exists(target));
}

TEST_F(PartialDownloadsTest, ACancelledDownloadTakesItsFileAlong) {
    const QString partial = Path("x.bin.download");
    PartialDownloads run(ToU16String(record()));
    run.Add(ToU16String(partial));  // the engine makes the file a moment later
    ASSERT_TRUE(Write(partial));
    run.Forget(ToU16String(partial), true);
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_TRUE(run.entries().empty());
    EXPECT_FALSE(QFile::exists(record()));
}

TEST_F(PartialDownloadsTest, AnUnreadableRecordIsNoRecord) {
    for (const QByteArray& bytes : {QByteArray("not json"), QByteArray("{\"partials\": 7}"),
                                    QByteArray("{\"partials\": [{\"path\": 3}]}")}) {
        ASSERT_TRUE(Write(record(), bytes));
        EXPECT_EQ(PartialDownloads(ToU16String(record())).RemoveLeftovers(), 0)
            << bytes.constData();
    }
    // Where no storage is, nothing is written.
    PartialDownloads none{CString()};
    none.Add(ToU16String(Path("y.download")));
    EXPECT_EQ(none.RemoveLeftovers(), 0);
}
