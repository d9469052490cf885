// A frame window that draws its own non-client area from the skin: a background image
// cut into caption, borders and corners, the small icon, a fixed title and image caption
// buttons (minimize, maximize/restore, close, and those a derived frame registers). Its
// geometry is one FrameLayout, computed at every size change. Window coordinates
// throughout: pixels from the window rectangle's top-left corner.
#pragma once

#include <map>
#include <vector>

#include "platform/DocView.h"
#include "platform/Drawing.h"
#include "platform/FrameWnd.h"
#include "skin/DUIButton.h"
#include "skin/FrameLayout.h"

// The system buttons' ids.
constexpr int IDB_SKIN_CLOSE = 110;
constexpr int IDB_SKIN_MAXIMIZE = 111;
constexpr int IDB_SKIN_MINIMIZE = 112;

// Skin file names, relative to the skin folder.
inline constexpr char16_t kSkinBackground[] = u"dialog/DialogBkg.png";
inline constexpr char16_t kSkinMinimizeButton[] = u"dialog/dlg_minimize_button.bmp";
inline constexpr char16_t kSkinMaximizeButton[] = u"dialog/dlg_maxmize_button.bmp";
inline constexpr char16_t kSkinCloseButton[] = u"dialog/dlg_close_btn.bmp";

// The title drawn in the caption (not the window's text).
inline constexpr char16_t kSkinTitle[] = u"ORVANE";

// The system buttons every skinned frame has, in the order of their images in
// m_vecButtonImages: minimize, maximize/restore, close.
extern const CaptionButton kSystemCaptionButtons[3];

// The smallest tracking size for a proposed one: at least 951 x 681.
POINT SkinMinTrackSize(POINT proposed);
// The largest window side, in device pixels: the engine composites nothing larger than
// its largest texture (16384 on Mesa's software rasterizer) and the painter's surfaces
// stop there too (Drawing::kMaxSurfaceSide).
constexpr int kMaxWindowSide = Drawing::kMaxSurfaceSide;
// The frame's tracking sizes for the proposed ones, on a monitor with that work area and
// dots per inch: the smallest is SkinMinTrackSize's but never larger than the work area,
// so that the window fits its screen at any scale; the largest is at most the one proposed
// (the virtual desktop) and never more than kMaxWindowSide device pixels a side.
void SkinTrackSizes(MINMAXINFO* lpMMI, const RECT& rcWork, UINT dpi);

class CSkinFrameWnd : public CFrameWndEx {
    DECLARE_DYNCREATE(CSkinFrameWnd)
public:
    CSkinFrameWnd();
    ~CSkinFrameWnd() override;

    // Repaints for the closing of a pop-up menu and instead of the platform's own caption
    // and frame drawing; everything else as the base.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct) override;
    // The client area is the window minus the caption band and the borders.
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    // Paints the whole non-client area. Called directly by handlers that want the frame
    // redrawn: outside the window's paint the window context asks for a repaint instead.
    void OnNcPaint() override;

    // Non-client interaction. Mouse points arrive in screen coordinates.
    LRESULT OnNcHitTest(CPoint point) override;
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI) override;
    BOOL OnNcActivate(BOOL bActive) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnNcMouseMove(UINT nHitTest, CPoint point) override;
    void OnNcMouseHover(UINT nHitTest, CPoint point) override;
    void OnNcMouseLeave() override;
    void OnNcLButtonDown(UINT nHitTest, CPoint point) override;
    void OnNcLButtonUp(UINT nHitTest, CPoint point) override;
    void OnNcLButtonDblClk(UINT nHitTest, CPoint point) override;
    // The layout for the new size (for every size type), the rounded region and a repaint.
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;

    // The caption buttons as push buttons to assistive technologies, left to right, named
    // by their data for the window's state; their press is a click.
    long get_accChildCount() override;
    CString get_accName(long nChild) override;
    long get_accRole(long nChild) override;
    CRect accLocation(long nChild) override;
    BOOL accDoDefaultAction(long nChild) override;

    // Registers a caption button: made when the window is created (at once, if it exists),
    // placed by the layout, answered for by the hit test and pressed as its data says. A
    // second registration of an id replaces the first.
    void RegisterCaptionButton(const CaptionButton& button);
    // Stores a button value (replacing one with the same id) and returns the stored value.
    CDUIButton* AddButton(int nID, const RECT& rc, Drawing::Image* pImage);
    // Moves a button to rc, and its icon by the same offset; nothing for an unknown id.
    void MoveButton(int nID, const RECT& rc);
    // Id of the first button, in ascending id, containing the window point; -1 when
    // none (rc then unchanged).
    int ButtonFromPoint(int x, int y, RECT& rc) const;

    // The caption band's height, the border's width, the icon's hit area and the buttons'
    // rectangles are the current layout's values.
    int m_nCaptionHeight = kCaptionMetrics.nCaptionHeight;
    int m_nBorderWidth = kCaptionMetrics.nBorderWidth;
    Drawing::Image* m_pBkImage = nullptr;
    std::map<int, CDUIButton> m_mapButtons;
    int m_nHoverButton = -1;
    BOOL m_bNcTracking = FALSE;
    CRgn m_rgnWindow;
    // The images of the registered buttons, in the order of registration.
    std::vector<Drawing::Image*> m_vecButtonImages;
    CRect m_rcIcon;
    std::vector<CaptionButton> m_vecCaptionButtons;

protected:
    // A press on a caption button: pressed unless disabled.
    void PressButton(int nID);
    // What a release over the button does (its command).
    void CarryOut(const CaptionButton& button);
    // The button read as part nChild (from 1); none past the last.
    const CaptionButtonPlace* AccessibleButton(long nChild) const;
    // A screen point in window coordinates.
    CPoint ScreenToWindow(CPoint point) const;
    // The window's state now, and the state a size change of that type reports.
    FrameState CurrentState() const;
    FrameState StateForSize(UINT nType) const;
    // Computes the layout for the window's size in that state and moves the buttons to
    // their places.
    void LayOut(FrameState state);
    void PaintBackground(Drawing::Graphics& graphics) const;
    // Takes the skin's images for a device of that pixel ratio (its @2x art above 1), for
    // the background and every caption button.
    void UseImagesFor(double pixelRatio);
    const CaptionButton* FindCaptionButton(int nID) const;

private:
    SIZE m_szSmallIcon;  // the small-icon metrics, read once at construction
    // The device pixel ratio the images are for: the application's at construction, the
    // window's from its first paint on.
    double m_dPixelRatio = AppPixelRatio();
    static double AppPixelRatio();
    FrameLayout m_layout;
};
