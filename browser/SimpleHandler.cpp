#include "browser/SimpleHandler.h"

#include <algorithm>
#include <utility>

#include "browser/AddressMask.h"
#include "browser/ClientPages.h"
#include "browser/FindInPage.h"
#include "browser/PagePermissions.h"
#include "browser/Zoom.h"
#include "platform/FrameWnd.h"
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

SimpleHandler::SimpleHandler() = default;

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
    } else if (browser->IsPopup()) {
        m_popupBrowsers.push_back(browser);
        // Focused once this call has returned.
        CefRefPtr<CefBrowserHost> host = browser->GetHost();
        CefPostTask(TID_UI, CefCreateClosureTask([host] { host->SetFocus(true); }));
    }
    ++s_browserCount;
}

bool SimpleHandler::DoClose(CefRefPtr<CefBrowser> /*browser*/) {
    // The runtime closes the window itself.
    return false;
}

void SimpleHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
    m_pages.erase(browser->GetIdentifier());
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
        for (auto it = m_popupBrowsers.begin(); it != m_popupBrowsers.end(); ++it) {
            if ((*it)->IsSame(browser)) {
                m_popupBrowsers.erase(it);
                break;
            }
        }
    }
    m_findInPage.erase(browser->GetIdentifier());
    if (--s_browserCount == 0)
        CefQuitMessageLoop();
}

// Keys -------------------------------------------------------------------------------

bool SimpleHandler::OnKeyEvent(CefRefPtr<CefBrowser> browser, CefEventHandle osEvent) {
    UINT command = AfxFindAccelerator(IDR_MAINFRAME, osEvent);
    return command != 0 && ExecuteCommand(browser, command);
}

bool SimpleHandler::ExecuteCommand(CefRefPtr<CefBrowser> browser, UINT nID) {
    CefRefPtr<CefBrowserHost> host = browser->GetHost();
    switch (nID) {
        case ID_VIEW_REFRESH:
            browser->Reload();
            return true;
        case ID_VIEW_ZOOM_IN:
        case ID_VIEW_ZOOM_OUT: {
            const double factor = ZoomFactorFromLevel(host->GetZoomLevel());
            const double next = NextZoomStep(factor, nID == ID_VIEW_ZOOM_IN ? 1 : -1);
            host->SetZoomLevel(ZoomLevelFromFactor(next));
            return true;
        }
        case ID_VIEW_ZOOM_RESET:
            host->SetZoomLevel(0);
            return true;
        case ID_EDIT_FIND: {
            std::unique_ptr<FindInPage>& find = m_findInPage[browser->GetIdentifier()];
            if (!find)
                find = std::make_unique<FindInPage>(browser);
            find->Open();
            return true;
        }
        case ID_GO_BACK:
            if (browser->CanGoBack())
                browser->GoBack();
            return true;
        case ID_GO_FORWARD:
            if (browser->CanGoForward())
                browser->GoForward();
            return true;
        case ID_FILE_PRINT:
            host->Print();
            return true;
        default:
            return false;
    }
}

void SimpleHandler::OnFindResult(CefRefPtr<CefBrowser> browser, int count, int activeMatchOrdinal) {
    auto it = m_findInPage.find(browser->GetIdentifier());
    if (it != m_findInPage.end())
        it->second->OnFindResult(count, activeMatchOrdinal);
}

// Load errors ------------------------------------------------------------------------

void SimpleHandler::OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading,
                                         bool /*canGoBack*/, bool /*canGoForward*/) {
    PageState& page = StateOf(browser);
    page.loading = isLoading;
    // Nothing loads any more: the next attempt at the failed address is counted from the
    // error page, which shows now (or from a load that was cancelled).
    if (!isLoading && page.waiting == PageState::Waiting::ToRetry)
        ArmRetryTimer(page);
}

void SimpleHandler::OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> /*frame*/) {
    PageState& page = StateOf(browser);
    page.ownPageLoading = std::exchange(page.ownPageExpected, false);
    // Another load, the user's or the page's own: the stopped page's reload is not made
    // over it.
    if (!page.ownPageLoading) {
        page.pendingReload = 0;
        page.rendererDied = false;
    }
}

void SimpleHandler::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              int /*httpStatusCode*/) {
    PageState& page = StateOf(browser);
    // The client's own page (an error page, a stopped page) changes nothing here.
    if (std::exchange(page.ownPageLoading, false))
        return;
    // A page arrived. The first page of a main browser that starts offline is the
    // offline page, and its address as the engine spells it is the one to look for.
    const std::string url = frame->GetURL().ToString();
    if (m_offlineStart && m_offlineUrl.empty() && browser->IsSame(GetMainBrowser()))
        m_offlineUrl = url;
    if (!m_offlineUrl.empty() && url == m_offlineUrl) {
        // Shown again (its own "Try again", a reload): the probe is asked at once.
        const bool again = page.waiting == PageState::Waiting::ForNetwork;
        page.waiting = PageState::Waiting::ForNetwork;
        WatchNetwork(again);
        return;
    }
    // Any other page, a retried one or where the user went: nothing is tried any more.
    page.waiting = PageState::Waiting::None;
    page.schedule.Stop();
}

void SimpleHandler::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                ErrorCode errorCode, const CefString& errorText,
                                const CefString& failedUrl) {
    // Cancelled loads, among them navigations that became downloads, show nothing; the
    // load that took their place decides what follows.
    if (errorCode == ERR_ABORTED)
        return;
    std::string page = LoadErrorPage(failedUrl.ToString(), errorText.ToString(), errorCode);
    if (!frame->IsMain()) {
        frame->LoadString(CefString(page), failedUrl);
        return;
    }
    PageState& state = StateOf(browser);
    // The load that was under way when the renderer died fails with it: the stopped page
    // stays.
    if (state.rendererDied)
        return;
    state.ownPageLoading = false;
    ShowOwnPage(state, frame, page, failedUrl);
    if (!IsNetworkFailure(errorCode)) {
        state.waiting = PageState::Waiting::None;
        state.schedule.Stop();
        return;
    }
    // A failure of the same address again (a retry, the user's Refresh) keeps the
    // schedule going; a new address begins one.
    const std::string url = failedUrl.ToString();
    if (state.waiting != PageState::Waiting::ToRetry || state.retryUrl != url) {
        state.waiting = PageState::Waiting::ToRetry;
        state.retryUrl = url;
        state.schedule.Start(Now());
    }
    WatchNetwork(false);
}

// Titles -----------------------------------------------------------------------------

void SimpleHandler::OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
    // A page without a title is titled with its address, which may carry the login.
    if (browser->IsPopup())
        SetWindowText(browser->GetHost()->GetWindowHandle(),
                      FromUtf8(MaskPassword(title.ToString())));
}

// Recovery of lost pages -------------------------------------------------------------

SimpleHandler::PageState& SimpleHandler::StateOf(CefRefPtr<CefBrowser> browser) {
    PageState& page = m_pages[browser->GetIdentifier()];
    if (!page.browser)
        page.browser = browser;
    return page;
}

void SimpleHandler::ShowOwnPage(PageState& page, CefRefPtr<CefFrame> frame, const std::string& html,
                                const CefString& url) {
    page.ownPageExpected = true;
    frame->LoadString(CefString(html), url);
}

void SimpleHandler::After(RecoveryClock::duration delay,
                          std::function<void(SimpleHandler&)> closure) {
    CefRefPtr<SimpleHandler> self(this);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
    CefPostDelayedTask(TID_UI, CefCreateClosureTask([self, closure] { closure(*self); }),
                       std::max<int64_t>(0, ms));
}

void SimpleHandler::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                              TerminationStatus status, int exitCode) {
    PageState& page = StateOf(browser);
    // The address that was showing: the stopped page stands there, so a reload (the
    // automatic one, Refresh, F5) loads it again.
    CefRefPtr<CefFrame> frame = browser->GetMainFrame();
    const CefString url = frame->GetURL();
    const bool reload = page.crashRule.ReloadAfterDeath(Now());
    page.rendererDied = true;
    page.ownPageLoading = false;
    page.waiting = PageState::Waiting::None;
    page.schedule.Stop();
    ShowOwnPage(page, frame, PageStoppedPage(url.ToString(), status, exitCode, reload), url);
    page.pendingReload = reload ? ++m_lastTimer : 0;
    if (reload) {
        After(kStoppedPageReloadDelay,
              [id = browser->GetIdentifier(), timer = page.pendingReload](SimpleHandler& self) {
                  self.OnStoppedPageTimer(id, timer);
              });
    }
}

void SimpleHandler::OnStoppedPageTimer(int browserId, int timer) {
    auto it = m_pages.find(browserId);
    if (it == m_pages.end() || it->second.pendingReload != timer)
        return;
    it->second.pendingReload = 0;
    it->second.browser->Reload();
}

void SimpleHandler::ArmRetryTimer(PageState& page) {
    if (!page.schedule.Active())
        return;
    page.retryTimer = ++m_lastTimer;
    After(page.schedule.Due() - Now(),
          [id = page.browser->GetIdentifier(), timer = page.retryTimer](SimpleHandler& self) {
              self.OnRetryTimer(id, timer);
          });
}

void SimpleHandler::OnRetryTimer(int browserId, int timer) {
    auto it = m_pages.find(browserId);
    if (it == m_pages.end())
        return;
    PageState& page = it->second;
    // A load under way (the user's, or an attempt) arms the timer again when it ends.
    if (page.retryTimer != timer || page.waiting != PageState::Waiting::ToRetry || page.loading)
        return;
    if (!page.schedule.Take(Now())) {
        ArmRetryTimer(page);
        return;
    }
    // The error page stands at the failed address: its reload tries that address.
    page.browser->Reload();
}

bool SimpleHandler::AnyPageWaits() const {
    for (const auto& [id, page] : m_pages)
        if (page.waiting != PageState::Waiting::None)
            return true;
    return false;
}

void SimpleHandler::WatchNetwork(bool probeNow) {
    if (!m_probe)
        return;
    if (!m_watch.Active()) {
        m_watch.Start(Now());
        ArmWatchTimer();
    }
    if (probeNow)
        Probe();
}

void SimpleHandler::ArmWatchTimer() {
    m_watchTimer = ++m_lastTimer;
    After(m_watch.Due() - Now(),
          [timer = m_watchTimer](SimpleHandler& self) { self.OnWatchTimer(timer); });
}

void SimpleHandler::OnWatchTimer(int timer) {
    if (timer != m_watchTimer || !m_watch.Active())
        return;
    if (!AnyPageWaits()) {
        m_watch.Stop();
        return;
    }
    if (m_watch.Take(Now()))
        Probe();
    ArmWatchTimer();
}

void SimpleHandler::Probe() {
    if (m_probing)
        return;
    m_probing = true;
    CefRefPtr<SimpleHandler> self(this);
    m_probe([self](bool online) { self->OnProbeAnswer(online); });
}

void SimpleHandler::OnProbeAnswer(bool online) {
    m_probing = false;
    const bool cameBack = online && !m_networkUp;
    m_networkUp = online;
    for (auto& [id, page] : m_pages) {
        // A load under way is never replaced: the page it brings decides.
        if (page.loading)
            continue;
        if (page.waiting == PageState::Waiting::ForNetwork && online) {
            page.waiting = PageState::Waiting::None;
            page.browser->GetMainFrame()->LoadURL(CefString(m_onlineAddress));
        } else if (page.waiting == PageState::Waiting::ToRetry && cameBack) {
            // The network is back: the address is tried at once, and the schedule
            // begins again from its first interval.
            page.schedule.Start(Now());
            page.browser->Reload();
        }
    }
    if (!AnyPageWaits())
        m_watch.Stop();
}

void SimpleHandler::SetOfflineStart(const std::string& onlineAddress) {
    m_offlineStart = true;
    m_onlineAddress = onlineAddress;
    m_networkUp = false;
}

// Context menu and developer tools ---------------------------------------------------

bool DebugMarkerExists() {
    // The working directory as it is, "/debug" appended directly.
    return PathFileExists(GetCurrentDirectory() + u"/debug") != FALSE;
}

void BuildClientMenu(int typeFlags, bool debugMarker, CefRefPtr<CefMenuModel> model) {
    if ((typeFlags & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME)) == 0)
        return;
    if (model->GetCount() > 0)
        model->Clear();
    model->AddItem(kCommandRefresh, kMenuRefresh);
    if (debugMarker)
        model->AddItem(kCommandShowDevTools, kMenuShowDevTools);
}

void SimpleHandler::OnBeforeContextMenu(CefRefPtr<CefBrowser> /*browser*/,
                                        CefRefPtr<CefFrame> /*frame*/,
                                        CefRefPtr<CefContextMenuParams> params,
                                        CefRefPtr<CefMenuModel> model) {
    int flags = params->GetTypeFlags();
    if ((flags & (CM_TYPEFLAG_PAGE | CM_TYPEFLAG_FRAME)) == 0)
        return;
    BuildClientMenu(flags, DebugMarkerExists(), model);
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
