#include "frame/Station.h"

#include <algorithm>
#include <charconv>

#include "platform/System.h"

namespace {

std::string Quoted(const CString& value) {
    return "\"" + PrintablePath(value) + "\"";
}

std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

// Window coordinates the window system can take.
constexpr int kCoordinateLimit = 32767;

std::optional<CRect> ParseRect(const std::string& text) {
    std::vector<int> parts;
    size_t start = 0;
    while (parts.size() <= 4) {
        const size_t comma = text.find(',', start);
        std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        std::optional<int> value = ParseInt(part);
        if (!value || *value < -kCoordinateLimit || *value > kCoordinateLimit)
            return std::nullopt;
        parts.push_back(*value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (parts.size() != 4 || parts[2] <= 0 || parts[3] <= 0)
        return std::nullopt;
    return CRect(parts[0], parts[1], parts[0] + parts[2], parts[1] + parts[3]);
}

}  // namespace

StationSettings ParseStationSettings(const StationValues& values,
                                     std::vector<std::string>* problems) {
    StationSettings settings;
    auto bad = [problems](const char* name, const CString& value, const char* expected) {
        if (problems)
            problems->push_back(std::string("the setting Workspace/") + name + " = " +
                                Quoted(value) + " is not " + expected + "; it is ignored");
    };
    if (values.startFullScreen) {
        const std::string v = ToUtf8(*values.startFullScreen);
        if (v == "1" || v == "true")
            settings.startFullScreen = true;
        else if (v == "0" || v == "false")
            settings.startFullScreen = false;
        else
            bad("StartFullScreen", *values.startFullScreen, "0, 1, false or true");
    }
    if (values.screen) {
        if (values.screen->empty())
            bad("Screen", *values.screen, "a screen's name");
        else
            settings.screen = *values.screen;
    }
    if (values.restoredRect) {
        if (std::optional<CRect> rc = ParseRect(ToUtf8(*values.restoredRect)))
            settings.restoredRect = *rc;
        else
            bad("RestoredRect", *values.restoredRect, "left,top,width,height");
    }
    if (values.restoredScreen) {
        if (values.restoredScreen->empty())
            bad("RestoredScreen", *values.restoredScreen, "a screen's name");
        else
            settings.restoredScreen = *values.restoredScreen;
    }
    return settings;
}

CString FormatRestoredRect(const CRect& rc) {
    return FromUtf8(std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
                    std::to_string(rc.Width()) + "," + std::to_string(rc.Height()));
}

int ChooseStartScreen(const std::vector<MONITORDESC>& screens, const CString& name) {
    if (screens.empty())
        return -1;
    if (!name.empty())
        for (size_t i = 0; i < screens.size(); ++i)
            if (screens[i].name == name)
                return static_cast<int>(i);
    for (size_t i = 0; i < screens.size(); ++i)
        if (screens[i].primary)
            return static_cast<int>(i);
    return 0;
}

int ChooseRestoreScreen(const std::vector<MONITORDESC>& screens, const CString& restoredScreen,
                        int startScreen) {
    if (!restoredScreen.empty())
        for (size_t i = 0; i < screens.size(); ++i)
            if (screens[i].name == restoredScreen)
                return static_cast<int>(i);
    return startScreen;
}

CRect ClampRestoredRect(const CRect& rc, const CRect& rcWork, SIZE minimum) {
    const int W = rcWork.Width(), H = rcWork.Height();
    const int w = std::min(std::max(rc.Width(), static_cast<int>(minimum.cx)), W);
    const int h = std::min(std::max(rc.Height(), static_cast<int>(minimum.cy)), H);
    const int left = std::clamp(static_cast<int>(rc.left), static_cast<int>(rcWork.left),
                                static_cast<int>(rcWork.right) - w);
    const int top = std::clamp(static_cast<int>(rc.top), static_cast<int>(rcWork.top),
                               static_cast<int>(rcWork.bottom) - h);
    return CRect(left, top, left + w, top + h);
}

std::optional<CRect> RestoreFromLastRun(const CRect& rc, const CRect& rcWork, SIZE minimum) {
    const CRect clamped = ClampRestoredRect(rc, rcWork, minimum);
    if (clamped == rcWork)
        return std::nullopt;
    return clamped;
}

CString AutostartEntryPath(const CString& configFolder, const CString& appId) {
    if (configFolder.empty())
        return CString();
    return configFolder + u"/autostart/" + appId + u".desktop";
}

std::optional<CString> DesktopEntryExec(const std::string& entry) {
    bool inMainGroup = false;
    size_t start = 0;
    while (start < entry.size()) {
        size_t end = entry.find('\n', start);
        if (end == std::string::npos)
            end = entry.size();
        std::string line = entry.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        if (!line.empty() && line[0] == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup || line.rfind("Exec", 0) != 0)
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos || line.find_first_not_of(' ', 4) != eq)
            continue;
        std::string value = line.substr(eq + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (value.empty())
            return std::nullopt;
        return FromUtf8(value);
    }
    return std::nullopt;
}

CString ExecLineFor(const CString& executable) {
    // Inside double quotes, ", `, $ and \ are escaped with a backslash; the desktop
    // entry's own escaping doubles every backslash again, and % is written %%.
    std::string quoted = "\"";
    for (char c : ToUtf8(executable)) {
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        if (c == '\\')
            quoted += "\\\\\\";
        if (c == '%') {
            quoted += "%%";
            continue;
        }
        quoted += c;
    }
    return FromUtf8(quoted + "\"");
}

std::string AutostartEntry(const CString& appId, const CString& exec) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tessera\n"
           "Exec=" +
           ToUtf8(exec) +
           "\n"
           "Icon=" +
           ToUtf8(appId) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}
