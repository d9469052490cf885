#include "app/TesseraApp.h"

#include <unistd.h>

#include <cstdio>

#include "app/Folders.h"
#include "app/RuntimeSettings.h"
#include "app/Usage.h"
#include "browser/SimpleApp.h"
#include "platform/FolderLock.h"
#include "platform/System.h"
#include "platform/Translations.h"
#include "platform/Wnd.h"
#include "res/Resource.h"
#include "skin/SkinImageStore.h"

CTesseraApp::CTesseraApp() : CWinAppEx(TRUE) {}

CTesseraApp::~CTesseraApp() = default;

BOOL CTesseraApp::InitApplication() {
    // The command line may carry a password: it leaves the argument memory at once, so the
    // process list shows only the executable's name.
    ClearArgumentMemory();
    return CWinAppEx::InitApplication();
}

BOOL CTesseraApp::InitInstance() {
    // Every text of the client's own, and the toolkit's, in the desktop's language.
    AfxLoadTranslations(u"tessera",
                        ShippedFolderCandidates(GetModuleDirectory(), u"translations/"));
    RegisterResources();

    INITCOMMONCONTROLSEX controls;
    controls.dwSize = 8;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinAppEx::InitInstance();

    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED);
        return FALSE;
    }
    AfxEnableControlContainer();

    SetRegistryKey(u"Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    InitContextMenuManager();
    InitKeyboardManager();

    FolderChoice skin = ChooseSkinFolder(GetModuleDirectory());
    ReportFolderWarning(skin);
    CSkinImageStore::GetInstance()->SetSkinPath(skin.folder);

    // The runtime sees the arguments only where they are its own: a login is the main
    // frame's, whatever it holds (a user name that reads like a runtime switch too).
    const std::vector<std::string> args(m_argv.begin() + (m_argv.empty() ? 0 : 1), m_argv.end());
    const bool runtimeProcess =
        ClassifyCommandLine(args).kind == CommandLineRequest::Kind::RuntimeProcess;
    CefMainArgs mainArgs(runtimeProcess || m_argv.empty()
                             ? m_argv
                             : std::vector<std::string>(m_argv.begin(), m_argv.begin() + 1));
    CefRefPtr<SimpleApp> app(new SimpleApp);
    int exitCode = CefExecuteProcess(mainArgs, app, nullptr);
    if (exitCode >= 0)
        return exitCode;

    CefSettings settings;
    FillRuntimeSettings(settings, GetSystemDefaultLangID());
    if (!ClaimStorageFolder(settings.cache_path.ToString16()))
        return FALSE;
    // Chromium refuses to run its renderers sandboxed as root, so the runtime turns the
    // sandbox off there: the user hears of it once.
    if (::geteuid() == 0)
        std::fputs("tessera: warning: running as root, the page renderers run without a sandbox\n",
                   stderr);
    CefInitialize(mainArgs, settings, app, nullptr);
    CheckStorage(settings.cache_path.ToString16());

    return InitMainWindow();
}

void CTesseraApp::OnTerminateSignal() {
    // A signal to end closes the main window as the user would, so the engine shuts down in
    // order and its storage is written out.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->PostMessage(WM_CLOSE);
    else
        CWinAppEx::OnTerminateSignal();
}

int CTesseraApp::ExitInstance() {
    CSkinImageStore::DestroyInstance();
    // The engine has written out its storage by now (it stops with the main window).
    m_storageLock.reset();
    return CWinAppEx::ExitInstance();
}
