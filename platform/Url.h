// Web and file addresses, built with the toolkit's own encoding rules.
#pragma once

#include <string>

#include "platform/Types.h"

// Percent-encodes text for a query value: everything but letters, digits and "-._~". Bytes
// carried as U+DC80..U+DCFF (see FromNativeBytes) are encoded as those bytes.
CString PercentEncode(const CString& text);
// A file address for an absolute path, with an optional query (without the "?"); any byte
// of the path can be spelled in it.
CString FileUrl(const CString& absolutePath, const CString& query = CString());
// Joins a directory and a relative name with exactly one "/" between them.
CString JoinPath(const CString& directory, const CString& name);

// The origin of a web address, scheme://host[:port] in the form two origins compare in
// (scheme and host in lower case, the scheme's default port left out); "file://" for a
// file address; empty for an address of another kind (mailto:, about:, data:) or text
// that is no address.
std::string UrlOrigin(const std::string& url);
