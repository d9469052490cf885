#include "platform/Keyring.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/System.h"
#include "platform/Translate.h"

namespace {

// How long one call of the service may take: long enough for a loaded desktop, short
// enough that a hung service does not hang the window for good.
constexpr int kCallTimeoutMs = 10000;
constexpr char kBusName[] = "org.freedesktop.secrets";

const SecretSchema* Schema() {
    static const SecretSchema schema = {
        "tessera.Secret",
        SECRET_SCHEMA_NONE,
        {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

// Runs call on a thread of its own and waits for it timeoutMs at most: the service may
// ask the user to unlock the keyring, or not answer at all. A call that overruns finishes
// on its own and its result is dropped.
template <typename T>
std::optional<T> RunBounded(std::function<T()> call, int timeoutMs) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, call = std::move(call)] {
        T value = call();
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->result = std::move(value);
        shared->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [&] { return shared->result.has_value(); });
    return shared->result;
}

// True when the bus has the name, or can start a service for it.
bool BusOffers(GDBusConnection* bus, const char* method, bool wantList) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
        wantList ? nullptr : g_variant_new("(s)", kBusName), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000,
        nullptr, &error);
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    bool found = false;
    if (wantList) {
        GVariantIter* names = nullptr;
        const char* name = nullptr;
        g_variant_get(reply, "(as)", &names);
        while (!found && g_variant_iter_next(names, "&s", &name))
            found = g_strcmp0(name, kBusName) == 0;
        g_variant_iter_free(names);
    } else {
        gboolean has = FALSE;
        g_variant_get(reply, "(b)", &has);
        found = has;
    }
    g_variant_unref(reply);
    return found;
}

class SecretServiceKeyring : public CKeyring {
public:
    CString UnavailableReason() override {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            g_clear_error(&error);
            return translate("Keyring", "no session bus");
        }
        const bool offered =
            BusOffers(bus, "NameHasOwner", false) || BusOffers(bus, "ListActivatableNames", true);
        g_object_unref(bus);
        return offered ? CString()
                       : translate("Keyring", "no keyring service (org.freedesktop.secrets)");
    }

    bool Store(const CString& key, const CString& label, const std::string& secret) override {
        const std::string k = ToUtf8(key), l = ToUtf8(label);
        return RunBounded<bool>(
                   [k, l, secret] {
                       GError* error = nullptr;
                       gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT,
                                                                l.c_str(), secret.c_str(), nullptr,
                                                                &error, "key", k.c_str(), nullptr);
                       g_clear_error(&error);
                       return ok != FALSE;
                   },
                   kCallTimeoutMs)
            .value_or(false);
    }

    std::optional<std::string> Load(const CString& key) override {
        const std::string k = ToUtf8(key);
        return RunBounded<std::optional<std::string>>(
                   [k]() -> std::optional<std::string> {
                       GError* error = nullptr;
                       gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "key",
                                                                  k.c_str(), nullptr);
                       g_clear_error(&error);
                       if (!found)
                           return std::nullopt;
                       std::string value(found);
                       secret_password_free(found);  // wipes its copy
                       return value;
                   },
                   kCallTimeoutMs)
            .value_or(std::nullopt);
    }

    bool Remove(const CString& key) override {
        const std::string k = ToUtf8(key);
        return RunBounded<bool>(
                   [k] {
                       GError* error = nullptr;
                       secret_password_clear_sync(Schema(), nullptr, &error, "key", k.c_str(),
                                                  nullptr);
                       const bool ok = error == nullptr;
                       g_clear_error(&error);
                       return ok;
                   },
                   kCallTimeoutMs)
            .value_or(false);
    }
};

std::unique_ptr<CKeyring>& ProcessKeyring() {
    static std::unique_ptr<CKeyring> keyring;
    return keyring;
}

}  // namespace

CKeyring* AfxGetKeyring() {
    std::unique_ptr<CKeyring>& keyring = ProcessKeyring();
    if (!keyring)
        keyring = std::make_unique<SecretServiceKeyring>();
    return keyring.get();
}

void AfxSetKeyringForTesting(std::unique_ptr<CKeyring> keyring) {
    ProcessKeyring() = std::move(keyring);
}
