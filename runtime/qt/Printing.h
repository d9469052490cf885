// Printing a browser's page: the print dialog or the print preview, then the page. Both
// start from the application's own loop and leave it running: the engine draws the page
// into the printer while the window goes on, and a print that fails says so.
#pragma once

#include <functional>

class QPrinter;
class QWebEngineView;

namespace cefqt {

// Prints the view's page after the print dialog; one print of a view at a time.
void PrintView(QWebEngineView* view);
void PrintPreviewView(QWebEngineView* view);

// Object names of the print dialog and of the message of a failed print.
inline constexpr char kPrintDialogName[] = "printDialog";
inline constexpr char kPrintFailedName[] = "printFailed";

// Test seam: while set, PrintView calls answer instead of showing the print dialog; it
// sets the printer up and returns whether to print. Pass nullptr to show the dialog again.
void SetPrintDialogAnswerForTesting(std::function<bool(QPrinter* printer)> answer);

}  // namespace cefqt
