#include "platform/Monitor.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "platform/QtString.h"

namespace {

CRect RectOf(const QRect& r) {
    return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

}  // namespace

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
    if (hwnd && hwnd->window()->windowHandle())
        if (QScreen* screen = hwnd->window()->screen())
            return screen;
    return dwFlags == MONITOR_DEFAULTTONULL ? nullptr : QGuiApplication::primaryScreen();
}

BOOL GetMonitorInfo(HMONITOR hMonitor, MONITORINFO* lpmi) {
    if (!hMonitor || !lpmi)
        return FALSE;
    lpmi->rcMonitor = RectOf(hMonitor->geometry());
    lpmi->rcWork = RectOf(hMonitor->availableGeometry());
    lpmi->dwFlags = hMonitor == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

UINT GetDpiForWindow(HWND hwnd) {
    const qreal ratio = hwnd ? hwnd->devicePixelRatioF() : qApp->devicePixelRatio();
    return static_cast<UINT>(std::lround(USER_DEFAULT_SCREEN_DPI * ratio));
}

std::vector<MONITORDESC> EnumDisplayMonitors() {
    std::vector<MONITORDESC> monitors;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens())
        monitors.push_back({ToU16String(screen->name()), RectOf(screen->geometry()),
                            RectOf(screen->availableGeometry()), screen == primary});
    return monitors;
}

CString GetMonitorName(HMONITOR hMonitor) {
    return hMonitor ? ToU16String(hMonitor->name()) : CString();
}
