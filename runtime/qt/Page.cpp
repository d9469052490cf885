#include "runtime/qt/Page.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWidget>
#include <utility>

#include "platform/ModalLoop.h"
#include "platform/QtString.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/Permissions.h"
#include "runtime/qt/RuntimeState.h"
#include "runtime/qt/View.h"

namespace cefqt {
namespace {

TerminationStatus TerminationStatusOf(QWebEnginePage::RenderProcessTerminationStatus status) {
    switch (status) {
        case QWebEnginePage::KilledTerminationStatus:
            return TS_PROCESS_WAS_KILLED;
        case QWebEnginePage::CrashedTerminationStatus:
            return TS_PROCESS_CRASHED;
        default:  // it exited
            return TS_ABNORMAL_TERMINATION;
    }
}

cef_transition_type_t TransitionOf(QWebEnginePage::NavigationType type) {
    switch (type) {
        case QWebEnginePage::NavigationTypeTyped:
            return TT_EXPLICIT;
        case QWebEnginePage::NavigationTypeFormSubmitted:
            return TT_FORM_SUBMIT;
        case QWebEnginePage::NavigationTypeBackForward:
            return TT_FORWARD_BACK_FLAG;
        case QWebEnginePage::NavigationTypeReload:
            return TT_RELOAD;
        default:  // a link, a script, a server's redirect
            return TT_LINK;
    }
}

// A frame as far as the engine names it: its address, and whether it is the top one.
class NamedFrame : public CefFrame {
public:
    NamedFrame(const QUrl& url, bool main) : m_url(ToU16String(url.toString())), m_main(main) {}
    bool IsMain() override { return m_main; }
    CefString GetURL() override { return m_url; }
    // The engine offers the embedder no way into a frame it only names.
    void LoadURL(const CefString&) override {}
    void LoadString(const CefString&, const CefString&) override {}

private:
    CefString m_url;
    bool m_main;
    IMPLEMENT_REFCOUNTING(NamedFrame);
};

// Every request of the page, put to the client of its browser, with the document it is
// made for: the engine's own top document address. The page's url() can lag behind it: a
// new document's first requests came while it still named the one before.
class RequestGate : public QWebEngineUrlRequestInterceptor {
public:
    RequestGate(Page* page, BrowserImpl* browser)
        : QWebEngineUrlRequestInterceptor(page), m_browser(browser) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        CefRefPtr<CefClient> client = m_browser->isClosed() ? nullptr : m_browser->client();
        CefRefPtr<CefRequestHandler> handler = client ? client->GetRequestHandler() : nullptr;
        if (!handler)
            return;
        CefRefPtr<CefFrame> document(new NamedFrame(info.firstPartyUrl(), true));
        if (handler->OnBeforeResourceLoad(
                m_browser, document, ToU16String(info.requestUrl().toString(QUrl::FullyEncoded)),
                static_cast<cef_resource_type_t>(info.resourceType())))
            info.block(true);
    }

private:
    BrowserImpl* m_browser;  // outlives the page
};

cef_window_open_disposition_t DispositionOf(QWebEngineNewWindowRequest::DestinationType type) {
    switch (type) {
        case QWebEngineNewWindowRequest::InNewTab:
            return WOD_NEW_FOREGROUND_TAB;
        case QWebEngineNewWindowRequest::InNewBackgroundTab:
            return WOD_NEW_BACKGROUND_TAB;
        case QWebEngineNewWindowRequest::InNewDialog:
            return WOD_NEW_POPUP;
        case QWebEngineNewWindowRequest::InNewWindow:
        default:
            return WOD_NEW_WINDOW;
    }
}

// How long a main-frame load may stall: TESSERA_LOAD_TIMEOUT in seconds, else 30 s.
LoadStallWatch::Clock::duration LoadTimeout() {
    return LoadTimeoutFromText(qgetenv("TESSERA_LOAD_TIMEOUT").constData());
}

}  // namespace

Page::Page(QWebEngineProfile* profile, BrowserImpl* browser)
    : QWebEnginePage(profile),
      m_browser(browser),
      m_stall(LoadTimeout()),
      m_stallTimer(new QTimer(this)) {
    setBackgroundColor(State().background);
    setUrlRequestInterceptor(new RequestGate(this, browser));
    // The watch looks four times within the timeout, at most ten times a second.
    using std::chrono::milliseconds;
    m_stallTimer->setInterval(std::max(
        milliseconds(100), std::chrono::duration_cast<milliseconds>(m_stall.timeout() / 4)));
    connect(m_stallTimer, &QTimer::timeout, this, &Page::WatchLoad);
    connect(this, &QWebEnginePage::loadingChanged, this, &Page::OnLoadingChanged);
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_dialogPolicy.NewDocument(); });
    connect(this, &QWebEnginePage::urlChanged, this, &Page::OnUrlChanged);
    connect(this, &QWebEnginePage::titleChanged, this, &Page::OnTitleChanged);
    connect(this, &QWebEnginePage::renderProcessTerminated, this, &Page::OnRenderProcessTerminated);
    connect(this, &QWebEnginePage::newWindowRequested, this, &Page::OnNewWindowRequested);
    connect(this, &QWebEnginePage::findTextFinished, this, &Page::OnFindTextFinished);
    HandlePermissionRequests(this);
    // Fullscreen requests (a camera view's fullscreen button) are granted: the element
    // fills the browser's area until the page or Esc leaves it; the client hears of each
    // change, to take the window along.
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest request) {
                m_fullScreen = request.toggleOn();
                request.accept();
                if (m_fullScreen)
                    qApp->installEventFilter(this);
                else
                    qApp->removeEventFilter(this);
                if (CefRefPtr<CefDisplayHandler> handler = Handler(&CefClient::GetDisplayHandler))
                    handler->OnFullscreenModeChange(m_browser, m_fullScreen);
            });
    // An invalid certificate is never accepted, and nothing offers to: the load fails
    // and the client's error page names the engine's error.
    connect(this, &QWebEnginePage::certificateError, this,
            [](QWebEngineCertificateError error) { error.rejectCertificate(); });
    // A page's own window.print() prints as the print command does.
    connect(this, &QWebEnginePage::printRequested, this, [this] {
        if (!m_browser->isClosed())
            m_browser->Print();
    });
    connect(this, &QWebEnginePage::windowCloseRequested, this, &Page::OnWindowCloseRequested);
}

void Page::OnWindowCloseRequested() {
    // The answer to the close the user asked for: the page may be left.
    if (m_closeAsk) {
        m_closeAsk->leave = true;
        m_closeAsk->loop.quit();
        return;
    }
    // The page's own window.close(). A window of its own goes the way a user's close
    // goes; a browser within another window goes unless its client keeps it.
    QWidget* view = m_browser->GetWindowHandle();
    if (!view)
        return;
    if (view->isWindow()) {
        view->close();
        return;
    }
    if (CefRefPtr<CefLifeSpanHandler> handler = Handler(&CefClient::GetLifeSpanHandler);
        handler && handler->DoClose(m_browser))
        return;
    // Not from within the page's own signal.
    CefRefPtr<BrowserImpl> browser = m_browser;
    QMetaObject::invokeMethod(
        qApp,
        [browser] {
            if (!browser->isClosed())
                browser->Destroy();
        },
        Qt::QueuedConnection);
}

bool Page::AskToLeave() {
    if (m_closeAsk || AfxIsClosePending() || m_browser->isClosed())
        return true;
    // A page showing its own dialog is held in it: its renderer could take the close
    // request only once the dialog has gone, which the close itself dismisses, and would
    // then carry out a close request of a page already being put away. It may be left.
    if (m_dialogsOpen > 0)
        return true;
    CloseAsk ask;
    m_closeAsk = &ask;
    // A page that neither answers nor asks its question within a moment (busy, or its
    // renderer gone) does not hold the close.
    ask.silence.setSingleShot(true);
    ask.silence.setInterval(kLeaveAnswerTimeout);
    QObject::connect(&ask.silence, &QTimer::timeout, &ask.loop, [&ask] {
        if (!ask.questionOpen)
            ask.loop.quit();
    });
    ask.silence.start();
    QPointer<Page> self(this);
    {
        CModalLoop modal([&ask] { ask.loop.quit(); });
        triggerAction(QWebEnginePage::RequestClose);
        ask.loop.exec();
    }
    if (self)
        m_closeAsk = nullptr;
    return ask.leave;
}

bool Page::eventFilter(QObject* watched, QEvent* event) {
    // While an element is fullscreen, Esc pressed anywhere in this browser's window leaves
    // it, as in a browser; the page does not see that key.
    if (m_fullScreen && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        QWidget* view = m_browser->GetWindowHandle();
        auto* target = qobject_cast<QWidget*>(watched);
        if (view && target && (target == view || view->isAncestorOf(target))) {
            triggerAction(QWebEnginePage::ExitFullScreen);
            return true;
        }
    }
    return QWebEnginePage::eventFilter(watched, event);
}

bool Page::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isMainFrame && type != NavigationTypeRedirect) {
        m_redirectRefused = false;
        m_navigationUrl = url;
    }
    CefRefPtr<CefRequestHandler> handler = Handler(&CefClient::GetRequestHandler);
    if (!handler)
        return true;
    CefRefPtr<CefFrame> frame =
        isMainFrame ? m_browser->GetMainFrame() : CefRefPtr<CefFrame>(new NamedFrame(url, false));
    const bool redirect = type == NavigationTypeRedirect;
    // The engine names no gesture here, and gives a script's navigation the type of a
    // link's: one the page starts right after the user's click or key in this browser
    // counts as the user's.
    const bool gesture = !redirect && m_browser->view() && m_browser->view()->HasUserActivation();
    if (!handler->OnBeforeBrowse(m_browser, frame, ToU16String(url.toString(QUrl::FullyEncoded)),
                                 TransitionOf(type), gesture, redirect))
        return true;
    // The engine ends a cancelled load as stopped; one its server sent on is told as failed.
    if (isMainFrame && redirect)
        m_redirectRefused = true;
    return false;
}

int Page::HttpStatusCode(const QWebEngineLoadingInfo& info) {
    // The engine gives a page's HTTP status as the "error" of its load; addresses without
    // HTTP have none.
    const bool http = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain ||
                      info.url().scheme().startsWith(QLatin1String("http"));
    return http ? info.errorCode() : 0;
}

int Page::NetErrorCode(const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            return ERR_ABORTED;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            // A response with an HTTP error status is still a loaded page.
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
                return 0;
            if (info.errorCode() == 0)
                return ERR_FAILED;
            return info.errorCode() < 0 ? info.errorCode() : -info.errorCode();
        default:
            return 0;
    }
}

bool Page::LoadCommitted() const {
    const QDateTime committed = history()->currentItem().lastVisited();
    return committed.isValid() && committed >= m_loadStartedAt;
}

void Page::WatchLoad() {
    if (!m_stall.Active() || m_looking) {
        if (!m_stall.Active())
            m_stallTimer->stop();
        return;
    }
    if (!LoadCommitted()) {
        OnStallVerdict(m_stall.Check(LoadStallWatch::Clock::now(), false, false, 0));
        return;
    }
    // The load's document is in place: whether its parser still reads the body, and how
    // much of it there is, asked in a world of the runtime's own that pages do not see.
    m_looking = true;
    QPointer<Page> self(this);
    const int load = m_load;
    runJavaScript(QStringLiteral("[document.readyState, document.documentElement ? "
                                 "document.documentElement.outerHTML.length : 0]"),
                  QWebEngineScript::ApplicationWorld, [self, load](const QVariant& result) {
                      if (!self || self->m_load != load)
                          return;
                      self->m_looking = false;
                      const QVariantList look = result.toList();
                      const bool reading = look.value(0).toString() == QLatin1String("loading");
                      self->OnStallVerdict(self->m_stall.Check(
                          LoadStallWatch::Clock::now(), true, reading, look.value(1).toLongLong()));
                  });
}

void Page::OnStallVerdict(LoadStallWatch::Verdict verdict) {
    if (verdict == LoadStallWatch::Verdict::Wait)
        return;
    m_stallTimer->stop();
    if (verdict == LoadStallWatch::Verdict::GiveUp) {
        m_timedOut = true;
        triggerAction(QWebEnginePage::Stop);
    }
}

void Page::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        ++m_load;
        m_looking = false;
        m_timedOut = false;
        m_loadStartedAt = QDateTime::currentDateTimeUtc();
        m_stall.Started(LoadStallWatch::Clock::now());
        m_stallTimer->start();
    } else {
        m_stall.Ended();
        m_stallTimer->stop();
    }
    const bool timedOut = std::exchange(m_timedOut, false);
    CefRefPtr<CefLoadHandler> handler = Handler(&CefClient::GetLoadHandler);
    if (!handler)
        return;
    CefRefPtr<CefBrowser> browser = m_browser;
    CefRefPtr<CefFrame> frame = m_browser->GetMainFrame();
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        handler->OnLoadingStateChange(browser, true, history()->canGoBack(),
                                      history()->canGoForward());
        handler->OnLoadStart(browser, frame);
        return;
    }
    // The engine reports the loads of the main frame only. One stopped as stalled ends as
    // the engine's own timeout does.
    int code = NetErrorCode(info);
    QString errorText = info.errorString();
    QUrl failedUrl = info.url();
    if (timedOut) {
        code = ERR_TIMED_OUT;
        errorText = QStringLiteral("net::ERR_TIMED_OUT");
    } else if (std::exchange(m_redirectRefused, false) && code != 0) {
        // The address asked for failed; the one it was sent on to is never shown.
        code = ERR_UNSAFE_REDIRECT;
        errorText = QStringLiteral("net::ERR_UNSAFE_REDIRECT");
        if (m_navigationUrl.isValid())
            failedUrl = m_navigationUrl;
    }
    if (code == 0)
        handler->OnLoadEnd(browser, frame, HttpStatusCode(info));
    else
        handler->OnLoadError(browser, frame, static_cast<ErrorCode>(code), ToU16String(errorText),
                             ToU16String(failedUrl.toString()));
    // The handler may have begun another load (the error page) or closed the browser.
    if (!m_browser->isClosed() && !isLoading())
        handler->OnLoadingStateChange(browser, false, history()->canGoBack(),
                                      history()->canGoForward());
}

void Page::OnUrlChanged(const QUrl& url) {
    if (CefRefPtr<CefDisplayHandler> handler = Handler(&CefClient::GetDisplayHandler))
        handler->OnAddressChange(m_browser, m_browser->GetMainFrame(), ToU16String(url.toString()));
}

void Page::OnTitleChanged(const QString& title) {
    if (CefRefPtr<CefDisplayHandler> handler = Handler(&CefClient::GetDisplayHandler))
        handler->OnTitleChange(m_browser, ToU16String(title));
}

void Page::OnFindTextFinished(const QWebEngineFindTextResult& result) {
    if (CefRefPtr<CefFindHandler> handler = Handler(&CefClient::GetFindHandler))
        handler->OnFindResult(m_browser, result.numberOfMatches(), result.activeMatch());
}

void Page::OnRenderProcessTerminated(RenderProcessTerminationStatus status, int exitCode) {
    // Its documents went with the renderer, their videos too.
    if (m_video.Reset())
        ReportVideoPlaying();
    if (CefRefPtr<CefRequestHandler> handler = Handler(&CefClient::GetRequestHandler))
        handler->OnRenderProcessTerminated(m_browser, TerminationStatusOf(status), exitCode);
}

void Page::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                    const QString&) {
    if (std::optional<MediaReport> report = ParseMediaReport(message))
        if (m_video.Report(*report))
            ReportVideoPlaying();
}

void Page::ReportVideoPlaying() {
    if (CefRefPtr<CefDisplayHandler> handler = Handler(&CefClient::GetDisplayHandler))
        handler->OnVideoPlayingChange(m_browser, m_video.IsPlaying());
}

void Page::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
    CefRefPtr<CefClient> client = m_browser->client();
    if (!client || m_browser->isClosed())
        return;
    // Where drops may not open what was dropped, a dropped link or file gets no window
    // either: the engine asks for one as if the page's link had (Qt 6.8 does, and opens the
    // drop there whatever the page's settings say).
    if (!settings()->testAttribute(QWebEngineSettings::NavigateOnDropEnabled) &&
        m_browser->view() && m_browser->view()->TakeDroppedAddress(request.requestedUrl()))
        return;
    // A page that may not open windows on its own gets none without a user gesture,
    // whatever way the request came.
    if (!request.isUserInitiated() &&
        !settings()->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows))
        return;

    CefPopupFeatures features;
    QRect geometry = request.requestedGeometry();
    if (geometry.isValid()) {
        features.x = geometry.x();
        features.y = geometry.y();
        features.width = geometry.width();
        features.height = geometry.height();
        features.xSet = features.ySet = features.widthSet = features.heightSet = true;
    }
    CefWindowInfo windowInfo;
    windowInfo.SetAsPopup(nullptr, CefString());
    if (features.widthSet && features.heightSet) {
        windowInfo.width = features.width;
        windowInfo.height = features.height;
    }
    // The new window starts from its opener's client and settings.
    CefRefPtr<CefClient> popupClient = client;
    CefBrowserSettings popupSettings = m_browser->settings();
    bool noJavascriptAccess = false;
    if (auto handler = client->GetLifeSpanHandler()) {
        // True: the client does not want the window; the page gets none.
        if (handler->OnBeforePopup(m_browser, m_browser->GetMainFrame(),
                                   ToU16String(request.requestedUrl().toString()), CefString(),
                                   DispositionOf(request.destination()), request.isUserInitiated(),
                                   features, windowInfo, popupClient, popupSettings,
                                   &noJavascriptAccess))
            return;
    }
    CefRefPtr<BrowserImpl> popup =
        BrowserImpl::Create(windowInfo, popupClient, QUrl(), popupSettings, /*isPopup=*/true);
    if (popup)
        request.openIn(popup->page());
}

}  // namespace cefqt
