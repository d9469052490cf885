// Helpers for tests on the real engine: start it once per process, read values back from
// pages.
#pragma once

#include <QVariant>
#include <functional>
#include <ostream>

#include "runtime/cef_app.h"
#include "tests/support/WaitFor.h"

class QWebEnginePage;

// Texts in test failures as text, not as arrays of code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace enginetest {

// Starts the runtime once for this process with the given application callbacks
// (cache under a temporary working directory); later calls do nothing.
void StartRuntime(CefRefPtr<CefApp> app);

// Runs script in the page's main world and returns its result (invalid on timeout).
QVariant Evaluate(QWebEnginePage* page, const QString& script, int timeoutMs = 10000);

// The page of a browser made by the runtime.
QWebEnginePage* PageOf(CefRefPtr<CefBrowser> browser);

}  // namespace enginetest
