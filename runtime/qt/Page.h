// The page of one browser: turns the engine's page events (loads, address and title
// changes, find results, the end of its renderer, windows the page opens, its own close
// request) into the client's handler calls.
#pragma once

#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <chrono>

#include "runtime/LoadStall.h"

#include "runtime/PageDialogPolicy.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/JsDialogs.h"
#include "runtime/qt/MediaPlaying.h"

class QWebEngineFindTextResult;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;

namespace cefqt {

class BrowserImpl;

class Page : public QWebEnginePage {
    Q_OBJECT
public:
    Page(QWebEngineProfile* profile, BrowserImpl* browser);
    BrowserImpl* browser() const { return m_browser; }

    // The network error code of a finished load; 0 for a load that succeeded or that
    // ended with an HTTP status only.
    static int NetErrorCode(const QWebEngineLoadingInfo& info);
    // The HTTP status of a finished load; 0 for an address without HTTP.
    static int HttpStatusCode(const QWebEngineLoadingInfo& info);
    // An element of the page fills the browser's area.
    bool isFullScreen() const { return m_fullScreen; }
    // Asks the page whether it may be closed, as a browser asks before it closes a tab: the
    // page's leave-page question, if it has one. False when the user chose to stay. A page
    // that has not answered within kLeaveAnswerTimeout, and shows no question, may close;
    // so may a page that shows one of its own dialogs (its script waits there).
    bool AskToLeave();
    static constexpr std::chrono::milliseconds kLeaveAnswerTimeout{3000};

protected:
    // The client may keep a navigation of the page from happening (OnBeforeBrowse).
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Console messages stay in the page: they may carry addresses and what users typed.
    // Those of the runtime's own media reports are taken in.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override;
    // The page's own dialogs (JsDialogs.cpp).
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultText,
                          QString* result) override;

private:
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);
    // A main-frame load that stalls (LoadStallWatch) is stopped and reported as timed out.
    void WatchLoad();
    void OnStallVerdict(LoadStallWatch::Verdict verdict);
    // The load under way has committed its document: the current history entry was
    // committed after the load began.
    bool LoadCommitted() const;
    void OnUrlChanged(const QUrl& url);
    void OnTitleChanged(const QString& title);
    void OnFindTextFinished(const QWebEngineFindTextResult& result);
    void OnRenderProcessTerminated(RenderProcessTerminationStatus status, int exitCode);
    // The client's handler of one kind while the browser lives; none otherwise.
    template <typename H>
    CefRefPtr<H> Handler(CefRefPtr<H> (CefClient::*get)()) const {
        CefRefPtr<CefClient> client = m_browser->isClosed() ? nullptr : m_browser->client();
        return client ? (client.get()->*get)() : nullptr;
    }
    void OnNewWindowRequested(QWebEngineNewWindowRequest& request);
    void OnWindowCloseRequested();

    // Shows one of the page's dialogs; whether it was accepted, *text the prompt's answer.
    bool RunDialog(PageDialogKind kind, const QUrl& origin, const QString& message,
                   const QString& defaultText, QString* text);

    BrowserImpl* m_browser;  // outlives the page
    bool m_fullScreen = false;
    MediaPlaying m_video;  // the documents that play video
    void ReportVideoPlaying();
    PageDialogPolicy m_dialogPolicy;  // of the document shown
    // The close the user asked for, while the page is asked.
    struct CloseAsk {
        QEventLoop loop;
        QTimer silence;
        bool questionOpen = false;
        bool leave = true;
    };
    CloseAsk* m_closeAsk = nullptr;
    int m_dialogsOpen = 0;           // the page's own dialogs showing now (its script waits in one)
    bool m_redirectRefused = false;  // the main frame's load under way was sent on, and refused
    QUrl m_navigationUrl;            // where the main frame's latest navigation began
    LoadStallWatch m_stall;
    QTimer* m_stallTimer;  // owned (child)
    QDateTime m_loadStartedAt;
    int m_load = 0;           // the number of the load under way, for late answers
    bool m_looking = false;   // a look at the document is under way
    bool m_timedOut = false;  // the load under way was stopped as stalled
};

}  // namespace cefqt
