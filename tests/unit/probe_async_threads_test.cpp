// The connectivity check without waiting for it: it runs on a worker thread, the
// application's thread keeps handling its events meanwhile, and the answer arrives on the
// application's thread.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <optional>

#include "platform/InternetAsync.h"
#include "platform/System.h"

namespace {

// Answers every connection with an empty HTTP response.
class AnsweringServer {
public:
    AnsweringServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    socket->write("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + "/probe";
    }

private:
    QTcpServer m_server;
};

// A loopback port whose accept queue is full: a connection there gets no answer.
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
        for (int& fd : m_fillers) {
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
    QDeadlineTimer deadline(timeoutMs + 5000);
    while (!answer->online && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return *answer;
}

}  // namespace

TEST(ProbeAsync, AnswersComeOnTheApplicationsThread) {
    AnsweringServer server;
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/";
    closed.close();
    const struct {
        std::string url;
        BOOL online;
    } rows[] = {{server.url(), TRUE}, {refused, FALSE}, {"not a url", FALSE}};
    for (const auto& row : rows) {
        Answer answer = Ask(row.url, 3000);
        ASSERT_TRUE(answer.online.has_value()) << row.url;
        EXPECT_EQ(*answer.online, row.online) << row.url;
        EXPECT_TRUE(answer.onTheApplicationsThread) << row.url;
    }
}

TEST(ProbeAsync, TheApplicationRunsWhileTheProbeWaitsForAnAnswer) {
    SilentPort silent;
    std::vector<std::string> events;
    Answer answer = Ask("http://127.0.0.1:" + std::to_string(silent.port) + "/", 1500, &events);
    EXPECT_EQ(events, (std::vector<std::string>{"event", "answer"}));
    ASSERT_TRUE(answer.online.has_value());
    EXPECT_EQ(*answer.online, FALSE);
}
