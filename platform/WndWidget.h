// The widget behind a CWnd: turns the widget's events into the window's messages.
// Internal to platform/.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class CWnd;
class QRect;

// True while the window system sizes the top-level window (maximized or fullscreen): a
// rectangle set then contradicts the state it configured, which a Wayland compositor
// answers with a protocol error.
bool AfxIsSizedByWindowSystem(const QWidget* window);
// True while the window system sizes the top-level window or may still do so: from a request
// for a maximized or fullscreen state until the window system has answered the request to
// leave it, where every request is answered (Wayland); elsewhere as AfxIsSizedByWindowSystem.
// The window then takes whatever size it is given, even one below its smallest.
bool AfxMaySizeWindow(const QWidget* window);
// Does then(window) once the window system has answered a request to leave such a
// state, and then only if the window is still in its normal state; at once when the window
// has no native window yet. A later request replaces one still waiting.
void AfxWhenRestored(QWidget* window, std::function<void(QWidget*)> then);
// Gives the window the rectangle that way.
void AfxPlaceWhenRestored(QWidget* window, const QRect& rc);
// True where the window system alone places top-level windows (Wayland): a window there
// knows neither its position nor that of the pointer on the screen, only positions
// relative to itself, and a position it sets is ignored.
bool AfxWindowSystemPlacesWindows();
// False where a window's shape (its region) only limits where it takes the pointer, so
// that what lies outside must be drawn transparent (Wayland).
bool AfxWindowSystemShapesWindows();
// Gives a window that rectangle; a top-level one only its size where the window system
// places windows.
void AfxSetWindowRect(QWidget* widget, const QRect& rc);

class WndWidget : public QWidget {
    Q_OBJECT
public:
    WndWidget(CWnd* owner, QWidget* parent, Qt::WindowFlags flags = {});
    ~WndWidget() override;

    CWnd* owner() const { return m_owner; }
    // Cut the tie before the owner destroys the widget on purpose.
    void detach() { m_owner = nullptr; }
    // See AfxMaySizeWindow.
    bool awaitsRestore() const { return m_awaitsRestore; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

    CWnd* m_owner;

private:
    bool m_awaitsRestore = false;
};
