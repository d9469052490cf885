#include "runtime/qt/Downloads.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <map>
#include <vector>

#include "platform/ModalLoop.h"
#include "platform/QtString.h"
#include "runtime/DownloadFiles.h"
#include "runtime/cef_client.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/Page.h"
#include "runtime/qt/View.h"

namespace cefqt {
namespace {

std::function<QString(const QString&)>& SaveDialogAnswer() {
    static std::function<QString(const QString&)> answer;
    return answer;
}

uint32_t NextDownloadId() {
    static uint32_t last = 0;
    return ++last;
}

// One download as the client sees it. The engine may hand the same download over again
// as a new request (when it goes on after a failure, and after a resume), and a download
// that cannot go on is started anew as a request of its own: the item follows the
// request in hand, and the client sees one item from the save decision to the end.
// The values are read from the request before each report, so an item keeps its last
// state when the engine has let go of its request.
class DownloadItem : public CefDownloadItem {
public:
    DownloadItem(QWebEngineDownloadRequest* request, CefRefPtr<BrowserImpl> browser,
                 CefRefPtr<CefDownloadHandler> handler)
        : m_id(NextDownloadId()),
          m_browser(browser),
          m_handler(handler),
          m_url(request->url()),
          m_suggestedName(CleanSuggestedName(request->suggestedFileName())),
          m_mimeType(request->mimeType()) {
        Bind(request);
    }

    // CefDownloadItem
    bool IsValid() override { return true; }
    uint32_t GetId() override { return m_id; }
    bool IsInProgress() override {
        return State() == QWebEngineDownloadRequest::DownloadInProgress;
    }
    bool IsComplete() override { return State() == QWebEngineDownloadRequest::DownloadCompleted; }
    bool IsInterrupted() override {
        return State() == QWebEngineDownloadRequest::DownloadInterrupted;
    }
    bool IsCanceled() override { return State() == QWebEngineDownloadRequest::DownloadCancelled; }
    cef_download_interrupt_reason_t GetInterruptReason() override {
        return IsInterrupted() ? m_reason : CEF_DOWNLOAD_INTERRUPT_REASON_NONE;
    }
    int64_t GetReceivedBytes() override { return m_received; }
    int64_t GetTotalBytes() override { return m_total; }
    CefString GetFullPath() override { return ToU16String(m_path); }
    CefString GetURL() override { return ToU16String(m_url.toString()); }
    CefString GetSuggestedFileName() override { return ToU16String(m_suggestedName); }
    CefString GetMimeType() override { return ToU16String(m_mimeType); }

    QWebEngineDownloadRequest* request() const { return m_request; }
    void Bind(QWebEngineDownloadRequest* request) {
        m_request = request;
        Read();
    }
    // Takes the values of the request in hand.
    void Read() {
        if (!m_request)
            return;
        m_state = m_request->state();
        m_received = m_request->receivedBytes();
        m_total = m_request->totalBytes();
        m_reason = static_cast<cef_download_interrupt_reason_t>(m_request->interruptReason());
    }
    // The client's Cancel holds whatever the engine still reports of the request.
    void MarkCancelled() { m_cancelled = true; }
    bool Ended() { return IsComplete() || IsCanceled(); }

    // Where the bytes go: decided once, before the first report.
    const QString& path() const { return m_path; }
    void SetPath(const QString& path) { m_path = path; }
    const QUrl& url() const { return m_url; }
    CefRefPtr<BrowserImpl> browser() const { return m_browser; }
    CefRefPtr<CefDownloadHandler> handler() const { return m_handler; }
    // Started anew, waiting for the engine's request.
    bool restartPending = false;

private:
    QWebEngineDownloadRequest::DownloadState State() const {
        return m_cancelled ? QWebEngineDownloadRequest::DownloadCancelled : m_state;
    }

    const uint32_t m_id;
    CefRefPtr<BrowserImpl> m_browser;
    CefRefPtr<CefDownloadHandler> m_handler;
    QPointer<QWebEngineDownloadRequest> m_request;
    QUrl m_url;
    QString m_suggestedName;
    QString m_mimeType;
    QString m_path;
    QWebEngineDownloadRequest::DownloadState m_state = QWebEngineDownloadRequest::DownloadRequested;
    int64_t m_received = 0;
    int64_t m_total = -1;
    cef_download_interrupt_reason_t m_reason = CEF_DOWNLOAD_INTERRUPT_REASON_NONE;
    bool m_cancelled = false;
    IMPLEMENT_REFCOUNTING(DownloadItem);
};

// Continue() decides where the download goes; a callback released without a decision
// cancels it, so nothing is written that the client did not agree to.
class BeforeDownloadCallback : public CefBeforeDownloadCallback {
public:
    BeforeDownloadCallback(QWebEngineDownloadRequest* request, QWidget* window)
        : m_request(request), m_window(window) {}
    ~BeforeDownloadCallback() override { Decide(QString()); }

    void Continue(const CefString& downloadPath, bool showDialog) override {
        if (m_decided || !m_request)
            return;
        // A bare name or a relative path is taken in the user's download folder.
        QString path = ToQString(downloadPath.ToString16());
        if (path.isEmpty())
            path = CleanSuggestedName(m_request->suggestedFileName());
        if (QFileInfo(path).isRelative())
            path = QDir(DownloadFolder()).filePath(path);
        if (showDialog)
            path = AskSavePath(m_window, path);
        Decide(path);
    }

private:
    void Decide(const QString& path) {
        if (m_decided || !m_request)
            return;
        m_decided = true;
        if (path.isEmpty()) {
            m_request->cancel();
            return;
        }
        QFileInfo target(path);
        m_request->setDownloadDirectory(target.absolutePath());
        m_request->setDownloadFileName(target.fileName());
        m_request->accept();
    }

    QPointer<QWebEngineDownloadRequest> m_request;
    QPointer<QWidget> m_window;
    bool m_decided = false;
    IMPLEMENT_REFCOUNTING(BeforeDownloadCallback);
};

CefRefPtr<CefDownloadHandler> HandlerOf(BrowserImpl* browser) {
    if (!browser || browser->isClosed() || !browser->client())
        return nullptr;
    return browser->client()->GetDownloadHandler();
}

class DownloadManager;

class DownloadItemCallback : public CefDownloadItemCallback {
public:
    DownloadItemCallback(DownloadManager* manager, CefRefPtr<DownloadItem> item)
        : m_manager(manager), m_item(item) {}
    void Cancel() override;
    void Pause() override;
    void Resume() override;

private:
    QPointer<DownloadManager> m_manager;
    CefRefPtr<DownloadItem> m_item;
    IMPLEMENT_REFCOUNTING(DownloadItemCallback);
};

// The downloads of the profile: each is put to the client of the browser it came from,
// which decides where it goes, and is reported to that client until it ends.
class DownloadManager : public QObject {
    Q_OBJECT
public:
    explicit DownloadManager(QWebEngineProfile* profile) : QObject(profile) {
        connect(profile, &QWebEngineProfile::downloadRequested, this,
                &DownloadManager::OnRequested);
    }

    // Cancels what has not ended (shutdown); the clients hear of each.
    void CancelAll() {
        for (const auto& item : Items())
            if (!item->Ended())
                Cancel(item);
    }

    void Cancel(CefRefPtr<DownloadItem> item) {
        if (item->Ended())
            return;
        item->restartPending = false;
        item->MarkCancelled();
        if (QWebEngineDownloadRequest* request = item->request())
            request->cancel();
        Report(item);
    }

    void Pause(CefRefPtr<DownloadItem> item) {
        if (QWebEngineDownloadRequest* request = item->request())
            request->pause();
    }

    void Resume(CefRefPtr<DownloadItem> item) {
        QWebEngineDownloadRequest* request = item->request();
        if (item->Ended() || item->restartPending || !request)
            return;
        // The engine goes on where the server allows it, else from the start; a download
        // it gave up on is started anew, to the same file.
        if (!request->isFinished()) {
            if (request->isPaused() || item->IsInterrupted())
                request->resume();
            return;
        }
        if (!item->IsInterrupted())
            return;
        Page* page = item->browser() ? item->browser()->page() : nullptr;
        if (!page || item->browser()->isClosed())
            return;
        item->restartPending = true;
        page->download(item->url(), QFileInfo(item->path()).fileName());
    }

private:
    std::vector<CefRefPtr<DownloadItem>> Items() const {
        std::vector<CefRefPtr<DownloadItem>> items;
        for (const auto& [id, item] : m_items)
            items.push_back(item);
        return items;
    }

    void OnRequested(QWebEngineDownloadRequest* request) {
        // A download the client has decided on already: the engine going on with it, or
        // the start anew the client asked for. It keeps its path and its item.
        if (CefRefPtr<DownloadItem> item = Known(request)) {
            Follow(item, request);
            return;
        }
        // The client of the browser the download came from decides, now: a request that
        // is not accepted during this call is dropped by the engine.
        CefRefPtr<BrowserImpl> browser = BrowserImpl::FromPage(request->page());
        CefRefPtr<CefDownloadHandler> handler = HandlerOf(browser.get());
        if (!handler) {
            request->cancel();
            return;
        }
        CefRefPtr<DownloadItem> item = new DownloadItem(request, browser, handler);
        QWidget* view = browser->view();
        {
            CefRefPtr<CefBeforeDownloadCallback> callback =
                new BeforeDownloadCallback(request, view ? view->window() : nullptr);
            handler->OnBeforeDownload(browser, item.get(),
                                      ToU16String(CleanSuggestedName(request->suggestedFileName())),
                                      callback);
        }  // a callback the client did not keep has decided by now
        if (request->state() == QWebEngineDownloadRequest::DownloadCancelled ||
            request->state() == QWebEngineDownloadRequest::DownloadRequested)
            return;
        item->SetPath(QDir(request->downloadDirectory()).filePath(request->downloadFileName()));
        m_items[request->id()] = item;
        Watch(item, request);
        Report(item);
    }

    CefRefPtr<DownloadItem> Known(QWebEngineDownloadRequest* request) {
        auto it = m_items.find(request->id());
        if (it != m_items.end() && !it->second->Ended())
            return it->second;
        for (const auto& [id, item] : m_items) {
            if (item->restartPending && item->url() == request->url()) {
                item->restartPending = false;
                m_items[request->id()] = item;
                return item;
            }
        }
        return nullptr;
    }

    void Follow(CefRefPtr<DownloadItem> item, QWebEngineDownloadRequest* request) {
        const QFileInfo target(item->path());
        request->setDownloadDirectory(target.absolutePath());
        request->setDownloadFileName(target.fileName());
        request->accept();
        item->Bind(request);
        Watch(item, request);
        Report(item);
    }

    void Watch(CefRefPtr<DownloadItem> item, QWebEngineDownloadRequest* request) {
        // Only the request the item follows now speaks for it.
        auto changed = [this, item, request] {
            if (item->request() == request && !item->Ended()) {
                item->Read();
                Report(item);
            }
        };
        connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, changed);
        connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, changed);
        connect(request, &QWebEngineDownloadRequest::stateChanged, this, changed);
        connect(request, &QWebEngineDownloadRequest::isPausedChanged, this, changed);
    }

    void Report(CefRefPtr<DownloadItem> item) {
        // The client that decided hears of it, also once its browser has closed.
        CefRefPtr<CefDownloadItemCallback> callback = new DownloadItemCallback(this, item);
        item->handler()->OnDownloadUpdated(item->browser(), item.get(), callback);
        if (item->Ended())
            std::erase_if(m_items, [&](const auto& entry) { return entry.second == item; });
    }

    // By the engine's id of the request each follows (several ids for a download started
    // anew); until the download ends.
    std::map<quint32, CefRefPtr<DownloadItem>> m_items;
};

void DownloadItemCallback::Cancel() {
    if (m_manager)
        m_manager->Cancel(m_item);
}

void DownloadItemCallback::Pause() {
    if (m_manager)
        m_manager->Pause(m_item);
}

void DownloadItemCallback::Resume() {
    if (m_manager)
        m_manager->Resume(m_item);
}

}  // namespace

void HandleDownloads(QWebEngineProfile* profile) {
    new DownloadManager(profile);
}

void CancelDownloads(QWebEngineProfile* profile) {
    if (auto* manager = profile->findChild<DownloadManager*>())
        manager->CancelAll();
}

QString DownloadFolder() {
    // The user's download folder where it exists (a dialog opened on a missing folder
    // would fall back to the working directory), else the home folder.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return !downloads.isEmpty() && QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
}

QString AskSavePath(QWidget* parent, const QString& proposedPath) {
    if (AfxIsClosePending())
        return QString();
    if (SaveDialogAnswer())
        return SaveDialogAnswer()(proposedPath);
    const QFileInfo proposed(proposedPath);
    QFileDialog dialog(parent);
    dialog.setObjectName(QLatin1String(kSaveDialogName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    if (AfxExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void SetSaveDialogAnswerForTesting(std::function<QString(const QString& proposedPath)> answer) {
    SaveDialogAnswer() = std::move(answer);
}

}  // namespace cefqt

#include "Downloads.moc"
