#include "runtime/qt/Downloads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <vector>

#include "platform/ModalLoop.h"
#include "platform/QtString.h"
#include "runtime/DownloadFiles.h"
#include "runtime/cef_client.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/DownloadBar.h"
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
        return m_request ? ToU16String(CleanSuggestedName(m_request->suggestedFileName()))
                         : CefString();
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

// The downloads of the profile: each goes to the client of the browser it came from, is
// shown in that browser's window, and has its partial file recorded while it runs.
class DownloadManager : public QObject {
    Q_OBJECT
public:
    explicit DownloadManager(QWebEngineProfile* profile)
        : QObject(profile),
          m_partials(profile->isOffTheRecord()
                         ? QString()
                         : QDir(profile->persistentStoragePath())
                               .filePath(QStringLiteral("PartialDownloads.json"))) {
        m_partials.RemoveLeftovers();
        connect(profile, &QWebEngineProfile::downloadRequested, this,
                &DownloadManager::OnRequested);
        // The engine makes a partial file a moment after the download starts: its identity
        // is recorded as soon as it appears, so that a client killed soon after is known.
        connect(&m_folders, &QFileSystemWatcher::directoryChanged, this, [this] {
            for (const Running& r : m_running)
                m_partials.Note(r.partial);
            UnwatchKnownFolders();
        });
        AfxAddCloseQuery(this, [this](QWidget* window) { return MayQuit(window); });
    }

    // Cancels what still runs, its partial files with it.
    void CancelAll() {
        for (const Running& r : std::vector<Running>(m_running)) {
            if (r.request)
                r.request->cancel();
            m_partials.Forget(r.partial, true);
        }
        m_running.clear();
    }

private:
    struct Running {
        QPointer<QWebEngineDownloadRequest> request;
        QString partial;
    };

    void OnRequested(QWebEngineDownloadRequest* request) {
        // The client of the browser the download came from decides, now: a request that
        // is not accepted during this call is dropped by the engine.
        CefRefPtr<BrowserImpl> browser = BrowserImpl::FromPage(request->page());
        CefRefPtr<CefDownloadHandler> handler = HandlerOf(browser.get());
        if (!handler) {
            request->cancel();
            return;
        }
        CefRefPtr<CefDownloadItem> item = new DownloadItem(request);
        QWidget* view = browser->view();
        {
            CefRefPtr<CefBeforeDownloadCallback> callback =
                new BeforeDownloadCallback(request, view ? view->window() : nullptr);
            handler->OnBeforeDownload(browser, item,
                                      ToU16String(CleanSuggestedName(request->suggestedFileName())),
                                      callback);
        }  // a callback the client did not keep has decided by now
        if (request->state() == QWebEngineDownloadRequest::DownloadCancelled)
            return;

        Track(request);
        // The bar of the browser's area: a child browser's lies in its parent window.
        if (view)
            DownloadBar::For(view->isWindow() ? view : view->parentWidget())
                ->Add(request, request->downloadFileName());
        auto updated = [request, browser, item] {
            if (CefRefPtr<CefDownloadHandler> h = HandlerOf(browser.get()))
                h->OnDownloadUpdated(browser, item, new DownloadItemCallback(request));
        };
        connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, request, updated);
        connect(request, &QWebEngineDownloadRequest::stateChanged, request, updated);
    }

    void Track(QWebEngineDownloadRequest* request) {
        const QString partial = QDir(request->downloadDirectory())
                                    .filePath(request->downloadFileName() + kPartialSuffix);
        m_partials.Add(partial);
        m_running.push_back(Running{request, partial});
        m_folders.addPath(request->downloadDirectory());
        UnwatchKnownFolders();
        connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this,
                [this, partial] { m_partials.Note(partial); });
        connect(request, &QWebEngineDownloadRequest::stateChanged, this,
                [this, request, partial](QWebEngineDownloadRequest::DownloadState state) {
                    if (state == QWebEngineDownloadRequest::DownloadInProgress) {
                        m_partials.Note(partial);
                        return;
                    }
                    if (state == QWebEngineDownloadRequest::DownloadRequested)
                        return;
                    // A complete download's file has its own name by now; a cancelled or
                    // failed one leaves nothing behind.
                    m_partials.Forget(partial,
                                      state != QWebEngineDownloadRequest::DownloadCompleted);
                    std::erase_if(m_running, [request](const Running& r) {
                        return !r.request || r.request == request;
                    });
                    UnwatchKnownFolders();
                });
    }

    // Folders stay watched while a running download's partial file there is not known.
    void UnwatchKnownFolders() {
        for (const QString& folder : m_folders.directories()) {
            const bool waiting =
                std::any_of(m_running.begin(), m_running.end(), [&](const Running& r) {
                    return QFileInfo(r.partial).absolutePath() == folder && !Known(r.partial);
                });
            if (!waiting)
                m_folders.removePath(folder);
        }
    }
    bool Known(const QString& partial) const {
        for (const PartialDownloads::Entry& e : m_partials.entries())
            if (e.path == partial)
                return e.known;
        return false;
    }

    std::vector<QWebEngineDownloadRequest*> InProgress() const {
        std::vector<QWebEngineDownloadRequest*> running;
        for (const Running& r : m_running)
            if (r.request && !r.request->isFinished())
                running.push_back(r.request);
        return running;
    }

    // Asked before the main window closes: a running download is lost with it.
    bool MayQuit(QWidget* window) {
        const std::vector<QWebEngineDownloadRequest*> running = InProgress();
        if (running.empty())
            return true;
        QMessageBox box(
            QMessageBox::Warning,
            running.size() == 1 ? QCoreApplication::translate("Downloads", "Download in progress")
                                : QCoreApplication::translate("Downloads", "Downloads in progress"),
            running.size() == 1
                ? QCoreApplication::translate("Downloads", "\"%1\" is still downloading.")
                      .arg(running[0]->downloadFileName())
                : QCoreApplication::translate("Downloads", "%1 downloads are still running.")
                      .arg(running.size()),
            QMessageBox::NoButton, window);
        box.setObjectName(QLatin1String(kQuitQuestionName));
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(QCoreApplication::translate(
            "Downloads", "Quitting now cancels what has not arrived yet."));
        QPushButton* quit = box.addButton(QCoreApplication::translate("Downloads", "&Quit anyway"),
                                          QMessageBox::DestructiveRole);
        QPushButton* keep = box.addButton(
            QCoreApplication::translate("Downloads", "&Keep downloading"), QMessageBox::RejectRole);
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
        AfxExecModal(box);
        return box.clickedButton() == quit;
    }

    PartialDownloads m_partials;
    std::vector<Running> m_running;
    QFileSystemWatcher m_folders;
};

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
