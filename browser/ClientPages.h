// The pages the client shows in place of a page that did not come: a failed load's error
// page and a dead renderer's stopped page. Both name the address with its password masked
// and write every outside text as HTML text.
#pragma once

#include <string>

#include "runtime/cef_types.h"

// text with & < > " written as character references.
std::string HtmlEscape(const std::string& text);

// The page shown in place of a failed load (UTF-8); the address with its password masked.
std::string LoadErrorPage(const std::string& failedUrl, const std::string& errorText,
                          int errorCode);

// The page shown in place of one whose renderer died (UTF-8): the address with its
// password masked, how the process ended and its exit code, and whether the page loads
// again by itself or waits for the user.
std::string PageStoppedPage(const std::string& url, TerminationStatus status, int exitCode,
                            bool reloadsByItself);
