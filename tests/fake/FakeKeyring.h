// A keyring in memory for the unit tier: what is kept, what was asked, and a service
// that can be made to go away or to refuse.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Keyring.h"
#include "platform/System.h"

namespace fake {

class Keyring : public CKeyring {
public:
    CString UnavailableReason() override { return reason; }
    bool Store(const CString& key, const CString& label, const std::string& secret) override {
        calls.push_back("store " + ToUtf8(key));
        if (!reason.empty() || refuses)
            return false;
        secrets[ToUtf8(key)] = secret;
        labels[ToUtf8(key)] = ToUtf8(label);
        return true;
    }
    std::optional<std::string> Load(const CString& key) override {
        calls.push_back("load " + ToUtf8(key));
        auto it = secrets.find(ToUtf8(key));
        if (!reason.empty() || it == secrets.end())
            return std::nullopt;
        return it->second;
    }
    bool Remove(const CString& key) override {
        calls.push_back("remove " + ToUtf8(key));
        if (!reason.empty() || refuses)
            return false;
        secrets.erase(ToUtf8(key));
        return true;
    }

    CString reason;        // non-empty: no service
    bool refuses = false;  // the service is there but keeps nothing
    std::map<std::string, std::string> secrets;
    std::map<std::string, std::string> labels;
    std::vector<std::string> calls;
};

}  // namespace fake
