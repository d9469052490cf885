// The browser client against the fake runtime: life span, handler getters, the error
// page, the context menu, downloads and the keys of windows of their own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <set>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <filesystem>

#include "browser/ClientPages.h"
#include "browser/SimpleHandler.h"
#include "browser/Zoom.h"
#include "platform/FindBar.h"
#include "res/Resource.h"
#include "tests/fake/FakeBrowser.h"
#include "tests/fake/FakeRuntime.h"

namespace {

using fake::FakeBrowser;

CefRefPtr<FakeBrowser> MakeBrowser(int id, bool popup) {
    return new FakeBrowser(id, popup);
}

std::vector<int> Ids(const std::list<CefRefPtr<CefBrowser>>& list) {
    std::vector<int> ids;
    for (const auto& b : list)
        ids.push_back(b->GetIdentifier());
    return ids;
}

class LifeSpanTest : public testing::Test {
protected:
    void SetUp() override {
        fake::State().Reset();
        ASSERT_EQ(SimpleHandler::BrowserCount(), 0);
    }
    void TearDown() override { EXPECT_EQ(SimpleHandler::BrowserCount(), 0); }
    CefRefPtr<SimpleHandler> handler = new SimpleHandler;
};

}  // namespace

TEST_F(LifeSpanTest, FirstBrowserBecomesMainWhateverItIs) {
    for (bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "popup" : "not a popup");
        CefRefPtr<SimpleHandler> client = new SimpleHandler;
        auto first = MakeBrowser(7, popup);
        EXPECT_FALSE(client->GetMainBrowser());
        client->OnAfterCreated(first.get());
        EXPECT_EQ(client->GetMainBrowser().get(), first.get());
        EXPECT_TRUE(client->PopupBrowsers().empty());
        EXPECT_TRUE(fake::State().pendingTasks.empty());  // the main browser is not focused
        EXPECT_EQ(SimpleHandler::BrowserCount(), 1);
        client->OnBeforeClose(first.get());
        EXPECT_FALSE(client->GetMainBrowser());
        EXPECT_EQ(SimpleHandler::BrowserCount(), 0);
    }
}

TEST_F(LifeSpanTest, PopupsAreListedInOrderAndFocusedAfterTheCallReturns) {
    auto main = MakeBrowser(1, false), p1 = MakeBrowser(2, true), p2 = MakeBrowser(3, true);
    handler->OnAfterCreated(main.get());
    handler->OnAfterCreated(p1.get());
    // The focus is a task of its own, not part of the callback.
    EXPECT_TRUE(p1->host->focusCalls.empty());
    EXPECT_EQ(fake::State().pendingTasks.size(), 1u);
    handler->OnAfterCreated(p2.get());
    EXPECT_EQ(fake::State().RunPendingTasks(), 2);
    EXPECT_EQ(p1->host->focusCalls, std::vector<bool>{true});
    EXPECT_EQ(p2->host->focusCalls, std::vector<bool>{true});
    EXPECT_TRUE(main->host->focusCalls.empty());
    EXPECT_EQ(Ids(handler->PopupBrowsers()), (std::vector<int>{2, 3}));
    EXPECT_EQ(SimpleHandler::BrowserCount(), 3);
    EXPECT_EQ(handler->GetMainBrowser().get(), main.get());
    for (auto& b : {p2, p1, main})
        handler->OnBeforeClose(b.get());
}

TEST_F(LifeSpanTest, ALaterNonPopupIsCountedButNotRecorded) {
    auto main = MakeBrowser(1, false), other = MakeBrowser(2, false);
    handler->OnAfterCreated(main.get());
    handler->OnAfterCreated(other.get());
    EXPECT_EQ(SimpleHandler::BrowserCount(), 2);
    EXPECT_EQ(handler->GetMainBrowser().get(), main.get());
    EXPECT_TRUE(handler->PopupBrowsers().empty());
    EXPECT_TRUE(fake::State().pendingTasks.empty());
    handler->OnBeforeClose(other.get());
    EXPECT_EQ(handler->GetMainBrowser().get(), main.get());  // not the main browser's id
    handler->OnBeforeClose(main.get());
}

TEST_F(LifeSpanTest, ClosingTheMainBrowserLeavesPopupsAndDoesNotQuit) {
    auto main = MakeBrowser(1, false), popup = MakeBrowser(2, true);
    handler->OnAfterCreated(main.get());
    handler->OnAfterCreated(popup.get());
    handler->OnBeforeClose(main.get());
    EXPECT_FALSE(handler->GetMainBrowser());
    EXPECT_EQ(Ids(handler->PopupBrowsers()), std::vector<int>{2});
    EXPECT_EQ(SimpleHandler::BrowserCount(), 1);
    EXPECT_EQ(fake::State().quitMessageLoopCalls, 0);
    // The handler let the main browser go: only this test holds it now.
    EXPECT_TRUE(main->HasOneRef());
    handler->OnBeforeClose(popup.get());
    EXPECT_EQ(fake::State().quitMessageLoopCalls, 1);
}

TEST_F(LifeSpanTest, ClosingOneOfTwoPopupsRemovesExactlyThatOne) {
    struct Case {
        int close;
        std::vector<int> left;
    };
    for (const Case& c : {Case{2, {3}}, Case{3, {2}}}) {
        SCOPED_TRACE(c.close);
        CefRefPtr<SimpleHandler> client = new SimpleHandler;
        auto main = MakeBrowser(1, false), p2 = MakeBrowser(2, true), p3 = MakeBrowser(3, true);
        for (auto& b : {main, p2, p3})
            client->OnAfterCreated(b.get());
        FakeBrowser* closing = (c.close == 2 ? p2 : p3).get();
        FakeBrowser* staying = (c.close == 2 ? p3 : p2).get();
        client->OnBeforeClose(closing);
        EXPECT_EQ(Ids(client->PopupBrowsers()), c.left);
        EXPECT_TRUE(closing->HasOneRef());  // the entry was released
        EXPECT_FALSE(staying->HasOneRef());
        client->OnBeforeClose(staying);
        client->OnBeforeClose(main.get());
        fake::State().RunPendingTasks();
    }
}

TEST_F(LifeSpanTest, ClosingAPopupTheListDoesNotHoldChangesNothing) {
    CefRefPtr<SimpleHandler> other = new SimpleHandler;
    auto otherMain = MakeBrowser(50, true);
    other->OnAfterCreated(otherMain.get());  // served by another client
    auto main = MakeBrowser(1, false), popup = MakeBrowser(2, true);
    handler->OnAfterCreated(main.get());
    handler->OnAfterCreated(popup.get());
    handler->OnBeforeClose(otherMain.get());
    EXPECT_EQ(Ids(handler->PopupBrowsers()), std::vector<int>{2});
    EXPECT_EQ(handler->GetMainBrowser().get(), main.get());
    handler->OnBeforeClose(popup.get());
    handler->OnBeforeClose(main.get());
    fake::State().RunPendingTasks();
}

TEST_F(LifeSpanTest, QuitIsAskedExactlyOncePerReturnToZero) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        auto main = MakeBrowser(10 * round, false), popup = MakeBrowser(10 * round + 1, true);
        handler->OnAfterCreated(main.get());
        handler->OnAfterCreated(popup.get());
        handler->OnBeforeClose(popup.get());
        EXPECT_EQ(fake::State().quitMessageLoopCalls, round - 1);
        handler->OnBeforeClose(main.get());
        EXPECT_EQ(SimpleHandler::BrowserCount(), 0);
        EXPECT_EQ(fake::State().quitMessageLoopCalls, round);
        fake::State().RunPendingTasks();
    }
}

TEST_F(LifeSpanTest, TheHandlerIsReleasedWithItsLastReference) {
    CefRefPtr<SimpleHandler> client = new SimpleHandler;
    EXPECT_TRUE(client->HasOneRef());
    {
        CefRefPtr<CefLifeSpanHandler> face = client->GetLifeSpanHandler();
        EXPECT_FALSE(client->HasOneRef());
    }
    EXPECT_TRUE(client->HasOneRef());
    auto main = MakeBrowser(1, false);
    client->OnAfterCreated(main.get());
    EXPECT_FALSE(main->HasOneRef());
    client = nullptr;  // the destructor lets the main browser go
    EXPECT_TRUE(main->HasOneRef());
    // Bring the process-wide count back; a new client sees this browser close.
    CefRefPtr<SimpleHandler> other = new SimpleHandler;
    other->OnBeforeClose(main.get());
}

TEST(SimpleHandlerTest, GettersAreTheObjectItselfOrNone) {
    CefRefPtr<SimpleHandler> client = new SimpleHandler;
    SimpleHandler* self = client.get();
    EXPECT_EQ(dynamic_cast<SimpleHandler*>(client->GetContextMenuHandler().get()), self);
    EXPECT_EQ(dynamic_cast<SimpleHandler*>(client->GetDownloadHandler().get()), self);
    EXPECT_EQ(dynamic_cast<SimpleHandler*>(client->GetLifeSpanHandler().get()), self);
    EXPECT_EQ(dynamic_cast<SimpleHandler*>(client->GetLoadHandler().get()), self);
    EXPECT_EQ(dynamic_cast<SimpleHandler*>(client->GetDisplayHandler().get()), self);
    EXPECT_EQ(dynamic_cast<SimpleHandler*>(client->GetRequestHandler().get()), self);
    EXPECT_EQ(dynamic_cast<SimpleHandler*>(client->GetKeyboardHandler().get()), self);
    EXPECT_EQ(dynamic_cast<SimpleHandler*>(client->GetFindHandler().get()), self);
    EXPECT_FALSE(client->GetDialogHandler());
    EXPECT_FALSE(client->GetDragHandler());
    EXPECT_FALSE(client->GetFocusHandler());
    EXPECT_FALSE(client->GetGeolocationHandler());
    EXPECT_FALSE(client->GetJSDialogHandler());
    EXPECT_FALSE(client->GetRenderHandler());
    // Life-span defaults: web popups allowed, in the same client; the runtime closes
    // windows itself.
    CefWindowInfo info;
    CefRefPtr<CefClient> popupClient = client.get();
    CefBrowserSettings settings;
    EXPECT_FALSE(client->OnBeforePopup(nullptr, nullptr, "http://127.0.0.1/", "",
                                       WOD_NEW_FOREGROUND_TAB, false, {}, info, popupClient,
                                       settings, nullptr));
    EXPECT_EQ(popupClient.get(), static_cast<CefClient*>(self));
    popupClient = nullptr;
    EXPECT_FALSE(client->DoClose(nullptr));
    EXPECT_TRUE(client->HasOneRef());
}

// A page's window, navigation and requests go only where the page may reach: the
// addresses of window.open from a web page and from a local page, as the client answers.
TEST(SimpleHandlerTest, PagesOpenWindowsOnlyAtWebAddressesAndTheLocalPages) {
    CefRefPtr<SimpleHandler> client = new SimpleHandler;
    client->SetLocalPagesFolder("file:///srv/tessera/");
    auto browser = MakeBrowser(1, false);
    struct Case {
        const char* target;
        bool fromWeb;    // opened for a web page
        bool fromLocal;  // opened for the local start page
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/popup", true, true},
        {"https://portal.example/cam?id=3", true, true},
        {"javascript:'x'", false, false},
        {"data:text/html,<p>x</p>", false, false},
        {"about:blank", false, false},
        {"blob:http://127.0.0.1:8080/5e1c", false, false},
        {"qrc:/res/tessera.png", false, false},
        {"chrome://gpu", false, false},
        {"view-source:http://127.0.0.1:8080/", false, false},
        {"file:///etc/passwd", false, false},
        {"file:///srv/tessera/offline/main.debug.htm?pc_is_offline=1", false, true},
        {"", false, false},
        {"popup.html", false, false},  // the engine hands every address over whole
    };
    for (const char* opener : {"http://127.0.0.1:8080/", "file:///srv/tessera/request.html"}) {
        const bool web = opener[0] == 'h';
        browser->frame->url = opener;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(opener) + " opens " + c.target);
            CefWindowInfo info;
            CefRefPtr<CefClient> popupClient = client.get();
            CefBrowserSettings settings = ClientBrowserSettings();
            const bool refused = client->OnBeforePopup(browser.get(), browser->frame.get(),
                                                       c.target, "", WOD_NEW_FOREGROUND_TAB, true,
                                                       {}, info, popupClient, settings, nullptr);
            EXPECT_EQ(!refused, web ? c.fromWeb : c.fromLocal);
            // A page's navigation to the same address is answered alike.
            EXPECT_EQ(!client->OnBeforeBrowse(browser.get(), browser->frame.get(), c.target,
                                              TT_LINK, true, false),
                      web ? c.fromWeb : c.fromLocal);
        }
    }
    // The client's own loads are not judged; a server's redirect always is.
    browser->frame->url = "http://127.0.0.1:8080/";
    EXPECT_FALSE(client->OnBeforeBrowse(browser.get(), browser->frame.get(), "data:text/html,x",
                                        TT_EXPLICIT, false, false));
    EXPECT_TRUE(client->OnBeforeBrowse(browser.get(), browser->frame.get(), "chrome://gpu",
                                       TT_EXPLICIT, false, true));
    EXPECT_TRUE(client->OnBeforeBrowse(browser.get(), browser->frame.get(), "qrc:/x",
                                       TT_FORM_SUBMIT, false, false));
    // What pages load: no page reads a file; only the local page shows its folder's. The
    // document a request is made for decides, not where the browser's main frame stood: a
    // new local page's first image comes while the browser may still name the page before.
    CefRefPtr<fake::FakeFrame> document(new fake::FakeFrame);
    const auto refused = [&](const char* url, cef_resource_type_t type) {
        return client->OnBeforeResourceLoad(browser.get(), document.get(), url, type);
    };
    document->url = "http://127.0.0.1:8080/";
    EXPECT_TRUE(refused("file:///srv/tessera/a.png", RT_IMAGE));
    EXPECT_FALSE(refused("http://127.0.0.1:8080/a.png", RT_XHR));
    document->url = "file:///srv/tessera/request.html";
    browser->frame->url = "";
    EXPECT_FALSE(refused("file:///srv/tessera/a.png", RT_IMAGE));
    EXPECT_TRUE(refused("file:///srv/tessera/a.txt", RT_XHR));
    EXPECT_TRUE(refused("file:///etc/passwd", RT_SCRIPT));
    EXPECT_TRUE(refused("file:///tmp/drop.html", RT_MAIN_FRAME));
    EXPECT_FALSE(refused("file:///srv/tessera/offline/main.debug.htm", RT_MAIN_FRAME));
    document->url = "http://127.0.0.1:8080/";
    browser->frame->url = "file:///srv/tessera/request.html";
    EXPECT_TRUE(refused("file:///srv/tessera/a.png", RT_IMAGE));
}

// Load errors --------------------------------------------------------------------------

namespace {

// The page OnLoadError shows for the arguments, or nothing.
std::vector<std::pair<std::string, std::u16string>> ShownFor(int code, const CefString& text,
                                                             const CefString& url) {
    CefRefPtr<SimpleHandler> client = new SimpleHandler;
    auto browser = MakeBrowser(1, false);
    client->OnLoadError(browser.get(), browser->frame.get(), static_cast<ErrorCode>(code), text,
                        url);
    return browser->frame->loadedStrings;
}

}  // namespace

TEST(LoadErrorTest, PageForAFailedLoadByteForByte) {
    auto shown = ShownFor(-105, "", "http://no-such-host.test/");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first,
              "<html><body bgcolor=\"white\"><h2>Failed to load URL http://no-such-host.test/ "
              "with error  (-105).</h2></body></html>");
    EXPECT_EQ(shown[0].second, u"http://no-such-host.test/");
}

TEST(LoadErrorTest, MarkupInAddressAndTextIsWrittenAsReferences) {
    auto shown = ShownFor(-102, "a<b>&\"c\"", "http://127.0.0.1/?q=<script>&x=\"1\"");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first,
              "<html><body bgcolor=\"white\"><h2>Failed to load URL "
              "http://127.0.0.1/?q=&lt;script&gt;&amp;x=&quot;1&quot; with error "
              "a&lt;b&gt;&amp;&quot;c&quot; (-102).</h2></body></html>");
    EXPECT_EQ(HtmlEscape("plain 'text' \xE2\x82\xAC"), "plain 'text' \xE2\x82\xAC");
}

TEST(LoadErrorTest, AbortedLoadShowsNothing) {
    EXPECT_TRUE(ShownFor(ERR_ABORTED, "net::ERR_ABORTED", "http://127.0.0.1/file.bin").empty());
}

TEST(LoadErrorTest, HugeAndMalformedAddressesStillBuildAPage) {
    std::u16string huge = u"http://127.0.0.1/" + std::u16string(100 * 1024, u'&');
    auto shown = ShownFor(-324, "x", CefString(huge));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].second, huge);
    EXPECT_NE(shown[0].first.find("/&amp;&amp;&amp;"), std::string::npos);
    EXPECT_GT(shown[0].first.size(), 5u * 100 * 1024);

    std::u16string lone = u"http://127.0.0.1/a";
    lone += char16_t(0xD800);  // high surrogate without its pair
    lone += u"b";
    lone += char16_t(0xDC00);  // low surrogate alone
    shown = ShownFor(-2, CefString(std::u16string(1, char16_t(0xDFFF))), CefString(lone));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].first.find("http://127.0.0.1/a\xEF\xBF\xBD"
                                  "b\xEF\xBF\xBD with error "
                                  "\xEF\xBF\xBD (-2)"),
              std::string::npos);
    EXPECT_EQ(shown[0].second, lone);  // the address is handed back as received
}

// Context menu ---------------------------------------------------------------------------

namespace {

class ContextMenuTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    // The labels of the menu the client builds for a target of flags over a model that
    // holds the runtime's own entries.
    std::vector<std::pair<int, std::string>> MenuFor(int flags, int editFlags = CM_EDITFLAG_NONE) {
        lastModel = new fake::FakeMenuModel;
        lastModel->AddItem(100, "&Back");
        lastModel->AddSeparator();
        lastModel->AddItem(113, "Copy link address");
        auto browser = MakeBrowser(1, false);
        handler->OnBeforeContextMenu(browser.get(), browser->frame.get(),
                                     new fake::FakeParams(flags, editFlags), lastModel.get());
        return lastModel->items;
    }
    CefRefPtr<fake::FakeMenuModel> lastModel;
    QString Marker() const { return m_dir.filePath(QStringLiteral("debug")); }

    CefRefPtr<SimpleHandler> handler = new SimpleHandler;
    QTemporaryDir m_dir;
    QString m_previous;
};

using Items = std::vector<std::pair<int, std::string>>;
const Items kOrdinaryMenu = {{0, "Refresh"}};
const Items kDebugMenu = {{0, "Refresh"}, {1, "&Show DevTools"}};

}  // namespace

TEST_F(ContextMenuTest, MarkerAsFileOrFolderAddsTheToolsEntry) {
    EXPECT_EQ(MenuFor(CM_TYPEFLAG_PAGE), kOrdinaryMenu);
    {
        QFile file(Marker());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(MenuFor(CM_TYPEFLAG_PAGE), kDebugMenu);
    ASSERT_TRUE(QFile::remove(Marker()));
    EXPECT_EQ(MenuFor(CM_TYPEFLAG_PAGE), kOrdinaryMenu);
    ASSERT_TRUE(QDir().mkdir(Marker()));
    EXPECT_EQ(MenuFor(CM_TYPEFLAG_FRAME), kDebugMenu);
    // Another name, or a marker somewhere else, does not count.
    ASSERT_TRUE(QDir().rmdir(Marker()));
    QFile other(m_dir.filePath(QStringLiteral("debug.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    EXPECT_FALSE(DebugMarkerExists());
}

TEST_F(ContextMenuTest, MarkerIsFoundInAWorkingDirectoryWhoseNameIsNotUtf8) {
    const std::string latin1 = m_dir.path().toStdString() + "/caf\xe9";
    ASSERT_EQ(::mkdir(latin1.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((latin1 + "/debug").c_str(), 0700), 0);
    ASSERT_EQ(::chdir(latin1.c_str()), 0);
    EXPECT_EQ(MenuFor(CM_TYPEFLAG_PAGE), kDebugMenu);
    ASSERT_EQ(::chdir(m_dir.path().toLocal8Bit().constData()), 0);
    std::filesystem::remove_all(latin1);  // the toolkit cannot spell it to clean up
}

TEST_F(ContextMenuTest, PageOrFrameFlagReplacesTheRuntimeMenuWhateverElseTheTargetIs) {
    const Items runtimeMenu = {{100, "&Back"}, {-1, ""}, {113, "Copy link address"}};
    struct Case {
        int flags;
        const Items& expected;
    };
    const Case cases[] = {
        {CM_TYPEFLAG_PAGE, kOrdinaryMenu},
        {CM_TYPEFLAG_FRAME, kOrdinaryMenu},
        {CM_TYPEFLAG_PAGE | CM_TYPEFLAG_LINK, kOrdinaryMenu},
        {CM_TYPEFLAG_PAGE | CM_TYPEFLAG_MEDIA, kOrdinaryMenu},
        {CM_TYPEFLAG_NONE, runtimeMenu},
        {CM_TYPEFLAG_LINK | CM_TYPEFLAG_MEDIA | CM_TYPEFLAG_SELECTION | CM_TYPEFLAG_EDITABLE,
         runtimeMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(MenuFor(c.flags), c.expected);
    }
    // The builder on an empty model does not clear it first.
    CefRefPtr<fake::FakeMenuModel> empty = new fake::FakeMenuModel;
    BuildClientMenu(CM_TYPEFLAG_PAGE, CM_EDITFLAG_NONE, true, empty.get());
    EXPECT_EQ(empty->clearCalls, 0);
    EXPECT_EQ(empty->items, kDebugMenu);
}

TEST_F(ContextMenuTest, EditableFieldsAndSelectionsGetTheEditCommandsTheEngineAllows) {
    const Items field = {{0, "Refresh"}, {-1, ""},        {112, "Cu&t"},
                         {113, "&Copy"}, {114, "&Paste"}, {116, "Select &All"}};
    const Items fieldWithTools = {{0, "Refresh"},      {1, "&Show DevTools"}, {-1, ""},
                                  {112, "Cu&t"},       {113, "&Copy"},        {114, "&Paste"},
                                  {116, "Select &All"}};
    const Items selection = {{0, "Refresh"}, {-1, ""}, {113, "&Copy"}};
    const int all = CM_EDITFLAG_CAN_CUT | CM_EDITFLAG_CAN_COPY | CM_EDITFLAG_CAN_PASTE |
                    CM_EDITFLAG_CAN_SELECT_ALL | CM_EDITFLAG_CAN_UNDO;
    struct Case {
        const char* name;
        int flags;
        int editFlags;
        bool marker;
        const Items& expected;
        std::set<int> disabled;
    };
    const Case cases[] = {
        {"empty field",
         CM_TYPEFLAG_PAGE | CM_TYPEFLAG_EDITABLE,
         CM_EDITFLAG_CAN_PASTE,
         false,
         field,
         {112, 113, 116}},
        {"field with text",
         CM_TYPEFLAG_PAGE | CM_TYPEFLAG_EDITABLE,
         CM_EDITFLAG_CAN_PASTE | CM_EDITFLAG_CAN_SELECT_ALL,
         false,
         field,
         {112, 113}},
        {"field with selected text",
         CM_TYPEFLAG_PAGE | CM_TYPEFLAG_EDITABLE | CM_TYPEFLAG_SELECTION,
         all,
         false,
         field,
         {}},
        {"read-only clipboard state",
         CM_TYPEFLAG_FRAME | CM_TYPEFLAG_EDITABLE,
         CM_EDITFLAG_NONE,
         false,
         field,
         {112, 113, 114, 116}},
        {"field with the marker",
         CM_TYPEFLAG_PAGE | CM_TYPEFLAG_EDITABLE,
         all,
         true,
         fieldWithTools,
         {}},
        {"selected text",
         CM_TYPEFLAG_PAGE | CM_TYPEFLAG_SELECTION,
         CM_EDITFLAG_CAN_COPY | CM_EDITFLAG_CAN_SELECT_ALL,
         false,
         selection,
         {}},
        {"selection the engine cannot copy",
         CM_TYPEFLAG_PAGE | CM_TYPEFLAG_SELECTION,
         CM_EDITFLAG_NONE,
         false,
         selection,
         {113}},
        {"selected link text",
         CM_TYPEFLAG_PAGE | CM_TYPEFLAG_SELECTION | CM_TYPEFLAG_LINK,
         CM_EDITFLAG_CAN_COPY,
         false,
         selection,
         {}},
        {"page the engine could edit but no field",
         CM_TYPEFLAG_PAGE,
         all,
         false,
         kOrdinaryMenu,
         {}},
        {"runtime's menu, no page",
         CM_TYPEFLAG_EDITABLE,
         all,
         false,
         Items{{100, "&Back"}, {-1, ""}, {113, "Copy link address"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.marker) {
            ASSERT_TRUE(QDir().mkdir(Marker()));
        }
        EXPECT_EQ(MenuFor(c.flags, c.editFlags), c.expected);
        EXPECT_EQ(lastModel->disabled, c.disabled);
        if (c.marker) {
            ASSERT_TRUE(QDir().rmdir(Marker()));
        }
    }
}

TEST_F(ContextMenuTest, CommandsReloadOpenToolsOrAreClaimed) {
    fake::State().Reset();
    auto browser = MakeBrowser(4, false);
    browser->host->windowHandle = reinterpret_cast<QWidget*>(0x1234);
    CefRefPtr<CefContextMenuParams> params = new fake::FakeParams(CM_TYPEFLAG_PAGE);

    EXPECT_FALSE(handler->OnContextMenuCommand(browser.get(), browser->frame.get(), params, 0, 0));
    EXPECT_EQ(browser->reloadCalls, 1);
    EXPECT_TRUE(browser->host->devToolsRequests.empty());

    EXPECT_TRUE(handler->OnContextMenuCommand(browser.get(), browser->frame.get(), params, 1, 0));
    ASSERT_EQ(browser->host->devToolsRequests.size(), 1u);
    const auto& request = browser->host->devToolsRequests[0];
    EXPECT_EQ(request.windowInfo.style, 0x16CF0000u);
    EXPECT_EQ(request.windowInfo.ex_style, 0u);
    EXPECT_EQ(static_cast<uint32_t>(request.windowInfo.x), 0x80000000u);
    EXPECT_EQ(static_cast<uint32_t>(request.windowInfo.y), 0x80000000u);
    EXPECT_EQ(static_cast<uint32_t>(request.windowInfo.width), 0x80000000u);
    EXPECT_EQ(static_cast<uint32_t>(request.windowInfo.height), 0x80000000u);
    EXPECT_EQ(request.windowInfo.parent_window, reinterpret_cast<QWidget*>(0x1234));
    EXPECT_EQ(request.windowInfo.window_name.ToString(), "DevTools");
    EXPECT_EQ(request.windowInfo.menu, nullptr);
    EXPECT_EQ(request.windowInfo.windowless_rendering_enabled, 0);
    EXPECT_EQ(request.client.get(), static_cast<CefClient*>(handler.get()));
    EXPECT_EQ(request.inspectAt.x, 0);
    EXPECT_EQ(request.inspectAt.y, 0);
    EXPECT_EQ(browser->reloadCalls, 1);

    for (int other : {2, 100, 110, 115, 117, -1, 1004, 26500}) {
        EXPECT_TRUE(
            handler->OnContextMenuCommand(browser.get(), browser->frame.get(), params, other, 0));
    }
    // The edit commands are the runtime's to carry out on the target.
    for (int edit : {MENU_ID_CUT, MENU_ID_COPY, MENU_ID_PASTE, MENU_ID_SELECT_ALL}) {
        EXPECT_FALSE(
            handler->OnContextMenuCommand(browser.get(), browser->frame.get(), params, edit, 0));
    }
    EXPECT_EQ(browser->reloadCalls, 1);
    EXPECT_EQ(browser->host->devToolsRequests.size(), 1u);
}

// Downloads ------------------------------------------------------------------------------

TEST(DownloadTest, EveryDownloadGoesThroughTheDialogWithTheSuggestedName) {
    CefRefPtr<SimpleHandler> client = new SimpleHandler;
    for (const char16_t* name : {u"report.pdf", u"", u"../odd name \u00e9.bin"}) {
        CefRefPtr<fake::FakeDownloadCallback> callback = new fake::FakeDownloadCallback;
        client->OnBeforeDownload(nullptr, nullptr, CefString(name), callback.get());
        ASSERT_EQ(callback->calls.size(), 1u);
        EXPECT_EQ(callback->calls[0].first, std::u16string(name));
        EXPECT_TRUE(callback->calls[0].second);
        EXPECT_TRUE(callback->HasOneRef());  // the client keeps nothing
    }
}

// A page-opened window (or the tools) has no frame: the keys its page left unhandled reach
// the client, which answers them from the main window's table on that browser alone.
TEST_F(LifeSpanTest, AWindowOfItsOwnAnswersTheMainWindowsKeys) {
    RegisterResources();
    auto main = MakeBrowser(1, false), popup = MakeBrowser(2, true);
    QWidget window;  // the popup's window
    window.resize(800, 500);
    popup->host->windowHandle = &window;
    handler->OnAfterCreated(main.get());
    handler->OnAfterCreated(popup.get());
    auto press = [&](int key, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return handler->OnKeyEvent(popup.get(), &event);
    };
    EXPECT_TRUE(press(Qt::Key_F5));
    EXPECT_TRUE(press(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier));
    EXPECT_TRUE(press(Qt::Key_Plus, Qt::ControlModifier));
    EXPECT_TRUE(press(Qt::Key_P, Qt::ControlModifier));
    EXPECT_EQ(popup->reloadCalls, 1);
    EXPECT_EQ(ZoomPercent(ZoomFactorFromLevel(popup->host->zoomLevel)), 125);
    EXPECT_EQ(popup->host->printCalls, 1);
    EXPECT_EQ(main->reloadCalls + main->host->printCalls, 0);
    EXPECT_EQ(main->host->zoomLevel, 0);
    // Keys outside the table stay unused, and so go the engine's way.
    EXPECT_FALSE(press(Qt::Key_R));
    EXPECT_FALSE(press(Qt::Key_F11));
    EXPECT_FALSE(handler->ExecuteCommand(popup.get(), ID_VIEW_REFRESH + 100));

    // Its find bar sits in its window, shows its own results and goes with it.
    EXPECT_TRUE(press(Qt::Key_F, Qt::ControlModifier));
    QPointer<QWidget> bar = window.findChild<QWidget*>(CFindBar::kBarName);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisibleTo(&window));
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(bar->findChild<QWidget*>(CFindBar::kFieldName), &typed);
    EXPECT_EQ(popup->host->findRequests.size(), 1u);
    handler->OnFindResult(popup.get(), 4, 2);
    handler->OnFindResult(main.get(), 9, 9);  // no bar there: nothing happens
    EXPECT_EQ(bar->findChild<QLabel*>(CFindBar::kCountName)->text(), QStringLiteral("2/4"));
    handler->OnBeforeClose(popup.get());
    EXPECT_TRUE(bar.isNull());
    handler->OnFindResult(popup.get(), 1, 1);
    handler->OnBeforeClose(main.get());
}
