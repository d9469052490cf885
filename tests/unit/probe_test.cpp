// The connectivity check: an HTTP request through the system's proxy; any HTTP answer in
// time is "online", everything else "offline", and the caller handles no events meanwhile.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Internet.h"
#include "platform/System.h"

namespace {

// An HTTP peer on 127.0.0.1 served from a thread of its own (the probe's caller blocks):
// records the request line of every request and answers each with `status`, or, with
// status 0, accepts the connection and never answers.
class ThreadedHttpStub {
public:
    explicit ThreadedHttpStub(int status) : m_status(status) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listener, 8);
        socklen_t len = sizeof addr;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~ThreadedHttpStub() {
        m_stop = true;
        m_thread.join();
        for (int fd : m_held)
            ::close(fd);
        ::close(m_listener);
    }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    int port = 0;

private:
    void Serve() {
        while (!m_stop) {
            pollfd p = {m_listener, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            std::string head = ReadHead(fd);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(head.substr(0, head.find("\r\n")));
            }
            if (m_status == 0) {
                m_held.push_back(fd);
                continue;
            }
            std::string answer = "HTTP/1.1 " + std::to_string(m_status) +
                                 " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::write(fd, answer.data(), answer.size());
            ::close(fd);
        }
    }
    // Up to the blank line that ends the head, for at most a second.
    std::string ReadHead(int fd) {
        std::string head;
        char buffer[1024];
        for (int i = 0; i < 20 && head.find("\r\n\r\n") == std::string::npos; ++i) {
            pollfd p = {fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            head.append(buffer, static_cast<size_t>(n));
        }
        return head;
    }

    int m_status;
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::vector<int> m_held;
};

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
    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy",
                                             "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                             "no_proxy", "NO_PROXY"};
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
