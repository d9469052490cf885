// The partial files of running downloads, recorded so that the next start removes what a
// killed client left behind.
#pragma once

#include <sys/types.h>

#include <memory>
#include <vector>

#include "platform/Types.h"

// The record of a client's partial files, kept in a file of its storage folder. A file is
// removed only while it is the one recorded (same device and inode, a regular file named
// with the partial suffix), so no other program's file is ever touched. A file's
// identity is taken as soon as it appears in its folder, and again while the engine writes
// it: the engine may put its file in place of the first one it made.
class PartialDownloads {
public:
    // The suffix of every partial file.
    static constexpr char16_t kSuffix[] = u".download";

    // recordPath empty: nothing is recorded (a client without storage).
    explicit PartialDownloads(CString recordPath);
    ~PartialDownloads();
    PartialDownloads(const PartialDownloads&) = delete;
    PartialDownloads& operator=(const PartialDownloads&) = delete;

    // Removes the partial files a previous run left behind and empties the record.
    // Returns how many were removed.
    int RemoveLeftovers();
    // A download writes to partialPath from now on.
    void Add(const CString& partialPath);
    // Records the file's identity once it exists (call as the download progresses);
    // engineWrites: the engine is writing it now, so the file there is the download's even
    // where it is another than the one recorded.
    void Note(const CString& partialPath, bool engineWrites = false);
    // The download ended; removeFile: its partial file goes too (cancelled, failed).
    void Forget(const CString& partialPath, bool removeFile);

    struct Entry {
        CString path;
        bool known = false;  // dev and ino read from the file
        dev_t dev = 0;
        ino_t ino = 0;
    };
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    void Load();
    void Save() const;
    void WatchUnknown();
    static bool IsRecordedFile(const Entry& entry);

    CString m_recordPath;
    std::vector<Entry> m_entries;
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};
