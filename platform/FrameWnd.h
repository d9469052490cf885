// Frame windows: a frameless top-level window whose outer band is the non-client area.
// The client area is a child widget placed where WM_NCCALCSIZE says; the frame's
// children (the view, an embedded browser) live in it and are clipped by it. Events on
// the band become the non-client messages:
//   paint            -> WM_NCPAINT (the window context draws into the live paint)
//   mouse on band    -> WM_NCHITTEST (screen point), then WM_NCMOUSEMOVE,
//                       WM_NCLBUTTONDOWN, WM_NCLBUTTONUP or WM_NCLBUTTONDBLCLK with the
//                       hit-test code and the screen point; HTCLIENT points are the
//                       client's and produce none. The cursor follows the hit-test code
//                       (the resize cursors on the edges).
//   pointer gone     -> WM_NCMOUSELEAVE, once per tracking request (_TrackMouseEvent)
//   activation       -> WM_NCACTIVATE, then WM_ACTIVATE
//   size change      -> WM_GETMINMAXINFO, WM_NCCALCSIZE, then WM_SIZE with the client size
//   window region    -> the window's mask
// Default processing: a press on HTCAPTION sends WM_SYSCOMMAND SC_MOVE | HTCAPTION, on a
// sizing code SC_SIZE | WMSZ_*; those start the window manager's move or resize once the
// pointer has travelled the drag distance (a hand-driven one where the window manager
// refuses). A caption double-click maximizes or restores. SC_MOVE and SC_SIZE from the
// system menu let the window follow the pointer until the next click; the other system
// commands change the window's state.
#pragma once

#include <memory>

#include "platform/Wnd.h"

struct CCreateContext;
class CCmdUI;
struct CRuntimeClass;
class CDocument;
class CView;

class QKeyEvent;
class QRegion;

// A region of window coordinates (right and bottom exclusive).
class CRgn {
public:
    CRgn();
    ~CRgn();
    CRgn(const CRgn&) = delete;
    CRgn& operator=(const CRgn&) = delete;

    // A rectangle with corners rounded by an ellipse of w3 x h3. False when the
    // rectangle is empty.
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w3, int h3);
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    bool IsNull() const { return m_region == nullptr; }
    BOOL PtInRegion(int x, int y) const;
    // Drops the region. A window given this region keeps its own copy, so dropping it
    // (or not) never affects the window.
    void DeleteObject();
    const QRegion* Region() const { return m_region.get(); }

private:
    std::unique_ptr<QRegion> m_region;
};

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = 0;
};
// Asks for WM_NCMOUSELEAVE (TME_NONCLIENT) when the pointer next leaves the window's
// non-client area. False for a window that is not a frame.
BOOL _TrackMouseEvent(TRACKMOUSEEVENT* lpEventTrack);

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // A top-level frame with the title and the window rectangle (screen pixels).
    virtual BOOL Create(const char16_t* lpszClassName, const char16_t* lpszWindowName,
                        DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = CRect(),
                        CWnd* pParentWnd = nullptr, void* lpParam = nullptr);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Gives the window a copy of the region as its mask; null: no mask.
    int SetWindowRgn(CRgn* pRgn, BOOL bRedraw);
    // Placement of the client area, as the last WM_NCCALCSIZE left it (window
    // coordinates).
    CRect GetClientAreaInWindow() const;
    // Sends WM_NCCALCSIZE for the current window rectangle and places the client area.
    void RecalcClientArea();

    static const CRuntimeClass classCFrameWnd;

    // Document frames: the window made from a resource id with a creation context; its
    // client creation makes the view of the context.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                           CCreateContext* pContext);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    // Places the view over the whole client area.
    virtual void RecalcLayout();
    // The state of a command now, as its update handler says (enabled unless it says
    // otherwise). A key of the frame's accelerator table whose command is disabled is not
    // taken: it goes on as if the table did not have it.
    virtual void OnUpdateCommand(CCmdUI* pCmdUI) { (void)pCmdUI; }

    // Fullscreen: the window covers its screen, with nothing of the window system's
    // around it. Leaving gives it back the state it had before: maximized, or restored at
    // its rectangle once the window system has answered.
    void SetFullScreen(BOOL bFullScreen);
    BOOL IsFullScreen() const;
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pView) { m_pViewActive = pView; }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    // The frame object deletes itself once its window is gone (frames made from class
    // information by a document template).
    BOOL m_bAutoDelete = FALSE;
    UINT m_nIDHelp = 0;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    bool m_bZoomedBeforeFullScreen = false;
    CRect m_rcBeforeFullScreen;
    // Asks WM_GETMINMAXINFO for the smallest and largest sizes (the platform proposes
    // 136 x 39 and the virtual desktop) and gives them to the window.
    void ApplyMinMaxInfo();
    // Resizes a window larger than its largest size or smaller than its smallest back within
    // them; false when it fits.
    bool KeepWithinTrackSize();
    CView* m_pViewActive = nullptr;
    std::unique_ptr<QRegion> m_windowRegion;
};

// The frame with the extended frame's behaviour (docking, visual managers) left out:
// the base of the skinned frame.
class CFrameWndEx : public CFrameWnd {
public:
    static const CRuntimeClass classCFrameWndEx;
    CFrameWndEx() = default;
};

// The platform's hit test of a resizable window with a caption: sizing codes within
// the sizing grip of the outer edges (none when maximized), HTCAPTION above the client
// area, HTCLIENT inside it, HTBORDER elsewhere on the band, HTNOWHERE outside. All in
// window coordinates.
LRESULT DefaultFrameHitTest(const CRect& rcWindow, const CRect& rcClient, CPoint pt,
                            BOOL bMaximized);
constexpr int kFrameSizingGrip = 4;

// Keys that send a command to a frame made from that resource id ("Ctrl+P"; "Num+"
// names the keypad): pressed where the frame's window has the focus, or left unhandled by
// a page in it.
void AfxRegisterAccelerator(UINT nTableId, const char* keys, UINT nCommand);
// Keys the frame takes before whatever has the focus in its window (a page keeps some,
// such as Esc, to itself), while their command is enabled.
void AfxRegisterWindowKey(UINT nTableId, const char* keys, UINT nCommand);
// The command of the table for a key press (its keys and modifiers exactly); 0 for none.
// Windows that are no frames use their table through it.
UINT AfxFindAccelerator(UINT nTableId, const QKeyEvent* pKey);

// The window rectangle of a move (wmsz 0) or a resize from the WMSZ_* edge after the
// pointer travelled delta, keeping at least the minimum size (the opposite edges stay).
CRect DragRect(const CRect& rcStart, CPoint delta, UINT wmsz, SIZE minimum);
