#include "platform/System.h"
#include "platform/QtString.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

std::string ToUtf8(const CString& s) {
    return ToQString(s).toStdString();
}

CString FromUtf8(const std::string& s) {
    return ToU16String(QString::fromStdString(s));
}

CString GetModuleDirectory() {
    QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    QString dir = QFileInfo(exe).absolutePath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return ToU16String(dir);
}

CString GetCurrentDirectory() {
    // getcwd with a growing buffer: a deep working directory is still answered whole.
    std::string buf(256, '\0');
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE || buf.size() > (1u << 20))
            return CString();
        buf.resize(buf.size() * 2);
    }
    buf.resize(std::strlen(buf.c_str()));
    return FromUtf8(buf);
}

BOOL PathFileExists(const CString& path) {
    if (path.empty())
        return FALSE;
    return QFileInfo::exists(ToQString(path)) ? TRUE : FALSE;
}

namespace {

constexpr LANGID kEnglishUS = 0x0409;

struct LocaleId {
    std::string_view tag;  // "ll" or "ll_CC" or "ll_CC@modifier"
    LANGID id;
};

// Language-and-country pairs first; a bare language names its default sublanguage.
constexpr LocaleId kLocaleIds[] = {
    {"ar_SA", 0x0401},    {"ar_EG", 0x0C01}, {"ar", 0x0401},          {"zh_TW", 0x0404},
    {"zh_CN", 0x0804},    {"zh_HK", 0x0C04}, {"zh_SG", 0x1004},       {"zh_MO", 0x1404},
    {"zh", 0x0804},       {"cs_CZ", 0x0405}, {"cs", 0x0405},          {"da_DK", 0x0406},
    {"da", 0x0406},       {"de_DE", 0x0407}, {"de_CH", 0x0807},       {"de_AT", 0x0C07},
    {"de_LU", 0x1007},    {"de_LI", 0x1407}, {"de", 0x0407},          {"el_GR", 0x0408},
    {"el", 0x0408},       {"en_US", 0x0409}, {"en_GB", 0x0809},       {"en_AU", 0x0C09},
    {"en_CA", 0x1009},    {"en_NZ", 0x1409}, {"en_IE", 0x1809},       {"en_ZA", 0x1C09},
    {"en_IN", 0x4009},    {"en", 0x0409},    {"es_ES", 0x040A},       {"es_MX", 0x080A},
    {"es_AR", 0x2C0A},    {"es", 0x040A},    {"fi_FI", 0x040B},       {"fi", 0x040B},
    {"fr_FR", 0x040C},    {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C},       {"fr_CH", 0x100C},
    {"fr", 0x040C},       {"he_IL", 0x040D}, {"he", 0x040D},          {"hu_HU", 0x040E},
    {"hu", 0x040E},       {"it_IT", 0x0410}, {"it_CH", 0x0810},       {"it", 0x0410},
    {"ja_JP", 0x0411},    {"ja", 0x0411},    {"ko_KR", 0x0412},       {"ko", 0x0412},
    {"nl_NL", 0x0413},    {"nl_BE", 0x0813}, {"nl", 0x0413},          {"nb_NO", 0x0414},
    {"nb", 0x0414},       {"nn_NO", 0x0814}, {"nn", 0x0814},          {"pl_PL", 0x0415},
    {"pl", 0x0415},       {"pt_BR", 0x0416}, {"pt_PT", 0x0816},       {"pt", 0x0416},
    {"ro_RO", 0x0418},    {"ro", 0x0418},    {"ru_RU", 0x0419},       {"ru", 0x0419},
    {"hr_HR", 0x041A},    {"hr", 0x041A},    {"sr_RS@latin", 0x241A}, {"sr_RS", 0x281A},
    {"sr@latin", 0x081A}, {"sr", 0x0C1A},    {"sk_SK", 0x041B},       {"sk", 0x041B},
    {"sv_SE", 0x041D},    {"sv_FI", 0x081D}, {"sv", 0x041D},          {"th_TH", 0x041E},
    {"th", 0x041E},       {"tr_TR", 0x041F}, {"tr", 0x041F},          {"uk_UA", 0x0422},
    {"uk", 0x0422},       {"vi_VN", 0x042A}, {"vi", 0x042A},
};

LANGID Lookup(std::string_view tag) {
    for (const auto& entry : kLocaleIds) {
        if (entry.tag == tag)
            return entry.id;
    }
    return 0;
}

}  // namespace

LANGID LangIdFromPosixLocale(const std::string& locale) {
    // language[_territory][.codeset][@modifier]
    std::string_view s(locale);
    std::string_view modifier;
    if (auto at = s.find('@'); at != std::string_view::npos) {
        modifier = s.substr(at + 1);
        s = s.substr(0, at);
    }
    if (auto dot = s.find('.'); dot != std::string_view::npos)
        s = s.substr(0, dot);
    if (s.empty() || s == "C" || s == "POSIX")
        return kEnglishUS;

    std::string_view language = s.substr(0, s.find('_'));
    std::string withModifier =
        std::string(s) + (modifier.empty() ? "" : "@" + std::string(modifier));
    std::string languageModifier =
        std::string(language) + (modifier.empty() ? "" : "@" + std::string(modifier));
    for (std::string_view tag :
         {std::string_view(withModifier), s, std::string_view(languageModifier), language}) {
        if (LANGID id = Lookup(tag))
            return id;
    }
    return kEnglishUS;
}

LANGID GetSystemDefaultLangID() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return LangIdFromPosixLocale(value);
    }
    return kEnglishUS;
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CXMAXTRACK:
        case SM_CYMAXTRACK: {
            // The virtual desktop: every screen's area together.
            const QScreen* screen = QGuiApplication::primaryScreen();
            const QSize size = screen ? screen->virtualSize() : QSize();
            return index == SM_CXMAXTRACK ? size.width() : size.height();
        }
        default:
            return 0;
    }
}

BOOL SystemParametersInfo(UINT uiAction, UINT /*uiParam*/, void* pvParam, UINT /*fWinIni*/) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (uiAction != SPI_GETWORKAREA || pvParam == nullptr || screen == nullptr)
        return FALSE;
    const QRect area = screen->availableGeometry();
    *static_cast<RECT*>(pvParam) =
        CRect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
    return TRUE;
}
