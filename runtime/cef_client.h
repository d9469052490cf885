// The client of a browser and the handler interfaces it hands out. Every operation has
// the runtime's default: it does nothing and returns none or false.
#pragma once

#include "cef_browser.h"
#include "cef_permission_handler.h"

class CefProcessMessage : public virtual CefBase {};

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
};

class CefMenuModel : public virtual CefBase {
public:
    virtual bool Clear() = 0;
    virtual int GetCount() = 0;
    virtual bool AddItem(int commandId, const CefString& label) = 0;
    virtual bool AddSeparator() = 0;
    virtual int GetCommandIdAt(int index) = 0;
    virtual CefString GetLabelAt(int index) = 0;
};

class CefContextMenuHandler : public virtual CefBase {
public:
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
    virtual void OnContextMenuDismissed(CefRefPtr<CefBrowser> /*browser*/,
                                        CefRefPtr<CefFrame> /*frame*/) {}
};

// Downloads ----------------------------------------------------------------------------

class CefDownloadItem : public virtual CefBase {
public:
    virtual bool IsValid() = 0;
    virtual bool IsInProgress() = 0;
    virtual bool IsComplete() = 0;
    virtual bool IsCanceled() = 0;
    virtual int64_t GetReceivedBytes() = 0;
    virtual int64_t GetTotalBytes() = 0;
    virtual CefString GetFullPath() = 0;
    virtual CefString GetURL() = 0;
    virtual CefString GetSuggestedFileName() = 0;
    virtual CefString GetMimeType() = 0;
};

class CefBeforeDownloadCallback : public virtual CefBase {
public:
    // Goes on with the download to downloadPath; with showDialog the user picks the path,
    // starting from downloadPath.
    virtual void Continue(const CefString& downloadPath, bool showDialog) = 0;
};

class CefDownloadItemCallback : public virtual CefBase {
public:
    virtual void Cancel() = 0;
};

class CefDownloadHandler : public virtual CefBase {
public:
    virtual void OnBeforeDownload(CefRefPtr<CefBrowser> browser,
                                  CefRefPtr<CefDownloadItem> downloadItem,
                                  const CefString& suggestedName,
                                  CefRefPtr<CefBeforeDownloadCallback> callback) = 0;
    virtual void OnDownloadUpdated(CefRefPtr<CefBrowser> /*browser*/,
                                   CefRefPtr<CefDownloadItem> /*downloadItem*/,
                                   CefRefPtr<CefDownloadItemCallback> /*callback*/) {}
};

// Life span ----------------------------------------------------------------------------

class CefLifeSpanHandler : public virtual CefBase {
public:
    virtual bool OnBeforePopup(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                               const CefString& /*targetUrl*/, const CefString& /*targetFrameName*/,
                               const CefPopupFeatures& /*popupFeatures*/,
                               CefWindowInfo& /*windowInfo*/, CefRefPtr<CefClient>& /*client*/,
                               CefBrowserSettings& /*settings*/, bool* /*noJavascriptAccess*/) {
        return false;
    }
    virtual void OnAfterCreated(CefRefPtr<CefBrowser> /*browser*/) {}
    virtual bool RunModal(CefRefPtr<CefBrowser> /*browser*/) { return false; }
    virtual bool DoClose(CefRefPtr<CefBrowser> /*browser*/) { return false; }
    virtual void OnBeforeClose(CefRefPtr<CefBrowser> /*browser*/) {}
};

// Loading ------------------------------------------------------------------------------

class CefLoadHandler : public virtual CefBase {
public:
    virtual void OnLoadingStateChange(CefRefPtr<CefBrowser> /*browser*/, bool /*isLoading*/,
                                      bool /*canGoBack*/, bool /*canGoForward*/) {}
    virtual void OnLoadStart(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/) {}
    virtual void OnLoadEnd(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                           int /*httpStatusCode*/) {}
    virtual void OnLoadError(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                             ErrorCode /*errorCode*/, const CefString& /*errorText*/,
                             const CefString& /*failedUrl*/) {}
};

// Areas the client leaves to the runtime; declared so the client can answer "none".
class CefDialogHandler : public virtual CefBase {};
class CefDisplayHandler : public virtual CefBase {};
class CefDragHandler : public virtual CefBase {};
class CefFocusHandler : public virtual CefBase {};
class CefGeolocationHandler : public virtual CefBase {};
class CefJSDialogHandler : public virtual CefBase {};
class CefKeyboardHandler : public virtual CefBase {};
class CefRenderHandler : public virtual CefBase {};
class CefRequestHandler : public virtual CefBase {};

class CefClient : public virtual CefBase {
public:
    virtual CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() { return nullptr; }
    virtual CefRefPtr<CefDialogHandler> GetDialogHandler() { return nullptr; }
    virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
    virtual CefRefPtr<CefDownloadHandler> GetDownloadHandler() { return nullptr; }
    virtual CefRefPtr<CefDragHandler> GetDragHandler() { return nullptr; }
    virtual CefRefPtr<CefFocusHandler> GetFocusHandler() { return nullptr; }
    virtual CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() { return nullptr; }
    virtual CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() { return nullptr; }
    virtual CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() { return nullptr; }
    virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
    virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
    virtual CefRefPtr<CefPermissionHandler> GetPermissionHandler() { return nullptr; }
    virtual CefRefPtr<CefRenderHandler> GetRenderHandler() { return nullptr; }
    virtual CefRefPtr<CefRequestHandler> GetRequestHandler() { return nullptr; }
    virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> /*browser*/,
                                          cef_process_id_t /*sourceProcess*/,
                                          CefRefPtr<CefProcessMessage> /*message*/) {
        return false;
    }
};
