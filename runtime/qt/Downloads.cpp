#include "runtime/qt/Downloads.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include "platform/QtString.h"
#include "runtime/cef_client.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/View.h"

namespace cefqt {
namespace {

std::function<QString(const QString&)>& SaveDialogAnswer() {
    static std::function<QString(const QString&)> answer;
    return answer;
}

// The client's view of one download; it reads the request while the engine keeps it.
class DownloadItem : public CefDownloadItem {
public:
    explicit DownloadItem(QWebEngineDownloadRequest* request) : m_request(request) {}
    bool IsValid() override { return !m_request.isNull(); }
    bool IsInProgress() override {
        return m_request && m_request->state() == QWebEngineDownloadRequest::DownloadInProgress;
    }
    bool IsComplete() override {
        return m_request && m_request->state() == QWebEngineDownloadRequest::DownloadCompleted;
    }
    bool IsCanceled() override {
        return m_request && m_request->state() == QWebEngineDownloadRequest::DownloadCancelled;
    }
    int64_t GetReceivedBytes() override { return m_request ? m_request->receivedBytes() : 0; }
    int64_t GetTotalBytes() override { return m_request ? m_request->totalBytes() : 0; }
    CefString GetFullPath() override {
        if (!m_request)
            return CefString();
        return ToU16String(
            QDir(m_request->downloadDirectory()).filePath(m_request->downloadFileName()));
    }
    CefString GetURL() override {
        return m_request ? ToU16String(m_request->url().toString()) : CefString();
    }
    CefString GetSuggestedFileName() override {
        return m_request ? ToU16String(m_request->suggestedFileName()) : CefString();
    }
    CefString GetMimeType() override {
        return m_request ? ToU16String(m_request->mimeType()) : CefString();
    }

private:
    QPointer<QWebEngineDownloadRequest> m_request;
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
        QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QString path = ToQString(downloadPath.ToString16());
        if (path.isEmpty())
            path = m_request->suggestedFileName();
        if (QFileInfo(path).isRelative())
            path = QDir(downloads).filePath(path);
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

class DownloadItemCallback : public CefDownloadItemCallback {
public:
    explicit DownloadItemCallback(QWebEngineDownloadRequest* request) : m_request(request) {}
    void Cancel() override {
        if (m_request)
            m_request->cancel();
    }

private:
    QPointer<QWebEngineDownloadRequest> m_request;
    IMPLEMENT_REFCOUNTING(DownloadItemCallback);
};

CefRefPtr<CefDownloadHandler> HandlerOf(BrowserImpl* browser) {
    if (!browser || browser->isClosed() || !browser->client())
        return nullptr;
    return browser->client()->GetDownloadHandler();
}

void OnDownloadRequested(QWebEngineDownloadRequest* request) {
    // The client of the browser the download came from decides, now: a request that
    // is not accepted during this call is dropped by the engine.
    CefRefPtr<BrowserImpl> browser = BrowserImpl::FromPage(request->page());
    CefRefPtr<CefDownloadHandler> handler = HandlerOf(browser.get());
    if (!handler) {
        request->cancel();
        return;
    }
    CefRefPtr<CefDownloadItem> item = new DownloadItem(request);
    QWidget* window = browser->view() ? browser->view()->window() : nullptr;
    {
        CefRefPtr<CefBeforeDownloadCallback> callback = new BeforeDownloadCallback(request, window);
        handler->OnBeforeDownload(browser, item, ToU16String(request->suggestedFileName()),
                                  callback);
    }  // a callback the client did not keep has decided by now
    if (request->state() == QWebEngineDownloadRequest::DownloadCancelled)
        return;

    auto updated = [request, browser, item] {
        if (CefRefPtr<CefDownloadHandler> h = HandlerOf(browser.get()))
            h->OnDownloadUpdated(browser, item, new DownloadItemCallback(request));
    };
    QObject::connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, request, updated);
    QObject::connect(request, &QWebEngineDownloadRequest::stateChanged, request, updated);
}

}  // namespace

void HandleDownloads(QWebEngineProfile* profile) {
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &OnDownloadRequested);
}

QString AskSavePath(QWidget* parent, const QString& proposedPath) {
    if (SaveDialogAnswer())
        return SaveDialogAnswer()(proposedPath);
    return QFileDialog::getSaveFileName(parent, QString(), proposedPath);
}

void SetSaveDialogAnswerForTesting(std::function<QString(const QString& proposedPath)> answer) {
    SaveDialogAnswer() = std::move(answer);
}

}  // namespace cefqt
