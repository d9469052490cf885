// The client of a browser and the handler interfaces it hands out. Every operation has
// the runtime's default: it does nothing and returns none or false. The runtime calls
// every operation declared here; each says when.
#pragma once

#include "cef_browser.h"
#include "cef_permission_handler.h"

// Context menus -------------------------------------------------------------------------

class CefContextMenuParams : public virtual CefBase {
public:
    virtual int GetXCoord() = 0;
    virtual int GetYCoord() = 0;
    // A mask of cef_context_menu_type_flags_t.
    virtual TypeFlags GetTypeFlags() = 0;
    virtual CefString GetLinkUrl() = 0;
    virtual CefString GetSourceUrl() = 0;
    virtual CefString GetSelectionText() = 0;
    virtual bool IsEditable() = 0;
    // A mask of cef_context_menu_edit_state_flags_t.
    virtual EditStateFlags GetEditStateFlags() = 0;
};

class CefMenuModel : public virtual CefBase {
public:
    virtual bool Clear() = 0;
    virtual int GetCount() = 0;
    virtual bool AddItem(int commandId, const CefString& label) = 0;
    virtual bool AddSeparator() = 0;
    virtual int GetCommandIdAt(int index) = 0;
    virtual CefString GetLabelAt(int index) = 0;
    // Entries are enabled when added; a disabled one shows greyed and cannot be chosen.
    virtual bool SetEnabled(int commandId, bool enabled) = 0;
    virtual bool IsEnabled(int commandId) = 0;
};

class CefContextMenuHandler : public virtual CefBase {
public:
    // A right click on a page: model holds the engine's entries for the target; the
    // handler may change them. An empty model shows no menu.
    virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser> /*browser*/,
                                     CefRefPtr<CefFrame> /*frame*/,
                                     CefRefPtr<CefContextMenuParams> /*params*/,
                                     CefRefPtr<CefMenuModel> /*model*/) {}
    virtual bool OnContextMenuCommand(CefRefPtr<CefBrowser> /*browser*/,
                                      CefRefPtr<CefFrame> /*frame*/,
                                      CefRefPtr<CefContextMenuParams> /*params*/, int /*commandId*/,
                                      cef_event_flags_t /*eventFlags*/) {
        return false;
    }
    // The menu went, after a chosen entry's command.
    virtual void OnContextMenuDismissed(CefRefPtr<CefBrowser> /*browser*/,
                                        CefRefPtr<CefFrame> /*frame*/) {}
};

// Downloads ----------------------------------------------------------------------------

// One download as the client sees it, from the save decision to its end. The engine's own
// attempts to go on after a network failure, and a Resume from the client, are the same
// item: same id, same path, no second OnBeforeDownload.
class CefDownloadItem : public virtual CefBase {
public:
    virtual bool IsValid() = 0;
    // Unique among the downloads of the process, from 1.
    virtual uint32_t GetId() = 0;
    // Exactly one of these holds once the path is decided: the bytes are coming (the
    // engine may be reconnecting), all arrived, it stopped for GetInterruptReason (a
    // Resume may go on), or it was cancelled.
    virtual bool IsInProgress() = 0;
    virtual bool IsComplete() = 0;
    virtual bool IsInterrupted() = 0;
    virtual bool IsCanceled() = 0;
    virtual cef_download_interrupt_reason_t GetInterruptReason() = 0;
    virtual int64_t GetReceivedBytes() = 0;
    // -1 or 0 while the size is not known.
    virtual int64_t GetTotalBytes() = 0;
    // Where the file goes (empty before the path is decided). Until it is complete the
    // bytes are written to this path with kPartialDownloadSuffix appended.
    virtual CefString GetFullPath() = 0;
    virtual CefString GetURL() = 0;
    virtual CefString GetSuggestedFileName() = 0;
    virtual CefString GetMimeType() = 0;
};

// What the engine appends to a download's full path for the file it writes until the
// download is complete.
inline constexpr char16_t kPartialDownloadSuffix[] = u".download";

class CefBeforeDownloadCallback : public virtual CefBase {
public:
    // Goes on with the download to downloadPath; with showDialog the user picks the path,
    // starting from downloadPath.
    virtual void Continue(const CefString& downloadPath, bool showDialog) = 0;
};

// Valid for the item's whole life; calls that do not fit its state do nothing.
class CefDownloadItemCallback : public virtual CefBase {
public:
    // Stops the download for good; the engine discards what it wrote.
    virtual void Cancel() = 0;
    virtual void Pause() = 0;
    // Goes on with a paused or interrupted download: where it stopped when the server
    // allows it, else from the start, to the same path.
    virtual void Resume() = 0;
};

class CefDownloadHandler : public virtual CefBase {
public:
    // A download begins: the handler decides where it goes now (callback), or it is
    // cancelled once the callback is released undecided.
    virtual void OnBeforeDownload(CefRefPtr<CefBrowser> browser,
                                  CefRefPtr<CefDownloadItem> downloadItem,
                                  const CefString& suggestedName,
                                  CefRefPtr<CefBeforeDownloadCallback> callback) = 0;
    // A download whose path is decided began, progressed or changed its state; also while
    // the runtime shuts down (the browser may have closed by then).
    virtual void OnDownloadUpdated(CefRefPtr<CefBrowser> /*browser*/,
                                   CefRefPtr<CefDownloadItem> /*downloadItem*/,
                                   CefRefPtr<CefDownloadItemCallback> /*callback*/) {}
};

// Life span ----------------------------------------------------------------------------

class CefLifeSpanHandler : public virtual CefBase {
public:
    // A page asks for a window: true refuses it. The window's client and settings may be
    // changed. userGesture: the page asked while handling the user's click or key.
    virtual bool OnBeforePopup(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                               const CefString& /*targetUrl*/, const CefString& /*targetFrameName*/,
                               cef_window_open_disposition_t /*targetDisposition*/,
                               bool /*userGesture*/, const CefPopupFeatures& /*popupFeatures*/,
                               CefWindowInfo& /*windowInfo*/, CefRefPtr<CefClient>& /*client*/,
                               CefBrowserSettings& /*settings*/, bool* /*noJavascriptAccess*/) {
        return false;
    }
    // A browser exists, after the request that made it has returned.
    virtual void OnAfterCreated(CefRefPtr<CefBrowser> /*browser*/) {}
    // A browser's own window is asked to close: true keeps it open.
    virtual bool DoClose(CefRefPtr<CefBrowser> /*browser*/) { return false; }
    // A browser's window has gone; the browser is about to.
    virtual void OnBeforeClose(CefRefPtr<CefBrowser> /*browser*/) {}
};

// Loading ------------------------------------------------------------------------------

// The loads of a browser's main frame (the engine reports no others). Each load is, in
// order: OnLoadingStateChange(loading), OnLoadStart, then OnLoadEnd (the page arrived,
// whatever its HTTP status) or OnLoadError (it did not, or was stopped), then
// OnLoadingStateChange(not loading) unless another load has begun meanwhile.
class CefLoadHandler : public virtual CefBase {
public:
    virtual void OnLoadingStateChange(CefRefPtr<CefBrowser> /*browser*/, bool /*isLoading*/,
                                      bool /*canGoBack*/, bool /*canGoForward*/) {}
    virtual void OnLoadStart(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/) {}
    // httpStatusCode: 0 for an address without HTTP (a local file, a page shown from text).
    virtual void OnLoadEnd(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                           int /*httpStatusCode*/) {}
    virtual void OnLoadError(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                             ErrorCode /*errorCode*/, const CefString& /*errorText*/,
                             const CefString& /*failedUrl*/) {}
};

// What the browser shows: its address and its page's title, as they change.
class CefDisplayHandler : public virtual CefBase {
public:
    virtual void OnAddressChange(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                 const CefString& /*url*/) {}
    virtual void OnTitleChange(CefRefPtr<CefBrowser> /*browser*/, const CefString& /*title*/) {}
    // An element of the page went fullscreen (a video's fullscreen button) or back. The
    // element fills the browser's area by itself; making the browser's window cover the
    // screen with it is the client's. It leaves by the page's exitFullscreen(), by Esc, or
    // by CefBrowserHost::ExitFullscreen.
    virtual void OnFullscreenModeChange(CefRefPtr<CefBrowser> /*browser*/, bool /*fullscreen*/) {}
    // A video of the page (in any of its frames) started playing where none played, or
    // the last one stopped (paused, ended, gone with its document or its renderer).
    virtual void OnVideoPlayingChange(CefRefPtr<CefBrowser> /*browser*/, bool /*playing*/) {}
};

class CefRequestHandler : public virtual CefBase {
public:
    // frame is about to navigate to url (isRedirect: the server sent it on to url). True
    // cancels the navigation: the frame keeps what it shows, and a main frame whose
    // server sent it to url hears of that as a failed load of url. transition tells the
    // client's own loads (TT_EXPLICIT), reloads and history steps from the page's;
    // userGesture: the user's click or key started it (a link, a form, a script run at
    // once from a click).
    virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                const CefString& /*url*/, cef_transition_type_t /*transition*/,
                                bool /*userGesture*/, bool /*isRedirect*/) {
        return false;
    }
    // A page of browser asks for url (its document, a frame's, or what they load) for the
    // document frame names (the top one, at the address the engine stands at): true refuses
    // it, and the page gets an error instead.
    virtual bool OnBeforeResourceLoad(CefRefPtr<CefBrowser> /*browser*/,
                                      CefRefPtr<CefFrame> /*frame*/, const CefString& /*url*/,
                                      cef_resource_type_t /*type*/) {
        return false;
    }
    // The browser's renderer process ended while the browser lives: its page is gone (the
    // view shows nothing) until the next load. exitCode is the process's exit status, or
    // the signal that ended it.
    virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> /*browser*/,
                                           TerminationStatus /*status*/, int /*exitCode*/) {}
};

// Keys --------------------------------------------------------------------------------

class CefKeyboardHandler : public virtual CefBase {
public:
    // A key pressed in a browser that has a window of its own (a page-opened window, the
    // developer tools) which its page, or the window's own controls, left unused. osEvent
    // is the platform's key event (for its accelerator tables). True: the handler used the
    // key. A child browser's unhandled keys go on to its parent window instead.
    virtual bool OnKeyEvent(CefRefPtr<CefBrowser> /*browser*/, CefEventHandle /*osEvent*/) {
        return false;
    }
};

// Finding in the page -------------------------------------------------------------------

class CefFindHandler : public virtual CefBase {
public:
    // The outcome of the browser's latest Find or StopFinding: count matches, the active
    // one being activeMatchOrdinal (from 1; 0 without matches).
    virtual void OnFindResult(CefRefPtr<CefBrowser> /*browser*/, int /*count*/,
                              int /*activeMatchOrdinal*/) {}
};

// Areas whose handlers have no operations yet (see CefClient).
class CefDialogHandler : public virtual CefBase {};
class CefDragHandler : public virtual CefBase {};
class CefFocusHandler : public virtual CefBase {};
class CefGeolocationHandler : public virtual CefBase {};
class CefJSDialogHandler : public virtual CefBase {};
class CefRenderHandler : public virtual CefBase {};

// The runtime asks for a handler each time it has something for it. The dialog, drag,
// focus, geolocation, JavaScript-dialog and render handlers have no operations yet, so
// nothing asks for them: the engine's own behaviour applies there.
class CefClient : public virtual CefBase {
public:
    virtual CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() { return nullptr; }
    virtual CefRefPtr<CefDialogHandler> GetDialogHandler() { return nullptr; }
    virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
    virtual CefRefPtr<CefDownloadHandler> GetDownloadHandler() { return nullptr; }
    virtual CefRefPtr<CefDragHandler> GetDragHandler() { return nullptr; }
    virtual CefRefPtr<CefFindHandler> GetFindHandler() { return nullptr; }
    virtual CefRefPtr<CefFocusHandler> GetFocusHandler() { return nullptr; }
    virtual CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() { return nullptr; }
    virtual CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() { return nullptr; }
    virtual CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() { return nullptr; }
    virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
    virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
    virtual CefRefPtr<CefPermissionHandler> GetPermissionHandler() { return nullptr; }
    virtual CefRefPtr<CefRenderHandler> GetRenderHandler() { return nullptr; }
    virtual CefRefPtr<CefRequestHandler> GetRequestHandler() { return nullptr; }
};
