// The window of one browser: the engine's view with the client's context menu and the
// client's say before a top-level window closes.
#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QWebEngineView>

#include "runtime/DroppedAddresses.h"

namespace cefqt {

class BrowserImpl;

class View : public QWebEngineView {
    Q_OBJECT
public:
    View(BrowserImpl* browser, QWidget* parent);
    ~View() override;
    // The engine's tools page keeps right clicks to itself and never asks for a menu;
    // with this set the view opens the client's menu on a right click by itself.
    void SetMenuOnRightClick(bool on) { m_menuOnRightClick = on; }
    // The user clicked or typed in the view within the last moment (a second).
    bool HasUserActivation() const;
    // True when url was among what the user dropped on the view a moment ago; each
    // dropped address answers once.
    bool TakeDroppedAddress(const QUrl& url);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Keys of the view's own widgets (the find bar) that they left unused.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Keeps the page as large as the view wherever the view's window stands (see
    // EngineViewSize): the drawing widget gives up what the engine adds.
    void FitPageToView();
    // Follows the moves of the window the view is in, which change where its pixels fall.
    void WatchWindow();
    // Keeps what a drag onto the view carries, and what it drops.
    void NoteDrag(QEvent* event);

    BrowserImpl* m_browser;  // outlives the view
    bool m_menuOnRightClick = false;
    QElapsedTimer m_lastInput;    // since the user's latest click or key in the view
    QPointer<QWidget> m_window;   // the window whose moves the view follows
    QList<QUrl> m_dragAddresses;  // of the drag over the view, as it entered
    DroppedAddresses m_dropped;
};

// The size the engine gives a page whose drawing widget has `size` and starts at `origin`
// (global, device-independent pixels, as the toolkit maps it): the whole-pixel rectangle
// around the widget. Where the window stands between two device-independent pixels (at a
// fractional scale), that is one pixel wider and taller than the widget.
QSize EngineViewSize(const QPointF& origin, const QSize& size);

// The parent of a browser's view that is a window of its own. The engine hands the keys a
// page left unhandled to its view's parent widget, so a view without one would lose them:
// this hidden widget takes that place and offers them to the client's keyboard handler.
// It keeps every key it is given, so none travels on to another browser's window, and it
// goes once its view has gone.
class UnhandledKeys : public QWidget {
public:
    // parent: the window the browser's window belongs to, if any.
    UnhandledKeys(BrowserImpl* browser, QWidget* parent);

protected:
    bool event(QEvent* event) override;

private:
    BrowserImpl* m_browser;  // outlives its view, and so this
};

// Offers a key to the keyboard handler of the browser's client; true when it was used.
bool OfferKeyToClient(BrowserImpl* browser, QKeyEvent* event);

}  // namespace cefqt
