#include "skin/FrameLayout.h"

#include <algorithm>

CRect FrameLayout::ClientRect(const RECT& rcWindow, FrameState state, const CaptionMetrics& m) {
    CRect rc(rcWindow);
    if (state == FrameState::FullScreen)
        return rc;
    rc.top += m.nCaptionHeight;
    rc.left += m.nBorderWidth;
    rc.right -= m.nBorderWidth;
    rc.bottom -= m.nBorderWidth;
    return rc;
}

FrameLayout FrameLayout::Compute(SIZE window, FrameState state,
                                 const std::vector<CaptionButton>& buttons, SIZE smallIcon,
                                 const CaptionMetrics& m) {
    FrameLayout l;
    const int W = window.cx, H = window.cy, T = m.nCaptionHeight, B = m.nBorderWidth;
    l.state = state;
    l.rcWindow = CRect(0, 0, W, H);
    l.rcClient = ClientRect(l.rcWindow, state, m);
    if (state == FrameState::FullScreen) {
        // Nothing of the frame: no band, no button, a rectangular window.
        l.bRegion = true;
        l.ptTitle = l.ptTitleBesideIcon = POINT{m.nTitleLeft, m.nTitleTop};
        return l;
    }
    l.rcCaption = CRect(0, 0, W, T);
    l.nCaptionHeight = T;
    l.nBorderWidth = B;

    // The borders and the caption middle are stretched from small cells of the template;
    // the corners and the caption ends are its own pixels.
    const int E = m.nCaptionEndWidth;
    l.pieces = {
        {CRect(0, H - B, W, H), T, B, B, B, false, true, false},      // bottom border
        {CRect(W - T, H - T, W, H), T, T, T, T, true, true, false},   // bottom-right corner
        {CRect(0, H - T, T, H), 0, T, T, T, false, true, false},      // bottom-left corner
        {CRect(0, T, B, H - T), 0, T, B, B, false, false, false},     // left border
        {CRect(W - B, T, W, H - T), B, T, B, B, true, false, false},  // right border
        {CRect(0, 0, W, T), E, 0, m.nCaptionMiddleWidth, T, false, false, false},  // middle
        {CRect(0, 0, E, T), 0, 0, E, T, false, false, true},     // caption's left end
        {CRect(W - E, 0, W, T), E, 0, E, T, true, false, true},  // and its right end
    };

    // The buttons stand in one row from the right edge, in their order.
    std::vector<const CaptionButton*> row;
    for (const CaptionButton& button : buttons)
        row.push_back(&button);
    std::stable_sort(row.begin(), row.end(), [](const CaptionButton* a, const CaptionButton* b) {
        return a->nOrder < b->nOrder;
    });
    int right = W - m.nButtonRightMargin;
    for (const CaptionButton* button : row) {
        const CRect rc(right - m.nButtonWidth, m.nButtonTop, right, m.nButtonTop + m.nButtonHeight);
        const bool maximized = state == FrameState::Maximized && button->pszAccessibleNameMaximized;
        l.buttons.push_back(
            {button->nID, rc, button->nHitTest,
             maximized ? button->pszAccessibleNameMaximized : button->pszAccessibleName,
             button->nAccessibleRole});
        right = rc.left - m.nButtonGap;
    }
    std::sort(
        l.buttons.begin(), l.buttons.end(),
        [](const CaptionButtonPlace& a, const CaptionButtonPlace& b) { return a.nID < b.nID; });
    for (size_t i = 0; i < l.buttons.size(); ++i)
        l.readingOrder.push_back(i);
    std::stable_sort(l.readingOrder.begin(), l.readingOrder.end(), [&](size_t a, size_t b) {
        return l.buttons[a].rc.left < l.buttons[b].rc.left;
    });

    l.rcIconImage =
        CRect(m.nIconLeft, m.nIconTop, m.nIconLeft + smallIcon.cx, m.nIconTop + smallIcon.cy);
    l.rcIcon =
        CRect(m.nIconLeft, m.nIconHitTop, m.nIconLeft + smallIcon.cx, m.nIconHitTop + smallIcon.cy);
    l.ptTitle = POINT{m.nTitleLeft, m.nTitleTop};
    l.ptTitleBesideIcon = POINT{smallIcon.cx + m.nTitleAfterIcon, m.nTitleTop};

    // One pixel wider and taller than the window: the rounded edges then fall on its last
    // row and column.
    l.bRegion = state != FrameState::Minimized;
    l.rcRegion = CRect(0, 0, W + 1, H + 1);
    l.nRegionCorner = m.nRegionCorner;
    return l;
}

int FrameLayout::ButtonFromPoint(POINT pt, RECT* rc) const {
    for (const CaptionButtonPlace& place : buttons) {
        if (place.rc.PtInRect(pt)) {
            if (rc)
                *rc = place.rc;
            return place.nID;
        }
    }
    return -1;
}

LRESULT FrameLayout::HitTest(POINT pt) const {
    for (const CaptionButtonPlace& place : buttons) {
        if (place.rc.PtInRect(pt))
            return place.nHitTest;
    }
    return rcIcon.PtInRect(pt) ? HTSYSMENU : kBaseHitTest;
}

CRect FrameLayout::ButtonRect(int nID) const {
    for (const CaptionButtonPlace& place : buttons) {
        if (place.nID == nID)
            return place.rc;
    }
    return CRect();
}
