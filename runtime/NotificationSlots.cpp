#include "runtime/NotificationSlots.h"

uint32_t NotificationSlots::Replaces(const std::string& origin, const std::string& tag) const {
    if (tag.empty())
        return 0;
    for (const auto& [id, source] : m_shown) {
        if (source.origin == origin && source.tag == tag)
            return id;
    }
    return 0;
}

void NotificationSlots::Shown(uint32_t id, uint32_t replaced, const std::string& origin,
                              const std::string& tag) {
    if (replaced != 0)
        m_shown.erase(replaced);
    m_shown[id] = Source{origin, tag};
}

void NotificationSlots::Closed(uint32_t id) {
    m_shown.erase(id);
}

std::string NotificationBody(const std::string& origin, const std::string& message) {
    std::string host;
    const size_t start = origin.find("://");
    if (start != std::string::npos) {
        host = origin.substr(start + 3);
        const size_t end = host.find_first_of("/?#");
        if (end != std::string::npos)
            host.resize(end);
        const std::string scheme = origin.substr(0, start);
        const auto dropPort = [&host](const std::string& port) {
            if (host.size() > port.size() &&
                host.compare(host.size() - port.size(), port.size(), port) == 0)
                host.resize(host.size() - port.size());
        };
        if (scheme == "https")
            dropPort(":443");
        else if (scheme == "http")
            dropPort(":80");
    }
    if (host.empty())
        return message;
    return message.empty() ? host : host + "\n" + message;
}
