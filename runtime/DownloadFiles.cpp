#include "runtime/DownloadFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// A record larger than this is not one this client wrote.
constexpr qint64 kMaxRecordSize = 1 << 20;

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

bool Stat(const QString& path, struct stat* st) {
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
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

PartialDownloads::PartialDownloads(QString recordPath) : m_recordPath(std::move(recordPath)) {}

int PartialDownloads::RemoveLeftovers() {
    Load();
    int removed = 0;
    for (const Entry& entry : m_entries)
        if (IsRecordedFile(entry) && ::unlink(QFile::encodeName(entry.path).constData()) == 0)
            ++removed;
    m_entries.clear();
    Save();
    return removed;
}

void PartialDownloads::Add(const QString& partialPath) {
    Forget(partialPath, false);
    m_entries.push_back(Entry{partialPath});
    Note(partialPath);
    Save();
}

void PartialDownloads::Note(const QString& partialPath) {
    for (Entry& entry : m_entries) {
        struct stat st;
        if (entry.path != partialPath || entry.known || !Stat(partialPath, &st) ||
            !S_ISREG(st.st_mode))
            continue;
        entry.known = true;
        entry.dev = st.st_dev;
        entry.ino = st.st_ino;
        Save();
    }
}

void PartialDownloads::Forget(const QString& partialPath, bool removeFile) {
    if (removeFile)
        Note(partialPath);  // the engine may have made it since the last look
    std::erase_if(m_entries, [&](const Entry& entry) {
        if (entry.path != partialPath)
            return false;
        if (removeFile && IsRecordedFile(entry))
            ::unlink(QFile::encodeName(entry.path).constData());
        return true;
    });
    Save();
}

bool PartialDownloads::IsRecordedFile(const Entry& entry) {
    struct stat st;
    return entry.known && entry.path.endsWith(QLatin1String(kPartialSuffix)) &&
           Stat(entry.path, &st) && S_ISREG(st.st_mode) && st.st_dev == entry.dev &&
           st.st_ino == entry.ino;
}

void PartialDownloads::Load() {
    m_entries.clear();
    // Read only as a regular file: anything else there is not a record (and a FIFO would
    // never answer).
    struct stat st;
    if (m_recordPath.isEmpty() || !Stat(m_recordPath, &st) || !S_ISREG(st.st_mode) ||
        st.st_size > kMaxRecordSize)
        return;
    QFile file(m_recordPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonArray partials = QJsonDocument::fromJson(file.readAll())["partials"].toArray();
    for (const QJsonValue& value : partials) {
        Entry entry{value["path"].toString()};
        bool devOk = false, inoOk = false;
        entry.dev = static_cast<dev_t>(value["dev"].toString().toULongLong(&devOk));
        entry.ino = static_cast<ino_t>(value["ino"].toString().toULongLong(&inoOk));
        entry.known = devOk && inoOk;
        if (!entry.path.isEmpty())
            m_entries.push_back(entry);
    }
}

void PartialDownloads::Save() const {
    if (m_recordPath.isEmpty())
        return;
    if (m_entries.empty()) {
        QFile::remove(m_recordPath);
        return;
    }
    QJsonArray partials;
    for (const Entry& entry : m_entries) {
        QJsonObject object{{"path", entry.path}};
        if (entry.known) {
            object["dev"] = QString::number(static_cast<qulonglong>(entry.dev));
            object["ino"] = QString::number(static_cast<qulonglong>(entry.ino));
        }
        partials.append(object);
    }
    QSaveFile file(m_recordPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(QJsonObject{{"partials", partials}}).toJson());
    file.commit();
}
