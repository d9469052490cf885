#include "platform/ScreenKeeper.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include "platform/WaylandIdle.h"
#include "platform/X11ScreenSaver.h"

namespace {

// How often the display's idle timers are reset while held: well below any timeout a
// desktop offers.
constexpr int kResetIntervalMs = 30000;

// The X side: a connection of its own, so that the suspension ends with the process,
// however it ends (the server drops what a closed connection asked for).
class X11Keeper {
public:
    ~X11Keeper() { X11CloseScreenSaver(m_connection); }
    void SetHeld(bool held) {
        if (!Open())
            return;
        X11SuspendScreenSaver(m_connection, held);
        if (held) {
            X11WakeScreen(m_connection);
            if (m_timer)
                m_timer->start();
        } else if (m_timer) {
            m_timer->stop();
        }
    }

private:
    bool Open() {
        if (m_connection)
            return true;
        m_connection = X11OpenScreenSaver();
        if (!m_connection)
            return false;
        // The application's: it goes with the toolkit, before this keeper.
        m_timer = new QTimer(qApp);
        m_timer->setInterval(kResetIntervalMs);
        QObject::connect(m_timer, &QTimer::timeout, [this] { X11WakeScreen(m_connection); });
        return true;
    }

    X11ScreenSaverConnection* m_connection = nullptr;
    QPointer<QTimer> m_timer;
};

bool OnX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

X11Keeper& X11() {
    static X11Keeper keeper;
    return keeper;
}

}  // namespace

CScreenKeeper& CScreenKeeper::Instance() {
    static CScreenKeeper keeper;
    return keeper;
}

void CScreenKeeper::SetHeld(BOOL bHeld, HWND window) {
    bHeld = bHeld ? TRUE : FALSE;
    if (bHeld == m_bHeld)
        return;
    m_bHeld = bHeld;
    if (OnX11())
        X11().SetHeld(bHeld);
    else if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        AfxWaylandInhibitIdle(bHeld, window);
}
