// Keeps the screen on while the system shows something the user watches without touching
// the keyboard or the mouse (a playing video): on X11 the screensaver is suspended and
// the display's power saving is woken and reset (libXss, DPMS); on Wayland the compositor
// is asked not to idle while the window shows (idle-inhibit), where it offers that.
#pragma once

#include "platform/Types.h"

class CScreenKeeper {
public:
    // The process's keeper. Released when the process ends, however it ends: the window
    // system drops what a closed connection asked for.
    static CScreenKeeper& Instance();

    // Holds the screen on for window (its surface on Wayland), or lets it go.
    void SetHeld(BOOL bHeld, HWND window);
    BOOL IsHeld() const { return m_bHeld; }

private:
    CScreenKeeper() = default;
    BOOL m_bHeld = FALSE;
};
