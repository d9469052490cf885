#include "app/Usage.h"

#include <string_view>

namespace {

struct Entry {
    const char* name;
    const char* text;
};

// Options, each understood only as the whole command line.
const Entry kOptions[] = {
    {"-h, --help", "show this text and exit"},
    {"--version", "show the version and exit"},
};

// Environment settings the client reads; one line each, in the order shown.
const Entry kEnvironment[] = {
    {"TESSERA_PORTAL_HOST", "host (and port) of the web portal; built in: " TESSERA_PORTAL_HOST},
    {"TESSERA_PORTAL_SCHEME",
     "scheme of the portal and about addresses; built in: " TESSERA_PORTAL_SCHEME},
    {"TESSERA_PROBE_URL", "address of the connectivity check; built in: " TESSERA_PROBE_URL},
    {"TESSERA_TRUSTED_ORIGINS",
     "origins (scheme://host[:port], comma-separated) whose pages stay in the window like the "
     "portal's; links to other sites open in the desktop's browser; built in: "
     "\"" TESSERA_TRUSTED_ORIGINS "\""},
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
     "time uses it: a second start brings the first client's window to the front, signs it in "
     "with its own login if it has one, and exits"},
    {"cache/instance.lock",
     "the lock of the storage; anything there but a regular file (a folder, a FIFO, a "
     "link) stops every start until it is removed"},
    {"$XDG_DATA_HOME/tessera/",
     "where the client works when started in a folder that holds neither local page (a start "
     "from the menu, from the home folder); made on first use with a copy of the sample pages"},
    {"<prefix>/share/tessera/",
     "the installed skin (Skins/Default/) and sample pages (pages/); a Skins/Default/ folder "
     "beside the executable comes first"},
    {"$XDG_CONFIG_HOME/Local AppWizard-Generated Applications/ORVANE.conf",
     "the settings (the application look, the main window's page zoom, the station's "
     "settings below)"},
    {"$XDG_CONFIG_HOME/autostart/" TESSERA_APP_ID ".desktop",
     "the start at login, written and removed by \"Start at login\" in the window menu"},
};

// The station's settings, in the settings file's [Workspace] section.
const Entry kSettings[] = {
    {"StartFullScreen", "1 or true: start fullscreen (as F11 does); default 0"},
    {"Screen",
     "the name of the screen to start on, as the desktop names it (xrandr --listmonitors); "
     "a screen that is not there: the primary one"},
    {"RestoredRect, RestoredScreen",
     "where the window was restored at the last exit (left,top,width,height) and on which "
     "screen; kept by the client: the first restore goes back there, within the screen's "
     "free area"},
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

const char kSynopsis[] =
    "Usage: tessera [USER&PASSWORD]\n"
    "  or:  tessera --help | --version\n";

// The runtime's process-type switch, which its helper processes carry.
bool IsProcessTypeSwitch(const std::string& arg) {
    return arg.rfind("--type=", 0) == 0;
}

}  // namespace

std::string UsageText() {
    std::string out =
        std::string(kSynopsis) +
        "\n"
        "Shows the web portal of the ORVANE cloud camera service in a window of its own.\n"
        "\n"
        "Without arguments it opens the local start page, or the local offline page when\n"
        "the connectivity check finds no internet connection. With arguments, the whole\n"
        "command line is the login: the text before the first \"&\" is the user name, the\n"
        "rest is the password, and the portal opens signed in. Quote it for the shell:\n"
        "    tessera 'alice&secret'\n"
        "The client clears its arguments from the process list once it has read them;\n"
        "the shell's history may still keep them. A command line that starts with \"-\"\n"
        "and holds no \"&\" is an option.\n"
        "\n"
        "Run as root, the client's page renderers run without a sandbox: a page that\n"
        "breaks out of its renderer has the whole system. Run it as an ordinary user.\n"
        "\n"
        "Without a login, \"Sign in...\" (the start page's button, the window menu,\n"
        "Ctrl+Shift+L) asks for one. \"Stay signed in on this computer\" keeps it in the\n"
        "desktop's keyring (the Secret Service) for the next starts; \"Sign out\" in the\n"
        "window menu forgets it and clears the portal's cookies and storage.\n"
        "\n";
    AppendEntries(out, "Options", std::begin(kOptions), std::end(kOptions));
    out += '\n';
    AppendEntries(out, "Environment", std::begin(kEnvironment), std::end(kEnvironment));
    out += '\n';
    AppendEntries(out, "Files", std::begin(kFiles), std::end(kFiles));
    out += '\n';
    AppendEntries(out, "Settings", std::begin(kSettings), std::end(kSettings));
    return out;
}

std::string VersionText() {
    return "tessera " TESSERA_VERSION "\n";
}

CommandLineRequest ClassifyCommandLine(const std::vector<std::string>& args) {
    using Kind = CommandLineRequest::Kind;
    for (const std::string& arg : args) {
        if (arg.find('&') != std::string::npos)
            return {Kind::Login, {}};
    }
    if (args.empty() || args[0].empty() || args[0][0] != '-')
        return {Kind::Login, {}};
    for (const std::string& arg : args) {
        if (IsProcessTypeSwitch(arg))
            return {Kind::RuntimeProcess, {}};
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
        return {Kind::Help, {}};
    if (args.size() == 1 && args[0] == "--version")
        return {Kind::Version, {}};
    // An option is understood only as the whole command line: one followed by more is
    // named with all of it.
    const bool known = args[0] == "--help" || args[0] == "-h" || args[0] == "--version";
    if (!known)
        return {Kind::BadOption, args[0]};
    std::string line;
    for (const std::string& arg : args)
        line += (line.empty() ? "" : " ") + arg;
    return {Kind::BadOption, line};
}

std::string BadOptionText(const std::string& option) {
    return "tessera: unknown option \"" + option + "\" (a login is USER&PASSWORD)\n" + kSynopsis;
}

std::optional<std::string> InformationRequested(const std::vector<std::string>& args) {
    switch (ClassifyCommandLine(args).kind) {
        case CommandLineRequest::Kind::Help:
            return UsageText();
        case CommandLineRequest::Kind::Version:
            return VersionText();
        default:
            return std::nullopt;
    }
}
