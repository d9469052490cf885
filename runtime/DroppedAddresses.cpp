#include "runtime/DroppedAddresses.h"

namespace {

// One spelling for one address, as the engine writes it: "http://host" as "http://host/",
// dot segments resolved, what a drag's list left unescaped escaped.
QString Key(const QUrl& url) {
    QUrl key = url.resolved(url);
    if (key.path().isEmpty() && !key.host().isEmpty())
        key.setPath(QStringLiteral("/"));
    return key.toString(QUrl::FullyEncoded);
}

}  // namespace

void DroppedAddresses::Dropped(const QList<QUrl>& addresses, Clock::time_point now) {
    m_addresses.clear();
    for (const QUrl& url : addresses)
        if (url.isValid() && !url.scheme().isEmpty())
            m_addresses.push_back(Key(url));
    m_droppedAt = now;
}

bool DroppedAddresses::Take(const QUrl& url, Clock::time_point now) {
    if (m_addresses.isEmpty() || now - m_droppedAt > kSpan || now < m_droppedAt)
        return false;
    return m_addresses.removeOne(Key(url));
}
