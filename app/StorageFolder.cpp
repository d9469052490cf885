// One client per storage folder: the engine's storage cannot be shared between two
// clients, so a second start in the same folder hands over to the first.
#include <cerrno>  // program_invocation_short_name
#include <cstdio>

#include "app/TesseraApp.h"
#include "browser/DownloadList.h"
#include "frame/MainFrm.h"
#include "frame/SignIn.h"
#include "platform/FolderLock.h"
#include "platform/System.h"
#include "platform/Wnd.h"

namespace {

// How long a second start waits to reach the first.
constexpr int kActivateTimeoutMs = 2000;

}  // namespace

BOOL CTesseraApp::ClaimStorageFolder(const CString& cachePath) {
    if (cachePath.empty())
        return TRUE;  // storage in memory: nothing to share
    CString folder = AbsolutePath(cachePath);
    auto lock = std::make_unique<CFolderLock>();
    switch (lock->Acquire(folder,
                          [this](const std::string& payload) { OnActivationRequest(payload); })) {
        case CFolderLock::Acquired:
            m_storageLock = std::move(lock);
            return TRUE;
        case CFolderLock::Unavailable:
            // The engine keeps its storage in memory where the folder cannot be written.
            return TRUE;
        case CFolderLock::NotAFile:
            // Nobody's lock: running on the storage could lose a running client's writes.
            std::fprintf(stderr,
                         "%s: the lock file %s is not a regular file; remove it, then start "
                         "again\n",
                         program_invocation_short_name,
                         PrintablePath(CFolderLock::LockFile(folder)).c_str());
            m_nExitCode = 1;
            return FALSE;
        case CFolderLock::HeldElsewhere:
            break;
    }
    std::string name = PrintablePath(folder);
    // A login of the command line goes to the running client, which signs in with it.
    const std::string payload =
        m_lpCmdLine.empty() ? std::string() : LoginHandOver(SplitCommandLine(m_lpCmdLine));
    if (CFolderLock::AskHolderToActivate(folder, kActivateTimeoutMs, payload)) {
        std::fprintf(stderr, "%s: already running with the storage folder %s; %s\n",
                     program_invocation_short_name, name.c_str(),
                     payload.empty() ? "brought it to the front"
                                     : "brought it to the front and signed it in");
        m_nExitCode = 0;
    } else {
        std::fprintf(stderr, "%s: another client uses the storage folder %s and does not answer\n",
                     program_invocation_short_name, name.c_str());
        m_nExitCode = 1;
    }
    return FALSE;
}

void CTesseraApp::OnActivationRequest(const std::string& payload) {
    ActivateMainWindow();
    if (payload.empty())
        return;
    std::optional<Credentials> login = LoginFromHandOver(payload);
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd); frame && login)
        frame->SignIn(*login, std::nullopt);
}

void CTesseraApp::ActivateMainWindow() {
    if (m_pMainWnd == nullptr)
        return;  // still starting: the window shows at the front when it comes
    if (m_pMainWnd->IsIconic())
        m_pMainWnd->ShowWindow(SW_RESTORE);
    m_pMainWnd->SetForegroundWindow();
}

void CTesseraApp::CheckStorage(const CString& cachePath) {
    CefRefPtr<CefRequestContext> context = CefRequestContext::GetGlobalContext();
    const bool kept = context && !context->GetCachePath().empty();
    if (!cachePath.empty() && !kept) {
        // Pages still show, but cookies, local storage and databases on disk are not seen
        // and nothing is kept: said here and in the window.
        m_strUnsavedStorage = AbsolutePath(cachePath);
        std::fprintf(stderr,
                     "%s: the storage folder %s is read-only: nothing is saved this run "
                     "(cookies, local storage)\n",
                     program_invocation_short_name, PrintablePath(m_strUnsavedStorage).c_str());
    }
    DownloadList::RemoveLeftovers();
}
