// Windows and their messages. A CWnd is backed by a widget; the widget's events arrive
// as messages through WindowProc, and every message has a virtual handler whose base
// version gives the message the platform's default processing.
#pragma once

#include <memory>

#include "platform/Types.h"
#include "platform/WinApp.h"

class QWidget;
class QIcon;
class CMenu;
class CFrameWnd;

// An icon handle: the platform keeps the icon; handles stay valid for the process.
using HICON = const QIcon*;
// Loads an icon resource (the application registers its icon files by id).
HICON LoadIcon(UINT nResourceId);
void AfxRegisterIconResource(UINT nResourceId, const char* qtResourcePath);

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandle(HWND hWnd);

    // Creation: PreCreateWindow, then WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE and a first
    // WM_SIZE. A window with a parent becomes a child of it (of its client area, for a
    // frame). False when a handler refused.
    virtual BOOL CreateEx(DWORD dwExStyle, const char16_t* lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, void* lpParam = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL DestroyWindow();
    // Runs after the window is gone (WM_NCDESTROY); frames delete themselves here.
    virtual void PostNcDestroy() {}

    // Messages
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The platform's own processing of a message.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled, with its own parameters.
    LRESULT Default();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Handlers; each base version gives its message default processing.
    virtual BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnSize(UINT nType, int cx, int cy);
    // The window moved: x, y is its new top-left corner (a top-level window's on the screen).
    virtual void OnMove(int x, int y) {
        (void)x;
        (void)y;
    }
    virtual void OnPaint();
    virtual void OnNcPaint();
    virtual void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    virtual BOOL OnNcActivate(BOOL bActive);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual void OnNcMouseMove(UINT nHitTest, CPoint point);
    virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
    virtual void OnNcLButtonUp(UINT nHitTest, CPoint point);
    virtual void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    virtual void OnNcMouseHover(UINT nHitTest, CPoint point);
    virtual void OnNcMouseLeave();
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    // WM_COMMAND: true when the command was handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // Geometry and state. Window rectangles are in screen pixels; client rectangles
    // start at (0, 0).
    void GetWindowRect(RECT* lpRect) const;
    void GetClientRect(RECT* lpRect) const;
    void ScreenToClient(POINT* lpPoint) const;
    void ClientToScreen(POINT* lpPoint) const;
    BOOL ShowWindow(int nCmdShow);
    // Raises the window above the others and makes it the active window.
    BOOL SetForegroundWindow();
    BOOL IsZoomed() const;
    BOOL IsIconic() const;
    BOOL IsWindowVisible() const;
    void UpdateWindow();
    BOOL MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void SetWindowText(const CString& text);
    CString GetWindowText() const;
    BOOL InvalidateRect(const RECT* lpRect, BOOL bErase = TRUE);
    void Invalidate(BOOL bErase = TRUE) { InvalidateRect(nullptr, bErase); }
    // Repaints the whole window, its frame and every child.
    BOOL RedrawWindow();
    CWnd* GetParent() const { return m_pParentWnd; }
    // The first frame among the window's parents; none for a top-level window.
    CFrameWnd* GetParentFrame() const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;
    // The style the window was created with (after PreCreateWindow).
    DWORD GetStyle() const { return m_dwStyle; }
    // The rectangle (screen pixels) the window takes at its next restore, in place of the
    // one it had; until then it keeps its own, also when it is shown for the first time.
    void SetRestorePosition(const RECT& rc);
    // The window's system menu, made on first use; none for a window created without
    // WS_SYSMENU. bRevert puts the standard entries back and returns none.
    CMenu* GetSystemMenu(BOOL bRevert);

    // Accessibility: the parts the window draws itself (children without a window of
    // their own, such as a skinned frame's caption buttons) as assistive technologies see
    // them, numbered from 1 in the order they are read; the window's child windows follow
    // them. For a part: its name, its role (ROLE_SYSTEM_*), its rectangle in window
    // coordinates, and its default action (a push button's press: what a click does).
    virtual long get_accChildCount() { return 0; }
    virtual CString get_accName(long nChild) {
        (void)nChild;
        return CString();
    }
    virtual long get_accRole(long nChild) {
        (void)nChild;
        return 0;
    }
    virtual CRect accLocation(long nChild) {
        (void)nChild;
        return CRect();
    }
    virtual BOOL accDoDefaultAction(long nChild) {
        (void)nChild;
        return FALSE;
    }

protected:
    // Makes the backing widget; frames make a frameless top-level widget of their own.
    virtual QWidget* CreateWidget(QWidget* parent);

private:
    CWnd* m_pParentWnd = nullptr;
    DWORD m_dwStyle = 0;
    std::unique_ptr<CMenu> m_pSystemMenu;
    // Where the window goes at its next restore, if SetRestorePosition asked for one.
    CRect m_rcRestorePosition;
    bool m_bRestorePending = false;
    // Set by a request to minimize where the window system never reports that state
    // (Wayland), until the window is brought to the front again.
    bool m_bMinimizeRequested = false;
    HICON m_hIconSmall = nullptr;
    HICON m_hIconBig = nullptr;
    friend void AfxDestroyed(CWnd* pWnd);
};

// Sets the text of any window, one of the system's own or not; a top-level window shows
// it as its title. FALSE for no window.
BOOL SetWindowText(HWND hWnd, const CString& text);

// Tells assistive technologies that part idChild of the window changed
// (EVENT_OBJECT_NAMECHANGE: its name); idObject is OBJID_CLIENT.
void NotifyWinEvent(DWORD event, HWND hwnd, long idObject, long idChild);

// The top-level window a window belongs to (GA_ROOT): itself for a top-level one.
constexpr UINT GA_ROOT = 2;
HWND GetAncestor(HWND hwnd, UINT gaFlags);

// Where the children of a window live: a frame's client area, else the window itself.
QWidget* AfxChildHost(HWND hWnd);
// Binds a frame's client-area widget (set by the frame's own widget).
void AfxSetChildHost(HWND hWnd, QWidget* host);

// Deferred window positioning: moves happen together at EndDeferWindowPos.
struct DeferredPositions;
using HDWP = std::shared_ptr<DeferredPositions>;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
HDWP BeginDeferWindowPos(int nNumWindows);
HDWP DeferWindowPos(const HDWP& hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx,
                    int cy, UINT uFlags);
BOOL EndDeferWindowPos(const HDWP& hWinPosInfo);
