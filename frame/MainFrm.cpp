#include "frame/MainFrm.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>

#include "app/TesseraApp.h"
#include "browser/SimpleHandler.h"
#include "browser/Zoom.h"
#include "frame/SignIn.h"
#include "frame/StartAddress.h"
#include "frame/TesseraView.h"
#include "platform/Internet.h"
#include "platform/InternetAsync.h"
#include "platform/Keyring.h"
#include "platform/Menu.h"
#include "platform/Monitor.h"
#include "platform/QtString.h"
#include "platform/ScreenKeeper.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/Translate.h"
#include "res/Resource.h"
#include "skin/SkinImageStore.h"

IMPLEMENT_DYNCREATE(CMainFrame, CSkinFrameWnd)

namespace {

CTesseraApp* App() {
    return dynamic_cast<CTesseraApp*>(AfxGetApp());
}

CString Text(const char* source) {
    return ToU16String(QCoreApplication::translate("MainFrame", source));
}

void Warn(const std::string& line) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
}

// The station's settings from the store; a bad value is named on stderr and ignored.
StationSettings ReadStationSettings() {
    CTesseraApp* app = App();
    if (!app)
        return StationSettings();
    StationValues values{app->GetValue(kStartFullScreenSetting), app->GetValue(kScreenSetting),
                         app->GetValue(kRestoredRectSetting),
                         app->GetValue(kRestoredScreenSetting)};
    std::vector<std::string> problems;
    StationSettings settings = ParseStationSettings(values, &problems);
    for (const std::string& problem : problems)
        Warn(problem);
    return settings;
}

CString AutostartPath() {
    return AutostartEntryPath(GetUserConfigFolder(), FromUtf8(TESSERA_APP_ID));
}

// The Exec line of the installed desktop entry (beside the executable's share folder);
// where there is none (a build tree), the executable itself.
CString AutostartExec() {
    const CString entry =
        GetModuleDirectory() + u"../share/applications/" + FromUtf8(TESSERA_APP_ID) + u".desktop";
    if (std::optional<std::string> text = ReadSmallFile(entry))
        if (std::optional<CString> exec = DesktopEntryExec(*text))
            return *exec;
    return ExecLineFor(GetModuleDirectory() + FromUtf8(program_invocation_short_name));
}

CefRefPtr<CefBrowser> MainBrowser() {
    return g_browserClient ? g_browserClient->GetMainBrowser() : nullptr;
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
    m_station = ReadStationSettings();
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
    // The station's screen (else the primary one) is where the window starts.
    const std::vector<MONITORDESC> screens = EnumDisplayMonitors();
    const int start = ChooseStartScreen(screens, m_station.screen);
    if (start >= 0) {
        const CRect workArea = screens[static_cast<size_t>(start)].rcWork;
        // The smallest size the frame keeps on that screen.
        MINMAXINFO mmi;
        SkinTrackSizes(&mmi, workArea, USER_DEFAULT_SCREEN_DPI);
        const SIZE minimum{mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y};
        const CRect requested(workArea.left + cs.x, workArea.top + cs.y,
                              workArea.left + cs.x + cs.cx, workArea.top + cs.y + cs.cy);
        const WindowFit fit = FitToWorkArea(requested, workArea, minimum);
        cs.x = fit.rcWindow.left;
        cs.y = fit.rcWindow.top;
        cs.cx = fit.rcWindow.Width();
        cs.cy = fit.rcWindow.Height();
        m_rcFirstRestore = fit.rcRestore;
        // The first restore goes back to where the last run's window was restored, on a
        // screen that still exists.
        if (m_station.restoredRect) {
            const int restore = ChooseRestoreScreen(screens, m_station.restoredScreen, start);
            const CRect work = screens[static_cast<size_t>(restore)].rcWork;
            SkinTrackSizes(&mmi, work, USER_DEFAULT_SCREEN_DPI);
            if (std::optional<CRect> rc =
                    RestoreFromLastRun(*m_station.restoredRect, work,
                                       SIZE{mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y}))
                m_rcFirstRestore = *rc;
        }
    }
    m_rcLastRestored = m_rcFirstRestore;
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
        // A login kept by "Stay signed in" goes to the portal where the start page would
        // show.
        std::optional<Credentials> kept;
        CKeyring* keyring = AfxGetKeyring();
        if (keyring && keyring->UnavailableReason().empty())
            kept = LoadKeptLogin(*keyring, PortalOrigin(deployment));
        const CString onlineAddress = kept ? PortalStartAddress(deployment, *kept)
                                           : LocalStartAddress(GetCurrentDirectory(), TRUE);
        m_bSignedIn = kept ? TRUE : FALSE;
        const BOOL online = CheckInternetConnection();
        startAddress = online ? onlineAddress : LocalStartAddress(GetCurrentDirectory(), FALSE);
        // The offline page gives way to that page once the probe answers.
        if (!online)
            g_browserClient->SetOfflineStart(ToUtf8(onlineAddress));
    } else {
        startAddress = PortalStartAddress(deployment, SplitCommandLine(commandLine));
        m_bSignedIn = TRUE;
    }
    UpdateSystemMenu();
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
        case ID_SIGN_IN:
            OnSignIn();
            return TRUE;
        case ID_VIDEO_PLAYING_ON:
        case ID_VIDEO_PLAYING_OFF:
            m_bVideoPlaying = wParam == ID_VIDEO_PLAYING_ON;
            UpdateScreenKeeper();
            return TRUE;
        case ID_POPUP_VIDEO_PLAYING_ON:
        case ID_POPUP_VIDEO_PLAYING_OFF:
            m_bPopupVideoPlaying = wParam == ID_POPUP_VIDEO_PLAYING_ON;
            UpdateScreenKeeper();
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

// Signing in ---------------------------------------------------------------------------

void CMainFrame::SignIn(const Credentials& login, std::optional<bool> stay) {
    const DeploymentSettings deployment = ReadDeploymentSettings();
    const CString origin = PortalOrigin(deployment);
    CKeyring* keyring = AfxGetKeyring();
    if (stay && keyring) {
        if (*stay) {
            if (!KeepLogin(*keyring, origin, login))
                Warn("the login could not be kept in the keyring");
        } else if (keyring->UnavailableReason().empty()) {
            ForgetLogin(*keyring, origin);
        }
    }
    m_bSignedIn = TRUE;
    UpdateSystemMenu();
    if (CefRefPtr<CefBrowser> browser = MainBrowser())
        browser->GetMainFrame()->LoadURL(CefString(PortalStartAddress(deployment, login)));
}

void CMainFrame::SignOut() {
    const CString origin = PortalOrigin(ReadDeploymentSettings());
    CKeyring* keyring = AfxGetKeyring();
    if (keyring && keyring->UnavailableReason().empty() && !ForgetLogin(*keyring, origin))
        Warn("the kept login could not be removed from the keyring");
    m_bSignedIn = FALSE;
    UpdateSystemMenu();
    // The portal's page goes first, then what it kept.
    if (CefRefPtr<CefBrowser> browser = MainBrowser())
        browser->GetMainFrame()->LoadURL(CefString(LocalStartAddress(GetCurrentDirectory(), TRUE)));
    CefClearBrowsingData(CefString(origin));
}

void CMainFrame::OnSignIn() {
    // One dialog at a time: the keys or the start page may ask again while it shows.
    if (m_bSignInShown)
        return;
    m_bSignInShown = TRUE;
    struct Shown {
        BOOL& flag;
        ~Shown() { flag = FALSE; }
    } shown{m_bSignInShown};
    CSignInDlg::RegisterTemplate();
    CKeyring* keyring = AfxGetKeyring();
    CString unavailable =
        keyring ? keyring->UnavailableReason() : Text(QT_TRANSLATE_NOOP("MainFrame", "no keyring"));
    if (!unavailable.empty())
        unavailable =
            ToU16String(QCoreApplication::translate("MainFrame", "The login cannot be kept: %1")
                            .arg(ToQString(unavailable)));
    CSignInDlg dialog(unavailable, this);
    if (dialog.DoModal() != IDOK)
        return;
    SignIn(dialog.m_login, dialog.m_bStay != FALSE);
    dialog.m_login.password.assign(dialog.m_login.password.size(), u'\0');
}

// Start at login -----------------------------------------------------------------------

BOOL CMainFrame::IsStartedAtLogin() const {
    const CString path = AutostartPath();
    return !path.empty() && ReadSmallFile(path).has_value();
}

void CMainFrame::SetStartAtLogin(BOOL bStart) {
    const CString path = AutostartPath();
    if (path.empty()) {
        Warn("no folder for the start at login (neither XDG_CONFIG_HOME nor HOME is set)");
        return;
    }
    std::string error;
    const bool done =
        bStart ? WriteFileReplacing(path, AutostartEntry(FromUtf8(TESSERA_APP_ID), AutostartExec()),
                                    &error)
               : RemoveFile(path, &error);
    if (!done)
        Warn((bStart ? "cannot write " : "cannot remove ") + PrintablePath(path) + ": " + error);
    UpdateSystemMenu();
}

// The system menu ------------------------------------------------------------------------

void CMainFrame::UpdateSystemMenu() {
    CMenu* menu = GetSystemMenu(FALSE);
    if (!menu)
        return;
    const CString signIn = m_bSignedIn
                               ? Text(QT_TRANSLATE_NOOP("MainFrame", "Sign &out"))
                               : Text(QT_TRANSLATE_NOOP("MainFrame", "S&ign in…\tCtrl+Shift+L"));
    if (menu->GetMenuState(IDM_SIGN_IN_OUT) == static_cast<UINT>(-1)) {
        menu->InsertMenu(SC_CLOSE, MF_STRING, IDM_START_AT_LOGIN,
                         Text(QT_TRANSLATE_NOOP("MainFrame", "Start at &login")).c_str());
        menu->InsertMenu(SC_CLOSE, MF_STRING, IDM_SIGN_IN_OUT, signIn.c_str());
    } else {
        menu->ModifyMenu(IDM_SIGN_IN_OUT, MF_STRING, IDM_SIGN_IN_OUT, signIn.c_str());
    }
    menu->CheckMenuItem(IDM_START_AT_LOGIN, IsStartedAtLogin() ? MF_CHECKED : MF_UNCHECKED);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The start at login may have changed outside the client since the menu last showed.
    if (message == WM_INITMENUPOPUP && HIWORD(lParam))
        UpdateSystemMenu();
    return CSkinFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam) {
    switch (nID & SC_COMMAND_MASK) {
        case IDM_SIGN_IN_OUT:
            if (m_bSignedIn)
                SignOut();
            else
                OnSignIn();
            return;
        case IDM_START_AT_LOGIN:
            SetStartAtLogin(!IsStartedAtLogin());
            return;
        default:
            CSkinFrameWnd::OnSysCommand(nID, lParam);
    }
}

// The station ------------------------------------------------------------------------------

void CMainFrame::OnShown() {
    if (m_station.startFullScreen && !IsFullScreen())
        PostMessage(WM_COMMAND, ID_VIEW_FULL_SCREEN, 0);
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
    CSkinFrameWnd::OnSize(nType, cx, cy);
    // The window starts maximized: what it shows before is no rectangle of the user's.
    if (nType == SIZE_MAXIMIZED)
        m_bMaximizedOnce = TRUE;
    if (nType == SIZE_RESTORED)
        NoteRestoredRect();
    UpdateScreenKeeper();
}

void CMainFrame::OnMove(int x, int y) {
    CSkinFrameWnd::OnMove(x, y);
    NoteRestoredRect();
}

void CMainFrame::NoteRestoredRect() {
    if (!m_bMaximizedOnce || !IsWindowVisible() || IsZoomed() || IsIconic() || IsFullScreen())
        return;
    CRect rc;
    GetWindowRect(&rc);
    if (!rc.IsRectEmpty())
        m_rcLastRestored = rc;
}

void CMainFrame::OnDestroy() {
    CScreenKeeper::Instance().SetHeld(FALSE, m_hWnd);
    if (CTesseraApp* app = App(); app && !m_rcLastRestored.IsRectEmpty()) {
        // The screen the rectangle is on: the one holding its centre, else none.
        CString screen;
        const CPoint centre((m_rcLastRestored.left + m_rcLastRestored.right) / 2,
                            (m_rcLastRestored.top + m_rcLastRestored.bottom) / 2);
        for (const MONITORDESC& monitor : EnumDisplayMonitors())
            if (monitor.rcMonitor.PtInRect(centre))
                screen = monitor.name;
        app->WriteString(kRestoredRectSetting, FormatRestoredRect(m_rcLastRestored));
        if (!screen.empty())
            app->WriteString(kRestoredScreenSetting, screen);
    }
    CSkinFrameWnd::OnDestroy();
}

void CMainFrame::UpdateScreenKeeper() {
    // The main window's video while it shows; a window of the portal's own, which shows
    // apart from it, whatever this one does.
    CScreenKeeper::Instance().SetHeld(
        (m_bVideoPlaying && IsWindowVisible() && !IsIconic()) || m_bPopupVideoPlaying, m_hWnd);
}
