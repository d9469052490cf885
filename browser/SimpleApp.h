// The application callbacks handed to the runtime in every process. Its one behaviour
// is the page bridge: every new JavaScript context gets the client's brand marker and
// version on its global object.
#pragma once

#include "runtime/cef_app.h"

// The page bridge values, as pages see them.
extern const char kBridgeBrandName[];
extern const char kBridgeBrandValue[];
extern const char kBridgeVersionName[];
extern const char kBridgeVersionValue[];

class SimpleApp : public CefApp, public CefBrowserProcessHandler, public CefRenderProcessHandler {
public:
    SimpleApp() = default;

    // CefApp
    CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
    CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

    // CefRenderProcessHandler
    void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefV8Context> context) override;

private:
    IMPLEMENT_REFCOUNTING(SimpleApp);
};
