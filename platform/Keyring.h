// The desktop's keyring: secrets kept for the user by the Secret Service
// (org.freedesktop.secrets on the session bus), encrypted with the user's login.
// Nothing here writes a secret to a file or a log.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Types.h"

class CKeyring {
public:
    virtual ~CKeyring() = default;
    // Why no secret can be kept now (no keyring service on the bus, ...); empty when the
    // service is there.
    virtual CString UnavailableReason() = 0;
    // Keeps secret under key (replacing what was kept there); false when it was not kept.
    virtual bool Store(const CString& key, const CString& label, const std::string& secret) = 0;
    // What is kept under key; none when nothing is, or the service cannot be reached.
    virtual std::optional<std::string> Load(const CString& key) = 0;
    // Removes what is kept under key; true when nothing is kept there afterwards.
    virtual bool Remove(const CString& key) = 0;
};

// The process's keyring: the Secret Service, unless a test put another in its place.
CKeyring* AfxGetKeyring();
// Replaces the process's keyring (tests: a fake); null gives the Secret Service back.
void AfxSetKeyringForTesting(std::unique_ptr<CKeyring> keyring);
