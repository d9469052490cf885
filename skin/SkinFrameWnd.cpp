#include "skin/SkinFrameWnd.h"

#include <algorithm>

#include <QCoreApplication>

#include "platform/Menu.h"
#include "platform/Monitor.h"
#include "platform/System.h"
#include "skin/SkinImageStore.h"

using namespace Drawing;

// Geometry -------------------------------------------------------------------------------

const CaptionButton kSystemCaptionButtons[3] = {
    {IDB_SKIN_MINIMIZE, kSkinMinimizeButton, HTMINBUTTON, CaptionCommand::Minimize, 2, u"Minimize"},
    {IDB_SKIN_MAXIMIZE, kSkinMaximizeButton, HTMAXBUTTON, CaptionCommand::MaximizeRestore, 1,
     u"Maximize", u"Restore"},
    {IDB_SKIN_CLOSE, kSkinCloseButton, HTCLOSE, CaptionCommand::Close, 0, u"Close"},
};

POINT SkinMinTrackSize(POINT proposed) {
    if (proposed.x <= kCaptionMetrics.nMinTrackWidth)
        proposed.x = kCaptionMetrics.nMinTrackWidth;
    if (proposed.y <= kCaptionMetrics.nMinTrackHeight)
        proposed.y = kCaptionMetrics.nMinTrackHeight;
    return proposed;
}

void SkinTrackSizes(MINMAXINFO* lpMMI, const RECT& rcWork, UINT dpi) {
    POINT& smallest = lpMMI->ptMinTrackSize;
    POINT& largest = lpMMI->ptMaxTrackSize;
    smallest = SkinMinTrackSize(smallest);
    const CRect work(rcWork);
    if (!work.IsRectEmpty()) {
        smallest.x = std::min(smallest.x, work.Width());
        smallest.y = std::min(smallest.y, work.Height());
    }
    const int side = static_cast<int>(static_cast<long long>(kMaxWindowSide) *
                                      USER_DEFAULT_SCREEN_DPI / std::max(1u, dpi));
    largest.x = std::min(largest.x > 0 ? largest.x : side, side);
    largest.y = std::min(largest.y > 0 ? largest.y : side, side);
}

// Construction ---------------------------------------------------------------------------

CSkinFrameWnd::CSkinFrameWnd()
    : m_szSmallIcon{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)} {
    for (const CaptionButton& button : kSystemCaptionButtons)
        RegisterCaptionButton(button);
    m_pBkImage = CSkinImageStore::GetInstance()->GetImage(kSkinBackground, m_dPixelRatio);
    m_nHoverButton = -1;
    m_bNcTracking = FALSE;
    LayOut(FrameState::Restored);  // no window yet: the icon's hit area and the band
}

CSkinFrameWnd::~CSkinFrameWnd() = default;

void CSkinFrameWnd::RegisterCaptionButton(const CaptionButton& button) {
    Image* image = CSkinImageStore::GetInstance()->GetImage(button.pszImage, m_dPixelRatio);
    auto same = std::find_if(m_vecCaptionButtons.begin(), m_vecCaptionButtons.end(),
                             [&](const CaptionButton& b) { return b.nID == button.nID; });
    if (same == m_vecCaptionButtons.end()) {
        m_vecCaptionButtons.push_back(button);
        m_vecButtonImages.push_back(image);
    } else {
        *same = button;
        m_vecButtonImages[same - m_vecCaptionButtons.begin()] = image;
    }
    if (m_hWnd) {
        LayOut(CurrentState());
        AddButton(button.nID, m_layout.ButtonRect(button.nID), image);
    }
}

const CaptionButton* CSkinFrameWnd::FindCaptionButton(int nID) const {
    for (const CaptionButton& button : m_vecCaptionButtons) {
        if (button.nID == nID)
            return &button;
    }
    return nullptr;
}

BOOL CSkinFrameWnd::OnNcCreate(LPCREATESTRUCT /*lpCreateStruct*/) {
    if (!Default())
        return FALSE;
    LayOut(CurrentState());
    for (size_t i = 0; i < m_vecCaptionButtons.size(); ++i) {
        const int id = m_vecCaptionButtons[i].nID;
        AddButton(id, m_layout.ButtonRect(id), m_vecButtonImages[i]);
    }
    return TRUE;
}

void CSkinFrameWnd::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    if (!bCalcValidRects || !lpncsp)
        return;
    lpncsp->rgrc[0] = FrameLayout::ClientRect(lpncsp->rgrc[0], CurrentState());
}

FrameState CSkinFrameWnd::CurrentState() const {
    if (IsIconic())
        return FrameState::Minimized;
    if (IsFullScreen())
        return FrameState::FullScreen;
    return IsZoomed() ? FrameState::Maximized : FrameState::Restored;
}

FrameState CSkinFrameWnd::StateForSize(UINT nType) const {
    switch (nType) {
        case SIZE_RESTORED:  // a fullscreen window is restored, covering its screen
            return IsFullScreen() ? FrameState::FullScreen : FrameState::Restored;
        case SIZE_MINIMIZED:
            return FrameState::Minimized;
        case SIZE_MAXIMIZED:
            return FrameState::Maximized;
        default:  // another window was maximized or restored
            return CurrentState();
    }
}

void CSkinFrameWnd::LayOut(FrameState state) {
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    std::vector<CString> names;
    for (long i = 1; i <= get_accChildCount(); ++i)
        names.push_back(get_accName(i));
    m_layout = FrameLayout::Compute(SIZE{rcWindow.Width(), rcWindow.Height()}, state,
                                    m_vecCaptionButtons, m_szSmallIcon);
    // Maximize reads "Restore" once the window is maximized.
    for (long i = 1; i <= get_accChildCount() && size_t(i) <= names.size(); ++i)
        if (get_accName(i) != names[size_t(i - 1)])
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, m_hWnd, OBJID_CLIENT, i);
    m_nCaptionHeight = m_layout.nCaptionHeight;
    m_nBorderWidth = m_layout.nBorderWidth;
    m_rcIcon = m_layout.rcIcon;
    for (const CaptionButtonPlace& place : m_layout.buttons)
        MoveButton(place.nID, place.rc);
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
    return m_layout.ButtonFromPoint(CPoint(x, y), &rc);
}

void CSkinFrameWnd::PaintBackground(Graphics& g) const {
    const auto f = [](auto v) { return static_cast<REAL>(v); };
    const UINT IW = m_pBkImage->GetWidth(), IH = m_pBkImage->GetHeight();
    for (const BackgroundPiece& p : m_layout.pieces) {
        // Cells at the template's far edges are counted back from them as unsigned numbers:
        // a template smaller than its cells wraps them to positions outside it, and the
        // graphics refuses such sources, so those pieces draw nothing.
        const UINT sx = p.bSrcFromRight ? IW - UINT(p.nSrcX) : UINT(p.nSrcX);
        const UINT sy = p.bSrcFromBottom ? IH - UINT(p.nSrcY) : UINT(p.nSrcY);
        if (p.bUnscaled) {
            g.DrawImage(m_pBkImage, p.rcDest.left, p.rcDest.top, static_cast<int>(sx),
                        static_cast<int>(sy), p.nSrcWidth, p.nSrcHeight, UnitPixel);
        } else {
            g.DrawImage(
                m_pBkImage,
                RectF{f(p.rcDest.left), f(p.rcDest.top), f(p.rcDest.Width()), f(p.rcDest.Height())},
                f(sx), f(sy), f(p.nSrcWidth), f(p.nSrcHeight), UnitPixel);
        }
    }
}

double CSkinFrameWnd::AppPixelRatio() {
    return GetDpiForWindow(nullptr) / double(USER_DEFAULT_SCREEN_DPI);
}

void CSkinFrameWnd::UseImagesFor(double pixelRatio) {
    if (pixelRatio == m_dPixelRatio)
        return;
    m_dPixelRatio = pixelRatio;
    CSkinImageStore* store = CSkinImageStore::GetInstance();
    m_pBkImage = store->GetImage(kSkinBackground, pixelRatio);
    for (size_t i = 0; i < m_vecCaptionButtons.size(); ++i) {
        const CaptionButton& button = m_vecCaptionButtons[i];
        m_vecButtonImages[i] = store->GetImage(button.pszImage, pixelRatio);
        auto it = m_mapButtons.find(button.nID);
        if (it != m_mapButtons.end())
            it->second.m_pImage = m_vecButtonImages[i];
    }
}

void CSkinFrameWnd::OnNcPaint() {
    // The window context is the window's own paint: the platform's backing store already
    // double-buffers it, so the pieces go straight into it under the client exclusion and
    // only the band's pixels are touched.
    CWindowDC dc(this);
    UseImagesFor(GetDpiForWindow(m_hWnd) / double(USER_DEFAULT_SCREEN_DPI));
    if (m_pBkImage == nullptr)
        return;

    dc.ExcludeClipRect(&m_layout.rcClient);
    dc.SetBkMode(TRANSPARENT);
    Graphics& graphics = dc.GetGraphics();

    PaintBackground(graphics);

    const HICON icon = reinterpret_cast<HICON>(SendMessage(WM_GETICON, ICON_SMALL, 0));
    if (icon) {
        const CRect& rc = m_layout.rcIconImage;
        graphics.DrawIcon(icon, rc.left, rc.top, rc.Width(), rc.Height());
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
        const POINT origin = m_layout.TitleOrigin(icon != nullptr);
        graphics.DrawString(title, font,
                            RectF{static_cast<REAL>(origin.x), static_cast<REAL>(origin.y), 0, 0},
                            format, brush);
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
    const LRESULT hit = m_layout.HitTest(ScreenToWindow(point));
    return hit != kBaseHitTest ? hit : CFrameWndEx::OnNcHitTest(point);
}

void CSkinFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    MONITORINFO monitor;
    if (!GetMonitorInfo(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor))
        monitor.rcWork = CRect();
    SkinTrackSizes(lpMMI, monitor.rcWork, GetDpiForWindow(m_hWnd));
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
    const CaptionButton* button = FindCaptionButton(ButtonFromPoint(pt.x, pt.y, rc));
    if (button == nullptr) {
        Default();
        return;
    }
    CarryOut(*button);
}

void CSkinFrameWnd::CarryOut(const CaptionButton& button) {
    switch (button.command) {
        case CaptionCommand::Close:
            SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);  // the frame may be gone now
            return;
        case CaptionCommand::MaximizeRestore:
            SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
            return;
        case CaptionCommand::Minimize:
            SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return;
        case CaptionCommand::Click:
            m_mapButtons[button.nID].Click();
            OnNcPaint();
            return;
    }
}

// Accessibility ------------------------------------------------------------------------

long CSkinFrameWnd::get_accChildCount() {
    return static_cast<long>(m_layout.buttons.size());
}

const CaptionButtonPlace* CSkinFrameWnd::AccessibleButton(long nChild) const {
    if (nChild < 1 || size_t(nChild) > m_layout.readingOrder.size())
        return nullptr;
    return &m_layout.buttons[m_layout.readingOrder[size_t(nChild - 1)]];
}

namespace {

// The buttons' names above as the translations know them.
[[maybe_unused]] const char* const kCaptionButtonNames[] = {
    QT_TRANSLATE_NOOP("CaptionButton", "About"),    QT_TRANSLATE_NOOP("CaptionButton", "Minimize"),
    QT_TRANSLATE_NOOP("CaptionButton", "Maximize"), QT_TRANSLATE_NOOP("CaptionButton", "Restore"),
    QT_TRANSLATE_NOOP("CaptionButton", "Close"),
};

}  // namespace

CString CSkinFrameWnd::get_accName(long nChild) {
    const CaptionButtonPlace* place = AccessibleButton(nChild);
    if (!place || !place->pszAccessibleName)
        return CString();
    // In the desktop's language.
    return FromUtf8(QCoreApplication::translate("CaptionButton",
                                                ToUtf8(CString(place->pszAccessibleName)).c_str())
                        .toStdString());
}

long CSkinFrameWnd::get_accRole(long nChild) {
    const CaptionButtonPlace* place = AccessibleButton(nChild);
    return place ? place->nAccessibleRole : 0;
}

CRect CSkinFrameWnd::accLocation(long nChild) {
    const CaptionButtonPlace* place = AccessibleButton(nChild);
    return place ? place->rc : CRect();
}

BOOL CSkinFrameWnd::accDoDefaultAction(long nChild) {
    const CaptionButtonPlace* place = AccessibleButton(nChild);
    const CaptionButton* button = place ? FindCaptionButton(place->nID) : nullptr;
    if (!button)
        return FALSE;
    // As a click: the press, then the release over the button.
    PressButton(button->nID);
    CarryOut(*button);
    return TRUE;
}

void CSkinFrameWnd::OnNcLButtonDblClk(UINT /*nHitTest*/, CPoint point) {
    const CPoint pt = ScreenToWindow(point);
    RECT rc;
    const int id = ButtonFromPoint(pt.x, pt.y, rc);
    if (id != -1) {
        PressButton(id);  // a second press; the release that follows acts on it
    } else if (m_layout.rcCaption.PtInRect(pt)) {
        ShowWindow(IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
    }
    OnNcPaint();
}

void CSkinFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CFrameWndEx::OnSize(nType, cx, cy);

    LayOut(StateForSize(nType));
    // A window hidden behind another one's maximizing keeps its region too. The window
    // keeps a copy of the region it is given; without one (a fullscreen window has none) it
    // is a plain rectangle until a later size change succeeds.
    if (m_layout.bRegion && nType != SIZE_MAXHIDE) {
        const CRect& r = m_layout.rcRegion;
        m_rgnWindow.DeleteObject();
        if (m_rgnWindow.CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, m_layout.nRegionCorner,
                                           m_layout.nRegionCorner))
            SetWindowRgn(&m_rgnWindow, TRUE);
        else
            SetWindowRgn(nullptr, TRUE);
    }

    if (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED)
        OnNcPaint();
}

void CSkinFrameWnd::OnSysCommand(UINT nID, LPARAM lParam) {
    // A plain close destroys the window: nothing left to paint.
    if (nID != SC_CLOSE)
        OnNcPaint();
    CFrameWndEx::OnSysCommand(nID, lParam);
}
