// Process-wide state of the runtime over Qt WebEngine. Internal to runtime/qt.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <vector>

#include "runtime/cef_app.h"

class QWebEngineProfile;

namespace cefqt {

class BrowserImpl;

struct RuntimeState {
    bool initialized = false;
    CefRefPtr<CefApp> app;
    QWebEngineProfile* profile = nullptr;  // owned; deleted by CefShutdown
    QColor background = Qt::white;         // every page's background
    std::vector<BrowserImpl*> browsers;    // live browsers, in creation order
    int nextBrowserId = 1;
};

RuntimeState& State();

// Turns the address a caller hands over into a URL: full addresses stay as they are, a
// plain absolute path becomes a file address (its query text kept), anything else is
// taken as a web address.
QUrl UrlFromString(const QString& address);

}  // namespace cefqt
