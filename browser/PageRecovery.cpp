#include "browser/PageRecovery.h"

#include <algorithm>

#include "browser/AddressMask.h"
#include "browser/SimpleHandler.h"

void RetrySchedule::Start(RecoveryClock::time_point now) {
    m_active = true;
    m_interval = kFirstInterval;
    m_due = now + m_interval;
}

bool RetrySchedule::Take(RecoveryClock::time_point now) {
    if (!m_active || now < m_due)
        return false;
    m_interval = std::min(m_interval * 2, std::chrono::seconds(kLongestInterval));
    m_due = now + m_interval;
    return true;
}

bool CrashReloadRule::ReloadAfterDeath(RecoveryClock::time_point now) {
    if (m_lastReload && now - *m_lastReload < kQuietPeriod)
        return false;
    m_lastReload = now;
    return true;
}

bool IsNetworkFailure(int errorCode) {
    switch (errorCode) {
        case ERR_TIMED_OUT:
        case ERR_NETWORK_CHANGED:
        case ERR_CONNECTION_RESET:
        case ERR_CONNECTION_REFUSED:
        case ERR_CONNECTION_ABORTED:
        case ERR_CONNECTION_FAILED:
        case ERR_NAME_NOT_RESOLVED:
        case ERR_INTERNET_DISCONNECTED:
        case ERR_ADDRESS_UNREACHABLE:
        case ERR_CONNECTION_TIMED_OUT:
        case ERR_PROXY_CONNECTION_FAILED:
        case ERR_NAME_RESOLUTION_FAILED:
            return true;
        default:
            return false;
    }
}

namespace {

const char* HowItEnded(TerminationStatus status) {
    switch (status) {
        case TS_PROCESS_WAS_KILLED:
            return "its process was killed";
        case TS_PROCESS_CRASHED:
            return "its process crashed";
        default:
            return "its process ended";
    }
}

}  // namespace

std::string PageStoppedPage(const std::string& url, TerminationStatus status, int exitCode,
                            bool reloadsByItself) {
    const char* next = reloadsByItself
                           ? "It loads again in a moment."
                           : "Choose Refresh from the context menu or press F5 to load it again.";
    return "<html><body bgcolor=\"white\"><h2>The page stopped at URL " +
           HtmlEscape(MaskPassword(url)) + ": " + HowItEnded(status) + " (exit code " +
           std::to_string(exitCode) + ").</h2><p>" + next + "</p></body></html>";
}
