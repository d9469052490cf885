// Downloads of a profile: each one the engine starts is put to the client of the browser
// it came from, which lets it go on (optionally through a save dialog) or not.
#pragma once

#include <QString>
#include <functional>

class QWebEngineProfile;
class QWidget;

namespace cefqt {

// Hands every download of the profile to the client of its browser, shows its progress
// in the browser's window, asks before the main window closes while one runs, and
// removes the partial files a killed client left behind.
void HandleDownloads(QWebEngineProfile* profile);
// Cancels the profile's running downloads and removes their partial files (shutdown).
void CancelDownloads(QWebEngineProfile* profile);

// The folder downloads go to unless the user picks another: the user's download folder
// where it exists, else the home folder.
QString DownloadFolder();

// Object names of the save dialog and of the question before quitting.
inline constexpr char kSaveDialogName[] = "saveDialog";
inline constexpr char kQuitQuestionName[] = "downloadsQuestion";

// The save dialog: proposes proposedPath and returns the path the user chose, or an
// empty string when the user cancelled.
QString AskSavePath(QWidget* parent, const QString& proposedPath);

// Test seam: while set, AskSavePath returns what answer returns instead of showing the
// dialog (empty: cancelled). Pass nullptr to show the dialog again.
void SetSaveDialogAnswerForTesting(std::function<QString(const QString& proposedPath)> answer);

}  // namespace cefqt
