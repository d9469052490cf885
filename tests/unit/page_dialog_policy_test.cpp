// Which of a page's dialogs are shown: the stop option for dialogs that follow one another
// closely, none once the page is stopped, and a fresh start with the next document.
#include <gtest/gtest.h>

#include "runtime/PageDialogPolicy.h"

namespace {

using Clock = PageDialogPolicy::Clock;
using Show = PageDialogPolicy::Show;
using std::chrono::milliseconds;

const Clock::time_point t0 = Clock::now();
const milliseconds kWindow = PageDialogPolicy::kRepeatWindow;

}  // namespace

TEST(PageDialogPolicy, TheStopOptionComesWithDialogsThatFollowClosely) {
    struct Case {
        const char* what;
        milliseconds gap;  // from the first dialog's close to the second's opening
        Show second;
    };
    const Case cases[] = {
        {"at once", milliseconds(0), Show::WithStopOption},
        {"just inside the window", kWindow - milliseconds(1), Show::WithStopOption},
        {"at the window's end", kWindow, Show::Plain},
        {"long after", kWindow * 20, Show::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageDialogPolicy policy;
        EXPECT_EQ(policy.Next(t0), Show::Plain);  // the first dialog, even at once
        policy.Dismissed(t0, false);
        EXPECT_EQ(policy.Next(t0 + c.gap), c.second);
    }
}

TEST(PageDialogPolicy, AStoppedPageShowsNoneUntilItsNextDocument) {
    PageDialogPolicy policy;
    policy.Dismissed(t0, false);
    // Left unchecked, the option changes nothing: the page goes on showing dialogs.
    ASSERT_EQ(policy.Next(t0 + milliseconds(10)), Show::WithStopOption);
    policy.Dismissed(t0 + milliseconds(20), false);
    ASSERT_EQ(policy.Next(t0 + milliseconds(30)), Show::WithStopOption);
    policy.Dismissed(t0 + milliseconds(40), true);
    // However long the page waits.
    EXPECT_EQ(policy.Next(t0 + milliseconds(50)), Show::None);
    EXPECT_EQ(policy.Next(t0 + kWindow * 100), Show::None);

    policy.NewDocument();
    EXPECT_EQ(policy.Next(t0 + kWindow * 100), Show::Plain);
    // Its first dialog starts the count again.
    policy.Dismissed(t0 + kWindow * 100, false);
    EXPECT_EQ(policy.Next(t0 + kWindow * 100 + milliseconds(1)), Show::WithStopOption);
}
