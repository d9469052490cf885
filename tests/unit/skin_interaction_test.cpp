// Non-client interaction of the skinned frame: client area, hit test, smallest tracking
// size, region and button layout, hover and press, the buttons' actions, double-click,
// system commands and the system menu.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <vector>

#include "frame/MainFrm.h"
#include "platform/FrameWnd.h"
#include "platform/Menu.h"
#include "skin/SkinFrameWnd.h"
#include "skin/SkinImageStore.h"
#include "tests/support/WaitFor.h"

namespace {

// Window origin on the screen and size of the frames under test.
constexpr int kLeft = 100, kTop = 50, kW = 1200, kH = 800;

class ProbeSkinFrame : public CSkinFrameWnd {
public:
    int ncPaints = 0;
    struct SysCommand {
        UINT id;
        BOOL zoomed;
    };
    std::vector<SysCommand> sysCommands;
    std::vector<WPARAM> commands;
    std::vector<UINT> messages;
    bool deleteOnDestroy = false;
    bool* destroyed = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message);
        return CSkinFrameWnd::WindowProc(message, wParam, lParam);
    }
    void OnNcPaint() override {
        ++ncPaints;
        CSkinFrameWnd::OnNcPaint();
    }
    void OnSysCommand(UINT nID, LPARAM lParam) override {
        sysCommands.push_back({nID, IsZoomed()});
        CSkinFrameWnd::OnSysCommand(nID, lParam);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM /*lParam*/) override {
        commands.push_back(wParam);
        return TRUE;
    }
    void PostNcDestroy() override {
        if (destroyed)
            *destroyed = true;
        if (deleteOnDestroy)
            delete this;
    }
    std::vector<UINT> SysCommandIds() const {
        std::vector<UINT> ids;
        for (const SysCommand& c : sysCommands)
            ids.push_back(c.id);
        return ids;
    }
};

LPARAM ScreenParam(CPoint windowPoint) {
    return MAKELPARAM(kLeft + windowPoint.x, kTop + windowPoint.y);
}

class SkinInteractionTest : public testing::Test {
protected:
    void SetUp() override { frame = MakeFrame(WS_OVERLAPPEDWINDOW); }
    void TearDown() override {
        frame.reset();
        CSkinImageStore::DestroyInstance();
    }

    static std::unique_ptr<ProbeSkinFrame> MakeFrame(DWORD style) {
        auto f = std::make_unique<ProbeSkinFrame>();
        EXPECT_TRUE(f->Create(nullptr, u"frame", style, CRect(kLeft, kTop, kLeft + kW, kTop + kH)));
        // The main window's about button, registered once the window exists.
        f->RegisterCaptionButton(kAboutButton);
        f->ncPaints = 0;
        return f;
    }

    // A non-client mouse message at a window point, with the platform's hit-test code.
    LRESULT Mouse(UINT message, CPoint pt) {
        const LPARAM p = ScreenParam(pt);
        const LRESULT hit = frame->SendMessage(WM_NCHITTEST, 0, p);
        return frame->SendMessage(message, static_cast<WPARAM>(hit), p);
    }
    void Click(CPoint pt) {
        Mouse(WM_NCLBUTTONDOWN, pt);
        Mouse(WM_NCLBUTTONUP, pt);
    }
    CDUIButton& Button(int id) { return frame->m_mapButtons.at(id); }

    // Waits for a marker posted after everything already queued.
    void DrainPosted() {
        frame->PostMessage(WM_COMMAND, 0xBEEF, 0);
        ASSERT_TRUE(WaitFor([&] {
            return std::count(frame->commands.begin(), frame->commands.end(), 0xBEEF) > 0;
        }));
    }

    std::unique_ptr<ProbeSkinFrame> frame;
};

// Points of the buttons, the icon and elsewhere, in window coordinates.
const CPoint kOnClose(1175, 15), kOnMaximize(1155, 15), kOnMinimize(1130, 20), kOnAbout(1110, 12),
    kOnCaption(600, 20), kOnIcon(20, 20), kOnClient(600, 400);

}  // namespace

TEST_F(SkinInteractionTest, ClientAreaInsideTheFrame) {
    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = CRect(100, 100, 1100, 900);
    frame->SendMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    EXPECT_EQ(CRect(params.rgrc[0]), CRect(103, 138, 1097, 897));
    params.rgrc[0] = CRect(100, 100, 1100, 900);
    frame->SendMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params));
    EXPECT_EQ(CRect(params.rgrc[0]), CRect(100, 100, 1100, 900));
    // The window's own client area follows.
    EXPECT_EQ(frame->GetClientAreaInWindow(), CRect(3, 38, kW - 3, kH - 3));
}

TEST_F(SkinInteractionTest, HitTestCodes) {
    const CRect window(0, 0, kW, kH), client(3, 38, kW - 3, kH - 3);
    struct Case {
        CPoint pt;
        LRESULT hit;
    } cases[] = {
        {kOnClose, HTCLOSE},
        {kOnMaximize, HTMAXBUTTON},
        {kOnMinimize, HTMINBUTTON},
        {CPoint(frame->m_rcIcon.left, frame->m_rcIcon.top), HTSYSMENU},
        {CPoint(frame->m_rcIcon.right - 1, frame->m_rcIcon.bottom - 1), HTSYSMENU},
        // Elsewhere, the about button included: the base's answer.
        {kOnAbout, DefaultFrameHitTest(window, client, kOnAbout, FALSE)},
        {kOnCaption, HTCAPTION},
        {CPoint(frame->m_rcIcon.left, frame->m_rcIcon.bottom), HTCAPTION},
        {kOnClient, HTCLIENT},
        {CPoint(0, 400), HTLEFT},
        {CPoint(kW - 1, 400), HTRIGHT},
        {CPoint(600, 1), HTTOP},
        {CPoint(kW - 1, kH - 1), HTBOTTOMRIGHT},
        {CPoint(kW - 10, 15), HTCAPTION},  // a button's right edge is outside it
    };
    EXPECT_EQ(DefaultFrameHitTest(window, client, kOnAbout, FALSE), HTCAPTION);
    for (const Case& c : cases)
        EXPECT_EQ(frame->SendMessage(WM_NCHITTEST, 0, ScreenParam(c.pt)), c.hit)
            << c.pt.x << "," << c.pt.y;
}

TEST_F(SkinInteractionTest, SmallestTrackingSize) {
    struct Case {
        POINT proposed, result;
    } cases[] = {
        {{1000, 500}, {1000, 681}}, {{100, 100}, {951, 681}}, {{951, 681}, {951, 681}},
        {{952, 682}, {952, 682}},   {{0, 2000}, {951, 2000}},
    };
    for (const Case& c : cases) {
        MINMAXINFO mmi;
        mmi.ptMinTrackSize = c.proposed;
        mmi.ptMaxSize = POINT{1234, 567};
        frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        EXPECT_EQ(CPoint(mmi.ptMinTrackSize), CPoint(c.result))
            << c.proposed.x << "x" << c.proposed.y;
        EXPECT_EQ(CPoint(mmi.ptMaxSize), CPoint(1234, 567));
        EXPECT_EQ(CPoint(SkinMinTrackSize(c.proposed)), CPoint(c.result));
    }
    // The window keeps it.
    EXPECT_EQ(frame->m_hWnd->minimumSize(), QSize(951, 681));
}

// The smallest size fits the work area at any scale; the largest is the virtual desktop,
// and never more than the engine and the painter take (16384 device pixels a side).
TEST(SkinTrackSizesTest, BoundedByTheScreenAndTheLimits) {
    struct Case {
        POINT minimum, maximum;
        CRect work;
        UINT dpi;
        POINT smallest, largest;
    } cases[] = {
        {{136, 39}, {1920, 1080}, CRect(0, 0, 1920, 1050), 96, {951, 681}, {1920, 1080}},
        // 1600 x 1000 at a ratio of 2, a 16-pixel panel: the window still fits.
        {{136, 39}, {800, 500}, CRect(0, 16, 800, 500), 192, {800, 484}, {800, 500}},
        {{1000, 700}, {1000, 600}, CRect(0, 0, 640, 480), 96, {640, 480}, {1000, 600}},
        {{136, 39}, {30000, 30000}, CRect(0, 0, 1920, 1080), 96, {951, 681}, {16384, 16384}},
        {{136, 39}, {30000, 30000}, CRect(0, 0, 1920, 1080), 192, {951, 681}, {8192, 8192}},
        {{136, 39}, {30000, 2000}, CRect(0, 0, 1920, 1080), 144, {951, 681}, {10922, 2000}},
        // No screen: the rule alone, and the limits.
        {{136, 39}, {0, 0}, CRect(), 96, {951, 681}, {16384, 16384}},
    };
    for (const Case& c : cases) {
        MINMAXINFO mmi;
        mmi.ptMinTrackSize = c.minimum;
        mmi.ptMaxTrackSize = c.maximum;
        SkinTrackSizes(&mmi, c.work, c.dpi);
        EXPECT_EQ(CPoint(mmi.ptMinTrackSize), CPoint(c.smallest)) << c.work.Width() << " " << c.dpi;
        EXPECT_EQ(CPoint(mmi.ptMaxTrackSize), CPoint(c.largest)) << c.maximum.x << " " << c.dpi;
    }
}

// A window system that ignores the largest size (no window manager) gets the window back
// within it, and the frame's children never follow it beyond.
TEST_F(SkinInteractionTest, AWindowSizedBeyondTheVirtualDesktopShrinksBack) {
    EXPECT_EQ(frame->m_hWnd->maximumSize(), QSize(3840, 2160));  // the test screen
    frame->m_hWnd->show();
    frame->m_hWnd->windowHandle()->resize(30000, 30000);  // as the window system does
    EXPECT_TRUE(WaitFor([&] { return frame->m_hWnd->size() == QSize(3840, 2160); }))
        << frame->m_hWnd->width();
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 3840 - 6, 2160 - 41));
}

TEST_F(SkinInteractionTest, RegionAndButtonsOfA1200By800Window) {
    CRect rc;
    frame->GetWindowRect(&rc);
    ASSERT_EQ(rc, CRect(kLeft, kTop, kLeft + kW, kTop + kH));
    EXPECT_EQ(Button(IDB_SKIN_MINIMIZE).m_rcButton, CRect(1126, 8, 1146, 30));
    EXPECT_EQ(Button(IDB_SKIN_MAXIMIZE).m_rcButton, CRect(1148, 8, 1168, 30));
    EXPECT_EQ(Button(IDB_SKIN_CLOSE).m_rcButton, CRect(1170, 8, 1190, 30));
    EXPECT_EQ(Button(ID_SKIN_ABOUT).m_rcButton, CRect(1104, 8, 1124, 30));

    // (0, 0, 1201, 801) rounded by 5 x 5: exactly the window, each corner pixel cut.
    const QRegion mask = frame->m_hWnd->mask();
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, kW, kH));
    const QPoint outside[] = {{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}, {kW, 400}};
    const QPoint inside[] = {{1, 0},      {0, 1},       {kW - 2, 0},      {kW - 1, 1},
                             {1, kH - 1}, {0, kH - 2},  {kW - 2, kH - 1}, {kW - 1, kH - 2},
                             {600, 400},  {kW - 1, 400}};
    for (QPoint p : outside)
        EXPECT_FALSE(mask.contains(p)) << p.x() << "," << p.y();
    for (QPoint p : inside)
        EXPECT_TRUE(mask.contains(p)) << p.x() << "," << p.y();
    EXPECT_TRUE(frame->m_rgnWindow.PtInRegion(1, 0));
    EXPECT_FALSE(frame->m_rgnWindow.PtInRegion(0, 0));
}

TEST_F(SkinInteractionTest, ButtonIconsMoveWithTheirButtons) {
    Button(IDB_SKIN_CLOSE).m_ptIcon = CPoint(1172, 10);  // 2, 2 inside the button
    frame->m_hWnd->show();
    frame->MoveWindow(kLeft, kTop, 1000, 700);
    ASSERT_TRUE(WaitFor([&] { return Button(IDB_SKIN_CLOSE).m_rcButton.left == 970; }));
    EXPECT_EQ(Button(IDB_SKIN_CLOSE).m_rcButton, CRect(970, 8, 990, 30));
    EXPECT_EQ(Button(IDB_SKIN_CLOSE).m_ptIcon, CPoint(972, 10));
}

// Which size types rebuild the region and which repaint; the layout runs for all.
TEST_F(SkinInteractionTest, SizeTypesRegionAndRepaint) {
    struct Case {
        UINT type;
        bool region, repaint;
    } cases[] = {
        {SIZE_RESTORED, true, true}, {SIZE_MINIMIZED, false, false}, {SIZE_MAXIMIZED, true, true},
        {SIZE_MAXSHOW, true, false}, {SIZE_MAXHIDE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        frame->SetWindowRgn(nullptr, FALSE);
        Button(IDB_SKIN_CLOSE).m_rcButton = CRect(1, 1, 2, 2);
        frame->ncPaints = 0;
        frame->SendMessage(WM_SIZE, c.type, MAKELPARAM(kW - 6, kH - 41));
        EXPECT_EQ(!frame->m_hWnd->mask().isEmpty(), c.region);
        EXPECT_EQ(frame->ncPaints, c.repaint ? 1 : 0);
        EXPECT_EQ(Button(IDB_SKIN_CLOSE).m_rcButton, CRect(1170, 8, 1190, 30));
    }
}

TEST_F(SkinInteractionTest, MinimizingKeepsTheRegionAndDoesNotRepaint) {
    const QRegion before = frame->m_hWnd->mask();
    frame->m_hWnd->show();
    QCoreApplication::processEvents();
    frame->ncPaints = 0;
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(frame->IsIconic());
    EXPECT_EQ(frame->m_hWnd->mask(), before);
    EXPECT_EQ(frame->ncPaints, 1);  // the system command's own repaint only
    frame->m_hWnd->hide();
}

// The hover and press table, step by step: flags, hovered id and repaints.
TEST_F(SkinInteractionTest, HoverAndPressTable) {
    Button(IDB_SKIN_MAXIMIZE).m_bDisabled = TRUE;
    Button(IDB_SKIN_MAXIMIZE).m_bHover = TRUE;
    Button(IDB_SKIN_MAXIMIZE).m_bPressed = TRUE;
    struct Step {
        const char* what;
        UINT message;  // 0: the pointer leaves the non-client area
        CPoint pt;
        int hover;
        int paints;
        int id;  // the button whose flags follow
        BOOL h, p;
    } steps[] = {
        {"onto close", WM_NCMOUSEMOVE, kOnClose, 110, 1, 110, TRUE, FALSE},
        {"within close", WM_NCMOUSEMOVE, kOnClose + CPoint(3, 3), 110, 0, 110, TRUE, FALSE},
        {"press on close", WM_NCLBUTTONDOWN, kOnClose, 110, 1, 110, TRUE, TRUE},
        {"close to minimize", WM_NCMOUSEMOVE, kOnMinimize, 112, 1, 110, FALSE, FALSE},
        {"minimize hovered", WM_NCMOUSEMOVE, kOnMinimize, 112, 0, 112, TRUE, FALSE},
        {"off all buttons", WM_NCMOUSEMOVE, kOnCaption, -1, 1, 112, FALSE, FALSE},
        {"along the caption", WM_NCMOUSEMOVE, kOnCaption + CPoint(50, 5), -1, 0, 112, FALSE, FALSE},
        {"leave off buttons", 0, CPoint(), -1, 0, 112, FALSE, FALSE},
        {"onto about", WM_NCMOUSEMOVE, kOnAbout, 10, 1, 10, TRUE, FALSE},
        {"press on about", WM_NCLBUTTONDOWN, kOnAbout, 10, 1, 10, TRUE, TRUE},
        {"leave from about", 0, CPoint(), -1, 1, 10, FALSE, FALSE},
        // A disabled button keeps its flags; only the hovered id follows the pointer.
        {"onto disabled", WM_NCMOUSEMOVE, kOnMaximize, 111, 1, 111, TRUE, TRUE},
        {"press on disabled", WM_NCLBUTTONDOWN, kOnMaximize, 111, 1, 111, TRUE, TRUE},
        {"off disabled", WM_NCMOUSEMOVE, kOnCaption, -1, 1, 111, TRUE, TRUE},
        {"onto disabled again", WM_NCMOUSEMOVE, kOnMaximize, 111, 1, 111, TRUE, TRUE},
        {"leave from disabled", 0, CPoint(), -1, 0, 111, TRUE, TRUE},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        frame->ncPaints = 0;
        if (s.message == 0)
            frame->SendMessage(WM_NCMOUSELEAVE);
        else
            Mouse(s.message, s.pt);
        EXPECT_EQ(frame->m_nHoverButton, s.hover);
        EXPECT_EQ(frame->ncPaints, s.paints);
        EXPECT_EQ(Button(s.id).m_bHover, s.h);
        EXPECT_EQ(Button(s.id).m_bPressed, s.p);
        EXPECT_EQ(frame->m_bNcTracking, s.message == 0 ? FALSE : TRUE);
    }
    EXPECT_TRUE(frame->sysCommands.empty());
}

// Mouse moves request tracking once until the pointer leaves; the request is repeated
// after a leave.
TEST_F(SkinInteractionTest, TrackingRequestAndLeave) {
    EXPECT_FALSE(frame->m_bNcTracking);
    Mouse(WM_NCMOUSEMOVE, kOnClose);
    EXPECT_TRUE(frame->m_bNcTracking);
    // The platform's leave notification (one per request) reaches the frame.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(frame->m_hWnd, &leave);
    EXPECT_FALSE(frame->m_bNcTracking);
    EXPECT_EQ(frame->m_nHoverButton, -1);
    EXPECT_FALSE(Button(IDB_SKIN_CLOSE).m_bHover);
    QCoreApplication::sendEvent(frame->m_hWnd, &leave);
    EXPECT_EQ(std::count(frame->messages.begin(), frame->messages.end(), WM_NCMOUSELEAVE), 1);
    Mouse(WM_NCMOUSEMOVE, kOnCaption);
    EXPECT_TRUE(frame->m_bNcTracking);
    QCoreApplication::sendEvent(frame->m_hWnd, &leave);
    EXPECT_EQ(std::count(frame->messages.begin(), frame->messages.end(), WM_NCMOUSELEAVE), 2);
}

TEST_F(SkinInteractionTest, CloseSendsRestoreThenClose) {
    frame->ShowWindow(SW_MAXIMIZE);
    ASSERT_TRUE(frame->IsZoomed());
    Click(kOnClose);
    ASSERT_EQ(frame->SysCommandIds(), (std::vector<UINT>{SC_RESTORE, SC_CLOSE}));
    EXPECT_TRUE(frame->sysCommands[0].zoomed);
    EXPECT_FALSE(frame->sysCommands[1].zoomed);  // restored before closing
    EXPECT_EQ(frame->m_hWnd, nullptr);
}

TEST_F(SkinInteractionTest, MaximizeRestoreAndMinimizeButtons) {
    Click(kOnMaximize);
    EXPECT_TRUE(frame->IsZoomed());
    Click(kOnMaximize);
    EXPECT_FALSE(frame->IsZoomed());
    Click(kOnMinimize);
    EXPECT_TRUE(frame->IsIconic());
    EXPECT_EQ(frame->SysCommandIds(), (std::vector<UINT>{SC_MAXIMIZE, SC_RESTORE, SC_MINIMIZE}));
    // The buttons' flags are left as they were by the press.
    EXPECT_TRUE(Button(IDB_SKIN_MINIMIZE).m_bPressed);
}

// Exact SC_CLOSE does not repaint; other commands, SC_CLOSE with low bits included, do.
TEST_F(SkinInteractionTest, SystemCommandRepaints) {
    struct Case {
        UINT command;
        int paints;
        bool closes;
    } cases[] = {
        {SC_CLOSE, 0, true},
        {SC_CLOSE | 0x1, 1, true},
        {SC_MOVE | HTCAPTION, 1, false},
        {SC_RESTORE, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto f = MakeFrame(WS_OVERLAPPEDWINDOW);
        f->SendMessage(WM_SYSCOMMAND, c.command, 0);
        EXPECT_EQ(f->ncPaints, c.paints);
        EXPECT_EQ(f->m_hWnd == nullptr, c.closes);
    }
}

// Close, maximize and minimize act on the release over them wherever the press began.
TEST_F(SkinInteractionTest, ReleaseOverASystemButtonActsAfterAPressElsewhere) {
    Mouse(WM_NCLBUTTONDOWN, kOnAbout);
    Mouse(WM_NCMOUSEMOVE, kOnMaximize);
    Mouse(WM_NCLBUTTONUP, kOnMaximize);
    EXPECT_EQ(frame->SysCommandIds(), (std::vector<UINT>{SC_MAXIMIZE}));

    Mouse(WM_NCLBUTTONDOWN, kOnMinimize);
    Mouse(WM_NCMOUSEMOVE, kOnClose);
    Mouse(WM_NCLBUTTONUP, kOnClose);
    EXPECT_EQ(frame->SysCommandIds(), (std::vector<UINT>{SC_MAXIMIZE, SC_RESTORE, SC_CLOSE}));
    EXPECT_EQ(frame->m_hWnd, nullptr);
}

TEST_F(SkinInteractionTest, AboutActsOnlyWhenPressedThereAndNotMovedOff) {
    // Pressed and released on it: the command is posted, not sent.
    Mouse(WM_NCMOUSEMOVE, kOnAbout);
    Mouse(WM_NCLBUTTONDOWN, kOnAbout);
    frame->ncPaints = 0;
    Mouse(WM_NCLBUTTONUP, kOnAbout);
    EXPECT_TRUE(frame->commands.empty());
    EXPECT_EQ(frame->ncPaints, 1);
    EXPECT_FALSE(Button(ID_SKIN_ABOUT).m_bPressed);
    DrainPosted();
    EXPECT_EQ(frame->commands, (std::vector<WPARAM>{ID_SKIN_ABOUT, 0xBEEF}));

    // Pressed, moved off and back, released: nothing.
    frame->commands.clear();
    Mouse(WM_NCLBUTTONDOWN, kOnAbout);
    Mouse(WM_NCMOUSEMOVE, kOnCaption);
    Mouse(WM_NCMOUSEMOVE, kOnAbout);
    Mouse(WM_NCLBUTTONUP, kOnAbout);
    // Released there without a press: nothing either.
    Mouse(WM_NCLBUTTONUP, kOnAbout);
    DrainPosted();
    EXPECT_EQ(frame->commands, (std::vector<WPARAM>{0xBEEF}));
    EXPECT_TRUE(frame->sysCommands.empty());
}

TEST_F(SkinInteractionTest, DoubleClickTogglesInTheCaptionBandAndPressesOnAButton) {
    struct Case {
        CPoint pt;
        bool toggles;
    } cases[] = {
        {kOnCaption, true},           {kOnIcon, true},
        {CPoint(600, 1), true},        // the top edge inside the band
        {CPoint(600, 37), true},       // the band's last row
        {CPoint(1, 300), false},       // the left edge below the band
        {CPoint(600, kH - 1), false},  // the bottom edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y);
        const BOOL before = frame->IsZoomed();
        frame->ncPaints = 0;
        CRect rc;
        frame->GetWindowRect(&rc);
        const LPARAM p = MAKELPARAM(rc.left + c.pt.x, rc.top + c.pt.y);
        frame->SendMessage(WM_NCLBUTTONDBLCLK, HTNOWHERE, p);
        EXPECT_EQ(frame->IsZoomed() != before, c.toggles);
        // Once by the handler; a toggle repaints again with its size changes.
        if (c.toggles)
            EXPECT_GE(frame->ncPaints, 2);
        else
            EXPECT_EQ(frame->ncPaints, 1);
    }
    // On a button: a second press, no toggle; the release then acts.
    frame->ShowWindow(SW_RESTORE);
    ASSERT_FALSE(frame->IsZoomed());
    Mouse(WM_NCLBUTTONDBLCLK, kOnAbout);
    EXPECT_FALSE(frame->IsZoomed());
    EXPECT_TRUE(Button(ID_SKIN_ABOUT).m_bPressed);
    Mouse(WM_NCLBUTTONUP, kOnAbout);
    DrainPosted();
    EXPECT_EQ(frame->commands, (std::vector<WPARAM>{ID_SKIN_ABOUT, 0xBEEF}));
    Mouse(WM_NCLBUTTONDBLCLK, kOnMaximize);
    EXPECT_FALSE(frame->IsZoomed());
    EXPECT_TRUE(frame->sysCommands.empty());
}

// The platform's own double-click on the caption reaches the frame once: one toggle.
TEST_F(SkinInteractionTest, WindowDoubleClickOnTheCaptionTogglesOnce) {
    QWidget* w = frame->m_hWnd;
    const QPoint local(kOnCaption.x, kOnCaption.y);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent e(type, QPointF(local), QPointF(w->geometry().topLeft() + local),
                      Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_EQ(std::count(frame->messages.begin(), frame->messages.end(), WM_NCLBUTTONDBLCLK), 1);
}

TEST_F(SkinInteractionTest, NcActivateAndActivateRepaint) {
    EXPECT_EQ(frame->SendMessage(WM_NCACTIVATE, FALSE, 0), TRUE);
    EXPECT_EQ(frame->ncPaints, 1);
    frame->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(frame->ncPaints, 2);
    // The closing of a pop-up menu repaints and goes on; the visual-styles engine's own
    // caption and frame drawing are replaced by the frame's.
    EXPECT_EQ(frame->SendMessage(WM_UNINITMENUPOPUP, 0, 0), 0);
    EXPECT_EQ(frame->ncPaints, 3);
    EXPECT_EQ(frame->SendMessage(WM_NCUAHDRAWCAPTION, 0, 0), 0);
    EXPECT_EQ(frame->SendMessage(WM_NCUAHDRAWFRAME, 0, 0), 0);
    EXPECT_EQ(frame->ncPaints, 5);
}

TEST_F(SkinInteractionTest, IconWithoutSystemMenuDoesNothing) {
    auto plain = MakeFrame(WS_CAPTION | WS_THICKFRAME);
    ASSERT_EQ(plain->GetSystemMenu(FALSE), nullptr);
    const LPARAM p = ScreenParam(kOnIcon);
    plain->SendMessage(WM_NCLBUTTONDOWN, HTSYSMENU, p);
    plain->SendMessage(WM_NCLBUTTONUP, HTSYSMENU, p);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(plain->sysCommands.empty());
    EXPECT_EQ(plain->ncPaints, 0);
    EXPECT_EQ(std::count(plain->messages.begin(), plain->messages.end(), WM_UNINITMENUPOPUP), 0);
}

// A click on the icon opens the system menu at the pointer; its choice comes back as a
// system command, and the menu's closing repaints.
TEST_F(SkinInteractionTest, IconOpensTheSystemMenu) {
    frame->m_hWnd->show();
    QStringList entries;
    QList<bool> enabled;
    QPoint at;
    QTimer chooser;
    chooser.setInterval(10);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        chooser.stop();
        at = menu->pos();
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            entries << a->text();
            enabled << a->isEnabled();
        }
        for (QAction* a : menu->actions())
            if (a->text() == "Ma&ximize")
                menu->setActiveAction(a);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
    });
    QTimer guard;  // never leave a menu open
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    chooser.start();
    guard.start(5000);

    Mouse(WM_NCLBUTTONDOWN, kOnIcon);
    EXPECT_EQ(entries, (QStringList{"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize",
                                    "&Close\tAlt+F4"}));
    EXPECT_EQ(enabled, (QList<bool>{false, true, true, true, true, true}));
    EXPECT_EQ(at, QPoint(kLeft + kOnIcon.x, kTop + kOnIcon.y));
    EXPECT_EQ(std::count(frame->messages.begin(), frame->messages.end(), WM_UNINITMENUPOPUP), 1);
    EXPECT_GE(frame->ncPaints, 1);
    ASSERT_TRUE(WaitFor([&] { return frame->IsZoomed(); }));
    EXPECT_EQ(frame->SysCommandIds(), (std::vector<UINT>{SC_MAXIMIZE}));
    frame->m_hWnd->hide();
}

// A frame that deletes itself when its window is gone, closed by real mouse events on
// its close button: nothing touches it afterwards.
TEST_F(SkinInteractionTest, ClickOnCloseOfASelfDeletingFrame) {
    bool destroyed = false;
    auto* f = MakeFrame(WS_OVERLAPPEDWINDOW).release();
    f->deleteOnDestroy = true;
    f->destroyed = &destroyed;
    QWidget* w = f->m_hWnd;
    w->show();
    const QPoint local(kOnClose.x, kOnClose.y);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const bool down = type == QEvent::MouseButtonPress;
        QMouseEvent e(type, QPointF(local), QPointF(w->geometry().topLeft() + local),
                      Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
        if (destroyed)
            break;
    }
    EXPECT_TRUE(destroyed);
}

// To assistive technologies the frame is a frame named by its title whose first children
// are the caption buttons, left to right, as push buttons named by their data for the
// window's state; pressing one does what a click does.
TEST_F(SkinInteractionTest, CaptionButtonsArePushButtonsWhosePressIsAClick) {
    frame->m_hWnd->setWindowTitle(QStringLiteral("ORVANE"));
    frame->m_hWnd->show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(frame->m_hWnd);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("ORVANE"));
    const auto names = [&] {
        QStringList list;
        for (int i = 0; i < 4; ++i)
            list << window->child(i)->text(QAccessible::Name);
        return list;
    };
    ASSERT_GE(window->childCount(), 5);  // the buttons, then the client area
    EXPECT_EQ(names(), (QStringList{"About", "Minimize", "Maximize", "Close"}));
    QAccessibleInterface* maximize = window->child(2);
    EXPECT_EQ(maximize->role(), QAccessible::PushButton);
    EXPECT_EQ(window->indexOfChild(maximize), 2);
    EXPECT_EQ(maximize->parent(), window);
    // Where the button is drawn, on the screen.
    EXPECT_EQ(maximize->rect(), QRect(kLeft + kW - 52, kTop + 8, 20, 22));
    EXPECT_EQ(window->childAt(kLeft + kW - 45, kTop + 15), maximize);
    EXPECT_EQ(window->child(4)->object(), AfxChildHost(frame->m_hWnd));

    QAccessibleActionInterface* press = maximize->actionInterface();
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    press->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(WaitFor([&] { return frame->IsZoomed() == TRUE; }));
    EXPECT_EQ(frame->SysCommandIds(), std::vector<UINT>{SC_MAXIMIZE});
    EXPECT_EQ(names()[2], QStringLiteral("Restore"));

    window->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(WaitFor([&] { return !frame->commands.empty(); }));
    EXPECT_EQ(frame->commands, std::vector<WPARAM>{ID_SKIN_ABOUT});

    bool destroyed = false;
    ProbeSkinFrame* f = frame.release();
    f->deleteOnDestroy = true;
    f->destroyed = &destroyed;
    QAccessibleInterface* close = window->child(3);
    close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(WaitFor([&] { return destroyed; }));
}

// The application's children are the windows a user sees: not hidden ones, nor windows of
// the toolkit's own that no widget shows (the engine's off-screen scene).
TEST_F(SkinInteractionTest, TheApplicationListsOnlyShownWindows) {
    frame->m_hWnd->show();
    QWidget hidden;
    QWindow offscreen;
    offscreen.setTitle(QStringLiteral("Offscreen"));
    offscreen.create();
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->role(), QAccessible::Application);
    std::vector<QObject*> children;
    for (int i = 0; i < app->childCount(); ++i)
        children.push_back(app->child(i)->object());
    EXPECT_EQ(children, std::vector<QObject*>{frame->m_hWnd});
    EXPECT_EQ(app->indexOfChild(app->child(0)), 0);
}
