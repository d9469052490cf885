// The locale chain from any POSIX locale name: the system language id, the engine's
// language tag and the settings record. The tag is always one of the table's and fits its
// buffer, the codeset never changes the answer, and the environment's name gives the same
// id as the name itself.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "app/RuntimeSettings.h"
#include "platform/System.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

const std::set<std::string> kTags = {"ar", "zh-TW", "da", "de", "en-US", "es",
                                     "fr", "it",    "ja", "ko", "zh-CN", "pt"};

// language[_territory][@modifier] without its .codeset.
std::string WithoutCodeset(const std::string& locale) {
    size_t at = locale.find('@');
    size_t dot = locale.find('.');
    if (dot == std::string::npos || (at != std::string::npos && dot > at))
        return locale;
    return locale.substr(0, dot) + (at == std::string::npos ? "" : locale.substr(at));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string locale(reinterpret_cast<const char*>(data), size);
    locale = locale.substr(0, locale.find('\0'));  // an environment value ends at NUL

    LANGID id = LangIdFromPosixLocale(locale);
    std::string tag = LocaleForLanguageId(id);
    FUZZ_CHECK(kTags.count(tag) == 1);
    FUZZ_CHECK(tag.size() < 10);
    FUZZ_CHECK(LangIdFromPosixLocale(WithoutCodeset(locale)) == id);

    CefSettings settings;
    FillRuntimeSettings(settings, id);
    FUZZ_CHECK(settings.locale.ToString() == tag);

    if (!locale.empty()) {
        setenv("LC_ALL", locale.c_str(), 1);
        FUZZ_CHECK(GetSystemDefaultLangID() == id);
        unsetenv("LC_ALL");
    }
    return 0;
}
