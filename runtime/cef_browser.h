// Browsers, their hosts and frames.
#pragma once

#include "cef_types.h"

class CefBrowserHost;
class CefClient;
// The storage the browsers share.
class CefRequestContext : public virtual CefBase {
public:
    // The context of every browser made without one of its own (after CefInitialize).
    static CefRefPtr<CefRequestContext> GetGlobalContext();
    // The folder the storage is kept in; empty while it is kept in memory only (no cache
    // path was set, or the one set cannot be written).
    virtual CefString GetCachePath() = 0;
};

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
    // The session history of the browser's main frame.
    virtual bool CanGoBack() = 0;
    virtual void GoBack() = 0;
    virtual bool CanGoForward() = 0;
    virtual void GoForward() = 0;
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
    // The page's zoom as a level: the factor is 1.2 to the power of the level (0: 100 %).
    // It stays with the browser across its loads.
    virtual double GetZoomLevel() = 0;
    virtual void SetZoomLevel(double zoomLevel) = 0;
    // Finds searchText in the page and highlights every match; the client's find handler
    // hears the count. findNext steps from the active match to the next (forward) or the
    // previous one; otherwise the search starts again from the top of the page.
    virtual void Find(const CefString& searchText, bool forward, bool matchCase, bool findNext) = 0;
    // Ends the search and takes its highlight away.
    virtual void StopFinding(bool clearSelection) = 0;
    // Ends an element's fullscreen in the page, as its exitFullscreen() would;
    // willCauseResize: the browser's window is about to change size with it.
    virtual void ExitFullscreen(bool willCauseResize) = 0;
};
