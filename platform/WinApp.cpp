#include "platform/WinApp.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#include <cstring>

#include "platform/DocView.h"
#include "platform/ModalLoop.h"
#include "platform/QtString.h"
#include "platform/System.h"
#include "platform/Wnd.h"

namespace {

CWinApp* s_app = nullptr;
bool s_oleInitFails = false;
const std::map<UINT, CString>* s_stringTable = nullptr;
MessageBoxHook s_messageBoxHook = nullptr;
int s_signalPipe[2] = {-1, -1};

void OnTerminateSignal(int) {
    char byte = 1;
    (void)!::write(s_signalPipe[1], &byte, 1);
}

// The terminate signals, turned into a call of the application object from the loop.
void DeliverTerminateSignals(QObject* owner) {
    if (::pipe2(s_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
    auto* notifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char buffer[64];
        while (::read(s_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        if (CWinApp* app = AfxGetApp())
            app->OnTerminateSignal();
    });
}

// The settings file: <XDG config>/<registry key>/<application title>.conf.
QSettings OpenSettings(const CWinApp& app) {
    return QSettings(ToQString(app.m_pszRegistryKey), ToQString(app.m_pszAppName));
}

}  // namespace

CWinApp::CWinApp(const char16_t* appName) {
    if (appName)
        m_pszAppName = appName;
    s_app = this;
}

CWinApp::~CWinApp() {
    if (s_app == this)
        s_app = nullptr;
}

CWinApp* AfxGetApp() {
    return s_app;
}

void CWinApp::SetArguments(int argc, char** argv) {
    m_argv.assign(argv, argv + argc);
    m_nArgumentCount = argc;
    m_ppArgumentMemory = argv;
    m_lpCmdLine.clear();
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            m_lpCmdLine += u' ';
        m_lpCmdLine += FromUtf8(argv[i]);
    }
}

void CWinApp::ClearArgumentMemory() {
    for (int i = 1; i < m_nArgumentCount && m_ppArgumentMemory; ++i)
        std::memset(m_ppArgumentMemory[i], 0, std::strlen(m_ppArgumentMemory[i]));
}

BOOL CWinApp::InitInstance() {
    if (m_pszAppName.empty())
        m_pszAppName = AfxLoadString(AFX_IDS_APP_TITLE);
    return TRUE;
}

int CWinApp::ExitInstance() {
    return m_nExitCode;
}

int CWinApp::Run() {
    // A process without a main window has nothing to wait for.
    if (m_pMainWnd != nullptr) {
        AfxSetMainLoopLevel(QThread::currentThread()->loopLevel() + 1);
        QApplication::exec();
        AfxSetMainLoopLevel(0);
    }
    return ExitInstance();
}

void CWinApp::PostQuitMessage(int nExitCode) {
    m_nExitCode = nExitCode;
    QCoreApplication::exit(nExitCode);
}

void CWinApp::SetRegistryKey(const char16_t* key) {
    m_pszRegistryKey = key ? key : u"";
    if (m_pszAppName.empty())
        m_pszAppName = AfxLoadString(AFX_IDS_APP_TITLE);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    m_nMaxMRU = nMaxMRU;
    m_recentFiles.clear();
    QSettings settings = OpenSettings(*this);
    settings.beginGroup(QStringLiteral("Recent File List"));
    for (UINT i = 1; i <= nMaxMRU; ++i) {
        QString file = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!file.isEmpty())
            m_recentFiles.push_back(ToU16String(file));
    }
}

UINT CWinApp::GetProfileInt(const char16_t* section, const char16_t* entry, int nDefault) {
    QSettings settings = OpenSettings(*this);
    bool ok = false;
    int value = settings.value(ToQString(section) + QLatin1Char('/') + ToQString(entry)).toInt(&ok);
    return static_cast<UINT>(ok ? value : nDefault);
}

BOOL CWinApp::WriteProfileInt(const char16_t* section, const char16_t* entry, int nValue) {
    QSettings settings = OpenSettings(*this);
    settings.setValue(ToQString(section) + QLatin1Char('/') + ToQString(entry), nValue);
    settings.sync();
    return settings.status() == QSettings::NoError ? TRUE : FALSE;
}

int CWinAppEx::GetInt(const char16_t* entry, int nDefault) {
    return static_cast<int>(GetProfileInt(u"Workspace", entry, nDefault));
}

BOOL CWinAppEx::WriteInt(const char16_t* entry, int nValue) {
    return WriteProfileInt(u"Workspace", entry, nValue);
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return 1;
    app->SetArguments(argc, argv);
    if (!app->InitApplication())
        return app->ExitInstance();

    // The toolkit sees only the executable's name: the command line belongs to the
    // application and is never taken as toolkit switches.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    std::string exe = argc > 0 ? argv[0] : "tessera";
    int qtArgc = 1;
    char* qtArgv[] = {exe.data(), nullptr};
    QApplication qtApp(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    DeliverTerminateSignals(&qtApp);

    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}

BOOL AfxOleInit() {
    return s_oleInitFails ? FALSE : TRUE;
}
void AfxSetOleInitFailsForTesting(bool fails) {
    s_oleInitFails = fails;
}
void AfxEnableControlContainer() {}
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* p) {
    return p != nullptr ? TRUE : FALSE;
}

void AfxSetStringTable(const std::map<UINT, CString>* table) {
    s_stringTable = table;
}

CString AfxLoadString(UINT nID) {
    if (s_stringTable == nullptr)
        return CString();
    auto it = s_stringTable->find(nID);
    return it == s_stringTable->end() ? CString() : it->second;
}

void AfxSetMessageBoxHookForTesting(MessageBoxHook hook) {
    s_messageBoxHook = hook;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT /*nIDHelp*/) {
    CString text = AfxLoadString(nIDPrompt);
    if (s_messageBoxHook)
        return s_messageBoxHook(text, nType);
    CWinApp* app = AfxGetApp();
    QMessageBox box(QMessageBox::Warning, ToQString(app ? app->m_pszAppName : CString()),
                    ToQString(text), QMessageBox::Ok);
    AfxExecModal(box);
    return static_cast<int>(IDOK);
}
