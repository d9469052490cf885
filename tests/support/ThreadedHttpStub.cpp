#include "tests/support/ThreadedHttpStub.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

ThreadedHttpStub::ThreadedHttpStub(int status) : m_status(status) {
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

ThreadedHttpStub::~ThreadedHttpStub() {
    Close();
}

void ThreadedHttpStub::Close() {
    if (m_listener < 0)
        return;
    m_stop = true;
    m_thread.join();
    for (int fd : m_held)
        ::close(fd);
    m_held.clear();
    ::close(m_listener);
    m_listener = -1;
}

std::vector<std::string> ThreadedHttpStub::Requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::string ThreadedHttpStub::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void ThreadedHttpStub::Serve() {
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
std::string ThreadedHttpStub::ReadHead(int fd) {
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
