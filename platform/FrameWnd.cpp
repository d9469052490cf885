#include "platform/FrameWnd.h"

#include <cmath>
#include <utility>

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QStyleHints>
#include <QWindow>

#include "platform/Accessible.h"
#include "platform/Drawing.h"
#include "platform/System.h"
#include "platform/WndWidget.h"

namespace {

// The smallest tracking size the platform proposes before WM_GETMINMAXINFO.
constexpr int kMinTrackCx = 136;
constexpr int kMinTrackCy = 39;

// The window edges a resize from that side moves (WMSZ_*); none for a move.
Qt::Edges EdgesOf(UINT wmsz) {
    switch (wmsz) {
        case WMSZ_LEFT:
            return Qt::LeftEdge;
        case WMSZ_RIGHT:
            return Qt::RightEdge;
        case WMSZ_TOP:
            return Qt::TopEdge;
        case WMSZ_BOTTOM:
            return Qt::BottomEdge;
        case WMSZ_TOPLEFT:
            return Qt::TopEdge | Qt::LeftEdge;
        case WMSZ_TOPRIGHT:
            return Qt::TopEdge | Qt::RightEdge;
        case WMSZ_BOTTOMLEFT:
            return Qt::BottomEdge | Qt::LeftEdge;
        case WMSZ_BOTTOMRIGHT:
            return Qt::BottomEdge | Qt::RightEdge;
        default:
            return {};
    }
}

Qt::CursorShape CursorFor(LRESULT hit) {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT:
            return Qt::SizeHorCursor;
        case HTTOP:
        case HTBOTTOM:
            return Qt::SizeVerCursor;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            return Qt::SizeFDiagCursor;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            return Qt::SizeBDiagCursor;
        default:
            return Qt::ArrowCursor;
    }
}

// The client area: its paint is the frame's WM_PAINT; the pointer entering it has left
// the non-client area.
class ClientHost : public QWidget {
public:
    ClientHost(CWnd* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}
    void detach() { m_owner = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_owner)
            m_owner->SendMessage(WM_PAINT);
    }

private:
    CWnd* m_owner;
};

// The frame's widget: the whole window; everything outside the client host is the
// non-client band.
class FrameWidget : public WndWidget {
public:
    FrameWidget(CWnd* owner)
        : WndWidget(owner, nullptr, Qt::Window | Qt::FramelessWindowHint),
          m_client(new ClientHost(owner, this)) {
        AfxInstallAccessibility();
        setMouseTracking(true);
        m_client->installEventFilter(this);
        AfxSetChildHost(this, m_client);
        // A window system without window shapes shows the window's transparent pixels
        // instead: those outside the region are cleared after each paint, and the client
        // area is always opaque.
        if (!AfxWindowSystemShapesWindows()) {
            setAttribute(Qt::WA_TranslucentBackground);
            m_client->setAutoFillBackground(true);
        }
    }
    ~FrameWidget() override {
        m_client->removeEventFilter(this);
        m_client->detach();
    }

    QWidget* client() const { return m_client; }
    bool m_bLeaveRequested = false;

    // A press on the caption (wmsz 0) or an edge: the move or resize starts once the
    // pointer has travelled the drag distance with the button held. Started at the press,
    // the window manager's pointer grab would swallow the second click of a double-click.
    void armDrag(UINT wmsz, QPoint pressGlobal) { m_armed = Armed{true, wmsz, pressGlobal}; }
    // A move or resize asked for from the system menu, with no button held: the window
    // follows the pointer until the next click.
    void followUntilClick(UINT wmsz) {
        startByHand(wmsz, QCursor::pos(), true);
        grabMouse();
    }

    // The pointer is no longer over the band.
    void pointerLeft() {
        setCursor(Qt::ArrowCursor);
        if (!m_bLeaveRequested || !m_owner)
            return;
        m_bLeaveRequested = false;
        m_owner->SendMessage(WM_NCMOUSELEAVE);
    }

protected:
    QRegion band() const { return QRegion(rect()) - QRegion(m_client->geometry()); }
    // Within the painter's reach (a window system may allow larger windows).
    bool paintable() const {
        const qreal ratio = devicePixelRatioF();
        return width() * ratio <= Drawing::kMaxSurfaceSide &&
               height() * ratio <= Drawing::kMaxSurfaceSide;
    }

    void paintEvent(QPaintEvent* event) override {
        if (!m_owner || !event->region().intersects(band()) || !paintable())
            return;
        QPainter painter(this);
        Drawing::PainterGraphics graphics(painter);
        const QRect r = event->rect();
        {
            CPaintTargetScope scope(m_owner, graphics,
                                    CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
            m_owner->SendMessage(WM_NCPAINT, 1, 0);
        }
        if (testAttribute(Qt::WA_TranslucentBackground) && !mask().isEmpty()) {
            painter.setClipping(false);
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            for (const QRect& outside : (event->region() - mask()))
                painter.fillRect(outside, Qt::transparent);
        }
    }

    // Hit test of a mouse event; HTCLIENT when the point belongs to the client.
    LRESULT hitTest(QMouseEvent* event) {
        const QPoint p = event->globalPosition().toPoint();
        m_lastScreenPoint = MakePointParam(p.x(), p.y());
        return m_owner->SendMessage(WM_NCHITTEST, 0, m_lastScreenPoint);
    }

    bool sendNonClient(QMouseEvent* event, UINT message) {
        if (!m_owner)
            return false;
        const LRESULT hit = hitTest(event);
        if (hit == HTCLIENT)
            return false;
        m_owner->SendMessage(message, static_cast<WPARAM>(hit), m_lastScreenPoint);
        return true;
    }

    // The window manager moves or resizes the window; where it refuses, the window
    // follows the pointer by hand until the button is released.
    void startDrag(UINT wmsz, QPoint from, QPoint now) {
        // The pointer is already past the drag distance: the window catches up first, so
        // that it stays under the pointer as if the drag had begun at the press. Where the
        // window system places windows, it alone moves them.
        const bool placed = AfxWindowSystemPlacesWindows();
        startByHand(wmsz, from, false);
        if (!placed || wmsz != 0)
            followPointer(now);
        QWindow* window = windowHandle();
        const Qt::Edges edges = EdgesOf(wmsz);
        if (window && (wmsz == 0 ? window->startSystemMove() : window->startSystemResize(edges)))
            m_hand.active = false;
        else if (placed && wmsz == 0)
            m_hand.active = false;
    }
    void startByHand(UINT wmsz, QPoint from, bool untilClick) {
        const QRect g = geometry();
        m_hand = ByHand{};
        m_hand.active = true;
        m_hand.untilClick = untilClick;
        m_hand.wmsz = wmsz;
        m_hand.from = from;
        m_hand.start = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    }
    void followPointer(QPoint global) {
        const QPoint d = global - m_hand.from;
        SIZE minimum;
        minimum.cx = minimumWidth(), minimum.cy = minimumHeight();
        const CRect r = DragRect(m_hand.start, CPoint(d.x(), d.y()), m_hand.wmsz, minimum);
        if (m_hand.wmsz == 0)
            move(r.left, r.top);
        else
            AfxSetWindowRect(this, QRect(r.left, r.top, r.Width(), r.Height()));
    }
    void endByHand() {
        if (m_hand.untilClick)
            releaseMouse();
        m_hand.active = false;
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_owner)
            return;
        const QPoint global = event->globalPosition().toPoint();
        if (m_hand.active) {
            followPointer(global);
            return;
        }
        if (m_armed.active) {
            if (!(event->buttons() & Qt::LeftButton)) {
                m_armed.active = false;
            } else if ((global - m_armed.press).manhattanLength() >=
                       QGuiApplication::styleHints()->startDragDistance()) {
                m_armed.active = false;
                startDrag(m_armed.wmsz, m_armed.press, global);
                return;
            }
        }
        const LRESULT hit = hitTest(event);
        if (hit == HTCLIENT) {
            pointerLeft();
            return;
        }
        setCursor(CursorFor(hit));
        m_owner->SendMessage(WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), m_lastScreenPoint);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (m_hand.active) {
            // The click that ends a move or resize from the system menu; its release too.
            m_hand.swallowRelease = m_hand.untilClick;
            if (m_hand.untilClick)
                endByHand();
            return;
        }
        m_armed.active = false;
        if (event->button() != Qt::LeftButton || !sendNonClient(event, WM_NCLBUTTONDOWN))
            event->ignore();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        m_armed.active = false;
        if (m_hand.active && !m_hand.untilClick) {
            endByHand();
            return;
        }
        if (std::exchange(m_hand.swallowRelease, false))
            return;
        if (event->button() != Qt::LeftButton || !sendNonClient(event, WM_NCLBUTTONUP))
            event->ignore();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !sendNonClient(event, WM_NCLBUTTONDBLCLK))
            event->ignore();
    }
    void leaveEvent(QEvent* event) override {
        WndWidget::leaveEvent(event);
        pointerLeft();
    }

    void changeEvent(QEvent* event) override {
        WndWidget::changeEvent(event);
        if (m_owner && event->type() == QEvent::ActivationChange) {
            const BOOL active = isActiveWindow() ? TRUE : FALSE;
            m_owner->SendMessage(WM_NCACTIVATE, static_cast<WPARAM>(active), 0);
            m_owner->SendMessage(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_client && event->type() == QEvent::Enter)
            pointerLeft();
        return false;
    }

private:
    struct Armed {
        bool active = false;
        UINT wmsz = 0;
        QPoint press;
    };
    struct ByHand {
        bool active = false;
        bool untilClick = false;
        bool swallowRelease = false;
        UINT wmsz = 0;
        QPoint from;
        CRect start;
    };
    ClientHost* m_client;
    LPARAM m_lastScreenPoint = 0;
    Armed m_armed;
    ByHand m_hand;
};

FrameWidget* FrameWidgetOf(HWND hWnd) {
    return dynamic_cast<FrameWidget*>(hWnd);
}

}  // namespace

// Regions -----------------------------------------------------------------------------

CRgn::CRgn() = default;
CRgn::~CRgn() = default;
void CRgn::DeleteObject() {
    m_region.reset();
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w3, int h3) {
    // As the platform makes them: the right and bottom edges lie one pixel further in than
    // for a plain rectangle, so (0, 0, W + 1, H + 1) covers a W x H window.
    const int right = x2 - 1, bottom = y2 - 1;
    if (right <= x1 || bottom <= y1)
        return FALSE;
    const double rx = std::min(std::abs(w3), right - x1) / 2.0;
    const double ry = std::min(std::abs(h3), bottom - y1) / 2.0;
    QRegion region;
    int spanTop = y1, spanLeft = -1, spanRight = -1;
    // Row by row: a pixel is inside when its centre lies inside the corner ellipses.
    for (int y = y1; y < bottom; ++y) {
        const double cy = y + 0.5;
        double dy = 0;
        if (cy < y1 + ry)
            dy = y1 + ry - cy;
        else if (cy > bottom - ry)
            dy = cy - (bottom - ry);
        int left = x1, last = right;
        if (dy > 0 && ry > 0) {
            const double t = 1.0 - (dy / ry) * (dy / ry);
            const double hx = t > 0 ? rx * std::sqrt(t) : 0;
            left = static_cast<int>(std::ceil(x1 + rx - hx - 0.5));
            last = static_cast<int>(std::floor(right - rx + hx - 0.5)) + 1;
        }
        if (y > y1 && (left != spanLeft || last != spanRight)) {
            if (spanRight > spanLeft)
                region += QRect(spanLeft, spanTop, spanRight - spanLeft, y - spanTop);
            spanTop = y;
        }
        spanLeft = left, spanRight = last;
    }
    if (spanRight > spanLeft)
        region += QRect(spanLeft, spanTop, spanRight - spanLeft, bottom - spanTop);
    m_region = std::make_unique<QRegion>(region);
    return TRUE;
}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    m_region = std::make_unique<QRegion>(x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1));
    return TRUE;
}

BOOL CRgn::PtInRegion(int x, int y) const {
    return m_region && m_region->contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL _TrackMouseEvent(TRACKMOUSEEVENT* lpEventTrack) {
    if (!lpEventTrack)
        return FALSE;
    FrameWidget* frame = FrameWidgetOf(lpEventTrack->hwndTrack);
    if (!frame)
        return FALSE;
    if (lpEventTrack->dwFlags & TME_NONCLIENT)
        frame->m_bLeaveRequested = true;
    return TRUE;
}

// Hit test ----------------------------------------------------------------------------

LRESULT DefaultFrameHitTest(const CRect& rcWindow, const CRect& rcClient, CPoint pt,
                            BOOL bMaximized) {
    if (!rcWindow.PtInRect(pt))
        return HTNOWHERE;
    if (rcClient.PtInRect(pt))
        return HTCLIENT;
    if (!bMaximized) {
        const int g = kFrameSizingGrip, c = 4 * kFrameSizingGrip;
        const bool nearLeft = pt.x < rcWindow.left + g, nearRight = pt.x >= rcWindow.right - g;
        const bool nearTop = pt.y < rcWindow.top + g, nearBottom = pt.y >= rcWindow.bottom - g;
        const bool cornerLeft = pt.x < rcWindow.left + c, cornerRight = pt.x >= rcWindow.right - c;
        const bool cornerTop = pt.y < rcWindow.top + c, cornerBottom = pt.y >= rcWindow.bottom - c;
        if ((nearTop && cornerLeft) || (nearLeft && cornerTop))
            return HTTOPLEFT;
        if ((nearTop && cornerRight) || (nearRight && cornerTop))
            return HTTOPRIGHT;
        if ((nearBottom && cornerLeft) || (nearLeft && cornerBottom))
            return HTBOTTOMLEFT;
        if ((nearBottom && cornerRight) || (nearRight && cornerBottom))
            return HTBOTTOMRIGHT;
        if (nearLeft)
            return HTLEFT;
        if (nearRight)
            return HTRIGHT;
        if (nearTop)
            return HTTOP;
        if (nearBottom)
            return HTBOTTOM;
    }
    return pt.y < rcClient.top ? HTCAPTION : HTBORDER;
}

CRect DragRect(const CRect& rcStart, CPoint delta, UINT wmsz, SIZE minimum) {
    CRect r = rcStart;
    if (wmsz == 0) {
        r.OffsetRect(delta.x, delta.y);
        return r;
    }
    const bool left = wmsz == WMSZ_LEFT || wmsz == WMSZ_TOPLEFT || wmsz == WMSZ_BOTTOMLEFT;
    const bool right = wmsz == WMSZ_RIGHT || wmsz == WMSZ_TOPRIGHT || wmsz == WMSZ_BOTTOMRIGHT;
    const bool top = wmsz == WMSZ_TOP || wmsz == WMSZ_TOPLEFT || wmsz == WMSZ_TOPRIGHT;
    const bool bottom = wmsz == WMSZ_BOTTOM || wmsz == WMSZ_BOTTOMLEFT || wmsz == WMSZ_BOTTOMRIGHT;
    // The dragged edges follow the pointer; the opposite ones stay.
    if (left)
        r.left = std::min(r.left + delta.x, r.right - minimum.cx);
    if (right)
        r.right = std::max(r.right + delta.x, r.left + minimum.cx);
    if (top)
        r.top = std::min(r.top + delta.y, r.bottom - minimum.cy);
    if (bottom)
        r.bottom = std::max(r.bottom + delta.y, r.top + minimum.cy);
    return r;
}

// CFrameWnd ---------------------------------------------------------------------------

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

QWidget* CFrameWnd::CreateWidget(QWidget* /*parent*/) {
    return new FrameWidget(this);
}

BOOL CFrameWnd::Create(const char16_t* /*lpszClassName*/, const char16_t* lpszWindowName,
                       DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, void* lpParam) {
    return CreateEx(0, lpszWindowName, dwStyle, rect, pParentWnd, 0, lpParam);
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // The client area is in place before the frame creates its children.
            ApplyMinMaxInfo();
            RecalcClientArea();
            break;
        case WM_SIZE: {
            ApplyMinMaxInfo();
            // A window system that ignores the largest size (no window manager) or the
            // smallest (a Wayland compositor's interactive resize; Qt 6.4 kept the window at
            // its smallest itself, 6.8 takes the size given) gets the window back within
            // them; the window's contents never follow beyond them.
            if (KeepWithinTrackSize())
                return 0;
            RecalcClientArea();
            CRect rc;
            GetClientRect(&rc);
            lParam = MakePointParam(rc.Width(), rc.Height());
            break;
        }
        default:
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* w = m_hWnd;
    switch (message) {
        case WM_NCCALCSIZE:
            return 0;  // no band of the platform's own
        case WM_NCPAINT:
            return 0;
        case WM_NCHITTEST: {
            CRect rcWindow;
            GetWindowRect(&rcWindow);
            const CPoint pt = PointFromParam(lParam) - rcWindow.TopLeft();
            rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
            return DefaultFrameHitTest(rcWindow, GetClientAreaInWindow(), pt, IsZoomed());
        }
        case WM_NCLBUTTONDOWN: {
            // A press on the caption moves the window, on an edge resizes it: as the
            // system commands of a move or resize by the mouse.
            const LRESULT hit = static_cast<LRESULT>(wParam);
            if (hit == HTCAPTION)
                SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
                SendMessage(WM_SYSCOMMAND, SC_SIZE | static_cast<UINT>(hit - HTLEFT + WMSZ_LEFT),
                            lParam);
            return 0;
        }
        case WM_NCLBUTTONDBLCLK:
            if (w && wParam == HTCAPTION)
                SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, lParam);
            return 0;
        case WM_SYSCOMMAND: {
            const UINT command = static_cast<UINT>(wParam) & SC_COMMAND_MASK;
            const UINT low = static_cast<UINT>(wParam) & ~SC_COMMAND_MASK;
            if (command != SC_MOVE && command != SC_SIZE)
                return CWnd::DefWindowProc(message, wParam, lParam);
            FrameWidget* frame = FrameWidgetOf(w);
            if (!frame || IsZoomed() || IsIconic())
                return 0;
            const bool byMouse =
                command == SC_MOVE ? low == HTCAPTION : low >= WMSZ_LEFT && low <= WMSZ_BOTTOMRIGHT;
            const UINT wmsz = command == SC_MOVE ? 0 : byMouse ? low : WMSZ_BOTTOMRIGHT;
            if (byMouse) {
                const CPoint p = PointFromParam(lParam);
                frame->armDrag(wmsz, QPoint(p.x, p.y));
            } else {
                frame->followUntilClick(wmsz);
            }
            return 0;
        }
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONUP:
        case WM_NCMOUSEHOVER:
        case WM_NCMOUSELEAVE:
        case WM_GETMINMAXINFO:
            return 0;
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CFrameWnd::RecalcClientArea() {
    FrameWidget* frame = FrameWidgetOf(m_hWnd);
    if (!frame)
        return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = rcWindow;
    params.rgrc[1] = rcWindow;
    params.rgrc[2] = rcWindow;
    SendMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    CRect client(params.rgrc[0]);
    client.OffsetRect(-rcWindow.left, -rcWindow.top);
    const QRect g(client.left, client.top, std::max(0, client.Width()),
                  std::max(0, client.Height()));
    if (frame->client()->geometry() != g)
        frame->client()->setGeometry(g);
}

CRect CFrameWnd::GetClientAreaInWindow() const {
    FrameWidget* frame = FrameWidgetOf(m_hWnd);
    if (!frame)
        return CRect();
    const QRect g = frame->client()->geometry();
    return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

void CFrameWnd::ApplyMinMaxInfo() {
    if (!m_hWnd)
        return;
    MINMAXINFO mmi;
    mmi.ptMinTrackSize = POINT{kMinTrackCx, kMinTrackCy};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // Without a screen nothing bounds the window.
    const QSize maximum(mmi.ptMaxTrackSize.x > 0 ? mmi.ptMaxTrackSize.x : QWIDGETSIZE_MAX,
                        mmi.ptMaxTrackSize.y > 0 ? mmi.ptMaxTrackSize.y : QWIDGETSIZE_MAX);
    // While the window system sizes the window (maximized, fullscreen) the window takes the
    // size it is given, even one below the smallest: the toolkit would raise it to the
    // minimum, and a Wayland compositor ends a client whose size contradicts the state it
    // configured (a screen smaller than the smallest size, at a high pixel ratio). Every
    // change of state asks for the bounds again, the request and the window system's answer.
    const QSize minimum = AfxMaySizeWindow(m_hWnd) ? QSize(0, 0)
                                                   : QSize(std::max(0, mmi.ptMinTrackSize.x),
                                                           std::max(0, mmi.ptMinTrackSize.y))
                                                         .boundedTo(maximum);
    if (m_hWnd->minimumSize() != minimum)
        m_hWnd->setMinimumSize(minimum);
    if (m_hWnd->maximumSize() != maximum)
        m_hWnd->setMaximumSize(maximum);
}

bool CFrameWnd::KeepWithinTrackSize() {
    const QSize size = m_hWnd->size(),
                bounded = size.boundedTo(m_hWnd->maximumSize()).expandedTo(m_hWnd->minimumSize());
    if (size == bounded)
        return false;
    m_hWnd->resize(bounded);
    return true;
}

void CFrameWnd::SetFullScreen(BOOL bFullScreen) {
    if (!m_hWnd || bool(bFullScreen) == bool(IsFullScreen()))
        return;
    if (bFullScreen) {
        m_bZoomedBeforeFullScreen = IsZoomed();
        GetWindowRect(&m_rcBeforeFullScreen);
        m_hWnd->showFullScreen();
    } else if (m_bZoomedBeforeFullScreen && AfxWindowSystemPlacesWindows()) {
        // A Wayland compositor (weston 10) configures a window going from fullscreen
        // straight to maximized without a size, and then ends the client for the size it
        // keeps: the window is restored first, and maximized once that is answered.
        m_hWnd->showNormal();
        AfxWhenRestored(m_hWnd, [](QWidget* w) { w->showMaximized(); });
    } else if (m_bZoomedBeforeFullScreen) {
        m_hWnd->showMaximized();
    } else {
        m_hWnd->showNormal();
        const CRect& r = m_rcBeforeFullScreen;
        AfxPlaceWhenRestored(m_hWnd, QRect(r.left, r.top, r.Width(), r.Height()));
    }
}

BOOL CFrameWnd::IsFullScreen() const {
    return m_hWnd && m_hWnd->isFullScreen();
}

CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* parent = GetParent(); parent; parent = parent->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(parent))
            return frame;
    return nullptr;
}

int CFrameWnd::SetWindowRgn(CRgn* pRgn, BOOL bRedraw) {
    if (!m_hWnd)
        return 0;
    if (pRgn && pRgn->Region()) {
        m_windowRegion = std::make_unique<QRegion>(*pRgn->Region());
        m_hWnd->setMask(*m_windowRegion);
    } else {
        m_windowRegion.reset();
        m_hWnd->clearMask();
    }
    if (bRedraw)
        m_hWnd->update();
    return 1;
}
