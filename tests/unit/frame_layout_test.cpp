// The frame's layout as a value, without a window: the main window's buttons at the widths
// a user's screens give, restored and maximized.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/MainFrm.h"
#include "skin/FrameLayout.h"
#include "skin/SkinFrameWnd.h"

namespace {

const SIZE kSmallIcon{16, 16};
constexpr LRESULT kHelpHitTest = 21;  // the platform's HTHELP

std::vector<CaptionButton> MainWindowButtons() {
    std::vector<CaptionButton> buttons(std::begin(kSystemCaptionButtons),
                                       std::end(kSystemCaptionButtons));
    buttons.push_back(kAboutButton);
    return buttons;
}

CPoint Centre(const CRect& rc) {
    return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

}  // namespace

TEST(FrameLayoutTest, ButtonsClientAndHitTestAtEveryWidth) {
    const std::vector<CaptionButton> buttons = MainWindowButtons();
    const CaptionMetrics& m = kCaptionMetrics;
    for (int W : {951, 1200, 1920, 3840}) {
        for (FrameState state : {FrameState::Restored, FrameState::Maximized}) {
            SCOPED_TRACE(testing::Message()
                         << W << (state == FrameState::Maximized ? " maximized" : " restored"));
            const int H = W * 9 / 16;
            const FrameLayout l = FrameLayout::Compute(SIZE{W, H}, state, buttons, kSmallIcon);

            EXPECT_EQ(l.rcClient, CRect(m.nBorderWidth, m.nCaptionHeight, W - m.nBorderWidth,
                                        H - m.nBorderWidth));
            ASSERT_EQ(l.buttons.size(), buttons.size());
            EXPECT_TRUE(std::is_sorted(l.buttons.begin(), l.buttons.end(),
                                       [](const CaptionButtonPlace& a,
                                          const CaptionButtonPlace& b) { return a.nID < b.nID; }));

            // Right to left in their order: close at the margin, then each the gap further.
            std::vector<CaptionButton> row = buttons;
            std::sort(row.begin(), row.end(), [](const CaptionButton& a, const CaptionButton& b) {
                return a.nOrder < b.nOrder;
            });
            int right = W - m.nButtonRightMargin;
            for (const CaptionButton& button : row) {
                SCOPED_TRACE(button.nID);
                const CRect rc = l.ButtonRect(button.nID);
                EXPECT_EQ(rc.right, right);
                EXPECT_EQ(rc.Width(), m.nButtonWidth);
                EXPECT_EQ(rc.Height(), m.nButtonHeight);
                EXPECT_EQ(rc.top, m.nButtonTop);
                // Inside the caption band, clear of the borders.
                EXPECT_GE(rc.left, m.nBorderWidth);
                EXPECT_LE(rc.right, W - m.nBorderWidth);
                EXPECT_LE(rc.bottom, l.rcCaption.bottom);
                EXPECT_EQ(l.HitTest(Centre(rc)), button.nHitTest);
                EXPECT_EQ(l.ButtonFromPoint(Centre(rc)), button.nID);
                right = rc.left - m.nButtonGap;
            }
            for (const CaptionButtonPlace& a : l.buttons)
                for (const CaptionButtonPlace& b : l.buttons) {
                    CRect common;
                    if (a.nID != b.nID) {
                        EXPECT_FALSE(common.IntersectRect(a.rc, b.rc)) << a.nID << " " << b.nID;
                    }
                }

            // Off the buttons: the icon opens the system menu, the rest is the base's.
            EXPECT_EQ(l.HitTest(Centre(l.rcIcon)), HTSYSMENU);
            EXPECT_EQ(l.HitTest(CPoint(W / 2, m.nButtonTop + 1)), kBaseHitTest);
            EXPECT_EQ(l.HitTest(CPoint(right, m.nButtonTop + 1)), kBaseHitTest);
            EXPECT_EQ(l.HitTest(Centre(l.rcClient)), kBaseHitTest);
            EXPECT_EQ(l.ButtonFromPoint(CPoint(W / 2, m.nButtonTop + 1)), -1);

            EXPECT_TRUE(l.bRegion);
            EXPECT_EQ(l.rcRegion, CRect(0, 0, W + 1, H + 1));
        }
    }
}

// A button added to the row takes the next place and pushes nothing else.
TEST(FrameLayoutTest, AnAddedButtonTakesTheNextPlace) {
    std::vector<CaptionButton> buttons = MainWindowButtons();
    buttons.push_back({42, u"Button.png", kHelpHitTest, CaptionCommand::Click, 4});
    const FrameLayout l =
        FrameLayout::Compute(SIZE{1200, 800}, FrameState::Restored, buttons, kSmallIcon);
    EXPECT_EQ(l.ButtonRect(42), CRect(1082, 8, 1102, 30));
    EXPECT_EQ(l.ButtonRect(ID_SKIN_ABOUT), CRect(1104, 8, 1124, 30));
    EXPECT_EQ(l.HitTest(CPoint(1090, 15)), kHelpHitTest);
    EXPECT_TRUE(l.ButtonRect(7).IsRectEmpty());
}

// Fullscreen: nothing of the frame. The client is the whole window, no button or icon
// answers anywhere, nothing of the background is drawn and the window has no region.
TEST(FrameLayoutTest, FullScreenHasNoFrame) {
    const FrameLayout l = FrameLayout::Compute(SIZE{1920, 1080}, FrameState::FullScreen,
                                               MainWindowButtons(), kSmallIcon);
    EXPECT_EQ(l.rcClient, CRect(0, 0, 1920, 1080));
    EXPECT_EQ(FrameLayout::ClientRect(CRect(100, 100, 1100, 900), FrameState::FullScreen),
              CRect(100, 100, 1100, 900));
    EXPECT_TRUE(l.pieces.empty());
    EXPECT_TRUE(l.buttons.empty());
    EXPECT_TRUE(l.rcCaption.IsRectEmpty());
    EXPECT_TRUE(l.rcIcon.IsRectEmpty());
    for (CPoint pt : {CPoint(1900, 15), CPoint(20, 20), CPoint(600, 19), CPoint(0, 0)}) {
        EXPECT_EQ(l.HitTest(pt), kBaseHitTest) << pt.x << "," << pt.y;
        EXPECT_EQ(l.ButtonFromPoint(pt), -1);
    }
    EXPECT_TRUE(l.bRegion);
    EXPECT_TRUE(l.rcRegion.IsRectEmpty());
}
