// The folders of an installed client: the skin and the sample pages found beside the
// executable or in the installed share folder, the working folder chosen between the
// current directory and the per-user data folder, and the --help / --version requests.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/Folders.h"
#include "app/Usage.h"
#include "platform/System.h"

namespace {

CString U(const QString& s) {
    return s.toStdU16String();
}

void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An environment variable set for the life of the object, then put back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A temporary tree with an installed client (<root>/usr/bin/, <root>/usr/share/tessera/)
// and a home folder; the test's current directory is put back afterwards.
class InstallTree : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_cwd = QDir::currentPath();
        root = m_dir.path();
        bin = root + "/usr/bin/";
        share = root + "/usr/share/tessera/";
        home = root + "/home";
        QDir().mkpath(bin);
        QDir().mkpath(home);
    }
    void TearDown() override { QDir::setCurrent(m_cwd); }

    void InstallSamplePages(const QString& folder) {
        WriteFile(folder + "request.html", "sample start");
        WriteFile(folder + "offline/main.debug.htm", "sample offline");
    }
    QString MakeFolder(const QString& name) {
        QString path = root + "/" + name;
        QDir().mkpath(path);
        return path;
    }

    QString root, bin, share, home;

private:
    QTemporaryDir m_dir;
    QString m_cwd;
};

TEST(InstallFolders, ShippedDataIsLookedForBesideTheExecutableThenInTheShareFolder) {
    ASSERT_STREQ(TESSERA_DATA_FROM_BIN, "../share/tessera");  // the default install layout
    struct Case {
        const char16_t* module;
        const char16_t* beside;
        const char16_t* installed;
    };
    const Case cases[] = {
        {u"/usr/bin/", u"/usr/bin/pages/", u"/usr/share/tessera/pages/"},
        {u"/opt/x/bin/", u"/opt/x/bin/pages/", u"/opt/x/share/tessera/pages/"},
        {u"/bin/", u"/bin/pages/", u"/share/tessera/pages/"},
        {u"/", u"/pages/", u"/share/tessera/pages/"},
    };
    for (const Case& c : cases) {
        std::vector<CString> found = ShippedFolderCandidates(c.module, u"pages/");
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0], c.beside) << ToUtf8(c.module);
        EXPECT_EQ(found[1], c.installed) << ToUtf8(c.module);
    }
}

TEST_F(InstallTree, SkinFolderBesideTheExecutableComesFirst) {
    const QString beside = bin + "Skins/Default/";
    const QString installed = share + "Skins/Default/";

    FolderChoice none = ChooseSkinFolder(U(bin));
    EXPECT_EQ(none.folder, U(beside));
    // One line that names both folders looked in.
    EXPECT_NE(none.warning.find(beside.toStdString()), std::string::npos) << none.warning;
    EXPECT_NE(none.warning.find(installed.toStdString()), std::string::npos) << none.warning;
    EXPECT_EQ(none.warning.find('\n'), std::string::npos);

    QDir().mkpath(installed);
    FolderChoice shared = ChooseSkinFolder(U(bin));
    EXPECT_EQ(shared.folder, U(installed));
    EXPECT_TRUE(shared.warning.empty());

    QDir().mkpath(beside);
    FolderChoice local = ChooseSkinFolder(U(bin));
    EXPECT_EQ(local.folder, U(beside));
    EXPECT_TRUE(local.warning.empty());
}

TEST_F(InstallTree, AFolderWithALocalPageStaysTheWorkingFolder) {
    InstallSamplePages(share + "pages/");
    ScopedEnv dataHome("XDG_DATA_HOME", (root + "/data").toUtf8());
    for (const char* page : {"request.html", "offline/main.debug.htm"}) {
        QString cwd = MakeFolder(QString("with-") + QFileInfo(page).baseName());
        WriteFile(cwd + "/" + page, "mine");
        ASSERT_TRUE(QDir::setCurrent(cwd));

        FolderChoice choice = EnterWorkingFolder(U(bin));
        EXPECT_EQ(choice.folder, U(cwd)) << page;
        EXPECT_TRUE(choice.warning.empty()) << choice.warning;
        EXPECT_EQ(QDir::currentPath(), cwd);
        EXPECT_FALSE(QFileInfo::exists(root + "/data")) << "no data folder for " << page;
    }

    // A folder whose name is not UTF-8 is recognised too.
    const std::string odd = root.toStdString() + "/odd-\xff\xfe";
    ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(odd.c_str()), 0);
    WriteFile("request.html", "mine");
    EnterWorkingFolder(U(bin));
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(std::string(here), odd);
    EXPECT_FALSE(QFileInfo::exists(root + "/data"));
}

TEST_F(InstallTree, AnEmptyFolderSendsTheClientToItsDataFolderWithTheSamplePages) {
    InstallSamplePages(share + "pages/");
    ScopedEnv dataHome("XDG_DATA_HOME", (root + "/data").toUtf8());
    const QString empty = MakeFolder("empty");
    ASSERT_TRUE(QDir::setCurrent(empty));

    FolderChoice choice = EnterWorkingFolder(U(bin));
    const QString folder = root + "/data/tessera";
    EXPECT_EQ(choice.folder, U(folder));
    EXPECT_TRUE(choice.warning.empty()) << choice.warning;
    EXPECT_EQ(QDir::currentPath(), folder);
    EXPECT_EQ(ReadFile(folder + "/request.html"), "sample start");
    EXPECT_EQ(ReadFile(folder + "/offline/main.debug.htm"), "sample offline");
    EXPECT_TRUE(QDir(empty).isEmpty());
    // The folder will hold the portal's cookies: its owner's alone.
    struct stat st = {};
    ASSERT_EQ(::stat(folder.toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(InstallTree, TheDataFolderKeepsThePagesTheUserChanged) {
    InstallSamplePages(share + "pages/");
    ScopedEnv dataHome("XDG_DATA_HOME", (root + "/data").toUtf8());
    const QString folder = root + "/data/tessera";
    WriteFile(folder + "/request.html", "edited");
    ASSERT_TRUE(QDir::setCurrent(MakeFolder("empty")));

    EXPECT_EQ(EnterWorkingFolder(U(bin)).folder, U(folder));
    EXPECT_EQ(ReadFile(folder + "/request.html"), "edited");
    // A folder that still holds a local page is the user's; nothing is added to it.
    EXPECT_FALSE(QFileInfo::exists(folder + "/offline/main.debug.htm"));

    // One without any local page (an older data folder with only its cache) gets them,
    // and what it held stays.
    QFile::remove(folder + "/request.html");
    WriteFile(folder + "/cache/Cookies", "cookies");
    EXPECT_EQ(EnterWorkingFolder(U(bin)).folder, U(folder));
    EXPECT_EQ(ReadFile(folder + "/request.html"), "sample start");
    EXPECT_EQ(ReadFile(folder + "/cache/Cookies"), "cookies");
}

TEST_F(InstallTree, SamplePagesBesideTheExecutableComeFirst) {
    InstallSamplePages(share + "pages/");
    WriteFile(bin + "pages/request.html", "build tree start");
    ScopedEnv dataHome("XDG_DATA_HOME", (root + "/data").toUtf8());
    ASSERT_TRUE(QDir::setCurrent(MakeFolder("empty")));

    EnterWorkingFolder(U(bin));
    EXPECT_EQ(ReadFile(root + "/data/tessera/request.html"), "build tree start");
}

TEST_F(InstallTree, TheDataFolderFollowsXdgDataHomeElseHome) {
    InstallSamplePages(share + "pages/");
    const QString empty = MakeFolder("empty");
    const QString underHome = home + "/.local/share/tessera";
    struct Case {
        std::optional<std::string> dataHome;
        QString expected;
    };
    const Case cases[] = {
        {(root + "/xdg").toStdString(), root + "/xdg/tessera"},
        {std::nullopt, underHome},
        {std::string(""), underHome},
        // A relative XDG_DATA_HOME is not a base folder and is ignored.
        {std::string("relative/data"), underHome},
    };
    ScopedEnv homeEnv("HOME", home.toUtf8());
    for (const Case& c : cases) {
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome ? c.dataHome->c_str() : nullptr);
        ASSERT_TRUE(QDir::setCurrent(empty));
        FolderChoice choice = EnterWorkingFolder(U(bin));
        EXPECT_EQ(choice.folder, U(c.expected)) << c.dataHome.value_or("(unset)");
        EXPECT_EQ(QDir::currentPath(), c.expected);
    }
    EXPECT_FALSE(QFileInfo::exists(empty + "/relative"));
}

TEST_F(InstallTree, WhenNoDataFolderCanBeUsedTheClientStaysWithAWarning) {
    InstallSamplePages(share + "pages/");
    const QString empty = MakeFolder("empty");
    WriteFile(root + "/a-file", "in the way");
    struct Case {
        const char* name;
        std::optional<QString> dataHome;
        std::optional<QString> home;
        std::string mentions;
    };
    const Case cases[] = {
        {"no base folder", std::nullopt, std::nullopt, "XDG_DATA_HOME"},
        {"a file in the way", root + "/a-file", home, (root + "/a-file").toStdString()},
    };
    for (const Case& c : cases) {
        ScopedEnv dataHome("XDG_DATA_HOME",
                           c.dataHome ? c.dataHome->toUtf8().constData() : nullptr);
        ScopedEnv homeEnv("HOME", c.home ? c.home->toUtf8().constData() : nullptr);
        ASSERT_TRUE(QDir::setCurrent(empty));

        FolderChoice choice = EnterWorkingFolder(U(bin));
        EXPECT_EQ(choice.folder, U(empty)) << c.name;
        EXPECT_EQ(QDir::currentPath(), empty) << c.name;
        EXPECT_NE(choice.warning.find(c.mentions), std::string::npos) << choice.warning;
        EXPECT_NE(choice.warning.find("working in " + empty.toStdString()), std::string::npos)
            << choice.warning;
    }
}

TEST_F(InstallTree, WithoutSamplePagesTheDataFolderIsStillUsedAndTheGapNamed) {
    ScopedEnv dataHome("XDG_DATA_HOME", (root + "/data").toUtf8());
    ASSERT_TRUE(QDir::setCurrent(MakeFolder("empty")));

    FolderChoice choice = EnterWorkingFolder(U(bin));
    EXPECT_EQ(choice.folder, U(root + "/data/tessera"));
    EXPECT_EQ(QDir::currentPath(), root + "/data/tessera");
    EXPECT_NE(choice.warning.find((share + "pages/").toStdString()), std::string::npos)
        << choice.warning;
}

// The command line is a login, a request for information, a bad option or the runtime's
// own, by its first character and its "&".
TEST(Usage, TheCommandLineSplitsIntoOptionsAndLogins) {
    using Kind = CommandLineRequest::Kind;
    struct Case {
        std::vector<std::string> args;
        Kind kind;
        std::string option;  // what a bad option's message names
    };
    const Case cases[] = {
        {{}, Kind::Login, ""},
        {{"alice&secret"}, Kind::Login, ""},
        {{"--help"}, Kind::Help, ""},
        {{"-h"}, Kind::Help, ""},
        {{"--version"}, Kind::Version, ""},
        // Options are understood only as the whole command line, and exactly.
        {{"--help", "x"}, Kind::BadOption, "--help x"},
        {{"--version", "--help"}, Kind::BadOption, "--version --help"},
        {{"--HELP"}, Kind::BadOption, "--HELP"},
        {{"--help="}, Kind::BadOption, "--help="},
        {{"--fullscreen"}, Kind::BadOption, "--fullscreen"},
        {{"-x"}, Kind::BadOption, "-x"},
        {{"-"}, Kind::BadOption, "-"},
        {{"-secret", "more"}, Kind::BadOption, "-secret"},
        // Whatever a login's characters, an "&" makes it one.
        {{"alice&--help"}, Kind::Login, ""},
        {{"--help&x"}, Kind::Login, ""},
        {{"-h&"}, Kind::Login, ""},
        {{"-alice", "&pw"}, Kind::Login, ""},
        {{"--type=renderer&pw"}, Kind::Login, ""},
        {{"--type=renderer", "&pw"}, Kind::Login, ""},
        {{"&"}, Kind::Login, ""},
        // A command line without "&" that does not start with "-" is still a login.
        {{"help"}, Kind::Login, ""},
        {{" --help"}, Kind::Login, ""},
        {{"", "-h"}, Kind::Login, ""},
        {{"secret"}, Kind::Login, ""},
        // The runtime's helper processes carry their process-type switch.
        {{"--type=renderer"}, Kind::RuntimeProcess, ""},
        {{"--lang=de", "--type=gpu-process"}, Kind::RuntimeProcess, ""},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += "[" + a + "]";
        const CommandLineRequest request = ClassifyCommandLine(c.args);
        EXPECT_EQ(request.kind, c.kind) << line;
        EXPECT_EQ(request.option, c.option) << line;
        const bool information = c.kind == Kind::Help || c.kind == Kind::Version;
        EXPECT_EQ(InformationRequested(c.args).has_value(), information) << line;
    }
    EXPECT_EQ(InformationRequested({"--help"}), UsageText());
    EXPECT_EQ(InformationRequested({"-h"}), UsageText());
    EXPECT_EQ(InformationRequested({"--version"}), "tessera " TESSERA_VERSION "\n");
}

// A bad option is named on one line, followed by the usage's first lines; both options
// are in the usage.
TEST(Usage, ABadOptionIsNamedWithTheUsage) {
    const std::string text = BadOptionText("--fullscreen");
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_NE(first.find("\"--fullscreen\""), std::string::npos) << first;
    EXPECT_EQ(first.rfind("tessera: ", 0), 0u) << first;
    const std::string usage = UsageText();
    const std::string rest = text.substr(first.size() + 1);
    EXPECT_FALSE(rest.empty());
    EXPECT_EQ(usage.compare(0, rest.size(), rest), 0) << rest;
    EXPECT_NE(usage.find("-h, --help"), std::string::npos);
    EXPECT_NE(usage.find("without a sandbox"), std::string::npos);
}

TEST(Usage, TheUsageFitsATerminal) {
    const std::string usage = UsageText();
    size_t start = 0;
    for (size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = usage.substr(start, end - start);
        // A single word longer than a line (an address, a path) stands alone on its line.
        if (line.find(' ', line.find_first_not_of(' ')) == std::string::npos ||
            line.find("ORVANE.conf") != std::string::npos)
            continue;
        EXPECT_LE(line.size(), 79u) << line;
    }
}

}  // namespace
