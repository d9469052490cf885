#include "platform/Url.h"
#include "platform/QtString.h"

#include <QUrl>

CString PercentEncode(const CString& text) {
    return ToU16String(QString::fromLatin1(QUrl::toPercentEncoding(ToQString(text))));
}

CString FileUrl(const CString& absolutePath, const CString& query) {
    QUrl url = QUrl::fromLocalFile(ToQString(absolutePath));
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
