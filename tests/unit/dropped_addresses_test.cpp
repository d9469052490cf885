// What was dropped on a view answers once for a moment, under any spelling of its address,
// and nothing else ever does.
#include <gtest/gtest.h>

#include "runtime/DroppedAddresses.h"

namespace {

using Clock = DroppedAddresses::Clock;
using std::chrono::milliseconds;

QUrl U(const char* s) {
    return QUrl(QString::fromUtf8(s));
}

TEST(DroppedAddresses, EachDroppedAddressAnswersOnceInItsSpellings) {
    struct Case {
        const char* dropped;
        const char* asked;
        bool taken;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/link-target", "http://127.0.0.1:8080/link-target", true},
        {"http://example.test", "http://example.test/", true},
        {"HTTP://Example.TEST/a/./b/../c", "http://example.test/a/c", true},
        {"file:///tmp/a b.html", "file:///tmp/a%20b.html", true},
        {"https://example.test/?q=1#top", "https://example.test/?q=1#top", true},
        // Another address, however near, is the page's own.
        {"http://127.0.0.1:8080/link-target", "http://127.0.0.1:8081/link-target", false},
        {"http://example.test/a", "https://example.test/a", false},
        {"http://example.test/a", "http://example.test/a?b", false},
        {"file:///tmp/a.html", "file:///tmp/b.html", false},
        // Nothing that is no address counts as dropped.
        {"", "", false},
        {"not an address", "not an address", false},
    };
    const Clock::time_point t0 = Clock::now();
    for (const Case& c : cases) {
        DroppedAddresses dropped;
        dropped.Dropped({U(c.dropped)}, t0);
        EXPECT_EQ(dropped.Take(U(c.asked), t0 + milliseconds(5)), c.taken)
            << c.dropped << " / " << c.asked;
        EXPECT_FALSE(dropped.Take(U(c.asked), t0 + milliseconds(6))) << "twice: " << c.asked;
    }
}

TEST(DroppedAddresses, OnlyTheLastDropCountsAndOnlyForAMoment) {
    const Clock::time_point t0 = Clock::now();
    const QUrl a = U("http://example.test/a"), b = U("file:///tmp/b.txt"), c = U("http://c.test/");

    DroppedAddresses nothing;
    EXPECT_FALSE(nothing.Take(a, t0));

    DroppedAddresses several;  // a drop of several files or links: each answers once
    several.Dropped({a, b}, t0);
    EXPECT_TRUE(several.Take(b, t0 + milliseconds(1)));
    EXPECT_TRUE(several.Take(a, t0 + milliseconds(2)));
    EXPECT_FALSE(several.Take(a, t0 + milliseconds(3)));

    DroppedAddresses replaced;
    replaced.Dropped({a}, t0);
    replaced.Dropped({c}, t0 + milliseconds(10));
    EXPECT_FALSE(replaced.Take(a, t0 + milliseconds(11)));
    EXPECT_TRUE(replaced.Take(c, t0 + milliseconds(12)));

    DroppedAddresses emptied;  // a drop without addresses forgets the one before
    emptied.Dropped({a}, t0);
    emptied.Dropped({}, t0 + milliseconds(1));
    EXPECT_FALSE(emptied.Take(a, t0 + milliseconds(2)));

    for (auto [after, taken] : {std::pair{DroppedAddresses::kSpan, true},
                                std::pair{DroppedAddresses::kSpan + milliseconds(1), false},
                                std::pair{-milliseconds(1), false}}) {
        DroppedAddresses late;
        late.Dropped({a}, t0);
        EXPECT_EQ(late.Take(a, t0 + after), taken) << after.count() << " ms after";
    }
}

}  // namespace
