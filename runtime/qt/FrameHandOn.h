// The engine's frames on their way to the screen on the software path. The engine draws
// each page frame into the scene of Qt's widget for Qt Quick, and hands the next one on
// only once that widget has taken the last; the widget batches scene changes for 5 ms
// before it renders, which adds those milliseconds to every video frame. Where the client
// was built against this very toolkit release, with the toolkit's private headers, the
// view's drawing widget renders at the next turn of the event loop instead. On any other
// release, or without those headers, the widget keeps its own timing.
#pragma once

#include <string>

class QWidget;

namespace cefqt {

enum class HandOn {
    AtOnce,      // the drawing widget renders at the next turn of the event loop
    Toolkit,     // the toolkit's own timing: another release, no private headers, not
                 // the software scene graph, or TESSERA_FRAME_HAND_ON=toolkit
    NotAWidget,  // the widget is not Qt's widget for Qt Quick
};

// The toolkit release whose internals the hand-on was built against; empty when it was
// built without the private headers.
std::string FrameHandOnBuiltFor();

// Attaches the hand-on to a view's drawing widget (a child the engine adds to the view)
// and says which path its frames take. Calling it again for the same widget changes
// nothing; the hand-on goes with the widget.
HandOn AttachFrameHandOn(QWidget* drawingWidget);

// The path a drawing widget's frames take, as AttachFrameHandOn decided.
HandOn FrameHandOnOf(const QWidget* drawingWidget);

// Tests: the running toolkit's version as the seam sees it (empty: the real one).
void SetRunningToolkitForTesting(const std::string& version);

}  // namespace cefqt
