// Where pages may go. Web pages reach only web addresses (http, https); the local start
// and offline pages also reach the files of their own folder. Nothing a page asks for
// leads to the toolkit's resources (qrc:), the engine's own pages (chrome:, devtools:),
// other local files, or a window showing text the page made up (data:, javascript:).
#pragma once

#include <string>

// What a page asks an address for.
enum class PageTarget {
    MainFrame,  // its own document (a link, a script, a form, a server's redirect)
    SubFrame,   // a frame within it
    Window,     // a window of its own (window.open, a link with a target)
};

// Whether the page at pageUrl may have targetUrl shown as target. localFolderUrl is the
// file address of the local pages' folder (ending in "/"); empty when there is none.
// Addresses are compared as the engine spells them, percent-escapes decoded.
bool PageMayReach(const std::string& pageUrl, const std::string& targetUrl, PageTarget target,
                  const std::string& localFolderUrl);

// What a page loads an address as.
enum class PageLoad {
    Document,  // its own document or a frame's (whose navigation PageMayReach judged)
    Read,      // fetch() or XMLHttpRequest: the page reads what comes
    Other,     // an image, a script, a style sheet, a font, a video
};

// Whether the page at pageUrl (empty: none shows yet) may load targetUrl as load. Only file
// addresses are judged: no page reads one, a document is one of the local pages' folder,
// and only the local pages show their folder's other files.
bool PageMayLoad(const std::string& pageUrl, const std::string& targetUrl, PageLoad load,
                 const std::string& localFolderUrl);

// The scheme of an address, lower-cased; empty when it has none.
std::string SchemeOf(const std::string& url);
