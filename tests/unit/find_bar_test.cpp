// The find bar: where it sits and follows, what it asks its owner for as the user types,
// steps and closes, and the count it shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/FindBar.h"

namespace {

struct Request {
    std::u16string text;
    bool forward, findNext;
    bool operator==(const Request&) const = default;
};

class RecordingOwner : public CFindBar::Owner {
public:
    void OnFindText(const CString& text, bool bForward, bool bFindNext) override {
        requests.push_back({text, bForward, bFindNext});
    }
    void OnFindBarClosed() override { ++closed; }
    std::vector<Request> requests;
    int closed = 0;
};

void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {},
           const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

class FindBarTest : public testing::Test {
protected:
    void SetUp() override {
        m_window.resize(1000, 600);
        m_area = new QWidget(&m_window);  // a client area with the browser window in it
        m_area->setGeometry(3, 38, 994, 559);
        m_browser = new QWidget(m_area);
        m_browser->setGeometry(-9, -9, 1014, 579);
        m_window.show();
    }
    QWidget* Bar() const { return m_area->findChild<QWidget*>(CFindBar::kBarName); }
    template <typename T>
    T* Part(const char* name) const {
        return Bar() ? Bar()->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    QWidget m_window;
    QWidget* m_area;
    QWidget* m_browser;
    RecordingOwner m_owner;
};

TEST_F(FindBarTest, HangsAtTheTopRightOfTheClientAreaAndFollowsItsWidth) {
    CFindBar bar(m_browser, &m_owner);
    ASSERT_TRUE(Bar());
    EXPECT_FALSE(bar.IsVisible());
    bar.Show();
    EXPECT_TRUE(bar.IsVisible());
    const QRect at = Bar()->geometry();
    EXPECT_EQ(at.top(), 0);
    EXPECT_EQ(m_area->width() - at.right() - 1, 18);
    EXPECT_GT(at.width(), 200);
    EXPECT_LT(at.height(), 60);
    // Above the browser window, with the keys in its field.
    QWidget* top = m_area->childAt(at.center());
    EXPECT_TRUE(top == Bar() || Bar()->isAncestorOf(top));
    EXPECT_EQ(m_window.focusWidget(), Part<QLineEdit>(CFindBar::kFieldName));

    m_area->resize(700, 559);
    EXPECT_EQ(Bar()->geometry().right(), 700 - 18 - 1);
    m_area->resize(200, 559);  // narrower than the bar: it keeps to the left edge
    EXPECT_EQ(Bar()->x(), 0);

    // A top-level browser window is its own area.
    QWidget popup;
    popup.resize(640, 480);
    CFindBar inPopup(&popup, &m_owner);
    inPopup.Show();
    auto* popupBar = popup.findChild<QWidget*>(CFindBar::kBarName);
    ASSERT_TRUE(popupBar);
    EXPECT_EQ(popupBar->geometry().right(), 640 - 18 - 1);
}

TEST_F(FindBarTest, TypingFindsEnterStepsEscapeCloses) {
    CFindBar bar(m_browser, &m_owner);
    bar.Show();
    QLineEdit* field = Part<QLineEdit>(CFindBar::kFieldName);
    ASSERT_TRUE(field);
    Press(field, Qt::Key_Return);  // nothing to find yet
    EXPECT_TRUE(m_owner.requests.empty());
    Press(field, Qt::Key_C, {}, QStringLiteral("c"));
    Press(field, Qt::Key_A, {}, QStringLiteral("a"));
    Press(field, Qt::Key_Return);
    Press(field, Qt::Key_Enter, Qt::KeypadModifier);
    Press(field, Qt::Key_Return, Qt::ShiftModifier);
    Part<QAbstractButton>(CFindBar::kNextName)->click();
    Part<QAbstractButton>(CFindBar::kPreviousName)->click();
    Press(field, Qt::Key_Backspace);
    Press(field, Qt::Key_Backspace);
    const std::vector<Request> expected = {
        {u"c", true, false},  {u"ca", true, false}, {u"ca", true, true},
        {u"ca", true, true},  {u"ca", false, true}, {u"ca", true, true},
        {u"ca", false, true}, {u"c", true, false},  {u"", true, false},
    };
    EXPECT_EQ(m_owner.requests, expected);
    EXPECT_EQ(m_owner.closed, 0);

    Press(field, Qt::Key_Escape);
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_EQ(m_owner.closed, 1);
    bar.Show();
    Part<QAbstractButton>(CFindBar::kCloseName)->click();
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_EQ(m_owner.closed, 2);
    // Hiding it for the owner's own reasons is no user's close.
    bar.Show();
    bar.Hide();
    EXPECT_EQ(m_owner.closed, 2);
}

TEST_F(FindBarTest, ShowsTheCountWhileThereIsTextAndSelectsItOnReopening) {
    CFindBar bar(m_browser, &m_owner);
    bar.Show();
    QLineEdit* field = Part<QLineEdit>(CFindBar::kFieldName);
    QLabel* count = Part<QLabel>(CFindBar::kCountName);
    ASSERT_TRUE(field && count);
    bar.SetMatches(0, 0);
    EXPECT_EQ(count->text(), QString());  // the field is empty
    Press(field, Qt::Key_X, {}, QStringLiteral("x"));
    bar.SetMatches(3, 17);
    EXPECT_EQ(count->text(), QStringLiteral("3/17"));
    bar.SetMatches(0, 0);
    EXPECT_EQ(count->text(), QStringLiteral("0/0"));
    Press(field, Qt::Key_Backspace);
    EXPECT_EQ(count->text(), QString());

    Press(field, Qt::Key_Y, {}, QStringLiteral("y"));
    EXPECT_EQ(bar.GetText(), u"y");
    bar.Hide();
    bar.Show();
    EXPECT_EQ(field->selectedText(), QStringLiteral("y"));  // typing replaces it
}

TEST_F(FindBarTest, GoesWithItsAreaAndWithoutOneDoesNothing) {
    auto bar = std::make_unique<CFindBar>(m_browser, &m_owner);
    bar->Show();
    QPointer<QWidget> widget = Bar();
    delete m_area;  // the window went first
    EXPECT_TRUE(widget.isNull());
    EXPECT_FALSE(bar->IsVisible());
    bar->Show();
    bar->SetMatches(1, 1);
    EXPECT_EQ(bar->GetText(), u"");
    bar.reset();

    CFindBar none(nullptr, &m_owner);
    none.Show();
    EXPECT_FALSE(none.IsVisible());
}

}  // namespace
