// The context menu of a browser: the engine's description of the target and its own
// entries go to the client, and the entries the client leaves are shown as a menu.
#pragma once

#include <QPoint>

#include "runtime/cef_client.h"

class QMenu;
class QWebEngineContextMenuRequest;
class QWebEngineView;

namespace cefqt {

class BrowserImpl;

// The engine's own entries are numbered from here on: this number plus the entry's
// QWebEnginePage::WebAction (above the runtime's MENU_ID_ commands).
constexpr int kEngineCommandFirst = 1000;

// The target's type flags: page always (the engine reports no other document level),
// link, media, selection and editable from the request (none: page only).
int ContextMenuTypeFlags(const QWebEngineContextMenuRequest* request);

// Asks the client for the menu of the target and shows it at globalPos; a chosen entry
// goes to the client, and the engine carries out its own entries the client leaves to it.
void ShowContextMenu(BrowserImpl* browser, QWebEngineView* view,
                     const QWebEngineContextMenuRequest* request, const QPoint& globalPos);

}  // namespace cefqt
