#include "platform/assets/resources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include "platform/log.h"

#ifndef TAXI_DEFAULT_ASSET_DIR
#define TAXI_DEFAULT_ASSET_DIR "assets"
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

struct State {
    std::mutex mutex;
    std::optional<fs::path> root;
    // Keyed by type and root-qualified file, so a changed root never serves the old folder's asset.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache;
};

State& S() {
    static State state;
    return state;
}

// The relative file a name stands for: "GlobalData" -> "GlobalData.json". nullopt (with
// the reason) for names that could reach outside the assets folder.
std::optional<fs::path> Normalize(std::string_view relPath, std::string& why) {
    if (relPath.empty()) {
        why = "empty asset path";
        return std::nullopt;
    }
    fs::path p{std::string(relPath)};
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        why = "absolute asset paths are not allowed";
        return std::nullopt;
    }
    for (const fs::path& part : p) {
        if (part == "..") {
            why = "\"..\" is not allowed in asset paths";
            return std::nullopt;
        }
    }
    p = p.lexically_normal();
    if (p.empty() || p == "." || !p.has_filename()) {
        why = "asset path names no file";
        return std::nullopt;
    }
    if (!p.has_extension()) p += ".json";
    return p;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The file on disk: the exact spelling, else the one entry per step that differs only in case.
std::optional<fs::path> Resolve(const fs::path& root, const fs::path& rel) {
    std::error_code ec;
    fs::path exact = root / rel;
    if (fs::exists(exact, ec)) return exact;
    fs::path at = root;
    for (const fs::path& part : rel) {
        if (fs::exists(at / part, ec)) {
            at /= part;
            continue;
        }
        std::optional<fs::path> match;
        for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
            if (!EqualsIgnoringCase(it->path().filename().string(), part.string())) continue;
            if (match) return std::nullopt;  // ambiguous: refuse rather than pick one
            match = it->path();
        }
        if (!match) return std::nullopt;
        at = *match;
    }
    return at;
}

}  // namespace

void Resources::SetRoot(const fs::path& root) {
    std::lock_guard lock(S().mutex);
    if (root.empty())
        S().root.reset();
    else
        S().root = root;
}

fs::path Resources::Root() {
    {
        std::lock_guard lock(S().mutex);
        if (S().root) return *S().root;
    }
    const char* env = std::getenv("TAXI_ASSET_DIR");
    if (env && env[0] != '\0') return fs::path(env);
    return fs::path(TAXI_DEFAULT_ASSET_DIR);
}

namespace {
// The checked relative path, or nullopt after logging why it was refused.
std::optional<fs::path> NormalizeOrReport(std::string_view relPath) {
    std::string why;
    std::optional<fs::path> rel = Normalize(relPath, why);
    if (!rel) Log::Error("[Resources] refused to load \"", relPath, "\": ", why);
    return rel;
}
}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view relPath) {
    std::optional<fs::path> rel = NormalizeOrReport(relPath);
    if (!rel) return std::nullopt;
    const fs::path root = Root();
    std::optional<fs::path> file = Resolve(root, *rel);
    if (!file) {
        Log::Error("[Resources] asset \"", relPath, "\" not found (no file ", (root / *rel).string(), ")");
        return std::nullopt;
    }
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec)) {
        Log::Error("[Resources] asset \"", relPath, "\": ", file->string(), " is not a file");
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        Log::Error("[Resources] asset \"", relPath, "\": cannot read ", file->string());
        return std::nullopt;
    }
    return std::move(text).str();
}

namespace {

// Only listens for the error: the parser hands it the place and the token, which a thrown
// exception does not always carry (a number too large for a double comes as out_of_range).
struct ErrorSpot final : nlohmann::json_sax<nlohmann::json> {
    bool failed = false;
    std::size_t byte = 0;  // bytes read when the parser gave up
    std::string token;
    std::string what;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& e) override {
        failed = true;
        byte = position;
        token = lastToken;
        what = e.what();
        return false;
    }
};

// "is not valid JSON at line L, column C: <why>" for text that nlohmann-json refuses.
std::string WhyNotJson(const std::string& t) {
    ErrorSpot spot;
    try {
        nlohmann::json::sax_parse(t, &spot);
    } catch (const std::exception& e) {  // not expected from a handler that never throws
        return std::string("is not valid JSON: ") + e.what();
    }
    if (!spot.failed) return "is not valid JSON";
    // The parser stops after the bad token and whatever space follows it; point at the token,
    // at its first character when the token is there as it was read.
    std::size_t pos = std::min<std::size_t>(spot.byte ? spot.byte - 1 : 0, t.empty() ? 0 : t.size() - 1);
    while (pos > 0 && std::isspace(static_cast<unsigned char>(t[pos]))) --pos;
    const std::size_t len = spot.token.size();
    if (len > 1 && pos + 1 >= len && t.compare(pos + 1 - len, len, spot.token) == 0) pos = pos + 1 - len;
    std::size_t line =
        1 + static_cast<std::size_t>(std::count(t.begin(), t.begin() + static_cast<long>(pos), '\n'));
    std::size_t lineStart = t.rfind('\n', pos == 0 ? 0 : pos - 1);
    std::size_t column = lineStart == std::string::npos || pos == 0 ? pos + 1 : pos - lineStart;
    // Keep the library's description, without its own position.
    std::string what = spot.what;
    std::size_t at = what.find("column ");
    at = at == std::string::npos ? std::string::npos : what.find(": ", at);
    if (at != std::string::npos) {
        what = what.substr(at + 2);
    } else if (std::size_t bracket = what.find("] "); bracket != std::string::npos) {
        what = what.substr(bracket + 2);  // "[json.exception.out_of_range.406] number overflow ..."
    }
    return "is not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
           what;
}

}  // namespace

std::optional<nlohmann::json> Resources::LoadJson(std::string_view relPath) {
    std::optional<std::string> text = LoadText(relPath);
    if (!text) return std::nullopt;
    // Without exceptions every refusal, also a number out of a double's range, comes back as a
    // discarded value; the second pass only runs to say where.
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_discarded()) return json;
    Log::Error("[Resources] asset \"", relPath, "\" ", WhyNotJson(*text));
    return std::nullopt;
}

bool Resources::ReadAsset(const std::string& key, const std::function<bool()>& read) {
    try {
        return read();
    } catch (const nlohmann::json::exception& e) {
        // A reader that took a value of the wrong type on trust: the asset is unusable, the game
        // carries on as for any other unusable asset.
        Log::Error("[Resources] ", key, ": ", e.what());
    }
    return false;
}

std::optional<std::string> Resources::CacheKey(std::string_view path) {
    std::optional<fs::path> rel = NormalizeOrReport(path);
    if (!rel) return std::nullopt;
    return (Root() / *rel).string();
}

std::shared_ptr<const void> Resources::FindCached(std::type_index type, const std::string& key) {
    std::lock_guard lock(S().mutex);
    auto it = S().cache.find({type, key});
    return it == S().cache.end() ? nullptr : it->second;
}

void Resources::StoreCached(std::type_index type, const std::string& key, std::shared_ptr<const void> asset) {
    std::lock_guard lock(S().mutex);
    S().cache.insert_or_assign({type, key}, std::move(asset));
}

void Resources::LogRejected(const std::string& key) {
    Log::Error("[Resources] ", key, " holds no usable asset; it will be read again on next use");
}

int Resources::UnloadUnusedAssets() {
    std::lock_guard lock(S().mutex);
    int dropped = 0;
    for (auto it = S().cache.begin(); it != S().cache.end();) {
        if (it->second.use_count() == 1) {
            it = S().cache.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

void Resources::ClearCache() {
    std::lock_guard lock(S().mutex);
    S().cache.clear();
}

}  // namespace engine
