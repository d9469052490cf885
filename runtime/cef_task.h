// Tasks posted to a runtime thread.
#pragma once

#include <functional>

#include "cef_types.h"

class CefTask : public virtual CefBase {
public:
    virtual void Execute() = 0;
};

// A task that runs a bound closure; the closure keeps its own references.
CefRefPtr<CefTask> CefCreateClosureTask(std::function<void()> closure);

// Queues the task on the named thread; false when the thread cannot take it.
bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task);

// Queues the task on the named thread once delayMs milliseconds have passed; false when
// the thread cannot take it.
bool CefPostDelayedTask(CefThreadId threadId, CefRefPtr<CefTask> task, int64_t delayMs);
