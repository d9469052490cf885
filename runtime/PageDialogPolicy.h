// Which of a page's own dialogs (alert, confirm, prompt, leave-page question) are shown.
// A page that opens them one after another gets, from the second within a short time on,
// a way to stop it; a page stopped shows none until its next document.
#pragma once

#include <chrono>

class PageDialogPolicy {
public:
    using Clock = std::chrono::steady_clock;
    // A dialog that opens this soon after the previous one closed counts as a repeat.
    static constexpr std::chrono::milliseconds kRepeatWindow{3000};

    enum class Show {
        Plain,           // the dialog as it is
        WithStopOption,  // with the choice to stop the page's dialogs
        None             // not shown: the page was stopped
    };

    // How the page's next dialog, opening at now, is shown.
    Show Next(Clock::time_point now) const;
    // The dialog shown closed at now; stop: the user stopped the page's dialogs.
    void Dismissed(Clock::time_point now, bool stop);
    // The page shows a new document: what was learnt of the old one is forgotten.
    void NewDocument();

private:
    bool m_shownBefore = false;
    bool m_stopped = false;
    Clock::time_point m_lastDismissed;
};
