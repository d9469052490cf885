// The connectivity check: does the probe address answer over HTTP?
#pragma once

#include "platform/Types.h"

constexpr DWORD FLAG_ICC_FORCE_CONNECTION = 0x1;

// Sends a HEAD request for the address (http or https) through the proxy that the system's
// settings name for it, and reports whether any HTTP answer came back within timeoutMs in
// all: name lookup, connection and answer. A proxy's own gateway failure (502, 503, 504)
// means the address was not reached. The calling thread only waits; it handles no events
// meanwhile.
BOOL InternetCheckConnection(const CString& url, DWORD dwFlags, DWORD dwReserved,
                             int timeoutMs = 3000);
