// Text between the system's UTF-16 strings (CString, the runtime's CefString) and Qt's.
// Both sides are UTF-16, so either way is a copy of the code units, unpaired surrogates
// included.
#pragma once

#include <QString>
#include <string>

inline QString ToQString(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

inline std::u16string ToU16String(const QString& s) {
    return s.toStdU16String();
}
