// The connectivity check: can a connection to the probe address be made?
#pragma once

#include "platform/Types.h"

constexpr DWORD FLAG_ICC_FORCE_CONNECTION = 0x1;

// Opens a TCP connection to the address's host and port (80 for http, 443 for https)
// and closes it again; false on a failed name lookup, a refusal, or no answer within
// timeoutMs. Blocks the calling thread for at most that long.
BOOL InternetCheckConnection(const CString& url, DWORD dwFlags, DWORD dwReserved,
                             int timeoutMs = 3000);
