#include "platform/FrameWnd.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>

#include "platform/Drawing.h"
#include "platform/WndWidget.h"

namespace {

// The smallest tracking size the platform proposes before WM_GETMINMAXINFO.
constexpr int kMinTrackCx = 136;
constexpr int kMinTrackCy = 39;

LPARAM MakePointParam(int x, int y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(x))) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

Qt::Edges EdgesOf(LRESULT hit) {
    switch (hit) {
        case HTLEFT:
            return Qt::LeftEdge;
        case HTRIGHT:
            return Qt::RightEdge;
        case HTTOP:
            return Qt::TopEdge;
        case HTBOTTOM:
            return Qt::BottomEdge;
        case HTTOPLEFT:
            return Qt::TopEdge | Qt::LeftEdge;
        case HTTOPRIGHT:
            return Qt::TopEdge | Qt::RightEdge;
        case HTBOTTOMLEFT:
            return Qt::BottomEdge | Qt::LeftEdge;
        case HTBOTTOMRIGHT:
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
        setMouseTracking(true);
        m_client->installEventFilter(this);
        AfxSetChildHost(this, m_client);
    }
    ~FrameWidget() override {
        m_client->removeEventFilter(this);
        m_client->detach();
    }

    QWidget* client() const { return m_client; }
    bool m_bLeaveRequested = false;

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

    void paintEvent(QPaintEvent* event) override {
        if (!m_owner || !event->region().intersects(band()))
            return;
        QPainter painter(this);
        Drawing::PainterGraphics graphics(painter);
        const QRect r = event->rect();
        CPaintTargetScope scope(m_owner, graphics,
                                CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
        m_owner->SendMessage(WM_NCPAINT, 1, 0);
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

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_owner)
            return;
        const LRESULT hit = hitTest(event);
        if (hit == HTCLIENT) {
            pointerLeft();
            return;
        }
        setCursor(CursorFor(hit));
        m_owner->SendMessage(WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), m_lastScreenPoint);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !sendNonClient(event, WM_NCLBUTTONDOWN))
            event->ignore();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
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
    ClientHost* m_client;
    LPARAM m_lastScreenPoint = 0;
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
    if (x2 <= x1 || y2 <= y1)
        return FALSE;
    QPainterPath path;
    path.addRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), w3 / 2.0, h3 / 2.0);
    m_region = std::make_unique<QRegion>(path.toFillPolygon().toPolygon());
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
            CPoint pt(static_cast<int16_t>(lParam & 0xFFFF),
                      static_cast<int16_t>((lParam >> 16) & 0xFFFF));
            pt = pt - rcWindow.TopLeft();
            rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
            return DefaultFrameHitTest(rcWindow, GetClientAreaInWindow(), pt, IsZoomed());
        }
        case WM_NCLBUTTONDOWN: {
            QWindow* window = w ? w->windowHandle() : nullptr;
            if (!window)
                return 0;
            if (wParam == HTCAPTION)
                window->startSystemMove();
            else if (Qt::Edges edges = EdgesOf(static_cast<LRESULT>(wParam)); edges != Qt::Edges())
                window->startSystemResize(edges);
            return 0;
        }
        case WM_NCLBUTTONDBLCLK:
            if (w && wParam == HTCAPTION)
                ShowWindow(IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
            return 0;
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
    SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    const QSize minimum(std::max(0, mmi.ptMinTrackSize.x), std::max(0, mmi.ptMinTrackSize.y));
    if (m_hWnd->minimumSize() != minimum)
        m_hWnd->setMinimumSize(minimum);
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
