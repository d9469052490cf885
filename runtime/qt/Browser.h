// A browser of the runtime: one Qt WebEngine view and its page, the client that serves
// it, and its host and main frame faces.
#pragma once

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "runtime/cef_client.h"

namespace cefqt {

class BrowserImpl;

// The page of one browser; turns the engine's events into the client's handler calls.
class Page : public QWebEnginePage {
    Q_OBJECT
public:
    Page(QWebEngineProfile* profile, BrowserImpl* browser);

private:
    BrowserImpl* m_browser;  // outlives the page
};

class BrowserImpl : public CefBrowser, public CefBrowserHost {
public:
    // Creates the view as described (a child at a rectangle, or a top-level window),
    // loads url and reports the browser to the client once the caller has returned.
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

    // CefBrowserHost
    CefRefPtr<CefBrowser> GetBrowser() override { return this; }
    cef_window_handle_t GetWindowHandle() override { return m_view; }
    void SetFocus(bool focus) override;
    void Invalidate(cef_paint_element_type_t type) override;
    void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                      const CefBrowserSettings& settings, const CefPoint& inspectAt) override;

    CefRefPtr<CefClient> client() const { return m_client; }
    QWebEngineView* view() const { return m_view; }
    Page* page() const { return m_page; }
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
    QPointer<QWebEngineView> m_view;
    Page* m_page = nullptr;  // owned
    IMPLEMENT_REFCOUNTING(BrowserImpl);
};

// Destroys every live browser (runtime shutdown).
void DestroyAllBrowsers();

}  // namespace cefqt
