#include "browser/BrowserCommands.h"

#include "browser/FindInPage.h"
#include "browser/Zoom.h"
#include "res/Resource.h"

BrowserCommands::BrowserCommands() = default;

BrowserCommands::~BrowserCommands() = default;

bool BrowserCommands::Execute(CefRefPtr<CefBrowser> browser, UINT nID) {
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
                find = std::make_unique<FindInPage>(browser, m_band);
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

void BrowserCommands::OnFindResult(CefRefPtr<CefBrowser> browser, int count,
                                   int activeMatchOrdinal) {
    auto it = m_findInPage.find(browser->GetIdentifier());
    if (it != m_findInPage.end())
        it->second->OnFindResult(count, activeMatchOrdinal);
}

void BrowserCommands::BrowserClosed(CefRefPtr<CefBrowser> browser) {
    m_findInPage.erase(browser->GetIdentifier());
}
