#include "tests/support/TestHttpServer.h"

#include <sys/socket.h>

#include <QTcpSocket>
#include <QUrl>

TestHttpServer::TestHttpServer() {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                if (!buffer->contains("\r\n\r\n"))
                    return;
                QByteArray line = buffer->left(buffer->indexOf("\r\n"));
                m_heads << buffer->left(buffer->indexOf("\r\n\r\n"));
                buffer->clear();
                QList<QByteArray> parts = line.split(' ');
                QString target = parts.size() > 1 ? QString::fromLatin1(parts[1]) : QString();
                m_requests << target;
                QString path = QUrl(target).path();
                TestHttpResponse response;
                auto it = m_routes.find(path);
                if (it != m_routes.end()) {
                    response = (*it)(target);
                } else {
                    response.status = 404;
                    response.body = "not found";
                }
                if (response.status < 0) {  // accepted, and never answered
                    emit requested(target);
                    return;
                }
                if (response.status == 0) {  // no answer at all
                    socket->abort();
                    socket->deleteLater();
                    emit requested(target);
                    return;
                }
                QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
                out += "Content-Type: " + response.contentType + "\r\n";
                const qsizetype length =
                    response.announcedLength >= 0 ? response.announcedLength : response.body.size();
                out += "Content-Length: " + QByteArray::number(length) + "\r\n";
                out += "Cache-Control: no-store\r\nConnection: close\r\n";
                for (const auto& h : response.headers)
                    out += h.first + ": " + h.second + "\r\n";
                out += "\r\n";
                if (response.holdAfter >= 0) {
                    socket->write(out + response.body.left(response.holdAfter));
                    m_held << Held{socket, response.body.mid(response.holdAfter)};
                    emit requested(target);
                    return;
                }
                socket->write(out + response.body);
                socket->disconnectFromHost();
                emit requested(target);
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void TestHttpServer::route(const QString& path, TestHttpResponse response) {
    m_routes[path] = [response](const QString&) { return response; };
}

void TestHttpServer::route(const QString& path, Handler handler) {
    m_routes[path] = std::move(handler);
}

void TestHttpServer::reset() {
    for (const Held& h : std::exchange(m_held, {})) {
        if (!h.socket)
            continue;
        // Nothing lingers at the close: the peer gets a reset, not an end.
        h.socket->flush();
        const linger now{1, 0};
        ::setsockopt(static_cast<int>(h.socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now,
                     sizeof now);
        h.socket->abort();
    }
}

void TestHttpServer::release() {
    for (const Held& h : std::exchange(m_held, {})) {
        if (!h.socket)
            continue;
        h.socket->write(h.rest);
        h.socket->disconnectFromHost();
    }
}

int TestHttpServer::count(const QString& path) const {
    int n = 0;
    for (const QString& r : m_requests)
        n += QUrl(r).path() == path ? 1 : 0;
    return n;
}

quint16 ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    quint16 port = probe.serverPort();
    probe.close();
    return port;
}
