// The browser client of the process: one object serves every browser. It keeps the main
// browser and the open popups, shows its own page for failed loads and dead renderers and
// has its page keeper bring such pages back, titles the windows pages open, replaces the
// context menu with its own, lets every download go through the save dialog and shows it
// in its window's download bar (DownloadList), answers the
// permission requests of pages, and carries out the commands of the keys in every browser
// window (reload, zoom, find, back and forward) through BrowserCommands.
#pragma once

#include <functional>
#include <list>
#include <set>
#include <string>

#include "browser/BrowserCommands.h"
#include "browser/DownloadList.h"
#include "browser/PageKeeper.h"
#include "browser/SiteNavigation.h"
#include "platform/Shell.h"
#include "runtime/cef_client.h"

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
    // The main browser's video playing or not reaches its window as a command, which keeps
    // the screen on while it plays.
    void OnVideoPlayingChange(CefRefPtr<CefBrowser> browser, bool playing) override;

    // CefDownloadHandler
    void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> downloadItem,
                          const CefString& suggestedName,
                          CefRefPtr<CefBeforeDownloadCallback> callback) override;
    // The download's row in its window's bar, its partial file on record (DownloadList).
    void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> downloadItem,
                           CefRefPtr<CefDownloadItemCallback> callback) override;

    // CefLifeSpanHandler: a page opens windows only at the addresses it may reach
    // (AddressRules); one the user opens for another site is that site's page in the
    // desktop's browser instead (PlaceForNavigation).
    bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                       const CefString& targetUrl, const CefString& targetFrameName,
                       cef_window_open_disposition_t targetDisposition, bool userGesture,
                       const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                       CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                       bool* noJavascriptAccess) override;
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

    // CefRequestHandler: a page navigates only to the addresses it may reach
    // (AddressRules), and a link or form the user sends to another site opens in the
    // desktop's browser (PlaceForNavigation); the client's own loads, reloads and the
    // history go where they go.
    // The client's own addresses (tessera:) never leave the client: the local start page's
    // tessera:sign-in asks the main window for the sign-in dialog.
    bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        const CefString& url, cef_transition_type_t transition, bool userGesture,
                        bool isRedirect) override;
    // No page reads a local file; only the local pages show their own folder's files.
    bool OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              const CefString& url, cef_resource_type_t type) override;
    // A dead renderer's page makes way for the client's stopped page, which reloads the
    // address once by itself (PageKeeper, CrashReloadRule).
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

    // Carries out a command of the keys on browser (BrowserCommands::Execute).
    bool ExecuteCommand(CefRefPtr<CefBrowser> browser, UINT nID) {
        return m_commands.Execute(browser, nID);
    }

    // The portal's origin (scheme://host[:port]), trusted with permissions; set before
    // the first browser is requested.
    void SetPortalOrigin(const std::string& origin) {
        m_portalOrigin = origin;
        m_clientOrigins = ClientOrigins(m_portalOrigin, m_trustedOrigins);
    }
    // The file address of the local pages' folder (ending in "/"), whose files the local
    // pages reach; set before the first browser is requested.
    void SetLocalPagesFolder(const std::string& folderUrl) { m_localPagesFolder = folderUrl; }
    // Origins besides the portal's whose pages stay in the client (comma-separated,
    // TESSERA_TRUSTED_ORIGINS); set before the first browser is requested.
    void SetTrustedOrigins(const std::string& origins) {
        m_trustedOrigins = origins;
        m_clientOrigins = ClientOrigins(m_portalOrigin, m_trustedOrigins);
    }
    // Opens a page in the desktop's browser (ShellOpenUrl unless set otherwise).
    void SetDesktopBrowser(std::function<void(const std::string& url)> open) {
        m_openInDesktop = std::move(open);
    }
    // The zoom factor the main browser starts with; set before it is requested.
    void SetMainBrowserZoom(double factor) { m_mainBrowserZoom = factor; }
    // The band the find and download bars of the browsers' areas are drawn on; set before
    // the first browser is requested.
    void SetBarBand(const BarBand& band) {
        m_commands.SetBarBand(band);
        m_downloads.SetBand(band);
    }
    const DownloadList& Downloads() const { return m_downloads; }

    // The page keeper's setup (see PageKeeper); set before the first browser is requested.
    void SetConnectivityProbe(PageKeeper::ConnectivityProbe probe) {
        m_pageKeeper->SetConnectivityProbe(std::move(probe));
    }
    void SetOfflineStart(const std::string& onlineAddress) {
        m_pageKeeper->SetOfflineStart(onlineAddress);
    }
    void SetClock(std::function<RecoveryClock::time_point()> clock) {
        m_pageKeeper->SetClock(std::move(clock));
    }

    // The main browser; empty before it exists and after it has closed. Any thread.
    CefRefPtr<CefBrowser> GetMainBrowser();
    // Opens the developer tools for browser in a window of their own.
    void OpenDevToolsWindow(CefRefPtr<CefBrowser> browser, const CefPoint& inspectAt);

    // The open popups in creation order (runtime UI thread only).
    const std::list<CefRefPtr<CefBrowser>>& PopupBrowsers() const { return m_popupBrowsers; }
    // Browsers of the process created and not yet closed (runtime UI thread only).
    static int BrowserCount();

private:
    // What one of the client's own addresses asks: the sign-in dialog, from the local start
    // page of the main browser.
    void OnClientAddress(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         const std::string& address);
    // Sends command to the main browser's window, if it has one.
    void TellMainWindow(UINT command);
    int m_mainBrowserId = 0;
    std::list<CefRefPtr<CefBrowser>> m_popupBrowsers;
    std::set<int> m_popupsPlayingVideo;  // browser ids
    CefLock m_lock;
    CefRefPtr<CefBrowser> m_mainBrowser;
    std::string m_portalOrigin;
    std::string m_localPagesFolder;
    std::string m_trustedOrigins;
    ClientOrigins m_clientOrigins;
    std::function<void(const std::string& url)> m_openInDesktop = [](const std::string& url) {
        ShellOpenUrl(url);
    };
    CefRefPtr<PageKeeper> m_pageKeeper;
    double m_mainBrowserZoom = 1.0;
    BrowserCommands m_commands;
    DownloadList m_downloads;
    IMPLEMENT_REFCOUNTING(SimpleHandler);
};

// The process's browser client; set when the main frame is created.
extern CefRefPtr<SimpleHandler> g_browserClient;

// The settings of the browser the client asks for: local storage and databases on,
// windows a page opens only from a click or a key (on load or from a timer it gets none),
// and drops that never open what was dropped.
CefBrowserSettings ClientBrowserSettings();

// The client's own addresses: tessera: followed by what the client does.
bool IsClientAddress(const std::string& url);
// What a navigation to url asks of the client: the sign-in dialog, for tessera:sign-in
// from the main frame of a local page (file:) of the main browser; nothing otherwise.
bool AsksForSignIn(const std::string& url, const std::string& pageUrl, bool mainFrameOfMain);

// True while a file or folder named debug is in the current working directory.
bool DebugMarkerExists();
// Fills model with the client's menu for a target of typeFlags: "Refresh", the tools
// entry with the marker, then the edit commands (MENU_ID_*) the target has: Cut, Copy,
// Paste and Select All in an editable field, Copy on selected text, each enabled as
// editFlags (cef_context_menu_edit_state_flags_t) allow. A target that is neither a page
// nor a frame keeps the runtime's menu.
void BuildClientMenu(int typeFlags, int editFlags, bool debugMarker, CefRefPtr<CefMenuModel> model);
