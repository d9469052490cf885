// Which of the notifications on the desktop a page's new one takes the place of, and the
// text it shows. Each notification is one of its own on the desktop, unless a page of the
// same origin gave the same tag to one still shown: that one is replaced.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class NotificationSlots {
public:
    // The service's id of the notification that one of origin with tag replaces; 0 for
    // none (a notification without a tag never replaces another).
    uint32_t Replaces(const std::string& origin, const std::string& tag) const;
    // The service shows the notification of origin and tag as id (a replaced one keeps
    // its id, or hands its place to the new id).
    void Shown(uint32_t id, uint32_t replaced, const std::string& origin, const std::string& tag);
    // The notification id is gone from the desktop.
    void Closed(uint32_t id);

private:
    struct Source {
        std::string origin;
        std::string tag;
    };
    std::map<uint32_t, Source> m_shown;
};

// The body as the desktop shows it: the page's origin as its first line (scheme and
// default port left out: "portal.example", "127.0.0.1:8080"; nothing for an origin without
// a host), then the page's text.
std::string NotificationBody(const std::string& origin, const std::string& message);
