// The window of one browser: the engine's view with the client's context menu and the
// client's say before a top-level window closes.
#pragma once

#include <QWebEngineView>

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

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    BrowserImpl* m_browser;  // outlives the view
    bool m_menuOnRightClick = false;
};

}  // namespace cefqt
