// Permission requests of pages: each one the engine raises goes to the client of the
// page's browser, which answers it or leaves the question to the user; every request is
// answered, at once or after the user's choice, and none is left pending.
#pragma once

#include <QString>
#include <functional>

namespace cefqt {

class Page;

// Answers every permission request of page as above.
void HandlePermissionRequests(Page* page);

// The runtime's question to the user is a small modal dialog, "<origin> wants to use your
// microphone." with Allow and Deny; the answer holds for that origin and that request
// until the process ends.
// Test seam: while set, the question goes to answer (true: Allow) instead of a dialog, and
// setting it forgets the answers given so far. Pass nullptr to show the dialog again.
void SetPermissionDialogAnswerForTesting(
    std::function<bool(const QString& origin, const QString& question)> answer);

}  // namespace cefqt
