#include "platform/WinApp.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#include <cstdlib>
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
volatile sig_atomic_t s_loopStarted = 0;

void OnTerminateSignal(int sig) {
    if (!s_loopStarted) {
        // Start-up is still running and nothing would read the pipe before it ends: end
        // the process as the signal's default action does.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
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

// While the toolkit starts, its messages are held back: a start without a display ends in
// the toolkit's fatal error, which is told as the display that could not be opened.
QtMessageHandler s_previousHandler = nullptr;
struct HeldMessage {
    QtMsgType type;
    const char* category;  // the toolkit's categories are static texts
    QString text;
};
std::vector<HeldMessage>* s_heldMessages = nullptr;

// The display the toolkit was to open, as the user would name it.
std::string DisplayName() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool wayland = platform.startsWith("wayland");
    const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
    const QByteArray name = qgetenv(variable);
    if (name.isEmpty())
        return std::string("(") + variable + " is not set)";
    return '"' + name.toStdString() + '"';
}

void ToolkitStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Nothing has started yet that would need an orderly end.
        std::fprintf(stderr, "tessera: cannot open display %s\n", DisplayName().c_str());
        std::fflush(stderr);
        ::_exit(1);
    }
    if (s_heldMessages)
        s_heldMessages->push_back(HeldMessage{type, context.category, text});
}

// The user's configuration folder, as bytes: $XDG_CONFIG_HOME, else $HOME/.config.
std::string ConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config)
        return config;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.config";
    return QFile::encodeName(QDir::homePath()).toStdString() + "/.config";
}

// The settings file, <config folder>/<registry key>/<application title>.conf, and only that
// file. Anything but a regular file there (a FIFO would hold the reader until someone
// writes to it) counts as no file: reads give the defaults and writes are dropped.
std::unique_ptr<QSettings> OpenSettings(const CWinApp& app) {
    CString key = app.m_pszRegistryKey.empty() ? u"Unknown Organization" : app.m_pszRegistryKey;
    CString folder = FromNativeBytes(ConfigFolder()) + u"/" + key;
    CString file = folder + u"/" + app.m_pszAppName + u".conf";
    if (!IsRegularFileOrMissing(ToNativeBytes(file)))
        return nullptr;
    std::string bytes = ToNativeBytes(folder);
    if (QFile::encodeName(ToQString(folder)).toStdString() != bytes) {
        // A folder name that is not UTF-8 is reached through a descriptor of the folder.
        folder = MakeFolderForToolkit(folder);
        if (folder.empty())
            return nullptr;
        file = folder + u"/" + app.m_pszAppName + u".conf";
    }
    return std::make_unique<QSettings>(ToQString(file), QSettings::IniFormat);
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
        m_lpCmdLine += FromNativeBytes(argv[i]);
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
        s_loopStarted = 1;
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
    std::unique_ptr<QSettings> settings = OpenSettings(*this);
    if (!settings)
        return;
    settings->beginGroup(QStringLiteral("Recent File List"));
    for (UINT i = 1; i <= nMaxMRU; ++i) {
        QString file = settings->value(QStringLiteral("File%1").arg(i)).toString();
        if (!file.isEmpty())
            m_recentFiles.push_back(ToU16String(file));
    }
}

UINT CWinApp::GetProfileInt(const char16_t* section, const char16_t* entry, int nDefault) {
    std::unique_ptr<QSettings> settings = OpenSettings(*this);
    bool ok = false;
    int value =
        settings
            ? settings->value(ToQString(section) + QLatin1Char('/') + ToQString(entry)).toInt(&ok)
            : 0;
    return static_cast<UINT>(ok ? value : nDefault);
}

BOOL CWinApp::WriteProfileInt(const char16_t* section, const char16_t* entry, int nValue) {
    std::unique_ptr<QSettings> settings = OpenSettings(*this);
    if (!settings)
        return FALSE;
    settings->setValue(ToQString(section) + QLatin1Char('/') + ToQString(entry), nValue);
    settings->sync();
    return settings->status() == QSettings::NoError ? TRUE : FALSE;
}

std::optional<CString> CWinApp::GetProfileValue(const char16_t* section, const char16_t* entry) {
    std::unique_ptr<QSettings> settings = OpenSettings(*this);
    if (!settings)
        return std::nullopt;
    const QVariant value =
        settings->value(ToQString(section) + QLatin1Char('/') + ToQString(entry));
    if (!value.isValid())
        return std::nullopt;
    // A list (a value with commas in it) comes back joined as it was written.
    if (value.typeId() == QMetaType::QStringList)
        return ToU16String(value.toStringList().join(QLatin1Char(',')));
    return ToU16String(value.toString());
}

BOOL CWinApp::WriteProfileString(const char16_t* section, const char16_t* entry,
                                 const CString& value) {
    std::unique_ptr<QSettings> settings = OpenSettings(*this);
    if (!settings)
        return FALSE;
    settings->setValue(ToQString(section) + QLatin1Char('/') + ToQString(entry), ToQString(value));
    settings->sync();
    return settings->status() == QSettings::NoError ? TRUE : FALSE;
}

std::optional<CString> CWinAppEx::GetValue(const char16_t* entry) {
    return GetProfileValue(u"Workspace", entry);
}

BOOL CWinAppEx::WriteString(const char16_t* entry, const CString& value) {
    return WriteProfileString(u"Workspace", entry, value);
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
    std::vector<HeldMessage> held;
    s_heldMessages = &held;
    s_previousHandler = qInstallMessageHandler(ToolkitStartMessage);
    QApplication qtApp(qtArgc, qtArgv);
    qInstallMessageHandler(s_previousHandler);
    s_heldMessages = nullptr;
    for (const HeldMessage& m : held)
        qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category), m.text);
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
