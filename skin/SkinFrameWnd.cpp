#include "skin/SkinFrameWnd.h"

#include "platform/Menu.h"
#include "platform/System.h"
#include "skin/SkinImageStore.h"

using namespace Drawing;

// Geometry -------------------------------------------------------------------------------

CRect SkinClientRect(const RECT& rcWindow, int nCaptionHeight, int nBorderWidth) {
    CRect rc(rcWindow);
    rc.top += nCaptionHeight;
    rc.left += nBorderWidth;
    rc.right -= nBorderWidth;
    rc.bottom -= nBorderWidth;
    return rc;
}

POINT SkinMinTrackSize(POINT proposed) {
    if (proposed.x <= kSkinMinTrackWidth)
        proposed.x = kSkinMinTrackWidth;
    if (proposed.y <= kSkinMinTrackHeight)
        proposed.y = kSkinMinTrackHeight;
    return proposed;
}

CRect SkinSystemButtonRect(int nID, int W) {
    // 20 x 22 each, 2 apart, 8 below the top, the close button 10 from the right edge.
    switch (nID) {
        case IDB_SKIN_MINIMIZE:
            return CRect(W - 74, 8, W - 54, 30);
        case IDB_SKIN_MAXIMIZE:
            return CRect(W - 52, 8, W - 32, 30);
        case IDB_SKIN_CLOSE:
            return CRect(W - 30, 8, W - 10, 30);
        default:
            return CRect();
    }
}

// Construction ---------------------------------------------------------------------------

CSkinFrameWnd::CSkinFrameWnd() {
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    for (const char16_t* name : {kSkinMinimizeButton, kSkinMaximizeButton, kSkinCloseButton})
        m_vecButtonImages.push_back(store->GetImage(name));
    m_pBkImage = store->GetImage(kSkinBackground);
    m_nHoverButton = -1;
    m_bNcTracking = FALSE;
    m_rcIcon =
        CRect(15, 13, 15 + GetSystemMetrics(SM_CXSMICON), 13 + GetSystemMetrics(SM_CYSMICON));
}

CSkinFrameWnd::~CSkinFrameWnd() = default;

BOOL CSkinFrameWnd::OnNcCreate(LPCREATESTRUCT /*lpCreateStruct*/) {
    if (!Default())
        return FALSE;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const int W0 = rcWindow.Width();
    const CRect rc(W0 - 35, 5, W0 - 15, 25);
    AddButton(IDB_SKIN_CLOSE, rc, m_vecButtonImages[2]);
    AddButton(IDB_SKIN_MAXIMIZE, rc, m_vecButtonImages[1]);
    AddButton(IDB_SKIN_MINIMIZE, rc, m_vecButtonImages[0]);
    AddButton(IDB_SKIN_ABOUT, rc, CSkinImageStore::GetInstance()->GetImage(kSkinAboutButton));
    return TRUE;
}

void CSkinFrameWnd::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    if (!bCalcValidRects || !lpncsp)
        return;
    lpncsp->rgrc[0] = SkinClientRect(lpncsp->rgrc[0], m_nCaptionHeight, m_nBorderWidth);
}

CDUIButton* CSkinFrameWnd::AddButton(int nID, const RECT& rc, Image* pImage) {
    CDUIButton button;
    button.m_rcButton = rc;
    button.m_bHover = button.m_bPressed = button.m_bDisabled = FALSE;
    button.m_pImage = pImage;
    button.m_nImageCount = 3;
    button.m_pIcon = nullptr;
    button.m_ptIcon = CPoint(0, 0);
    button.m_nID = nID;
    button.m_pOwner = this;
    CDUIButton& stored = m_mapButtons[nID];
    stored = button;
    return &stored;
}

void CSkinFrameWnd::MoveButton(int nID, const RECT& rc) {
    auto it = m_mapButtons.find(nID);
    if (it == m_mapButtons.end())
        return;
    CDUIButton& button = it->second;
    button.m_ptIcon = button.m_ptIcon + (CRect(rc).TopLeft() - button.m_rcButton.TopLeft());
    button.m_rcButton = rc;
}

int CSkinFrameWnd::ButtonFromPoint(int x, int y, RECT& rc) const {
    for (const auto& [id, button] : m_mapButtons) {
        if (button.m_rcButton.PtInRect(CPoint(x, y))) {
            rc = button.m_rcButton;
            return id;
        }
    }
    return -1;
}

void CSkinFrameWnd::PaintBackground(Graphics& g, int W, int H) {
    const int T = m_nCaptionHeight, B = m_nBorderWidth;
    const auto f = [](auto v) { return static_cast<REAL>(v); };
    // Unsigned differences, as the template positions are taken from the image's far
    // edges: an image smaller than the template wraps them to positions outside it,
    // and the graphics refuses such sources, so those pieces draw nothing.
    UINT IW = m_pBkImage->GetWidth(), IH = m_pBkImage->GetHeight();
    g.DrawImage(m_pBkImage, RectF{0, f(H - B), f(W), f(B)}, f(T), f(IH - UINT(B)), f(B), f(B),
                UnitPixel);
    IW = m_pBkImage->GetWidth(), IH = m_pBkImage->GetHeight();
    g.DrawImage(m_pBkImage, RectF{f(W - T), f(H - T), f(T), f(T)}, f(IW - UINT(T)), f(IH - UINT(T)),
                f(T), f(T), UnitPixel);
    IH = m_pBkImage->GetHeight();
    g.DrawImage(m_pBkImage, RectF{0, f(H - T), f(T), f(T)}, 0, f(IH - UINT(T)), f(T), f(T),
                UnitPixel);
    g.DrawImage(m_pBkImage, RectF{0, f(T), f(B), f(H - 2 * T)}, 0, f(T), f(B), f(B), UnitPixel);
    IW = m_pBkImage->GetWidth();
    g.DrawImage(m_pBkImage, RectF{f(W - B), f(T), f(B), f(H - 2 * T)}, f(IW - UINT(B)), f(T), f(B),
                f(B), UnitPixel);
    g.DrawImage(m_pBkImage, RectF{0, 0, f(W), f(T)}, 50, 0, 5, f(T), UnitPixel);
    g.DrawImage(m_pBkImage, 0, 0, 0, 0, 50, T, UnitPixel);
    IW = m_pBkImage->GetWidth();
    g.DrawImage(m_pBkImage, W - 50, 0, static_cast<int>(IW - 50u), 0, 50, T, UnitPixel);
}

void CSkinFrameWnd::OnNcPaint() {
    // The window context is the window's own paint: the platform's backing store already
    // double-buffers it, so the pieces go straight into it under the client exclusion and
    // only the band's pixels are touched.
    CWindowDC dc(this);
    if (m_pBkImage == nullptr)
        return;

    CRect rcWindow;
    GetWindowRect(&rcWindow);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    const int W = rcWindow.Width(), H = rcWindow.Height();
    CRect rcClient;
    GetClientRect(&rcClient);
    rcClient.OffsetRect(m_nBorderWidth, m_nCaptionHeight);
    dc.ExcludeClipRect(&rcClient);
    dc.SetBkMode(TRANSPARENT);
    Graphics& graphics = dc.GetGraphics();

    PaintBackground(graphics, W, H);

    int titleX = 15;
    if (HICON icon = reinterpret_cast<HICON>(SendMessage(WM_GETICON, ICON_SMALL, 0))) {
        graphics.DrawIcon(icon, 15, 11, GetSystemMetrics(SM_CXSMICON),
                          GetSystemMetrics(SM_CYSMICON));
        titleX = GetSystemMetrics(SM_CXSMICON) + 20;
    }

    const CString title = kSkinTitle;
    if (!title.empty()) {
        // The title font: 12 pixels, bold.
        const Font font(FontFamily(u"微软雅黑"), 12.0f, FontStyleBold, UnitPixel);
        StringFormat format(0, 0);
        format.SetFormatFlags(StringFormatFlagsNoWrap);
        format.SetAlignment(StringAlignmentNear);
        format.SetLineAlignment(StringAlignmentNear);
        const SolidBrush brush(0xFFFFFFFF);
        graphics.DrawString(title, font, RectF{static_cast<REAL>(titleX), 10.0f, 0, 0}, format,
                            brush);
    }

    CRect rcClip;
    dc.GetClipBox(&rcClip);
    for (auto& [id, button] : m_mapButtons) {
        CRect common;
        if (rcClip.IsRectEmpty() || common.IntersectRect(button.m_rcButton, rcClip))
            button.Paint(graphics);
    }

    dc.SelectClipRgn(nullptr);
}

// Non-client interaction -------------------------------------------------------------------

CPoint CSkinFrameWnd::ScreenToWindow(CPoint point) const {
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    return point - rcWindow.TopLeft();
}

LRESULT CSkinFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_UNINITMENUPOPUP:
            OnNcPaint();
            break;
        case WM_NCUAHDRAWCAPTION:
        case WM_NCUAHDRAWFRAME:
            OnNcPaint();
            return 0;
        default:
            break;
    }
    return CFrameWndEx::WindowProc(message, wParam, lParam);
}

LRESULT CSkinFrameWnd::OnNcHitTest(CPoint point) {
    const CPoint pt = ScreenToWindow(point);
    RECT rc;
    switch (ButtonFromPoint(pt.x, pt.y, rc)) {
        case IDB_SKIN_CLOSE:
            return HTCLOSE;
        case IDB_SKIN_MAXIMIZE:
            return HTMAXBUTTON;
        case IDB_SKIN_MINIMIZE:
            return HTMINBUTTON;
        case -1:
            if (m_rcIcon.PtInRect(pt))
                return HTSYSMENU;
            break;
        default:
            break;
    }
    return CFrameWndEx::OnNcHitTest(point);
}

void CSkinFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    lpMMI->ptMinTrackSize = SkinMinTrackSize(lpMMI->ptMinTrackSize);
    CFrameWndEx::OnGetMinMaxInfo(lpMMI);
}

BOOL CSkinFrameWnd::OnNcActivate(BOOL /*bActive*/) {
    OnNcPaint();
    return TRUE;
}

void CSkinFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CFrameWndEx::OnActivate(nState, pWndOther, bMinimized);
    OnNcPaint();
}

void CSkinFrameWnd::OnNcMouseMove(UINT nHitTest, CPoint point) {
    if (!m_bNcTracking) {
        TRACKMOUSEEVENT tme;
        tme.cbSize = sizeof(tme);
        tme.dwFlags = TME_NONCLIENT;
        tme.hwndTrack = m_hWnd;
        tme.dwHoverTime = 1;
        m_bNcTracking = _TrackMouseEvent(&tme);
    }
    if (nHitTest == HTCAPTION || (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT))
        Default();

    const CPoint pt = ScreenToWindow(point);
    RECT rc;
    const int id = ButtonFromPoint(pt.x, pt.y, rc);
    if (id == m_nHoverButton)
        return;
    if (m_nHoverButton != -1) {
        CDUIButton& previous = m_mapButtons[m_nHoverButton];
        if (!previous.m_bDisabled)
            previous.m_bPressed = previous.m_bHover = FALSE;
        m_nHoverButton = -1;
    }
    if (id != -1) {
        m_nHoverButton = id;
        CDUIButton& button = m_mapButtons[id];
        if (!button.m_bDisabled)
            button.m_bHover = TRUE;
    }
    OnNcPaint();
}

void CSkinFrameWnd::OnNcMouseHover(UINT /*nHitTest*/, CPoint /*point*/) {}

void CSkinFrameWnd::OnNcMouseLeave() {
    m_bNcTracking = FALSE;
    if (m_nHoverButton == -1)
        return;
    CDUIButton& button = m_mapButtons[m_nHoverButton];
    if (!button.m_bDisabled) {
        button.m_bPressed = button.m_bHover = FALSE;
        OnNcPaint();
    }
    m_nHoverButton = -1;
}

void CSkinFrameWnd::PressButton(int nID) {
    CDUIButton& button = m_mapButtons[nID];
    if (!button.m_bDisabled)
        button.m_bPressed = TRUE;
}

void CSkinFrameWnd::OnNcLButtonDown(UINT /*nHitTest*/, CPoint point) {
    const CPoint pt = ScreenToWindow(point);
    RECT rc;
    const int id = ButtonFromPoint(pt.x, pt.y, rc);
    if (id != -1) {
        PressButton(id);
        OnNcPaint();
        return;
    }
    if (m_rcIcon.PtInRect(pt)) {
        if (CMenu* pMenu = GetSystemMenu(FALSE))
            pMenu->TrackPopupMenu(0, point.x, point.y, this);
        return;
    }
    Default();
}

void CSkinFrameWnd::OnNcLButtonUp(UINT /*nHitTest*/, CPoint point) {
    const CPoint pt = ScreenToWindow(point);
    RECT rc;
    const int id = ButtonFromPoint(pt.x, pt.y, rc);
    switch (id) {
        case IDB_SKIN_CLOSE:
            // Restored first, so a window closed while maximized reopens restored.
            SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);  // the frame may be gone now
            return;
        case IDB_SKIN_MAXIMIZE:
            SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
            return;
        case IDB_SKIN_MINIMIZE:
            SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return;
        case -1:
            Default();
            return;
        default:
            m_mapButtons[id].Click();
            OnNcPaint();
            return;
    }
}

void CSkinFrameWnd::OnNcLButtonDblClk(UINT /*nHitTest*/, CPoint point) {
    CRect rcCaption;
    GetWindowRect(&rcCaption);
    rcCaption.bottom = rcCaption.top + m_nCaptionHeight;

    const CPoint pt = ScreenToWindow(point);
    RECT rc;
    const int id = ButtonFromPoint(pt.x, pt.y, rc);
    if (id != -1) {
        PressButton(id);  // a second press; the release that follows acts on it
    } else if (rcCaption.PtInRect(point)) {
        ShowWindow(IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
    }
    OnNcPaint();
}

void CSkinFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CFrameWndEx::OnSize(nType, cx, cy);

    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const int W = rcWindow.Width(), H = rcWindow.Height();
    if (nType != SIZE_MINIMIZED && nType != SIZE_MAXHIDE) {
        // The window keeps a copy of the region it is given; without one it is a plain
        // rectangle until a later size change succeeds.
        m_rgnWindow.DeleteObject();
        if (m_rgnWindow.CreateRoundRectRgn(0, 0, W + 1, H + 1, kSkinRegionCorner,
                                           kSkinRegionCorner))
            SetWindowRgn(&m_rgnWindow, TRUE);
        else
            SetWindowRgn(nullptr, TRUE);
    }

    for (int id : {IDB_SKIN_MINIMIZE, IDB_SKIN_MAXIMIZE, IDB_SKIN_CLOSE})
        MoveButton(id, SkinSystemButtonRect(id, W));

    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED)
        OnNcPaint();
}

void CSkinFrameWnd::OnSysCommand(UINT nID, LPARAM lParam) {
    // A plain close destroys the window: nothing left to paint.
    if (nID != SC_CLOSE)
        OnNcPaint();
    CFrameWndEx::OnSysCommand(nID, lParam);
}
