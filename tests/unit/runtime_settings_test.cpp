// The locale table, the POSIX-locale mapping and the runtime settings record.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/RuntimeSettings.h"
#include "platform/System.h"

TEST(LocaleTable, EveryRowAndTheWholeIdMatch) {
    const std::pair<LANGID, const char*> rows[] = {
        {1025, "ar"},
        {1028, "zh-TW"},
        {1030, "da"},
        {1031, "de"},
        {1033, "en-US"},
        {1034, "es"},
        {1036, "fr"},
        {1040, "it"},
        {1041, "ja"},
        {1042, "ko"},
        {2052, "zh-CN"},
        // other sublanguages of listed languages fall to the default
        {3079, "en-US"},
        {2057, "en-US"},
        {3082, "en-US"},
        {0, "en-US"},
        {0xFFFF, "en-US"},
        // Portuguese: both platform ids select "pt", and the table's own 3094
        {1046, "pt"},
        {2070, "pt"},
        {3094, "pt"},
    };
    for (const auto& [id, tag] : rows)
        EXPECT_EQ(LocaleForLanguageId(id), tag) << id;
}

TEST(PosixLocale, MapsOntoWindowsLanguageIds) {
    const std::pair<const char*, LANGID> rows[] = {
        {"de_DE.UTF-8", 1031},  {"de_AT", 3079},
        {"zh_CN", 2052},        {"zh_CN.GB18030", 2052},
        {"zh_TW.UTF-8", 1028},  {"en_GB", 2057},
        {"en_US.UTF-8", 1033},  {"C", 1033},
        {"POSIX", 1033},        {"", 1033},
        {"C.UTF-8", 1033},      {"sr_RS.UTF-8@latin", 9242},
        {"sr_RS.UTF-8", 10266}, {"de_DE@euro", 1031},
        {"de", 1031},           {"de_XX.UTF-8", 1031},
        {"pt_BR.UTF-8", 1046},  {"pt_PT", 2070},
        {"xx_YY", 1033},        {"ja_JP.eucJP", 1041},
    };
    for (const auto& [locale, id] : rows)
        EXPECT_EQ(LangIdFromPosixLocale(locale), id) << locale;
}

TEST(PosixLocale, LcAllThenLcMessagesThenLang) {
    struct Env {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        LANGID expected;
    };
    const Env cases[] = {
        {"de_DE.UTF-8", "ja_JP.UTF-8", "fr_FR.UTF-8", 1031},
        {nullptr, "ja_JP.UTF-8", "fr_FR.UTF-8", 1041},
        {"", "", "fr_FR.UTF-8", 1036},
        {nullptr, nullptr, nullptr, 1033},
    };
    for (const Env& e : cases) {
        auto set = [](const char* name, const char* value) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        set("LC_ALL", e.lcAll);
        set("LC_MESSAGES", e.lcMessages);
        set("LANG", e.lang);
        EXPECT_EQ(GetSystemDefaultLangID(), e.expected);
    }
}

TEST(RuntimeSettings, RecordAsFilled) {
    CefSettings s;
    s.log_severity = 7;  // whatever was there before is cleared
    FillRuntimeSettings(s, 2052);
    EXPECT_EQ(s.size, 164);
    EXPECT_EQ(s.no_sandbox, 1);
    EXPECT_EQ(s.multi_threaded_message_loop, 1);
    EXPECT_EQ(s.windowless_rendering_enabled, 1);
    EXPECT_EQ(s.cache_path.ToString(), "cache");
    EXPECT_EQ(s.locale.ToString(), "zh-CN");
    EXPECT_EQ(s.background_color, 0x02FFFFFFu);

    // every other field keeps the runtime's default
    EXPECT_EQ(s.single_process, 0);
    EXPECT_TRUE(s.browser_subprocess_path.empty());
    EXPECT_EQ(s.command_line_args_disabled, 0);
    EXPECT_EQ(s.persist_session_cookies, 0);
    EXPECT_TRUE(s.user_agent.empty());
    EXPECT_TRUE(s.product_version.empty());
    EXPECT_TRUE(s.log_file.empty());
    EXPECT_EQ(s.log_severity, 0);
    EXPECT_TRUE(s.javascript_flags.empty());
    EXPECT_TRUE(s.resources_dir_path.empty());
    EXPECT_TRUE(s.locales_dir_path.empty());
    EXPECT_EQ(s.pack_loading_disabled, 0);
    EXPECT_EQ(s.remote_debugging_port, 0);
    EXPECT_EQ(s.uncaught_exception_stack_size, 0);
    EXPECT_EQ(s.context_safety_implementation, 0);
    EXPECT_EQ(s.ignore_certificate_errors, 0);
}

TEST(RuntimeSettings, LocaleFollowsTheLanguageId) {
    CefSettings s;
    FillRuntimeSettings(s, 3079);
    EXPECT_EQ(s.locale.ToString(), "en-US");
    FillRuntimeSettings(s, 1028);
    EXPECT_EQ(s.locale.ToString(), "zh-TW");
}
