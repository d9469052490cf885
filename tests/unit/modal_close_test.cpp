// Closing from inside a modal loop: a close that arrives while a dialog, a message box or
// a pop-up menu runs ends that loop first and destroys the window only once the loop has
// returned; the user's close of the main window asks the close queries first.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "platform/Dialog.h"
#include "platform/FrameWnd.h"
#include "platform/Menu.h"
#include "platform/ModalLoop.h"
#include "tests/support/WaitFor.h"

namespace {

constexpr UINT kDialogId = 900;

// Notes whether its window went while a modal loop of the test was still running.
class Frame : public CFrameWnd {
public:
    bool inLoop = false;
    bool destroyed = false;
    bool destroyedInLoop = false;
    void OnDestroy() override {
        destroyed = true;
        destroyedInLoop = inLoop;
        CFrameWnd::OnDestroy();
    }
};

class ModalClose : public testing::Test {
protected:
    void SetUp() override {
        DialogTemplate dialog;
        dialog.caption = u"modal";
        dialog.cx = 100;
        dialog.cy = 50;
        dialog.items = {{DialogItem::DefPushButton, IDOK, {10, 20, 60, 34}, u"OK"}};
        AfxRegisterDialogResource(kDialogId, std::move(dialog));
        ASSERT_TRUE(frame.Create(nullptr, u"frame", WS_OVERLAPPEDWINDOW | 0x00080000,
                                 CRect(0, 0, 800, 600)));
        frame.ShowWindow(SW_SHOWNORMAL);
    }
    void TearDown() override { CDialog::SetShowHookForTesting(nullptr); }

    // Runs loop as the frame's handler would, while the close arrives from outside
    // (posted, as a signal's close is); returns what the loop returned.
    template <typename Loop>
    auto RunWhileClosed(Loop loop) {
        QTimer::singleShot(100, [this] { frame.PostMessage(WM_CLOSE); });
        frame.inLoop = true;
        auto result = loop();
        frame.inLoop = false;
        EXPECT_FALSE(frame.destroyed) << "destroyed under the loop";
        EXPECT_TRUE(WaitFor([&] { return frame.destroyed; })) << "never closed";
        EXPECT_FALSE(frame.destroyedInLoop);
        EXPECT_FALSE(AfxIsClosePending());
        return result;
    }

    Frame frame;
};

}  // namespace

TEST_F(ModalClose, ADialogParentedToTheWindowIsRejectedFirst) {
    CDialog dialog(kDialogId, &frame);
    EXPECT_EQ(RunWhileClosed([&] { return dialog.DoModal(); }), IDCANCEL);
}

TEST_F(ModalClose, AMessageBoxOfTheToolkitsIsRejectedFirst) {
    // Not registered by anyone: found as an open modal dialog.
    EXPECT_NE(RunWhileClosed([&] {
                  QMessageBox box(QMessageBox::Question, QStringLiteral("q"),
                                  QStringLiteral("text"), QMessageBox::Yes | QMessageBox::No,
                                  frame.m_hWnd);
                  box.setEscapeButton(QMessageBox::No);
                  return box.exec();
              }),
              QMessageBox::Yes);
}

TEST_F(ModalClose, APopupMenuIsClosedFirst) {
    CMenu* menu = frame.GetSystemMenu(FALSE);
    ASSERT_TRUE(menu);
    EXPECT_EQ(RunWhileClosed([&] { return menu->TrackPopupMenu(TPM_RETURNCMD, 50, 50, &frame); }),
              0);
}

TEST_F(ModalClose, NothingNewIsAskedOnceAClosePends) {
    // A second dialog the handler opens after the first was ended does not show.
    int shown = 0;
    static int* s_shown = nullptr;
    s_shown = &shown;
    CDialog::SetShowHookForTesting([](CDialog*) { ++*s_shown; });
    RunWhileClosed([&] {
        CDialog first(kDialogId, &frame), second(kDialogId, &frame);
        first.DoModal();
        return second.DoModal();
    });
    EXPECT_EQ(shown, 1);
}

TEST_F(ModalClose, TheUsersCloseOfTheMainWindowAsksFirst) {
    CWinApp app;
    app.m_pMainWnd = &frame;
    QObject owner;
    std::vector<bool> answers = {false, true};
    int asked = 0;
    AfxAddCloseQuery(&owner, [&](QWidget* window) {
        EXPECT_EQ(window, frame.m_hWnd);
        return answers[asked++];
    });
    // The close button, Alt+F4 or the window manager's close: the close system command.
    frame.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(frame.destroyed);
    frame.m_hWnd->close();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(frame.destroyed);
    app.m_pMainWnd = nullptr;
}

TEST_F(ModalClose, ACloseFromOutsideEndsTheQuestionAndIsCarriedOut) {
    // A signal while the user is being asked whether to close: the question goes and the
    // window closes without asking again.
    CWinApp app;
    app.m_pMainWnd = &frame;
    QObject owner;
    int asked = 0;
    bool answer = true;
    AfxAddCloseQuery(&owner, [&](QWidget* window) {
        ++asked;
        QMessageBox box(QMessageBox::Question, QStringLiteral("quit?"), QStringLiteral("quit?"),
                        QMessageBox::Yes | QMessageBox::No, window);
        box.setEscapeButton(QMessageBox::No);
        answer = box.exec() == QMessageBox::Yes;
        return answer;
    });
    RunWhileClosed([&] { return frame.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(answer);
    app.m_pMainWnd = nullptr;
}
