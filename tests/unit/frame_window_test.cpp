// The frameless frame window: client area placement, the non-client messages of paint,
// mouse, leave, activation and size, the minimum size and the window region; default
// processing: moves and resizes by the mouse, cursors, system commands, the system menu.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <tuple>
#include <vector>

#include "platform/Drawing.h"
#include "platform/FrameWnd.h"
#include "platform/Menu.h"
#include "tests/support/WaitFor.h"

namespace {

struct NcMessage {
    UINT message;
    WPARAM hit;
    CPoint point;
};

class ProbeFrame : public CFrameWnd {
public:
    std::vector<UINT> messages;
    std::vector<NcMessage> nc;
    std::vector<CPoint> hitTests;
    int ncPaints = 0;
    CRect lastClip;
    std::vector<CPoint> sizes;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // In order of completion: a message sent while handling another comes first.
        LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
        messages.push_back(message);
        return result;
    }
    void OnNcCalcSize(BOOL bCalc, NCCALCSIZE_PARAMS* p) override {
        if (!bCalc)
            return;
        p->rgrc[0].left += 3, p->rgrc[0].top += 38, p->rgrc[0].right -= 3, p->rgrc[0].bottom -= 3;
    }
    void OnNcPaint() override {
        ++ncPaints;
        CWindowDC dc(this);
        dc.GetClipBox(&lastClip);
    }
    LRESULT OnNcHitTest(CPoint p) override {
        hitTests.push_back(p);
        return CFrameWnd::OnNcHitTest(p);
    }
    void OnNcMouseMove(UINT h, CPoint p) override { nc.push_back({WM_NCMOUSEMOVE, h, p}); }
    void OnNcLButtonDown(UINT h, CPoint p) override { nc.push_back({WM_NCLBUTTONDOWN, h, p}); }
    void OnNcLButtonUp(UINT h, CPoint p) override { nc.push_back({WM_NCLBUTTONUP, h, p}); }
    void OnNcLButtonDblClk(UINT h, CPoint p) override { nc.push_back({WM_NCLBUTTONDBLCLK, h, p}); }
    void OnNcMouseLeave() override { nc.push_back({WM_NCMOUSELEAVE, 0, CPoint()}); }
    void OnGetMinMaxInfo(MINMAXINFO* mmi) override {
        if (mmi->ptMinTrackSize.x <= 951)
            mmi->ptMinTrackSize.x = 951;
        if (mmi->ptMinTrackSize.y <= 681)
            mmi->ptMinTrackSize.y = 681;
    }
    void OnSize(UINT nType, int cx, int cy) override {
        sizes.emplace_back(cx, cy);
        CFrameWnd::OnSize(nType, cx, cy);
    }
};

class FrameWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            frame.Create(nullptr, u"probe", WS_OVERLAPPEDWINDOW, CRect(100, 50, 1100, 750)));
    }
    QWidget* widget() { return frame.m_hWnd; }

    void Send(QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint global = widget()->geometry().topLeft() + local;
        QMouseEvent event(
            type, QPointF(local), QPointF(global),
            type == QEvent::MouseMove ? Qt::NoButton : button,
            type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button,
            Qt::NoModifier);
        QCoreApplication::sendEvent(widget(), &event);
    }

    ProbeFrame frame;
};

}  // namespace

TEST_F(FrameWindowTest, ClientAreaIsWhereNcCalcSizePutsIt) {
    EXPECT_TRUE(widget()->isWindow());
    EXPECT_TRUE(widget()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frame.GetClientAreaInWindow(), CRect(3, 38, 997, 697));
    CRect client;
    frame.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 994, 659));
    // WM_SIZE carries the client size.
    ASSERT_FALSE(frame.sizes.empty());
    EXPECT_EQ(frame.sizes.back(), CPoint(994, 659));

    // Children live in the client area.
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, u"child", WS_VISIBLE, CRect(0, 0, 50, 40), &frame, 1));
    EXPECT_EQ(child.m_hWnd->parentWidget(), AfxChildHost(frame.m_hWnd));
    EXPECT_EQ(AfxChildHost(frame.m_hWnd)->geometry(), QRect(3, 38, 994, 659));
}

TEST_F(FrameWindowTest, CreationOrderAndMinimumSize) {
    auto pos = [&](UINT m) {
        return std::find(frame.messages.begin(), frame.messages.end(), m) - frame.messages.begin();
    };
    EXPECT_LT(pos(WM_NCCREATE), pos(WM_GETMINMAXINFO));
    EXPECT_LT(pos(WM_GETMINMAXINFO), pos(WM_NCCALCSIZE));
    EXPECT_LT(pos(WM_NCCALCSIZE), pos(WM_CREATE));
    EXPECT_LT(pos(WM_CREATE), pos(WM_SIZE));
    EXPECT_EQ(widget()->minimumSize(), QSize(951, 681));
}

TEST_F(FrameWindowTest, ResizeSendsCalcSizeThenSize) {
    widget()->show();
    frame.messages.clear();
    frame.sizes.clear();
    frame.MoveWindow(100, 50, 1200, 800);
    ASSERT_TRUE(
        WaitFor([&] { return !frame.sizes.empty() && frame.sizes.back() == CPoint(1194, 759); }));
    auto calc = std::find(frame.messages.begin(), frame.messages.end(), WM_NCCALCSIZE);
    auto size = std::find(frame.messages.begin(), frame.messages.end(), WM_SIZE);
    EXPECT_LT(calc, size);
    EXPECT_EQ(frame.GetClientAreaInWindow(), CRect(3, 38, 1197, 797));
    widget()->hide();
}

TEST_F(FrameWindowTest, NcPaintComesFromThePaintAndDirectCallsScheduleOne) {
    widget()->show();
    ASSERT_TRUE(WaitFor([&] { return frame.ncPaints >= 1; }));
    EXPECT_FALSE(frame.lastClip.IsRectEmpty());  // drawn into the live paint

    // Paints already asked for are delivered before the direct call.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const int before = frame.ncPaints;
    frame.OnNcPaint();  // a handler's direct call: no drawing, a repaint soon
    EXPECT_EQ(frame.ncPaints, before + 1);
    EXPECT_TRUE(frame.lastClip.IsRectEmpty());
    EXPECT_TRUE(WaitFor([&] { return frame.ncPaints > before + 1; }));
    EXPECT_FALSE(frame.lastClip.IsRectEmpty());
    widget()->hide();
}

TEST_F(FrameWindowTest, MouseOnTheBandBecomesNonClientMessages) {
    struct Case {
        QEvent::Type type;
        QPoint local;
        UINT message;
        WPARAM hit;
    } cases[] = {
        {QEvent::MouseButtonPress, {200, 10}, WM_NCLBUTTONDOWN, HTCAPTION},
        {QEvent::MouseButtonRelease, {200, 10}, WM_NCLBUTTONUP, HTCAPTION},
        {QEvent::MouseButtonDblClick, {200, 10}, WM_NCLBUTTONDBLCLK, HTCAPTION},
        {QEvent::MouseMove, {500, 20}, WM_NCMOUSEMOVE, HTCAPTION},
        {QEvent::MouseButtonPress, {1, 300}, WM_NCLBUTTONDOWN, HTLEFT},
        {QEvent::MouseButtonPress, {998, 699}, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT},
        {QEvent::MouseMove, {500, 698}, WM_NCMOUSEMOVE, HTBOTTOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local.x() << "," << c.local.y());
        frame.nc.clear();
        frame.hitTests.clear();
        Send(c.type, c.local);
        const CPoint screen(100 + c.local.x(), 50 + c.local.y());
        ASSERT_EQ(frame.hitTests.size(), 1u);
        EXPECT_EQ(frame.hitTests[0], screen);
        ASSERT_EQ(frame.nc.size(), 1u);
        EXPECT_EQ(frame.nc[0].message, c.message);
        EXPECT_EQ(frame.nc[0].hit, c.hit);
        EXPECT_EQ(frame.nc[0].point, screen);
    }
    // A point of the client area is the client's.
    frame.nc.clear();
    Send(QEvent::MouseButtonPress, {500, 300});
    EXPECT_TRUE(frame.nc.empty());
}

TEST_F(FrameWindowTest, LeaveArrivesOncePerTrackingRequest) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget(), &leave);
    EXPECT_TRUE(frame.nc.empty());  // nobody asked

    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_NONCLIENT;
    tme.hwndTrack = frame.m_hWnd;
    tme.dwHoverTime = 1;
    ASSERT_TRUE(_TrackMouseEvent(&tme));
    QCoreApplication::sendEvent(widget(), &leave);
    QCoreApplication::sendEvent(widget(), &leave);
    ASSERT_EQ(frame.nc.size(), 1u);
    EXPECT_EQ(frame.nc[0].message, WM_NCMOUSELEAVE);

    // Into the client area: a move there, or the client area's enter.
    frame.nc.clear();
    ASSERT_TRUE(_TrackMouseEvent(&tme));
    Send(QEvent::MouseMove, {500, 300});
    ASSERT_EQ(frame.nc.size(), 1u);
    EXPECT_EQ(frame.nc[0].message, WM_NCMOUSELEAVE);
    frame.nc.clear();
    ASSERT_TRUE(_TrackMouseEvent(&tme));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(AfxChildHost(frame.m_hWnd), &enter);
    ASSERT_EQ(frame.nc.size(), 1u);

    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, u"plain", 0, CRect(0, 0, 10, 10), nullptr, 0));
    tme.hwndTrack = plain.m_hWnd;
    EXPECT_FALSE(_TrackMouseEvent(&tme));
}

TEST_F(FrameWindowTest, ActivationSendsNcActivateThenActivate) {
    frame.messages.clear();
    QEvent change(QEvent::ActivationChange);
    QCoreApplication::sendEvent(widget(), &change);
    std::vector<UINT> seen;
    for (UINT m : frame.messages)
        if (m == WM_NCACTIVATE || m == WM_ACTIVATE)
            seen.push_back(m);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE}));
}

TEST_F(FrameWindowTest, WindowRegionBecomesTheMask) {
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateRoundRectRgn(0, 0, 1001, 701, 5, 5));
    EXPECT_FALSE(rgn.PtInRegion(0, 0));
    EXPECT_TRUE(rgn.PtInRegion(10, 10));
    frame.SetWindowRgn(&rgn, TRUE);
    rgn.DeleteObject();  // the window keeps its own copy
    EXPECT_FALSE(widget()->mask().isEmpty());
    EXPECT_FALSE(widget()->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(widget()->mask().contains(QPoint(500, 300)));
    frame.SetWindowRgn(nullptr, TRUE);
    EXPECT_TRUE(widget()->mask().isEmpty());
    EXPECT_FALSE(CRgn().CreateRoundRectRgn(5, 5, 5, 10, 5, 5));
}

TEST(FrameHitTest, DefaultCodes) {
    const CRect window(0, 0, 1000, 700), client(3, 38, 997, 697);
    struct Case {
        CPoint p;
        BOOL maximized;
        LRESULT hit;
    } cases[] = {
        {{500, 300}, FALSE, HTCLIENT},   {{500, 20}, FALSE, HTCAPTION},
        {{500, 1}, FALSE, HTTOP},        {{500, 1}, TRUE, HTCAPTION},
        {{0, 300}, FALSE, HTLEFT},       {{999, 300}, FALSE, HTRIGHT},
        {{500, 699}, FALSE, HTBOTTOM},   {{1, 1}, FALSE, HTTOPLEFT},
        {{10, 1}, FALSE, HTTOPLEFT},     {{998, 5}, FALSE, HTTOPRIGHT},
        {{1, 698}, FALSE, HTBOTTOMLEFT}, {{999, 699}, FALSE, HTBOTTOMRIGHT},
        {{1, 300}, TRUE, HTBORDER},      {{1000, 300}, FALSE, HTNOWHERE},
        {{-1, 3}, FALSE, HTNOWHERE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultFrameHitTest(window, client, c.p, c.maximized), c.hit)
            << c.p.x << "," << c.p.y;
}

namespace {

// A frame that leaves the non-client messages their default processing.
class DefaultFrame : public CFrameWnd {
public:
    std::vector<UINT> sysCommands;
    void OnNcCalcSize(BOOL bCalc, NCCALCSIZE_PARAMS* p) override {
        if (bCalc)
            p->rgrc[0].left += 3, p->rgrc[0].top += 38, p->rgrc[0].right -= 3,
                p->rgrc[0].bottom -= 3;
    }
    void OnGetMinMaxInfo(MINMAXINFO* mmi) override { mmi->ptMinTrackSize = POINT{400, 300}; }
    void OnSysCommand(UINT nID, LPARAM lParam) override {
        sysCommands.push_back(nID);
        CFrameWnd::OnSysCommand(nID, lParam);
    }
};

class FrameDragTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.Create(nullptr, u"drag", WS_OVERLAPPEDWINDOW, CRect(100, 50, 1100, 750)));
        frame.m_hWnd->show();
    }
    void TearDown() override { frame.m_hWnd->hide(); }

    // A mouse event at a window point; moves carry the buttons held.
    void Send(QEvent::Type type, QPoint local, Qt::MouseButtons held = Qt::NoButton) {
        QWidget* w = frame.m_hWnd;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            held = Qt::LeftButton;
        QMouseEvent event(type, QPointF(local), QPointF(w->geometry().topLeft() + local), button,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
    QRect Geometry() const { return frame.m_hWnd->geometry(); }

    DefaultFrame frame;
};

}  // namespace

// The offscreen platform has no window manager: startSystemMove refuses, so the frame
// moves by hand. The move starts only past the drag distance.
TEST_F(FrameDragTest, CaptionPressMovesPastTheDragDistance) {
    const int d = QGuiApplication::styleHints()->startDragDistance();
    ASSERT_GT(d, 1);
    const QRect start = Geometry();
    Send(QEvent::MouseButtonPress, {300, 20});
    EXPECT_EQ(frame.sysCommands, (std::vector<UINT>{SC_MOVE | HTCAPTION}));
    Send(QEvent::MouseMove, {300 + d - 1, 20}, Qt::LeftButton);
    EXPECT_EQ(Geometry(), start);  // not yet
    Send(QEvent::MouseMove, {300 + d + 10, 25}, Qt::LeftButton);
    EXPECT_EQ(Geometry(), start.translated(d + 10, 5));
    // The pointer keeps its place on the window: the next event's local point is the same.
    Send(QEvent::MouseMove, {300, 20}, Qt::LeftButton);
    EXPECT_EQ(Geometry(), start.translated(d + 10, 5));
    Send(QEvent::MouseButtonRelease, {300, 20});
    Send(QEvent::MouseMove, {400, 30});
    EXPECT_EQ(Geometry(), start.translated(d + 10, 5));
}

// Press, release, double-click: no move, and the double-click arrives as such.
TEST_F(FrameDragTest, CaptionDoubleClickWithoutTravelMaximizes) {
    const QRect start = Geometry();
    Send(QEvent::MouseButtonPress, {300, 20});
    Send(QEvent::MouseButtonRelease, {300, 20});
    Send(QEvent::MouseButtonDblClick, {300, 20});
    Send(QEvent::MouseButtonRelease, {300, 20});
    EXPECT_EQ(frame.sysCommands, (std::vector<UINT>{SC_MOVE | HTCAPTION, SC_MAXIMIZE}));
    EXPECT_TRUE(frame.IsZoomed());
    EXPECT_EQ(start.size(), QSize(1000, 700));
    // A move without the button held disarms a press that never got its release.
    frame.ShowWindow(SW_RESTORE);
    const QRect restored = Geometry();
    Send(QEvent::MouseButtonPress, {300, 20});
    Send(QEvent::MouseMove, {360, 20});
    Send(QEvent::MouseMove, {420, 20}, Qt::LeftButton);
    EXPECT_EQ(Geometry(), restored);
}

TEST_F(FrameDragTest, EdgePressResizesKeepingTheMinimumSize) {
    const QRect start = Geometry();
    Send(QEvent::MouseButtonPress, {1, 300});  // the left edge
    EXPECT_EQ(frame.sysCommands, (std::vector<UINT>{SC_SIZE | WMSZ_LEFT}));
    Send(QEvent::MouseMove, {-49, 300}, Qt::LeftButton);
    EXPECT_EQ(Geometry(), start.adjusted(-50, 0, 0, 0));
    Send(QEvent::MouseButtonRelease, {1, 300});

    const QRect wide = Geometry();
    Send(QEvent::MouseButtonPress, {wide.width() - 1, wide.height() - 1});  // bottom-right
    Send(QEvent::MouseMove, {wide.width() - 2000, wide.height() - 2000}, Qt::LeftButton);
    EXPECT_EQ(Geometry(), QRect(wide.topLeft(), QSize(400, 300)));
    Send(QEvent::MouseButtonRelease, {0, 0});
}

TEST_F(FrameDragTest, CursorFollowsTheHitTestCode) {
    struct Case {
        QPoint p;
        Qt::CursorShape shape;
    } cases[] = {
        {{1, 300}, Qt::SizeHorCursor},   {{999, 300}, Qt::SizeHorCursor},
        {{500, 1}, Qt::SizeVerCursor},   {{500, 699}, Qt::SizeVerCursor},
        {{1, 1}, Qt::SizeFDiagCursor},   {{999, 699}, Qt::SizeFDiagCursor},
        {{999, 1}, Qt::SizeBDiagCursor}, {{1, 699}, Qt::SizeBDiagCursor},
        {{500, 20}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        Send(QEvent::MouseMove, c.p);
        EXPECT_EQ(frame.m_hWnd->cursor().shape(), c.shape) << c.p.x() << "," << c.p.y();
    }
}

// System commands as window-state changes; Move from the system menu follows the
// pointer until the next click.
TEST_F(FrameDragTest, SystemCommandsChangeTheWindowState) {
    frame.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(frame.IsZoomed());
    frame.SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);  // a maximized window stays
    frame.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(frame.IsZoomed());
    frame.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(frame.IsIconic());
    frame.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(frame.IsIconic());

    const QRect start = Geometry();
    const QPoint pointer = QCursor::pos() - start.topLeft();
    frame.SendMessage(WM_SYSCOMMAND, SC_MOVE, 0);
    Send(QEvent::MouseMove, pointer + QPoint(30, 40));
    EXPECT_EQ(Geometry(), start.translated(30, 40));
    Send(QEvent::MouseButtonPress, pointer);
    Send(QEvent::MouseButtonRelease, pointer);
    Send(QEvent::MouseMove, pointer + QPoint(90, 90));
    EXPECT_EQ(Geometry(), start.translated(30, 40));

    frame.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(frame.m_hWnd, nullptr);
    EXPECT_EQ(frame.sysCommands.back(), SC_CLOSE);
    ASSERT_TRUE(frame.Create(nullptr, u"again", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
}

TEST(FrameDragRect, MovesAndResizesFromEachEdge) {
    const CRect start(100, 100, 600, 500);
    SIZE minimum;
    minimum.cx = 300, minimum.cy = 200;
    struct Case {
        UINT wmsz;
        CPoint delta;
        CRect result;
    } cases[] = {
        {0, {25, -30}, {125, 70, 625, 470}},
        {WMSZ_LEFT, {-20, 99}, {80, 100, 600, 500}},
        {WMSZ_LEFT, {400, 0}, {300, 100, 600, 500}},
        {WMSZ_RIGHT, {-400, 0}, {100, 100, 400, 500}},
        {WMSZ_TOP, {0, 50}, {100, 150, 600, 500}},
        {WMSZ_BOTTOM, {0, -1000}, {100, 100, 600, 300}},
        {WMSZ_TOPLEFT, {-10, -20}, {90, 80, 600, 500}},
        {WMSZ_TOPRIGHT, {10, 20}, {100, 120, 610, 500}},
        {WMSZ_BOTTOMLEFT, {10, 20}, {110, 100, 600, 520}},
        {WMSZ_BOTTOMRIGHT, {-1000, -1000}, {100, 100, 400, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DragRect(start, c.delta, c.wmsz, minimum), c.result)
            << c.wmsz << " " << c.delta.x << "," << c.delta.y;
}

TEST(SystemMenu, EntriesAndStates) {
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, u"plain", 0, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(plain.GetSystemMenu(FALSE), nullptr);
    CFrameWnd frame;
    ASSERT_TRUE(frame.Create(nullptr, u"menu", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
    CMenu* menu = frame.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(frame.GetSystemMenu(FALSE), menu);
    std::vector<UINT> ids;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i)
        ids.push_back(menu->GetMenuItemID(i));
    EXPECT_EQ(ids, (std::vector<UINT>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0,
                                      SC_CLOSE}));
    struct Case {
        BOOL zoomed, iconic;
        bool restore, move, size, minimize, maximize;
    } cases[] = {
        {FALSE, FALSE, false, true, true, true, true},
        {TRUE, FALSE, true, false, false, true, false},
        {FALSE, TRUE, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        AfxUpdateSystemMenu(*menu, c.zoomed, c.iconic);
        auto on = [&](UINT id) { return (menu->GetMenuState(id) & MF_GRAYED) == 0; };
        EXPECT_EQ(on(SC_RESTORE), c.restore);
        EXPECT_EQ(on(SC_MOVE), c.move);
        EXPECT_EQ(on(SC_SIZE), c.size);
        EXPECT_EQ(on(SC_MINIMIZE), c.minimize);
        EXPECT_EQ(on(SC_MAXIMIZE), c.maximize);
        EXPECT_TRUE(on(SC_CLOSE));
    }
    menu->RemoveAll();
    EXPECT_EQ(frame.GetSystemMenu(TRUE), nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 7);
}

// Round regions as the platform makes them: right and bottom one pixel further in than a
// plain rectangle's, corners cut where a pixel's centre lies outside the corner ellipse.
TEST(RoundRegion, CoversTheWindowOfOneLessAndCutsTheCorners) {
    struct Case {
        CRect rc;
        int ellipse;
        QRect bounds;
        std::vector<QPoint> out, in;
    } cases[] = {
        {{0, 0, 11, 9},
         5,
         {0, 0, 10, 8},
         {{0, 0}, {9, 0}, {0, 7}, {9, 7}, {10, 4}},
         {{1, 0}, {0, 1}, {8, 7}, {5, 4}}},
        {{0, 0, 31, 21},
         11,
         {0, 0, 30, 20},
         {{0, 0}, {1, 1}, {2, 0}, {28, 19}},
         {{3, 0}, {6, 0}, {0, 6}, {15, 10}, {29, 10}}},
        {{0, 0, 11, 9}, 0, {0, 0, 10, 8}, {{10, 0}}, {{0, 0}, {9, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ellipse);
        CRgn rgn;
        ASSERT_TRUE(rgn.CreateRoundRectRgn(c.rc.left, c.rc.top, c.rc.right, c.rc.bottom, c.ellipse,
                                           c.ellipse));
        EXPECT_EQ(rgn.Region()->boundingRect(), c.bounds);
        for (QPoint p : c.out)
            EXPECT_FALSE(rgn.PtInRegion(p.x(), p.y())) << p.x() << "," << p.y();
        for (QPoint p : c.in)
            EXPECT_TRUE(rgn.PtInRegion(p.x(), p.y())) << p.x() << "," << p.y();
    }
    // Nothing left after the shift: no region.
    CRgn none;
    EXPECT_FALSE(none.CreateRoundRectRgn(0, 0, 1, 1, 5, 5));
    EXPECT_TRUE(none.IsNull());
}
