// The password mask over addresses, and the error page of a failed login.
#include <gtest/gtest.h>

#include "browser/AddressMask.h"
#include "browser/SimpleHandler.h"
#include "tests/fake/FakeBrowser.h"

namespace {

struct MaskCase {
    const char* label;
    const char* address;
    const char* shown;
};

const MaskCase kCases[] = {
    {"pw last", "https://portal.test/?user=alice&pw=secret",
     "https://portal.test/?user=alice&pw=********"},
    {"pw first", "https://portal.test/?pw=secret&user=alice",
     "https://portal.test/?pw=********&user=alice"},
    {"pw alone", "https://portal.test/?pw=s", "https://portal.test/?pw=********"},
    {"a long password, the same mask",
     "https://portal.test/?pw=0123456789abcdefghijklmnopqrstuvwxyz",
     "https://portal.test/?pw=********"},
    {"empty pw",
     "https://portal.test/?user=alice&pw=", "https://portal.test/?user=alice&pw=********"},
    {"pw without a value", "https://portal.test/?user=alice&pw",
     "https://portal.test/?user=alice&pw"},
    {"repeated", "https://portal.test/?pw=a&x=1&pw=b",
     "https://portal.test/?pw=********&x=1&pw=********"},
    {"percent-encoded value", "https://portal.test/?user=a&pw=s3cr%26t%20%E5%AF%86",
     "https://portal.test/?user=a&pw=********"},
    {"percent-encoded name", "https://portal.test/?p%77=secret&%70%57=kept",
     "https://portal.test/?p%77=********&%70%57=kept"},
    {"pw inside another field's value", "https://portal.test/?user=pw%3Dx&note=pw=y&pw=z",
     "https://portal.test/?user=pw%3Dx&note=pw=y&pw=********"},
    {"look-alike names", "https://portal.test/?pwd=a&xpw=b&PW=c&pw_=d",
     "https://portal.test/?pwd=a&xpw=b&PW=c&pw_=d"},
    {"no query", "https://portal.test/pw=secret", "https://portal.test/pw=secret"},
    {"empty query", "https://portal.test/?", "https://portal.test/?"},
    {"fragment kept", "https://portal.test/?user=a&pw=secret#pw=frag&x",
     "https://portal.test/?user=a&pw=********#pw=frag&x"},
    {"fragment before any query", "https://portal.test/#a?pw=secret",
     "https://portal.test/#a?pw=secret"},
    {"empty fields", "https://portal.test/?&&pw=secret&", "https://portal.test/?&&pw=********&"},
    {"a local page", "file:///home/u/offline/main.debug.htm?pc_is_offline=1",
     "file:///home/u/offline/main.debug.htm?pc_is_offline=1"},
    {"empty", "", ""},
};

}  // namespace

TEST(AddressMask, MasksThePasswordFieldAndNothingElse) {
    for (const MaskCase& c : kCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(MaskPassword(c.address), c.shown);
    }
}

TEST(AddressMask, ErrorPageOfAFailedLoginHoldsNoPassword) {
    const std::string url = "https://portal.test/?user=alice&pw=s3cr%3C%26%3Et&x=<y>";
    CefRefPtr<SimpleHandler> client = new SimpleHandler;
    CefRefPtr<fake::FakeBrowser> browser = new fake::FakeBrowser(1, false);
    client->OnLoadError(browser.get(), browser->frame.get(), ERR_CONNECTION_REFUSED,
                        "net::ERR_CONNECTION_REFUSED", url);
    ASSERT_EQ(browser->frame->loadedStrings.size(), 1u);
    const std::string& page = browser->frame->loadedStrings[0].first;
    // Byte for byte as before, the password's value masked, the rest still escaped.
    EXPECT_EQ(page,
              "<html><body bgcolor=\"white\"><h2>Failed to load URL "
              "https://portal.test/?user=alice&amp;pw=********&amp;x=&lt;y&gt; with error "
              "net::ERR_CONNECTION_REFUSED (-102).</h2></body></html>");
    EXPECT_EQ(page.find("s3cr"), std::string::npos);
    // The page still stands at the address that failed, so a reload retries the login.
    EXPECT_EQ(browser->frame->loadedStrings[0].second, std::u16string(url.begin(), url.end()));
}
