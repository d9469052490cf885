// Documents, views and dialogs of the platform: the single-document template's failure
// paths, and a dialog laid out from its resource in dialog units.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "app/AboutDlg.h"
#include "platform/DocView.h"
#include "platform/FrameWnd.h"
#include "res/Resource.h"

namespace {

class PlainDoc : public CDocument {
    DECLARE_DYNCREATE(PlainDoc)
public:
    static bool s_refuseNew;
    BOOL OnNewDocument() override { return s_refuseNew ? FALSE : CDocument::OnNewDocument(); }
};
IMPLEMENT_DYNCREATE(PlainDoc, CDocument)
bool PlainDoc::s_refuseNew = false;

class PlainView : public CView {
    DECLARE_DYNCREATE(PlainView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PlainView, CView)

// A frame whose creation fails, as when the platform cannot make the window.
class RefusingFrame : public CFrameWndEx {
    DECLARE_DYNCREATE(RefusingFrame)
public:
    int OnCreate(LPCREATESTRUCT) override { return -1; }
};
IMPLEMENT_DYNCREATE(RefusingFrame, CFrameWndEx)

class PlainFrame : public CFrameWndEx {
    DECLARE_DYNCREATE(PlainFrame)
};
IMPLEMENT_DYNCREATE(PlainFrame, CFrameWndEx)

class TemplateTest : public testing::Test {
protected:
    void SetUp() override { PlainDoc::s_refuseNew = false; }
    void TearDown() override {
        // Closed without ending the application's loop: later tests still run dialogs.
        if (CWnd* frame = std::exchange(m_app.m_pMainWnd, nullptr))
            frame->DestroyWindow();
    }
    CWinApp m_app;
};

TEST_F(TemplateTest, AFrameThatCannotBeCreatedFailsTheShellCommand) {
    m_app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        128, RUNTIME_CLASS(PlainDoc), RUNTIME_CLASS(RefusingFrame), RUNTIME_CLASS(PlainView)));
    CCommandLineInfo info;
    EXPECT_EQ(m_app.ProcessShellCommand(info), FALSE);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
}

TEST_F(TemplateTest, ADocumentThatRefusesToStartFailsTheShellCommand) {
    PlainDoc::s_refuseNew = true;
    m_app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        128, RUNTIME_CLASS(PlainDoc), RUNTIME_CLASS(PlainFrame), RUNTIME_CLASS(PlainView)));
    CCommandLineInfo info;
    EXPECT_EQ(m_app.ProcessShellCommand(info), FALSE);
}

TEST_F(TemplateTest, NewDocumentMakesFrameAndViewOnce) {
    m_app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        128, RUNTIME_CLASS(PlainDoc), RUNTIME_CLASS(PlainFrame), RUNTIME_CLASS(PlainView)));
    CCommandLineInfo info;
    ASSERT_EQ(m_app.ProcessShellCommand(info), TRUE);
    auto* frame = dynamic_cast<PlainFrame*>(m_app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CView* view = frame->GetActiveView();
    ASSERT_NE(dynamic_cast<PlainView*>(view), nullptr);
    EXPECT_NE(dynamic_cast<PlainDoc*>(view->GetDocument()), nullptr);
    EXPECT_EQ(m_app.OnCmdMsg(ID_FILE_NEW), TRUE);  // a second "new": same frame, same view
    EXPECT_EQ(m_app.m_pMainWnd, frame);
    EXPECT_EQ(frame->GetActiveView(), view);
}

TEST(DialogUnits, ScaleByAQuarterOfTheCharacterWidthAndAnEighthOfItsHeight) {
    EXPECT_EQ(DialogUnitsToPixels(CRect(0, 0, 251, 129), 6, 13), CRect(0, 0, 376, 209));
    EXPECT_EQ(DialogUnitsToPixels(CRect(194, 108, 244, 122), 6, 13), CRect(291, 175, 366, 198));
    EXPECT_EQ(DialogUnitsToPixels(CRect(0, 0, 4, 8), 8, 16), CRect(0, 0, 8, 16));
}

struct SeenDialog {
    QString title;
    QString text;
    QRect text_geometry;
    QRect ok_geometry;
    QRect icon_geometry;
    QSize size;
    bool ok_default = false;
};
SeenDialog s_seen;

void LookAndPressOk(CDialog* dialog) {
    QWidget* w = dialog->m_hWnd;
    s_seen.title = w->windowTitle();
    s_seen.size = w->size();
    if (auto* text = w->findChild<QLabel*>("2")) {
        s_seen.text = text->text();
        s_seen.text_geometry = text->geometry();
    }
    if (auto* icon = w->findChild<QLabel*>("1"))
        s_seen.icon_geometry = icon->geometry();
    if (auto* ok = w->findChild<QPushButton*>("1")) {
        s_seen.ok_geometry = ok->geometry();
        s_seen.ok_default = ok->isDefault();
        ok->click();
    }
}

TEST(AboutBox, LaidOutFromItsResourceAndClosedByOk) {
    RegisterResources();
    CDialog::SetShowHookForTesting(&LookAndPressOk);
    CAboutDlg about;
    EXPECT_EQ(about.DoModal(), IDOK);
    CDialog::SetShowHookForTesting(nullptr);
    EXPECT_EQ(s_seen.title, "About ORVANE");
    EXPECT_EQ(s_seen.text, "Tessera, Version 1.0");
    EXPECT_TRUE(s_seen.ok_default);
    // Positions follow the dialog units: the OK button right of and below the text, the
    // icon left of the text, all inside the dialog.
    EXPECT_GT(s_seen.ok_geometry.left(), s_seen.text_geometry.right());
    EXPECT_GT(s_seen.ok_geometry.top(), s_seen.text_geometry.bottom());
    EXPECT_LT(s_seen.icon_geometry.right(), s_seen.text_geometry.left());
    EXPECT_TRUE(QRect(QPoint(0, 0), s_seen.size).contains(s_seen.ok_geometry));
    // Width and height keep the resource's proportions of 251 x 129 units.
    EXPECT_NEAR(double(s_seen.ok_geometry.width()) / s_seen.size.width(), 50.0 / 251.0, 0.02);
}

TEST(AboutBox, AMissingResourceIsAnError) {
    CDialog missing(9999);
    EXPECT_EQ(missing.DoModal(), -1);
}

}  // namespace
