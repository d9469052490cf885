#include "runtime/qt/MediaPlaying.h"

#include <QRandomGenerator>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace cefqt {
namespace {

// The key of this process's reports: a page cannot read the script of another world, so
// it cannot make a report of its own.
const QString& ReportMark() {
    static const QString mark = [] {
        QString key = QStringLiteral("\u0001tessera-media-");
        for (int i = 0; i < 4; ++i)
            key += QString::number(QRandomGenerator::system()->generate(), 36);
        return key + QLatin1Char(' ');
    }();
    return mark;
}

// Counts the document's playing videos by their media events (caught on the way down,
// as they do not bubble) and reports when the count leaves or reaches zero; a document
// that goes away (or into the back-forward cache) reports that it stopped.
QString ReportScript() {
    return QStringLiteral(R"((function () {
  var mark = %1;
  var id = Math.random().toString(36).slice(2) + Date.now().toString(36);
  var playing = new Set();
  var reported = false;
  function send(now) {
    if (now === reported) return;
    reported = now;
    console.debug(mark + id + (now ? ' 1' : ' 0'));
  }
  function update(event) {
    var video = event.target;
    if (!(video instanceof HTMLVideoElement)) return;
    if (event.type === 'playing' && !video.paused && !video.ended) playing.add(video);
    else if (event.type !== 'playing') playing.delete(video);
    send(playing.size > 0);
  }
  ['playing', 'pause', 'ended', 'emptied', 'abort', 'error'].forEach(function (type) {
    document.addEventListener(type, update, true);
  });
  addEventListener('pagehide', function () { send(false); }, true);
  addEventListener('pageshow', function (event) {
    if (!event.persisted) return;
    playing.forEach(function (video) { if (video.paused || video.ended) playing.delete(video); });
    send(playing.size > 0);
  }, true);
})();)")
        // The mark holds letters, digits, '-', a blank and U+0001 alone.
        .arg(QLatin1Char('\'') +
             QString(ReportMark()).replace(QChar(1), QStringLiteral("\\u0001")) +
             QLatin1Char('\''));
}

}  // namespace

void InstallMediaReports(QWebEngineProfile* profile) {
    QWebEngineScript script;
    script.setName(QStringLiteral("tessera-media-reports"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(ReportScript());
    profile->scripts()->insert(script);
}

std::optional<MediaReport> ParseMediaReport(const QString& message) {
    const QString& mark = ReportMark();
    if (!message.startsWith(mark))
        return std::nullopt;
    const QStringList parts = message.mid(mark.size()).split(QLatin1Char(' '));
    if (parts.size() != 2 || parts[0].isEmpty() || parts[0].size() > 64 ||
        (parts[1] != QLatin1String("0") && parts[1] != QLatin1String("1")))
        return std::nullopt;
    return MediaReport{parts[0], parts[1] == QLatin1String("1")};
}

bool MediaPlaying::Report(const MediaReport& report) {
    const bool before = IsPlaying();
    if (report.playing)
        m_playing[report.document] = true;
    else
        m_playing.erase(report.document);
    return before != IsPlaying();
}

bool MediaPlaying::Reset() {
    const bool before = IsPlaying();
    m_playing.clear();
    return before;
}

}  // namespace cefqt
