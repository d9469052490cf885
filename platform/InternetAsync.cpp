#include "platform/InternetAsync.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include "platform/Internet.h"

BOOL InternetCheckConnectionAsync(const CString& url, std::function<void(BOOL online)> done,
                                  int timeoutMs) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !done)
        return FALSE;
    // The application waits for the global pool's work before it goes, so the answer
    // is never posted to an application that has gone.
    QThreadPool::globalInstance()->start([url, done = std::move(done), timeoutMs, app] {
        const BOOL online = InternetCheckConnection(url, FLAG_ICC_FORCE_CONNECTION, 0, timeoutMs);
        QMetaObject::invokeMethod(
            app, [done, online] { done(online); }, Qt::QueuedConnection);
    });
    return TRUE;
}
