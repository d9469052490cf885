#include "browser/FindInPage.h"

FindInPage::FindInPage(CefRefPtr<CefBrowser> browser, BarBand band)
    : m_browser(browser), m_bar(browser->GetHost()->GetWindowHandle(), this, std::move(band)) {}

void FindInPage::Open() {
    m_bar.Show();
    if (CString text = m_bar.GetText(); !text.empty())
        OnFindText(text, true, false);
}

void FindInPage::OnFindResult(int count, int activeMatchOrdinal) {
    m_bar.SetMatches(activeMatchOrdinal, count);
}

void FindInPage::OnFindText(const CString& text, bool bForward, bool bFindNext) {
    CefRefPtr<CefBrowserHost> host = m_browser->GetHost();
    if (text.empty())
        host->StopFinding(true);
    else
        host->Find(CefString(text), bForward, false, bFindNext);
}

void FindInPage::OnFindBarClosed() {
    CefRefPtr<CefBrowserHost> host = m_browser->GetHost();
    host->StopFinding(true);
    host->SetFocus(true);
}
