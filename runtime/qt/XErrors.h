// Errors of the X server that reach Xlib's default handler end the process. Qt's xcb
// platform replaces that handler with one that ignores them; on any other platform
// (offscreen, Wayland) with an X display in DISPLAY, the engine's own Xlib connection keeps
// the default. Qt WebEngine 6.8's list of windows for a page's screen sharing reads each
// top-level window's WM_STATE, an atom that exists only once a window manager or a toolkit
// has named it: on a display without either it reads with atom 0, and the BadAtom error
// ended the client.
#pragma once

namespace cefqt {

// Where Qt's platform is not xcb, X errors are logged (the first few) and otherwise ignored,
// as on xcb; the request that failed fails alone. Call once the application object exists.
void KeepXErrorsNonFatal();

// The X errors ignored so far.
int IgnoredXErrors();

}  // namespace cefqt
