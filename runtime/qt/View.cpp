#include "runtime/qt/View.h"

#include <QCloseEvent>
#include <QContextMenuEvent>

#include "runtime/qt/Browser.h"
#include "runtime/qt/ContextMenu.h"

namespace cefqt {

View::View(BrowserImpl* browser, QWidget* parent) : QWebEngineView(parent), m_browser(browser) {}

void View::contextMenuEvent(QContextMenuEvent* event) {
    // The engine's description of the target is valid only during this call.
    ShowContextMenu(m_browser, this, lastContextMenuRequest(), event->globalPos());
}

void View::closeEvent(QCloseEvent* event) {
    // A top-level browser window: the client may take the closing over.
    CefRefPtr<CefClient> client = m_browser->client();
    CefRefPtr<CefLifeSpanHandler> handler = client ? client->GetLifeSpanHandler() : nullptr;
    if (isWindow() && handler && handler->DoClose(m_browser)) {
        event->ignore();
        return;
    }
    QWebEngineView::closeEvent(event);
}

}  // namespace cefqt
