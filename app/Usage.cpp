#include "app/Usage.h"

#include <string_view>

namespace {

struct Entry {
    const char* name;
    const char* text;
};

// Options, each understood only as the whole command line.
const Entry kOptions[] = {
    {"--help", "show this text and exit"},
    {"--version", "show the version and exit"},
};

// Environment settings the client reads; one line each, in the order shown.
const Entry kEnvironment[] = {
    {"TESSERA_PORTAL_HOST", "host (and port) of the web portal; built in: " TESSERA_PORTAL_HOST},
    {"TESSERA_PORTAL_SCHEME",
     "scheme of the portal and about addresses; built in: " TESSERA_PORTAL_SCHEME},
    {"TESSERA_PROBE_URL", "address of the connectivity check; built in: " TESSERA_PROBE_URL},
    {"TESSERA_RENDERING",
     "auto (the default: the software path where OpenGL is a software rasterizer or there is "
     "no GPU, else the GPU path), software or gpu"},
    {"TESSERA_LOAD_TIMEOUT",
     "seconds a page may take to arrive, or stall while it arrives, before it shows as timed "
     "out and is tried again; default 30"},
    {"XDG_DATA_HOME", "holds the per-user data folder tessera/; default ~/.local/share"},
    {"XDG_CONFIG_HOME", "holds the settings; default ~/.config"},
    {"http_proxy, no_proxy",
     "the proxy of the connectivity check and of the pages (else the desktop's proxy settings)"},
};

// Files and folders the client reads or makes.
const Entry kFiles[] = {
    {"request.html", "the local start page, in the working directory"},
    {"offline/main.debug.htm", "the local page shown when the connectivity check fails"},
    {"debug",
     "a file or folder of this name beside the local pages adds \"Show DevTools\" "
     "to the page's context menu"},
    {"cache/",
     "the engine's storage (cookies, local storage), beside the local pages; one client at a "
     "time uses it: a second start brings the first client's window to the front and exits"},
    {"$XDG_DATA_HOME/tessera/",
     "where the client works when started in a folder that holds neither local page (a start "
     "from the menu, from the home folder); made on first use with a copy of the sample pages"},
    {"<prefix>/share/tessera/",
     "the installed skin (Skins/Default/) and sample pages (pages/); a Skins/Default/ folder "
     "beside the executable comes first"},
    {"$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/ORVANE.conf",
     "the settings (the application look, the main window's page zoom)"},
};

constexpr size_t kTextColumn = 26;
constexpr size_t kLineWidth = 79;

// "  name    text", the text in its own column and wrapped at word boundaries; a name
// too long for its column puts the text on the lines below it.
void AppendEntry(std::string& out, const Entry& entry) {
    std::string line = std::string("  ") + entry.name;
    auto newLine = [&] {
        out += line + '\n';
        line.assign(kTextColumn, ' ');
    };
    if (line.size() + 2 > kTextColumn)
        newLine();
    line.resize(kTextColumn, ' ');
    std::string_view text(entry.text);
    bool first = true;
    while (!text.empty()) {
        size_t end = text.find(' ');
        std::string_view word = text.substr(0, end);
        if (first)
            first = false;
        else if (line.size() + 1 + word.size() > kLineWidth)
            newLine();
        else
            line += ' ';
        line += word;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    out += line + '\n';
}

void AppendEntries(std::string& out, const char* heading, const Entry* begin, const Entry* end) {
    out += heading;
    out += ":\n";
    for (const Entry* e = begin; e != end; ++e)
        AppendEntry(out, *e);
}

}  // namespace

std::string UsageText() {
    std::string out =
        "Usage: tessera [USER&PASSWORD]\n"
        "  or:  tessera --help | --version\n"
        "\n"
        "Shows the web portal of the ORVANE cloud camera service in a window of its own.\n"
        "\n"
        "Without arguments it opens the local start page, or the local offline page when\n"
        "the connectivity check finds no internet connection. With arguments, the whole\n"
        "command line is the login: the text before the first \"&\" is the user name, the\n"
        "rest is the password, and the portal opens signed in. Quote it for the shell:\n"
        "    tessera 'alice&secret'\n"
        "The client clears its arguments from the process list once it has read them;\n"
        "the shell's history may still keep them.\n"
        "\n";
    AppendEntries(out, "Options", std::begin(kOptions), std::end(kOptions));
    out += '\n';
    AppendEntries(out, "Environment", std::begin(kEnvironment), std::end(kEnvironment));
    out += '\n';
    AppendEntries(out, "Files", std::begin(kFiles), std::end(kFiles));
    return out;
}

std::string VersionText() {
    return "tessera " TESSERA_VERSION "\n";
}

std::optional<std::string> InformationRequested(const std::vector<std::string>& args) {
    if (args.size() != 1)
        return std::nullopt;
    if (args[0] == "--help")
        return UsageText();
    if (args[0] == "--version")
        return VersionText();
    return std::nullopt;
}
