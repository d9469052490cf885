// What the user last dropped on a browser's view, kept for a moment. Where drops may not
// open what was dropped, a dropped link or file can still reach the runtime as a request
// for a new window (the engine opens a dropped address in a window of its own, as if the
// page's link asked for one); the address tells that request from the page's own.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>

class DroppedAddresses {
public:
    using Clock = std::chrono::steady_clock;
    // The engine asks for the window within milliseconds of the drop; a busy machine
    // may take longer.
    static constexpr std::chrono::milliseconds kSpan{10000};

    // The addresses of a drop at now (its links and files); they
    // replace those of the drop before.
    void Dropped(const QList<QUrl>& addresses, Clock::time_point now);
    // True when url is one of the last drop's addresses and that drop was within kSpan
    // before now; the address is then forgotten, so it answers once.
    bool Take(const QUrl& url, Clock::time_point now);

private:
    QList<QString> m_addresses;  // as Key() gives them
    Clock::time_point m_droppedAt;
};
