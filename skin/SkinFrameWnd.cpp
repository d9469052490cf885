#include "skin/SkinFrameWnd.h"

#include "platform/System.h"
#include "skin/SkinImageStore.h"

using namespace Drawing;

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
    RECT& rc = lpncsp->rgrc[0];
    rc.top += m_nCaptionHeight;
    rc.left += m_nBorderWidth;
    rc.right -= m_nBorderWidth;
    rc.bottom -= m_nBorderWidth;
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
