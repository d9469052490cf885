#include "runtime/qt/View.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QtGlobal>
#include <utility>

#if __has_include(<QtQuickWidgets/QQuickWidget>)
#include <QtQuickWidgets/QQuickWidget>
#define TESSERA_HAS_QUICKWIDGET 1
#else
#define TESSERA_HAS_QUICKWIDGET 0
#endif

#include "platform/ModalLoop.h"
#include "runtime/qt/Browser.h"
#include "runtime/qt/ContextMenu.h"
#include "runtime/qt/FrameHandOn.h"
#include "runtime/qt/Page.h"

namespace cefqt {

View::View(BrowserImpl* browser, QWidget* parent) : QWebEngineView(parent), m_browser(browser) {}

View::~View() {
    // Tools and the page they inspect part before either loses its window; the engine
    // refuses to put away a page whose tools are still attached.
    if (QWebEnginePage* p = page()) {
        if (p->inspectedPage())
            p->setInspectedPage(nullptr);
        if (p->devToolsPage())
            p->setDevToolsPage(nullptr);
    }
}

QSize EngineViewSize(const QPointF& origin, const QSize& size) {
    // The engine's own reckoning: the rectangle from the mapped origin, aligned outwards.
    return QRectF(origin, QSizeF(size)).toAlignedRect().size();
}

void View::FitPageToView() {
    QLayout* box = layout();
    if (!box)
        return;
    QMargins margins;
#if TESSERA_HAS_QUICKWIDGET
    // The engine maps its drawing widget's scene origin to the screen, as found here.
    QQuickWidget* drawing = findChild<QQuickWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QQuickItem* scene =
        drawing && drawing->quickWindow() ? drawing->quickWindow()->contentItem() : nullptr;
    if (scene && isVisible()) {
        const QPointF origin = scene->mapToGlobal(QPointF(0, 0));
        const QSize over = EngineViewSize(origin, size()) - size();
        // Never more than a pixel each way: anything else is no rounding.
        margins.setRight(qBound(0, over.width(), 1));
        margins.setBottom(qBound(0, over.height(), 1));
    }
#endif
    if (box->contentsMargins() != margins)
        box->setContentsMargins(margins);
}

void View::WatchWindow() {
    QWidget* top = window();
    if (top == m_window)
        return;
    if (m_window && m_window != this)
        m_window->removeEventFilter(this);
    m_window = top;
    if (top != this)
        top->installEventFilter(this);
}

bool View::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::ParentChange:
            WatchWindow();
            FitPageToView();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ScreenChangeInternal:
            FitPageToView();
            break;
        default:
            break;
    }
    NoteDrag(event);
    // The engine draws into a child widget, which receives the mouse.
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            child->installEventFilter(this);
            // A new drawing widget (the first, or one for a new renderer after the last
            // one died and took the focus with it): with nothing focused in the active
            // window, keys go to the page again; its frames take the prompt path where
            // this toolkit allows it. Queued: the engine makes the widget the view's
            // focus proxy once it has added it, and has built it by then.
            QPointer<QWidget> widget(static_cast<QWidget*>(child));
            QMetaObject::invokeMethod(
                this,
                [this, widget] {
                    if (widget && widget->parent() == this) {
                        AttachFrameHandOn(widget);
                        FitPageToView();
                    }
                    if (isActiveWindow() && QApplication::focusWidget() == nullptr)
                        setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
        }
    }
    return QWebEngineView::event(event);
}

namespace {

// How long after a click or key a navigation counts as the user's: a clicked link's
// begins within a few milliseconds; a script's that waited for the network (a sign-in
// passing through another site) comes later.
constexpr qint64 kActivationSpanMs = 1000;

}  // namespace

bool View::HasUserActivation() const {
    return m_lastInput.isValid() && m_lastInput.elapsed() < kActivationSpanMs;
}

bool View::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && watched != this) {
        // The window moved: the view's pixels may fall elsewhere now.
        if (event->type() == QEvent::Move || event->type() == QEvent::ScreenChangeInternal)
            FitPageToView();
        return QWebEngineView::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
            m_lastInput.start();
            break;
        default:
            break;
    }
    if (m_menuOnRightClick && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // No engine description of the target exists here: the menu is the page's.
        ShowContextMenu(m_browser, this, nullptr,
                        static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
    return QWebEngineView::eventFilter(watched, event);
}

namespace {

// The links and files a drag carries, as the engine opens them (a text is never opened).
QList<QUrl> AddressesOf(const QMimeData* data) {
    QList<QUrl> addresses;
    // Each read of a drag from another program asks that program again: once per drag.
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isValid())
                addresses.push_back(url);
    return addresses;
}

}  // namespace

void View::NoteDrag(QEvent* event) {
    // Noted before the engine, which takes a drag in the view itself, sees the event (its
    // drawing widget leaves drags to the view). What is dropped is what the drag carried as
    // it entered, which the engine reads then: a drag from another program may no longer
    // give its data once dropped (Qt 6.8 on X11).
    switch (event->type()) {
        case QEvent::DragEnter:
            m_dragAddresses = AddressesOf(static_cast<QDropEvent*>(event)->mimeData());
            break;
        case QEvent::DragLeave:
            m_dragAddresses.clear();
            break;
        case QEvent::Drop:
            if (!m_dragAddresses.isEmpty())
                m_dropped.Dropped(std::exchange(m_dragAddresses, {}),
                                  DroppedAddresses::Clock::now());
            break;
        default:
            break;
    }
}

bool View::TakeDroppedAddress(const QUrl& url) {
    return m_dropped.Take(url, DroppedAddresses::Clock::now());
}

void View::contextMenuEvent(QContextMenuEvent* event) {
    // The engine's description of the target is valid only during this call.
    ShowContextMenu(m_browser, this, lastContextMenuRequest(), event->globalPos());
}

void View::keyPressEvent(QKeyEvent* event) {
    // A child view's keys go on to its parent window; a window of its own has none.
    if (isWindow() && OfferKeyToClient(m_browser, event))
        return;
    QWebEngineView::keyPressEvent(event);
}

void View::closeEvent(QCloseEvent* event) {
    if (isWindow() && AfxInModalLoop()) {
        // Gone now, the window would be freed under a modal loop (its page's dialog, a
        // save dialog over it): the loops end first, then the window closes.
        event->ignore();
        QPointer<View> self(this);
        AfxEndModalLoops([self] {
            if (self)
                self->close();
        });
        return;
    }
    // The window system's close (its close button, Alt+F4) of a window of its own: the
    // page may ask its leave-page question first, as a navigation away would. Asked from
    // the loop, not from within the window system's event, whose input would wait.
    if (isWindow() && event->spontaneous() && m_browser->page()) {
        event->ignore();
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_browser->page() || m_browser->page()->AskToLeave())
                    close();
            },
            Qt::QueuedConnection);
        return;
    }
    // A top-level browser window: the client may take the closing over.
    CefRefPtr<CefClient> client = m_browser->client();
    CefRefPtr<CefLifeSpanHandler> handler = client ? client->GetLifeSpanHandler() : nullptr;
    if (isWindow() && handler && handler->DoClose(m_browser)) {
        event->ignore();
        return;
    }
    QWebEngineView::closeEvent(event);
}

UnhandledKeys::UnhandledKeys(BrowserImpl* browser, QWidget* parent)
    : QWidget(parent), m_browser(browser) {
    hide();
}

bool UnhandledKeys::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            OfferKeyToClient(m_browser, static_cast<QKeyEvent*>(event));
            event->accept();
            return true;
        case QEvent::KeyRelease:
            event->accept();
            return true;
        case QEvent::ChildRemoved:
            // The view went.
            deleteLater();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

bool OfferKeyToClient(BrowserImpl* browser, QKeyEvent* event) {
    CefRefPtr<CefClient> client = browser->isClosed() ? nullptr : browser->client();
    CefRefPtr<CefKeyboardHandler> handler = client ? client->GetKeyboardHandler() : nullptr;
    return handler && handler->OnKeyEvent(browser, event);
}

}  // namespace cefqt
