// The client's context menu and developer tools on the real engine, opened by right
// clicks on the page.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include "tests/integration/ClientHarness.h"
#include "tests/support/TestHttpServer.h"

using namespace clienttest;

namespace {

// The client, also noting what the engine offered and what the target was.
class RecordingClient : public SimpleHandler {
public:
    void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                             CefRefPtr<CefContextMenuParams> params,
                             CefRefPtr<CefMenuModel> model) override {
        flags = params->GetTypeFlags();
        engineLabels.clear();
        for (int i = 0; i < model->GetCount(); ++i)
            engineLabels << QString::fromStdU16String(model->GetLabelAt(i).ToString16());
        SimpleHandler::OnBeforeContextMenu(browser, frame, params, model);
    }
    int flags = 0;
    QStringList engineLabels;
};

QByteArray Png() {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const char kPage[] =
    "<html><body style='margin:0'>"
    "<a id=l href='/other' style='position:absolute;left:10px;top:10px;width:200px;"
    "height:40px;display:block'>a link</a>"
    "<img id=i src='/img.png' style='position:absolute;left:10px;top:100px;width:100px;"
    "height:100px'>"
    "<input id=e style='position:absolute;left:10px;top:250px;width:200px;height:30px'>"
    "<p id=s style='position:absolute;left:10px;top:320px;margin:0;font-size:30px'>"
    "selected words here</p></body></html>";

const QStringList kOrdinary = {QStringLiteral("Refresh")};
const QStringList kDebug = {QStringLiteral("Refresh"), QStringLiteral("&Show DevTools")};

class ContextMenu : public testing::Test {
protected:
    void SetUp() override {
        server.route("/", TestHttpResponse{200, "text/html; charset=utf-8", kPage, {}});
        server.route("/img.png", TestHttpResponse{200, "image/png", Png(), {}});
        h.client = client.get();
        ASSERT_TRUE(h.Open(server.base() + "/"));
        ASSERT_TRUE(
            WaitForScript(h.page(), QStringLiteral("document.getElementById('i').complete")));
        marker = QDir::current().filePath(QStringLiteral("debug"));
        RemoveMarker();
    }
    void TearDown() override { RemoveMarker(); }
    void RemoveMarker() {
        QFile::remove(marker);
        QDir().rmdir(marker);
    }
    // The labels of the menu at pos; the menu is closed again.
    QStringList MenuAt(QPoint pos) {
        QMenu* menu = OpenContextMenu(h.view(), pos);
        if (!menu)
            return {QStringLiteral("<no menu>")};
        QStringList labels = Labels(menu);
        menu->close();
        WaitFor([&] { return !h.view()->findChild<QMenu*>(); }, 5000);
        return labels;
    }

    TestHttpServer server;
    CefRefPtr<RecordingClient> client = new RecordingClient;
    ClientHarness h;
    QString marker;
};

const QPoint kBlank(600, 500);

}  // namespace

TEST_F(ContextMenu, TheMarkerFileOrFolderAddsTheToolsEntryAtTheNextMenu) {
    EXPECT_EQ(MenuAt(kBlank), kOrdinary);
    {
        QFile file(marker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(MenuAt(kBlank), kDebug);
    ASSERT_TRUE(QFile::remove(marker));
    EXPECT_EQ(MenuAt(kBlank), kOrdinary);
    ASSERT_TRUE(QDir().mkdir(marker));
    EXPECT_EQ(MenuAt(kBlank), kDebug);
    ASSERT_TRUE(QDir().rmdir(marker));
    EXPECT_EQ(MenuAt(kBlank), kOrdinary);
}

TEST_F(ContextMenu, OnLinkImageEditableAndSelectionTheClientsMenuReplacesTheEngines) {
    const QString select = QStringLiteral(
        "document.activeElement.blur();"
        "var r = document.createRange(); r.selectNodeContents(document.getElementById('s'));"
        "getSelection().removeAllRanges(); getSelection().addRange(r); getSelection().toString()");
    struct Case {
        const char* name;
        QPoint pos;
        int flag;
        QString setUp;
        QStringList expected;
    };
    const QStringList field = {QStringLiteral("Refresh"), QStringLiteral("-"),
                               QStringLiteral("Cu&t"),    QStringLiteral("&Copy"),
                               QStringLiteral("&Paste"),  QStringLiteral("Select &All")};
    const QStringList selection = {QStringLiteral("Refresh"), QStringLiteral("-"),
                                   QStringLiteral("&Copy")};
    const Case cases[] = {
        {"link", {50, 30}, CM_TYPEFLAG_LINK, {}, kOrdinary},
        {"image", {60, 150}, CM_TYPEFLAG_MEDIA, {}, kOrdinary},
        {"editable", {50, 265}, CM_TYPEFLAG_EDITABLE, {}, field},
        {"selection", {40, 340}, CM_TYPEFLAG_SELECTION, select, selection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.setUp.isEmpty()) {
            ASSERT_FALSE(Text(h.page(), c.setUp).isEmpty());
        }
        EXPECT_EQ(MenuAt(c.pos), c.expected);
        EXPECT_TRUE(client->flags & c.flag) << client->flags;
        EXPECT_TRUE(client->flags & CM_TYPEFLAG_PAGE);
        // The engine had its own entries for this target; none of them is shown.
        EXPECT_FALSE(client->engineLabels.isEmpty());
        EXPECT_FALSE(client->engineLabels.contains(QStringLiteral("Refresh")));
        RecordProperty(c.name, client->engineLabels.join(QStringLiteral("|")).toStdString());
    }
}

TEST_F(ContextMenu, CopyAndPasteThroughTheMenuInATextField) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QPoint field(50, 265);
    auto enabled = [](QMenu* menu) {
        QStringList on;
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator() && a->isEnabled())
                on << a->text();
        }
        return on;
    };
    // An empty field and nothing to paste: only what can be done is offered.
    QMenu* menu = OpenContextMenu(h.view(), field);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(enabled(menu).contains(QStringLiteral("Cu&t")));
    EXPECT_FALSE(enabled(menu).contains(QStringLiteral("&Copy")));
    menu->close();
    ASSERT_TRUE(WaitFor([&] { return !h.view()->findChild<QMenu*>(); }, 5000));

    // Text selected in the field: Copy puts it on the clipboard.
    Text(h.page(),
         QStringLiteral("var e = document.getElementById('e'); e.value = 'kamera 7 – Tür';"
                        "e.focus(); e.select(); e.value"));
    menu = OpenContextMenu(h.view(), field);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(enabled(menu).contains(QStringLiteral("&Copy")))
        << enabled(menu).join('|').toStdString();
    ASSERT_TRUE(Choose(menu, QStringLiteral("&Copy")));
    ASSERT_TRUE(
        WaitFor([&] { return clipboard->text() == QStringLiteral("kamera 7 – Tür"); }, 5000))
        << clipboard->text().toStdString();

    // Select All, then Cut empties the field; Paste brings the text back.
    menu = OpenContextMenu(h.view(), field);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(Choose(menu, QStringLiteral("Select &All")));
    menu = OpenContextMenu(h.view(), field);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(Choose(menu, QStringLiteral("Cu&t")));
    ASSERT_TRUE(WaitFor(
        [&] {
            return Text(h.page(), QStringLiteral("document.getElementById('e').value")).isEmpty();
        },
        5000));
    menu = OpenContextMenu(h.view(), field);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(enabled(menu).contains(QStringLiteral("&Paste")));
    ASSERT_TRUE(Choose(menu, QStringLiteral("&Paste")));
    ASSERT_TRUE(WaitFor(
        [&] {
            return Text(h.page(), QStringLiteral("document.getElementById('e').value")) ==
                   QStringLiteral("kamera 7 – Tür");
        },
        5000));
}

TEST_F(ContextMenu, RefreshReloadsThePage) {
    int before = server.count("/");
    Text(h.page(), QStringLiteral("window.probe = 1"));
    QMenu* menu = OpenContextMenu(h.view(), kBlank);
    ASSERT_TRUE(menu);
    LoadWatch load(h.page());
    ASSERT_TRUE(Choose(menu, QStringLiteral("Refresh")));
    ASSERT_TRUE(load.Wait());
    EXPECT_EQ(server.count("/"), before + 1);
    EXPECT_EQ(Text(h.page(), QStringLiteral("typeof window.probe")), QStringLiteral("undefined"));
}

TEST_F(ContextMenu, ShowDevToolsOpensAToolsWindowListedAsAPopup) {
    QDir().mkdir(marker);
    QMenu* menu = OpenContextMenu(h.view(), kBlank);
    ASSERT_TRUE(menu);
    ASSERT_EQ(Labels(menu), kDebug);
    ASSERT_TRUE(Choose(menu, QStringLiteral("&Show DevTools")));
    ASSERT_TRUE(WaitFor([&] { return client->PopupBrowsers().size() == 1; }));
    CefRefPtr<CefBrowser> tools = client->PopupBrowsers().front();
    QWebEngineView* toolsView = ViewOf(tools);
    ASSERT_TRUE(toolsView);
    EXPECT_TRUE(tools->IsPopup());
    EXPECT_TRUE(toolsView->isWindow());
    EXPECT_EQ(toolsView->windowTitle(), QStringLiteral("DevTools"));
    EXPECT_EQ(Impl(tools)->client().get(), static_cast<CefClient*>(client.get()));
    EXPECT_EQ(h.page()->devToolsPage(), enginetest::PageOf(tools));
    EXPECT_EQ(enginetest::PageOf(tools)->inspectedPage(), h.page());
    ASSERT_TRUE(WaitLoaded(enginetest::PageOf(tools)));
    EXPECT_EQ(enginetest::PageOf(tools)->url().scheme(), QStringLiteral("devtools"));
    EXPECT_EQ(toolsView->windowTitle(),
              QStringLiteral("DevTools"));  // the page title does not change it

    // "Refresh" in the tools window reloads the tools.
    QWebEnginePage* toolsPage = enginetest::PageOf(tools);
    Text(toolsPage, QStringLiteral("window.probe = 1"));
    QMenu* toolsMenu = OpenContextMenu(toolsView, QPoint(400, 300));
    ASSERT_TRUE(toolsMenu);
    EXPECT_EQ(Labels(toolsMenu), kDebug);
    LoadWatch load(toolsPage);
    ASSERT_TRUE(Choose(toolsMenu, QStringLiteral("Refresh")));
    ASSERT_TRUE(load.Wait());
    EXPECT_EQ(Text(toolsPage, QStringLiteral("typeof window.probe")), QStringLiteral("undefined"));

    // Closing the window ends the tools and takes them off the list.
    int count = SimpleHandler::BrowserCount();
    toolsView->close();
    ASSERT_TRUE(WaitFor([&] { return client->PopupBrowsers().empty(); }));
    EXPECT_EQ(SimpleHandler::BrowserCount(), count - 1);
    EXPECT_EQ(h.page()->devToolsPage(), nullptr);
}
