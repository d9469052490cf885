// Where a page's navigation goes. The portal's pages, the pages of the origins the
// deployment trusts and the local pages stay in the client; another site the user asks for
// (a link clicked, a form sent, a window opened from a click) opens in the desktop's
// browser and the window stays on its page. What the pages do by themselves (server
// redirects, scripts, a sign-in passing through another origin) stays in the client, and
// sub-frames are never taken out of their page.
#pragma once

#include <string>
#include <vector>

enum class NavigationFrame { Main, Popup, Sub };
enum class NavigationPlace { Client, DesktopBrowser };

struct PageNavigation {
    std::string url;
    NavigationFrame frame = NavigationFrame::Main;
    bool userGesture = false;
    bool isRedirect = false;
};

// The origins whose pages stay in the client: the portal's and the trusted ones.
class ClientOrigins {
public:
    ClientOrigins() = default;
    // trusted: comma-separated origins (scheme://host[:port]); an entry without a scheme
    // takes the portal's. Blanks around entries and empty entries are ignored.
    ClientOrigins(const std::string& portalOrigin, const std::string& trusted);
    // url's origin is one of them.
    bool Contains(const std::string& url) const;
    // No portal is known: no site is another's, and every page stays in the client.
    bool Empty() const { return m_origins.empty(); }

private:
    std::vector<std::string> m_origins;
};

NavigationPlace PlaceForNavigation(const PageNavigation& navigation, const ClientOrigins& origins);
