// The commands of the keys on a browser, in whichever window it sits: reload, zoom in, out
// and back to 100 % in Chromium's steps, the find bar, back, forward, print. Each browser
// gets its find bar the first time it is asked for, and keeps it until it closes.
#pragma once

#include <map>
#include <memory>

#include "platform/BarBand.h"
#include "platform/Types.h"
#include "runtime/cef_browser.h"

class FindInPage;

class BrowserCommands {
public:
    BrowserCommands();
    ~BrowserCommands();

    // Carries out command nID on browser: reload (ID_VIEW_REFRESH), zoom in, out and back
    // to 100 % in Chromium's steps, the find bar (ID_EDIT_FIND), back, forward, print.
    // False for any other id. On the runtime's UI thread, where the frame's commands also
    // run over this runtime (the find bars are not locked).
    bool Execute(CefRefPtr<CefBrowser> browser, UINT nID);
    // The count of the last find in browser's page shows in its find bar, if it has one.
    void OnFindResult(CefRefPtr<CefBrowser> browser, int count, int activeMatchOrdinal);
    // The browser is closing: its find bar goes with it.
    void BrowserClosed(CefRefPtr<CefBrowser> browser);
    // The band of the find bars made from now on.
    void SetBarBand(BarBand band) { m_band = std::move(band); }

private:
    // The find bars opened so far, by browser identifier.
    std::map<int, std::unique_ptr<FindInPage>> m_findInPage;
    BarBand m_band;
};
