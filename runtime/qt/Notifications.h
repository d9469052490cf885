// Page notifications as desktop notifications: each one a page shows goes to the
// freedesktop notification service on the session bus (org.freedesktop.Notifications)
// with its title, body and icon. Clicking it raises the window of a browser showing its
// origin and fires the page's click handler; closing it fires the page's close handler.
// Without a session bus or a notification service the notification is dropped quietly.
#pragma once

class QWebEngineProfile;

namespace cefqt {

// Presents every notification of profile's pages as above.
void PresentNotifications(QWebEngineProfile* profile);
// Takes the notifications shown from the desktop (nothing could answer their clicks any
// more) and lets them go while their profile still exists.
void StopPresentingNotifications(QWebEngineProfile* profile);

}  // namespace cefqt
