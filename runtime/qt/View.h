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

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    BrowserImpl* m_browser;  // outlives the view
};

}  // namespace cefqt
