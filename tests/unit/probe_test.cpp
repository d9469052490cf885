// The connectivity check: an HTTP request through the system's proxy; any HTTP answer in
// time is "online", everything else "offline", and the caller handles no events meanwhile.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <cstdlib>

#include "platform/Internet.h"
#include "platform/System.h"
#include "tests/support/ThreadedHttpStub.h"

namespace {

BOOL Probe(const std::string& url, int timeoutMs = 3000) {
    return InternetCheckConnection(FromUtf8(url), FLAG_ICC_FORCE_CONNECTION, 0, timeoutMs);
}

// The environment's proxy settings for one test, put back afterwards.
class ProxyEnvironment {
public:
    ProxyEnvironment() {
        for (const char* name : kNames)
            unsetenv(name);
    }
    ~ProxyEnvironment() {
        for (const char* name : kNames)
            unsetenv(name);
    }
    void Set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

private:
    static constexpr const char* kNames[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                             "HTTPS_PROXY", "all_proxy",  "ALL_PROXY",
                                             "no_proxy",    "NO_PROXY"};
};

// A name that no resolver answers: only a proxy can reach it.
const char kUnresolvable[] = "http://probe.tessera.invalid/check_network_status.txt";

TEST(Probe, AnyHttpAnswerIsOnlineAndTheRequestIsAHead) {
    ProxyEnvironment direct;
    for (int status : {200, 204, 302, 404, 500, 501, 503}) {
        ThreadedHttpStub server(status);
        EXPECT_TRUE(Probe(server.Url("/check"))) << status;
        ASSERT_EQ(server.Requests().size(), 1u) << status;
        EXPECT_EQ(server.Requests()[0], "HEAD /check HTTP/1.1") << status;
    }
}

TEST(Probe, NoAnswerInTimeIsOfflineAndTheWaitIsBounded) {
    ProxyEnvironment direct;
    std::string refused;
    {
        ThreadedHttpStub closed(200);
        refused = closed.Url("/");
    }
    ThreadedHttpStub silent(0);
    const std::string cases[] = {
        refused, silent.Url("/"), kUnresolvable, "not a url", "", "ftp://127.0.0.1/",
    };
    for (const std::string& url : cases) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(Probe(url, 1000)) << url;
        // Bounded by the timeout, with room for a loaded machine; an unbounded wait would
        // block start-up for as long as the peer keeps quiet.
        EXPECT_LT(clock.elapsed(), 4000) << url;
    }
    EXPECT_EQ(silent.Requests().size(), 1u);
}

TEST(Probe, GoesThroughTheProxyOfTheEnvironment) {
    ProxyEnvironment environment;
    ThreadedHttpStub proxy(200);
    environment.Set("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.port));
    EXPECT_TRUE(Probe(kUnresolvable));
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(proxy.Requests()[0], std::string("HEAD ") + kUnresolvable + " HTTP/1.1");

    // Hosts the settings exempt go direct, and this one cannot be reached so.
    environment.Set("no_proxy", "probe.tessera.invalid");
    EXPECT_FALSE(Probe(kUnresolvable));
    EXPECT_EQ(proxy.Requests().size(), 1u);
}

TEST(Probe, AProxysGatewayFailureIsOffline) {
    for (int status : {502, 503, 504}) {
        ProxyEnvironment environment;
        ThreadedHttpStub proxy(status);
        environment.Set("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.port));
        EXPECT_FALSE(Probe(kUnresolvable)) << status;
        EXPECT_EQ(proxy.Requests().size(), 1u) << status;
    }
}

TEST(Probe, TheCallerHandlesNoEventsWhileItWaits) {
    ProxyEnvironment direct;
    ThreadedHttpStub server(200);
    bool posted = false, timer = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&posted] { posted = true; }, Qt::QueuedConnection);
    QTimer::singleShot(0, [&timer] { timer = true; });
    EXPECT_TRUE(Probe(server.Url("/")));
    EXPECT_FALSE(posted);
    EXPECT_FALSE(timer);
    QCoreApplication::processEvents();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(timer);
}

}  // namespace
