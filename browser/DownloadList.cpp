#include "browser/DownloadList.h"

#include "platform/Shell.h"
#include "runtime/cef_task.h"

namespace {

CString FileNameOf(const CString& path) {
    const size_t slash = path.rfind(u'/');
    return slash == CString::npos ? path : path.substr(slash + 1);
}

CString FolderOf(const CString& path) {
    const size_t slash = path.rfind(u'/');
    return slash == CString::npos ? CString() : path.substr(0, slash);
}

}  // namespace

DownloadList::DownloadList() : m_closeQuery([this](HWND window) { return MayQuit(window); }) {}

DownloadList::~DownloadList() = default;

CString DownloadList::RecordPath() {
    CefRefPtr<CefRequestContext> context = CefRequestContext::GetGlobalContext();
    const CString folder = context ? context->GetCachePath().ToString16() : CString();
    return folder.empty() ? CString() : folder + u"/" + kRecordName;
}

int DownloadList::RemoveLeftovers() {
    const CString path = RecordPath();
    return path.empty() ? 0 : PartialDownloads(path).RemoveLeftovers();
}

PartialDownloads& DownloadList::Record() {
    if (!m_record)
        m_record = std::make_unique<PartialDownloads>(RecordPath());
    return *m_record;
}

void DownloadList::Updated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                           CefRefPtr<CefDownloadItemCallback> callback) {
    const uint32_t id = item->GetId();
    auto it = m_downloads.find(id);
    const bool first = it == m_downloads.end();
    if (first) {
        const CString path = item->GetFullPath().ToString16();
        if (path.empty() || item->IsCanceled())
            return;  // nothing of it reached the disk
        Download download;
        download.nBrowserId = browser ? browser->GetIdentifier() : 0;
        download.strPath = path;
        download.strName = FileNameOf(path);
        it = m_downloads.emplace(id, std::move(download)).first;
        if (browser)
            m_browsers.emplace(it->second.nBrowserId, browser);
    }
    Download& download = it->second;
    download.callback = callback;
    download.facts = DownloadFactsOf(item);
    KeepRecord(download, first);
    if (download.facts.phase == DownloadPhase::Cancelled) {
        Remove(id);
        return;
    }
    Show(id, download);
    if (download.facts.phase == DownloadPhase::Complete) {
        // It leaves the bar after a while; the user may take it away sooner.
        std::weak_ptr<bool> alive = m_alive;
        CefPostDelayedTask(TID_UI, CefCreateClosureTask([this, alive, id] {
                               if (!alive.expired())
                                   Remove(id);
                           }),
                           kLingerMs);
    }
}

void DownloadList::KeepRecord(const Download& download, bool first) {
    const CString partial = PartialOf(download);
    switch (download.facts.phase) {
        case DownloadPhase::InProgress:
        case DownloadPhase::Interrupted:  // kept for a retry
            if (first)
                Record().Add(partial);
            else
                Record().Note(partial, download.facts.phase == DownloadPhase::InProgress);
            break;
        case DownloadPhase::Complete:  // the file has its own name now
            Forget(partial, false);
            break;
        case DownloadPhase::Cancelled:
            Forget(partial, true);
            break;
    }
}

void DownloadList::Forget(const CString& partial, bool removeFile) {
    if (!m_record)
        return;
    m_record->Forget(partial, removeFile);
    // The record (and its watch on folders) lives while it has something to keep.
    if (m_record->entries().empty())
        m_record.reset();
}

void DownloadList::Show(uint32_t id, const Download& download) {
    std::optional<CDownloadBar::Row> row = DownloadRowFor(download.strName, download.facts);
    auto browser = m_browsers.find(download.nBrowserId);
    if (!row || browser == m_browsers.end())
        return;
    std::unique_ptr<CDownloadBar>& bar = m_bars[download.nBrowserId];
    if (!bar)
        bar = std::make_unique<CDownloadBar>(browser->second->GetHost()->GetWindowHandle(), this,
                                             m_band);
    bar->SetRow(id, *row);
}

void DownloadList::Remove(uint32_t id) {
    auto it = m_downloads.find(id);
    if (it == m_downloads.end())
        return;
    if (it->second.facts.phase != DownloadPhase::Complete)
        Forget(PartialOf(it->second), true);
    auto bar = m_bars.find(it->second.nBrowserId);
    if (bar != m_bars.end())
        bar->second->RemoveRow(id);
    m_downloads.erase(it);
}

void DownloadList::Cancel(uint32_t id) {
    auto it = m_downloads.find(id);
    if (it == m_downloads.end())
        return;
    // The runtime reports the cancel, which takes the row and the partial file; whatever
    // it says, both go now.
    if (CefRefPtr<CefDownloadItemCallback> callback = it->second.callback)
        callback->Cancel();
    Remove(id);
}

void DownloadList::OnDownloadAction(unsigned nID, CDownloadBar::Action action) {
    auto it = m_downloads.find(nID);
    if (it == m_downloads.end())
        return;
    switch (action) {
        case CDownloadBar::kCancel:
            Cancel(nID);
            break;
        case CDownloadBar::kRetry:
            if (it->second.callback)
                it->second.callback->Resume();
            break;
        case CDownloadBar::kShowInFolder: {
            const CString folder = FolderOf(it->second.strPath);
            Remove(nID);
            ShellOpenFolder(folder);
            break;
        }
        case CDownloadBar::kDismiss:
            if (it->second.facts.phase == DownloadPhase::Complete)
                Remove(nID);
            else
                Cancel(nID);
            break;
    }
}

void DownloadList::BrowserClosed(CefRefPtr<CefBrowser> browser, CefRefPtr<CefBrowser> heir) {
    const int closed = browser->GetIdentifier();
    m_bars.erase(closed);
    m_browsers.erase(closed);
    // Its downloads go on, shown from now on in the bar of the browser that stays.
    if (!heir || heir->GetIdentifier() == closed)
        return;
    m_browsers.emplace(heir->GetIdentifier(), heir);
    for (auto& [id, download] : m_downloads) {
        if (download.nBrowserId != closed)
            continue;
        download.nBrowserId = heir->GetIdentifier();
        Show(id, download);
    }
}

std::vector<CString> DownloadList::Running() const {
    std::vector<CString> names;
    for (const auto& [id, download] : m_downloads)
        if (DownloadIsRunning(download.facts))
            names.push_back(download.strName);
    return names;
}

bool DownloadList::MayQuit(HWND window) {
    std::optional<QuestionBox> question = QuitQuestionFor(Running());
    return !question || AfxAskQuestion(window, *question);
}

const CDownloadBar* DownloadList::BarOf(CefRefPtr<CefBrowser> browser) const {
    auto it = m_bars.find(browser->GetIdentifier());
    return it == m_bars.end() ? nullptr : it->second.get();
}
