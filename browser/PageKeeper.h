// Brings lost pages back. A dead renderer's page makes way for the stopped page, which
// reloads the address once by itself (CrashReloadRule); the error page of a main frame that
// failed for the network is tried again on a schedule (RetrySchedule) and at once when the
// connectivity probe starts answering again; the offline page the main browser starts at
// gives way to the online address once the probe answers. A page the user went to is never
// replaced. The client tells it what each browser's page did, on the runtime UI thread.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "browser/PageRecovery.h"
#include "runtime/cef_browser.h"

class PageKeeper : public CefBase {
public:
    // How long the stopped page shows before the one reload of its address.
    static constexpr std::chrono::seconds kStoppedPageReloadDelay{3};

    // The connectivity check: asks and returns at once; the answer comes later on the
    // runtime UI thread. Without one the keeper never asks.
    using ConnectivityProbe = std::function<void(std::function<void(bool online)> answer)>;
    void SetConnectivityProbe(ConnectivityProbe probe) { m_probe = std::move(probe); }
    // The main browser starts at the offline page because the probe failed: while that
    // page shows, the probe is asked again (RetrySchedule), and once it answers the
    // browser goes to onlineAddress. Set before the first browser is requested.
    void SetOfflineStart(const std::string& onlineAddress);
    // The time the recovery rules read; the steady clock unless a test sets its own.
    void SetClock(std::function<RecoveryClock::time_point()> clock) { m_clock = std::move(clock); }

    // What a browser's page did, as the runtime reports it.
    void LoadingStateChanged(CefRefPtr<CefBrowser> browser, bool isLoading);
    void LoadStarted(CefRefPtr<CefBrowser> browser);
    // A page arrived at frame's address; isMainBrowser: browser is the client's main one.
    void LoadEnded(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, bool isMainBrowser);
    // The main frame's load of failedUrl failed: errorPage shows in its place, standing at
    // that address, unless the load was the one a dying renderer took along (the stopped
    // page stays); a network failure is then tried again.
    void MainFrameFailed(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         ErrorCode errorCode, const std::string& errorPage,
                         const CefString& failedUrl);
    // The renderer died: the stopped page shows at the address that was showing.
    void RendererDied(CefRefPtr<CefBrowser> browser, TerminationStatus status, int exitCode);
    // The browser is closing: nothing of its page is kept or tried any more.
    void BrowserClosed(CefRefPtr<CefBrowser> browser);

private:
    // What the keeper knows of one browser's page, for bringing it back.
    struct PageState {
        enum class Waiting {
            None,
            ForNetwork,  // the offline page shows: the probe decides
            ToRetry,     // the error page of a network failure shows: retried on a schedule
        };
        CefRefPtr<CefBrowser> browser;
        CrashReloadRule crashRule;
        bool ownPageExpected = false;  // the client asked for its own page; no load began yet
        bool ownPageLoading = false;   // the load under way is the client's own page
        bool loading = false;          // a load runs: nothing is started over it
        int pendingReload = 0;         // the timer of the one reload of a stopped page
        bool rendererDied = false;     // no load began since: a failure is the dead one's
        Waiting waiting = Waiting::None;
        std::string retryUrl;
        RetrySchedule schedule;
        int retryTimer = 0;
    };
    PageState& StateOf(CefRefPtr<CefBrowser> browser);
    RecoveryClock::time_point Now() const { return m_clock(); }
    // Shows html standing at url in the page's main frame, as the client's own page.
    void ShowOwnPage(PageState& page, CefRefPtr<CefFrame> frame, const std::string& html,
                     const CefString& url);
    void OnStoppedPageTimer(int browserId, int timer);
    void ArmRetryTimer(PageState& page);
    void OnRetryTimer(int browserId, int timer);
    // Keeps the probe going while any page waits; probeNow asks at once as well.
    void WatchNetwork(bool probeNow);
    void ArmWatchTimer();
    void OnWatchTimer(int timer);
    void Probe();
    void OnProbeAnswer(bool online);
    bool AnyPageWaits() const;
    // Runs closure on the runtime UI thread after delay, this object kept alive for it.
    void After(RecoveryClock::duration delay, std::function<void(PageKeeper&)> closure);

    std::map<int, PageState> m_pages;
    ConnectivityProbe m_probe;
    std::function<RecoveryClock::time_point()> m_clock = [] { return RecoveryClock::now(); };
    bool m_offlineStart = false;
    std::string m_onlineAddress;  // where the offline page leads once the probe answers
    std::string m_offlineUrl;     // the offline page's address as the engine reports it
    bool m_networkUp = true;      // the probe's last answer
    bool m_probing = false;
    RetrySchedule m_watch;
    int m_watchTimer = 0;
    int m_lastTimer = 0;
    IMPLEMENT_REFCOUNTING(PageKeeper);
};
