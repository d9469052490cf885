#include "browser/SimpleHandler.h"

#include <QCoreApplication>
#include <cctype>
#include <span>

#include "browser/AddressMask.h"
#include "browser/AddressRules.h"
#include "browser/ClientPages.h"
#include "browser/PagePermissions.h"
#include "browser/Zoom.h"
#include "platform/DocView.h"
#include "platform/FrameWnd.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/Wnd.h"
#include "res/Resource.h"
#include "runtime/cef_app.h"
#include "runtime/cef_task.h"

CefRefPtr<SimpleHandler> g_browserClient;

namespace {

// Browsers served by the client, created and not yet closed.
int s_browserCount = 0;

const char kMenuRefresh[] = "Refresh";
const char kMenuShowDevTools[] = "&Show DevTools";

}  // namespace

SimpleHandler::SimpleHandler() : m_pageKeeper(new PageKeeper) {}

SimpleHandler::~SimpleHandler() = default;

int SimpleHandler::BrowserCount() {
    return s_browserCount;
}

CefRefPtr<CefBrowser> SimpleHandler::GetMainBrowser() {
    CefAutoLock lock(m_lock);
    return m_mainBrowser;
}

CefBrowserSettings ClientBrowserSettings() {
    CefBrowserSettings settings;
    settings.size = kCefBrowserSettingsSize;
    settings.local_storage = STATE_ENABLED;
    settings.databases = STATE_ENABLED;
    settings.javascript_open_windows = STATE_DISABLED;
    // A dropped file or link never opens, in any window.
    settings.navigate_on_drop = STATE_DISABLED;
    return settings;
}

// Display ------------------------------------------------------------------------------

void SimpleHandler::OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) {
    // The window the browser sits in decides how it covers the screen; a window of the
    // runtime's own (a page's popup) keeps the element within the browser's area.
    HWND root = GetAncestor(browser->GetHost()->GetWindowHandle(), GA_ROOT);
    if (CWnd* window = CWnd::FromHandle(root))
        window->SendMessage(WM_COMMAND,
                            fullscreen ? ID_PAGE_FULL_SCREEN_ON : ID_PAGE_FULL_SCREEN_OFF, 0);
}

void SimpleHandler::OnVideoPlayingChange(CefRefPtr<CefBrowser> browser, bool playing) {
    CefRefPtr<CefBrowser> main = GetMainBrowser();
    if (main && main->IsSame(browser)) {
        TellMainWindow(playing ? ID_VIDEO_PLAYING_ON : ID_VIDEO_PLAYING_OFF);
        return;
    }
    // A window of the portal's own (a camera opened on its own) holds the screen on too.
    const bool before = !m_popupsPlayingVideo.empty();
    if (playing)
        m_popupsPlayingVideo.insert(browser->GetIdentifier());
    else
        m_popupsPlayingVideo.erase(browser->GetIdentifier());
    if (before != !m_popupsPlayingVideo.empty())
        TellMainWindow(before ? ID_POPUP_VIDEO_PLAYING_OFF : ID_POPUP_VIDEO_PLAYING_ON);
}

void SimpleHandler::TellMainWindow(UINT command) {
    CefRefPtr<CefBrowser> main = GetMainBrowser();
    HWND root = main ? GetAncestor(main->GetHost()->GetWindowHandle(), GA_ROOT) : nullptr;
    if (CWnd* window = root ? CWnd::FromHandle(root) : nullptr)
        window->SendMessage(WM_COMMAND, command, 0);
}

bool IsClientAddress(const std::string& url) {
    constexpr char kScheme[] = "tessera:";
    if (url.size() < sizeof kScheme - 1)
        return false;
    for (size_t i = 0; i < sizeof kScheme - 1; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i])
            return false;
    return true;
}

bool AsksForSignIn(const std::string& url, const std::string& pageUrl, bool mainFrameOfMain) {
    return mainFrameOfMain && IsClientAddress(url) && url.substr(8) == "sign-in" &&
           pageUrl.rfind("file:", 0) == 0;
}
// Other sites -------------------------------------------------------------------------

// Life span --------------------------------------------------------------------------

void SimpleHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
    if (!GetMainBrowser()) {
        // The first browser becomes the main browser, whatever kind it is.
        {
            CefAutoLock lock(m_lock);
            m_mainBrowser = browser;
            m_mainBrowserId = browser->GetIdentifier();
        }
        // The main window's zoom of the last run.
        if (m_mainBrowserZoom != 1.0)
            browser->GetHost()->SetZoomLevel(ZoomLevelFromFactor(m_mainBrowserZoom));
        // The view fits the browser at each of its size changes; one that came while the
        // browser was on its way (the window maximized meanwhile) is made up for now.
        HWND root = GetAncestor(browser->GetHost()->GetWindowHandle(), GA_ROOT);
        auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(root));
        if (CView* view = frame ? frame->GetActiveView() : nullptr)
            view->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    } else if (browser->IsPopup()) {
        m_popupBrowsers.push_back(browser);
        // Focused once this call has returned.
        CefRefPtr<CefBrowserHost> host = browser->GetHost();
        CefPostTask(TID_UI, CefCreateClosureTask([host] { host->SetFocus(true); }));
    }
    ++s_browserCount;
}

bool SimpleHandler::OnBeforePopup(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> frame,
                                  const CefString& targetUrl, const CefString& /*targetFrameName*/,
                                  cef_window_open_disposition_t /*targetDisposition*/,
                                  bool userGesture, const CefPopupFeatures& /*popupFeatures*/,
                                  CefWindowInfo& /*windowInfo*/, CefRefPtr<CefClient>& /*client*/,
                                  CefBrowserSettings& /*settings*/, bool* /*noJavascriptAccess*/) {
    // A window at any other address is refused: the page gets none.
    const std::string opener = frame ? frame->GetURL().ToString() : std::string();
    if (!PageMayReach(opener, targetUrl.ToString(), PageTarget::Window, m_localPagesFolder))
        return true;
    // One the user opens for another site is that site's page in the desktop's browser.
    const PageNavigation navigation{targetUrl.ToString(), NavigationFrame::Popup, userGesture,
                                    false};
    if (PlaceForNavigation(navigation, m_clientOrigins) != NavigationPlace::DesktopBrowser)
        return false;
    m_openInDesktop(navigation.url);
    return true;
}

bool SimpleHandler::DoClose(CefRefPtr<CefBrowser> browser) {
    // The runtime closes a window of its own itself. The main browser stays: its window is
    // the main window, which only the user closes (a page's window.close() closes the
    // windows it opened).
    return browser && !browser->IsPopup();
}

void SimpleHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
    int mainBrowserId;
    {
        CefAutoLock lock(m_lock);
        mainBrowserId = m_mainBrowserId;
    }
    if (browser->GetIdentifier() == mainBrowserId) {
        CefAutoLock lock(m_lock);
        m_mainBrowser = nullptr;
    }
    if (browser->IsPopup()) {
        if (m_popupsPlayingVideo.count(browser->GetIdentifier()))
            OnVideoPlayingChange(browser, false);
        for (auto it = m_popupBrowsers.begin(); it != m_popupBrowsers.end(); ++it) {
            if ((*it)->IsSame(browser)) {
                m_popupBrowsers.erase(it);
                break;
            }
        }
    }
    // What was kept for its page goes with it: its recovery, its find and download bars.
    m_pageKeeper->BrowserClosed(browser);
    m_commands.BrowserClosed(browser);
    m_downloads.BrowserClosed(browser, GetMainBrowser());
    if (--s_browserCount == 0)
        CefQuitMessageLoop();
}

// Keys -------------------------------------------------------------------------------

bool SimpleHandler::OnKeyEvent(CefRefPtr<CefBrowser> browser, CefEventHandle osEvent) {
    UINT command = AfxFindAccelerator(IDR_MAINFRAME, osEvent);
    return command != 0 && m_commands.Execute(browser, command);
}

void SimpleHandler::OnFindResult(CefRefPtr<CefBrowser> browser, int count, int activeMatchOrdinal) {
    m_commands.OnFindResult(browser, count, activeMatchOrdinal);
}

// Loads ------------------------------------------------------------------------------

// The page keeper hears of every load, to bring back the pages that did not come.

void SimpleHandler::OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading,
                                         bool /*canGoBack*/, bool /*canGoForward*/) {
    m_pageKeeper->LoadingStateChanged(browser, isLoading);
}

void SimpleHandler::OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> /*frame*/) {
    m_pageKeeper->LoadStarted(browser);
}

void SimpleHandler::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              int /*httpStatusCode*/) {
    m_pageKeeper->LoadEnded(browser, frame, browser->IsSame(GetMainBrowser()));
}

void SimpleHandler::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                ErrorCode errorCode, const CefString& errorText,
                                const CefString& failedUrl) {
    // Cancelled loads, among them navigations that became downloads, show nothing; the
    // load that took their place decides what follows.
    if (errorCode == ERR_ABORTED)
        return;
    std::string page = LoadErrorPage(failedUrl.ToString(), errorText.ToString(), errorCode);
    // A failing frame shows the page within itself; the main frame's is shown by the page
    // keeper, which tries a network failure again.
    if (frame->IsMain())
        m_pageKeeper->MainFrameFailed(browser, frame, errorCode, page, failedUrl);
    else
        frame->LoadString(CefString(page), failedUrl);
}

bool SimpleHandler::OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   const CefString& url, cef_transition_type_t transition,
                                   bool userGesture, bool isRedirect) {
    if (IsClientAddress(url.ToString())) {
        OnClientAddress(browser, frame, url.ToString());
        return true;
    }
    // The client's own loads, reloads and the history go where they go, and so does the
    // first load of a browser that shows nothing yet (the engine's tools page; a page's
    // window was judged when the page asked for it); a server's redirect never does.
    const std::string page = browser->GetMainFrame()->GetURL().ToString();
    const bool clientsOwn = transition == TT_EXPLICIT || transition == TT_RELOAD ||
                            (transition & TT_FORWARD_BACK_FLAG) != 0 || page.empty();
    if (clientsOwn && !isRedirect)
        return false;
    if (!PageMayReach(page, url.ToString(),
                      frame->IsMain() ? PageTarget::MainFrame : PageTarget::SubFrame,
                      m_localPagesFolder))
        return true;
    // A link or form the user sends to another site opens in the desktop's browser; the
    // frame stays on its page.
    const PageNavigation navigation{url.ToString(),
                                    frame->IsMain() ? NavigationFrame::Main : NavigationFrame::Sub,
                                    userGesture, isRedirect};
    if (PlaceForNavigation(navigation, m_clientOrigins) != NavigationPlace::DesktopBrowser)
        return false;
    m_openInDesktop(navigation.url);
    return true;
}

void SimpleHandler::OnClientAddress(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    const std::string& address) {
    CefRefPtr<CefBrowser> main = GetMainBrowser();
    const bool mainFrameOfMain = frame && frame->IsMain() && main && main->IsSame(browser);
    if (!AsksForSignIn(address, mainFrameOfMain ? frame->GetURL().ToString() : std::string(),
                       mainFrameOfMain))
        return;
    HWND root = GetAncestor(browser->GetHost()->GetWindowHandle(), GA_ROOT);
    if (CWnd* window = CWnd::FromHandle(root))
        window->PostMessage(WM_COMMAND, ID_SIGN_IN, 0);
}

bool SimpleHandler::OnBeforeResourceLoad(CefRefPtr<CefBrowser> /*browser*/,
                                         CefRefPtr<CefFrame> frame, const CefString& url,
                                         cef_resource_type_t type) {
    const PageLoad load = type == RT_MAIN_FRAME || type == RT_SUB_FRAME ? PageLoad::Document
                          : type == RT_XHR                              ? PageLoad::Read
                                                                        : PageLoad::Other;
    return !PageMayLoad(frame->GetURL().ToString(), url.ToString(), load, m_localPagesFolder);
}

// Dead renderers ---------------------------------------------------------------------

void SimpleHandler::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                              TerminationStatus status, int exitCode) {
    m_pageKeeper->RendererDied(browser, status, exitCode);
}

// Titles -----------------------------------------------------------------------------

void SimpleHandler::OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
    // A page without a title is titled with its address, which may carry the login.
    if (browser->IsPopup())
        SetWindowText(browser->GetHost()->GetWindowHandle(),
                      FromUtf8(MaskPassword(title.ToString())));
}

// Context menu and developer tools ---------------------------------------------------

bool DebugMarkerExists() {
    // The working directory as it is, "/debug" appended directly.
    return PathFileExists(GetCurrentDirectory() + u"/debug") != FALSE;
}

namespace {

struct EditCommand {
    int commandId;
    int allowedBy;      // the edit state flag that enables it
    const char* label;  // source text of the translation
};

const EditCommand kFieldCommands[] = {
    {MENU_ID_CUT, CM_EDITFLAG_CAN_CUT, QT_TRANSLATE_NOOP("ContextMenu", "Cu&t")},
    {MENU_ID_COPY, CM_EDITFLAG_CAN_COPY, QT_TRANSLATE_NOOP("ContextMenu", "&Copy")},
    {MENU_ID_PASTE, CM_EDITFLAG_CAN_PASTE, QT_TRANSLATE_NOOP("ContextMenu", "&Paste")},
    {MENU_ID_SELECT_ALL, CM_EDITFLAG_CAN_SELECT_ALL,
     QT_TRANSLATE_NOOP("ContextMenu", "Select &All")},
};
const EditCommand kSelectionCommands[] = {
    {MENU_ID_COPY, CM_EDITFLAG_CAN_COPY, QT_TRANSLATE_NOOP("ContextMenu", "&Copy")},
};

bool IsEditCommand(int commandId) {
    return commandId == MENU_ID_CUT || commandId == MENU_ID_COPY || commandId == MENU_ID_PASTE ||
           commandId == MENU_ID_SELECT_ALL;
}

}  // namespace

void BuildClientMenu(int typeFlags, int editFlags, bool debugMarker,
                     CefRefPtr<CefMenuModel> model) {
    if ((typeFlags & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME)) == 0)
        return;
    if (model->GetCount() > 0)
        model->Clear();
    model->AddItem(kCommandRefresh, kMenuRefresh);
    if (debugMarker)
        model->AddItem(kCommandShowDevTools, kMenuShowDevTools);
    std::span<const EditCommand> commands;
    if (typeFlags & CM_TYPEFLAG_EDITABLE)
        commands = kFieldCommands;
    else if (typeFlags & CM_TYPEFLAG_SELECTION)
        commands = kSelectionCommands;
    if (commands.empty())
        return;
    model->AddSeparator();
    for (const EditCommand& command : commands) {
        model->AddItem(command.commandId,
                       QCoreApplication::translate("ContextMenu", command.label).toStdString());
        model->SetEnabled(command.commandId, (editFlags & command.allowedBy) != 0);
    }
}

void SimpleHandler::OnBeforeContextMenu(CefRefPtr<CefBrowser> /*browser*/,
                                        CefRefPtr<CefFrame> /*frame*/,
                                        CefRefPtr<CefContextMenuParams> params,
                                        CefRefPtr<CefMenuModel> model) {
    int flags = params->GetTypeFlags();
    if ((flags & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME)) == 0)
        return;
    BuildClientMenu(flags, params->GetEditStateFlags(), DebugMarkerExists(), model);
}

bool SimpleHandler::OnContextMenuCommand(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefFrame> /*frame*/,
                                         CefRefPtr<CefContextMenuParams> /*params*/, int commandId,
                                         cef_event_flags_t /*eventFlags*/) {
    switch (commandId) {
        case kCommandRefresh:
            browser->Reload();
            return false;
        case kCommandShowDevTools:
            OpenDevToolsWindow(browser, CefPoint{0, 0});
            return true;
        default:
            // The runtime carries out the edit commands on the menu's target.
            if (IsEditCommand(commandId))
                return false;
            // Every other entry is claimed and does nothing.
            return true;
    }
}

void SimpleHandler::OpenDevToolsWindow(CefRefPtr<CefBrowser> browser, const CefPoint& inspectAt) {
    CefRefPtr<CefBrowserHost> host = browser->GetHost();
    CefWindowInfo windowInfo;
    windowInfo.SetAsPopup(host->GetWindowHandle(), "DevTools");
    CefBrowserSettings settings;
    host->ShowDevTools(windowInfo, this, settings, inspectAt);
}

// Downloads --------------------------------------------------------------------------

void SimpleHandler::OnBeforeDownload(CefRefPtr<CefBrowser> /*browser*/,
                                     CefRefPtr<CefDownloadItem> /*downloadItem*/,
                                     const CefString& suggestedName,
                                     CefRefPtr<CefBeforeDownloadCallback> callback) {
    // The user chooses where, starting from the suggested name.
    callback->Continue(suggestedName, true);
}

void SimpleHandler::OnDownloadUpdated(CefRefPtr<CefBrowser> browser,
                                      CefRefPtr<CefDownloadItem> downloadItem,
                                      CefRefPtr<CefDownloadItemCallback> callback) {
    m_downloads.Updated(browser, downloadItem, callback);
}

// Permissions ------------------------------------------------------------------------

bool SimpleHandler::OnRequestMediaAccessPermission(CefRefPtr<CefBrowser> /*browser*/,
                                                   CefRefPtr<CefFrame> /*frame*/,
                                                   const CefString& requestingOrigin,
                                                   uint32_t requestedPermissions,
                                                   CefRefPtr<CefMediaAccessCallback> callback) {
    bool trusted = IsTrustedOrigin(requestingOrigin.ToString(), m_portalOrigin);
    switch (MediaPermissionFor(requestedPermissions, trusted)) {
        case PermissionAnswer::Grant:
            callback->Continue(requestedPermissions);
            return true;
        case PermissionAnswer::Deny:
            callback->Cancel();
            return true;
        case PermissionAnswer::AskUser:
            break;
    }
    return false;  // the runtime asks the user
}

bool SimpleHandler::OnShowPermissionPrompt(CefRefPtr<CefBrowser> /*browser*/, uint64_t /*promptId*/,
                                           const CefString& requestingOrigin,
                                           uint32_t requestedPermissions,
                                           CefRefPtr<CefPermissionPromptCallback> callback) {
    bool trusted = IsTrustedOrigin(requestingOrigin.ToString(), m_portalOrigin);
    switch (PromptPermissionFor(requestedPermissions, trusted)) {
        case PermissionAnswer::Grant:
            callback->Continue(CEF_PERMISSION_RESULT_ACCEPT);
            return true;
        case PermissionAnswer::Deny:
            callback->Continue(CEF_PERMISSION_RESULT_DENY);
            return true;
        case PermissionAnswer::AskUser:
            break;
    }
    return false;  // the runtime asks the user
}
