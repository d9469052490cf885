#include "platform/Internet.h"
#include "platform/QtString.h"

#include <QTcpSocket>
#include <QUrl>

BOOL InternetCheckConnection(const CString& url, DWORD /*dwFlags*/, DWORD /*dwReserved*/,
                             int timeoutMs) {
    QUrl address(ToQString(url));
    if (!address.isValid() || address.host().isEmpty())
        return FALSE;
    int port = address.port(address.scheme() == QLatin1String("https") ? 443 : 80);
    QTcpSocket socket;
    socket.connectToHost(address.host(), static_cast<quint16>(port));
    bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected ? TRUE : FALSE;
}
