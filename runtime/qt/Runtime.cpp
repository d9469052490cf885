// Process entry, initialisation, shutdown and tasks of the runtime, over Qt WebEngine.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QStyleHints>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "platform/ModalLoop.h"
#include "platform/QtString.h"
#include "platform/System.h"
#include "runtime/cef_app.h"
#include "runtime/cef_task.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/Downloads.h"
#include "runtime/qt/MediaPlaying.h"
#include "runtime/qt/Notifications.h"
#include "runtime/qt/Page.h"
#include "runtime/qt/PageBridge.h"
#include "runtime/qt/PermissionRequest.h"
#include "runtime/qt/Rendering.h"
#include "runtime/qt/RuntimeState.h"
#include "runtime/qt/View.h"
#include "runtime/qt/XErrors.h"

namespace cefqt {

RuntimeState& State() {
    static RuntimeState state;
    return state;
}

namespace {

// The engine's helper processes are its own executables; a process of ours started with
// a process-type switch is still answered as one that has done its work.
bool HasProcessTypeSwitch(const CefMainArgs& args) {
    for (size_t i = 1; i < args.argv().size(); ++i) {
        if (args.argv()[i].rfind("--type=", 0) == 0)
            return true;
    }
    return false;
}

void AppendChromiumFlag(const QByteArray& flag) {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + flag);
}

// The switches the application adds before the engine starts.
class CommandLine : public CefCommandLine {
public:
    bool HasSwitch(const CefString& name) override {
        return std::find_if(m_switches.begin(), m_switches.end(), [&](const auto& s) {
                   return s.first == name.ToString();
               }) != m_switches.end();
    }
    void AppendSwitch(const CefString& name) override {
        m_switches.push_back({name.ToString(), {}});
    }
    void AppendSwitchWithValue(const CefString& name, const CefString& value) override {
        m_switches.push_back({name.ToString(), value.ToString()});
    }
    const std::vector<std::pair<std::string, std::string>>& switches() const { return m_switches; }

private:
    std::vector<std::pair<std::string, std::string>> m_switches;
    IMPLEMENT_REFCOUNTING(CommandLine);
};

// Pages prefer the dark color scheme. The engine has no API for it: Qt WebEngine 6.4 takes
// it from the engine's dark-mode switch. From 6.8 on the engine takes the application's
// color scheme instead, over the switch; the application asks for dark, which a platform
// theme may refuse (X11's generic one keeps none), and where it does the page's preference
// of the engine's settings holds (its scheme 0 is dark).
void PreferDarkColorScheme() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QGuiApplication::styleHints()->setColorScheme(Qt::ColorScheme::Dark);
    AppendChromiumFlag("--blink-settings=preferredColorScheme=0");
#endif
    AppendChromiumFlag("--force-dark-mode");
}

// Gives the engine what the application asked for before it starts.
void ApplyCommandLine(CefRefPtr<CefApp> application) {
    if (!application)
        return;
    CefRefPtr<CommandLine> commandLine = new CommandLine;
    application->OnBeforeCommandLineProcessing(CefString(), commandLine.get());
    for (const auto& [name, value] : commandLine->switches()) {
        if (name == "force-dark-mode") {
            PreferDarkColorScheme();
            continue;
        }
        // A switch is one word of the engine's flags: nothing of it may start another.
        const QByteArray flag =
            QByteArray::fromStdString("--" + name + (value.empty() ? std::string() : "=" + value));
        if (!flag.contains(' ') && !flag.contains('\t') && !flag.contains('\n'))
            AppendChromiumFlag(flag);
    }
}

// The engine's stores that are keyed by whole page addresses, query included, are kept
// off the disk: the portal's start address carries the password.
// - Favicons maps every page address to its icon. Icons are not fetched at all (the
//   client shows none); a store left by an earlier run goes before the engine opens it.
// - Visited Links holds salted fingerprints of visited addresses, the salt beside them,
//   so a password can be guessed back from it. With a folder in the file's place the
//   engine keeps the table in memory only.
void KeepAddressStoresOffDisk(const QString& root) {
    QFile::remove(root + QStringLiteral("/Favicons"));
    QFile::remove(root + QStringLiteral("/Favicons-journal"));
    QString visitedLinks = root + QStringLiteral("/Visited Links");
    if (!QFileInfo(visitedLinks).isDir()) {
        QFile::remove(visitedLinks);
        QDir().mkpath(visitedLinks);
    }
}

// A named profile keeps its storage on disk under the cache folder; where that folder
// cannot be made the profile stays in memory, so pages still show. A relative folder is
// found from the working directory's own bytes, whatever they are.
QWebEngineProfile* CreateProfile(const CString& cachePath) {
    QString root = ToQString(MakeFolderForToolkit(AbsolutePath(cachePath)));
    bool usable = !root.isEmpty() && QFileInfo(root).isWritable();
    if (!usable)
        return new QWebEngineProfile();
    KeepAddressStoresOffDisk(root);
    auto* profile = new QWebEngineProfile(QStringLiteral("Default"));
    profile->setPersistentStoragePath(root);
    profile->setCachePath(root + QStringLiteral("/Cache"));
    // The HTTP cache is keyed by address, and the portal's start address carries the
    // password: keep the cache in memory so that it never reaches the disk.
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    return profile;
}

}  // namespace

}  // namespace cefqt

using namespace cefqt;

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> /*application*/,
                      void* /*sandboxInfo*/) {
    return HasProcessTypeSwitch(args) ? 0 : -1;
}

bool CefInitialize(const CefMainArgs& /*args*/, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void* /*sandboxInfo*/) {
    RuntimeState& state = State();
    if (state.initialized)
        return false;
    // Before the engine reads its switches and before the first view.
    ApplyRendering();
    KeepXErrorsNonFatal();
    ApplyCommandLine(application);

    // The settings record, field by field. Applied: cache_path (the profile's storage and
    // cache), locale (the engine's language and Accept-Language), background_color (every
    // page's background).
    // Nothing to apply: multi_threaded_message_loop (the engine calls back on the GUI
    // thread, which runs the application's own loop, so there is no second loop to move),
    // windowless_rendering_enabled (the engine renders every view in-process itself, with
    // no separate windowless mode), single_process and browser_subprocess_path (the engine
    // starts its own helper executables), no_sandbox (the renderer sandbox stays on; only
    // as root, where Chromium refuses to start sandboxed, is it turned off), size.
    // Ignored, as the engine offers no such setting or the client sets none:
    // command_line_args_disabled, persist_session_cookies, user_agent, product_version,
    // log_file, log_severity, javascript_flags, resources_dir_path, locales_dir_path,
    // pack_loading_disabled, remote_debugging_port, uncaught_exception_stack_size,
    // context_safety_implementation, ignore_certificate_errors.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Pages are exposed to assistive technologies as the engine builds them; on Linux this
    // engine does so only when told. It builds the tree only while one listens.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    // The engine's start-up report is for its own developers.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));

    QString locale = ToQString(settings.locale.ToString16());
    if (!locale.isEmpty()) {
        QLocale::setDefault(QLocale(locale));
        AppendChromiumFlag("--lang=" + locale.toLatin1());
    }
    uint32_t bg = settings.background_color;
    if ((bg >> 24) != 0)
        state.background = QColor((bg >> 16) & 0xFF, (bg >> 8) & 0xFF, bg & 0xFF);

    CString cachePath = settings.cache_path.ToString16();
    state.profile = cachePath.empty() ? new QWebEngineProfile() : CreateProfile(cachePath);
    if (!locale.isEmpty())
        state.profile->setHttpAcceptLanguage(locale);
    QWebEngineSettings* web = state.profile->settings();
    web->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
    // Local pages (the start and offline pages) may reach web addresses: this engine lets
    // a file page load nothing from the web otherwise, not even an image. Which files they
    // read is the client's to decide (CefRequestHandler::OnBeforeResourceLoad).
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // A failed load is the client's to show (OnLoadError), not the engine's.
    web->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    web->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    // Page icons would be stored by page address (see KeepAddressStoresOffDisk).
    web->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    KeepPermissionAnswersForTheProcess(state.profile);
    HandleDownloads(state.profile);
    // Before the main window closes at the user's request, each page in it may ask its
    // leave-page question.
    AfxAddCloseQuery(state.profile, [](QWidget* window) {
        for (BrowserImpl* browser : std::vector<BrowserImpl*>(State().browsers)) {
            QWidget* view = browser->view();
            if (view && view->window() == window && browser->page() &&
                !browser->page()->AskToLeave())
                return false;
        }
        return true;
    });
    PresentNotifications(state.profile);
    state.app = application;
    InstallPageBridge(state.profile, application);
    InstallMediaReports(state.profile);
    state.initialized = true;
    if (application) {
        if (auto handler = application->GetBrowserProcessHandler())
            handler->OnContextInitialized();
    }
    return true;
}

void CefShutdown() {
    RuntimeState& state = State();
    if (!state.initialized)
        return;
    // Every browser goes before the profile that its page belongs to; downloads still
    // running end with the client, and leave no partial file.
    DestroyAllBrowsers();
    CancelDownloads(state.profile);
    StopPresentingNotifications(state.profile);
    delete state.profile;
    state.profile = nullptr;
    state.app = nullptr;
    state.initialized = false;
}

namespace {

// The storage of the profile every browser shares.
class GlobalContext : public CefRequestContext {
public:
    CefString GetCachePath() override {
        QWebEngineProfile* profile = State().profile;
        if (!profile || profile->isOffTheRecord())
            return CefString();
        return ToU16String(profile->persistentStoragePath());
    }

private:
    IMPLEMENT_REFCOUNTING(GlobalContext);
};

}  // namespace

CefRefPtr<CefRequestContext> CefRequestContext::GetGlobalContext() {
    static CefRefPtr<CefRequestContext> context = new GlobalContext;
    return State().initialized ? context : nullptr;
}

void CefQuitMessageLoop() {
    // The engine runs no message loop of its own here: the application's loop is the
    // only one and ends with the main window. The call is accepted and does nothing.
}

namespace {

class ClosureTask : public CefTask {
public:
    explicit ClosureTask(std::function<void()> closure) : m_closure(std::move(closure)) {}
    void Execute() override {
        if (m_closure)
            m_closure();
    }

private:
    std::function<void()> m_closure;
    IMPLEMENT_REFCOUNTING(ClosureTask);
};

}  // namespace

CefRefPtr<CefTask> CefCreateClosureTask(std::function<void()> closure) {
    return new ClosureTask(std::move(closure));
}

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task) {
    // The GUI thread is the runtime's UI thread; other threads have no equivalent.
    if (threadId != TID_UI || !task || QCoreApplication::instance() == nullptr)
        return false;
    return QMetaObject::invokeMethod(
        QCoreApplication::instance(), [task] { task->Execute(); }, Qt::QueuedConnection);
}

bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64_t delayMs) {
    if (threadId != TID_UI || !task || QCoreApplication::instance() == nullptr)
        return false;
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        // A timer belongs to the thread that starts it: the GUI thread starts this one.
        return CefPostTask(TID_UI, CefCreateClosureTask([task, delayMs] {
                               CefPostDelayedTask(TID_UI, task, delayMs);
                           }));
    }
    const auto delay = std::chrono::milliseconds(std::max<int64_t>(0, delayMs));
    QTimer::singleShot(delay, QCoreApplication::instance(), [task] { task->Execute(); });
    return true;
}
