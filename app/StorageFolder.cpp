// One client per storage folder: the engine's storage cannot be shared between two
// clients, so a second start in the same folder hands over to the first.
#include <cerrno>  // program_invocation_short_name
#include <cstdio>

#include "app/TesseraApp.h"
#include "browser/DownloadList.h"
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
    switch (lock->Acquire(folder, [this] { ActivateMainWindow(); })) {
        case CFolderLock::Acquired:
            m_storageLock = std::move(lock);
            return TRUE;
        case CFolderLock::Unavailable:
            // The engine keeps its storage in memory where the folder cannot be written.
            return TRUE;
        case CFolderLock::HeldElsewhere:
            break;
    }
    std::string name = PrintablePath(folder);
    if (CFolderLock::AskHolderToActivate(folder, kActivateTimeoutMs)) {
        std::fprintf(stderr,
                     "%s: already running with the storage folder %s; brought it to the front\n",
                     program_invocation_short_name, name.c_str());
        m_nExitCode = 0;
    } else {
        std::fprintf(stderr, "%s: another client uses the storage folder %s and does not answer\n",
                     program_invocation_short_name, name.c_str());
        m_nExitCode = 1;
    }
    return FALSE;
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
