// The files of downloads: the names proposed for them, and the partial files of running
// downloads, recorded so that the next start removes what a killed client left behind.
#pragma once

#include <sys/types.h>
#include <QString>
#include <vector>

// A suggested file name without the characters that change how it reads but not what it
// is (direction controls such as U+202E, zero-width and other format characters, control
// characters), trimmed; "download" when nothing is left.
QString CleanSuggestedName(const QString& name);

// Where the engine writes a download until it is complete: the target with this suffix.
inline constexpr char kPartialSuffix[] = ".download";

// The record of this client's partial files, kept in a file of its storage folder. A
// file is removed only while it is the one recorded (same device and inode, a regular
// file named with the partial suffix), so no other program's file is ever touched.
class PartialDownloads {
public:
    // recordPath empty: nothing is recorded (a client without storage).
    explicit PartialDownloads(QString recordPath);

    // Removes the partial files a previous run left behind and empties the record.
    // Returns how many were removed.
    int RemoveLeftovers();
    // A download writes to partialPath from now on.
    void Add(const QString& partialPath);
    // Records the file's identity once it exists (call as the download progresses).
    void Note(const QString& partialPath);
    // The download ended; removeFile: its partial file goes too (cancelled, failed).
    void Forget(const QString& partialPath, bool removeFile);

    struct Entry {
        QString path;
        bool known = false;  // dev and ino read from the file
        dev_t dev = 0;
        ino_t ino = 0;
    };
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    void Load();
    void Save() const;
    static bool IsRecordedFile(const Entry& entry);

    QString m_recordPath;
    std::vector<Entry> m_entries;
};
