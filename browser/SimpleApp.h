// The application callbacks handed to the runtime in every process: the page bridge
// (every new JavaScript context gets the client's brand marker and version on its global
// object), and the desktop's dark preference handed to the engine, so that pages'
// prefers-color-scheme follows the desktop.
#pragma once

#include <functional>

#include "platform/ColorScheme.h"
#include "runtime/cef_app.h"

// The page bridge values, as pages see them.
extern const char kBridgeBrandName[];
extern const char kBridgeBrandValue[];
extern const char kBridgeVersionName[];
extern const char kBridgeVersionValue[];

class SimpleApp : public CefApp, public CefBrowserProcessHandler, public CefRenderProcessHandler {
public:
    SimpleApp() = default;

    // CefApp: pages prefer the dark color scheme where the desktop does.
    void OnBeforeCommandLineProcessing(const CefString& processType,
                                       CefRefPtr<CefCommandLine> commandLine) override;
    CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
    CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

    // CefRenderProcessHandler
    void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefV8Context> context) override;

    // Where the desktop's preference comes from (GetDesktopColorScheme unless set).
    void SetDesktopColorScheme(std::function<DesktopColorScheme()> read) {
        m_desktopColorScheme = std::move(read);
    }

private:
    std::function<DesktopColorScheme()> m_desktopColorScheme = GetDesktopColorScheme;
    IMPLEMENT_REFCOUNTING(SimpleApp);
};
