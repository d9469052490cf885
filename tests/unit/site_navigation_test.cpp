// Where navigations go: the rule as a table, the trusted origins, and the client's
// handlers that act on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/SimpleHandler.h"
#include "browser/SiteNavigation.h"
#include "tests/fake/FakeBrowser.h"

namespace {

// The tests check where a page load ends up: in the client or in the desktop's browser.
// ClientOrigins is built from the portal and a comma-separated trusted list, and
// PlaceForNavigation weighs an address against it together with the frame, the user gesture and
// whether the server redirected. The first tests call these directly with tables. The last ones go
// through SimpleHandler's browser callbacks, with a recorded list of addresses in place of the
// real desktop browser.
const char kPortal[] = "https://portal.example:8443";
// Untidy on purpose of the tests: spaces around entries and empty entries at the end must be
// skipped. The entry without a scheme is read as https.
const char kTrusted[] = " https://login.example , sso.example:9000,,";

using Frame = NavigationFrame;
using Place = NavigationPlace;

TEST(SiteNavigation, TheUsersNavigationsToOtherSitesLeaveEverythingElseStays) {
    const ClientOrigins origins(kPortal, kTrusted);
    const struct Target {
        // More than a label: the expected place is worked out from it, so a kind that starts with
        // "other" is a foreign site to the test. Renaming one changes what is expected.
        const char* kind;
        std::string url;
    } targets[] = {
        {"same origin", "https://portal.example:8443/cameras?id=1"},
        {"same origin, host in capitals", "https://PORTAL.example:8443/"},
        {"trusted", "https://login.example/authorize"},
        {"trusted without a scheme", "https://sso.example:9000/saml"},
        {"other", "https://vendor.example/help"},
        {"other port of the portal's host", "https://portal.example/"},
        {"other scheme of the portal's host", "http://portal.example:8443/"},
        {"local page", "file:///home/user/request.html"},
    };
    for (const Target& target : targets) {
        const bool elsewhere = std::string(target.kind).rfind("other", 0) == 0;
        // Each target runs through three frames with and without a gesture, six combinations, and
        // each of them once more as a redirect.
        for (Frame frame : {Frame::Main, Frame::Popup, Frame::Sub}) {
            for (bool gesture : {false, true}) {
                SCOPED_TRACE(std::string(target.kind) + " frame " +
                             std::to_string(static_cast<int>(frame)) + " gesture " +
                             std::to_string(gesture));
                // All three must hold for a page to leave: the user caused it, the site is
                // foreign, and it is not a subframe. A foreign subframe stays in the client even
                // after a click.
                const Place expected = gesture && elsewhere && frame != Frame::Sub
                                           ? Place::DesktopBrowser
                                           : Place::Client;
                EXPECT_EQ(PlaceForNavigation({target.url, frame, gesture, false}, origins),
                          expected);
                // What the server sent on stays, whoever started the load.
                EXPECT_EQ(PlaceForNavigation({target.url, frame, gesture, true}, origins),
                          Place::Client);
            }
        }
    }
}

TEST(SiteNavigation, AddressesOfOtherKindsAreNotSentAnywhere) {
    const ClientOrigins origins(kPortal, "");
    for (const char* url :
         {"mailto:someone@example.com", "about:blank", "", "data:text/html,x", "javascript:void(0)",
          "blob:https://vendor.example/1", "not an address", "http://"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(PlaceForNavigation({url, Frame::Main, true, false}, origins), Place::Client);
        EXPECT_EQ(PlaceForNavigation({url, Frame::Popup, true, false}, origins), Place::Client);
    }
}

TEST(SiteNavigation, WithoutAPortalEveryPageStays) {
    for (const char* portal : {"", "not an origin", "mailto:x@example.com"}) {
        SCOPED_TRACE(portal);
        // The trusted entry is valid by itself, yet the set must be empty: without a usable portal
        // the trusted list counts for nothing, and even a user's click on a foreign site stays.
        const ClientOrigins origins(portal, "login.example");
        EXPECT_TRUE(origins.Empty());
        EXPECT_EQ(
            PlaceForNavigation({"https://vendor.example/", Frame::Main, true, false}, origins),
            Place::Client);
        EXPECT_EQ(
            PlaceForNavigation({"https://vendor.example/", Frame::Popup, true, false}, origins),
            Place::Client);
    }
}

TEST(SiteNavigation, TrustedOriginsAreReadAsOrigins) {
    const struct Case {
        const char* portal;
        const char* trusted;
        const char* url;
        bool inClient;
    } cases[] = {
        {"https://portal.example", "", "https://portal.example:443/x", true},
        {"http://127.0.0.1:8080", "", "http://127.0.0.1:8080/", true},
        {"http://127.0.0.1:8080", "", "http://127.0.0.1:8081/", false},
        {"http://127.0.0.1:8080", "127.0.0.1:8081", "http://127.0.0.1:8081/", true},
        {"https://portal.example", "login.example", "https://login.example/", true},
        {"https://portal.example", "login.example", "http://login.example/", false},
        {"https://portal.example", "http://login.example", "http://login.example:80/", true},
        {"https://portal.example", "https://login.example/some/path", "https://login.example/",
         true},
        {"https://portal.example", "a.example,b.example", "https://b.example/", true},
        {"https://portal.example", "a.example;b.example", "https://b.example/", false},
        {"https://portal.example", "*.example", "https://c.example/", false},
        {"https://portal.example", "file:///tmp", "https://tmp/", false},
        {"https://portal.example", "[::1]:9000", "https://[::1]:9000/", true},
        {"https://bücher.example", "", "https://xn--bcher-kva.example/", true},
        {"", "", "https://portal.example/", false},
        {"", "login.example", "https://login.example/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.portal) + " | " + c.trusted + " | " + c.url);
        // Scheme, host and port are compared, with a missing port read as the scheme's own: https
        // without one equals 443. A path in a trusted entry is dropped, a semicolon does not
        // separate entries, "*" matches no subdomain, and an international host equals its xn--
        // form.
        EXPECT_EQ(ClientOrigins(c.portal, c.trusted).Contains(c.url), c.inClient);
    }
}

// Sets up a handler with the portal and trusted list above and a fake browser that already shows a
// portal page.
class SiteHandlerTest : public testing::Test {
protected:
    void SetUp() override {
        handler->SetPortalOrigin(kPortal);
        handler->SetTrustedOrigins(kTrusted);
        // Takes the place of the real launch, so a test can compare exactly which addresses were
        // handed out and in what order.
        handler->SetDesktopBrowser([this](const std::string& url) { opened.push_back(url); });
        browser->frame->url = std::string(kPortal) + "/live";
    }
    // Calls OnBeforePopup as the engine would; the locals are there because it takes them by
    // reference or pointer. In CEF a true result cancels the popup.
    bool Popup(const std::string& url, bool gesture) {
        CefWindowInfo info;
        CefRefPtr<CefClient> client = handler.get();
        CefBrowserSettings settings;
        bool noScript = false;
        return handler->OnBeforePopup(browser.get(), browser->frame.get(), url, "",
                                      WOD_NEW_FOREGROUND_TAB, gesture, {}, info, client, settings,
                                      &noScript);
    }

    CefRefPtr<SimpleHandler> handler = new SimpleHandler;
    CefRefPtr<fake::FakeBrowser> browser = new fake::FakeBrowser(1, false);
    std::vector<std::string> opened;
};

TEST_F(SiteHandlerTest, AWindowForAnotherSiteOpensInTheDesktopsBrowserInstead) {
    EXPECT_TRUE(Popup("https://vendor.example/help?a=1&b=2", true));
    EXPECT_FALSE(Popup("https://login.example/", true));
    EXPECT_FALSE(Popup("https://portal.example:8443/live", true));
    EXPECT_FALSE(Popup("https://vendor.example/ad", false));  // refused later, not opened
    // The whole address must arrive, query included. The single entry also shows that the three
    // later calls opened nothing.
    EXPECT_EQ(opened, std::vector<std::string>{"https://vendor.example/help?a=1&b=2"});
}

TEST_F(SiteHandlerTest, ALinkToAnotherSiteLeavesTheFrameOnItsPage) {
    CefRefPtr<CefFrame> main = browser->frame.get();
    // The last two arguments are the user's gesture and the redirect. True cancels the load, which
    // leaves the frame on its page while the address goes to the desktop's browser.
    EXPECT_TRUE(handler->OnBeforeBrowse(browser.get(), main, "https://vendor.example/", TT_LINK,
                                        true, false));
    EXPECT_FALSE(handler->OnBeforeBrowse(browser.get(), main, "https://vendor.example/", TT_LINK,
                                         false, false));
    // Same link and gesture, but the server sent it on, so the load continues in the client.
    EXPECT_FALSE(handler->OnBeforeBrowse(browser.get(), main, "https://vendor.example/", TT_LINK,
                                         true, true));
    // Foreign to the portal but on the trusted list, so a click on it goes on in the frame.
    EXPECT_FALSE(handler->OnBeforeBrowse(browser.get(), main, "https://sso.example:9000/", TT_LINK,
                                         true, false));
    EXPECT_EQ(opened, std::vector<std::string>{"https://vendor.example/"});
}

}  // namespace
