// The main window on the fake runtime: the document template's document, frame and view,
// the browser request, the view's placement of the browser, the frame's commands, title
// and looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include "app/MyCommandLineInfo.h"
#include "app/TesseraApp.h"
#include "browser/SimpleHandler.h"
#include "browser/Zoom.h"
#include "frame/MainFrm.h"
#include "frame/SignIn.h"
#include "frame/StartAddress.h"
#include "frame/TesseraDoc.h"
#include "frame/TesseraView.h"
#include "platform/Dialog.h"
#include "platform/FindBar.h"
#include "platform/Keyring.h"
#include "platform/Menu.h"
#include "platform/QtString.h"
#include "platform/ScreenKeeper.h"
#include "platform/System.h"
#include "platform/VisualManager.h"
#include "res/Resource.h"
#include "tests/fake/FakeBrowser.h"
#include "tests/fake/FakeKeyring.h"
#include "tests/fake/FakeRuntime.h"
#include "tests/support/ThreadedHttpStub.h"
#include "tests/support/WaitFor.h"

namespace {

class TestApp : public CTesseraApp {
public:
    using CTesseraApp::InitMainWindow;
    using CTesseraApp::OnActivationRequest;
};

std::string Utf8(const CString& s) {
    return ToUtf8(s);
}

class MainFrameTest : public testing::Test {
protected:
    void SetUp() override {
        fake::State().Reset();
        g_browserClient = nullptr;
        QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                  QStringLiteral("ORVANE"))
            .clear();
        m_previousDir = QDir::currentPath();
        ASSERT_TRUE(m_dir.isValid());
        QDir::setCurrent(m_dir.path());
        setenv("TESSERA_PROBE_URL", m_probe.Url("/").c_str(), 1);
        auto keyring = std::make_unique<fake::Keyring>();
        m_keyring = keyring.get();
        AfxSetKeyringForTesting(std::move(keyring));
    }
    void TearDown() override {
        if (m_app && m_app->m_pMainWnd)
            m_app->m_pMainWnd->DestroyWindow();
        m_app.reset();
        g_browserClient = nullptr;
        QDir::setCurrent(m_previousDir);
        unsetenv("TESSERA_PROBE_URL");
        if (!m_savedConfig.isNull())
            qputenv("XDG_CONFIG_HOME", m_savedConfig);
        AfxSetKeyringForTesting(nullptr);
    }

    // Starts the application as the browser process, with this command line.
    CMainFrame* Start(std::vector<std::string> args = {}) {
        m_args = {"tessera"};
        m_args.insert(m_args.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : m_args)
            argv.push_back(a.data());
        m_app = std::make_unique<TestApp>();
        m_app->SetArguments(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(m_app->InitInstance(), TRUE);
        return dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
    }

    // Reports a browser for the frame's request, as the runtime would.
    CefRefPtr<fake::FakeBrowser> DeliverMainBrowser(CMainFrame* frame) {
        CefRefPtr<fake::FakeBrowser> browser = new fake::FakeBrowser(1, false);
        m_browserWidget = new QWidget(AfxChildHost(frame->m_hWnd));  // the frame's child
        browser->host->windowHandle = m_browserWidget;
        g_browserClient->OnAfterCreated(browser.get());
        return browser;
    }

    // A key the page in the browser left unhandled: the engine hands it to the browser
    // window's parent, from where it travels up to the frame.
    void PressInBrowser(int key, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(m_browserWidget->parentWidget(), &press);
    }
    static std::string Settings() {
        QSettings settings(QStringLiteral("Local AppWizard-Generated Applications"),
                           QStringLiteral("ORVANE"));
        std::string all;
        for (const QString& key : settings.allKeys())
            all += key.toStdString() + "=" + settings.value(key).toString().toStdString() + ";";
        return all;
    }

    std::unique_ptr<TestApp> m_app;
    std::vector<std::string> m_args;
    QTemporaryDir m_dir;
    QString m_previousDir;
    ThreadedHttpStub m_probe{200};
    QPointer<QWidget> m_browserWidget;
    fake::Keyring* m_keyring = nullptr;  // the process's keyring while the test runs
    QTemporaryDir m_config;              // XDG_CONFIG_HOME, where a test moves it
    QByteArray m_savedConfig;
};

// First of the file: a test that ends the application's loop leaves modal loops ending at
// once in this process.
TEST_F(MainFrameTest, OneSignInDialogAtATimeAndWhatItGetsSignsIn) {
    CMainFrame* frame = Start();
    CefRefPtr<fake::FakeBrowser> browser = DeliverMainBrowser(frame);
    static int s_shown;
    static CMainFrame* s_frame;
    s_shown = 0;
    s_frame = frame;
    CDialog::SetShowHookForTesting([](CDialog* dialog) {
        ++s_shown;
        // Asked again while it shows (Ctrl+Shift+L, the start page): no second dialog.
        s_frame->SendMessage(WM_COMMAND, ID_SIGN_IN, 0);
        dialog->SetDlgItemText(IDC_SIGN_IN_USER, u"alice");
        dialog->SetDlgItemText(IDC_SIGN_IN_PASSWORD, u"s3cr&t");
        dialog->CheckDlgButton(IDC_SIGN_IN_STAY, TRUE);
        dialog->OnOK();
    });
    frame->SendMessage(WM_COMMAND, ID_SIGN_IN, 0);
    CDialog::SetShowHookForTesting(nullptr);
    EXPECT_EQ(s_shown, 1);
    ASSERT_EQ(browser->frame->loadedUrls.size(), 1u);
    EXPECT_EQ(QUrl(QString::fromStdString(browser->frame->loadedUrls[0])).query(QUrl::FullyEncoded),
              "user=alice&pw=s3cr%26t");
    EXPECT_TRUE(LoadKeptLogin(*m_keyring, FromUtf8("https://" TESSERA_PORTAL_HOST)));
    EXPECT_TRUE(frame->IsSignedIn());
}

TEST_F(MainFrameTest, TemplateMakesDocumentFrameAndViewAndRequestsTheBrowser) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CTesseraView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    auto* doc = dynamic_cast<CTesseraDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), u"ORVANE");
    EXPECT_EQ(frame->GetWindowText(), u"ORVANE");  // the fixed title, not the document's
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_NE(frame->GetIcon(FALSE), nullptr);

    ASSERT_EQ(fake::State().createBrowserRequests.size(), 1u);
    const auto& request = fake::State().createBrowserRequests[0];
    EXPECT_EQ(request.windowInfo.style, 0x56010000u);
    EXPECT_EQ(request.windowInfo.x, 0);
    EXPECT_EQ(request.windowInfo.y, 0);
    EXPECT_GT(request.windowInfo.width, 0);
    EXPECT_EQ(request.windowInfo.parent_window, frame->m_hWnd);
    EXPECT_EQ(request.settings.size, 192);
    EXPECT_EQ(request.settings.local_storage, STATE_ENABLED);
    EXPECT_EQ(request.settings.databases, STATE_ENABLED);
    EXPECT_EQ(request.settings.javascript_open_windows, STATE_DISABLED);
    // Nothing dropped opens.
    EXPECT_EQ(request.settings.navigate_on_drop, STATE_DISABLED);
    EXPECT_TRUE(request.client);
    EXPECT_EQ(request.url, Utf8(LocalStartAddress(GetCurrentDirectory(), TRUE)));
}

TEST_F(MainFrameTest, StartAddressFollowsCommandLineAndProbe) {
    Start({"alice&s3cr&t"});
    ASSERT_EQ(fake::State().createBrowserRequests.size(), 1u);
    QUrl portal(QString::fromStdString(fake::State().createBrowserRequests[0].url));
    EXPECT_EQ(portal.query(QUrl::FullyEncoded), "user=alice&pw=s3cr%26t");
    m_app->m_pMainWnd->DestroyWindow();

    m_probe.Close();  // nothing answers the probe now
    fake::State().Reset();
    g_browserClient = nullptr;
    Start();
    ASSERT_EQ(fake::State().createBrowserRequests.size(), 1u);
    QUrl offline(QString::fromStdString(fake::State().createBrowserRequests[0].url));
    EXPECT_EQ(offline.path(), QDir(m_dir.path()).canonicalPath() + "/offline/main.debug.htm");
    EXPECT_EQ(offline.query(), "pc_is_offline=1");
}

// Started offline, the main browser goes to the start page once the probe answers: the
// frame hands the client the start page and the probe, which runs off this thread.
TEST_F(MainFrameTest, OfflineStartGivesWayToTheStartPageOnceTheProbeAnswers) {
    const int port = m_probe.port;
    m_probe.Close();
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    RecoveryClock::time_point now = RecoveryClock::now();
    g_browserClient->SetClock([&now] { return now; });
    CefRefPtr<fake::FakeBrowser> browser = DeliverMainBrowser(frame);
    CefRefPtr<CefFrame> main = browser->frame.get();
    g_browserClient->OnLoadingStateChange(browser.get(), true, false, false);
    g_browserClient->OnLoadStart(browser.get(), main);
    browser->frame->url = fake::State().createBrowserRequests.at(0).url;  // the offline page
    g_browserClient->OnLoadEnd(browser.get(), main, 0);
    g_browserClient->OnLoadingStateChange(browser.get(), false, false, false);

    ThreadedHttpStub back(200, port);  // the network is back
    ASSERT_EQ(back.port, port);
    now += RetrySchedule::kFirstInterval;
    EXPECT_EQ(fake::State().RunDelayedTasks(), 1);  // the probe is asked
    WaitFor([&] { return !browser->frame->loadedUrls.empty(); }, 10000);
    EXPECT_EQ(browser->frame->loadedUrls,
              std::vector<std::string>{Utf8(LocalStartAddress(GetCurrentDirectory(), TRUE))});
}

TEST_F(MainFrameTest, CommandLineNamingAFileIsNotOpened) {
    CMyCommandLineInfo info;
    TestApp app;
    std::string a0 = "tessera", a1 = "/etc/hostname", a2 = "-print";
    char* argv[] = {a0.data(), a1.data(), a2.data()};
    app.SetArguments(3, argv);
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
    EXPECT_TRUE(info.m_strFileName.empty());
}

TEST_F(MainFrameTest, TheBrowserCoversTheClientAreaExactlyAtEverySize) {
    CMainFrame* frame = Start();
    // Asked for where the view will put it: the client area as the frame was created.
    ASSERT_EQ(fake::State().createBrowserRequests.size(), 1u);
    const CefWindowInfo& created = fake::State().createBrowserRequests[0].windowInfo;
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(CRect(created.x, created.y, created.x + created.width, created.y + created.height),
              client);

    CefRefPtr<fake::FakeBrowser> browser = DeliverMainBrowser(frame);
    frame->ShowWindow(SW_RESTORE);
    for (QSize size : {QSize(1000, 700), QSize(951, 681), QSize(1366, 768), QSize(1920, 1080),
                       QSize(2560, 1440), QSize(3840, 2160), QSize(1001, 701)}) {
        SCOPED_TRACE(size.width());
        frame->MoveWindow(0, 0, size.width(), size.height());
        frame->GetClientRect(&client);
        EXPECT_EQ(client, CRect(0, 0, size.width() - 6, size.height() - 41));
        EXPECT_EQ(m_browserWidget->geometry(), QRect(0, 0, client.Width(), client.Height()));
    }

    // The view's frame paint redraws the browser instead.
    frame->GetActiveView()->SendMessage(WM_NCPAINT);
    EXPECT_GE(browser->host->invalidateCalls, 1);
}

TEST_F(MainFrameTest, ASizeChangeWhileTheBrowserIsOnItsWayIsMadeUpWhenItArrives) {
    CMainFrame* frame = Start();
    frame->ShowWindow(SW_RESTORE);
    frame->MoveWindow(0, 0, 1500, 900);  // before the browser is reported
    CefRefPtr<fake::FakeBrowser> browser = new fake::FakeBrowser(1, false);
    m_browserWidget = new QWidget(AfxChildHost(frame->m_hWnd));
    m_browserWidget->setGeometry(0, 0, 900, 600);  // the rectangle it was asked for with
    browser->host->windowHandle = m_browserWidget;
    g_browserClient->OnAfterCreated(browser.get());
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 1500 - 6, 900 - 41));
    EXPECT_EQ(m_browserWidget->geometry(), QRect(0, 0, client.Width(), client.Height()));
}

TEST_F(MainFrameTest, SizeChangesWithoutABrowserChangeNothingElse) {
    CMainFrame* frame = Start();
    frame->ShowWindow(SW_RESTORE);
    frame->MoveWindow(0, 0, 1100, 760);  // no browser yet: only the view follows
    frame->GetActiveView()->SendMessage(WM_NCPAINT);
    CRect client, view;
    frame->GetClientRect(&client);
    frame->GetActiveView()->GetClientRect(&view);
    EXPECT_EQ(view, client);
    EXPECT_FALSE(g_browserClient->GetMainBrowser());
}

TEST_F(MainFrameTest, SecondCreationWhileABrowserExistsMakesNoSecondBrowser) {
    CMainFrame* frame = Start();
    DeliverMainBrowser(frame);
    CefRefPtr<SimpleHandler> client = g_browserClient;
    CREATESTRUCT cs;
    EXPECT_EQ(frame->OnCreate(&cs), 0);
    EXPECT_EQ(fake::State().createBrowserRequests.size(), 1u);
    EXPECT_EQ(g_browserClient.get(), client.get());
}

TEST_F(MainFrameTest, AboutCommandLoadsTheAboutPageOnlyForItsExactId) {
    CMainFrame* frame = Start();
    frame->SendMessage(WM_COMMAND, 10, 0);  // no browser yet: nothing to load into
    CefRefPtr<fake::FakeBrowser> browser = DeliverMainBrowser(frame);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(10, 1), 0);
    EXPECT_TRUE(browser->frame->loadedUrls.empty());
    frame->SendMessage(WM_COMMAND, 10, 0);
    ASSERT_EQ(browser->frame->loadedUrls.size(), 1u);
    EXPECT_EQ(browser->frame->loadedUrls[0], Utf8(AboutAddress(ReadDeploymentSettings())));
}

// Asked for 3500 x 2500, the main window fills the screen's free area where it is too
// small, and its first restore gives it four fifths of the area in the cut dimensions.
TEST(WindowFitTest, OversizedWindowsFillTheWorkAreaAndRestoreSmaller) {
    const struct {
        CRect requested, workArea, window, restore;
        SIZE minimum;
    } rows[] = {
        {CRect(10, 20, 810, 620), CRect(0, 0, 1920, 1050), CRect(10, 20, 810, 620), CRect(), {}},
        {CRect(0, 0, 3500, 2500),
         CRect(0, 0, 1920, 1050),
         CRect(0, 0, 1920, 1050),
         CRect(192, 105, 1728, 945),
         {}},
        {CRect(0, 0, 3500, 2500),
         CRect(0, 27, 3840, 2187),
         CRect(0, 27, 3500, 2187),
         CRect(170, 243, 3670, 1971),
         {}},
        // Four fifths of a small screen is less than the smallest window: the restored
        // window takes its smallest size and stays on the screen.
        {CRect(0, 0, 3500, 2500), CRect(0, 0, 800, 500), CRect(0, 0, 800, 500),
         CRect(0, 0, 800, 500), SIZE{800, 500}},
        {CRect(0, 0, 3500, 2500), CRect(0, 0, 1280, 720), CRect(0, 0, 1280, 720),
         CRect(128, 19, 1152, 700), SIZE{951, 681}},
    };
    for (const auto& row : rows) {
        const WindowFit fit = FitToWorkArea(row.requested, row.workArea, row.minimum);
        EXPECT_EQ(fit.rcWindow, row.window);
        EXPECT_EQ(fit.rcRestore, row.restore);
    }
}

TEST_F(MainFrameTest, OversizedWindowFitsTheScreenAndFirstRestoresSmaller) {
    CMainFrame* frame = Start();  // on a 3840 x 2160 screen
    CRect rc;
    frame->GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 3500, 2160));
    const auto windowRect = [frame] {
        CRect r;
        frame->GetWindowRect(&r);
        return r;
    };
    // The restore rectangle waits for the window system to report the window restored.
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->ShowWindow(SW_RESTORE);
    EXPECT_TRUE(WaitFor([&] { return windowRect() == CRect(170, 216, 3670, 1944); }));
    // Later restores go back to where the window was.
    frame->MoveWindow(100, 100, 1200, 800);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->ShowWindow(SW_RESTORE);
    // A late first-restore rectangle would land as a move within this time.
    SettleEvents(200);
    EXPECT_EQ(windowRect(), CRect(100, 100, 1300, 900));
}

// The about button stands 22 pixels left of the minimize button at every width.
TEST_F(MainFrameTest, AboutButtonFollowsTheRightEdge) {
    CMainFrame* frame = Start();
    frame->ShowWindow(SW_RESTORE);
    frame->MoveWindow(0, 0, 1200, 800);
    EXPECT_EQ(frame->m_mapButtons.at(10).m_rcButton, CRect(1104, 8, 1124, 30));
    frame->MoveWindow(0, 0, 1000, 700);
    EXPECT_EQ(frame->m_mapButtons.at(10).m_rcButton, CRect(904, 8, 924, 30));
    EXPECT_EQ(frame->m_mapButtons.at(IDB_SKIN_MINIMIZE).m_rcButton.left, 904 + 22);
}

TEST_F(MainFrameTest, LookCommandsSwitchStoreAndMarkTheLook) {
    CMainFrame* frame = Start();
    VisualManager atStart = CurrentVisualManager();
    auto marked = [&] {
        std::vector<UINT> on;
        for (UINT id = 210; id <= 218; ++id) {
            CCmdUI ui(id);
            frame->OnUpdateApplicationLook(&ui);
            if (ui.m_bRadio)
                on.push_back(id);
        }
        return on;
    };
    EXPECT_EQ(marked(), std::vector<UINT>{214});

    frame->SendMessage(WM_COMMAND, 217, 0);
    EXPECT_EQ(CurrentVisualManager(), VisualManager::Office2007);
    EXPECT_EQ(CurrentOffice2007Style(), 3);
    EXPECT_EQ(marked(), std::vector<UINT>{217});
    EXPECT_EQ(m_app->GetInt(u"ApplicationLook", 0), 217);
    frame->SendMessage(WM_COMMAND, 218, 0);
    EXPECT_EQ(CurrentOffice2007Style(), 2);  // aqua is 2, silver 3
    frame->SendMessage(WM_COMMAND, 217, 0);
    m_app->m_pMainWnd->DestroyWindow();

    // The next start reads the stored look but leaves the current look alone.
    SetDefaultVisualManager(atStart);
    fake::State().Reset();
    g_browserClient = nullptr;
    frame = Start();
    EXPECT_EQ(m_app->m_nApplicationLook, 217u);
    EXPECT_EQ(CurrentVisualManager(), atStart);
    EXPECT_EQ(marked(), std::vector<UINT>{217});
}

// Each look command, as the frame receives it, makes its manager the default with its
// Office 2007 style and is stored; the ids beside the range are no looks.
TEST_F(MainFrameTest, EachLookCommandSelectsItsManager) {
    CMainFrame* frame = Start();
    const VisualManager atStart = CurrentVisualManager();
    const struct {
        UINT id;
        VisualManager manager;
        int style;  // Office 2007 only
    } rows[] = {
        {210, VisualManager::Windows2000, 0}, {211, VisualManager::OfficeXP, 0},
        {212, VisualManager::WindowsXP, 0},   {213, VisualManager::Office2003, 0},
        {214, VisualManager::VS2005, 0},      {215, VisualManager::Office2007, 0},
        {216, VisualManager::Office2007, 1},  {217, VisualManager::Office2007, 3},
        {218, VisualManager::Office2007, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        frame->SendMessage(WM_COMMAND, row.id, 0);
        EXPECT_EQ(CurrentVisualManager(), row.manager);
        if (row.manager == VisualManager::Office2007) {
            EXPECT_EQ(CurrentOffice2007Style(), row.style);
        }
        EXPECT_EQ(m_app->m_nApplicationLook, row.id);
        EXPECT_EQ(m_app->GetInt(u"ApplicationLook", 0), static_cast<int>(row.id));
    }
    for (UINT id : {209u, 219u, static_cast<UINT>(MAKEWPARAM(217, 1))}) {
        SCOPED_TRACE(id);
        frame->SendMessage(WM_COMMAND, id, 0);
        EXPECT_EQ(CurrentOffice2007Style(), 2);
        EXPECT_EQ(m_app->m_nApplicationLook, 218u);
    }
    SetDefaultVisualManager(atStart);
}

TEST_F(MainFrameTest, NewCommandGivesTheDocumentItsTitleAgain) {
    CMainFrame* frame = Start();
    CDocument* doc = frame->GetActiveView()->GetDocument();
    doc->SetTitle(u"something else");
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    EXPECT_EQ(frame->GetActiveView()->GetDocument(), doc);  // one document at a time
    EXPECT_EQ(doc->GetTitle(), u"ORVANE");
    EXPECT_EQ(frame->GetWindowText(), u"ORVANE");
}

TEST_F(MainFrameTest, KeysLeftByThePageReloadAndGoBackAndForward) {
    CMainFrame* frame = Start();
    frame->SendMessage(WM_COMMAND, ID_VIEW_REFRESH, 0);  // no browser yet: nothing to do
    CefRefPtr<fake::FakeBrowser> browser = DeliverMainBrowser(frame);
    PressInBrowser(Qt::Key_F5);
    PressInBrowser(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(browser->reloadCalls, 2);
    PressInBrowser(Qt::Key_R);  // not a key of the table
    EXPECT_EQ(browser->reloadCalls, 2);

    PressInBrowser(Qt::Key_Left, Qt::AltModifier);  // no history yet
    PressInBrowser(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(browser->backCalls + browser->forwardCalls, 0);
    browser->canGoBack = browser->canGoForward = true;
    PressInBrowser(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(browser->backCalls, 1);
    PressInBrowser(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(browser->forwardCalls, 1);
    // Ctrl+P still prints through the view.
    PressInBrowser(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(browser->host->printCalls, 1);
}

// Ctrl+plus, minus and 0 zoom the page in steps and keep the zoom for the next start,
// which applies it to its browser; the settings hold the percentage and nothing of the
// login.
TEST_F(MainFrameTest, ZoomKeysStepAndTheNextStartKeepsTheZoom) {
    CMainFrame* frame = Start({"alice&s3cr3t-pw"});
    CefRefPtr<fake::FakeBrowser> browser = DeliverMainBrowser(frame);
    EXPECT_NEAR(browser->host->zoomLevel, 0, 1e-9);  // nothing stored: 100 %
    auto percent = [&] { return ZoomPercent(ZoomFactorFromLevel(browser->host->zoomLevel)); };
    PressInBrowser(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(percent(), 110);
    PressInBrowser(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(percent(), 125);
    EXPECT_EQ(m_app->GetInt(kZoomSetting, 0), 125);
    PressInBrowser(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(percent(), 110);
    EXPECT_EQ(m_app->GetInt(kZoomSetting, 0), 110);
    EXPECT_EQ(Settings().find("s3cr3t"), std::string::npos) << Settings();
    m_app->m_pMainWnd->DestroyWindow();

    fake::State().Reset();
    g_browserClient = nullptr;
    frame = Start();
    browser = DeliverMainBrowser(frame);
    EXPECT_EQ(percent(), 110);
    PressInBrowser(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(percent(), 100);
    EXPECT_EQ(m_app->GetInt(kZoomSetting, 0), 100);
}

TEST_F(MainFrameTest, AStoredZoomThatIsNoStepStartsAtAHundred) {
    const QVariant rows[] = {QVariant(33),
                             QVariant(500),
                             QVariant(37),
                             QVariant(0),
                             QVariant(-110),
                             QVariant(100000),
                             QVariant(QStringLiteral("big")),
                             QVariant(QStringLiteral("1.5"))};
    const int expected[] = {33, 500, 100, 100, 100, 100, 100, 100};
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].toString().toStdString());
        QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                  QStringLiteral("ORVANE"))
            .setValue(QStringLiteral("Workspace/ZoomPercent"), rows[i]);
        fake::State().Reset();
        g_browserClient = nullptr;
        CMainFrame* frame = Start();
        CefRefPtr<fake::FakeBrowser> browser = DeliverMainBrowser(frame);
        EXPECT_EQ(ZoomPercent(ZoomFactorFromLevel(browser->host->zoomLevel)), expected[i]);
        m_app->m_pMainWnd->DestroyWindow();
    }
}

// Ctrl+F opens the find bar over the main window's client area: typing finds through the
// browser's host, the client's find results show as the count, Esc ends the search and
// gives the page the keys again.
TEST_F(MainFrameTest, CtrlFOpensAFindBarThatFindsThroughTheBrowser) {
    CMainFrame* frame = Start();
    CefRefPtr<fake::FakeBrowser> browser = DeliverMainBrowser(frame);
    PressInBrowser(Qt::Key_F, Qt::ControlModifier);
    QWidget* area = AfxChildHost(frame->m_hWnd);
    auto* bar = area->findChild<QWidget*>(CFindBar::kBarName);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    auto* field = bar->findChild<QLineEdit*>(CFindBar::kFieldName);
    auto* count = bar->findChild<QLabel*>(CFindBar::kCountName);
    ASSERT_TRUE(field && count);
    for (const char* text : {"c", "a"}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(field, &press);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
    QApplication::sendEvent(field, &enter);
    using Find = fake::FakeHost::FindRequest;
    EXPECT_EQ(browser->host->findRequests, (std::vector<Find>{{"c", true, false, false},
                                                              {"ca", true, false, false},
                                                              {"ca", false, false, true}}));
    g_browserClient->OnFindResult(browser.get(), 17, 3);
    EXPECT_EQ(count->text(), QStringLiteral("3/17"));

    // Keys typed in the bar that it does not use are the frame's keys too.
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(field, &f5);
    EXPECT_EQ(browser->reloadCalls, 1);

    browser->host->focusCalls.clear();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(field, &escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(browser->host->stopFindingCalls, std::vector<bool>{true});
    EXPECT_EQ(browser->host->focusCalls, std::vector<bool>{true});

    // Opened again, the same bar runs its search again from the top.
    PressInBrowser(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(area->findChildren<QWidget*>(CFindBar::kBarName).size(), 1u);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(browser->host->findRequests.back(), (Find{"ca", true, false, false}));
}

}  // namespace

// Each request on the way to fullscreen and back: F11 toggles and ends the page's element
// fullscreen with it; a page takes the window along unless the user had asked first.
TEST(FullScreenRequestsTest, WhoAskedDecidesTheWayBack) {
    using Step = FullScreenRequests::Step;
    enum Event { F11, PageOn, PageOff };
    const Step enter{true, false, false}, leave{false, true, false},
        leaveAndEndPage{false, true, true}, none{};
    const struct {
        const char* name;
        std::vector<Event> events;
        std::vector<Step> steps;
    } cases[] = {
        {"F11 twice", {F11, F11}, {enter, leave}},
        {"a page alone", {PageOn, PageOff}, {enter, leave}},
        {"F11 ends the page's fullscreen", {PageOn, F11, PageOff}, {enter, leaveAndEndPage, none}},
        {"the user's fullscreen outlasts the page's",
         {F11, PageOn, PageOff, F11},
         {enter, none, none, leave}},
        {"a page after the user left", {F11, F11, PageOn, PageOff}, {enter, leave, enter, leave}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FullScreenRequests requests;
        bool windowFullScreen = false;
        std::vector<Step> steps;
        for (Event e : c.events) {
            const Step step = e == F11 ? requests.Toggle(windowFullScreen)
                                       : requests.PageChanged(e == PageOn, windowFullScreen);
            windowFullScreen = step.bEnter || (windowFullScreen && !step.bLeave);
            steps.push_back(step);
        }
        EXPECT_EQ(steps, c.steps);
    }
}

// A page's element fullscreen: the frame drops its caption, borders and region and the
// browser covers the screen exactly; F11 gives back the maximized skinned window and ends
// the page's fullscreen. Esc is the frame's only while it is fullscreen.
TEST_F(MainFrameTest, PageFullScreenCoversTheScreenAndF11GivesTheWindowBack) {
    CMainFrame* frame = Start();  // maximized on a 3840 x 2160 screen
    CefRefPtr<fake::FakeBrowser> browser = DeliverMainBrowser(frame);
    const auto windowRect = [frame] {
        CRect r;
        frame->GetWindowRect(&r);
        return r;
    };
    const auto escapeEnabled = [frame] {
        CCmdUI state(ID_VIEW_LEAVE_FULL_SCREEN);
        frame->OnUpdateCommand(&state);
        return state.m_bEnabled;
    };
    ASSERT_TRUE(WaitFor([&] { return frame->IsZoomed() && windowRect().Width() == 3840; }));
    const CRect maximized = windowRect();
    EXPECT_FALSE(escapeEnabled());

    g_browserClient->OnFullscreenModeChange(browser.get(), true);
    ASSERT_TRUE(WaitFor([&] { return windowRect() == CRect(0, 0, 3840, 2160); }));
    EXPECT_TRUE(frame->IsFullScreen());
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 3840, 2160));
    EXPECT_EQ(m_browserWidget->geometry(), QRect(0, 0, 3840, 2160));
    EXPECT_TRUE(frame->m_hWnd->mask().isEmpty());
    EXPECT_EQ(frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(600, 19)), HTCLIENT);
    EXPECT_TRUE(escapeEnabled());

    frame->SendMessage(WM_COMMAND, ID_VIEW_FULL_SCREEN, 0);
    EXPECT_EQ(browser->host->exitFullscreenCalls, 1);
    ASSERT_TRUE(WaitFor([&] { return frame->IsZoomed() && windowRect() == maximized; }));
    g_browserClient->OnFullscreenModeChange(browser.get(), false);  // the page's answer
    EXPECT_FALSE(frame->IsFullScreen());
    frame->GetClientRect(&client);
    EXPECT_EQ(m_browserWidget->geometry(), QRect(0, 0, client.Width(), client.Height()));
    EXPECT_FALSE(frame->m_hWnd->mask().isEmpty());
    EXPECT_EQ(frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(600, 19)), HTCAPTION);
    EXPECT_FALSE(escapeEnabled());
}

// Signing in ----------------------------------------------------------------------------

namespace {

const char kOrigin[] = "https://" TESSERA_PORTAL_HOST;

// The system menu's items from Maximize on: their ids and texts.
std::vector<std::pair<UINT, std::string>> MenuTail(CMainFrame* frame) {
    CMenu* menu = frame->GetSystemMenu(FALSE);
    std::vector<std::pair<UINT, std::string>> items;
    bool from = false;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        const UINT id = menu->GetMenuItemID(i);
        from = from || id == SC_MAXIMIZE;
        if (from && id != SC_MAXIMIZE)
            items.push_back({id, ToUtf8(menu->GetMenuString(id))});
    }
    return items;
}

std::string Query(const std::string& url) {
    return QUrl(QString::fromStdString(url)).query(QUrl::FullyEncoded).toStdString();
}

}  // namespace

TEST_F(MainFrameTest, AKeptLoginStartsThePortalAndSignOutForgetsIt) {
    ASSERT_TRUE(KeepLogin(*m_keyring, FromUtf8(kOrigin), {u"alice", u"s3cr&t"}));
    CMainFrame* frame = Start();
    ASSERT_EQ(fake::State().createBrowserRequests.size(), 1u);
    EXPECT_EQ(Query(fake::State().createBrowserRequests[0].url), "user=alice&pw=s3cr%26t");
    EXPECT_TRUE(frame->IsSignedIn());
    // "Start at login" and "Sign out" stand above Close.
    const std::vector<std::pair<UINT, std::string>> signedIn = {
        {0, ""},
        {IDM_START_AT_LOGIN, "Start at &login"},
        {IDM_SIGN_IN_OUT, "Sign &out"},
        {SC_CLOSE, "&Close\tAlt+F4"}};
    EXPECT_EQ(MenuTail(frame), signedIn);

    CefRefPtr<fake::FakeBrowser> browser = DeliverMainBrowser(frame);
    frame->SendMessage(WM_SYSCOMMAND, IDM_SIGN_IN_OUT, 0);
    EXPECT_FALSE(frame->IsSignedIn());
    EXPECT_TRUE(m_keyring->secrets.empty());
    EXPECT_EQ(fake::State().clearedBrowsingData, std::vector<std::string>{kOrigin});
    ASSERT_FALSE(browser->frame->loadedUrls.empty());
    EXPECT_EQ(browser->frame->loadedUrls.back(),
              Utf8(LocalStartAddress(GetCurrentDirectory(), TRUE)));
    EXPECT_EQ(MenuTail(frame)[2].second, "S&ign in\u2026\tCtrl+Shift+L");

    // The next start shows the start page.
    m_app->m_pMainWnd->DestroyWindow();
    fake::State().Reset();
    g_browserClient = nullptr;
    Start();
    ASSERT_EQ(fake::State().createBrowserRequests.size(), 1u);
    EXPECT_EQ(fake::State().createBrowserRequests[0].url,
              Utf8(LocalStartAddress(GetCurrentDirectory(), TRUE)));
}

TEST_F(MainFrameTest, SigningInKeepsOrForgetsTheLoginAsAsked) {
    CMainFrame* frame = Start();
    EXPECT_FALSE(frame->IsSignedIn());
    CefRefPtr<fake::FakeBrowser> browser = DeliverMainBrowser(frame);
    const struct {
        Credentials login;
        std::optional<bool> stay;
        bool kept;  // afterwards
    } steps[] = {
        {{u"alice", u"one"}, true, true},
        {{u"bob", u"two"}, std::nullopt, true},  // a second start's: the keyring as it was
        {{u"carol", u"three"}, false, false},
    };
    for (const auto& step : steps) {
        frame->SignIn(step.login, step.stay);
        EXPECT_TRUE(frame->IsSignedIn());
        ASSERT_FALSE(browser->frame->loadedUrls.empty());
        QUrl loaded(QString::fromStdString(browser->frame->loadedUrls.back()));
        EXPECT_EQ(loaded.query(QUrl::FullyDecoded),
                  "user=" + ToQString(step.login.user) + "&pw=" + ToQString(step.login.password));
        std::optional<Credentials> kept = LoadKeptLogin(*m_keyring, FromUtf8(kOrigin));
        EXPECT_EQ(kept.has_value(), step.kept);
        if (kept) {
            EXPECT_EQ(kept->user, u"alice");
        }
    }
    // Nothing of the login went to the settings store.
    EXPECT_EQ(Settings().find("three"), std::string::npos) << Settings();
}

TEST_F(MainFrameTest, WithoutAKeyringServiceNothingIsAskedOfIt) {
    m_keyring->reason = u"no keyring service";
    CMainFrame* frame = Start();
    DeliverMainBrowser(frame);
    frame->SignIn({u"alice", u"x"}, false);
    frame->SignOut();
    EXPECT_EQ(m_keyring->calls, std::vector<std::string>{});
    EXPECT_EQ(fake::State().clearedBrowsingData.size(), 1u);  // sign out clears all the same
}

TEST_F(MainFrameTest, ASecondStartsLoginSignsInAndAnythingElseOnlyRaises) {
    CMainFrame* frame = Start();
    CefRefPtr<fake::FakeBrowser> browser = DeliverMainBrowser(frame);
    auto request = [this](const std::string& payload) { m_app->OnActivationRequest(payload); };
    request("");
    request("login:garbage");
    EXPECT_TRUE(browser->frame->loadedUrls.empty());
    EXPECT_FALSE(frame->IsSignedIn());
    request(LoginHandOver({u"alice", u"s3cr&t"}));
    ASSERT_EQ(browser->frame->loadedUrls.size(), 1u);
    EXPECT_EQ(Query(browser->frame->loadedUrls[0]), "user=alice&pw=s3cr%26t");
    EXPECT_TRUE(frame->IsSignedIn());
    EXPECT_TRUE(m_keyring->secrets.empty());
}

TEST_F(MainFrameTest, TheScreenStaysOnWhileVideoPlaysInAShownWindow) {
    CMainFrame* frame = Start();
    DeliverMainBrowser(frame);
    CScreenKeeper& keeper = CScreenKeeper::Instance();
    EXPECT_FALSE(keeper.IsHeld());
    frame->SendMessage(WM_COMMAND, ID_VIDEO_PLAYING_ON, 0);
    EXPECT_TRUE(keeper.IsHeld());
    frame->ShowWindow(SW_MINIMIZE);
    EXPECT_TRUE(WaitFor([&] { return !keeper.IsHeld(); })) << "held while minimized";
    frame->ShowWindow(SW_RESTORE);
    EXPECT_TRUE(WaitFor([&] { return keeper.IsHeld(); })) << "not held again once shown";
    frame->SendMessage(WM_COMMAND, ID_VIDEO_PLAYING_OFF, 0);
    EXPECT_FALSE(keeper.IsHeld());
    frame->SendMessage(WM_COMMAND, ID_VIDEO_PLAYING_ON, 0);
    EXPECT_TRUE(keeper.IsHeld());
    // The window goes: so does the hold.
    m_app->m_pMainWnd->DestroyWindow();
    EXPECT_FALSE(keeper.IsHeld());
}

TEST_F(MainFrameTest, StartAtLoginWritesAndRemovesTheAutostartEntry) {
    // The user's config folder of this test alone (the settings store goes there too).
    ASSERT_TRUE(m_config.isValid());
    m_savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    CMainFrame* frame = Start();
    const QString entry = m_config.path() + "/autostart/" TESSERA_APP_ID ".desktop";
    auto checked = [frame] {
        return (frame->GetSystemMenu(FALSE)->GetMenuState(IDM_START_AT_LOGIN) & MF_CHECKED) != 0;
    };
    EXPECT_FALSE(checked());
    frame->SendMessage(WM_SYSCOMMAND, IDM_START_AT_LOGIN, 0);
    ASSERT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(checked());
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    // The build tree has no installed entry: the executable itself, quoted.
    std::optional<CString> exec = DesktopEntryExec(text);
    ASSERT_TRUE(exec);
    EXPECT_EQ(ToUtf8(*exec).front(), '"');
    EXPECT_TRUE(frame->IsStartedAtLogin());
    frame->SendMessage(WM_SYSCOMMAND, IDM_START_AT_LOGIN, 0);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(checked());
    // Removed outside the client, the menu shows it when it next opens.
    frame->SetStartAtLogin(TRUE);
    QFile::remove(entry);
    frame->SendMessage(WM_INITMENUPOPUP, 0, MAKELPARAM(0, TRUE));
    EXPECT_FALSE(checked());
}

TEST_F(MainFrameTest, TheRestoredRectangleAndItsScreenComeBackAtTheNextStart) {
    CMainFrame* frame = Start();
    const auto windowRect = [this] {
        CRect r;
        m_app->m_pMainWnd->GetWindowRect(&r);
        return r;
    };
    frame->ShowWindow(SW_RESTORE);
    WaitFor([&] { return !frame->IsZoomed(); });
    frame->MoveWindow(300, 200, 1200, 800);
    ASSERT_TRUE(WaitFor([&] { return windowRect() == CRect(300, 200, 1500, 1000); }));
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    m_app->m_pMainWnd->DestroyWindow();
    EXPECT_NE(Settings().find("Workspace/RestoredRect=300,200,1200,800;"), std::string::npos)
        << Settings();

    // Started maximized again; the first restore goes back there.
    fake::State().Reset();
    g_browserClient = nullptr;
    frame = Start();
    EXPECT_TRUE(frame->IsZoomed());
    frame->ShowWindow(SW_RESTORE);
    EXPECT_TRUE(WaitFor([&] { return windowRect() == CRect(300, 200, 1500, 1000); }))
        << windowRect().left << "," << windowRect().top;
}

TEST_F(MainFrameTest, BadStationSettingsAreNamedAndIgnored) {
    {
        QSettings settings(QStringLiteral("Local AppWizard-Generated Applications"),
                           QStringLiteral("ORVANE"));
        settings.setValue("Workspace/StartFullScreen", "yes");
        settings.setValue("Workspace/RestoredRect", "1,2,3");
        settings.setValue("Workspace/Screen", "no such screen");
    }
    testing::internal::CaptureStderr();
    CMainFrame* frame = Start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Workspace/StartFullScreen"), std::string::npos) << err;
    EXPECT_NE(err.find("Workspace/RestoredRect"), std::string::npos) << err;
    EXPECT_EQ(err.find("Workspace/Screen"), std::string::npos) << err;  // a name, if gone
    EXPECT_FALSE(frame->Station().startFullScreen);
    EXPECT_FALSE(frame->Station().restoredRect);
    EXPECT_TRUE(frame->IsZoomed());
}
