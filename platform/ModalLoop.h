// Modal loops and closing. A modal dialog or a pop-up menu runs a message loop of its own
// inside the handler that opened it. A window destroyed from inside that loop would be
// freed under the handler's stack, together with the dialog it parents. So every modal
// loop is registered while it runs, with the way to end it, and a close that arrives while
// one runs (a signal, the window manager, the close button behind a page's dialog) ends
// them all first, innermost first, and is carried out once the last has returned.
#pragma once

#include <functional>

class QDialog;
class QObject;
class QWidget;

class CModalLoop {
public:
    // end ends the loop (rejects the dialog, closes the menu); none for a loop that ends
    // by itself shortly (a print job being drawn).
    explicit CModalLoop(std::function<void()> end = nullptr);
    ~CModalLoop();
    CModalLoop(const CModalLoop&) = delete;
    CModalLoop& operator=(const CModalLoop&) = delete;
    const std::function<void()>& end() const { return m_end; }

private:
    std::function<void()> m_end;
};

// Runs the dialog's own loop as a modal loop: a close ends it as rejected.
int AfxExecModal(QDialog& dialog);

// True while a modal loop runs: a registered one, a modal dialog or pop-up menu of the
// toolkit's, or any loop nested in the application's own.
bool AfxInModalLoop();
// True from a close deferred by a modal loop until it is carried out. Nothing new is
// asked of the user meanwhile: the window is going.
bool AfxIsClosePending();
// Ends every modal loop, innermost first, and calls then once the last one has returned.
void AfxEndModalLoops(std::function<void()> then);
// The loop level of the application's own message loop (set by the run loop; 0 outside
// it); loops nested deeper count as modal.
void AfxSetMainLoopLevel(int level);

// Questions asked before the main window closes at the user's request (the close system
// command): each may keep the window open by returning false. A query goes with its owner.
using CloseQuery = std::function<bool(QWidget* window)>;
void AfxAddCloseQuery(QObject* owner, CloseQuery query);
// Asks every query in the order added; false as soon as one keeps the window open.
bool AfxQueryClose(QWidget* window);
