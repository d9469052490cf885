#include "runtime/DownloadFiles.h"

#include <QList>

namespace {

bool Removable(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_Format:  // bidirectional controls, zero-width characters, tags
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
    }
}

}  // namespace

QString CleanSuggestedName(const QString& name) {
    QList<uint> kept;
    for (uint c : name.toUcs4())
        if (!Removable(c))
            kept << c;
    QString clean =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size())
            .trimmed();
    return clean.isEmpty() ? QStringLiteral("download") : clean;
}
