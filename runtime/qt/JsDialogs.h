// A page's own dialogs (alert, confirm, prompt and the question before leaving a page) as
// the runtime's dialogs: titled with the page's origin and modal to the page alone, so the
// window around it can still be closed, moved or minimized. A page that opens them one
// after another gets a check box to stop it; a page stopped gets its answers at once.
#pragma once

#include <QString>

class QUrl;

namespace cefqt {

enum class PageDialogKind { Alert, Confirm, Prompt, Leave };

// Object names of the dialog and its parts, for tests and accessibility tools.
inline constexpr char kPageDialogName[] = "pageDialog";
inline constexpr char kPageDialogMessageName[] = "message";
inline constexpr char kPageDialogTextName[] = "text";
inline constexpr char kPageDialogStopName[] = "stopDialogs";

inline constexpr char kStopDialogsLabel[] =
    QT_TRANSLATE_NOOP("PageDialog", "Prevent this page from creating additional dialogs");

// The dialog's title for a page of that origin: scheme, host and port only; "This page"
// where the origin names no host (a local file).
QString PageDialogTitle(const QUrl& origin);

// The kind of a confirmation the engine asks for: its own question before the page is
// left arrives as a confirmation with its own text.
PageDialogKind ConfirmKind(const QString& message);

}  // namespace cefqt
