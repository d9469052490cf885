// The main browser read from a second thread while the runtime's thread creates and
// closes browsers: the reads see a whole reference, empty or a live browser.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "browser/SimpleHandler.h"
#include "tests/fake/FakeBrowser.h"
#include "tests/fake/FakeRuntime.h"

TEST(BrowserClientThreadsTest, MainBrowserReadFromAnotherThreadWhileBrowsersComeAndGo) {
    fake::State().Reset();
    // The creating thread goes on until the reader has seen the main browser often
    // enough, within a bound.
    constexpr int kMinRounds = 2000;
    constexpr int kMaxRounds = 2000000;
    constexpr int kEnoughSeen = 1000;
    CefRefPtr<SimpleHandler> client = new SimpleHandler;
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::atomic<int> badIds{0};

    std::thread reader([&] {
        while (!done.load()) {
            CefRefPtr<CefBrowser> browser = client->GetMainBrowser();
            if (!browser)
                continue;
            ++seen;
            int id = browser->GetIdentifier();
            if (id < 1 || id > kMaxRounds)
                ++badIds;
        }
    });

    int round = 0;
    while (++round <= kMaxRounds && (round <= kMinRounds || seen.load() < kEnoughSeen)) {
        CefRefPtr<fake::FakeBrowser> main = new fake::FakeBrowser(round, false);
        CefRefPtr<fake::FakeBrowser> popup = new fake::FakeBrowser(kMaxRounds + round, true);
        client->OnAfterCreated(main.get());
        client->OnAfterCreated(popup.get());
        client->OnBeforeClose(main.get());
        client->OnBeforeClose(popup.get());
        fake::State().RunPendingTasks();
    }
    done = true;
    reader.join();

    EXPECT_EQ(badIds.load(), 0);
    EXPECT_FALSE(client->GetMainBrowser());
    EXPECT_EQ(SimpleHandler::BrowserCount(), 0);
    EXPECT_EQ(fake::State().quitMessageLoopCalls, round - 1);
    EXPECT_GE(seen.load(), kEnoughSeen);
}
