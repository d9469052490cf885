#include "browser/ClientPages.h"

#include "browser/AddressMask.h"

std::string HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string LoadErrorPage(const std::string& failedUrl, const std::string& errorText,
                          int errorCode) {
    // The address is shown with its password masked (the portal's start address carries
    // the login); the page still stands at the address that failed.
    return "<html><body bgcolor=\"white\"><h2>Failed to load URL " +
           HtmlEscape(MaskPassword(failedUrl)) + " with error " + HtmlEscape(errorText) + " (" +
           std::to_string(errorCode) + ").</h2></body></html>";
}

namespace {

const char* HowItEnded(TerminationStatus status) {
    switch (status) {
        case TS_PROCESS_WAS_KILLED:
            return "its process was killed";
        case TS_PROCESS_CRASHED:
            return "its process crashed";
        default:
            return "its process ended";
    }
}

}  // namespace

std::string PageStoppedPage(const std::string& url, TerminationStatus status, int exitCode,
                            bool reloadsByItself) {
    const char* next = reloadsByItself
                           ? "It loads again in a moment."
                           : "Choose Refresh from the context menu or press F5 to load it again.";
    return "<html><body bgcolor=\"white\"><h2>The page stopped at URL " +
           HtmlEscape(MaskPassword(url)) + ": " + HowItEnded(status) + " (exit code " +
           std::to_string(exitCode) + ").</h2><p>" + next + "</p></body></html>";
}
