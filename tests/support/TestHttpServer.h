// A small HTTP server on 127.0.0.1 for tests: routes by path, records every request.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

struct TestHttpResponse {
    int status = 200;  // 0: the connection is closed without an answer; -1: kept open, unanswered
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Only this many bytes of the body go out until release() (-1: all at once).
    qsizetype holdAfter = -1;
    // The Content-Length announced (-1: the body's size). A body shorter than announced
    // ends with the connection closed.
    qsizetype announcedLength = -1;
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

    // Every request's path with its query, in arrival order, and its head (the request
    // line and the header fields).
    QStringList requests() const { return m_requests; }
    QList<QByteArray> heads() const { return m_heads; }
    int count(const QString& path) const;
    // Answers held back (holdAfter) so far.
    int held() const { return m_held.size(); }
    // Sends the rest of every held answer.
    void release();
    // Resets the connection of every held answer (TCP RST): the rest never comes.
    void reset();

signals:
    void requested(const QString& pathAndQuery);

private:
    void serve(QTcpSocket* socket);
    QTcpServer m_server;
    QMap<QString, Handler> m_routes;
    QStringList m_requests;
    QList<QByteArray> m_heads;
    struct Held {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };
    QList<Held> m_held;
};

// A port on 127.0.0.1 with nothing listening on it.
quint16 ClosedPort();
