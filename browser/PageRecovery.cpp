#include "browser/PageRecovery.h"

#include <algorithm>

#include "runtime/cef_types.h"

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
