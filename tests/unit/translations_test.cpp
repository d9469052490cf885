// The translations of the client's texts: every message of every language finished, with
// the English text's placeholders, accelerator and shortcut; the languages hold the same
// texts; and the built translations reach the texts where the client makes them (their
// contexts as the sources use them).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "browser/DownloadRules.h"
#include "frame/SignIn.h"
#include "platform/System.h"
#include "tests/fake/FakeKeyring.h"

namespace {

// The engine's own leave-page question: Qt's translations carry it, ours leave it unfinished.
const QString kEnginesContext = QStringLiteral("QWebEnginePage");

struct Message {
    QString context;
    QString source;
    QString translation;
    bool finished = false;
};

QString SourceDir() {
    const char* src = std::getenv("TESSERA_SOURCE_DIR");
    return QString::fromLocal8Bit(src ? src : ".");
}

QStringList TsFiles() {
    QDir dir(SourceDir() + QStringLiteral("/res/translations"));
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("tessera_*.ts")}, QDir::Files))
        files << dir.filePath(name);
    return files;
}

std::vector<Message> ReadTs(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    std::vector<Message> messages;
    QString context;
    while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            messages.push_back(Message{context, QString(), QString(), false});
        } else if (xml.name() == QLatin1String("source")) {
            messages.back().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            messages.back().translation = xml.readElementText();
            messages.back().finished = type.isEmpty() && !messages.back().translation.isEmpty();
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

std::multiset<QString> Placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    std::multiset<QString> found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

// How many accelerator marks: an & before anything but another &.
int Accelerators(const QString& text) {
    int marks = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            marks += text[i + 1] != u'&';
            ++i;
        }
    }
    return marks;
}

QString Shortcut(const QString& text) {
    const qsizetype tab = text.indexOf(u'\t');
    return tab < 0 ? QString() : text.mid(tab);
}

std::string Where(const QString& file, const Message& m) {
    return QFileInfo(file).fileName().toStdString() + ": " + m.context.toStdString() + " \"" +
           m.source.toStdString() + "\" -> \"" + m.translation.toStdString() + "\"";
}

TEST(Translations, EveryMessageIsFinishedAndKeepsPlaceholdersAcceleratorAndShortcut) {
    const QStringList files = TsFiles();
    ASSERT_GE(files.size(), 2) << "German and Chinese at least";
    for (const QString& file : files) {
        const std::vector<Message> messages = ReadTs(file);
        EXPECT_FALSE(messages.empty()) << file.toStdString();
        for (const Message& m : messages) {
            if (m.context == kEnginesContext)
                continue;
            EXPECT_TRUE(m.finished) << Where(file, m);
            EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source)) << Where(file, m);
            EXPECT_EQ(Accelerators(m.translation), Accelerators(m.source)) << Where(file, m);
            EXPECT_EQ(Shortcut(m.translation), Shortcut(m.source)) << Where(file, m);
        }
    }
}

TEST(Translations, EveryLanguageHoldsTheSameTextsAndNoneOfTheFixedOnes) {
    // What pages and the portal rely on stays English, so it is no message at all.
    const std::set<QString> fixed = {QStringLiteral("ORVANE"), QStringLiteral("Refresh"),
                                     QStringLiteral("&Show DevTools")};
    std::map<QString, std::set<std::pair<QString, QString>>> texts;
    for (const QString& file : TsFiles()) {
        for (const Message& m : ReadTs(file)) {
            EXPECT_EQ(fixed.count(m.source), 0u) << Where(file, m);
            EXPECT_TRUE(texts[file].insert({m.context, m.source}).second)
                << "twice: " << Where(file, m);
        }
    }
    ASSERT_FALSE(texts.empty());
    for (const auto& [file, keys] : texts)
        EXPECT_EQ(keys, texts.begin()->second)
            << file.toStdString() << " and " << texts.begin()->first.toStdString();
}

// The built translation of one language, installed while a test runs.
class InLanguage {
public:
    explicit InLanguage(const QString& locale) {
        const char* dir = std::getenv("TESSERA_TRANSLATIONS_DIR");
        m_loaded = dir && m_translator.load(QStringLiteral("tessera_") + locale,
                                            QString::fromLocal8Bit(dir));
        if (m_loaded)
            QCoreApplication::installTranslator(&m_translator);
    }
    ~InLanguage() {
        if (m_loaded)
            QCoreApplication::removeTranslator(&m_translator);
    }
    bool loaded() const { return m_loaded; }

private:
    QTranslator m_translator;
    bool m_loaded = false;
};

std::vector<std::pair<std::string, CString>> ClientTexts() {
    DownloadFacts failed;
    failed.phase = DownloadPhase::Interrupted;
    failed.reason = CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_TIMEOUT;
    DownloadFacts done;
    done.phase = DownloadPhase::Complete;
    fake::Keyring keyring;
    KeepLogin(keyring, u"https://portal.test", Credentials{u"alice", u"pw-not-in-label"});
    return {
        {"failed row", DownloadRowFor(u"a.mp4", failed)->strStatus},
        {"done row", DownloadRowFor(u"a.mp4", done)->strStatus},
        {"size", DownloadSizeText(5 << 20)},
        {"quit title", QuitQuestionFor({u"a.mp4"})->strTitle},
        {"quit button", QuitQuestionFor({u"a.mp4", u"b.mp4"})->strAccept},
        {"keyring label", FromUtf8(keyring.labels["https://portal.test"])},
    };
}

TEST(Translations, TheBuiltTranslationsReachTheTextsWhereTheClientMakesThem) {
    const std::map<std::string, std::map<std::string, CString>> expected = {
        {"",
         {{"failed row", u"Failed: the connection timed out"},
          {"done row", u"Done"},
          {"size", u"5.0 MB"},
          {"quit title", u"Download in progress"},
          {"quit button", u"&Quit anyway"},
          {"keyring label", u"Tessera login for alice at https://portal.test"}}},
        {"de_DE",
         {{"failed row", u"Fehlgeschlagen: Zeitüberschreitung der Verbindung"},
          {"done row", u"Fertig"},
          {"size", u"5.0 MB"},
          {"quit title", u"Download läuft"},
          {"quit button", u"Trotzdem &beenden"},
          {"keyring label", u"Tessera-Anmeldung für alice bei https://portal.test"}}},
        {"zh_CN",
         {{"failed row", u"失败：连接超时"},
          {"done row", u"已完成"},
          {"size", u"5.0 MB"},
          {"quit title", u"正在下载"},
          {"quit button", u"仍然退出(&Q)"},
          {"keyring label", u"https://portal.test 上 alice 的 Tessera 登录信息"}}},
    };
    for (const auto& [locale, texts] : expected) {
        SCOPED_TRACE(locale.empty() ? "English" : locale);
        std::optional<InLanguage> language;
        if (!locale.empty()) {
            language.emplace(QString::fromStdString(locale));
            if (!language->loaded())
                GTEST_SKIP()
                    << "no built translations (TESSERA_TRANSLATIONS_DIR): a unit-only build";
        }
        for (const auto& [what, text] : ClientTexts())
            EXPECT_EQ(ToUtf8(text), ToUtf8(texts.at(what))) << what;
    }
}

}  // namespace
