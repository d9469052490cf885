// The desktop's light or dark preference, from the portal's value and the GTK settings,
// and the engine's switch it leads to.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "browser/SimpleApp.h"
#include "platform/ColorScheme.h"

namespace {

using Scheme = DesktopColorScheme;

TEST(ColorScheme, ThePortalsValue) {
    // Only 1 and 2 carry a preference. 3 is the first value past them and 0xFFFFFFFF the largest a
    // 32-bit unsigned holds, so an unknown value must fall back to NoPreference at both ends of
    // the range.
    const std::pair<unsigned, Scheme> cases[] = {
        {0, Scheme::NoPreference},
        {1, Scheme::Dark},
        {2, Scheme::Light},
        {3, Scheme::NoPreference},
        {0xFFFFFFFFu, Scheme::NoPreference},
    };
    for (const auto& [value, scheme] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ColorSchemeFromPortal(value), scheme);
    }
}

TEST(ColorScheme, TheGtkSettings) {
    // The prefer-dark key outranks the theme name: with Adwaita-dark and the key at 0 the answer
    // is Light. Without the key, a name ending in "-dark" or ":dark" gives Dark, while other names
    // give NoPreference rather than Light.
    const struct Case {
        const char* name;
        // A std::string, since the last case holds a NUL as the first of its four bytes; a plain C
        // string would stop there and only repeat the empty case.
        std::string text;
        Scheme scheme;
    } cases[] = {
        {"prefer dark", "[Settings]\ngtk-application-prefer-dark-theme=1\n", Scheme::Dark},
        {"prefer dark, spaced and true",
         "[Settings]\n  gtk-application-prefer-dark-theme = true \n", Scheme::Dark},
        {"prefer light over a dark theme",
         "[Settings]\ngtk-theme-name=Adwaita-dark\ngtk-application-prefer-dark-theme=0\n",
         Scheme::Light},
        {"a dark theme", "[Settings]\ngtk-theme-name=Adwaita-dark\n", Scheme::Dark},
        {"a theme's dark variant", "[Settings]\ngtk-theme-name=Breeze:dark\n", Scheme::Dark},
        {"a light theme", "[Settings]\ngtk-theme-name=Adwaita\n", Scheme::NoPreference},
        {"a theme named like it", "[Settings]\ngtk-theme-name=Darkness-light\n",
         Scheme::NoPreference},
        {"another group", "[Other]\ngtk-application-prefer-dark-theme=1\n", Scheme::NoPreference},
        {"commented out", "[Settings]\n# gtk-application-prefer-dark-theme=1\n",
         Scheme::NoPreference},
        {"a value it does not know", "[Settings]\ngtk-application-prefer-dark-theme=yes\n",
         Scheme::NoPreference},
        {"Windows line ends", "[Settings]\r\ngtk-application-prefer-dark-theme=1\r\n",
         Scheme::Dark},
        {"empty", "", Scheme::NoPreference},
        {"no text at all", std::string("\0\xff\xfe[", 4), Scheme::NoPreference},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorSchemeFromGtkSettings(c.text), c.scheme);
    }
}

// The steps build on each other: no file, then gtk-3.0 alone, then both, then gtk-4.0 made
// unreadable while gtk-3.0 stays as written.
TEST(ColorScheme, TheUsersGtkFilesGtk4First) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    // Points the lookup at the temporary directory, so the settings of whoever runs the test
    // cannot decide the result.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    auto write = [&](const char* version, const char* text) {
        ASSERT_TRUE(QDir(config.path()).mkpath(QString::fromLatin1(version)));
        // The file is local to the lambda, so its destructor flushes and closes it before the next
        // read of the settings.
        QFile file(config.filePath(QString::fromLatin1(version) + QStringLiteral("/settings.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    EXPECT_EQ(ReadGtkColorScheme(), Scheme::NoPreference);
    write("gtk-3.0", "[Settings]\ngtk-application-prefer-dark-theme=1\n");
    EXPECT_EQ(ReadGtkColorScheme(), Scheme::Dark);
    // The gtk-3.0 file still asks for dark, so Light here can only come from gtk-4.0 being asked
    // first.
    write("gtk-4.0", "[Settings]\ngtk-application-prefer-dark-theme=0\n");
    EXPECT_EQ(ReadGtkColorScheme(), Scheme::Light);
    // A FIFO in the file's place is passed over, without waiting for a writer.
    ASSERT_TRUE(QFile::remove(config.filePath(QStringLiteral("gtk-4.0/settings.ini"))));
    ASSERT_EQ(
        ::mkfifo(config.filePath(QStringLiteral("gtk-4.0/settings.ini")).toLocal8Bit().constData(),
                 0600),
        0);
    // Dark is the gtk-3.0 answer again: the FIFO counts as no file, and the lookup goes on to the
    // older version.
    EXPECT_EQ(ReadGtkColorScheme(), Scheme::Dark);
    qputenv("XDG_CONFIG_HOME", previous);
}

// Keeps the switches in the order they were appended, and answers HasSwitch from that same list,
// so code that checks before appending sees its own earlier additions.
class RecordingCommandLine : public CefCommandLine {
public:
    bool HasSwitch(const CefString& name) override {
        for (const std::string& s : switches)
            if (s == name.ToString())
                return true;
        return false;
    }
    void AppendSwitch(const CefString& name) override { switches.push_back(name.ToString()); }
    void AppendSwitchWithValue(const CefString& name, const CefString& value) override {
        // Stored as one "name=value" entry, so force-dark-mode given with a value would not match
        // the bare name the test expects.
        switches.push_back(name.ToString() + "=" + value.ToString());
    }
    std::vector<std::string> switches;

private:
    IMPLEMENT_REFCOUNTING(RecordingCommandLine);
};

TEST(ColorScheme, PagesPreferDarkWhereTheDesktopDoes) {
    const std::pair<Scheme, std::vector<std::string>> cases[] = {
        {Scheme::Dark, {"force-dark-mode"}},
        {Scheme::Light, {}},
        {Scheme::NoPreference, {}},
    };
    for (const auto& [scheme, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(scheme));
        CefRefPtr<SimpleApp> app = new SimpleApp;
        // The init-capture makes a copy under the same name, because C++17 does not allow a
        // structured binding to be captured directly.
        app->SetDesktopColorScheme([scheme = scheme] { return scheme; });
        CefRefPtr<RecordingCommandLine> commandLine = new RecordingCommandLine;
        app->OnBeforeCommandLineProcessing(CefString(), commandLine.get());
        // Compares the whole list, so an unexpected extra switch fails too, also for Light and
        // NoPreference, where nothing may be appended.
        EXPECT_EQ(commandLine->switches, expected);
        // Given once, whoever asked for it first.
        app->OnBeforeCommandLineProcessing(CefString(), commandLine.get());
        EXPECT_EQ(commandLine->switches, expected);
    }
}

}  // namespace
