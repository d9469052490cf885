#include "platform/System.h"
#include "platform/QtString.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string_view>

std::string ToUtf8(const CString& s) {
    return ToQString(s).toStdString();
}

CString FromUtf8(const std::string& s) {
    return ToU16String(QString::fromStdString(s));
}

namespace {

constexpr char16_t kEscapedByteBase = 0xDC00;  // U+DC80..U+DCFF carry the bytes 0x80..0xFF

// Length of the UTF-8 sequence at the start of bytes and its code point; 0 when the
// bytes there are not UTF-8 (a stray continuation byte, a cut-off sequence, an overlong
// form, a surrogate, a value past U+10FFFF).
size_t DecodeUtf8(std::string_view bytes, char32_t* code) {
    auto b = static_cast<unsigned char>(bytes[0]);
    size_t len = b < 0x80                 ? 1
                 : b >= 0xC2 && b <= 0xDF ? 2
                 : b >= 0xE0 && b <= 0xEF ? 3
                 : b >= 0xF0 && b <= 0xF4 ? 4
                                          : 0;
    if (len == 0 || len > bytes.size())
        return 0;
    char32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    for (size_t k = 1; k < len; ++k) {
        auto t = static_cast<unsigned char>(bytes[k]);
        if ((t & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (t & 0x3F);
    }
    if ((len == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
        (len == 4 && (c < 0x10000 || c > 0x10FFFF)))
        return 0;
    *code = c;
    return len;
}

bool IsValidUtf8(std::string_view bytes) {
    char32_t c;
    for (size_t i = 0; i < bytes.size();) {
        size_t len = DecodeUtf8(bytes.substr(i), &c);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

// A name safe to print on a terminal: control characters become '?'.
std::string Printable(const std::string& bytes) {
    std::string out = bytes;
    for (char& ch : out) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            ch = '?';
    }
    return out;
}

}  // namespace

CString FromNativeBytes(std::string_view bytes) {
    CString out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        size_t len = DecodeUtf8(bytes.substr(i), &c);
        if (len == 0) {
            out += static_cast<char16_t>(kEscapedByteBase + static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += len;
    }
    return out;
}

std::string ToNativeBytes(const CString& s) {
    // Runs of text as UTF-8; each unit that carries a byte as that byte.
    std::string out;
    out.reserve(s.size());
    size_t run = 0;
    auto flushRun = [&](size_t end) {
        out +=
            QStringView(s.data() + run, static_cast<qsizetype>(end - run)).toUtf8().toStdString();
    };
    for (size_t i = 0; i < s.size(); ++i) {
        // The second half of a surrogate pair may lie in the same range: the pair is text.
        bool high = s[i] >= 0xD800 && s[i] <= 0xDBFF;
        if (high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        if (s[i] >= 0xDC80 && s[i] <= 0xDCFF) {
            flushRun(i);
            out += static_cast<char>(s[i] - kEscapedByteBase);
            run = i + 1;
        }
    }
    flushRun(s.size());
    return out;
}

CString GetModuleDirectory() {
    // The link names the executable with symbolic links resolved, as bytes.
    std::string exe(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n <= 0 || static_cast<size_t>(n) >= exe.size())
        return u"/";
    exe.resize(static_cast<size_t>(n));
    return FromNativeBytes(exe.substr(0, exe.rfind('/') + 1));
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
    return FromNativeBytes(buf);
}

CString AbsolutePath(const CString& path) {
    if (!path.empty() && path.front() == u'/')
        return path;
    CString cwd = GetCurrentDirectory();
    return cwd.empty() || cwd.back() != u'/' ? cwd + u'/' + path : cwd + path;
}

BOOL PathFileExists(const CString& path) {
    if (path.empty())
        return FALSE;
    struct stat st;
    return ::stat(ToNativeBytes(path).c_str(), &st) == 0 ? TRUE : FALSE;
}

std::string PrintablePath(const CString& path) {
    return Printable(ToNativeBytes(path));
}

void ReportNotRegularFile(const std::string& nativePath) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (!reported.insert(nativePath).second)
        return;
    std::fprintf(stderr, "%s: %s is not a regular file; ignored\n", program_invocation_short_name,
                 Printable(nativePath).c_str());
}

bool IsRegularFileOrMissing(const std::string& nativePath) {
    struct stat st;
    if (::stat(nativePath.c_str(), &st) != 0)
        return true;  // missing, or not ours to look at: the reader finds out
    if (S_ISREG(st.st_mode))
        return true;
    ReportNotRegularFile(nativePath);
    return false;
}

CString MakeFolderForToolkit(const CString& path) {
    std::string bytes = ToNativeBytes(path);
    if (bytes.empty())
        return CString();
    for (size_t slash = bytes.find('/', 1);; slash = bytes.find('/', slash + 1)) {
        ::mkdir(bytes.substr(0, slash).c_str(), 0777);
        if (slash == std::string::npos)
            break;
    }
    struct stat st;
    if (::stat(bytes.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return CString();
    if (IsValidUtf8(bytes))
        return path;

    // The toolkit's strings are UTF-16 and become UTF-8 on the way to the system, so they
    // cannot spell this name; a descriptor of the folder can stand in for it.
    static std::mutex mutex;
    static std::map<std::string, int> folders;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = folders.find(bytes);
    if (it == folders.end()) {
        int fd = ::open(bytes.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return CString();
        it = folders.emplace(bytes, fd).first;
    }
    return FromUtf8("/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(it->second));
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
