// A browser of the runtime: one view and its page, the client that serves it, and its
// host and main frame faces.
#pragma once

#include <QPointer>
#include <QUrl>

#include "runtime/cef_client.h"

namespace cefqt {

class Page;
class View;

class BrowserImpl : public CefBrowser, public CefBrowserHost {
public:
    // Creates the view as described (a child at a rectangle, or a top-level window),
    // loads url (none: the caller fills the page) and reports the browser to the client
    // once the caller has returned.
    static CefRefPtr<BrowserImpl> Create(const CefWindowInfo& windowInfo,
                                         CefRefPtr<CefClient> client, const QUrl& url,
                                         const CefBrowserSettings& settings, bool isPopup);

    // CefBrowser
    CefRefPtr<CefBrowserHost> GetHost() override { return this; }
    int GetIdentifier() override { return m_id; }
    bool IsPopup() override { return m_isPopup; }
    bool IsSame(CefRefPtr<CefBrowser> that) override;
    CefRefPtr<CefFrame> GetMainFrame() override { return m_mainFrame; }
    void Reload() override;
    bool CanGoBack() override;
    void GoBack() override;
    bool CanGoForward() override;
    void GoForward() override;

    // CefBrowserHost
    CefRefPtr<CefBrowser> GetBrowser() override { return this; }
    cef_window_handle_t GetWindowHandle() override;
    void SetFocus(bool focus) override;
    void Invalidate(cef_paint_element_type_t type) override;
    void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                      const CefBrowserSettings& settings, const CefPoint& inspectAt) override;
    void Print() override;
    void PrintPreview() override;
    double GetZoomLevel() override;
    void SetZoomLevel(double zoomLevel) override;
    void Find(const CefString& searchText, bool forward, bool matchCase, bool findNext) override;
    void StopFinding(bool clearSelection) override;
    void ExitFullscreen(bool willCauseResize) override;

    CefRefPtr<CefClient> client() const { return m_client; }
    // The settings the browser was created with; windows its page opens start from them.
    const CefBrowserSettings& settings() const { return m_settings; }
    View* view() const;
    Page* page() const { return m_page; }
    bool isClosed() const { return m_closed; }
    // Shows html in the main frame as the content of standsAt (LoadString).
    void ShowText(const QString& html, const QUrl& standsAt);
    // The address the main frame's document stands at: a text's own address while it
    // shows, else the page's.
    QUrl StandsAt() const;
    // The browser whose page is this one; none for pages the runtime did not make.
    static BrowserImpl* FromPage(const QObject* page);
    // Destroys the view and page; the client hears OnBeforeClose once.
    void Destroy();

private:
    BrowserImpl(CefRefPtr<CefClient> client, bool isPopup);
    ~BrowserImpl() override;
    void OnViewDestroyed();

    int m_id;
    bool m_isPopup;
    bool m_closed = false;
    CefRefPtr<CefClient> m_client;
    CefRefPtr<CefFrame> m_mainFrame;
    CefBrowserSettings m_settings;
    QPointer<View> m_view;
    Page* m_page = nullptr;             // owned
    CefRefPtr<BrowserImpl> m_devTools;  // the tools window inspecting this browser
    QString m_findText;                 // the text of the last Find
    QUrl m_textStandsAt;                // where the last text shown stands (LoadString)
    QUrl m_textBase;                    // the base it was shown at; empty: none
    IMPLEMENT_REFCOUNTING(BrowserImpl);
};

// Destroys every live browser (runtime shutdown).
void DestroyAllBrowsers();

}  // namespace cefqt
