// The connectivity check without waiting for it: the check runs on a worker thread and its
// answer comes back as a queued call on the application's thread.
#pragma once

#include <functional>

#include "platform/Types.h"

// Runs InternetCheckConnection(url) on a worker thread and then calls done with its answer
// on the application's main thread, from its event loop. Returns at once; FALSE (and done
// is never called) without an application object.
BOOL InternetCheckConnectionAsync(const CString& url, std::function<void(BOOL online)> done,
                                  int timeoutMs = 3000);
