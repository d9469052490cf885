// The browser process's main window: the single-document template makes the document,
// the skinned main frame (which asks for the browser) and the view.
#include <memory>

#include "app/AboutDlg.h"
#include "app/MyCommandLineInfo.h"
#include "app/TesseraApp.h"
#include "frame/MainFrm.h"
#include "frame/TesseraDoc.h"
#include "frame/TesseraView.h"
#include "res/Resource.h"

BOOL CTesseraApp::InitMainWindow() {
    InitTooltipManager();

    auto docTemplate = std::make_unique<CSingleDocTemplate>(
        IDR_MAINFRAME, RUNTIME_CLASS(CTesseraDoc), RUNTIME_CLASS(CMainFrame),
        RUNTIME_CLASS(CTesseraView));
    AddDocTemplate(std::move(docTemplate));

    CMyCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd))
        frame->OnShown();
    return TRUE;
}

void CTesseraApp::PreLoadState() {
    AddContextMenu(AfxLoadString(IDS_EDIT_MENU), IDR_POPUP_EDIT);
}

void CTesseraApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

BOOL CTesseraApp::OnCmdMsg(UINT nID) {
    if (nID == ID_APP_ABOUT) {
        OnAppAbout();
        return TRUE;
    }
    return CWinAppEx::OnCmdMsg(nID);
}
