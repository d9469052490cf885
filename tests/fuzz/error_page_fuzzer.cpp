// The client's error page from any failed address, error text and code as the engine
// reports them (UTF-16, lone surrogates included): read as a browser reads it, the page is
// always the same elements with the same one attribute, and the address (masked) and the
// text appear in it only as text. The same for the page shown when a renderer died.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "browser/AddressMask.h"
#include "browser/ClientPages.h"
#include "runtime/cef_base.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

struct Token {
    bool tag;
    std::string text;  // a tag's whole source, or a run of text
};

// Splits a document the way a browser's tokenizer starts: '<' followed by a letter, '/',
// '!' or '?' opens markup up to the next '>'; everything else is text.
std::vector<Token> Tokenize(const std::string& page) {
    std::vector<Token> tokens;
    std::string text;
    for (size_t i = 0; i < page.size(); ++i) {
        char next = i + 1 < page.size() ? page[i + 1] : '\0';
        bool opens = page[i] == '<' && (std::isalpha(static_cast<unsigned char>(next)) ||
                                        next == '/' || next == '!' || next == '?');
        if (!opens) {
            text += page[i];
            continue;
        }
        if (!text.empty())
            tokens.push_back({false, text});
        text.clear();
        size_t end = page.find('>', i);
        FUZZ_CHECK(end != std::string::npos);  // markup that never closes
        tokens.push_back({true, page.substr(i, end - i + 1)});
        i = end;
    }
    if (!text.empty())
        tokens.push_back({false, text});
    return tokens;
}

// Character references of the text; anything else after '&' would be a reference the
// page did not mean.
std::string DecodeText(const std::string& text) {
    static const std::pair<const char*, char> kReferences[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            FUZZ_CHECK(text[i] != '<' && text[i] != '>');
            out += text[i];
            continue;
        }
        bool known = false;
        for (const auto& [reference, character] : kReferences) {
            if (text.compare(i, std::strlen(reference), reference) == 0) {
                out += character;
                i += std::strlen(reference) - 1;
                known = true;
                break;
            }
        }
        FUZZ_CHECK(known);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    int32_t code;
    std::memcpy(&code, data, sizeof code);
    // The rest as UTF-16 units: the address up to the first zero unit, then the text.
    std::u16string url, text;
    bool inText = false;
    for (size_t i = 4; i + 1 < size; i += 2) {
        char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0 && !inText) {
            inText = true;
            continue;
        }
        (inText ? text : url) += unit;
    }
    std::string url8 = CefString(url).ToString(), text8 = CefString(text).ToString();
    std::string page = LoadErrorPage(url8, text8, code);

    std::vector<Token> tokens = Tokenize(page);
    const char* kMarkup[] = {
        "<html>", "<body bgcolor=\"white\">", "<h2>", nullptr, "</h2>", "</body>", "</html>"};
    FUZZ_CHECK(tokens.size() == 7);
    for (size_t i = 0; i < tokens.size(); ++i) {
        FUZZ_CHECK(tokens[i].tag == (kMarkup[i] != nullptr));
        if (kMarkup[i])
            FUZZ_CHECK(tokens[i].text == kMarkup[i]);
    }
    // The heading reads as the address (its password masked), the text and the code.
    std::string heading = DecodeText(tokens[3].text);
    FUZZ_CHECK(heading == "Failed to load URL " + MaskPassword(url8) + " with error " + text8 +
                              " (" + std::to_string(code) + ").");

    // The stopped page: a heading and a line of text, the address masked in the heading.
    auto status = static_cast<TerminationStatus>(static_cast<uint32_t>(code) % 3);
    tokens = Tokenize(PageStoppedPage(url8, status, code, (code & 1) != 0));
    const char* kStopped[] = {"<html>",  "<body bgcolor=\"white\">",
                              "<h2>",    nullptr,
                              "</h2>",   "<p>",
                              nullptr,   "</p>",
                              "</body>", "</html>"};
    FUZZ_CHECK(tokens.size() == 10);
    for (size_t i = 0; i < tokens.size(); ++i) {
        FUZZ_CHECK(tokens[i].tag == (kStopped[i] != nullptr));
        if (kStopped[i])
            FUZZ_CHECK(tokens[i].text == kStopped[i]);
    }
    heading = DecodeText(tokens[3].text);
    const std::string opening = "The page stopped at URL " + MaskPassword(url8) + ": ";
    const std::string closing = " (exit code " + std::to_string(code) + ").";
    FUZZ_CHECK(heading.compare(0, opening.size(), opening) == 0);
    FUZZ_CHECK(heading.size() >= opening.size() + closing.size() &&
               heading.compare(heading.size() - closing.size(), closing.size(), closing) == 0);
    return 0;
}
