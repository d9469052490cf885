#include "runtime/qt/XErrors.h"

#include <QGuiApplication>
#include <QtGlobal>
#include <atomic>

// After Qt's headers: Xlib's macros (Bool, Status, None) clash with Qt's names.
#include <X11/Xlib.h>

namespace cefqt {
namespace {

std::atomic<int> s_ignored{0};

int LogAndIgnore(Display* display, XErrorEvent* error) {
    int count = ++s_ignored;
    if (count <= 5) {
        char text[128] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        qWarning("X error ignored: %s (request %d.%d, resource 0x%lx)", text, error->request_code,
                 error->minor_code, error->resourceid);
    }
    return 0;
}

}  // namespace

void KeepXErrorsNonFatal() {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return;  // the platform has its own handler
    XSetErrorHandler(LogAndIgnore);
}

int IgnoredXErrors() {
    return s_ignored;
}

}  // namespace cefqt
