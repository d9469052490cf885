// A frame window that draws its own non-client area from the skin: a background image
// cut into caption, borders and corners, the small icon, a fixed title and image caption
// buttons (about, minimize, maximize/restore, close). Window coordinates throughout:
// pixels from the window rectangle's top-left corner.
#pragma once

#include <map>
#include <vector>

#include "platform/DocView.h"
#include "platform/Drawing.h"
#include "platform/FrameWnd.h"
#include "skin/DUIButton.h"

// Caption button ids.
constexpr int IDB_SKIN_ABOUT = 10;
constexpr int IDB_SKIN_CLOSE = 110;
constexpr int IDB_SKIN_MAXIMIZE = 111;
constexpr int IDB_SKIN_MINIMIZE = 112;

// Skin file names, relative to the skin folder.
inline constexpr char16_t kSkinBackground[] = u"dialog/DialogBkg.png";
inline constexpr char16_t kSkinMinimizeButton[] = u"dialog/dlg_minimize_button.bmp";
inline constexpr char16_t kSkinMaximizeButton[] = u"dialog/dlg_maxmize_button.bmp";
inline constexpr char16_t kSkinCloseButton[] = u"dialog/dlg_close_btn.bmp";
inline constexpr char16_t kSkinAboutButton[] = u"Button.png";

// The title drawn in the caption (not the window's text).
inline constexpr char16_t kSkinTitle[] = u"ORVANE";

// Geometry of the frame, window coordinates.
constexpr int kSkinMinTrackWidth = 951;
constexpr int kSkinMinTrackHeight = 681;
constexpr int kSkinRegionCorner = 5;  // width and height of the corner ellipse

// The client rectangle inside a proposed window rectangle: the caption band off the top,
// the border off the other sides.
CRect SkinClientRect(const RECT& rcWindow, int nCaptionHeight, int nBorderWidth);
// The smallest tracking size for a proposed one: at least 951 x 681.
POINT SkinMinTrackSize(POINT proposed);
// Where a system button (close, maximize/restore, minimize) sits in a window W wide;
// empty for any other id.
CRect SkinSystemButtonRect(int nID, int W);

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
    // Region and system-button layout; frames that place buttons of their own run this
    // first.
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;

    // Stores a button (replacing one with the same id) and returns the stored value.
    CDUIButton* AddButton(int nID, const RECT& rc, Drawing::Image* pImage);
    // Moves a button to rc, and its icon by the same offset; nothing for an unknown id.
    void MoveButton(int nID, const RECT& rc);
    // Id of the first button, in ascending id, containing the window point; -1 when
    // none (rc then unchanged).
    int ButtonFromPoint(int x, int y, RECT& rc) const;

    int m_nCaptionHeight = 38;
    int m_nBorderWidth = 3;
    Drawing::Image* m_pBkImage = nullptr;
    std::map<int, CDUIButton> m_mapButtons;
    int m_nHoverButton = -1;
    BOOL m_bNcTracking = FALSE;
    CRgn m_rgnWindow;
    std::vector<Drawing::Image*> m_vecButtonImages;
    CRect m_rcIcon;

protected:
    // A press on a caption button: pressed unless disabled.
    void PressButton(int nID);
    // A screen point in window coordinates.
    CPoint ScreenToWindow(CPoint point) const;
    // The background pieces, in the order drawn (a to h); W x H window, IW x IH image.
    void PaintBackground(Drawing::Graphics& graphics, int W, int H);
};
