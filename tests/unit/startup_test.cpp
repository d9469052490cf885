// Process start-up of the application object against the fake runtime, the settings
// store, and the page bridge of the application callbacks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cstdlib>

#include "app/TesseraApp.h"
#include "browser/SimpleApp.h"
#include "platform/Wnd.h"
#include "tests/fake/FakeRuntime.h"
#include "tests/support/WaitFor.h"

namespace {

std::vector<CString> s_messageBoxes;
int RecordMessageBox(const CString& text, UINT) {
    s_messageBoxes.push_back(text);
    return IDOK;
}

// The application object under test, with the main window left out.
class StartupApp : public CTesseraApp {
public:
    int mainWindowCalls = 0;

protected:
    BOOL InitMainWindow() override {
        ++mainWindowCalls;
        return TRUE;
    }
};

class StartupTest : public testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                  QStringLiteral("ORVANE"))
            .clear();
        fake::State().Reset();
        s_messageBoxes.clear();
        AfxSetMessageBoxHookForTesting(&RecordMessageBox);
    }
    void TearDown() override {
        AfxSetOleInitFailsForTesting(false);
        AfxSetMessageBoxHookForTesting(nullptr);
    }
};

}  // namespace

TEST_F(StartupTest, OleFailureShowsTheMessageAndStops) {
    AfxSetOleInitFailsForTesting(true);
    StartupApp app;
    EXPECT_EQ(app.InitInstance(), FALSE);
    ASSERT_EQ(s_messageBoxes.size(), 1u);
    EXPECT_EQ(
        s_messageBoxes[0],
        u"OLE initialization failed.  Make sure that the OLE libraries are the correct version.");
    EXPECT_EQ(fake::State().executeProcessCalls, 0);
    EXPECT_EQ(fake::State().initializeCalls, 0);
    EXPECT_EQ(app.mainWindowCalls, 0);
}

TEST_F(StartupTest, SubProcessReturnsTheRuntimeResultAndNeverInitialises) {
    for (int result : {0, 3}) {
        fake::State().Reset();
        fake::State().executeProcessResult = result;
        StartupApp app;
        EXPECT_EQ(app.InitInstance(), result);
        EXPECT_EQ(fake::State().executeProcessCalls, 1);
        EXPECT_EQ(fake::State().initializeCalls, 0);
        EXPECT_EQ(app.mainWindowCalls, 0);
        EXPECT_TRUE(s_messageBoxes.empty());
    }
}

TEST_F(StartupTest, BrowserProcessInitialisesTheRuntimeWithItsSettings) {
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    StartupApp app;
    EXPECT_EQ(app.InitInstance(), TRUE);
    unsetenv("LC_ALL");
    EXPECT_EQ(fake::State().initializeCalls, 1);
    EXPECT_EQ(fake::State().lastSettings.locale.ToString(), "de");
    EXPECT_EQ(fake::State().lastSettings.cache_path.ToString(), "cache");
    EXPECT_TRUE(fake::State().app);  // one SimpleApp, handed to the runtime
    EXPECT_EQ(app.mainWindowCalls, 1);
    // The local reference went with InitInstance: only the runtime's remains.
    EXPECT_TRUE(fake::State().app->HasOneRef());
}

TEST_F(StartupTest, CommandLineIsTheArgumentsJoinedByBlanks) {
    std::string a0 = "tessera", a1 = "alice&s3cr", a2 = "t x";
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    StartupApp app;
    app.SetArguments(3, argv);
    EXPECT_EQ(app.m_lpCmdLine, u"alice&s3cr t x");
    // Before the toolkit starts, the argument memory loses them; the copies are kept.
    EXPECT_EQ(std::string(argv[1]), "alice&s3cr");
    EXPECT_EQ(app.InitApplication(), TRUE);
    EXPECT_EQ(std::string(argv[0]), "tessera");
    EXPECT_EQ(std::string(argv[1]), "");
    EXPECT_EQ(std::string(argv[2]), "");
    ASSERT_EQ(app.m_argv.size(), 3u);
    EXPECT_EQ(app.m_argv[1], "alice&s3cr");
}

// A signal to end closes the main window as a user's close would, posted so that it runs
// from the loop.
TEST_F(StartupTest, TerminateSignalClosesTheMainWindow) {
    class ClosingWindow : public CWnd {
    public:
        int closes = 0;
        void OnClose() override {
            ++closes;
            CWnd::OnClose();
        }
    };
    StartupApp app;
    ClosingWindow window;
    ASSERT_TRUE(window.CreateEx(0, u"main", 0, CRect(0, 0, 100, 100), nullptr, 0));
    app.m_pMainWnd = &window;
    app.OnTerminateSignal();
    EXPECT_EQ(window.closes, 0);
    WaitFor([&] { return window.m_hWnd == nullptr; }, 3000);
    EXPECT_EQ(window.closes, 1);
    EXPECT_EQ(window.m_hWnd, nullptr);
    app.m_pMainWnd = nullptr;
}

TEST_F(StartupTest, SettingsStoreKeepsAValueForTheNextStart) {
    {
        StartupApp app;
        app.InitInstance();
        EXPECT_EQ(app.GetInt(u"ApplicationLook", 214), 214);
        EXPECT_TRUE(app.WriteInt(u"ApplicationLook", 217));
    }
    StartupApp next;
    next.InitInstance();
    EXPECT_EQ(next.GetInt(u"ApplicationLook", 214), 217);
    EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("XDG_CONFIG_HOME") +
                                  "/Local AppWizard-Generated Applications/ORVANE.conf"));
}

TEST_F(StartupTest, ASettingsFileThatIsNoRegularFileReadsAsMissingAndIsLeftAlone) {
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    for (const char* kind : {"fifo", "folder"}) {
        // A configuration folder of this case: each file is named once per process.
        QString home = QString::fromUtf8(config) + "/" + kind;
        QString file = home + "/Local AppWizard-Generated Applications/ORVANE.conf";
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        if (std::string(kind) == "fifo")
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkdir(file));
        qputenv("XDG_CONFIG_HOME", home.toUtf8());

        testing::internal::CaptureStderr();
        StartupApp app;
        EXPECT_EQ(app.InitInstance(), TRUE);
        EXPECT_EQ(app.GetInt(u"ApplicationLook", 214), 214) << kind;
        EXPECT_FALSE(app.WriteInt(u"ApplicationLook", 217)) << kind;
        std::string err = testing::internal::GetCapturedStderr();
        qputenv("XDG_CONFIG_HOME", config);

        std::string line = file.toStdString() + " is not a regular file; ignored\n";
        EXPECT_NE(err.find(line), std::string::npos) << err;
        EXPECT_EQ(err.find(line), err.rfind(line)) << err;
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_TRUE(std::string(kind) == "fifo" ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    }
}

TEST(SimpleAppTest, BridgeSetsBrandThenVersionAsOrdinaryProperties) {
    CefRefPtr<SimpleApp> app(new SimpleApp);
    CefRefPtr<fake::V8Context> context(new fake::V8Context);
    app->GetRenderProcessHandler()->OnContextCreated(nullptr, nullptr, context.get());
    const auto& props = context->global->properties;
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[0].key, "quillet");
    EXPECT_EQ(props[0].value, "quillet");
    EXPECT_EQ(props[1].key, "appVersion");
    EXPECT_EQ(props[1].value, "v5.7.2.1807251110");
    for (const auto& p : props)
        EXPECT_EQ(p.attribute, V8_PROPERTY_ATTRIBUTE_NONE);
}

TEST(SimpleAppTest, ARefusedPropertyLeavesTheOtherSet) {
    CefRefPtr<SimpleApp> app(new SimpleApp);
    CefRefPtr<fake::V8Context> context(new fake::V8Context);
    context->global->refusedKeys = {"quillet"};
    app->OnContextCreated(nullptr, nullptr, context.get());
    ASSERT_EQ(context->global->properties.size(), 1u);
    EXPECT_EQ(context->global->properties[0].key, "appVersion");
}

TEST(SimpleAppTest, HandlerFacesAreTheObjectItselfWithOneCount) {
    CefRefPtr<SimpleApp> app(new SimpleApp);
    EXPECT_TRUE(app->HasOneRef());
    CefRefPtr<CefBrowserProcessHandler> browserSide = app->GetBrowserProcessHandler();
    CefRefPtr<CefRenderProcessHandler> renderSide = app->GetRenderProcessHandler();
    EXPECT_EQ(dynamic_cast<SimpleApp*>(browserSide.get()), app.get());
    EXPECT_EQ(dynamic_cast<SimpleApp*>(renderSide.get()), app.get());
    EXPECT_FALSE(app->HasOneRef());
}
