// The skinned frame under a real window manager, driven by xdotool: double-click on the
// caption, moves and resizes by the mouse, the hover and leave of the caption buttons, the
// system menu, the close button. Runs only on the xcb platform (skipped offscreen):
//   Xvfb :57 & DISPLAY=:57 openbox &
//   DISPLAY=:57 QT_QPA_PLATFORM=xcb TESSERA_SOURCE_DIR=. build/tests/skin_window_manager_test
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <vector>

#include "frame/MainFrm.h"
#include "platform/FrameWnd.h"
#include "skin/SkinFrameWnd.h"
#include "skin/SkinImageStore.h"
#include "tests/support/WaitFor.h"

namespace {

class WmFrame : public CSkinFrameWnd {
public:
    std::vector<UINT> messages;
    std::vector<UINT> sysCommands;
    bool* destroyed = nullptr;
    bool deleteOnDestroy = false;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message);
        return CSkinFrameWnd::WindowProc(message, wParam, lParam);
    }
    void OnSysCommand(UINT nID, LPARAM lParam) override {
        sysCommands.push_back(nID);
        CSkinFrameWnd::OnSysCommand(nID, lParam);
    }
    void PostNcDestroy() override {
        if (destroyed)
            *destroyed = true;
        if (deleteOnDestroy)
            delete this;
    }
    long Count(UINT message) const { return std::count(messages.begin(), messages.end(), message); }
};

// Counts the mouse moves the frame's widget receives.
class MoveCounter : public QObject {
public:
    int moves = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove)
            ++moves;
        return false;
    }
};

// The window manager's answers take their time.
template <typename Done>
bool WaitLong(Done done) {
    return WaitFor(done, 5000);
}

void Xdo(const QStringList& args) {
    ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString();
}

class WindowManagerTest : public testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs the xcb platform with a window manager";
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "needs xdotool";
        frame = MakeFrame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        frame.reset();
        CSkinImageStore::DestroyInstance();
    }

    std::unique_ptr<WmFrame> MakeFrame() {
        auto f = std::make_unique<WmFrame>();
        if (!f->Create(nullptr, u"wm", WS_OVERLAPPEDWINDOW, CRect(100, 100, 1300, 900)))
            return nullptr;
        f->RegisterCaptionButton(kAboutButton);
        f->m_hWnd->show();
        QWidget* w = f->m_hWnd;
        EXPECT_TRUE(WaitLong([&] { return w->windowHandle() && w->windowHandle()->isExposed(); }));
        f->m_hWnd->installEventFilter(&counter);
        return f;
    }

    // The screen point of a window point of the frame.
    QStringList At(CPoint pt) const {
        CRect rc;
        frame->GetWindowRect(&rc);
        return {"mousemove", QString::number(std::max(0, rc.left + pt.x)),
                QString::number(std::max(0, rc.top + pt.y))};
    }
    // Moves the pointer there and waits until the frame has seen the move.
    void MoveTo(CPoint pt) {
        const QStringList to = At(pt);
        if (QCursor::pos() == QPoint(to[1].toInt(), to[2].toInt()))
            Xdo({"mousemove", QString::number(to[1].toInt() + 1), to[2]});
        const int before = counter.moves;
        Xdo(QStringList{"mousemove", "--sync"} + to.mid(1));
        EXPECT_TRUE(WaitLong([&] { return counter.moves > before; }))
            << pt.x << "," << pt.y << " window " << WindowRect().left << "," << WindowRect().top
            << " pointer " << QCursor::pos().x() << "," << QCursor::pos().y();
    }
    CRect WindowRect() const {
        CRect rc;
        frame->GetWindowRect(&rc);
        return rc;
    }
    // With the button held: the pointer to the screen point, nudged there until done()
    // holds (the window manager takes a drag over a few motions late and misses those).
    template <typename Done>
    void HoldAt(QPoint screen, Done done) {
        for (int i = 0; i < 40 && !done(); ++i) {
            Xdo({"mousemove", QString::number(screen.x() + i % 2), QString::number(screen.y())});
            WaitFor(done, 50);
        }
    }

    MoveCounter counter;
    std::unique_ptr<WmFrame> frame;
};

}  // namespace

TEST_F(WindowManagerTest, CaptionDoubleClickArrivesAndToggles) {
    MoveTo(CPoint(600, 20));
    Xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(WaitLong([&] { return frame->Count(WM_NCLBUTTONDBLCLK) == 1; }));
    EXPECT_TRUE(WaitLong([&] { return frame->IsZoomed() == TRUE; }));
    const QSize screen = frame->m_hWnd->screen()->availableGeometry().size();
    EXPECT_TRUE(WaitLong([&] { return WindowRect().Width() == screen.width(); }));
    MoveTo(CPoint(600, 20));
    Xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(WaitLong([&] { return frame->Count(WM_NCLBUTTONDBLCLK) == 2; }));
    EXPECT_TRUE(WaitLong([&] { return frame->IsZoomed() == FALSE; }));
    EXPECT_TRUE(WaitLong([&] { return WindowRect().Width() == 1200; }));

    // On a button: pressed twice, no toggle.
    MoveTo(CPoint(1110, 15));
    Xdo({"click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(WaitLong([&] { return frame->Count(WM_NCLBUTTONDBLCLK) == 3; }));
    EXPECT_FALSE(frame->IsZoomed());
}

TEST_F(WindowManagerTest, CaptionDragMovesTheWindow) {
    const CRect start = WindowRect();
    MoveTo(CPoint(600, 20));
    Xdo({"mousedown", "1"});
    MoveTo(CPoint(612, 20));  // past the drag distance: the move starts
    for (int i = 1; i <= 10; ++i)
        Xdo(At(CPoint(612 + 12 * i, 20 + 8 * i)));
    Xdo({"mouseup", "1"});
    ASSERT_TRUE(WaitLong([&] { return WindowRect().left >= start.left + 100; }))
        << WindowRect().left << " from " << start.left;
    EXPECT_GE(WindowRect().top, start.top + 60);
    EXPECT_EQ(WindowRect().Width(), start.Width());
    EXPECT_EQ(frame->Count(WM_NCLBUTTONDBLCLK), 0);
}

TEST_F(WindowManagerTest, EdgeDragResizesDownToTheSmallestSize) {
    const CRect start = WindowRect();
    MoveTo(CPoint(start.Width() - 1, 400));
    Xdo({"mousedown", "1"});
    MoveTo(CPoint(start.Width() + 11, 400));
    const QPoint right(start.left + start.Width() + 150, start.top + 400);
    HoldAt(right, [&] { return WindowRect().Width() >= start.Width() + 100; });
    Xdo({"mouseup", "1"});
    ASSERT_TRUE(WaitLong([&] { return WindowRect().Width() >= start.Width() + 100; }))
        << WindowRect().Width();

    const CRect wide = WindowRect();
    MoveTo(CPoint(wide.Width() - 2, wide.Height() - 2));  // the corner pixel is cut off
    Xdo({"mousedown", "1"});
    MoveTo(CPoint(wide.Width() - 14, wide.Height() - 14));
    HoldAt(QPoint(std::max(0, wide.left - 500), std::max(0, wide.top - 500)),
           [&] { return WindowRect().Width() == 951 && WindowRect().Height() == 681; });
    Xdo({"mouseup", "1"});
    ASSERT_TRUE(WaitLong([&] { return WindowRect().Width() == 951; })) << WindowRect().Width();
    EXPECT_TRUE(WaitLong([&] { return WindowRect().Height() == 681; })) << WindowRect().Height();
}

TEST_F(WindowManagerTest, HoverAndLeave) {
    MoveTo(CPoint(1180, 20));
    EXPECT_TRUE(WaitLong([&] { return frame->m_nHoverButton == IDB_SKIN_CLOSE; }));
    EXPECT_TRUE(frame->m_mapButtons[IDB_SKIN_CLOSE].m_bHover);
    EXPECT_TRUE(frame->m_bNcTracking);
    Xdo(At(CPoint(600, 400)));  // into the client area
    EXPECT_TRUE(WaitLong([&] { return frame->m_nHoverButton == -1; }));
    EXPECT_FALSE(frame->m_mapButtons[IDB_SKIN_CLOSE].m_bHover);
    EXPECT_TRUE(WaitLong([&] { return frame->m_bNcTracking == FALSE; }));
}

TEST_F(WindowManagerTest, IconOpensTheSystemMenuAndItsChoiceIsCarriedOut) {
    QPoint menuAt;
    QTimer chooser;
    chooser.setInterval(20);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        chooser.stop();
        menuAt = menu->pos();
        for (QAction* a : menu->actions()) {
            if (a->text() != "Ma&ximize")
                continue;
            const QPoint p = menu->mapToGlobal(menu->actionGeometry(a).center());
            Xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
            Xdo({"click", "1"});
        }
    });
    chooser.start();
    MoveTo(CPoint(20, 20));
    const CRect rc = WindowRect();
    Xdo({"click", "1"});
    ASSERT_TRUE(WaitLong([&] { return frame->IsZoomed() == TRUE; }));
    EXPECT_EQ(frame->sysCommands, (std::vector<UINT>{SC_MAXIMIZE}));
    EXPECT_EQ(frame->Count(WM_UNINITMENUPOPUP), 1);
    EXPECT_LE((menuAt - QPoint(rc.left + 20, rc.top + 20)).manhattanLength(), 4);
}

TEST_F(WindowManagerTest, CloseButtonEndsASelfDeletingFrame) {
    bool destroyed = false;
    WmFrame* f = frame.release();
    f->deleteOnDestroy = true;
    f->destroyed = &destroyed;
    CRect rc;
    f->GetWindowRect(&rc);
    Xdo({"mousemove", QString::number(rc.left + 1180), QString::number(rc.top + 20)});
    Xdo({"click", "1"});
    EXPECT_TRUE(WaitLong([&] { return destroyed; }));
}
