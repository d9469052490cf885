#include "browser/DownloadRules.h"

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>

#include "platform/System.h"
#include "platform/Translate.h"

DownloadFacts DownloadFactsOf(CefRefPtr<CefDownloadItem> item) {
    DownloadFacts facts;
    facts.received = item->GetReceivedBytes();
    facts.total = item->GetTotalBytes();
    if (item->IsComplete())
        facts.phase = DownloadPhase::Complete;
    else if (item->IsCanceled())
        facts.phase = DownloadPhase::Cancelled;
    else if (item->IsInterrupted())
        facts.phase = DownloadPhase::Interrupted;
    facts.reason = item->GetInterruptReason();
    return facts;
}

CString DownloadSizeText(int64_t bytes) {
    if (bytes < 1024)
        return FormatText(translate("DownloadBar", "%1 bytes"),
                          {FromUtf8(std::to_string(std::max<int64_t>(bytes, 0)))});
    const char* units[] = {QT_TRANSLATE_NOOP("DownloadBar", "%1 KB"),
                           QT_TRANSLATE_NOOP("DownloadBar", "%1 MB"),
                           QT_TRANSLATE_NOOP("DownloadBar", "%1 GB")};
    double value = bytes / 1024.0;
    int unit = 0;
    while (value >= 1024 && unit < 2) {
        value /= 1024;
        ++unit;
    }
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", value);
    return FormatText(translate("DownloadBar", units[unit]), {FromUtf8(number)});
}

CString DownloadFailureReason(cef_download_interrupt_reason_t reason) {
    switch (reason) {
        case CEF_DOWNLOAD_INTERRUPT_REASON_FILE_ACCESS_DENIED:
            return translate("DownloadBar", "no permission to write the file");
        case CEF_DOWNLOAD_INTERRUPT_REASON_FILE_NO_SPACE:
            return translate("DownloadBar", "the disk is full");
        case CEF_DOWNLOAD_INTERRUPT_REASON_FILE_NAME_TOO_LONG:
            return translate("DownloadBar", "the file name is too long");
        case CEF_DOWNLOAD_INTERRUPT_REASON_FILE_TOO_LARGE:
            return translate("DownloadBar", "the file is too large for the disk");
        case CEF_DOWNLOAD_INTERRUPT_REASON_FILE_VIRUS_INFECTED:
        case CEF_DOWNLOAD_INTERRUPT_REASON_FILE_BLOCKED:
        case CEF_DOWNLOAD_INTERRUPT_REASON_FILE_SECURITY_CHECK_FAILED:
            return translate("DownloadBar", "the file was blocked");
        case CEF_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED:
        case CEF_DOWNLOAD_INTERRUPT_REASON_FILE_TRANSIENT_ERROR:
        case CEF_DOWNLOAD_INTERRUPT_REASON_FILE_TOO_SHORT:
        case CEF_DOWNLOAD_INTERRUPT_REASON_FILE_HASH_MISMATCH:
        case CEF_DOWNLOAD_INTERRUPT_REASON_FILE_SAME_AS_SOURCE:
            return translate("DownloadBar", "the file could not be written");
        case CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED:
            return translate("DownloadBar", "network error");
        case CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_TIMEOUT:
            return translate("DownloadBar", "the connection timed out");
        case CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_DISCONNECTED:
            return translate("DownloadBar", "the network is disconnected");
        case CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_SERVER_DOWN:
            return translate("DownloadBar", "the server went away");
        case CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_INVALID_REQUEST:
            return translate("DownloadBar", "the request was not valid");
        case CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_FAILED:
        case CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_NO_RANGE:
        case CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_BAD_CONTENT:
            return translate("DownloadBar", "server error");
        case CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_UNAUTHORIZED:
            return translate("DownloadBar", "not authorized");
        case CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_CERT_PROBLEM:
            return translate("DownloadBar", "the server's certificate is not trusted");
        case CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_FORBIDDEN:
            return translate("DownloadBar", "the server refused it");
        case CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_UNREACHABLE:
            return translate("DownloadBar", "the file is not on the server");
        case CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_CONTENT_LENGTH_MISMATCH:
            return translate("DownloadBar", "the server sent less than it announced");
        case CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_CROSS_ORIGIN_REDIRECT:
            return translate("DownloadBar", "the server sent it elsewhere");
        case CEF_DOWNLOAD_INTERRUPT_REASON_CRASH:
            return translate("DownloadBar", "the browser stopped");
        case CEF_DOWNLOAD_INTERRUPT_REASON_NONE:
        case CEF_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED:
        case CEF_DOWNLOAD_INTERRUPT_REASON_USER_SHUTDOWN:
            break;
    }
    return translate("DownloadBar", "the download stopped");
}

std::optional<CDownloadBar::Row> DownloadRowFor(const CString& name, const DownloadFacts& facts) {
    CDownloadBar::Row row;
    row.strName = name;
    switch (facts.phase) {
        case DownloadPhase::InProgress:
            if (facts.total > 0) {
                const int64_t received = std::clamp<int64_t>(facts.received, 0, facts.total);
                row.nPercent = static_cast<int>(received * 100 / facts.total);
                row.strStatus = FormatText(translate("DownloadBar", "%1 %"),
                                           {FromUtf8(std::to_string(row.nPercent))});
            } else {
                row.nPercent = CDownloadBar::kBusy;
                row.strStatus = DownloadSizeText(facts.received);
            }
            row.nActions = CDownloadBar::kCancel;
            return row;
        case DownloadPhase::Complete:
            row.strStatus = translate("DownloadBar", "Done");
            row.nActions = CDownloadBar::kShowInFolder | CDownloadBar::kDismiss;
            return row;
        case DownloadPhase::Interrupted:
            row.strStatus = FormatText(translate("DownloadBar", "Failed: %1"),
                                       {DownloadFailureReason(facts.reason)});
            row.nActions = CDownloadBar::kRetry | CDownloadBar::kCancel;
            return row;
        case DownloadPhase::Cancelled:
            break;
    }
    return std::nullopt;
}

std::optional<QuestionBox> QuitQuestionFor(const std::vector<CString>& runningNames) {
    if (runningNames.empty())
        return std::nullopt;
    QuestionBox box;
    const bool one = runningNames.size() == 1;
    box.strTitle = one ? translate("Downloads", "Download in progress")
                       : translate("Downloads", "Downloads in progress");
    box.strText =
        one ? FormatText(translate("Downloads", "\"%1\" is still downloading."), {runningNames[0]})
            : FormatText(translate("Downloads", "%1 downloads are still running."),
                         {FromUtf8(std::to_string(runningNames.size()))});
    box.strDetail = translate("Downloads", "Quitting now cancels what has not arrived yet.");
    box.strAccept = translate("Downloads", "&Quit anyway");
    box.strReject = translate("Downloads", "&Keep downloading");
    box.pszObjectName = kQuitQuestionName;
    return box;
}
