// A runtime without an engine, for the unit tier: records what the system asks of it and
// lets a test drive browsers and tasks by hand.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/cef_app.h"
#include "runtime/cef_task.h"

namespace fake {

struct CreatedBrowserRequest {
    CefWindowInfo windowInfo;
    CefRefPtr<CefClient> client;
    std::string url;
    CefBrowserSettings settings;
};

struct Runtime {
    int executeProcessCalls = 0;
    int executeProcessResult = -1;
    int initializeCalls = 0;
    CefSettings lastSettings;
    CefRefPtr<CefApp> app;
    int shutdownCalls = 0;
    int quitMessageLoopCalls = 0;
    std::vector<std::string> clearedBrowsingData;  // the origins, in order
    std::vector<CefRefPtr<CefTask>> pendingTasks;
    struct DelayedTask {
        CefRefPtr<CefTask> task;
        int64_t delayMs;
    };
    std::vector<DelayedTask> delayedTasks;
    std::vector<CreatedBrowserRequest> createBrowserRequests;
    // The storage folder the global request context reports; empty: storage in memory.
    std::u16string storagePath;

    // Runs queued tasks (and the tasks they queue) until none is left; returns how many ran.
    int RunPendingTasks();
    // Runs the delayed tasks queued so far (not those they queue); returns how many ran.
    int RunDelayedTasks();
    void Reset();
};

Runtime& State();

// A string value or an object value that records what is set on it.
class V8Value : public CefV8Value {
public:
    explicit V8Value(std::string str = {}, bool isObject = false)
        : m_str(std::move(str)), m_isObject(isObject) {}
    bool IsString() override { return !m_isObject; }
    CefString GetStringValue() override { return CefString(m_str); }
    bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                  cef_v8_propertyattribute_t attribute) override;

    struct Property {
        std::string key;
        std::string value;
        cef_v8_propertyattribute_t attribute;
    };
    std::vector<Property> properties;
    bool refuseKey(const std::string& key) const;
    std::vector<std::string> refusedKeys;

private:
    std::string m_str;
    bool m_isObject;
    IMPLEMENT_REFCOUNTING(V8Value);
};

class V8Context : public CefV8Context {
public:
    CefRefPtr<V8Value> global = new V8Value({}, true);
    CefRefPtr<CefV8Value> GetGlobal() override { return global.get(); }

private:
    IMPLEMENT_REFCOUNTING(V8Context);
};

}  // namespace fake
