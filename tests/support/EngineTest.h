// Helpers for tests on the real engine: start it once per process, wait for events with
// a deadline, read values back from pages.
#pragma once

#include <QVariant>
#include <functional>
#include <ostream>

#include "runtime/cef_app.h"

class QWebEnginePage;

// Texts in test failures as text, not as arrays of code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace enginetest {

// Starts the runtime once for this process with the given application callbacks
// (cache under a temporary working directory); later calls do nothing.
void StartRuntime(CefRefPtr<CefApp> app);

// Processes events until done() holds or the deadline (ms) passes; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 15000);

// Runs script in the page's main world and returns its result (invalid on timeout).
QVariant Evaluate(QWebEnginePage* page, const QString& script, int timeoutMs = 10000);

// The page of a browser made by the runtime.
QWebEnginePage* PageOf(CefRefPtr<CefBrowser> browser);

}  // namespace enginetest
