// Finding in one browser's page: the platform's find bar over the browser's area, the
// browser's host doing the finding, and the counts the client hears shown in the bar.
#pragma once

#include "platform/FindBar.h"
#include "runtime/cef_browser.h"

class FindInPage : public CFindBar::Owner {
public:
    FindInPage(CefRefPtr<CefBrowser> browser, BarBand band = {});

    // Shows the bar; a search still in its field is run again.
    void Open();
    void OnFindResult(int count, int activeMatchOrdinal);
    const CFindBar& Bar() const { return m_bar; }

    // CFindBar::Owner
    void OnFindText(const CString& text, bool bForward, bool bFindNext) override;
    // The highlight goes and the keys go back to the page.
    void OnFindBarClosed() override;

private:
    CefRefPtr<CefBrowser> m_browser;
    CFindBar m_bar;
};
