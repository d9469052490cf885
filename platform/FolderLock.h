// One holder at a time for a folder: a lock file inside the folder, and a local socket
// through which a later start asks the holder to come to the front.
#pragma once

#include <functional>
#include <memory>

#include "platform/Types.h"

class CFolderLock {
public:
    enum Result {
        Acquired,       // this process holds the folder now
        HeldElsewhere,  // a running process holds it
        Unavailable,    // no lock can be kept there (the folder cannot be made or written)
    };

    CFolderLock();
    ~CFolderLock();  // releases the lock and stops listening
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // Takes the lock of folder, making the folder where missing; a lock left by a process
    // that has ended is taken over. Never waits for another holder. Once acquired, every
    // later request to come to the front calls onActivate on the main thread, from the
    // message loop.
    Result Acquire(const CString& folder, std::function<void()> onActivate);

    // Asks the holder of folder's lock to come to the front; false when no holder could be
    // reached within timeoutMs. The request carries nothing but itself.
    static bool AskHolderToActivate(const CString& folder, int timeoutMs);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
