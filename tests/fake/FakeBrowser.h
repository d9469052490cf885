// Browsers, hosts, frames, menus and download callbacks without an engine: each records
// what the client asks of it.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/cef_client.h"

namespace fake {

class FakeBrowser;

class FakeHost : public CefBrowserHost {
public:
    struct DevToolsRequest {
        CefWindowInfo windowInfo;
        CefRefPtr<CefClient> client;
        CefPoint inspectAt;
    };
    explicit FakeHost(FakeBrowser* browser) : m_browser(browser) {}
    CefRefPtr<CefBrowser> GetBrowser() override;
    cef_window_handle_t GetWindowHandle() override { return windowHandle; }
    void SetFocus(bool focus) override { focusCalls.push_back(focus); }
    void Invalidate(cef_paint_element_type_t) override { ++invalidateCalls; }
    void ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                      const CefBrowserSettings&, const CefPoint& inspectAt) override {
        devToolsRequests.push_back({windowInfo, client, inspectAt});
    }
    void Print() override { ++printCalls; }
    void PrintPreview() override { ++printPreviewCalls; }
    double GetZoomLevel() override { return zoomLevel; }
    void SetZoomLevel(double level) override { zoomLevel = level; }
    void Find(const CefString& text, bool forward, bool matchCase, bool findNext) override {
        findRequests.push_back({text.ToString(), forward, matchCase, findNext});
    }
    void StopFinding(bool clearSelection) override { stopFindingCalls.push_back(clearSelection); }
    void ExitFullscreen(bool) override { ++exitFullscreenCalls; }
    void Detach() { m_browser = nullptr; }

    struct FindRequest {
        std::string text;
        bool forward, matchCase, findNext;
        bool operator==(const FindRequest&) const = default;
    };

    cef_window_handle_t windowHandle = nullptr;
    int printCalls = 0;
    int printPreviewCalls = 0;
    int exitFullscreenCalls = 0;
    std::vector<bool> focusCalls;
    int invalidateCalls = 0;
    std::vector<DevToolsRequest> devToolsRequests;
    double zoomLevel = 0;
    std::vector<FindRequest> findRequests;
    std::vector<bool> stopFindingCalls;

private:
    FakeBrowser* m_browser;  // cleared when the browser goes
    IMPLEMENT_REFCOUNTING(FakeHost);
};

class FakeFrame : public CefFrame {
public:
    bool IsMain() override { return true; }
    CefString GetURL() override { return url; }
    void LoadURL(const CefString& u) override { loadedUrls.push_back(u.ToString()); }
    void LoadString(const CefString& html, const CefString& u) override {
        loadedStrings.push_back({html.ToString(), u.ToString16()});
    }

    CefString url;
    std::vector<std::string> loadedUrls;
    std::vector<std::pair<std::string, std::u16string>> loadedStrings;  // (page, url)

private:
    IMPLEMENT_REFCOUNTING(FakeFrame);
};

class FakeBrowser : public CefBrowser {
public:
    FakeBrowser(int id, bool popup);
    ~FakeBrowser() override { host->Detach(); }
    CefRefPtr<CefBrowserHost> GetHost() override { return host.get(); }
    int GetIdentifier() override { return m_id; }
    bool IsPopup() override { return m_popup; }
    bool IsSame(CefRefPtr<CefBrowser> that) override {
        return that && that->GetIdentifier() == m_id;
    }
    CefRefPtr<CefFrame> GetMainFrame() override { return frame.get(); }
    void Reload() override { ++reloadCalls; }
    bool CanGoBack() override { return canGoBack; }
    void GoBack() override { ++backCalls; }
    bool CanGoForward() override { return canGoForward; }
    void GoForward() override { ++forwardCalls; }

    CefRefPtr<FakeHost> host;
    CefRefPtr<FakeFrame> frame = new FakeFrame;
    int reloadCalls = 0;
    bool canGoBack = false, canGoForward = false;
    int backCalls = 0, forwardCalls = 0;

private:
    const int m_id;
    const bool m_popup;
    IMPLEMENT_REFCOUNTING(FakeBrowser);
};

class FakeMenuModel : public CefMenuModel {
public:
    bool Clear() override {
        items.clear();
        ++clearCalls;
        return true;
    }
    int GetCount() override { return static_cast<int>(items.size()); }
    bool AddItem(int commandId, const CefString& label) override {
        items.push_back({commandId, label.ToString()});
        return true;
    }
    bool AddSeparator() override {
        items.push_back({-1, ""});
        return true;
    }
    int GetCommandIdAt(int index) override { return items.at(index).first; }
    CefString GetLabelAt(int index) override { return items.at(index).second; }
    bool SetEnabled(int commandId, bool enabled) override {
        for (const auto& item : items) {
            if (item.first == commandId && commandId != -1) {
                if (enabled)
                    disabled.erase(commandId);
                else
                    disabled.insert(commandId);
                return true;
            }
        }
        return false;
    }
    bool IsEnabled(int commandId) override { return disabled.count(commandId) == 0; }

    std::vector<std::pair<int, std::string>> items;
    std::set<int> disabled;  // command ids
    int clearCalls = 0;

private:
    IMPLEMENT_REFCOUNTING(FakeMenuModel);
};

class FakeParams : public CefContextMenuParams {
public:
    explicit FakeParams(int typeFlags, int editStateFlags = CM_EDITFLAG_NONE)
        : flags(typeFlags), editFlags(editStateFlags) {}
    int GetXCoord() override { return 0; }
    int GetYCoord() override { return 0; }
    TypeFlags GetTypeFlags() override { return static_cast<TypeFlags>(flags); }
    CefString GetLinkUrl() override { return {}; }
    CefString GetSourceUrl() override { return {}; }
    CefString GetSelectionText() override { return {}; }
    bool IsEditable() override { return (flags & CM_TYPEFLAG_EDITABLE) != 0; }
    EditStateFlags GetEditStateFlags() override { return static_cast<EditStateFlags>(editFlags); }
    int flags;
    int editFlags;

private:
    IMPLEMENT_REFCOUNTING(FakeParams);
};

class FakeDownloadCallback : public CefBeforeDownloadCallback {
public:
    void Continue(const CefString& path, bool showDialog) override {
        calls.push_back({path.ToString16(), showDialog});
    }
    std::vector<std::pair<std::u16string, bool>> calls;

private:
    IMPLEMENT_REFCOUNTING(FakeDownloadCallback);
};

// A download as the runtime reports it: the test sets its state between reports.
class FakeDownloadItem : public CefDownloadItem {
public:
    FakeDownloadItem(uint32_t id, std::u16string path) : id(id), path(std::move(path)) {}
    bool IsValid() override { return true; }
    uint32_t GetId() override { return id; }
    bool IsInProgress() override { return state == State::InProgress; }
    bool IsComplete() override { return state == State::Complete; }
    bool IsInterrupted() override { return state == State::Interrupted; }
    bool IsCanceled() override { return state == State::Cancelled; }
    cef_download_interrupt_reason_t GetInterruptReason() override { return reason; }
    int64_t GetReceivedBytes() override { return received; }
    int64_t GetTotalBytes() override { return total; }
    CefString GetFullPath() override { return CefString(path); }
    CefString GetURL() override { return CefString("http://127.0.0.1/file"); }
    CefString GetSuggestedFileName() override { return CefString(u"file"); }
    CefString GetMimeType() override { return CefString("application/octet-stream"); }

    enum class State { InProgress, Complete, Interrupted, Cancelled };
    uint32_t id;
    std::u16string path;
    State state = State::InProgress;
    cef_download_interrupt_reason_t reason = CEF_DOWNLOAD_INTERRUPT_REASON_NONE;
    int64_t received = 0;
    int64_t total = -1;

private:
    IMPLEMENT_REFCOUNTING(FakeDownloadItem);
};

class FakeDownloadItemCallback : public CefDownloadItemCallback {
public:
    void Cancel() override { calls.push_back("cancel"); }
    void Pause() override { calls.push_back("pause"); }
    void Resume() override { calls.push_back("resume"); }
    std::vector<std::string> calls;

private:
    IMPLEMENT_REFCOUNTING(FakeDownloadItemCallback);
};

}  // namespace fake
