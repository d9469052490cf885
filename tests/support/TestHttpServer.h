// A small HTTP server on 127.0.0.1 for tests: routes by path, records every request.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>

struct TestHttpResponse {
    int status = 200;  // 0: the connection is closed without an answer
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

class TestHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<TestHttpResponse(const QString& pathAndQuery)>;

    TestHttpServer();
    quint16 port() const { return m_server.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    // Serves body at path (query text ignored for the match).
    void route(const QString& path, TestHttpResponse response);
    void route(const QString& path, Handler handler);

    // Every request's path with its query, in arrival order.
    QStringList requests() const { return m_requests; }
    int count(const QString& path) const;

signals:
    void requested(const QString& pathAndQuery);

private:
    void serve(QTcpSocket* socket);
    QTcpServer m_server;
    QMap<QString, Handler> m_routes;
    QStringList m_requests;
};

// A port on 127.0.0.1 with nothing listening on it.
quint16 ClosedPort();
