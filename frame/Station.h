// A monitoring station's set-up, kept in the settings store's Workspace section: start
// fullscreen, the screen to start on, where the window was restored at the last exit, and
// the start at login (an XDG autostart entry).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Monitor.h"
#include "platform/Types.h"

// The settings' names.
inline constexpr char16_t kStartFullScreenSetting[] = u"StartFullScreen";
inline constexpr char16_t kScreenSetting[] = u"Screen";
inline constexpr char16_t kRestoredRectSetting[] = u"RestoredRect";
inline constexpr char16_t kRestoredScreenSetting[] = u"RestoredScreen";

// The values as the store holds them, as text; none where it holds none.
struct StationValues {
    std::optional<CString> startFullScreen;
    std::optional<CString> screen;
    std::optional<CString> restoredRect;
    std::optional<CString> restoredScreen;
};

struct StationSettings {
    bool startFullScreen = false;
    CString screen;  // empty: the primary screen
    std::optional<CRect> restoredRect;
    CString restoredScreen;
};

// The settings of the values: StartFullScreen is 0, 1, false or true; Screen and
// RestoredScreen any non-empty name; RestoredRect "left,top,width,height" with a positive
// size. A bad value is ignored and named in problems, one line each.
StationSettings ParseStationSettings(const StationValues& values,
                                     std::vector<std::string>* problems);
// "left,top,width,height"
CString FormatRestoredRect(const CRect& rc);

// The screen the window starts on: the one Screen names, else the primary one (the first
// where none is primary); -1 without screens.
int ChooseStartScreen(const std::vector<MONITORDESC>& screens, const CString& name);
// The screen the first restore goes to: the one the last run's rectangle was on where it
// still exists, else the start screen.
int ChooseRestoreScreen(const std::vector<MONITORDESC>& screens, const CString& restoredScreen,
                        int startScreen);

// The rectangle the first restore gives the window: the last run's, clamped to the work
// area of the screen it goes to: no larger than the area (nor smaller than minimum, unless
// the area is), moved inside it by as little as it takes.
CRect ClampRestoredRect(const CRect& rc, const CRect& rcWork, SIZE minimum);
// The first restore's rectangle from the last run's: clamped as above; none where that
// fills the whole area, which would be no restore at all (the window would stay as it is
// maximized).
std::optional<CRect> RestoreFromLastRun(const CRect& rc, const CRect& rcWork, SIZE minimum);

// The start at login: the user's autostart entry for the application id,
// $XDG_CONFIG_HOME/autostart/<id>.desktop.
CString AutostartEntryPath(const CString& configFolder, const CString& appId);
// The Exec line of a desktop entry's text; none where it has none.
std::optional<CString> DesktopEntryExec(const std::string& entry);
// An Exec line that starts the executable at that absolute path, quoted as desktop
// entries need.
CString ExecLineFor(const CString& executable);
// The autostart entry's text for the Exec line.
std::string AutostartEntry(const CString& appId, const CString& exec);
