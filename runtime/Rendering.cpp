#include "runtime/Rendering.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace rendering {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trimmed(std::string_view text) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// Splits at blanks outside double quotes, as the engine reads the line; tokens keep their
// quotes.
std::vector<std::string> Tokens(std::string_view line) {
    std::vector<std::string> out;
    std::string token;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        if (c == ' ' && !quoted) {
            if (!token.empty())
                out.push_back(std::move(token));
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty())
        out.push_back(std::move(token));
    return out;
}

std::vector<std::string> SplitList(std::string_view list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos)
            comma = list.size();
        if (comma > start)
            out.emplace_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

bool IsFeatureList(std::string_view token) {
    return token.rfind("--enable-features=", 0) == 0 || token.rfind("--disable-features=", 0) == 0;
}

}  // namespace

Override ParseOverride(const char* value) {
    if (value == nullptr)
        return Override::Auto;
    const std::string v = Lower(Trimmed(value));
    if (v.empty() || v == "auto")
        return Override::Auto;
    if (v == "software")
        return Override::Software;
    if (v == "gpu")
        return Override::Gpu;
    return Override::Invalid;
}

std::optional<Path> ChooseBeforeToolkit(Override override, bool gpuDeviceAvailable) {
    switch (override) {
        case Override::Software:
            return Path::Software;
        case Override::Gpu:
            return Path::Gpu;
        case Override::Auto:
        case Override::Invalid:
            break;
    }
    // Without a device to render on, Mesa can only rasterize in software.
    if (!gpuDeviceAvailable)
        return Path::Software;
    return std::nullopt;
}

bool IsSoftwareRasterizer(std::string_view renderer) {
    const std::string r = Lower(renderer);
    // And WSL's Direct3D bridge without a GPU, on Windows's own software device.
    for (const char* name :
         {"llvmpipe", "softpipe", "swrast", "software rasterizer", "basic render driver"}) {
        if (r.find(name) != std::string::npos)
            return true;
    }
    return false;
}

Path ChooseFromRenderer(const std::optional<std::string>& renderer) {
    if (!renderer || Trimmed(*renderer).empty() || IsSoftwareRasterizer(*renderer))
        return Path::Software;
    return Path::Gpu;
}

std::string FindVaapiDriver(std::string_view folders, std::string_view driverName) {
    namespace fs = std::filesystem;
    const std::string wanted =
        driverName.empty() ? std::string() : std::string(driverName) + "_drv_video.so";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t colon = folders.find(':', start);
        if (colon == std::string_view::npos)
            colon = folders.size();
        const fs::path folder(std::string(folders.substr(start, colon - start)));
        start = colon + 1;
        if (folder.empty())
            continue;
        std::error_code error;
        if (!wanted.empty()) {
            if (fs::is_regular_file(folder / wanted, error))
                return (folder / wanted).string();
            continue;
        }
        std::vector<std::string> found;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            const std::string suffix = "_drv_video.so";
            if (name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                it->is_regular_file(error))
                found.push_back(it->path().string());
        }
        if (!found.empty())
            return *std::min_element(found.begin(), found.end());
    }
    return std::string();
}

std::vector<std::string> VaapiDecodeSwitches() {
    // The engine's Chromium base decodes through VA-API with the VaapiVideoDecoder feature;
    // on X11 with GLX its pictures reach the compositor through the older accelerator
    // path, which the direct decoder feature would bypass. Linux's GPU blocklist turns
    // accelerated video decode off on many drivers.
    return {"--enable-features=VaapiVideoDecoder",
            "--disable-features=UseChromeOSDirectVideoDecoder", "--ignore-gpu-blocklist"};
}

std::string MergeEngineSwitches(std::string_view existing, const std::vector<std::string>& add) {
    std::vector<std::string> tokens = Tokens(existing);
    for (const std::string& sw : add) {
        if (IsFeatureList(sw)) {
            const size_t eq = sw.find('=');
            const std::string key = sw.substr(0, eq + 1);
            // The engine reads the last list of its kind: that one takes the new features.
            auto last = std::find_if(tokens.rbegin(), tokens.rend(),
                                     [&](const std::string& t) { return t.rfind(key, 0) == 0; });
            if (last == tokens.rend()) {
                tokens.push_back(sw);
                continue;
            }
            auto it = std::prev(last.base());
            std::vector<std::string> have = SplitList(std::string_view(*it).substr(key.size()));
            for (const std::string& feature : SplitList(std::string_view(sw).substr(key.size()))) {
                if (std::find(have.begin(), have.end(), feature) == have.end())
                    have.push_back(feature);
            }
            std::string joined = key;
            for (size_t i = 0; i < have.size(); ++i)
                joined += (i ? "," : "") + have[i];
            *it = joined;
        } else if (std::find(tokens.begin(), tokens.end(), sw) == tokens.end()) {
            tokens.push_back(sw);
        }
    }
    std::string out;
    for (size_t i = 0; i < tokens.size(); ++i)
        out += (i ? " " : "") + tokens[i];
    return out;
}

namespace {

// "6.4.2" -> {6, 4, 2}; none unless it is three dot-separated decimal numbers.
std::optional<std::array<int, 3>> Release(std::string_view text) {
    std::array<int, 3> parts{};
    size_t at = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            if (at >= text.size() || text[at] != '.')
                return std::nullopt;
            ++at;
        }
        const size_t start = at;
        int value = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
               at - start < 6)
            value = value * 10 + (text[at++] - '0');
        if (at == start)
            return std::nullopt;
        parts[i] = value;
    }
    if (at != text.size())
        return std::nullopt;
    return parts;
}

}  // namespace

bool SameToolkitRelease(std::string_view builtFor, std::string_view running) {
    const auto built = Release(builtFor);
    return built && built == Release(running);
}

std::vector<std::string> SoftwareRasterizerGpuSwitches() {
    return {"--ignore-gpu-blocklist"};
}

}  // namespace rendering
