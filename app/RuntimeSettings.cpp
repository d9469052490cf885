#include "app/RuntimeSettings.h"

#include <utility>

namespace {

// Matched on the whole 16-bit id: other sublanguages of a language fall to "en-US".
// Portuguese of Brazil (1046) and of Portugal (2070) select "pt"; 3094 stays as the
// table always had it.
constexpr std::pair<LANGID, const char*> kLocales[] = {
    {1025, "ar"},    {1028, "zh-TW"}, {1030, "da"}, {1031, "de"}, {1033, "en-US"},
    {1034, "es"},    {1036, "fr"},    {1040, "it"}, {1041, "ja"}, {1042, "ko"},
    {2052, "zh-CN"}, {3094, "pt"},    {1046, "pt"}, {2070, "pt"},
};

}  // namespace

std::string LocaleForLanguageId(LANGID id) {
    for (const auto& [key, tag] : kLocales) {
        if (key == id)
            return tag;
    }
    return "en-US";
}

void FillRuntimeSettings(CefSettings& settings, LANGID languageId) {
    settings = CefSettings();
    settings.size = kCefSettingsSize;
    settings.no_sandbox = 1;
    settings.multi_threaded_message_loop = 1;
    settings.windowless_rendering_enabled = 1;

    settings.cache_path = CefString("cache");
    settings.locale = CefString(LocaleForLanguageId(languageId));
    settings.background_color = 0x02FFFFFF;
}
