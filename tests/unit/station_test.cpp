// A station's set-up: the settings' parsing, the screen to start on, the first restore's
// rectangle on the screens there are now, and the start-at-login entry.
#include <gtest/gtest.h>

#include "frame/Station.h"
#include "platform/System.h"

namespace {

std::optional<CString> V(const char* text) {
    return FromUtf8(text);
}

StationValues Vals(std::optional<CString> startFullScreen = std::nullopt,
                   std::optional<CString> screen = std::nullopt,
                   std::optional<CString> restoredRect = std::nullopt,
                   std::optional<CString> restoredScreen = std::nullopt) {
    return StationValues{startFullScreen, screen, restoredRect, restoredScreen};
}

std::string Str(const CRect& rc) {
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + " " +
           std::to_string(rc.Width()) + "x" + std::to_string(rc.Height());
}

}  // namespace

TEST(StationSettingsTest, ParsingTable) {
    const struct {
        const char* what;
        StationValues values;
        bool fullScreen;
        const char* screen;
        std::optional<CRect> rect;
        const char* restoredScreen;
        size_t problems;
    } cases[] = {
        {"nothing set", Vals(), false, "", std::nullopt, "", 0},
        {"1", Vals(V("1")), true, "", std::nullopt, "", 0},
        {"true", Vals(V("true")), true, "", std::nullopt, "", 0},
        {"0", Vals(V("0")), false, "", std::nullopt, "", 0},
        {"false", Vals(V("false")), false, "", std::nullopt, "", 0},
        {"yes is no value", Vals(V("yes")), false, "", std::nullopt, "", 1},
        {"2 is no value", Vals(V("2")), false, "", std::nullopt, "", 1},
        {"empty", Vals(V("")), false, "", std::nullopt, "", 1},
        {"a screen", Vals(std::nullopt, V("HDMI-1")), false, "HDMI-1", std::nullopt, "", 0},
        {"no screen name", Vals(std::nullopt, V("")), false, "", std::nullopt, "", 1},
        {"a rectangle", Vals(std::nullopt, std::nullopt, V("300,200,1200,800"), V("VGA-0")), false,
         "", CRect(300, 200, 1500, 1000), "VGA-0", 0},
        {"blanks around numbers, negative corner",
         Vals(std::nullopt, std::nullopt, V(" -1920 , 0 ,1000, 700")), false, "",
         CRect(-1920, 0, -920, 700), "", 0},
        {"three numbers", Vals(std::nullopt, std::nullopt, V("1,2,3")), false, "", std::nullopt, "",
         1},
        {"five numbers", Vals(std::nullopt, std::nullopt, V("1,2,3,4,5")), false, "", std::nullopt,
         "", 1},
        {"no size", Vals(std::nullopt, std::nullopt, V("1,2,0,4")), false, "", std::nullopt, "", 1},
        {"negative size", Vals(std::nullopt, std::nullopt, V("1,2,-3,4")), false, "", std::nullopt,
         "", 1},
        {"not numbers", Vals(std::nullopt, std::nullopt, V("a,b,c,d")), false, "", std::nullopt, "",
         1},
        {"too far", Vals(std::nullopt, std::nullopt, V("99999,0,10,10")), false, "", std::nullopt,
         "", 1},
        {"overflow", Vals(std::nullopt, std::nullopt, V("1,2,3,99999999999999999999")), false, "",
         std::nullopt, "", 1},
        {"every one bad", Vals(V("x"), V(""), V(""), V("")), false, "", std::nullopt, "", 4},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems;
        StationSettings s = ParseStationSettings(c.values, &problems);
        EXPECT_EQ(s.startFullScreen, c.fullScreen) << c.what;
        EXPECT_EQ(ToUtf8(s.screen), c.screen) << c.what;
        EXPECT_EQ(s.restoredRect.has_value(), c.rect.has_value()) << c.what;
        if (s.restoredRect && c.rect) {
            EXPECT_EQ(Str(*s.restoredRect), Str(*c.rect)) << c.what;
            // Written back, it reads the same.
            EXPECT_EQ(ToUtf8(FormatRestoredRect(*s.restoredRect)),
                      std::to_string(c.rect->left) + "," + std::to_string(c.rect->top) + "," +
                          std::to_string(c.rect->Width()) + "," + std::to_string(c.rect->Height()));
        }
        EXPECT_EQ(ToUtf8(s.restoredScreen), c.restoredScreen) << c.what;
        EXPECT_EQ(problems.size(), c.problems) << c.what;
        for (const std::string& problem : problems)
            EXPECT_NE(problem.find("Workspace/"), std::string::npos) << problem;
    }
}

TEST(StationScreensTest, StartAndRestoreScreens) {
    const std::vector<MONITORDESC> screens = {
        {u"DP-1", CRect(0, 0, 1920, 1080), CRect(0, 0, 1920, 1040), false},
        {u"HDMI-1", CRect(1920, 0, 3840, 1200), CRect(1920, 0, 3840, 1200), true},
    };
    EXPECT_EQ(ChooseStartScreen(screens, u""), 1);  // the primary
    EXPECT_EQ(ChooseStartScreen(screens, u"DP-1"), 0);
    EXPECT_EQ(ChooseStartScreen(screens, u"VGA-9"), 1);  // gone: the primary
    EXPECT_EQ(ChooseStartScreen(screens, u"dp-1"), 1);   // names as the toolkit spells them
    EXPECT_EQ(ChooseStartScreen({}, u"DP-1"), -1);
    std::vector<MONITORDESC> nonePrimary = screens;
    nonePrimary[1].primary = false;
    EXPECT_EQ(ChooseStartScreen(nonePrimary, u""), 0);

    EXPECT_EQ(ChooseRestoreScreen(screens, u"DP-1", 1), 0);
    EXPECT_EQ(ChooseRestoreScreen(screens, u"VGA-9", 1), 1);  // removed: the start screen
    EXPECT_EQ(ChooseRestoreScreen(screens, u"", 0), 0);
}

TEST(StationScreensTest, RestoredRectangleClampTable) {
    const SIZE minimum{951, 681};
    const struct {
        const char* what;
        CRect rc, work;
        CRect expected;
    } cases[] = {
        {"fits: unchanged", CRect(300, 200, 1500, 1000), CRect(0, 0, 1920, 1040),
         CRect(300, 200, 1500, 1000)},
        {"its screen shrank: smaller, inside", CRect(300, 200, 1500, 1000), CRect(0, 0, 1280, 720),
         CRect(80, 0, 1280, 720)},
        {"past the right and bottom: moved in", CRect(1500, 800, 2700, 1600),
         CRect(0, 0, 1920, 1040), CRect(720, 240, 1920, 1040)},
        {"left of and above the area (a panel there)", CRect(-50, -20, 1150, 780),
         CRect(0, 30, 1920, 1080), CRect(0, 30, 1200, 830)},
        {"on a screen that went away: on the one there is", CRect(2220, 100, 3420, 900),
         CRect(0, 0, 1920, 1040), CRect(720, 100, 1920, 900)},
        {"on the second screen, still there", CRect(2220, 100, 3420, 900),
         CRect(1920, 0, 3840, 1200), CRect(2220, 100, 3420, 900)},
        {"smaller than the smallest: grown", CRect(100, 100, 500, 400), CRect(0, 0, 1920, 1040),
         CRect(100, 100, 1051, 781)},
        {"a screen smaller than the smallest size: the screen's size", CRect(0, 0, 1200, 800),
         CRect(0, 0, 800, 600), CRect(0, 0, 800, 600)},
        {"larger than the area both ways", CRect(-100, -100, 5000, 4000), CRect(0, 0, 1920, 1040),
         CRect(0, 0, 1920, 1040)},
    };
    for (const auto& c : cases) {
        const CRect r = ClampRestoredRect(c.rc, c.work, minimum);
        EXPECT_EQ(Str(r), Str(c.expected)) << c.what;
        EXPECT_GE(r.left, c.work.left) << c.what;
        EXPECT_GE(r.top, c.work.top) << c.what;
        EXPECT_LE(r.right, c.work.right) << c.what;
        EXPECT_LE(r.bottom, c.work.bottom) << c.what;
    }
}

TEST(StationScreensTest, ARestoreThatFillsTheAreaIsNone) {
    const SIZE minimum{951, 681};
    const CRect work(0, 0, 1920, 1040);
    EXPECT_FALSE(RestoreFromLastRun(CRect(0, 0, 1920, 1040), work, minimum));
    EXPECT_FALSE(RestoreFromLastRun(CRect(-10, -10, 3000, 3000), work, minimum));  // clamped
    EXPECT_FALSE(RestoreFromLastRun(CRect(0, 0, 1920, 1080), CRect(0, 40, 1920, 1080), minimum));
    std::optional<CRect> rc = RestoreFromLastRun(CRect(0, 0, 1919, 1040), work, minimum);
    ASSERT_TRUE(rc);
    EXPECT_EQ(Str(*rc), "0,0 1919x1040");
}

TEST(StartAtLoginTest, TheEntryStartsWhatTheInstalledEntryStarts) {
    EXPECT_EQ(ToUtf8(AutostartEntryPath(u"/home/a/.config", u"example.orvane.Tessera")),
              "/home/a/.config/autostart/example.orvane.Tessera.desktop");
    EXPECT_TRUE(AutostartEntryPath(u"", u"x").empty());

    const struct {
        const char* entry;
        std::optional<std::string> exec;
    } entries[] = {
        {"[Desktop Entry]\nType=Application\nExec=tessera\n", "tessera"},
        {"[Desktop Entry]\r\nExec = /usr/bin/tessera --x\r\n", "/usr/bin/tessera --x"},
        {"[Desktop Entry]\nTryExec=nothing\nExecX=no\nExec=tessera\n", "tessera"},
        {"[Desktop Action new]\nExec=other\n[Desktop Entry]\nName=T\n", std::nullopt},
        {"[Desktop Entry]\nName=T\n[Desktop Action new]\nExec=other\n", std::nullopt},
        {"[Desktop Entry]\nExec=\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& e : entries) {
        std::optional<CString> exec = DesktopEntryExec(e.entry);
        EXPECT_EQ(exec.has_value(), e.exec.has_value()) << e.entry;
        if (exec && e.exec) {
            EXPECT_EQ(ToUtf8(*exec), *e.exec) << e.entry;
        }
    }

    const struct {
        const char* path;
        const char* exec;
    } paths[] = {
        {"/opt/tessera/bin/tessera", R"("/opt/tessera/bin/tessera")"},
        {"/home/a b/tessera", R"("/home/a b/tessera")"},
        {R"(/x"y/t)", R"("/x\\"y/t")"},
        {"/x$y`z/t", R"("/x\\$y\\`z/t")"},
        {R"(/x\y/t)", R"("/x\\\\y/t")"},
        {"/100%/t", R"("/100%%/t")"},
    };
    for (const auto& p : paths)
        EXPECT_EQ(ToUtf8(ExecLineFor(FromUtf8(p.path))), p.exec) << p.path;

    const std::string entry = AutostartEntry(u"example.orvane.Tessera", u"tessera");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_EQ(DesktopEntryExec(entry).value_or(u""), u"tessera");
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=example.orvane.Tessera\n"), std::string::npos);
}
