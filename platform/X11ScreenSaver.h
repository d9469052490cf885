// The X screensaver and display power saving over a connection of the process's own;
// kept apart from the toolkit's headers, which Xlib's macros break.
#pragma once

struct X11ScreenSaverConnection;

// A connection to the display DISPLAY names; null when none can be opened.
X11ScreenSaverConnection* X11OpenScreenSaver();
void X11CloseScreenSaver(X11ScreenSaverConnection* connection);
// Suspends the screensaver (and with it power saving's timers), or lets it run again.
void X11SuspendScreenSaver(X11ScreenSaverConnection* connection, bool suspend);
// Turns a display that power saving switched off back on, and starts the idle timers of
// the screensaver and of power saving over.
void X11WakeScreen(X11ScreenSaverConnection* connection);
