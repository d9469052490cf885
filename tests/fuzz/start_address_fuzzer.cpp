// The command line as the process receives it (arguments split at NUL bytes), through the
// application's reading of it, the portal address and the engine's URL: the portal decodes
// exactly the user and the password that were given, byte for byte.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/StartAddress.h"
#include "platform/System.h"
#include "platform/WinApp.h"
#include "runtime/qt/RuntimeState.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

const DeploymentSettings kSettings{u"portal.test", u"https", u"http://127.0.0.1:9/", u""};

// A form value as a web server decodes it: "+" a blank, %XX that byte.
std::string FormDecode(const std::string& text) {
    QByteArray value = QByteArray::fromStdString(text).replace('+', ' ');
    return QByteArray::fromPercentEncoding(value).toStdString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The arguments after the executable's name; no argument holds a NUL byte.
    std::vector<std::string> args(1, std::string());
    for (size_t i = 0; i < size && args.size() <= 16; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    std::string line;
    for (size_t i = 0; i < args.size(); ++i)
        line += (i ? " " : "") + args[i];
    for (const std::string& arg : args)
        FUZZ_CHECK(ToNativeBytes(FromNativeBytes(arg)) == arg);

    std::vector<std::string> storage = args;
    storage.insert(storage.begin(), "tessera");
    std::vector<char*> argv;
    for (std::string& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    CWinApp app(u"fuzz");
    app.SetArguments(static_cast<int>(storage.size()), argv.data());
    app.ClearArgumentMemory();
    for (size_t i = 1; i < storage.size(); ++i)
        FUZZ_CHECK(storage[i].find_first_not_of('\0') == std::string::npos);  // wiped
    if (app.m_lpCmdLine.empty())
        return 0;  // no login: the local pages
    FUZZ_CHECK(ToNativeBytes(app.m_lpCmdLine) == line);

    size_t amp = line.find('&');
    std::string user = amp == std::string::npos ? std::string() : line.substr(0, amp);
    std::string password = amp == std::string::npos ? line : line.substr(amp + 1);

    CString address = PortalStartAddress(kSettings, SplitCommandLine(app.m_lpCmdLine));
    QUrl url = cefqt::UrlFromString(QString::fromStdU16String(address));
    FUZZ_CHECK(url.isValid());
    std::string wire = url.toEncoded().toStdString();  // what the engine requests

    const std::string prefix = "https://portal.test/?";
    FUZZ_CHECK(wire.compare(0, prefix.size(), prefix) == 0);
    std::string query = wire.substr(prefix.size());
    FUZZ_CHECK(query.find('#') == std::string::npos);
    size_t separator = query.find('&');
    FUZZ_CHECK(separator != std::string::npos);
    FUZZ_CHECK(query.find('&', separator + 1) == std::string::npos);
    std::string userField = query.substr(0, separator);
    std::string passwordField = query.substr(separator + 1);
    FUZZ_CHECK(userField.compare(0, 5, "user=") == 0);
    FUZZ_CHECK(passwordField.compare(0, 3, "pw=") == 0);
    FUZZ_CHECK(FormDecode(userField.substr(5)) == user);
    FUZZ_CHECK(FormDecode(passwordField.substr(3)) == password);
    return 0;
}
