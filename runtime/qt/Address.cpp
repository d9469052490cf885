// Addresses as callers hand them over, turned into the engine's URLs.
#include <QUrl>

#include "platform/QtString.h"
#include "platform/Url.h"
#include "runtime/qt/RuntimeState.h"

namespace cefqt {

QUrl UrlFromString(const QString& address) {
    QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1)
        return url;
    if (address.startsWith(QLatin1Char('/'))) {
        // A local path; the text after the first '?' is the query. Built from the path's
        // bytes, so that a name that is not UTF-8 still names its file.
        qsizetype q = address.indexOf(QLatin1Char('?'));
        CString path = ToU16String(q < 0 ? address : address.left(q));
        CString query = q < 0 ? CString() : ToU16String(address.mid(q + 1));
        return QUrl(ToQString(FileUrl(path, query)), QUrl::StrictMode);
    }
    return QUrl::fromUserInput(address);
}

}  // namespace cefqt
