#include "browser/ClientPages.h"

#include <QCoreApplication>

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

// "The page stopped at URL <url>: its process ... (exit code <n>).", whole sentences for
// the translations.
const char* HowItEnded(TerminationStatus status) {
    switch (status) {
        case TS_PROCESS_WAS_KILLED:
            return QT_TRANSLATE_NOOP("StoppedPage",
                                     "The page stopped at URL %1: its process was killed (exit "
                                     "code %2).");
        case TS_PROCESS_CRASHED:
            return QT_TRANSLATE_NOOP("StoppedPage",
                                     "The page stopped at URL %1: its process crashed (exit code "
                                     "%2).");
        default:
            return QT_TRANSLATE_NOOP("StoppedPage",
                                     "The page stopped at URL %1: its process ended (exit code "
                                     "%2).");
    }
}

std::string Translated(const char* text) {
    return QCoreApplication::translate("StoppedPage", text).toStdString();
}

// text with %1 and %2 replaced by first and second in one pass: what they bring (an
// address's "%2", bytes that are not UTF-8) stays exactly as it is.
std::string FillIn(const std::string& text, const std::string& first, const std::string& second) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string PageStoppedPage(const std::string& url, TerminationStatus status, int exitCode,
                            bool reloadsByItself) {
    const char* next =
        reloadsByItself
            ? QT_TRANSLATE_NOOP("StoppedPage", "It loads again in a moment.")
            : QT_TRANSLATE_NOOP("StoppedPage",
                                "Choose Refresh from the context menu or press F5 to load it "
                                "again.");
    const std::string heading = FillIn(Translated(HowItEnded(status)),
                                       HtmlEscape(MaskPassword(url)), std::to_string(exitCode));
    return "<html><body bgcolor=\"white\"><h2>" + heading + "</h2><p>" + Translated(next) +
           "</p></body></html>";
}
