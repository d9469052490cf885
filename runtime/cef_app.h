// Process entry, initialisation and shutdown of the browser runtime, and the
// application-level callbacks.
#pragma once

#include <string>
#include <vector>

#include "cef_client.h"
#include "cef_v8.h"

// The application's callbacks in the browser process.
class CefBrowserProcessHandler : public virtual CefBase {
public:
    // The runtime is initialised: browsers can be requested.
    virtual void OnContextInitialized() {}
};

// The application's callbacks for pages. The engine runs no embedder code inside its
// renderers: the runtime calls OnContextCreated once, at initialisation, with a recording
// context, and every JavaScript context of every page and frame then gets the values set on
// that context's global object before its first script runs.
class CefRenderProcessHandler : public virtual CefBase {
public:
    virtual void OnContextCreated(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                  CefRefPtr<CefV8Context> /*context*/) {}
};

// The switches the runtime starts its engine with.
class CefCommandLine : public virtual CefBase {
public:
    virtual bool HasSwitch(const CefString& name) = 0;
    // name without its leading dashes ("force-dark-mode").
    virtual void AppendSwitch(const CefString& name) = 0;
    virtual void AppendSwitchWithValue(const CefString& name, const CefString& value) = 0;
};

class CefApp : public virtual CefBase {
public:
    // Before the runtime starts its engine (processType empty: the browser process): the
    // application may add switches. The runtime knows force-dark-mode (pages prefer the
    // dark color scheme) and passes the engine the others as they are.
    virtual void OnBeforeCommandLineProcessing(const CefString& /*processType*/,
                                               CefRefPtr<CefCommandLine> /*commandLine*/) {}
    virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
    virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

// The process's arguments as the platform received them.
class CefMainArgs {
public:
    CefMainArgs() = default;
    explicit CefMainArgs(std::vector<std::string> argv) : m_argv(std::move(argv)) {}
    const std::vector<std::string>& argv() const { return m_argv; }

private:
    std::vector<std::string> m_argv;
};

// Every process passes through here. A value of 0 or more: this process was started by
// the runtime for its own work, which is done. A negative value: the browser process.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* sandboxInfo);

// Starts the runtime in the browser process. Call on the main thread.
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void* sandboxInfo);

// Stops the runtime: every browser, its window and the profile go. Call on the thread
// that called CefInitialize; nothing may be called on the runtime afterwards.
void CefShutdown();

// Asks the runtime's own message loop to end. Over Qt WebEngine the runtime has no loop
// of its own (the application's loop is the only one), so the call does nothing.
void CefQuitMessageLoop();

// Deletes every cookie of the runtime's profile and what pages of origin
// (scheme://host[:port]) keep in it (local and session storage, databases, caches, service
// workers); the HTTP cache goes too. Runs on its own once started; call on the UI thread.
void CefClearBrowsingData(const CefString& origin);
