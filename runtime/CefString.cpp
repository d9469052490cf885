#include <QString>

#include "runtime/cef_base.h"

std::u16string CefUtf8ToUtf16(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
}

std::string CefUtf16ToUtf8(const std::u16string& utf16) {
    return QString::fromStdU16String(utf16).toUtf8().toStdString();
}

std::string CefString::ToString() const { return CefUtf16ToUtf8(m_str); }

void CefString::FromString(const std::string& utf8) { m_str = CefUtf8ToUtf16(utf8); }
