// The frameless frame window: client area placement, the non-client messages of paint,
// mouse, leave, activation and size, the minimum size and the window region.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QWidget>
#include <tuple>
#include <vector>

#include "platform/Drawing.h"
#include "platform/FrameWnd.h"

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

    // Processes events until done() or the deadline.
    template <typename Done>
    static bool WaitFor(Done done, int ms = 3000) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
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
