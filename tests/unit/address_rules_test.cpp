// Where pages may go: the addresses a web page and a local page may open in a window,
// navigate to, or show in a frame.
#include <gtest/gtest.h>

#include "browser/AddressRules.h"

namespace {

const std::string kFolder = "file:///home/u/tessera/";
const std::string kWebPage = "https://portal.example/cams?x=1";
const std::string kLocalPage = "file:///home/u/tessera/request.html";

struct Case {
    const char* target;
    bool window;     // from the web page: a window of its own (window.open)
    bool mainFrame;  // from the web page: its own document
    bool subFrame;   // from the web page: a frame within it
    bool local;      // from the local page: a window or its own document
};

// The addresses a page may hand to window.open, or go to, and what the rule answers.
const Case kCases[] = {
    {"https://portal.example/popup", true, true, true, true},
    {"http://127.0.0.1:8080/other", true, true, true, true},
    {"HTTPS://Portal.Example/", true, true, true, true},
    {"javascript:'x'", false, false, true, false},
    {"JavaScript:alert(1)", false, false, true, false},
    {"data:text/html,<p>x</p>", false, false, true, false},
    {"about:blank", false, false, true, false},
    {"about:srcdoc", false, false, true, false},
    {"blob:https://portal.example/1b2c", false, false, true, false},
    {"qrc:/res/tessera.png", false, false, false, false},
    {"qrc:///res/tessera.png", false, false, false, false},
    {"chrome://gpu", false, false, false, false},
    {"chrome-error://chromewebdata/", false, false, false, false},
    {"view-source:https://portal.example/", false, false, false, false},
    {"devtools://devtools/bundled/inspector.html", false, false, false, false},
    {"file:///etc/passwd", false, false, false, false},
    {"file:///home/u/tessera/offline/main.debug.htm?pc_is_offline=1", false, false, false, true},
    {"file:///home/u/tessera/img/logo.png", false, false, false, true},
    {"file://localhost/home/u/tessera/request.html", false, false, false, true},
    // Out of the folder, however it is spelled.
    {"file:///home/u/tessera/../.ssh/id_rsa", false, false, false, false},
    {"file:///home/u/tessera/%2e%2e/.ssh/id_rsa", false, false, false, false},
    {"file:///home/u/tessera2/request.html", false, false, false, false},
    {"file:///home/u/tessera", false, false, false, false},
    {"file://otherhost/home/u/tessera/request.html", false, false, false, false},
    {"file:///home/u/tessera/cache%00/x", false, false, false, false},
    {"ftp://portal.example/", false, false, false, false},
    {"ws://portal.example/", false, false, false, false},
    {"mailto:a@b.example", false, false, false, false},
    {"", false, false, false, false},
    {"relative/path", false, false, false, false},
    {"//portal.example/x", false, false, false, false},
    {":x", false, false, false, false},
};

TEST(AddressRules, WebPagesReachWebAddressesAndTheLocalPagesTheirFolder) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(PageMayReach(kWebPage, c.target, PageTarget::Window, kFolder), c.window);
        EXPECT_EQ(PageMayReach(kWebPage, c.target, PageTarget::MainFrame, kFolder), c.mainFrame);
        EXPECT_EQ(PageMayReach(kWebPage, c.target, PageTarget::SubFrame, kFolder), c.subFrame);
        EXPECT_EQ(PageMayReach(kLocalPage, c.target, PageTarget::Window, kFolder), c.local);
        EXPECT_EQ(PageMayReach(kLocalPage, c.target, PageTarget::MainFrame, kFolder), c.local);
    }
}

TEST(AddressRules, AFilePageOutsideTheLocalFolderReachesNoFile) {
    // Neither a file page elsewhere nor a local page without a known folder.
    EXPECT_FALSE(
        PageMayReach("file:///tmp/dropped.html", kLocalPage, PageTarget::MainFrame, kFolder));
    EXPECT_FALSE(PageMayReach("file:///tmp/dropped.html", "file:///tmp/x.html", PageTarget::Window,
                              kFolder));
    EXPECT_FALSE(PageMayReach(kLocalPage, kLocalPage, PageTarget::MainFrame, ""));
    // A folder spelled with escapes is the same folder.
    EXPECT_TRUE(PageMayReach("file:///home/u/my%20pages/request.html",
                             "file:///home/u/my%20pages/offline/main.debug.htm",
                             PageTarget::MainFrame, "file:///home/u/my%20pages/"));
    EXPECT_TRUE(PageMayReach("file:///home/u/my pages/request.html",
                             "file:///home/u/my%20pages/x.html", PageTarget::Window,
                             "file:///home/u/my%20pages/"));
}

// What pages load: file addresses only as the local pages' own documents and files, and
// never to be read by a script.
TEST(AddressRules, NoPageReadsALocalFile) {
    struct Case {
        const char* page;
        const char* target;
        PageLoad load;
        bool allowed;
    };
    const Case cases[] = {
        {"", "file:///home/u/tessera/request.html", PageLoad::Document, true},
        {"", "file:///tmp/dropped.html", PageLoad::Document, false},
        {"", "file:///home/u/tessera/../x.html", PageLoad::Document, false},
        {kLocalPage.c_str(), "file:///home/u/tessera/logo.png", PageLoad::Other, true},
        {kLocalPage.c_str(), "file:///home/u/tessera/sub/app.js", PageLoad::Other, true},
        {kLocalPage.c_str(), "file:///home/u/tessera/data.json", PageLoad::Read, false},
        {kLocalPage.c_str(), "file:///etc/passwd", PageLoad::Read, false},
        {kLocalPage.c_str(), "file:///etc/passwd", PageLoad::Other, false},
        {kLocalPage.c_str(), "https://portal.example/api", PageLoad::Read, true},
        {kWebPage.c_str(), "file:///home/u/tessera/logo.png", PageLoad::Other, false},
        {kWebPage.c_str(), "https://portal.example/api", PageLoad::Read, true},
        {kWebPage.c_str(), "blob:https://portal.example/1", PageLoad::Read, true},
        {"file:///tmp/dropped.html", "file:///tmp/x.png", PageLoad::Other, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageMayLoad(c.page, c.target, c.load, kFolder), c.allowed)
            << c.page << " loads " << c.target;
}

TEST(AddressRules, TheEnginesOwnPagesAreNotJudged) {
    EXPECT_TRUE(PageMayReach("devtools://devtools/bundled/inspector.html",
                             "devtools://devtools/bundled/x.js", PageTarget::SubFrame, kFolder));
}

TEST(AddressRules, SchemesAreReadAsTheEngineWritesThem) {
    EXPECT_EQ(SchemeOf("HTTPS://x"), "https");
    EXPECT_EQ(SchemeOf("view-source:http://x"), "view-source");
    EXPECT_EQ(SchemeOf("c:/windows"), "c");
    EXPECT_EQ(SchemeOf("/abs/path"), "");
    EXPECT_EQ(SchemeOf("1http://x"), "");
    EXPECT_EQ(SchemeOf("no scheme"), "");
}

}  // namespace
