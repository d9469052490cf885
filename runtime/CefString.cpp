#include <QString>

#include "platform/QtString.h"
#include "runtime/cef_base.h"

std::u16string CefUtf8ToUtf16(const std::string& utf8) {
    return ToU16String(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string CefUtf16ToUtf8(const std::u16string& utf16) {
    // Written out by hand: a lone surrogate becomes U+FFFD (Qt would write '?').
    std::string out;
    out.reserve(utf16.size());
    auto put = [&out](char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        bool high = c >= 0xD800 && c <= 0xDBFF;
        bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            put(0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            put(high || low ? char32_t(0xFFFD) : c);
        }
    }
    return out;
}

std::string CefString::ToString() const {
    return CefUtf16ToUtf8(m_str);
}

void CefString::FromString(const std::string& utf8) {
    m_str = CefUtf8ToUtf16(utf8);
}
