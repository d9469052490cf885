/*
 * Decides from periodic snapshots of a page whether its load has stalled, and parses the timeout
 * for that. Started arms the watch and Check moves its reference time forward as the document
 * grows; after Done or GiveUp, Check answers Done until the next Started.
 */
#include "runtime/LoadStall.h"

#include <charconv>
#include <cmath>
#include <cstring>

void LoadStallWatch::Started(Clock::time_point now) {
    m_active = true;
    m_committed = false;
    m_since = now;
    m_size = -1;
}

LoadStallWatch::Verdict LoadStallWatch::Check(Clock::time_point now, bool committed, bool reading,
                                              std::int64_t size) {
    if (!m_active)
        return Verdict::Done;
    if (committed) {
        if (!reading) {
            m_active = false;
            return Verdict::Done;
        }
        // The document arrived or grew: the timeout counts from now.
        if (!m_committed || size != m_size)
            m_since = now;
        m_committed = true;
        m_size = size;
    }
    // With 30 s, a document first seen at 20 s and unchanged since is given up by a check at 50 s
    // or later.
    if (now - m_since < m_timeout)
        return Verdict::Wait;
    m_active = false;
    return Verdict::GiveUp;
}

LoadStallWatch::Clock::duration LoadTimeoutFromText(const char* text) {
    if (text == nullptr || *text == '\0')
        return LoadStallWatch::kDefaultTimeout;
    // Read the same way whatever the user's locale writes decimals with.
    const char* end = text + std::strlen(text);
    double seconds = 0;
    const auto [stop, error] = std::from_chars(text, end, seconds);
    if (error != std::errc() || stop != end || !std::isfinite(seconds) || seconds <= 0 ||
        seconds > 86400)
        return LoadStallWatch::kDefaultTimeout;
    const auto ms = std::chrono::milliseconds(std::llround(seconds * 1000));
    // "0.5" gives 500 ms, but "0.0001" rounds to 0 ms and gets the default.
    return ms.count() > 0 ? LoadStallWatch::Clock::duration(ms) : LoadStallWatch::kDefaultTimeout;
}
