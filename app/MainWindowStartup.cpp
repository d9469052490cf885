// The main window of the browser process: a plain window holding the browser, until the
// skinned frame takes its place.
#include <memory>

#include "app/TesseraApp.h"
#include "platform/System.h"
#include "platform/Wnd.h"
#include "runtime/cef_app.h"

namespace {

class StartClient : public CefClient, public CefLifeSpanHandler {
public:
    CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
    void OnAfterCreated(CefRefPtr<CefBrowser> browser) override {
        if (!m_browser) m_browser = browser;
    }
    void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
        if (m_browser && m_browser->IsSame(browser)) m_browser = nullptr;
    }
    CefRefPtr<CefBrowser> browser() const { return m_browser; }

private:
    CefRefPtr<CefBrowser> m_browser;
    IMPLEMENT_REFCOUNTING(StartClient);
};

class CStartWnd : public CWnd {
public:
    CefRefPtr<StartClient> m_client = new StartClient;

    void OnSize(UINT nType, int cx, int cy) override {
        CWnd::OnSize(nType, cx, cy);
        CefRefPtr<CefBrowser> browser = m_client->browser();
        if (!browser) return;
        CRect rc;
        GetClientRect(&rc);
        HDWP hdwp = BeginDeferWindowPos(1);
        hdwp = DeferWindowPos(hdwp, browser->GetHost()->GetWindowHandle(), nullptr, 0, 0,
                              rc.Width(), rc.Height(), SWP_NOZORDER);
        EndDeferWindowPos(hdwp);
    }

    // The window is gone with the browser inside it: the runtime can stop.
    void PostNcDestroy() override { CefShutdown(); }
};

std::unique_ptr<CStartWnd> s_startWnd;

}  // namespace

BOOL CTesseraApp::InitMainWindow() {
    s_startWnd = std::make_unique<CStartWnd>();
    if (!s_startWnd->CreateEx(0, u"ORVANE", 0, CRect(0, 0, 1280, 800), nullptr, 0)) return FALSE;
    m_pMainWnd = s_startWnd.get();

    CRect rc;
    s_startWnd->GetClientRect(&rc);
    CefWindowInfo info;
    info.SetAsChild(s_startWnd->m_hWnd, CefRect{0, 0, rc.Width(), rc.Height()});
    CefBrowserSettings browserSettings;
    browserSettings.size = kCefBrowserSettingsSize;
    CString address = u"file://" + GetCurrentDirectory() + u"/request.html";
    CefBrowserHost::CreateBrowser(info, s_startWnd->m_client.get(), CefString(address), browserSettings,
                                  nullptr);
    s_startWnd->ShowWindow(SW_SHOW);
    return TRUE;
}
