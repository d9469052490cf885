// The application object: start-up, the run loop, exit, the settings store and the
// platform set-up steps an application calls during start-up.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

class CWnd;
class CDocTemplate;
class CCommandLineInfo;
struct CRuntimeClass;

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Routes a command id; true when a handler took it.
    virtual BOOL OnCmdMsg(UINT nID) {
        (void)nID;
        return FALSE;
    }
    virtual const CRuntimeClass* GetRuntimeClass() const { return nullptr; }
};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char16_t* appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Runs before the toolkit starts, right after the arguments were read.
    virtual BOOL InitApplication() { return TRUE; }
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs the message loop until the main window is gone; then ExitInstance.
    virtual int Run();
    virtual void PreLoadState() {}

    void SetRegistryKey(const char16_t* key);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    UINT GetProfileInt(const char16_t* section, const char16_t* entry, int nDefault);
    BOOL WriteProfileInt(const char16_t* section, const char16_t* entry, int nValue);
    // A value as the store holds it, as text; none when it holds none.
    std::optional<CString> GetProfileValue(const char16_t* section, const char16_t* entry);
    BOOL WriteProfileString(const char16_t* section, const char16_t* entry, const CString& value);

    // Document handling: the application owns its templates.
    void AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate);
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    virtual void OnFileNew();
    virtual void OnFileOpen() {}
    virtual void OnFilePrintSetup();
    BOOL OnCmdMsg(UINT nID) override;

    // Everything after the executable's name, the arguments joined by single blanks.
    CString m_lpCmdLine;
    // Copies of the arguments as the process received them (argv[0] first).
    std::vector<std::string> m_argv;
    CWnd* m_pMainWnd = nullptr;
    CString m_pszAppName;
    CString m_pszRegistryKey;
    std::vector<CString> m_recentFiles;

    // Called by AfxWinMain before InitApplication: keeps copies of the arguments and where
    // the process holds them.
    void SetArguments(int argc, char** argv);
    // Clears every argument after the executable's name from the process's argument memory,
    // which the process list shows; the copies stay.
    void ClearArgumentMemory();
    // Ends the message loop with this exit code (the platform's PostQuitMessage).
    void PostQuitMessage(int nExitCode);
    // SIGTERM, SIGINT or SIGHUP reached the process (AfxWinMain takes them over once the
    // toolkit runs): called on the main thread, from the message loop. Ends the loop with
    // exit code 0.
    virtual void OnTerminateSignal() { PostQuitMessage(0); }

protected:
    int m_nExitCode = 0;
    UINT m_nMaxMRU = 0;
    int m_nArgumentCount = 0;
    char** m_ppArgumentMemory = nullptr;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

class CWinAppEx : public CWinApp {
public:
    explicit CWinAppEx(BOOL bResourceSmartUpdate = FALSE, const char16_t* appName = nullptr)
        : CWinApp(appName), m_bResourceSmartUpdate(bResourceSmartUpdate) {}

    // Values under the application's workspace section of the settings store.
    int GetInt(const char16_t* entry, int nDefault = 0);
    BOOL WriteInt(const char16_t* entry, int nValue);
    std::optional<CString> GetValue(const char16_t* entry);
    BOOL WriteString(const char16_t* entry, const CString& value);

    BOOL InitContextMenuManager() { return TRUE; }
    BOOL InitKeyboardManager() { return TRUE; }
    BOOL InitTooltipManager() { return TRUE; }

    // The context-menu manager's named menus (name -> menu resource id).
    std::map<CString, UINT> m_contextMenus;
    void AddContextMenu(const CString& name, UINT nMenuId) { m_contextMenus[name] = nMenuId; }

protected:
    BOOL m_bResourceSmartUpdate;
};

CWinApp* AfxGetApp();

// The executable's entry: builds the toolkit's application, runs the application object.
int AfxWinMain(int argc, char** argv);

// Platform set-up steps with no equivalent here; they succeed. OLE's failure can be
// switched on for tests.
BOOL AfxOleInit();
void AfxSetOleInitFailsForTesting(bool fails);
void AfxEnableControlContainer();
struct INITCOMMONCONTROLSEX {
    DWORD dwSize = 0;
    DWORD dwICC = 0;
};
constexpr DWORD ICC_WIN95_CLASSES = 0xFF;
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* p);

// String resources: the application registers its table; lookups of unknown ids give "".
void AfxSetStringTable(const std::map<UINT, CString>* table);
CString AfxLoadString(UINT nID);

// A modal message box with a string resource; returns the button pressed (IDOK).
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
// Tests can watch message boxes instead of showing them.
using MessageBoxHook = int (*)(const CString& text, UINT nType);
void AfxSetMessageBoxHookForTesting(MessageBoxHook hook);
