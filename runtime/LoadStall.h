// When a main-frame load that does not come is given up: one whose document has not
// arrived (committed) within the timeout of its start, or whose document is still being
// read and has not grown for the timeout. A page that is read to its end and waits only
// for images or scripts of its own is left to them.
#pragma once

#include <chrono>
#include <cstdint>

class LoadStallWatch {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kDefaultTimeout{30};

    explicit LoadStallWatch(Clock::duration timeout = kDefaultTimeout) : m_timeout(timeout) {}
    Clock::duration timeout() const { return m_timeout; }

    // A main-frame load began at now.
    void Started(Clock::time_point now);
    // The load ended (loaded, failed, stopped): nothing more is watched.
    void Ended() { m_active = false; }
    bool Active() const { return m_active; }

    enum class Verdict {
        Wait,    // not yet
        GiveUp,  // the load has stalled: end it as timed out
        Done     // its document is read to its end: nothing more is watched
    };
    // What the page showed at now: committed, the load's document is in place; reading,
    // that document's body is still being read; size, how much of it has arrived.
    Verdict Check(Clock::time_point now, bool committed, bool reading, std::int64_t size);

private:
    Clock::duration m_timeout;
    bool m_active = false;
    bool m_committed = false;
    Clock::time_point m_since;  // the start, then the last growth of the document
    std::int64_t m_size = -1;
};

// The timeout in seconds as a setting gives it ("30", "0.5"); the default for no text or
// a text that is not a positive number of at most a day.
LoadStallWatch::Clock::duration LoadTimeoutFromText(const char* text);
