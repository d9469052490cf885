#include "platform/Wnd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QMetaObject>
#include <QWindow>
#include <functional>
#include <map>
#include <vector>

#include "platform/Menu.h"
#include "platform/ModalLoop.h"
#include "platform/QtString.h"
#include "platform/WndWidget.h"

namespace {

UINT SizeTypeOf(const QWidget* w) {
    if (w->isMinimized())
        return SIZE_MINIMIZED;
    if (w->isMaximized())
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

QHash<const QWidget*, QWidget*>& ChildHosts() {
    static QHash<const QWidget*, QWidget*> hosts;
    return hosts;
}

// The message being handled, innermost first: what Default() gives default processing.
// Kept outside the window object, so a handler may destroy (and delete) its window.
struct CurrentMessage {
    const CurrentMessage* outer;
    const CWnd* wnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
const CurrentMessage* s_pCurrentMsg = nullptr;

// The states in which the window system, not the window, decides the window's size.
constexpr Qt::WindowStates kSizedStates = Qt::WindowMaximized | Qt::WindowFullScreen;

std::map<UINT, QString>& IconResources() {
    static std::map<UINT, QString> paths;
    return paths;
}

// Does something to a window once the window system reports it back in its normal state
// (see AfxWhenRestored). One of each name per window: a later one replaces it.
class WhenRestored : public QObject {
public:
    // What the window does then: what the caller asked for, and its bounds again.
    static constexpr char kName[] = "WhenRestored";
    static constexpr char kBoundsName[] = "WhenRestoredBounds";

    WhenRestored(QWidget* widget, QWindow* window, const char* name,
                 std::function<void(QWidget*)> then)
        : QObject(widget), m_widget(widget), m_then(std::move(then)) {
        for (QObject* earlier :
             widget->findChildren<QObject*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
            delete earlier;
        setObjectName(QString::fromLatin1(name));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window system's answer reaches the window as a spontaneous state change.
        if (event->type() != QEvent::WindowStateChange || !event->spontaneous() ||
            (static_cast<QWindow*>(watched)->windowStates() & kSizedStates))
            return false;
        // Queued: the window system's own resize for the normal state comes first.
        QMetaObject::invokeMethod(
            m_widget,
            [widget = m_widget, then = m_then] {
                if (widget && !AfxIsSizedByWindowSystem(widget))
                    then(widget);
            },
            Qt::QueuedConnection);
        deleteLater();
        watched->removeEventFilter(this);
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    std::function<void(QWidget*)> m_then;
};

}  // namespace

bool AfxIsSizedByWindowSystem(const QWidget* window) {
    return (window->windowState() & kSizedStates) != 0;
}

bool AfxMaySizeWindow(const QWidget* window) {
    const auto* widget = qobject_cast<const WndWidget*>(window);
    return AfxIsSizedByWindowSystem(window) || (widget && widget->awaitsRestore());
}

void AfxWhenRestored(QWidget* window, std::function<void(QWidget*)> then) {
    if (QWindow* handle = window->windowHandle())
        new WhenRestored(window, handle, WhenRestored::kName, std::move(then));  // its child
    else
        then(window);
}

void AfxPlaceWhenRestored(QWidget* window, const QRect& rc) {
    AfxWhenRestored(window, [rc](QWidget* w) { AfxSetWindowRect(w, rc); });
}

bool AfxWindowSystemPlacesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool AfxWindowSystemShapesWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void AfxSetWindowRect(QWidget* widget, const QRect& rc) {
    if (widget->isWindow() && AfxWindowSystemPlacesWindows())
        widget->resize(rc.size());
    else
        widget->setGeometry(rc);
}

// Icons -------------------------------------------------------------------------------

void AfxRegisterIconResource(UINT nResourceId, const char* qtResourcePath) {
    IconResources()[nResourceId] = QString::fromUtf8(qtResourcePath);
}

HICON LoadIcon(UINT nResourceId) {
    static std::map<UINT, std::unique_ptr<QIcon>> loaded;
    auto it = loaded.find(nResourceId);
    if (it != loaded.end())
        return it->second.get();
    auto path = IconResources().find(nResourceId);
    if (path == IconResources().end())
        return nullptr;
    auto icon = std::make_unique<QIcon>(path->second);
    if (icon->isNull())
        return nullptr;
    return (loaded[nResourceId] = std::move(icon)).get();
}

// The widget --------------------------------------------------------------------------

WndWidget::WndWidget(CWnd* owner, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_owner(owner) {}

WndWidget::~WndWidget() {
    ChildHosts().remove(this);
    // Destroyed along with its parent: the window object hears that its window is gone.
    if (CWnd* owner = std::exchange(m_owner, nullptr))
        AfxDestroyed(owner);
}

void WndWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_owner)
        m_owner->SendMessage(WM_SIZE, SizeTypeOf(this), MakePointParam(width(), height()));
}

void WndWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (m_owner)
        m_owner->SendMessage(WM_MOVE, 0, MakePointParam(x(), y()));
}

void WndWidget::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_owner)
        m_owner->SendMessage(WM_PAINT);
}

void WndWidget::closeEvent(QCloseEvent* event) {
    // The window system asked to close (its close button, Alt+F4): the close system
    // command, as from the window's own menu; the window decides through WM_CLOSE.
    event->ignore();
    if (m_owner)
        m_owner->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
}

void WndWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isWindow())
        return;
    // A request to leave a sized state is not yet its end: the window system may still
    // configure the old state's size until it answers, and then the window asks for its
    // bounds again.
    if (windowState() & kSizedStates) {
        m_awaitsRestore = AfxWindowSystemPlacesWindows();
    } else if (m_awaitsRestore && windowHandle() && isVisible()) {
        new WhenRestored(this, windowHandle(), WhenRestored::kBoundsName, [](QWidget* w) {
            auto* self = static_cast<WndWidget*>(w);
            self->m_awaitsRestore = false;
            if (self->m_owner)
                self->m_owner->SendMessage(WM_SIZE, SizeTypeOf(self),
                                           MakePointParam(self->width(), self->height()));
        });
    } else {
        m_awaitsRestore = false;
    }
    if (m_owner)
        m_owner->SendMessage(WM_SIZE, SizeTypeOf(this), MakePointParam(width(), height()));
}

// CWnd --------------------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_hWnd)
        DestroyWindow();
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) {
    if (!(m_dwStyle & WS_SYSMENU))
        return nullptr;
    if (!m_pSystemMenu) {
        m_pSystemMenu = std::make_unique<CMenu>();
        AfxFillSystemMenu(*m_pSystemMenu);
    }
    if (bRevert) {
        AfxFillSystemMenu(*m_pSystemMenu);
        return nullptr;
    }
    return m_pSystemMenu.get();
}

void CWnd::SetRestorePosition(const RECT& rc) {
    m_rcRestorePosition = rc;
    m_bRestorePending = !m_rcRestorePosition.IsRectEmpty();
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    auto* w = qobject_cast<WndWidget*>(hWnd);
    return w ? w->owner() : nullptr;
}

QWidget* CWnd::CreateWidget(QWidget* parent) {
    return new WndWidget(this, parent);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) {
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char16_t* lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT /*nID*/, void* lpParam) {
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszName = lpszWindowName ? lpszWindowName : u"";
    cs.style = dwStyle;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs))
        return FALSE;

    m_pParentWnd = pParentWnd;
    m_dwStyle = cs.style;
    QWidget* widget = CreateWidget(cs.hwndParent ? AfxChildHost(cs.hwndParent) : nullptr);
    m_hWnd = widget;
    widget->setWindowTitle(ToQString(cs.lpszName));
    if (cs.cx > 0 && cs.cy > 0)
        widget->setGeometry(cs.x, cs.y, cs.cx, cs.cy);

    if (!SendMessage(WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    SendMessage(WM_SIZE, SIZE_RESTORED, MakePointParam(widget->width(), widget->height()));
    if (cs.hwndParent && (dwStyle & WS_VISIBLE))
        widget->show();
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    SendMessage(WM_DESTROY);
    auto* widget = qobject_cast<WndWidget*>(m_hWnd);
    if (widget)
        widget->detach();
    std::unique_ptr<QWidget> doomed(m_hWnd);
    doomed.reset();  // the children go with it and hear of it themselves
    AfxDestroyed(this);
    return TRUE;
}

void AfxDestroyed(CWnd* pWnd) {
    if (pWnd->m_hWnd == nullptr)
        return;
    pWnd->m_hWnd = nullptr;
    pWnd->OnNcDestroy();
    pWnd->PostNcDestroy();  // may delete pWnd
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE && AfxInModalLoop()) {
        // Destroyed now, the window would be freed under the modal loop's stack: the
        // loops end first and the close is carried out once they have returned.
        QPointer<QWidget> target(m_hWnd);
        AfxEndModalLoops([target] {
            if (CWnd* wnd = target ? CWnd::FromHandle(target) : nullptr)
                wnd->SendMessage(WM_CLOSE);
        });
        return 0;
    }
    CurrentMessage msg{s_pCurrentMsg, this, message, wParam, lParam};
    const CurrentMessage* saved = std::exchange(s_pCurrentMsg, &msg);
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    s_pCurrentMsg = saved;  // `this` may be gone by now
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT r = 0;
    switch (message) {
        case WM_NCCREATE:
            r = OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
            break;
        case WM_CREATE:
            r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
            break;
        case WM_DESTROY:
            OnDestroy();
            break;
        case WM_CLOSE:
            OnClose();
            break;
        case WM_SIZE:
            OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_MOVE:
            OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            break;
        case WM_PAINT:
            OnPaint();
            break;
        case WM_NCPAINT:
            OnNcPaint();
            break;
        case WM_NCCALCSIZE:
            OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            break;
        case WM_NCHITTEST:
            r = OnNcHitTest(PointFromParam(lParam));
            break;
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            break;
        case WM_NCACTIVATE:
            r = OnNcActivate(static_cast<BOOL>(wParam));
            break;
        case WM_ACTIVATE:
            OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
            break;
        case WM_NCMOUSEMOVE:
            OnNcMouseMove(static_cast<UINT>(wParam), PointFromParam(lParam));
            break;
        case WM_NCLBUTTONDOWN:
            OnNcLButtonDown(static_cast<UINT>(wParam), PointFromParam(lParam));
            break;
        case WM_NCLBUTTONUP:
            OnNcLButtonUp(static_cast<UINT>(wParam), PointFromParam(lParam));
            break;
        case WM_NCLBUTTONDBLCLK:
            OnNcLButtonDblClk(static_cast<UINT>(wParam), PointFromParam(lParam));
            break;
        case WM_NCMOUSEHOVER:
            OnNcMouseHover(static_cast<UINT>(wParam), PointFromParam(lParam));
            break;
        case WM_NCMOUSELEAVE:
            OnNcMouseLeave();
            break;
        case WM_SYSCOMMAND:
            OnSysCommand(static_cast<UINT>(wParam), lParam);
            break;
        case WM_COMMAND:
            if (!OnCommand(wParam, lParam))
                return FALSE;
            break;
        default:
            return FALSE;
    }
    *pResult = r;
    return TRUE;
}

LRESULT CWnd::Default() {
    // The innermost message of this window: a handler may send others before Default().
    for (const CurrentMessage* m = s_pCurrentMsg; m; m = m->outer)
        if (m->wnd == this)
            return DefWindowProc(m->message, m->wParam, m->lParam);
    return 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    QWidget* w = m_hWnd;
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow();
            return 0;
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_NCACTIVATE:
            return TRUE;
        case WM_SETTEXT:
            if (w)
                w->setWindowTitle(ToQString(*reinterpret_cast<const CString*>(lParam)));
            return TRUE;
        case WM_SETICON: {
            HICON icon = reinterpret_cast<HICON>(lParam);
            HICON& slot = wParam == ICON_SMALL ? m_hIconSmall : m_hIconBig;
            HICON previous = std::exchange(slot, icon);
            if (w && w->isWindow())
                w->setWindowIcon(icon ? *icon : QIcon());
            return reinterpret_cast<LRESULT>(previous);
        }
        case WM_GETICON:
            return reinterpret_cast<LRESULT>(wParam == ICON_SMALL ? m_hIconSmall : m_hIconBig);
        case WM_SYSCOMMAND:
            if (!w)
                return 0;
            switch (wParam & SC_COMMAND_MASK) {
                case SC_CLOSE: {
                    // The user's close of the main window: whatever would be lost with
                    // it is asked about first.
                    CWinApp* app = AfxGetApp();
                    if (app && app->m_pMainWnd == this && !AfxQueryClose(w))
                        break;
                    SendMessage(WM_CLOSE);
                    break;
                }
                case SC_MAXIMIZE:
                    ShowWindow(SW_MAXIMIZE);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(SW_MINIMIZE);
                    break;
                case SC_RESTORE:
                    if (w->isMinimized() || w->isMaximized())
                        ShowWindow(SW_RESTORE);
                    break;
                case SC_MOVE:
                    if (w->windowHandle())
                        w->windowHandle()->startSystemMove();
                    break;
                default:
                    break;
            }
            return 0;
        default:
            return 0;
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd)
        return FALSE;
    QPointer<QWidget> target(m_hWnd);
    return QMetaObject::invokeMethod(
        m_hWnd,
        [target, message, wParam, lParam] {
            if (CWnd* wnd = target ? CWnd::FromHandle(target) : nullptr)
                wnd->SendMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

BOOL CWnd::OnNcCreate(LPCREATESTRUCT) {
    return static_cast<BOOL>(Default());
}
int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        app->PostQuitMessage(0);
    }
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnNcPaint() {
    Default();
}
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
BOOL CWnd::OnNcActivate(BOOL) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnNcMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnNcLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnNcLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnNcMouseHover(UINT, CPoint) {
    Default();
}
void CWnd::OnNcMouseLeave() {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
BOOL CWnd::OnCommand(WPARAM, LPARAM) {
    return FALSE;
}

void CWnd::GetWindowRect(RECT* lpRect) const {
    *lpRect = CRect();
    if (!m_hWnd)
        return;
    QPoint origin =
        m_hWnd->isWindow() ? m_hWnd->geometry().topLeft() : m_hWnd->mapToGlobal(QPoint(0, 0));
    *lpRect =
        CRect(origin.x(), origin.y(), origin.x() + m_hWnd->width(), origin.y() + m_hWnd->height());
}

void CWnd::GetClientRect(RECT* lpRect) const {
    *lpRect = CRect();
    if (!m_hWnd)
        return;
    QWidget* host = AfxChildHost(m_hWnd);
    *lpRect = CRect(0, 0, host->width(), host->height());
}

void CWnd::ScreenToClient(POINT* lpPoint) const {
    if (!m_hWnd)
        return;
    QPoint p = AfxChildHost(m_hWnd)->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = p.x(), lpPoint->y = p.y();
}

void CWnd::ClientToScreen(POINT* lpPoint) const {
    if (!m_hWnd)
        return;
    QPoint p = AfxChildHost(m_hWnd)->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = p.x(), lpPoint->y = p.y();
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!m_hWnd)
        return FALSE;
    BOOL wasVisible = m_hWnd->isVisible();
    switch (nCmdShow) {
        case SW_HIDE:
            m_hWnd->hide();
            break;
        case SW_SHOWMAXIMIZED:
            m_hWnd->showMaximized();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            m_bMinimizeRequested = m_hWnd->isWindow() && AfxWindowSystemPlacesWindows();
            m_hWnd->showMinimized();
            break;
        case SW_RESTORE:
            if (m_hWnd->isMinimized()) {
                // Back to the state before it was minimized: a maximized window stays so.
                m_hWnd->setWindowState(m_hWnd->windowState() & ~Qt::WindowMinimized);
                m_hWnd->show();
                break;
            }
            [[fallthrough]];
        case SW_SHOWNORMAL: {
            const bool configured = AfxIsSizedByWindowSystem(m_hWnd);
            m_hWnd->showNormal();
            if (std::exchange(m_bRestorePending, false)) {
                const QRect rc(m_rcRestorePosition.left, m_rcRestorePosition.top,
                               m_rcRestorePosition.Width(), m_rcRestorePosition.Height());
                if (configured)
                    AfxPlaceWhenRestored(m_hWnd, rc);
                else
                    AfxSetWindowRect(m_hWnd, rc);
            }
            break;
        }
        default:
            m_hWnd->show();
            break;
    }
    return wasVisible;
}

BOOL CWnd::SetForegroundWindow() {
    if (!m_hWnd)
        return FALSE;
    if (std::exchange(m_bMinimizeRequested, false)) {
        // A minimized window stays so there until it is mapped anew: a client has no
        // request to take it out of that state, and its state reads normal once the
        // window system has configured it.
        const Qt::WindowStates state = m_hWnd->windowState() & ~Qt::WindowMinimized;
        m_hWnd->hide();
        m_hWnd->setWindowState(state);
        m_hWnd->show();
    }
    m_hWnd->raise();
    m_hWnd->activateWindow();
    return TRUE;
}

BOOL CWnd::IsZoomed() const {
    return m_hWnd && m_hWnd->isMaximized();
}
BOOL CWnd::IsIconic() const {
    return m_hWnd && m_hWnd->isMinimized();
}
BOOL CWnd::IsWindowVisible() const {
    return m_hWnd && m_hWnd->isVisible();
}

void CWnd::UpdateWindow() {
    if (m_hWnd)
        m_hWnd->repaint();
}

BOOL CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL /*bRepaint*/) {
    if (!m_hWnd)
        return FALSE;
    AfxSetWindowRect(m_hWnd, QRect(x, y, nWidth, nHeight));
    return TRUE;
}

void CWnd::SetWindowText(const CString& text) {
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text));
}

BOOL SetWindowText(HWND hWnd, const CString& text) {
    if (CWnd* pWnd = CWnd::FromHandle(hWnd)) {
        pWnd->SetWindowText(text);
        return TRUE;
    }
    if (!hWnd)
        return FALSE;
    hWnd->setWindowTitle(ToQString(text));
    return TRUE;
}

CString CWnd::GetWindowText() const {
    return m_hWnd ? ToU16String(m_hWnd->windowTitle()) : CString();
}

BOOL CWnd::InvalidateRect(const RECT* lpRect, BOOL /*bErase*/) {
    if (!m_hWnd)
        return FALSE;
    if (lpRect)
        m_hWnd->update(QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                             lpRect->bottom - lpRect->top));
    else
        m_hWnd->update();
    return TRUE;
}

BOOL CWnd::RedrawWindow() {
    if (!m_hWnd)
        return FALSE;
    m_hWnd->update();
    for (QWidget* child : m_hWnd->findChildren<QWidget*>())
        child->update();
    return TRUE;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
    return const_cast<CWnd*>(this)->SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL) != 0
               ? (bBigIcon ? m_hIconBig : m_hIconSmall)
               : nullptr;
}

HWND GetAncestor(HWND hwnd, UINT gaFlags) {
    return hwnd && gaFlags == GA_ROOT ? hwnd->window() : nullptr;
}

// Child hosts ---------------------------------------------------------------------------

QWidget* AfxChildHost(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    return ChildHosts().value(hWnd, hWnd);
}

void AfxSetChildHost(HWND hWnd, QWidget* host) {
    ChildHosts().insert(hWnd, host);
}

// Deferred positioning ------------------------------------------------------------------

struct DeferredPositions {
    struct Move {
        QPointer<QWidget> widget;
        int x, y, cx, cy;
        UINT flags;
    };
    std::vector<Move> moves;
};

HDWP BeginDeferWindowPos(int nNumWindows) {
    auto batch = std::make_shared<DeferredPositions>();
    batch->moves.reserve(nNumWindows > 0 ? static_cast<size_t>(nNumWindows) : 1u);
    return batch;
}

HDWP DeferWindowPos(const HDWP& hWinPosInfo, HWND hWnd, HWND /*hWndInsertAfter*/, int x, int y,
                    int cx, int cy, UINT uFlags) {
    if (!hWinPosInfo || !hWnd)
        return hWinPosInfo;
    hWinPosInfo->moves.push_back({hWnd, x, y, cx, cy, uFlags});
    return hWinPosInfo;
}

BOOL EndDeferWindowPos(const HDWP& hWinPosInfo) {
    if (!hWinPosInfo)
        return FALSE;
    for (const auto& m : hWinPosInfo->moves) {
        if (!m.widget)
            continue;
        QRect g = m.widget->geometry();
        if (!(m.flags & SWP_NOMOVE))
            g.moveTopLeft(QPoint(m.x, m.y));
        if (!(m.flags & SWP_NOSIZE))
            g.setSize(QSize(m.cx, m.cy));
        m.widget->setGeometry(g);
    }
    hWinPosInfo->moves.clear();
    return TRUE;
}
