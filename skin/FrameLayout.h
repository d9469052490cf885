// The geometry of the skinned frame as one value: computed from the window's size, its
// state and the caption buttons, and read by the frame's size handling, hit test and
// painting. Window coordinates throughout: pixels from the window rectangle's top-left
// corner, rectangles with right and bottom exclusive.
#pragma once

#include <vector>

#include "platform/Types.h"

// The caption metrics of the skin. scripts/make_default_skin.py reads these numbers from
// here when it draws the default skin.
struct CaptionMetrics {
    int nCaptionHeight = 38;  // the caption band; also the side of the template's bottom corners
    int nBorderWidth = 3;     // the left, right and bottom frame
    int nButtonWidth = 20;    // one caption button, and one frame of its image strip
    int nButtonHeight = 22;
    int nButtonTop = 8;           // the row of caption buttons, below the window's top edge
    int nButtonGap = 2;           // between neighbouring buttons
    int nButtonRightMargin = 10;  // the rightmost button's right edge from the window's
    int nIconLeft = 15;           // where the small icon is drawn
    int nIconTop = 11;
    int nIconHitTop = 13;      // its hit area (the system menu) begins two rows lower
    int nTitleLeft = 15;       // the title's origin without an icon
    int nTitleAfterIcon = 20;  // with one: the icon's width and this
    int nTitleTop = 10;
    int nCaptionEndWidth = 50;    // the template's caption ends, drawn unscaled
    int nCaptionMiddleWidth = 5;  // its stretchable middle, from column nCaptionEndWidth
    int nRegionCorner = 5;        // width and height of the ellipse rounding the region
    int nMinTrackWidth = 951;     // the smallest window
    int nMinTrackHeight = 681;
};
inline constexpr CaptionMetrics kCaptionMetrics;

// FullScreen: the window covers its screen with no frame at all; its client area is the
// whole window.
enum class FrameState { Restored, Maximized, Minimized, FullScreen };

// What a release over a caption button does.
enum class CaptionCommand {
    Click,            // completes the button's click: WM_COMMAND with its id, posted to its owner
    Close,            // SC_RESTORE, then SC_CLOSE, so that a maximized window reopens restored
    MaximizeRestore,  // SC_RESTORE when maximized, else SC_MAXIMIZE
    Minimize,         // SC_MINIMIZE
};

// The hit-test answer of a caption button that leaves the answer to the frame base class.
constexpr LRESULT kBaseHitTest = HTNOWHERE;

// A caption button as data: everything the frame needs to make, place, hit-test and press
// it. The window that owns the button's command registers it.
struct CaptionButton {
    int nID;                   // its command id; the key of the frame's button map
    const char16_t* pszImage;  // its strip (normal, hover, pressed), relative to the skin folder
    LRESULT nHitTest;          // the hit test's answer over it
    CaptionCommand command;    // what a release over it does
    int nOrder;                // its place in the row, counted from the right edge (0: rightmost)
    // What assistive technologies call it ("Close"), and while the window is maximized,
    // if that differs ("Restore"); its role for them.
    const char16_t* pszAccessibleName = nullptr;
    const char16_t* pszAccessibleNameMaximized = nullptr;
    long nAccessibleRole = ROLE_SYSTEM_PUSHBUTTON;
};

// One piece of the background: where it goes and which cell of the template it is cut from.
struct BackgroundPiece {
    CRect rcDest;
    // The cell: x from the template's left edge or back from its right edge, y from its top
    // or back from its bottom.
    int nSrcX, nSrcY, nSrcWidth, nSrcHeight;
    bool bSrcFromRight, bSrcFromBottom;
    bool bUnscaled;  // drawn 1:1 at rcDest's top-left corner; otherwise stretched onto rcDest
};

struct CaptionButtonPlace {
    int nID;
    CRect rc;
    LRESULT nHitTest;
    const char16_t* pszAccessibleName;  // for the window's state; may be none
    long nAccessibleRole;
};

struct FrameLayout {
    static FrameLayout Compute(SIZE window, FrameState state,
                               const std::vector<CaptionButton>& buttons, SIZE smallIcon,
                               const CaptionMetrics& metrics = kCaptionMetrics);
    // The client rectangle inside a window rectangle, in the same coordinates.
    static CRect ClientRect(const RECT& rcWindow, FrameState state,
                            const CaptionMetrics& metrics = kCaptionMetrics);

    // Id of the first button, in ascending id, containing the point; -1 when none (rc then
    // unchanged).
    int ButtonFromPoint(POINT pt, RECT* rc = nullptr) const;
    // The frame's own answer at a point: the code of the button there, HTSYSMENU on the
    // icon, else kBaseHitTest (the caption band, the edges and the client area are the base
    // class's to answer).
    LRESULT HitTest(POINT pt) const;
    // Where the button with that id goes; empty for an id not in the row.
    CRect ButtonRect(int nID) const;
    POINT TitleOrigin(bool bBesideIcon) const { return bBesideIcon ? ptTitleBesideIcon : ptTitle; }

    FrameState state = FrameState::Restored;
    CRect rcWindow;   // (0, 0, W, H)
    CRect rcClient;   // the client area
    CRect rcCaption;  // the caption band: a double-click there maximizes or restores
    int nCaptionHeight = 0;
    int nBorderWidth = 0;
    std::vector<BackgroundPiece> pieces;      // in drawing order
    std::vector<CaptionButtonPlace> buttons;  // in ascending id
    // The buttons as they are read to a user: left to right (indexes into buttons).
    std::vector<size_t> readingOrder;
    CRect rcIconImage;        // where the small icon is drawn
    CRect rcIcon;             // the icon's hit area: a press opens the system menu
    POINT ptTitle;            // the title's origin without an icon
    POINT ptTitleBesideIcon;  // and with one
    bool bRegion = false;     // a minimized window keeps the region it had
    CRect rcRegion;           // rounded by an ellipse of nRegionCorner; empty: no region at all
    int nRegionCorner = 0;
};
