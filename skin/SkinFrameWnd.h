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

class CSkinFrameWnd : public CFrameWndEx {
    DECLARE_DYNCREATE(CSkinFrameWnd)
public:
    CSkinFrameWnd();
    ~CSkinFrameWnd() override;

    BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct) override;
    // The client area is the window minus the caption band and the borders.
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) override;
    // Paints the whole non-client area. Called directly by handlers that want the frame
    // redrawn: outside the window's paint the window context asks for a repaint instead.
    void OnNcPaint() override;

    // Stores a button (replacing one with the same id) and returns the stored value.
    CDUIButton* AddButton(int nID, const RECT& rc, Drawing::Image* pImage);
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
    // The background pieces, in the order drawn (a to h); W x H window, IW x IH image.
    void PaintBackground(Drawing::Graphics& graphics, int W, int H);
};
