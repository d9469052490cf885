/*
 * Works over a private Xlib connection held in a heap-allocated handle. The handle from
 * X11OpenScreenSaver belongs to the caller until X11CloseScreenSaver frees it. The functions that
 * take one do nothing on null, so a failed open needs no special case.
 */
#include "platform/X11ScreenSaver.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>

struct X11ScreenSaverConnection {
    Display* display;
};

X11ScreenSaverConnection* X11OpenScreenSaver() {
    Display* display = XOpenDisplay(nullptr);
    return display ? new X11ScreenSaverConnection{display} : nullptr;
}

void X11CloseScreenSaver(X11ScreenSaverConnection* connection) {
    if (!connection)
        return;
    XCloseDisplay(connection->display);
    delete connection;
}

void X11SuspendScreenSaver(X11ScreenSaverConnection* connection, bool suspend) {
    int eventBase = 0, errorBase = 0;
    if (connection && XScreenSaverQueryExtension(connection->display, &eventBase, &errorBase)) {
        // The server counts suspensions per client: two with true need two with false, or the
        // connection's close.
        XScreenSaverSuspend(connection->display, suspend ? True : False);
        XFlush(connection->display);
    }
}

void X11WakeScreen(X11ScreenSaverConnection* connection) {
    if (!connection)
        return;
    Display* display = connection->display;
    int eventBase = 0, errorBase = 0;
    if (DPMSQueryExtension(display, &eventBase, &errorBase) && DPMSCapable(display)) {
        CARD16 level = DPMSModeOn;
        BOOL enabled = False;
        // DPMSForceLevel raises a BadMatch error while DPMS is disabled, hence the enabled test.
        if (DPMSInfo(display, &level, &enabled) && enabled && level != DPMSModeOn)
            DPMSForceLevel(display, DPMSModeOn);
    }
    XResetScreenSaver(display);
    XFlush(display);
}
