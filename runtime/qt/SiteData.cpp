// Clearing what the profile keeps for a site: cookies through the profile's cookie store,
// the origin's storage from a page of that origin made from text (nothing is fetched).
#include <QTimer>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "platform/QtString.h"
#include "runtime/cef_app.h"
#include "runtime/qt/RuntimeState.h"

namespace {

// How long the clearing page may take before it goes in any case.
constexpr int kClearTimeoutMs = 10000;

// Clears the origin's storage, then says so in the title.
constexpr char kClearScript[] = R"((function () {
  try { localStorage.clear(); } catch (e) {}
  try { sessionStorage.clear(); } catch (e) {}
  var jobs = [];
  try {
    if (indexedDB.databases) jobs.push(indexedDB.databases().then(function (list) {
      return Promise.all(list.map(function (db) {
        return new Promise(function (done) {
          var request = indexedDB.deleteDatabase(db.name);
          request.onsuccess = request.onerror = request.onblocked = function () { done(); };
        });
      }));
    }));
  } catch (e) {}
  try {
    if (self.caches) jobs.push(caches.keys().then(function (names) {
      return Promise.all(names.map(function (name) { return caches.delete(name); }));
    }));
  } catch (e) {}
  try {
    if (navigator.serviceWorker) jobs.push(navigator.serviceWorker.getRegistrations().then(
      function (list) { return Promise.all(list.map(function (r) { return r.unregister(); })); }));
  } catch (e) {}
  Promise.all(jobs.map(function (job) { return job.catch(function () {}); })).then(function () {
    document.title = 'cleared';
  });
})();)";

}  // namespace

void CefClearBrowsingData(const CefString& origin) {
    QWebEngineProfile* profile = cefqt::State().profile;
    if (!profile)
        return;
    profile->cookieStore()->deleteAllCookies();
    profile->clearHttpCache();
    const QUrl base(ToQString(origin.ToString16()) + QStringLiteral("/"));
    if (!base.isValid() || base.host().isEmpty())
        return;
    // A page of its own, without a view, goes once the script says it is done (or after
    // the timeout), and with the profile at the latest.
    auto* page = new QWebEnginePage(profile, profile);
    auto finish = [page] { page->deleteLater(); };
    QObject::connect(page, &QWebEnginePage::titleChanged, page, [finish](const QString& title) {
        if (title == QLatin1String("cleared"))
            finish();
    });
    QObject::connect(page, &QWebEnginePage::loadFinished, page,
                     [page](bool) { page->runJavaScript(QString::fromUtf8(kClearScript)); });
    QTimer::singleShot(kClearTimeoutMs, page, finish);
    page->setHtml(QStringLiteral("<!DOCTYPE html><title></title>"), base);
}
