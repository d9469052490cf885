#include "platform/Translate.h"

#include <QCoreApplication>

#include "platform/QtString.h"

CString translate(const char* context, const char* sourceText) {
    return ToU16String(QCoreApplication::translate(context, sourceText));
}

CString FormatText(const CString& pattern, std::initializer_list<CString> values) {
    QString text = ToQString(pattern);
    for (const CString& value : values)
        text = text.arg(ToQString(value));
    return ToU16String(text);
}
