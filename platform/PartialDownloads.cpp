#include "platform/PartialDownloads.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/QtString.h"

namespace {

// A record larger than this is not one this client wrote.
constexpr qint64 kMaxRecordSize = 1 << 20;

bool Stat(const CString& path, struct stat* st) {
    return ::lstat(QFile::encodeName(ToQString(path)).constData(), st) == 0;
}

bool Unlink(const CString& path) {
    return ::unlink(QFile::encodeName(ToQString(path)).constData()) == 0;
}

}  // namespace

// The folders of the files whose identity is not known yet, watched until it is.
struct PartialDownloads::Watch {
    QFileSystemWatcher folders;
};

PartialDownloads::PartialDownloads(CString recordPath) : m_recordPath(std::move(recordPath)) {}

PartialDownloads::~PartialDownloads() = default;

int PartialDownloads::RemoveLeftovers() {
    Load();
    int removed = 0;
    for (const Entry& entry : m_entries)
        if (IsRecordedFile(entry) && Unlink(entry.path))
            ++removed;
    m_entries.clear();
    Save();
    return removed;
}

void PartialDownloads::Add(const CString& partialPath) {
    Forget(partialPath, false);
    m_entries.push_back(Entry{partialPath});
    Note(partialPath);
    Save();
    WatchUnknown();
}

void PartialDownloads::Note(const CString& partialPath, bool engineWrites) {
    for (Entry& entry : m_entries) {
        struct stat st;
        if (entry.path != partialPath || (entry.known && !engineWrites) ||
            !Stat(partialPath, &st) || !S_ISREG(st.st_mode))
            continue;
        if (entry.known && entry.dev == st.st_dev && entry.ino == st.st_ino)
            continue;
        entry.known = true;
        entry.dev = st.st_dev;
        entry.ino = st.st_ino;
        Save();
        WatchUnknown();
    }
}

void PartialDownloads::Forget(const CString& partialPath, bool removeFile) {
    if (removeFile)
        Note(partialPath, true);  // the engine's, made or replaced since the last look
    std::erase_if(m_entries, [&](const Entry& entry) {
        if (entry.path != partialPath)
            return false;
        if (removeFile && IsRecordedFile(entry))
            Unlink(entry.path);
        return true;
    });
    Save();
    WatchUnknown();
}

void PartialDownloads::WatchUnknown() {
    QStringList wanted;
    for (const Entry& entry : m_entries)
        if (!entry.known)
            wanted << QFileInfo(ToQString(entry.path)).absolutePath();
    wanted.removeDuplicates();
    if (!m_watch) {
        if (wanted.isEmpty())
            return;
        // The engine makes a partial file a moment after the download starts: its
        // identity is recorded as soon as it appears, so that a client killed soon after
        // is known.
        m_watch = std::make_unique<Watch>();
        QObject::connect(&m_watch->folders, &QFileSystemWatcher::directoryChanged, [this] {
            for (const Entry& entry : std::vector<Entry>(m_entries))
                Note(entry.path);
        });
    }
    QFileSystemWatcher& folders = m_watch->folders;
    for (const QString& folder : folders.directories())
        if (!wanted.contains(folder))
            folders.removePath(folder);
    for (const QString& folder : wanted)
        if (!folders.directories().contains(folder) && QFileInfo(folder).isDir())
            folders.addPath(folder);
}

bool PartialDownloads::IsRecordedFile(const Entry& entry) {
    struct stat st;
    const CString suffix = kSuffix;
    return entry.known && entry.path.size() > suffix.size() &&
           entry.path.compare(entry.path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           Stat(entry.path, &st) && S_ISREG(st.st_mode) && st.st_dev == entry.dev &&
           st.st_ino == entry.ino;
}

void PartialDownloads::Load() {
    m_entries.clear();
    // Read only as a regular file: anything else there is not a record (and a FIFO would
    // never answer).
    struct stat st;
    if (m_recordPath.empty() || !Stat(m_recordPath, &st) || !S_ISREG(st.st_mode) ||
        st.st_size > kMaxRecordSize)
        return;
    QFile file(ToQString(m_recordPath));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonArray partials = QJsonDocument::fromJson(file.readAll())["partials"].toArray();
    for (const QJsonValue& value : partials) {
        Entry entry{ToU16String(value["path"].toString())};
        bool devOk = false, inoOk = false;
        entry.dev = static_cast<dev_t>(value["dev"].toString().toULongLong(&devOk));
        entry.ino = static_cast<ino_t>(value["ino"].toString().toULongLong(&inoOk));
        entry.known = devOk && inoOk;
        if (!entry.path.empty())
            m_entries.push_back(entry);
    }
}

void PartialDownloads::Save() const {
    if (m_recordPath.empty())
        return;
    if (m_entries.empty()) {
        QFile::remove(ToQString(m_recordPath));
        return;
    }
    QJsonArray partials;
    for (const Entry& entry : m_entries) {
        QJsonObject object{{"path", ToQString(entry.path)}};
        if (entry.known) {
            object["dev"] = QString::number(static_cast<qulonglong>(entry.dev));
            object["ino"] = QString::number(static_cast<qulonglong>(entry.ino));
        }
        partials.append(object);
    }
    QSaveFile file(ToQString(m_recordPath));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(QJsonObject{{"partials", partials}}).toJson());
    file.commit();
}
