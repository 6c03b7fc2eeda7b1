/*
 * Checks links against an allow-list and hands those that pass to a replaceable opener. Open runs
 * IsAllowed with the configured market scheme, then calls the virtual Launch, and logs the outcome
 * either way. The market scheme and the current opener are shared by the whole process.
 */
#include "platform/device/link_opener.h"

#include <cctype>

#include "platform/log.h"

namespace engine {

namespace {
std::string s_marketScheme;
LinkOpener* s_current = nullptr;

bool SchemeChar(char c) {
    // The cast matters: isalnum is undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}
}  // namespace

bool LinkOpener::IsAllowed(std::string_view url, std::string_view marketScheme) {
    if (url.empty()) return false;
    // Spaces, control characters and bytes a URL never holds unescaped could smuggle a second
    // argument or a different link past the scheme check.
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
    }
    const std::size_t colon = url.find("://");
    // A colon at position 0 means an empty scheme.
    if (colon == std::string_view::npos || colon == 0) return false;
    const std::string_view scheme = url.substr(0, colon);
    const std::string_view rest = url.substr(colon + 3);
    if (rest.empty()) return false;
    if (StartsWithNoCase(url, "https://") && scheme.size() == 5) {
        // A host must follow: "https:///etc" or "https://@x" is no web page.
        const char first = rest.front();
        return first != '/' && first != '@' && first != ':' && first != '?' && first != '#';
    }
    if (marketScheme.empty() || scheme.size() != marketScheme.size()) return false;
    for (char c : marketScheme)
        if (!SchemeChar(c)) return false;
    return StartsWithNoCase(url, marketScheme);
}

bool LinkOpener::Open(std::string_view url) {
    if (!IsAllowed(url, s_marketScheme)) {
        // Logged without the text itself when it holds control characters.
        bool printable = true;
        for (char ch : url)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) printable = false;
        Log::Warning("[LinkOpener] refused to open ", printable
                                                          ? "\"" + std::string(url) + "\""
                                                          : std::string("a link with control characters"));
        return false;
    }
    if (!Launch(std::string(url))) {
        Log::Warning("[LinkOpener] the system could not open \"", url, "\"");
        return false;
    }
    Log::Info("[LinkOpener] opened \"", url, "\"");
    return true;
}

void LinkOpener::SetMarketScheme(std::string_view scheme) {
    for (char c : scheme)
        if (!SchemeChar(c)) {
            Log::Error("[LinkOpener] market scheme \"", scheme, "\" is not a scheme; none is allowed");
            // A bad scheme also drops the one set before, leaving https links only. An empty
            // scheme passes the loop and clears the setting without an error.
            s_marketScheme.clear();
            return;
        }
    s_marketScheme = std::string(scheme);
}

const std::string& LinkOpener::MarketScheme() {
    return s_marketScheme;
}

LinkOpener& LinkOpener::Current() {
    // Created on first use and kept for the life of the process, so its recorded links add up
    // across callers.
    static RecordingLinkOpener fallback;
    return s_current ? *s_current : fallback;
}

void LinkOpener::SetCurrent(LinkOpener* opener) {
    // The pointer is not owned: the opener must outlive its use here, or be reset with nullptr
    // before it goes.
    s_current = opener;
}

}  // namespace engine
