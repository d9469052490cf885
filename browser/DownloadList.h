// The client's downloads: what the runtime reports of each is shown as a row in the
// download bar of the browser it came from (DownloadRowFor), the row's buttons act on it,
// its partial file is on record while it may be resumed, and a close of the main window
// asks first while one runs.
#pragma once

#include <map>
#include <memory>

#include "browser/DownloadRules.h"
#include "platform/BarBand.h"
#include "platform/CloseQuestion.h"
#include "platform/DownloadBar.h"
#include "platform/PartialDownloads.h"
#include "runtime/cef_client.h"

class DownloadList : public CDownloadBar::Owner {
public:
    // How long a complete download stays in the bar.
    static constexpr int kLingerMs = 10000;
    // The record of partial files in the storage folder.
    static constexpr char16_t kRecordName[] = u"PartialDownloads.json";

    DownloadList();
    ~DownloadList();

    // The band of the bars made from now on.
    void SetBand(BarBand band) { m_band = std::move(band); }

    // The runtime's report of a download (CefDownloadHandler::OnDownloadUpdated).
    void Updated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> item,
                 CefRefPtr<CefDownloadItemCallback> callback);
    // The browser is closing: its bar goes with it; its downloads go on, in heir's bar (the
    // main browser's, none when that one closes).
    void BrowserClosed(CefRefPtr<CefBrowser> browser, CefRefPtr<CefBrowser> heir);

    // The names of the downloads that a quit would cancel, oldest first.
    std::vector<CString> Running() const;
    // Asked before the main window closes: true when nothing runs or the user quits anyway.
    bool MayQuit(HWND window);

    // CDownloadBar::Owner
    void OnDownloadAction(unsigned nID, CDownloadBar::Action action) override;

    // The record of the storage folder the runtime uses (none while it keeps its storage in
    // memory), and the removal of the partial files a previous run left there (at start).
    static CString RecordPath();
    static int RemoveLeftovers();

    // The bar of a browser, if it has one (tests).
    const CDownloadBar* BarOf(CefRefPtr<CefBrowser> browser) const;

private:
    struct Download {
        int nBrowserId = 0;
        CString strPath;
        CString strName;
        CefRefPtr<CefDownloadItemCallback> callback;
        DownloadFacts facts;
    };

    void Show(uint32_t id, const Download& download);
    void Remove(uint32_t id);
    void Cancel(uint32_t id);
    void KeepRecord(const Download& download, bool first);
    void Forget(const CString& partial, bool removeFile);
    PartialDownloads& Record();
    CString PartialOf(const Download& download) const {
        return download.strPath + kPartialDownloadSuffix;
    }

    std::map<uint32_t, Download> m_downloads;  // by item id: in the order they began
    std::map<int, CefRefPtr<CefBrowser>> m_browsers;
    std::map<int, std::unique_ptr<CDownloadBar>> m_bars;  // by browser id
    BarBand m_band;
    std::unique_ptr<PartialDownloads> m_record;
    CCloseQuery m_closeQuery;
    // Tasks posted for later check this: the list may have gone by then.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
