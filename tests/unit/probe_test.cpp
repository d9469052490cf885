// The connectivity check: a listening port answers, everything else is "offline".
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTcpServer>

#include "platform/Internet.h"
#include "platform/System.h"

namespace {

CString Url(const std::string& text) {
    return FromUtf8(text);
}

// A loopback port whose accept queue is full: a new connection gets no answer.
class SilentPort {
public:
    SilentPort() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listener, 0);
        socklen_t len = sizeof addr;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        for (int& fd : m_fillers) {  // fill the queue; nobody accepts
            fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        }
    }
    ~SilentPort() {
        for (int fd : m_fillers)
            ::close(fd);
        ::close(m_listener);
    }
    int port = 0;

private:
    int m_listener;
    int m_fillers[4];
};

TEST(Probe, ListeningPortIsOnline) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    EXPECT_TRUE(InternetCheckConnection(
        Url("http://127.0.0.1:" + std::to_string(server.serverPort()) + "/check"),
        FLAG_ICC_FORCE_CONNECTION, 0));
}

TEST(Probe, RefusalNoAnswerBadNameAndBadAddressAreOffline) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    std::string refused = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/";
    closed.close();
    SilentPort silent;
    const std::string cases[] = {
        refused,
        "http://127.0.0.1:" + std::to_string(silent.port) + "/",
        "http://name.that.does.not.resolve.invalid/",
        "not a url",
        "",
    };
    for (const std::string& url : cases)
        EXPECT_FALSE(InternetCheckConnection(Url(url), FLAG_ICC_FORCE_CONNECTION, 0, 1500)) << url;
}

}  // namespace
