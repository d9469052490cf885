#include "frame/FullScreen.h"

FullScreenRequests::Step FullScreenRequests::Toggle(bool bWindowFullScreen) {
    Step step;
    if (bWindowFullScreen) {
        step.bLeave = true;
        step.bEndPageFullScreen = m_bPage;
        m_bByUser = false;
    } else {
        step.bEnter = true;
        m_bByUser = true;
    }
    return step;
}

FullScreenRequests::Step FullScreenRequests::PageChanged(bool bPage, bool bWindowFullScreen) {
    Step step;
    m_bPage = bPage;
    if (bPage && !bWindowFullScreen)
        step.bEnter = true;
    else if (!bPage && bWindowFullScreen && !m_bByUser)
        step.bLeave = true;
    return step;
}
