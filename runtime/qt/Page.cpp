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
#include <QWidget>

#include "platform/QtString.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/Permissions.h"
#include "runtime/qt/RuntimeState.h"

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
    // A page that closes its own window goes the way a user's close goes.
    connect(this, &QWebEnginePage::windowCloseRequested, this, [this] {
        if (QWidget* window = m_browser->GetWindowHandle())
            window->window()->close();
    });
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
    if (timedOut)
        handler->OnLoadError(browser, frame, ERR_TIMED_OUT, u"net::ERR_TIMED_OUT",
                             ToU16String(info.url().toString()));
    else if (const int code = NetErrorCode(info); code == 0)
        handler->OnLoadEnd(browser, frame, HttpStatusCode(info));
    else
        handler->OnLoadError(browser, frame, static_cast<ErrorCode>(code),
                             ToU16String(info.errorString()), ToU16String(info.url().toString()));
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
    if (CefRefPtr<CefRequestHandler> handler = Handler(&CefClient::GetRequestHandler))
        handler->OnRenderProcessTerminated(m_browser, TerminationStatusOf(status), exitCode);
}

void Page::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
    CefRefPtr<CefClient> client = m_browser->client();
    if (!client || m_browser->isClosed())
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
