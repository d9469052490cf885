// One holder at a time for a folder: a lock file inside the folder, and a local socket
// in a private folder beside it through which a later start asks the holder to come to
// the front, handing it a request of its own.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Types.h"

class CFolderLock {
public:
    enum Result {
        Acquired,       // this process holds the folder now
        HeldElsewhere,  // a running process holds it
        Unavailable,    // no lock can be kept there (the folder cannot be made or written)
        NotAFile,       // the lock's name is taken by something that is not a regular file
                        // (a folder, a FIFO, a symbolic link): nobody may use the folder
    };
    // What a later start hands over with its request; empty for none.
    using RequestHandler = std::function<void(const std::string& payload)>;

    CFolderLock();
    ~CFolderLock();  // releases the lock and stops listening
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // Takes the lock of folder, making the folder where missing; a lock left by a process
    // that has ended is taken over. Never waits for another holder and never follows a
    // symbolic link at the lock's name. Once acquired, every later request of this user
    // to come to the front calls onActivate on the main thread, from the message loop.
    Result Acquire(const CString& folder, RequestHandler onActivate);

    // The lock file of folder.
    static CString LockFile(const CString& folder);

    // Asks the holder of folder's lock to come to the front, handing it payload (see
    // RequestLine); false when no holder of this user could be reached within timeoutMs,
    // or the payload cannot be sent.
    static bool AskHolderToActivate(const CString& folder, int timeoutMs,
                                    const std::string& payload = std::string());

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The longest payload a request carries.
constexpr size_t kMaxActivationPayload = 4096;

// The request on the wire: "activate\n", or "activate " + payload + "\n" for a payload of
// printable ASCII without blanks. Empty for a payload that does not fit.
std::string ActivationRequestLine(const std::string& payload);
// The payload of a request line (newline included); none for anything else.
std::optional<std::string> ParseActivationRequestLine(const std::string& line);
// True when the process at the other end of the connected local socket runs as this
// process's user.
bool PeerIsThisUser(intptr_t socketDescriptor);
