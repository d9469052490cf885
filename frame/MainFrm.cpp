#include "frame/MainFrm.h"

#include <algorithm>

#include "app/TesseraApp.h"
#include "browser/SimpleHandler.h"
#include "browser/Zoom.h"
#include "frame/StartAddress.h"
#include "frame/TesseraView.h"
#include "platform/Internet.h"
#include "platform/InternetAsync.h"
#include "platform/Monitor.h"
#include "platform/System.h"
#include "platform/Translate.h"
#include "res/Resource.h"
#include "skin/SkinImageStore.h"

IMPLEMENT_DYNCREATE(CMainFrame, CSkinFrameWnd)

namespace {

CTesseraApp* App() {
    return dynamic_cast<CTesseraApp*>(AfxGetApp());
}

}  // namespace

bool ApplicationLookFor(UINT nID, ApplicationLook* look) {
    switch (nID) {
        case ID_VIEW_APPLOOK_WIN_2000:
            *look = {VisualManager::Windows2000, 0};
            return true;
        case ID_VIEW_APPLOOK_OFF_XP:
            *look = {VisualManager::OfficeXP, 0};
            return true;
        case ID_VIEW_APPLOOK_WIN_XP:
            *look = {VisualManager::WindowsXP, 0};
            return true;
        case ID_VIEW_APPLOOK_OFF_2003:
            *look = {VisualManager::Office2003, 0};
            return true;
        case ID_VIEW_APPLOOK_VS_2005:
            *look = {VisualManager::VS2005, 0};
            return true;
        case ID_VIEW_APPLOOK_OFF_2007_BLUE:
            *look = {VisualManager::Office2007, kOffice2007Blue};
            return true;
        case ID_VIEW_APPLOOK_OFF_2007_BLACK:
            *look = {VisualManager::Office2007, kOffice2007Black};
            return true;
        case ID_VIEW_APPLOOK_OFF_2007_SILVER:
            *look = {VisualManager::Office2007, kOffice2007Silver};
            return true;
        case ID_VIEW_APPLOOK_OFF_2007_AQUA:
            *look = {VisualManager::Office2007, kOffice2007Aqua};
            return true;
        default:
            return false;
    }
}

WindowFit FitToWorkArea(const CRect& rcRequested, const CRect& rcWorkArea, SIZE minimum) {
    const int W = rcWorkArea.Width(), H = rcWorkArea.Height();
    const int w = rcRequested.Width(), h = rcRequested.Height();
    if (w <= W && h <= H)
        return {rcRequested, CRect()};
    // Filling the area, the window has the size it will have maximized: the page is not
    // laid out at a size nobody sees before the first paint.
    WindowFit fit;
    fit.rcWindow = CRect(rcWorkArea.left, rcWorkArea.top, rcWorkArea.left + std::min(w, W),
                         rcWorkArea.top + std::min(h, H));
    const int rw = w > W ? std::min(std::max(W * 4 / 5, int(minimum.cx)), W) : w;
    const int rh = h > H ? std::min(std::max(H * 4 / 5, int(minimum.cy)), H) : h;
    const int left = rcWorkArea.left + (W - rw) / 2, top = rcWorkArea.top + (H - rh) / 2;
    fit.rcRestore = CRect(left, top, left + rw, top + rh);
    return fit;
}

const CaptionButton kAboutButton = {
    ID_SKIN_ABOUT, u"Button.png", kBaseHitTest, CaptionCommand::Click, 3, u"About"};

CMainFrame::CMainFrame() {
    RegisterCaptionButton(kAboutButton);
    // Read only: the stored look is applied when a look command arrives, not at start.
    if (CTesseraApp* app = App()) {
        app->m_nApplicationLook = static_cast<UINT>(app->GetInt(u"ApplicationLook", 214));
        m_dStartZoom = ZoomFactorFromPercent(app->GetInt(kZoomSetting, 100));
    }
}

CMainFrame::~CMainFrame() {
    CefShutdown();
}

BOOL CMainFrame::CheckInternetConnection() {
    return InternetCheckConnection(ReadDeploymentSettings().probeUrl, FLAG_ICC_FORCE_CONNECTION, 0);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.hMenu = nullptr;
    if (!CSkinFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.cx = 3500;
    cs.cy = 2500;
    CRect workArea;
    if (SystemParametersInfo(SPI_GETWORKAREA, 0, &workArea, 0)) {
        // The smallest size the frame keeps on that screen.
        MINMAXINFO mmi;
        SkinTrackSizes(&mmi, workArea, USER_DEFAULT_SCREEN_DPI);
        const WindowFit fit = FitToWorkArea(CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy), workArea,
                                            SIZE{mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y});
        cs.x = fit.rcWindow.left;
        cs.y = fit.rcWindow.top;
        cs.cx = fit.rcWindow.Width();
        cs.cy = fit.rcWindow.Height();
        m_rcFirstRestore = fit.rcRestore;
    }
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    lpCreateStruct->hMenu = nullptr;
    SetRestorePosition(m_rcFirstRestore);
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadIcon(IDR_MAINFRAME)));

    // The plain frame's creation makes the view; the extended frame adds nothing here.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;

    if (g_browserClient && g_browserClient->GetMainBrowser())
        return 0;
    g_browserClient = new SimpleHandler();
    const DeploymentSettings deployment = ReadDeploymentSettings();
    g_browserClient->SetPortalOrigin(ToUtf8(PortalOrigin(deployment)));
    g_browserClient->SetTrustedOrigins(ToUtf8(deployment.trustedOrigins));
    g_browserClient->SetMainBrowserZoom(m_dStartZoom);
    g_browserClient->SetLocalPagesFolder(ToUtf8(LocalPagesFolder(GetCurrentDirectory())));
    // The bars of the browser's area are drawn in the caption's band: its stretchable
    // middle, below the caption's top highlight, from the art for the ratio a bar is on.
    g_browserClient->SetBarBand(CaptionBand());

    // The browser starts where the view's size changes put it (CTesseraView::OnSize).
    CRect frameClient;
    GetClientRect(&frameClient);
    const CRect client = BrowserRectForView(frameClient.Width(), frameClient.Height());
    CefWindowInfo windowInfo;
    windowInfo.SetAsChild(m_hWnd,
                          CefRect{client.left, client.top, client.Width(), client.Height()});

    CefBrowserSettings browserSettings = ClientBrowserSettings();

    const CString& commandLine = AfxGetApp()->m_lpCmdLine;
    CString startAddress;
    if (commandLine.empty()) {
        const BOOL online = CheckInternetConnection();
        startAddress = LocalStartAddress(GetCurrentDirectory(), online);
        // The offline page gives way to the start page once the probe answers.
        if (!online)
            g_browserClient->SetOfflineStart(
                ToUtf8(LocalStartAddress(GetCurrentDirectory(), TRUE)));
    } else {
        startAddress = PortalStartAddress(deployment, SplitCommandLine(commandLine));
    }
    // Asked again while a page waits for the network, on a worker thread: the window
    // keeps running meanwhile.
    g_browserClient->SetConnectivityProbe([probeUrl = deployment.probeUrl](auto answer) {
        if (!InternetCheckConnectionAsync(probeUrl,
                                          [answer](BOOL online) { answer(online != FALSE); }))
            answer(false);
    });

    CefBrowserHost::CreateBrowser(windowInfo, g_browserClient.get(), CefString(startAddress),
                                  browserSettings, nullptr);
    ShowStorageNotice();
    return 0;
}

void CMainFrame::ShowStorageNotice() {
    CTesseraApp* app = App();
    if (!app || app->m_strUnsavedStorage.empty())
        return;
    const CString text =
        FormatText(translate("Storage", "Nothing is saved: the storage folder %1 is read-only"),
                   {FromUtf8(PrintablePath(app->m_strUnsavedStorage))});
    m_pStorageNotice = std::make_unique<CNoticeBar>(m_hWnd, text, CaptionBand());
}

BarBand CMainFrame::CaptionBand() {
    const CaptionMetrics& m = kCaptionMetrics;
    return BarBand{
        [](double pixelRatio) -> const Drawing::Image* {
            return CSkinImageStore::GetInstance()->GetImage(kSkinBackground, pixelRatio);
        },
        CRect(m.nCaptionEndWidth, 1, m.nCaptionEndWidth + m.nCaptionMiddleWidth, m.nCaptionHeight)};
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (wParam == ID_SKIN_ABOUT) {
        CefRefPtr<CefBrowser> browser =
            g_browserClient ? g_browserClient->GetMainBrowser() : nullptr;
        if (browser)
            browser->GetMainFrame()->LoadURL(CefString(AboutAddress(ReadDeploymentSettings())));
    }
    UINT id = LOWORD(wParam);
    switch (wParam) {
        case ID_VIEW_FULL_SCREEN:
        case ID_VIEW_LEAVE_FULL_SCREEN:
            FullScreenStep(m_fullScreen.Toggle(IsFullScreen()));
            return TRUE;
        case ID_PAGE_FULL_SCREEN_ON:
        case ID_PAGE_FULL_SCREEN_OFF:
            FullScreenStep(
                m_fullScreen.PageChanged(wParam == ID_PAGE_FULL_SCREEN_ON, IsFullScreen()));
            return TRUE;
        default:
            break;
    }
    if (HIWORD(wParam) == 0) {
        ApplicationLook look;
        if (ApplicationLookFor(id, &look)) {
            OnApplicationLook(id);
            return TRUE;
        }
        if (id == ID_VIEW_CUSTOMIZE) {
            OnViewCustomize();
            return TRUE;
        }
    }
    if (CSkinFrameWnd::OnCommand(wParam, lParam))
        return TRUE;
    return HIWORD(wParam) == 0 && OnBrowserCommand(id);
}

BOOL CMainFrame::OnBrowserCommand(UINT id) {
    CefRefPtr<CefBrowser> browser = g_browserClient ? g_browserClient->GetMainBrowser() : nullptr;
    if (!browser || !g_browserClient->ExecuteCommand(browser, id))
        return FALSE;
    if (id == ID_VIEW_ZOOM_IN || id == ID_VIEW_ZOOM_OUT || id == ID_VIEW_ZOOM_RESET) {
        // The main window's zoom is the next start's.
        const double zoom = ZoomFactorFromLevel(browser->GetHost()->GetZoomLevel());
        if (CTesseraApp* app = App())
            app->WriteInt(kZoomSetting, ZoomPercent(zoom));
    }
    return TRUE;
}

void CMainFrame::OnUpdateCommand(CCmdUI* pCmdUI) {
    if (pCmdUI->m_nID == ID_VIEW_LEAVE_FULL_SCREEN)
        pCmdUI->Enable(IsFullScreen());
}

void CMainFrame::FullScreenStep(const FullScreenRequests::Step& step) {
    if (step.bEndPageFullScreen)
        if (CefRefPtr<CefBrowser> browser =
                g_browserClient ? g_browserClient->GetMainBrowser() : nullptr)
            browser->GetHost()->ExitFullscreen(true);
    if (step.bEnter || step.bLeave)
        SetFullScreen(step.bEnter);
}

void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CSkinFrameWnd::OnUpdateFrameTitle(bAddToTitle);
    SetWindowText(AfxLoadString(AFX_IDS_APP_TITLE));
}

void CMainFrame::OnApplicationLook(UINT id) {
    BeginWaitCursor();
    CTesseraApp* app = App();
    if (app)
        app->m_nApplicationLook = id;
    ApplicationLook look;
    if (ApplicationLookFor(id, &look))
        SetDefaultVisualManager(look.manager, look.office2007Style);
    RedrawWindow();
    if (app)
        app->WriteInt(u"ApplicationLook", static_cast<int>(id));
    EndWaitCursor();
}

void CMainFrame::OnUpdateApplicationLook(CCmdUI* pCmdUI) {
    CTesseraApp* app = App();
    pCmdUI->SetRadio(app && app->m_nApplicationLook == pCmdUI->m_nID);
}

void CMainFrame::OnViewCustomize() {
    // The customization dialog edits toolbars; a frame without toolbars has nothing to show.
}
