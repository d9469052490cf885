#include "runtime/qt/Browser.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWebEngineHistory>
#include <QWebEngineSettings>
#include <algorithm>
#include <cmath>

#include "platform/QtString.h"
#include "platform/System.h"
#include "platform/Wnd.h"
#include "runtime/cef_task.h"
#include "runtime/qt/Page.h"
#include "runtime/qt/Printing.h"
#include "runtime/qt/RuntimeState.h"
#include "runtime/qt/View.h"

namespace cefqt {
namespace {

// A setting the browser's record gives, over the profile's default.
void ApplyState(Page* page, QWebEngineSettings::WebAttribute attribute, cef_state_t state) {
    if (state != STATE_DEFAULT)
        page->settings()->setAttribute(attribute, state == STATE_ENABLED);
}

// Top-level windows whose size the description leaves to the window system.
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
// Room the window system's title bar and borders take around a window's page.
constexpr int kFrameAllowanceWidth = 16;
constexpr int kFrameAllowanceHeight = 48;

// The size of a window of its own: the one wanted, bounded so that with its window
// system frame it fits the screen's work area (at a large scale factor the default
// size or a page's requested one can exceed the screen, and the window's title bar and
// close button would lie beyond it).
QSize FittedWindowSize(QSize wanted, const QScreen* screen) {
    if (!screen)
        return wanted;
    const QSize area = screen->availableGeometry().size();
    return wanted.boundedTo(QSize(std::max(1, area.width() - kFrameAllowanceWidth),
                                  std::max(1, area.height() - kFrameAllowanceHeight)));
}

class FrameImpl : public CefFrame {
public:
    explicit FrameImpl(BrowserImpl* browser) : m_browser(browser) {}
    bool IsMain() override { return true; }
    CefString GetURL() override {
        return m_browser && m_browser->page()
                   ? CefString(ToU16String(m_browser->StandsAt().toString()))
                   : CefString();
    }
    void LoadURL(const CefString& url) override {
        if (Page* page = m_browser ? m_browser->page() : nullptr)
            page->load(UrlFromString(ToQString(url.ToString16())));
    }
    void LoadString(const CefString& html, const CefString& url) override {
        if (m_browser)
            m_browser->ShowText(ToQString(html.ToString16()),
                                UrlFromString(ToQString(url.ToString16())));
    }
    void Detach() { m_browser = nullptr; }

private:
    BrowserImpl* m_browser;  // cleared when the browser goes
    IMPLEMENT_REFCOUNTING(FrameImpl);
};

}  // namespace

BrowserImpl::BrowserImpl(CefRefPtr<CefClient> client, bool isPopup)
    : m_id(State().nextBrowserId++), m_isPopup(isPopup), m_client(std::move(client)) {
    m_mainFrame = new FrameImpl(this);
}

BrowserImpl::~BrowserImpl() = default;

CefRefPtr<BrowserImpl> BrowserImpl::Create(const CefWindowInfo& windowInfo,
                                           CefRefPtr<CefClient> client, const QUrl& url,
                                           const CefBrowserSettings& settings, bool isPopup) {
    RuntimeState& state = State();
    if (!state.initialized)
        return nullptr;
    CefRefPtr<BrowserImpl> browser = new BrowserImpl(client, isPopup);
    browser->m_page = new Page(state.profile, browser.get());
    browser->m_settings = settings;
    ApplyState(browser->m_page, QWebEngineSettings::LocalStorageEnabled, settings.local_storage);
    // Without it the engine's popup rule holds: window.open outside a user gesture gets null.
    ApplyState(browser->m_page, QWebEngineSettings::JavascriptCanOpenWindows,
               settings.javascript_open_windows);
    ApplyState(browser->m_page, QWebEngineSettings::NavigateOnDropEnabled,
               settings.navigate_on_drop);

    bool child = (windowInfo.style & WS_CHILD) && windowInfo.parent_window != nullptr;
    // A child lives in its parent's client area (a frame's inside of its own band); a
    // window of its own gets a hidden parent that takes the keys its page leaves.
    auto* view =
        new View(browser.get(), child ? AfxChildHost(windowInfo.parent_window)
                                      : new UnhandledKeys(browser.get(), windowInfo.parent_window));
    browser->m_view = view;
    view->setPage(browser->m_page);
    if (child) {
        view->setGeometry(windowInfo.x, windowInfo.y, windowInfo.width, windowInfo.height);
    } else {
        // A window of its own (kept above its parent window, if it names one), placed
        // by the window system unless the description gives a position.
        view->setWindowFlag(Qt::Window);
        view->setAttribute(Qt::WA_DeleteOnClose);
        if (!windowInfo.window_name.empty())
            view->setWindowTitle(ToQString(windowInfo.window_name.ToString16()));
        // No larger than the virtual desktop: the size comes from the page (window.open's
        // features) or the window system, and painting a window of tens of thousands of
        // pixels a side exhausts memory or crashes the painter.
        const QSize desktop(GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK));
        if (!desktop.isEmpty())
            view->setMaximumSize(desktop);
        bool sized = windowInfo.width != CW_USEDEFAULT && windowInfo.height != CW_USEDEFAULT &&
                     windowInfo.width > 0 && windowInfo.height > 0;
        const QScreen* screen = windowInfo.parent_window ? windowInfo.parent_window->screen()
                                                         : QGuiApplication::primaryScreen();
        view->resize(FittedWindowSize(QSize(sized ? windowInfo.width : kDefaultWidth,
                                            sized ? windowInfo.height : kDefaultHeight),
                                      screen));
        if (windowInfo.x != CW_USEDEFAULT && windowInfo.y != CW_USEDEFAULT &&
            (windowInfo.x != 0 || windowInfo.y != 0))
            view->move(windowInfo.x, windowInfo.y);
    }
    QObject::connect(view, &QObject::destroyed, [raw = browser.get()] { raw->OnViewDestroyed(); });

    state.browsers.push_back(browser.get());
    browser->AddRef();  // the runtime's own reference, dropped when the browser closes
    if (!url.isEmpty())
        browser->m_page->load(url);
    if (windowInfo.style & WS_VISIBLE)
        view->show();

    // Reported after the request has returned, as the runtime does.
    CefPostTask(TID_UI, CefCreateClosureTask([browser] {
                    if (browser->m_closed || !browser->m_client)
                        return;
                    if (auto handler = browser->m_client->GetLifeSpanHandler())
                        handler->OnAfterCreated(browser);
                }));
    return browser;
}

BrowserImpl* BrowserImpl::FromPage(const QObject* page) {
    auto* ours = qobject_cast<const Page*>(page);
    return ours ? ours->browser() : nullptr;
}

View* BrowserImpl::view() const {
    return m_view;
}

cef_window_handle_t BrowserImpl::GetWindowHandle() {
    return m_view;
}

bool BrowserImpl::IsSame(CefRefPtr<CefBrowser> that) {
    return that && that->GetIdentifier() == m_id;
}

void BrowserImpl::ShowText(const QString& html, const QUrl& standsAt) {
    if (!m_page)
        return;
    // The engine takes the address as the text's base only where a page of the web could
    // stand (a base it refuses makes the text's own load fail); the text stands at the
    // address all the same.
    const QString scheme = standsAt.scheme();
    const bool base = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                      scheme == QLatin1String("file");
    m_textStandsAt = standsAt;
    m_textBase = base ? standsAt : QUrl();
    m_page->setHtml(html, m_textBase);
}

QUrl BrowserImpl::StandsAt() const {
    if (!m_page)
        return QUrl();
    // The engine shows text as a data address (or at its base) of its own.
    const QUrl shown = m_page->url();
    const bool text =
        shown.scheme() == QLatin1String("data") || (!m_textBase.isEmpty() && shown == m_textBase);
    return text && m_textStandsAt.isValid() ? m_textStandsAt : shown;
}

void BrowserImpl::Reload() {
    if (!m_page)
        return;
    // A page shown from text (LoadString) stands at its address: reloading it loads that
    // address again. The engine keeps such a page as a data address of its own, whose
    // reload would only show the text again.
    const QWebEngineHistoryItem current = m_page->history()->currentItem();
    const QUrl standsAt = StandsAt();
    if (current.isValid() && current.url().scheme() == QLatin1String("data") &&
        standsAt.isValid() && standsAt != current.url()) {
        m_page->load(standsAt);
        return;
    }
    m_page->triggerAction(QWebEnginePage::Reload);
}

bool BrowserImpl::CanGoBack() {
    return m_page && m_page->history()->canGoBack();
}

void BrowserImpl::GoBack() {
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Back);
}

bool BrowserImpl::CanGoForward() {
    return m_page && m_page->history()->canGoForward();
}

void BrowserImpl::GoForward() {
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Forward);
}

double BrowserImpl::GetZoomLevel() {
    return m_page ? std::log(m_page->zoomFactor()) / std::log(1.2) : 0.0;
}

void BrowserImpl::SetZoomLevel(double zoomLevel) {
    // The engine keeps a page's zoom factor across its loads, whatever their host.
    if (m_page)
        m_page->setZoomFactor(std::pow(1.2, zoomLevel));
}

void BrowserImpl::Find(const CefString& searchText, bool forward, bool matchCase, bool findNext) {
    if (!m_page)
        return;
    QString text = ToQString(searchText.ToString16());
    // The engine steps on from the active match when asked for the same text again; a
    // search that starts again ends the last one first.
    if (!findNext && text == m_findText)
        m_page->findText(QString());
    m_findText = text;
    QWebEnginePage::FindFlags flags;
    if (!forward)
        flags |= QWebEnginePage::FindBackward;
    if (matchCase)
        flags |= QWebEnginePage::FindCaseSensitively;
    m_page->findText(text, flags);
}

void BrowserImpl::StopFinding(bool /*clearSelection*/) {
    // The engine ends a search by an empty one, which takes the highlight and the
    // selection of the active match away.
    m_findText.clear();
    if (m_page)
        m_page->findText(QString());
}

void BrowserImpl::SetFocus(bool focus) {
    if (!m_view)
        return;
    if (focus) {
        m_view->activateWindow();
        m_view->setFocus(Qt::OtherFocusReason);
    } else {
        m_view->clearFocus();
    }
}

void BrowserImpl::Invalidate(cef_paint_element_type_t /*type*/) {
    if (m_view)
        m_view->update();
}

void BrowserImpl::Print() {
    if (m_view)
        PrintView(m_view);
}

void BrowserImpl::PrintPreview() {
    if (m_view)
        PrintPreviewView(m_view);
}

void BrowserImpl::ExitFullscreen(bool /*willCauseResize*/) {
    if (m_page && m_page->isFullScreen())
        m_page->triggerAction(QWebEnginePage::ExitFullScreen);
}

void BrowserImpl::ShowDevTools(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                               const CefBrowserSettings& settings, const CefPoint& /*inspectAt*/) {
    // The engine inspects a page from one tools page at a time: tools already open are
    // brought forward instead of being replaced. The engine selects no element from a
    // point outside a context menu, so inspectAt is not used.
    if (!m_page)
        return;
    if (m_devTools && !m_devTools->isClosed()) {
        m_devTools->SetFocus(true);
        return;
    }
    CefWindowInfo info = windowInfo;
    info.style &= ~WS_CHILD;  // the tools always get a window of their own
    m_devTools = Create(info, client, QUrl(), settings, /*isPopup=*/true);
    if (m_devTools)
        m_page->setDevToolsPage(m_devTools->page());
}

void BrowserImpl::OnViewDestroyed() {
    // The window went (its parent was destroyed, or the user closed it).
    if (m_closed)
        return;
    m_closed = true;
    if (m_client) {
        if (auto handler = m_client->GetLifeSpanHandler())
            handler->OnBeforeClose(this);
    }
    static_cast<FrameImpl*>(m_mainFrame.get())->Detach();
    // Tools inspecting this page go first; a tools page goes out of its inspected page.
    if (m_devTools && !m_devTools->isClosed())
        m_devTools->Destroy();
    m_devTools = nullptr;
    for (BrowserImpl* other : State().browsers) {
        if (other->m_devTools.get() != this)
            continue;
        if (other->m_page)
            other->m_page->setDevToolsPage(nullptr);
        other->m_devTools = nullptr;  // this browser keeps the runtime's reference
    }
    delete m_page;
    m_page = nullptr;
    auto& list = State().browsers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_client = nullptr;
    Release();  // the runtime's own reference; may delete this
}

void BrowserImpl::Destroy() {
    if (m_view) {
        delete m_view.data();  // OnViewDestroyed runs from the destroyed signal
    } else {
        OnViewDestroyed();
    }
}

void DestroyAllBrowsers() {
    // Newest first: a tools window goes before the browser it inspects.
    while (!State().browsers.empty()) {
        CefRefPtr<BrowserImpl> browser = State().browsers.back();
        browser->Destroy();
    }
}

}  // namespace cefqt

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                   const CefString& url, const CefBrowserSettings& settings,
                                   CefRefPtr<CefRequestContext> /*requestContext*/) {
    QUrl address = url.empty() ? QUrl() : cefqt::UrlFromString(ToQString(url.ToString16()));
    return cefqt::BrowserImpl::Create(windowInfo, std::move(client), address, settings, false) !=
           nullptr;
}
