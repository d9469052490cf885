#include "browser/SiteNavigation.h"

#include <algorithm>

#include "platform/Url.h"

namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string SchemeOf(const std::string& origin) {
    const size_t colon = origin.find("://");
    return colon == std::string::npos ? std::string() : origin.substr(0, colon);
}

}  // namespace

ClientOrigins::ClientOrigins(const std::string& portalOrigin, const std::string& trusted) {
    const std::string portal = UrlOrigin(portalOrigin);
    if (portal.empty())
        return;  // the trusted ones are the portal's company
    m_origins.push_back(portal);
    const std::string portalScheme = SchemeOf(portal);
    size_t start = 0;
    while (start <= trusted.size()) {
        size_t comma = trusted.find(',', start);
        if (comma == std::string::npos)
            comma = trusted.size();
        std::string entry = Trimmed(trusted.substr(start, comma - start));
        start = comma + 1;
        if (entry.empty())
            continue;
        if (entry.find("://") == std::string::npos)
            entry = portalScheme + "://" + entry;
        // Only web origins count: a file or other address in the list trusts nothing.
        const std::string origin = UrlOrigin(entry);
        if (!origin.empty() && origin != "file://")
            m_origins.push_back(origin);
    }
}

bool ClientOrigins::Contains(const std::string& url) const {
    const std::string origin = UrlOrigin(url);
    return !origin.empty() &&
           std::find(m_origins.begin(), m_origins.end(), origin) != m_origins.end();
}

NavigationPlace PlaceForNavigation(const PageNavigation& navigation, const ClientOrigins& origins) {
    if (navigation.frame == NavigationFrame::Sub || origins.Empty())
        return NavigationPlace::Client;
    if (!navigation.userGesture || navigation.isRedirect)
        return NavigationPlace::Client;
    const std::string origin = UrlOrigin(navigation.url);
    // Web addresses only: the local pages stay, and addresses of other kinds are not
    // this rule's to send anywhere.
    if (origin.empty() || origin == "file://")
        return NavigationPlace::Client;
    return origins.Contains(navigation.url) ? NavigationPlace::Client
                                            : NavigationPlace::DesktopBrowser;
}
