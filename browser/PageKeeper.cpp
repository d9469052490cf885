#include "browser/PageKeeper.h"

#include <algorithm>
#include <utility>

#include "browser/ClientPages.h"
#include "runtime/cef_task.h"

void PageKeeper::SetOfflineStart(const std::string& onlineAddress) {
    m_offlineStart = true;
    m_onlineAddress = onlineAddress;
    m_networkUp = false;
}

// What the page did ------------------------------------------------------------------

void PageKeeper::LoadingStateChanged(CefRefPtr<CefBrowser> browser, bool isLoading) {
    PageState& page = StateOf(browser);
    page.loading = isLoading;
    // Nothing loads any more: the next attempt at the failed address is counted from the
    // error page, which shows now (or from a load that was cancelled).
    if (!isLoading && page.waiting == PageState::Waiting::ToRetry)
        ArmRetryTimer(page);
}

void PageKeeper::LoadStarted(CefRefPtr<CefBrowser> browser) {
    PageState& page = StateOf(browser);
    page.ownPageLoading = std::exchange(page.ownPageExpected, false);
    // Another load, the user's or the page's own: the stopped page's reload is not made
    // over it.
    if (!page.ownPageLoading) {
        page.pendingReload = 0;
        page.rendererDied = false;
    }
}

void PageKeeper::LoadEnded(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           bool isMainBrowser) {
    PageState& page = StateOf(browser);
    // The client's own page (an error page, a stopped page) changes nothing here.
    if (std::exchange(page.ownPageLoading, false))
        return;
    // A page arrived. The first page of a main browser that starts offline is the
    // offline page, and its address as the engine spells it is the one to look for.
    const std::string url = frame->GetURL().ToString();
    if (m_offlineStart && m_offlineUrl.empty() && isMainBrowser)
        m_offlineUrl = url;
    if (!m_offlineUrl.empty() && url == m_offlineUrl) {
        // Shown again (its own "Try again", a reload): the probe is asked at once.
        const bool again = page.waiting == PageState::Waiting::ForNetwork;
        page.waiting = PageState::Waiting::ForNetwork;
        WatchNetwork(again);
        return;
    }
    // Any other page, a retried one or where the user went: nothing is tried any more.
    page.waiting = PageState::Waiting::None;
    page.schedule.Stop();
}

void PageKeeper::MainFrameFailed(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 ErrorCode errorCode, const std::string& errorPage,
                                 const CefString& failedUrl) {
    PageState& page = StateOf(browser);
    // The load that was under way when the renderer died fails with it: the stopped page
    // stays.
    if (page.rendererDied)
        return;
    page.ownPageLoading = false;
    ShowOwnPage(page, frame, errorPage, failedUrl);
    if (!IsNetworkFailure(errorCode)) {
        page.waiting = PageState::Waiting::None;
        page.schedule.Stop();
        return;
    }
    // A failure of the same address again (a retry, the user's Refresh) keeps the
    // schedule going; a new address begins one.
    const std::string url = failedUrl.ToString();
    if (page.waiting != PageState::Waiting::ToRetry || page.retryUrl != url) {
        page.waiting = PageState::Waiting::ToRetry;
        page.retryUrl = url;
        page.schedule.Start(Now());
    }
    WatchNetwork(false);
}

void PageKeeper::RendererDied(CefRefPtr<CefBrowser> browser, TerminationStatus status,
                              int exitCode) {
    PageState& page = StateOf(browser);
    // The address that was showing: the stopped page stands there, so a reload (the
    // automatic one, Refresh, F5) loads it again.
    CefRefPtr<CefFrame> frame = browser->GetMainFrame();
    const CefString url = frame->GetURL();
    const bool reload = page.crashRule.ReloadAfterDeath(Now());
    page.rendererDied = true;
    page.ownPageLoading = false;
    page.waiting = PageState::Waiting::None;
    page.schedule.Stop();
    ShowOwnPage(page, frame, PageStoppedPage(url.ToString(), status, exitCode, reload), url);
    page.pendingReload = reload ? ++m_lastTimer : 0;
    if (reload) {
        After(kStoppedPageReloadDelay,
              [id = browser->GetIdentifier(), timer = page.pendingReload](PageKeeper& self) {
                  self.OnStoppedPageTimer(id, timer);
              });
    }
}

void PageKeeper::BrowserClosed(CefRefPtr<CefBrowser> browser) {
    m_pages.erase(browser->GetIdentifier());
}

// Pages ------------------------------------------------------------------------------

PageKeeper::PageState& PageKeeper::StateOf(CefRefPtr<CefBrowser> browser) {
    PageState& page = m_pages[browser->GetIdentifier()];
    if (!page.browser)
        page.browser = browser;
    return page;
}

void PageKeeper::ShowOwnPage(PageState& page, CefRefPtr<CefFrame> frame, const std::string& html,
                             const CefString& url) {
    page.ownPageExpected = true;
    frame->LoadString(CefString(html), url);
}

// Timers -----------------------------------------------------------------------------

void PageKeeper::After(RecoveryClock::duration delay, std::function<void(PageKeeper&)> closure) {
    CefRefPtr<PageKeeper> self(this);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
    CefPostDelayedTask(TID_UI, CefCreateClosureTask([self, closure] { closure(*self); }),
                       std::max<int64_t>(0, ms));
}

void PageKeeper::OnStoppedPageTimer(int browserId, int timer) {
    auto it = m_pages.find(browserId);
    if (it == m_pages.end() || it->second.pendingReload != timer)
        return;
    it->second.pendingReload = 0;
    it->second.browser->Reload();
}

void PageKeeper::ArmRetryTimer(PageState& page) {
    if (!page.schedule.Active())
        return;
    page.retryTimer = ++m_lastTimer;
    After(page.schedule.Due() - Now(),
          [id = page.browser->GetIdentifier(), timer = page.retryTimer](PageKeeper& self) {
              self.OnRetryTimer(id, timer);
          });
}

void PageKeeper::OnRetryTimer(int browserId, int timer) {
    auto it = m_pages.find(browserId);
    if (it == m_pages.end())
        return;
    PageState& page = it->second;
    // A load under way (the user's, or an attempt) arms the timer again when it ends.
    if (page.retryTimer != timer || page.waiting != PageState::Waiting::ToRetry || page.loading)
        return;
    if (!page.schedule.Take(Now())) {
        ArmRetryTimer(page);
        return;
    }
    // The error page stands at the failed address: its reload tries that address.
    page.browser->Reload();
}

// The network ------------------------------------------------------------------------

bool PageKeeper::AnyPageWaits() const {
    for (const auto& [id, page] : m_pages)
        if (page.waiting != PageState::Waiting::None)
            return true;
    return false;
}

void PageKeeper::WatchNetwork(bool probeNow) {
    if (!m_probe)
        return;
    if (!m_watch.Active()) {
        m_watch.Start(Now());
        ArmWatchTimer();
    }
    if (probeNow)
        Probe();
}

void PageKeeper::ArmWatchTimer() {
    m_watchTimer = ++m_lastTimer;
    After(m_watch.Due() - Now(),
          [timer = m_watchTimer](PageKeeper& self) { self.OnWatchTimer(timer); });
}

void PageKeeper::OnWatchTimer(int timer) {
    if (timer != m_watchTimer || !m_watch.Active())
        return;
    if (!AnyPageWaits()) {
        m_watch.Stop();
        return;
    }
    if (m_watch.Take(Now()))
        Probe();
    ArmWatchTimer();
}

void PageKeeper::Probe() {
    if (m_probing)
        return;
    m_probing = true;
    CefRefPtr<PageKeeper> self(this);
    m_probe([self](bool online) { self->OnProbeAnswer(online); });
}

void PageKeeper::OnProbeAnswer(bool online) {
    m_probing = false;
    const bool cameBack = online && !m_networkUp;
    m_networkUp = online;
    for (auto& [id, page] : m_pages) {
        // A load under way is never replaced: the page it brings decides.
        if (page.loading)
            continue;
        if (page.waiting == PageState::Waiting::ForNetwork && online) {
            page.waiting = PageState::Waiting::None;
            page.browser->GetMainFrame()->LoadURL(CefString(m_onlineAddress));
        } else if (page.waiting == PageState::Waiting::ToRetry && cameBack) {
            // The network is back: the address is tried at once, and the schedule
            // begins again from its first interval.
            page.schedule.Start(Now());
            page.browser->Reload();
        }
    }
    if (!AnyPageWaits())
        m_watch.Stop();
}
