// The connectivity check without waiting for it: it runs on a worker thread, the
// application's thread keeps handling its events meanwhile, and the answer arrives on the
// application's thread. (Not a threads test: ThreadSanitizer cannot see the toolkit's own
// locks inside its network threads and reports races there.)
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <optional>

#include "platform/InternetAsync.h"
#include "platform/System.h"
#include "tests/support/ThreadedHttpStub.h"
#include "tests/support/WaitFor.h"

namespace {

struct Answer {
    std::optional<BOOL> online;
    bool onTheApplicationsThread = false;
    std::vector<std::string>* events = nullptr;
};

// Asks and handles events until the answer has come (or the deadline passed).
Answer Ask(const std::string& url, int timeoutMs, std::vector<std::string>* events = nullptr) {
    auto answer = std::make_shared<Answer>();
    answer->events = events;
    EXPECT_TRUE(InternetCheckConnectionAsync(
        FromUtf8(url),
        [answer](BOOL online) {
            answer->online = online;
            answer->onTheApplicationsThread =
                QThread::currentThread() == QCoreApplication::instance()->thread();
            if (answer->events)
                answer->events->push_back("answer");
        },
        timeoutMs));
    // Queued after the request: with the probe off this thread, it runs first.
    if (events)
        QTimer::singleShot(0, [events] { events->push_back("event"); });
    WaitFor([&] { return answer->online.has_value(); }, timeoutMs + 5000);
    return *answer;
}

}  // namespace

TEST(ProbeAsync, AnswersComeOnTheApplicationsThread) {
    ThreadedHttpStub server(200), closed(200);
    closed.Close();
    const struct {
        std::string url;
        BOOL online;
    } rows[] = {{server.Url("/probe"), TRUE}, {closed.Url("/"), FALSE}, {"not a url", FALSE}};
    for (const auto& row : rows) {
        Answer answer = Ask(row.url, 3000);
        ASSERT_TRUE(answer.online.has_value()) << row.url;
        EXPECT_EQ(*answer.online, row.online) << row.url;
        EXPECT_TRUE(answer.onTheApplicationsThread) << row.url;
    }
}

TEST(ProbeAsync, TheApplicationRunsWhileTheProbeWaitsForAnAnswer) {
    ThreadedHttpStub silent(0);  // takes the request, never answers
    std::vector<std::string> events;
    Answer answer = Ask(silent.Url("/"), 1500, &events);
    EXPECT_EQ(events, (std::vector<std::string>{"event", "answer"}));
    ASSERT_TRUE(answer.online.has_value());
    EXPECT_EQ(*answer.online, FALSE);
}
