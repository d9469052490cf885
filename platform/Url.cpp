#include "platform/Url.h"
#include "platform/QtString.h"

#include <QUrl>

#include "platform/System.h"

CString PercentEncode(const CString& text) {
    // The text's bytes, so that a byte of the command line that is not UTF-8 arrives as
    // that byte.
    return ToU16String(
        QString::fromLatin1(QByteArray::fromStdString(ToNativeBytes(text)).toPercentEncoding()));
}

CString FileUrl(const CString& absolutePath, const CString& query) {
    // Built from the path's bytes: a byte that is not part of UTF-8 stays one %XX byte,
    // which the engine turns back into that byte when it opens the file.
    QByteArray path =
        QByteArray::fromStdString(ToNativeBytes(absolutePath)).toPercentEncoding("/!$&'()*+,;=:@");
    QUrl url = QUrl::fromEncoded("file://" + path, QUrl::StrictMode);
    if (!query.empty())
        url.setQuery(ToQString(query));
    return ToU16String(url.toString(QUrl::FullyEncoded));
}

CString JoinPath(const CString& directory, const CString& name) {
    if (directory.empty())
        return name;
    if (directory.back() == u'/')
        return directory + name;
    return directory + u'/' + name;
}

std::string UrlOrigin(const std::string& url) {
    const QUrl parsed(QString::fromStdString(url));
    if (!parsed.isValid())
        return std::string();
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("file"))
        return "file://";
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::string();
    if (parsed.host().isEmpty())
        return std::string();
    // The host as the engine compares it: lower case, international names in their ASCII
    // form.
    QString host = QString::fromLatin1(QUrl::toAce(parsed.host()));
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');  // an IPv6 address
    QString origin = scheme + QStringLiteral("://") + host;
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    if (parsed.port() != -1 && parsed.port() != defaultPort)
        origin += QLatin1Char(':') + QString::number(parsed.port());
    return origin.toStdString();
}
