// Monitors: the screen a window is on, its free area and its scale. Coordinates are the
// platform's pixels (device-independent: one of them is devicePixelRatio device pixels).
#pragma once

#include <vector>

#include "platform/Types.h"

class QScreen;

using HMONITOR = QScreen*;

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;  // the whole screen
    RECT rcWork;     // without panels and docks
    DWORD dwFlags = 0;
};

// The screen showing the window; for a window on none (not shown yet), the flag's choice:
// the primary screen, or none.
HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags);
BOOL GetMonitorInfo(HMONITOR hMonitor, MONITORINFO* lpmi);

// A screen as the toolkit names it ("HDMI-1", "VGA-0", ...), with its areas.
struct MONITORDESC {
    CString name;
    CRect rcMonitor;
    CRect rcWork;
    bool primary = false;
};
// Every screen, the primary one among them.
std::vector<MONITORDESC> EnumDisplayMonitors();
// The name of the screen showing the window; empty for a window on none.
CString GetMonitorName(HMONITOR hMonitor);

// The dots per inch the window is drawn at: 96 at a device pixel ratio of 1, 192 at 2.
constexpr UINT USER_DEFAULT_SCREEN_DPI = 96;
UINT GetDpiForWindow(HWND hwnd);
