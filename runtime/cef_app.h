// Process entry, initialisation and shutdown of the browser runtime, and the
// application-level callbacks.
#pragma once

#include <string>
#include <vector>

#include "cef_client.h"
#include "cef_v8.h"

class CefCommandLine : public virtual CefBase {
public:
    virtual bool HasSwitch(const CefString& name) = 0;
    virtual CefString GetSwitchValue(const CefString& name) = 0;
    virtual void AppendSwitchWithValue(const CefString& name, const CefString& value) = 0;
};
class CefSchemeRegistrar : public virtual CefBase {};
class CefResourceBundleHandler : public virtual CefBase {};
class CefPrintHandler : public virtual CefBase {};
class CefListValue : public virtual CefBase {};
class CefDOMNode : public virtual CefBase {};
class CefRequest : public virtual CefBase {};

enum cef_navigation_type_t {
    NAVIGATION_LINK_CLICKED = 0,
    NAVIGATION_FORM_SUBMITTED,
    NAVIGATION_BACK_FORWARD,
    NAVIGATION_RELOAD,
    NAVIGATION_FORM_RESUBMITTED,
    NAVIGATION_OTHER
};
using NavigationType = cef_navigation_type_t;

class CefBrowserProcessHandler : public virtual CefBase {
public:
    virtual void OnContextInitialized() {}
    virtual void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> /*commandLine*/) {}
    virtual void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> /*extraInfo*/) {}
    virtual CefRefPtr<CefPrintHandler> GetPrintHandler() { return nullptr; }
};

class CefRenderProcessHandler : public virtual CefBase {
public:
    virtual void OnRenderThreadCreated(CefRefPtr<CefListValue> /*extraInfo*/) {}
    virtual void OnWebKitInitialized() {}
    virtual void OnBrowserCreated(CefRefPtr<CefBrowser> /*browser*/) {}
    virtual void OnBrowserDestroyed(CefRefPtr<CefBrowser> /*browser*/) {}
    virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
    virtual bool OnBeforeNavigation(CefRefPtr<CefBrowser> /*browser*/,
                                    CefRefPtr<CefFrame> /*frame*/,
                                    CefRefPtr<CefRequest> /*request*/, NavigationType /*type*/,
                                    bool /*isRedirect*/) {
        return false;
    }
    virtual void OnContextCreated(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                  CefRefPtr<CefV8Context> /*context*/) {}
    virtual void OnContextReleased(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                   CefRefPtr<CefV8Context> /*context*/) {}
    virtual void OnUncaughtException(CefRefPtr<CefBrowser> /*browser*/,
                                     CefRefPtr<CefFrame> /*frame*/,
                                     CefRefPtr<CefV8Context> /*context*/,
                                     CefRefPtr<CefV8Exception> /*exception*/,
                                     CefRefPtr<CefV8StackTrace> /*stackTrace*/) {}
    virtual void OnFocusedNodeChanged(CefRefPtr<CefBrowser> /*browser*/,
                                      CefRefPtr<CefFrame> /*frame*/,
                                      CefRefPtr<CefDOMNode> /*node*/) {}
    virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> /*browser*/,
                                          cef_process_id_t /*sourceProcess*/,
                                          CefRefPtr<CefProcessMessage> /*message*/) {
        return false;
    }
};

class CefApp : public virtual CefBase {
public:
    virtual void OnBeforeCommandLineProcessing(const CefString& /*processType*/,
                                               CefRefPtr<CefCommandLine> /*commandLine*/) {}
    virtual void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> /*registrar*/) {}
    virtual CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() { return nullptr; }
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
