#include "frame/MainFrm.h"

#include "app/TesseraApp.h"
#include "browser/SimpleHandler.h"
#include "frame/StartAddress.h"
#include "platform/Internet.h"
#include "platform/System.h"
#include "res/Resource.h"

IMPLEMENT_DYNCREATE(CMainFrame, CSkinFrameWnd)

CMainFrame::CMainFrame() {
    if (auto* app = dynamic_cast<CTesseraApp*>(AfxGetApp()))
        app->m_nApplicationLook = static_cast<UINT>(app->GetInt(u"ApplicationLook", 214));
}

CMainFrame::~CMainFrame() { CefShutdown(); }

BOOL CMainFrame::CheckInternetConnection() {
    return InternetCheckConnection(ReadDeploymentSettings().probeUrl, FLAG_ICC_FORCE_CONNECTION, 0);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    lpCreateStruct->hMenu = nullptr;
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIcon(IDR_MAINFRAME)));

    // The plain frame's creation makes the view; the skinned frame adds nothing here.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;

    if (g_browserClient && g_browserClient->GetMainBrowser()) return 0;
    g_browserClient = new SimpleHandler();

    CRect client;
    GetClientRect(&client);
    client.left = -2;
    client.top = -2;
    CefWindowInfo windowInfo;
    windowInfo.SetAsChild(m_hWnd, CefRect{client.left, client.top, client.Width(), client.Height()});

    CefBrowserSettings browserSettings;
    browserSettings.size = kCefBrowserSettingsSize;
    browserSettings.local_storage = STATE_ENABLED;
    browserSettings.databases = STATE_ENABLED;

    const CString& commandLine = AfxGetApp()->m_lpCmdLine;
    CString startAddress =
        commandLine.empty()
            ? LocalStartAddress(GetCurrentDirectory(), CheckInternetConnection())
            : PortalStartAddress(ReadDeploymentSettings(), SplitCommandLine(commandLine));

    CefBrowserHost::CreateBrowser(windowInfo, g_browserClient.get(), CefString(startAddress),
                                  browserSettings, nullptr);
    return 0;
}
