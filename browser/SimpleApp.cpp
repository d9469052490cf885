#include "browser/SimpleApp.h"

const char kBridgeBrandName[] = "quillet";
const char kBridgeBrandValue[] = "quillet";
const char kBridgeVersionName[] = "appVersion";
const char kBridgeVersionValue[] = "v5.7.2.1807251110";

void SimpleApp::OnContextCreated(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                 CefRefPtr<CefV8Context> context) {
    CefRefPtr<CefV8Value> global = context->GetGlobal();
    // Each value is made right before it is set; the brand goes first. A refused
    // property is simply missing from that context.
    global->SetValue(kBridgeBrandName, CefV8Value::CreateString(kBridgeBrandValue),
                     V8_PROPERTY_ATTRIBUTE_NONE);
    global->SetValue(kBridgeVersionName, CefV8Value::CreateString(kBridgeVersionValue),
                     V8_PROPERTY_ATTRIBUTE_NONE);
}

void SimpleApp::OnBeforeCommandLineProcessing(const CefString& processType,
                                              CefRefPtr<CefCommandLine> commandLine) {
    // The frame's skin stays as it is: only the pages follow the desktop.
    if (processType.empty() && m_desktopColorScheme() == DesktopColorScheme::Dark &&
        !commandLine->HasSwitch("force-dark-mode"))
        commandLine->AppendSwitch("force-dark-mode");
}
