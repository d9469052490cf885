// When a main-frame load is given up as stalled: not committed within the timeout of its
// start, or a document still read that has not grown for the timeout; a document read to
// its end is never given up. And how the timeout setting is read.
#include <gtest/gtest.h>

#include "runtime/LoadStall.h"

namespace {

using Clock = LoadStallWatch::Clock;
using Verdict = LoadStallWatch::Verdict;
using std::chrono::milliseconds;

const Clock::time_point t0 = Clock::now();
constexpr milliseconds kTimeout{2000};

// What the page shows at one look: ms after the start.
struct Look {
    int ms;
    bool committed;
    bool reading;
    int size;
    Verdict verdict;
};

}  // namespace

TEST(LoadStallWatch, GivesUpOnlyOnADocumentThatDoesNotCome) {
    struct Case {
        const char* what;
        std::vector<Look> looks;
    };
    const Case cases[] = {
        {"never committed: given up at the timeout of the start",
         {{500, false, false, 0, Verdict::Wait},
          {1999, false, false, 0, Verdict::Wait},
          {2000, false, false, 0, Verdict::GiveUp}}},
        {"committed with the first bytes, then nothing: the timeout counts from the first look",
         {{500, false, false, 0, Verdict::Wait},
          {1000, true, true, 80, Verdict::Wait},
          {2500, true, true, 80, Verdict::Wait},
          {2999, true, true, 80, Verdict::Wait},
          {3000, true, true, 80, Verdict::GiveUp}}},
        {"a body that keeps growing waits; given up once it stops for the timeout",
         {{1000, true, true, 10, Verdict::Wait},
          {2900, true, true, 20, Verdict::Wait},
          {4800, true, true, 30, Verdict::Wait},
          {6700, true, true, 40, Verdict::Wait},
          {8600, true, true, 40, Verdict::Wait},
          {8700, true, true, 40, Verdict::GiveUp}}},
        {"read to its end (only images wait): done, never given up",
         {{1000, true, true, 10, Verdict::Wait}, {1500, true, false, 500, Verdict::Done}}},
        {"read to its end at the first look, long after the start",
         {{60000, true, false, 10, Verdict::Done}}},
        {"a document that shrinks (a script rewrote it) counts as change",
         {{1000, true, true, 100, Verdict::Wait},
          {2900, true, true, 50, Verdict::Wait},
          {4800, true, true, 50, Verdict::Wait},
          {4900, true, true, 50, Verdict::GiveUp}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadStallWatch watch(kTimeout);
        watch.Started(t0);
        for (const Look& look : c.looks) {
            SCOPED_TRACE(look.ms);
            ASSERT_TRUE(watch.Active());
            EXPECT_EQ(
                watch.Check(t0 + milliseconds(look.ms), look.committed, look.reading, look.size),
                look.verdict);
        }
        // A verdict other than Wait ends the watch.
        EXPECT_EQ(watch.Active(), c.looks.back().verdict == Verdict::Wait);
    }
}

TEST(LoadStallWatch, ANewLoadStartsAfreshAndAnEndedOneIsNotWatched) {
    LoadStallWatch watch(kTimeout);
    EXPECT_FALSE(watch.Active());
    watch.Started(t0);
    EXPECT_EQ(watch.Check(t0 + milliseconds(1000), true, true, 5), Verdict::Wait);
    // A second load begins before the first ends: what was seen of the first is forgotten.
    watch.Started(t0 + milliseconds(1500));
    EXPECT_EQ(watch.Check(t0 + milliseconds(3000), false, false, 0), Verdict::Wait);
    EXPECT_EQ(watch.Check(t0 + milliseconds(3500), false, false, 0), Verdict::GiveUp);
    watch.Started(t0);
    watch.Ended();
    EXPECT_FALSE(watch.Active());
    EXPECT_EQ(watch.Check(t0 + milliseconds(100000), false, false, 0), Verdict::Done);
}

TEST(LoadStallWatch, TheTimeoutSettingIsSecondsOrTheDefault) {
    const auto kDefault = Clock::duration(LoadStallWatch::kDefaultTimeout);
    struct Case {
        const char* text;
        Clock::duration timeout;
    };
    const Case cases[] = {
        {nullptr, kDefault},
        {"", kDefault},
        {"30", kDefault},
        {"2", milliseconds(2000)},
        {"0.5", milliseconds(500)},
        {"1e1", milliseconds(10000)},
        {"86400", milliseconds(86400000)},
        {"86401", kDefault},
        {"0", kDefault},
        {"-5", kDefault},
        {"0.0001", kDefault},  // under a millisecond
        {"2s", kDefault},
        {" 2", kDefault},
        {"0,5", kDefault},
        {"nan", kDefault},
        {"inf", kDefault},
        {"abc", kDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        EXPECT_EQ(LoadTimeoutFromText(c.text), c.timeout);
    }
}
