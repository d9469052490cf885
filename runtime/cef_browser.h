// Browsers, their hosts and frames.
#pragma once

#include "cef_types.h"

class CefBrowserHost;
class CefClient;
class CefRequestContext : public virtual CefBase {};

class CefFrame : public virtual CefBase {
public:
    virtual bool IsMain() = 0;
    virtual CefString GetURL() = 0;
    virtual void LoadURL(const CefString& url) = 0;
    // Shows html as the content of url.
    virtual void LoadString(const CefString& html, const CefString& url) = 0;
};

class CefBrowser : public virtual CefBase {
public:
    virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
    virtual int GetIdentifier() = 0;
    virtual bool IsPopup() = 0;
    virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
    virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
    virtual void Reload() = 0;
};

class CefBrowserHost : public virtual CefBase {
public:
    // Requests a browser; it is created afterwards and reported to the client's
    // life-span handler. False when the request was refused outright.
    static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                              const CefString& url, const CefBrowserSettings& settings,
                              CefRefPtr<CefRequestContext> requestContext);

    virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
    virtual cef_window_handle_t GetWindowHandle() = 0;
    virtual void SetFocus(bool focus) = 0;
    virtual void Invalidate(cef_paint_element_type_t type) = 0;
    virtual void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                              const CefBrowserSettings& settings, const CefPoint& inspectAt) = 0;
    // Prints the page: the print dialog first, then the page to the chosen printer.
    virtual void Print() = 0;
    // Shows the page in a print preview, from which it can be printed.
    virtual void PrintPreview() = 0;
    // Ends an element's fullscreen in the page, as its exitFullscreen() would;
    // willCauseResize: the browser's window is about to change size with it.
    virtual void ExitFullscreen(bool willCauseResize) = 0;
};
