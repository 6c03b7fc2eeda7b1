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

std::optional<nlohmann::json> Resources::LoadJson(std::string_view relPath) {
    std::optional<std::string> text = LoadText(relPath);
    if (!text) return std::nullopt;
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser stops after the bad token and whatever space follows it; point at the token.
        const std::string& t = *text;
        std::size_t pos = std::min<std::size_t>(e.byte ? e.byte - 1 : 0, t.empty() ? 0 : t.size() - 1);
        while (pos > 0 && std::isspace(static_cast<unsigned char>(t[pos]))) --pos;
        std::size_t line =
            1 + static_cast<std::size_t>(std::count(t.begin(), t.begin() + static_cast<long>(pos), '\n'));
        std::size_t lineStart = t.rfind('\n', pos == 0 ? 0 : pos - 1);
        std::size_t column = lineStart == std::string::npos || pos == 0 ? pos + 1 : pos - lineStart;
        // Keep the library's description, without its own position.
        std::string what = e.what();
        std::size_t at = what.find("column ");
        at = at == std::string::npos ? std::string::npos : what.find(": ", at);
        if (at != std::string::npos) what = what.substr(at + 2);
        Log::Error("[Resources] asset \"", relPath, "\" is not valid JSON at line ", line, ", column ",
                   column, ": ", what);
    }
    return std::nullopt;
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
