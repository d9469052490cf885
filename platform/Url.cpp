#include "platform/Url.h"

#include <QUrl>

CString PercentEncode(const CString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdU16String(text)))
        .toStdU16String();
}

CString FileUrl(const CString& absolutePath, const CString& query) {
    QUrl url = QUrl::fromLocalFile(QString::fromStdU16String(absolutePath));
    if (!query.empty())
        url.setQuery(QString::fromStdU16String(query));
    return url.toString(QUrl::FullyEncoded).toStdU16String();
}

CString JoinPath(const CString& directory, const CString& name) {
    if (directory.empty())
        return name;
    if (directory.back() == u'/')
        return directory + name;
    return directory + u'/' + name;
}
