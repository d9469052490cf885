// Downloads of a profile: each one the engine starts is put to the client of the browser
// it came from, which lets it go on (optionally through a save dialog) or not, and hears
// of it from then on until it ends.
#pragma once

#include <QString>
#include <functional>

class QWebEngineProfile;
class QWidget;

namespace cefqt {

// Hands every download of the profile to the client of its browser and reports its
// progress and end to that client.
void HandleDownloads(QWebEngineProfile* profile);
// Cancels the profile's downloads that have not ended; their clients hear of it (shutdown).
void CancelDownloads(QWebEngineProfile* profile);

// The folder downloads go to unless the user picks another: the user's download folder
// where it exists, else the home folder.
QString DownloadFolder();

// Object name of the save dialog.
inline constexpr char kSaveDialogName[] = "saveDialog";

// The save dialog: proposes proposedPath and returns the path the user chose, or an
// empty string when the user cancelled.
QString AskSavePath(QWidget* parent, const QString& proposedPath);

// Test seam: while set, AskSavePath returns what answer returns instead of showing the
// dialog (empty: cancelled). Pass nullptr to show the dialog again.
void SetSaveDialogAnswerForTesting(std::function<QString(const QString& proposedPath)> answer);

}  // namespace cefqt
