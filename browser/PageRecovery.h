// The rules by which a lost page comes back: a dead renderer's page is reloaded once, and a
// page that failed for the network is tried again on a growing schedule.
#pragma once

#include <chrono>
#include <optional>

using RecoveryClock = std::chrono::steady_clock;

// The times of the attempts to get a page back: the first 5 s after the start, each
// later one after twice the interval before it, at most 60 s.
class RetrySchedule {
public:
    static constexpr std::chrono::seconds kFirstInterval{5};
    static constexpr std::chrono::seconds kLongestInterval{60};

    // Begins anew at now: the first attempt is due one first interval later.
    void Start(RecoveryClock::time_point now);
    void Stop() { m_active = false; }
    bool Active() const { return m_active; }
    // When the next attempt is due (only while active).
    RecoveryClock::time_point Due() const { return m_due; }
    // True when an attempt is due at now; the one after it is then due the doubled
    // interval after now.
    bool Take(RecoveryClock::time_point now);

private:
    bool m_active = false;
    std::chrono::seconds m_interval = kFirstInterval;
    RecoveryClock::time_point m_due;
};

// Whether the page of a renderer that died is reloaded by itself: yes, unless it died
// within a minute of the last death that was answered with a reload. Such a page stays
// stopped until the user reloads it.
class CrashReloadRule {
public:
    static constexpr std::chrono::seconds kQuietPeriod{60};

    // A renderer died at now: true when its page is to be reloaded (and remembered so).
    bool ReloadAfterDeath(RecoveryClock::time_point now);

private:
    std::optional<RecoveryClock::time_point> m_lastReload;
};

// A main-frame load failed for the network rather than for the site (unreachable,
// refused, timed out, name not resolved, disconnected, network changed): worth trying
// again. HTTP statuses are the site's own pages and certificate errors are refused.
bool IsNetworkFailure(int errorCode);
