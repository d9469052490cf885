// The Wayland side of keeping the screen on: the compositor's idle-inhibit protocol
// (zwp_idle_inhibit_manager_v1), where the compositor offers it.
#pragma once

#include "platform/Types.h"

// Asks the compositor not to idle (blank, lock, sleep) while window's surface shows, or
// lets it idle again. False where the compositor does not offer the protocol or the window
// has no surface.
bool AfxWaylandInhibitIdle(bool inhibit, HWND window);
