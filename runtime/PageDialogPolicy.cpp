#include "runtime/PageDialogPolicy.h"

PageDialogPolicy::Show PageDialogPolicy::Next(Clock::time_point now) const {
    if (m_stopped)
        return Show::None;
    if (m_shownBefore && now - m_lastDismissed < kRepeatWindow)
        return Show::WithStopOption;
    return Show::Plain;
}

void PageDialogPolicy::Dismissed(Clock::time_point now, bool stop) {
    m_shownBefore = true;
    m_lastDismissed = now;
    if (stop)
        m_stopped = true;
}

void PageDialogPolicy::NewDocument() {
    *this = PageDialogPolicy();
}
