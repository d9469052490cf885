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

            // Every button inside the caption band, clear of the borders, answering for
            // its own centre.
            for (const CaptionButton& button : buttons) {
                SCOPED_TRACE(button.nID);
                const CRect rc = l.ButtonRect(button.nID);
                EXPECT_GE(rc.left, m.nBorderWidth);
                EXPECT_LE(rc.right, W - m.nBorderWidth);
                EXPECT_LE(rc.bottom, l.rcCaption.bottom);
                EXPECT_EQ(l.HitTest(Centre(rc)), button.nHitTest);
                EXPECT_EQ(l.ButtonFromPoint(Centre(rc)), button.nID);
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
            EXPECT_EQ(l.HitTest(CPoint(l.ButtonRect(ID_SKIN_ABOUT).left - 1, m.nButtonTop + 1)),
                      kBaseHitTest);
            EXPECT_EQ(l.HitTest(Centre(l.rcClient)), kBaseHitTest);
            EXPECT_EQ(l.ButtonFromPoint(CPoint(W / 2, m.nButtonTop + 1)), -1);

            EXPECT_TRUE(l.bRegion);
            EXPECT_EQ(l.rcRegion, CRect(0, 0, W + 1, H + 1));
        }
    }
}

// Where the main window's buttons and client area are, at a few sizes, restored and
// maximized alike: close 10 pixels from the right edge, then maximize, minimize and about,
// 20 wide with 2 between; the client inside the 38-pixel caption and 3-pixel borders.
TEST(FrameLayoutTest, TheMainWindowsPlacesAtAFewSizes) {
    struct Case {
        SIZE size;
        CRect close, maximize, minimize, about, client, region;
    };
    const Case cases[] = {
        {{951, 681},
         {921, 8, 941, 30},
         {899, 8, 919, 30},
         {877, 8, 897, 30},
         {855, 8, 875, 30},
         {3, 38, 948, 678},
         {0, 0, 952, 682}},
        {{1200, 800},
         {1170, 8, 1190, 30},
         {1148, 8, 1168, 30},
         {1126, 8, 1146, 30},
         {1104, 8, 1124, 30},
         {3, 38, 1197, 797},
         {0, 0, 1201, 801}},
        {{1920, 1080},
         {1890, 8, 1910, 30},
         {1868, 8, 1888, 30},
         {1846, 8, 1866, 30},
         {1824, 8, 1844, 30},
         {3, 38, 1917, 1077},
         {0, 0, 1921, 1081}},
    };
    for (const Case& c : cases) {
        for (FrameState state : {FrameState::Restored, FrameState::Maximized}) {
            SCOPED_TRACE(testing::Message() << c.size.cx << "x" << c.size.cy
                                            << (state == FrameState::Maximized ? " max" : ""));
            const FrameLayout l =
                FrameLayout::Compute(c.size, state, MainWindowButtons(), kSmallIcon);
            EXPECT_EQ(l.ButtonRect(IDB_SKIN_CLOSE), c.close);
            EXPECT_EQ(l.ButtonRect(IDB_SKIN_MAXIMIZE), c.maximize);
            EXPECT_EQ(l.ButtonRect(IDB_SKIN_MINIMIZE), c.minimize);
            EXPECT_EQ(l.ButtonRect(ID_SKIN_ABOUT), c.about);
            EXPECT_EQ(l.rcClient, c.client);
            EXPECT_EQ(l.rcRegion, c.region);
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
