// Who asked for the main window's fullscreen, and what each request does. F11 (and Esc
// while the window is fullscreen) toggles it, and leaving it ends a page's element
// fullscreen too; an element going fullscreen takes the window along, and its end gives
// the window back unless the user had asked for fullscreen first.
#pragma once

class FullScreenRequests {
public:
    struct Step {
        bool bEnter = false;              // make the window fullscreen
        bool bLeave = false;              // give the window back its state
        bool bEndPageFullScreen = false;  // ask the page to leave its element fullscreen
        bool operator==(const Step&) const = default;
    };

    // F11, or Esc while fullscreen; bWindowFullScreen: the window is fullscreen now.
    Step Toggle(bool bWindowFullScreen);
    // The page's element went fullscreen (bPage) or back.
    Step PageChanged(bool bPage, bool bWindowFullScreen);

private:
    bool m_bByUser = false;  // the user asked for it: the page's end leaves it as it is
    bool m_bPage = false;    // an element of the page is fullscreen
};
