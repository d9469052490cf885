#include "runtime/qt/Page.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWebEngineFullScreenRequest>
#include <QWidget>

#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWidget>

#include "runtime/qt/Browser.h"
#include "runtime/qt/RuntimeState.h"

namespace cefqt {
namespace {

CefString S(const QString& s) {
    return CefString(s.toStdU16String());
}

}  // namespace

Page::Page(QWebEngineProfile* profile, BrowserImpl* browser)
    : QWebEnginePage(profile), m_browser(browser) {
    setBackgroundColor(State().background);
    connect(this, &QWebEnginePage::loadingChanged, this, &Page::OnLoadingChanged);
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_dialogPolicy.NewDocument(); });
    connect(this, &QWebEnginePage::newWindowRequested, this, &Page::OnNewWindowRequested);
    // Fullscreen requests (a camera view's fullscreen button) are granted: the element
    // fills the browser's area until the page or Esc leaves it.
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [this](QWebEngineFullScreenRequest request) {
                m_fullScreen = request.toggleOn();
                request.accept();
                if (m_fullScreen)
                    qApp->installEventFilter(this);
                else
                    qApp->removeEventFilter(this);
            });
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

void Page::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    int code = NetErrorCode(info);
    if (code == 0 || m_browser->isClosed())
        return;
    CefRefPtr<CefClient> client = m_browser->client();
    CefRefPtr<CefLoadHandler> handler = client ? client->GetLoadHandler() : nullptr;
    if (!handler)
        return;
    // The engine reports the loads of the main frame only.
    handler->OnLoadError(m_browser, m_browser->GetMainFrame(), static_cast<ErrorCode>(code),
                         S(info.errorString()), S(info.url().toString()));
}

void Page::OnNewWindowRequested(QWebEngineNewWindowRequest& request) {
    CefRefPtr<CefClient> client = m_browser->client();
    if (!client || m_browser->isClosed())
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
    CefRefPtr<CefClient> popupClient = client;
    CefBrowserSettings settings;
    bool noJavascriptAccess = false;
    if (auto handler = client->GetLifeSpanHandler()) {
        // True: the client does not want the window; the page gets none.
        if (handler->OnBeforePopup(m_browser, m_browser->GetMainFrame(),
                                   S(request.requestedUrl().toString()), CefString(), features,
                                   windowInfo, popupClient, settings, &noJavascriptAccess))
            return;
    }
    CefRefPtr<BrowserImpl> popup =
        BrowserImpl::Create(windowInfo, popupClient, QUrl(), settings, /*isPopup=*/true);
    if (popup)
        request.openIn(popup->page());
}

}  // namespace cefqt
