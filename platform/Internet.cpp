#include "platform/Internet.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>

#include "platform/QtString.h"

namespace {

// The proxy the system's settings name for the address (the environment's http_proxy and
// no_proxy, the desktop's settings), as the engine's pages go through it too.
QNetworkProxy SystemProxyFor(const QUrl& url) {
    QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    return proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first();
}

// A proxy's own answers for a site it could not reach.
bool IsGatewayFailure(int status) {
    return status == 502 || status == 503 || status == 504;
}

// One HEAD request with its own network access and event loop, on the calling thread;
// true when an HTTP answer came before the deadline.
bool AnswersHttp(const QUrl& url, QDeadlineTimer deadline) {
    QNetworkAccessManager manager;
    QNetworkProxy proxy = SystemProxyFor(url);
    manager.setProxy(proxy);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    std::unique_ptr<QNetworkReply> reply(manager.head(request));

    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(deadline.remainingTime()));
    if (!reply->isFinished())
        loop.exec();

    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!reply->isFinished())
        reply->abort();
    if (status <= 0)
        return false;
    return proxy.type() == QNetworkProxy::NoProxy || !IsGatewayFailure(status);
}

}  // namespace

BOOL InternetCheckConnection(const CString& url, DWORD /*dwFlags*/, DWORD /*dwReserved*/,
                             int timeoutMs) {
    QUrl address(ToQString(url), QUrl::StrictMode);
    QString scheme = address.scheme();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return FALSE;

    // The request runs on a thread of its own: the caller's thread only waits, and handles
    // no event meanwhile (it may be in the middle of creating a window).
    QDeadlineTimer deadline(timeoutMs);
    auto online = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QThread> worker(QThread::create(
        [address, deadline, online] { online->store(AnswersHttp(address, deadline)); }));
    worker->start();
    // The worker keeps the deadline itself; the wait allows it a moment to wind down.
    if (!worker->wait(QDeadlineTimer(deadline.remainingTime() + 250))) {
        // Still tearing down: it goes on its own once it has finished.
        QThread* running = worker.release();
        QObject::connect(running, &QThread::finished, running, &QObject::deleteLater);
        if (running->isFinished())
            running->deleteLater();
        return FALSE;
    }
    return online->load() ? TRUE : FALSE;
}
