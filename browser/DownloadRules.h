// What the client shows of a download: the row of the download bar for its state, the
// reason a failed one gives, and the question before quitting while downloads run.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/CloseQuestion.h"
#include "platform/DownloadBar.h"
#include "runtime/cef_client.h"

enum class DownloadPhase { InProgress, Complete, Interrupted, Cancelled };

struct DownloadFacts {
    DownloadPhase phase = DownloadPhase::InProgress;
    int64_t received = 0;
    int64_t total = -1;  // 0 or less: not known
    cef_download_interrupt_reason_t reason = CEF_DOWNLOAD_INTERRUPT_REASON_NONE;
};

// The facts of the item as the runtime reports them now.
DownloadFacts DownloadFactsOf(CefRefPtr<CefDownloadItem> item);

// The row of the download named name: its progress and "42 %" (the size that arrived
// while the whole is not known) with Cancel while it runs; "Done" with "Show in folder"
// once complete; "Failed: <reason>" with Retry and Cancel once it stopped. A cancelled
// download has no row.
std::optional<CDownloadBar::Row> DownloadRowFor(const CString& name, const DownloadFacts& facts);

// Why a stopped download stopped, for "Failed: <reason>". The engine's own cancel or
// shutdown codes (a download the user did not cancel may carry them) read as a plain stop.
CString DownloadFailureReason(cef_download_interrupt_reason_t reason);

// A size as the bar shows it: bytes, KB, MB or GB (1024 each).
CString DownloadSizeText(int64_t bytes);

// Only these are lost by quitting: a failed download can be retried at no start again,
// a complete one is on the disk.
inline bool DownloadIsRunning(const DownloadFacts& facts) {
    return facts.phase == DownloadPhase::InProgress;
}

// The question before the main window closes while the downloads named run; none while
// none runs.
std::optional<QuestionBox> QuitQuestionFor(const std::vector<CString>& runningNames);

// Object name of the question.
inline constexpr char kQuitQuestionName[] = "downloadsQuestion";
