// Whether a page plays video: a script of the runtime's own, in a world of its own in
// every frame, reports each document's change between playing and not through the
// console, marked with a key of this process that pages never see; the page adds up its
// documents.
#pragma once

#include <QString>
#include <map>
#include <optional>

class QWebEngineProfile;

namespace cefqt {

// Installs the reporting script into every frame of the profile's pages.
void InstallMediaReports(QWebEngineProfile* profile);

// A document's report: its id and whether a video of it plays.
struct MediaReport {
    QString document;
    bool playing;
};
// The report a console message carries; none for every other message.
std::optional<MediaReport> ParseMediaReport(const QString& message);

// The documents of one page that play video.
class MediaPlaying {
public:
    // Takes a report; true when the page's state (any document playing) changed.
    bool Report(const MediaReport& report);
    // Every document is gone (the renderer ended); true when that changed the state.
    bool Reset();
    bool IsPlaying() const { return !m_playing.empty(); }

private:
    std::map<QString, bool> m_playing;
};

}  // namespace cefqt
