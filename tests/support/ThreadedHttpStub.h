// An HTTP peer on 127.0.0.1 served from a thread of its own, for callers that block while
// they wait for it (the connectivity probe): records the request line of every request and
// answers each with one status, or, with status 0, accepts and never answers.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ThreadedHttpStub {
public:
    explicit ThreadedHttpStub(int status);
    ~ThreadedHttpStub();
    ThreadedHttpStub(const ThreadedHttpStub&) = delete;
    ThreadedHttpStub& operator=(const ThreadedHttpStub&) = delete;

    // Stops listening: later connections are refused.
    void Close();

    std::vector<std::string> Requests();
    std::string Url(const std::string& path) const;
    int port = 0;

private:
    void Serve();
    std::string ReadHead(int fd);

    int m_status;
    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::vector<int> m_held;
};
