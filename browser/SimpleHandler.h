// The browser client of the process: one object serves every browser. It keeps the main
// browser and the open popups, shows its own page for failed loads and dead renderers and
// brings such pages back, titles the windows pages open, replaces the context menu with
// its own, lets every download go through the save dialog, answers the permission
// requests of pages, and carries out the commands of the keys in every browser window
// (reload, zoom, find, back and forward).
#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "browser/PageRecovery.h"
#include "runtime/cef_client.h"

class FindInPage;

// Command ids of the client's context menu.
enum ClientMenuCommand { kCommandRefresh = 0, kCommandShowDevTools = 1 };

class SimpleHandler : public CefClient,
                      public CefContextMenuHandler,
                      public CefDisplayHandler,
                      public CefDownloadHandler,
                      public CefLifeSpanHandler,
                      public CefLoadHandler,
                      public CefRequestHandler,
                      public CefPermissionHandler,
                      public CefKeyboardHandler,
                      public CefFindHandler {
public:
    SimpleHandler();
    ~SimpleHandler() override;

    // CefClient
    CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
    CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
    CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
    CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
    CefRefPtr<CefPermissionHandler> GetPermissionHandler() override { return this; }
    CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
    CefRefPtr<CefFindHandler> GetFindHandler() override { return this; }

    // CefContextMenuHandler
    void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                             CefRefPtr<CefContextMenuParams> params,
                             CefRefPtr<CefMenuModel> model) override;
    bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefContextMenuParams> params, int commandId,
                              cef_event_flags_t eventFlags) override;

    // CefDisplayHandler: a page's element fullscreen takes the browser's window along; a
    // window a page opened (the developer tools too) is titled with its page's title, the
    // password masked, while the main window keeps its own fixed title.
    void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) override;
    void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;

    // CefDownloadHandler
    void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> downloadItem,
                          const CefString& suggestedName,
                          CefRefPtr<CefBeforeDownloadCallback> callback) override;

    // CefLifeSpanHandler
    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
    bool DoClose(CefRefPtr<CefBrowser> browser) override;
    void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

    // CefLoadHandler: failed loads show the client's error page; one that failed for the
    // network is tried again until a page arrives or the user goes elsewhere.
    void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                              bool canGoForward) override;
    void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
    void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                   int httpStatusCode) override;
    void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                     const CefString& errorText, const CefString& failedUrl) override;

    // CefRequestHandler: a dead renderer's page makes way for the client's stopped page,
    // which reloads the address once by itself (see CrashReloadRule).
    void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status,
                                   int exitCode) override;

    // CefPermissionHandler: the portal's origin and the local pages may show
    // notifications and, once the user allows it, use the microphone and the camera.
    bool OnRequestMediaAccessPermission(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                        const CefString& requestingOrigin,
                                        uint32_t requestedPermissions,
                                        CefRefPtr<CefMediaAccessCallback> callback) override;
    bool OnShowPermissionPrompt(CefRefPtr<CefBrowser> browser, uint64_t promptId,
                                const CefString& requestingOrigin, uint32_t requestedPermissions,
                                CefRefPtr<CefPermissionPromptCallback> callback) override;

    // CefKeyboardHandler: a window of its own answers the keys of the main window's
    // accelerator table, as the main window does.
    bool OnKeyEvent(CefRefPtr<CefBrowser> browser, CefEventHandle osEvent) override;

    // CefFindHandler: the count shows in the browser's find bar.
    void OnFindResult(CefRefPtr<CefBrowser> browser, int count, int activeMatchOrdinal) override;

    // Carries out a command of the keys on browser: reload (ID_VIEW_REFRESH), zoom in,
    // out and back to 100 % in Chromium's steps, the find bar (ID_EDIT_FIND), back,
    // forward, print. False for any other id. On the runtime's UI thread, where the
    // frame's commands also run over this runtime (the find bars are not locked).
    bool ExecuteCommand(CefRefPtr<CefBrowser> browser, UINT nID);

    // The portal's origin (scheme://host[:port]), trusted with permissions; set before
    // the first browser is requested.
    void SetPortalOrigin(const std::string& origin) { m_portalOrigin = origin; }
    // The zoom factor the main browser starts with; set before it is requested.
    void SetMainBrowserZoom(double factor) { m_mainBrowserZoom = factor; }

    // The connectivity check: asks and returns at once; the answer comes later on the
    // runtime UI thread. Without one the client never asks.
    using ConnectivityProbe = std::function<void(std::function<void(bool online)> answer)>;
    void SetConnectivityProbe(ConnectivityProbe probe) { m_probe = std::move(probe); }
    // The main browser starts at the offline page because the probe failed: while that
    // page shows, the probe is asked again (RetrySchedule), and once it answers the
    // browser goes to onlineAddress. Set before the first browser is requested.
    void SetOfflineStart(const std::string& onlineAddress);
    // The time the recovery rules read; the steady clock unless a test sets its own.
    void SetClock(std::function<RecoveryClock::time_point()> clock) { m_clock = std::move(clock); }
    // How long the stopped page shows before the one reload of its address.
    static constexpr std::chrono::seconds kStoppedPageReloadDelay{3};

    // The main browser; empty before it exists and after it has closed. Any thread.
    CefRefPtr<CefBrowser> GetMainBrowser();
    // Opens the developer tools for browser in a window of their own.
    void OpenDevToolsWindow(CefRefPtr<CefBrowser> browser, const CefPoint& inspectAt);

    // The open popups in creation order (runtime UI thread only).
    const std::list<CefRefPtr<CefBrowser>>& PopupBrowsers() const { return m_popupBrowsers; }
    // Browsers of the process created and not yet closed (runtime UI thread only).
    static int BrowserCount();

private:
    // What the client knows of one browser's page, for bringing it back.
    struct PageState {
        enum class Waiting {
            None,
            ForNetwork,  // the offline page shows: the probe decides
            ToRetry,     // the error page of a network failure shows: retried on a schedule
        };
        CefRefPtr<CefBrowser> browser;
        CrashReloadRule crashRule;
        bool ownPageExpected = false;  // the client asked for its own page; no load began yet
        bool ownPageLoading = false;   // the load under way is the client's own page
        bool loading = false;          // a load runs: nothing is started over it
        int pendingReload = 0;         // the timer of the one reload of a stopped page
        bool rendererDied = false;     // no load began since: a failure is the dead one's
        Waiting waiting = Waiting::None;
        std::string retryUrl;
        RetrySchedule schedule;
        int retryTimer = 0;
    };
    PageState& StateOf(CefRefPtr<CefBrowser> browser);
    RecoveryClock::time_point Now() const { return m_clock(); }
    // Shows html standing at url in the page's main frame, as the client's own page.
    void ShowOwnPage(PageState& page, CefRefPtr<CefFrame> frame, const std::string& html,
                     const CefString& url);
    void OnStoppedPageTimer(int browserId, int timer);
    void ArmRetryTimer(PageState& page);
    void OnRetryTimer(int browserId, int timer);
    // Keeps the probe going while any page waits; probeNow asks at once as well.
    void WatchNetwork(bool probeNow);
    void ArmWatchTimer();
    void OnWatchTimer(int timer);
    void Probe();
    void OnProbeAnswer(bool online);
    bool AnyPageWaits() const;
    // Runs closure on the runtime UI thread after delay, this object kept alive for it.
    void After(RecoveryClock::duration delay, std::function<void(SimpleHandler&)> closure);

    int m_mainBrowserId = 0;
    std::list<CefRefPtr<CefBrowser>> m_popupBrowsers;
    CefLock m_lock;
    CefRefPtr<CefBrowser> m_mainBrowser;
    std::string m_portalOrigin;
    // Recovery of lost pages (runtime UI thread only).
    std::map<int, PageState> m_pages;
    ConnectivityProbe m_probe;
    std::function<RecoveryClock::time_point()> m_clock = [] { return RecoveryClock::now(); };
    bool m_offlineStart = false;
    std::string m_onlineAddress;  // where the offline page leads once the probe answers
    std::string m_offlineUrl;     // the offline page's address as the engine reports it
    bool m_networkUp = true;      // the probe's last answer
    bool m_probing = false;
    RetrySchedule m_watch;
    int m_watchTimer = 0;
    int m_lastTimer = 0;
    double m_mainBrowserZoom = 1.0;
    // The find bars opened so far, by browser identifier; each goes with its browser.
    std::map<int, std::unique_ptr<FindInPage>> m_findInPage;
    IMPLEMENT_REFCOUNTING(SimpleHandler);
};

// The process's browser client; set when the main frame is created.
extern CefRefPtr<SimpleHandler> g_browserClient;

// The settings of the browser the client asks for: local storage and databases on, and
// windows a page opens only from a click or a key (on load or from a timer it gets none).
CefBrowserSettings ClientBrowserSettings();

// True while a file or folder named debug is in the current working directory.
bool DebugMarkerExists();
// Fills model with the client's menu for a target of typeFlags; a target that is neither
// a page nor a frame keeps the runtime's menu.
void BuildClientMenu(int typeFlags, bool debugMarker, CefRefPtr<CefMenuModel> model);
