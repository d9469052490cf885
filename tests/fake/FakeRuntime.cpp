#include "tests/fake/FakeRuntime.h"

#include <algorithm>

namespace fake {

Runtime& State() {
    static Runtime runtime;
    return runtime;
}

int Runtime::RunPendingTasks() {
    int ran = 0;
    // Bounded: a task that keeps queueing itself cannot hang a test.
    while (!pendingTasks.empty() && ran < 10000) {
        CefRefPtr<CefTask> task = pendingTasks.front();
        pendingTasks.erase(pendingTasks.begin());
        task->Execute();
        ++ran;
    }
    return ran;
}

int Runtime::RunDelayedTasks() {
    std::vector<DelayedTask> due = std::move(delayedTasks);
    delayedTasks.clear();
    for (auto& delayed : due)
        delayed.task->Execute();
    return static_cast<int>(due.size());
}

void Runtime::Reset() {
    *this = Runtime();
}

bool V8Value::refuseKey(const std::string& key) const {
    return std::find(refusedKeys.begin(), refusedKeys.end(), key) != refusedKeys.end();
}

bool V8Value::SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                       cef_v8_propertyattribute_t attribute) {
    if (!m_isObject || !value || refuseKey(key.ToString()))
        return false;
    properties.push_back({key.ToString(), value->GetStringValue().ToString(), attribute});
    return true;
}

namespace {

class ClosureTask : public CefTask {
public:
    explicit ClosureTask(std::function<void()> f) : m_f(std::move(f)) {}
    void Execute() override { m_f(); }

private:
    std::function<void()> m_f;
    IMPLEMENT_REFCOUNTING(ClosureTask);
};

}  // namespace
}  // namespace fake

int CefExecuteProcess(const CefMainArgs&, CefRefPtr<CefApp>, void*) {
    ++fake::State().executeProcessCalls;
    return fake::State().executeProcessResult;
}

bool CefInitialize(const CefMainArgs&, const CefSettings& settings, CefRefPtr<CefApp> app, void*) {
    auto& s = fake::State();
    ++s.initializeCalls;
    s.lastSettings = settings;
    s.app = app;
    return true;
}

void CefShutdown() {
    auto& s = fake::State();
    ++s.shutdownCalls;
    s.app = nullptr;
}

void CefQuitMessageLoop() {
    ++fake::State().quitMessageLoopCalls;
}

CefRefPtr<CefTask> CefCreateClosureTask(std::function<void()> closure) {
    return new fake::ClosureTask(std::move(closure));
}

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task) {
    if (threadId != TID_UI || !task)
        return false;
    fake::State().pendingTasks.push_back(task);
    return true;
}

bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64_t delayMs) {
    if (threadId != TID_UI || !task)
        return false;
    fake::State().delayedTasks.push_back({task, delayMs});
    return true;
}

namespace {

class FakeRequestContext : public CefRequestContext {
public:
    CefString GetCachePath() override { return CefString(fake::State().storagePath); }

private:
    IMPLEMENT_REFCOUNTING(FakeRequestContext);
};

}  // namespace

CefRefPtr<CefRequestContext> CefRequestContext::GetGlobalContext() {
    return new FakeRequestContext;
}

CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
    return new fake::V8Value(value.ToString());
}

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                   const CefString& url, const CefBrowserSettings& settings,
                                   CefRefPtr<CefRequestContext>) {
    fake::State().createBrowserRequests.push_back({windowInfo, client, url.ToString(), settings});
    return true;
}

void CefClearBrowsingData(const CefString& origin) {
    fake::State().clearedBrowsingData.push_back(origin.ToString());
}
