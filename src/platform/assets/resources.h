#pragma once
// Data assets by path under the assets folder: text, JSON, and typed assets kept for the run.
//
// The folder is the build's assets/ (TAXI_DEFAULT_ASSET_DIR), unless TAXI_ASSET_DIR names another
// or SetRoot was called. Paths are relative, with "/" between folders; absolute paths and ".."
// are refused so that an asset name can never reach outside the folder. A name without an
// extension means "<name>.json". When the exact spelling is not on disk, a unique match that
// differs only in letter case is used, since asset names are written both ways in places.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

namespace engine {

class Resources {
  public:
    Resources() = delete;

    static void SetRoot(const std::filesystem::path& root);  // an empty path goes back to the default
    static std::filesystem::path Root();

    // Both log why on failure (refused path, missing file, parse error with its line and column).
    // Nothing the file holds makes LoadJson throw: a number too large for a double is refused
    // like any other text that is not JSON.
    static std::optional<std::string> LoadText(std::string_view relPath);
    static std::optional<nlohmann::json> LoadJson(std::string_view relPath);

    // A typed data asset: T provides static std::optional<T> FromJson(const nlohmann::json&).
    // A loaded asset is kept for the run; a failed load is not, so the next call tries again.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        std::optional<std::string> key = CacheKey(path);
        if (!key) return nullptr;
        if (auto hit = FindCached(typeid(T), *key)) return std::static_pointer_cast<const T>(hit);
        std::optional<nlohmann::json> json = LoadJson(path);
        if (!json) return nullptr;
        std::optional<T> asset;
        if (!ReadAsset(*key, [&] { return (asset = T::FromJson(*json)).has_value(); })) {
            LogRejected(*key);
            return nullptr;
        }
        auto shared = std::make_shared<const T>(std::move(*asset));
        StoreCached(typeid(T), *key, shared);
        return shared;
    }

    // A data asset the game keeps for the run (catalogues, tuning): held here as well as in the
    // cache, so a cache cleared by a test cannot pull it out from under a caller between two calls.
    // nullptr when it cannot be loaded (the caller says so in its own words); the next call tries
    // again. The pointer stays valid at least until the next call for the same T.
    template <class T>
    static const T* LoadKept(std::string_view path) {
        static std::shared_ptr<const T> held;
        std::shared_ptr<const T> loaded = Load<T>(path);
        if (!loaded) return nullptr;
        held = std::move(loaded);
        return held.get();
    }

    static void ClearCache();  // for tests; pointers handed out stay valid while held
    // Drops the cached assets that no one outside the cache still holds; the next Load reads them
    // again. Returns how many were dropped.
    static int UnloadUnusedAssets();

    // Runs a reader of an asset's JSON. A JSON type error it lets out (a value of the wrong type
    // taken on trust) is logged under key and counts as an unusable asset: false.
    static bool ReadAsset(const std::string& key, const std::function<bool()>& read);

  private:
    // Root plus the relative file a name stands for, or nullopt (logged) when the name is refused.
    static std::optional<std::string> CacheKey(std::string_view path);
    static std::shared_ptr<const void> FindCached(std::type_index type, const std::string& key);
    static void StoreCached(std::type_index type, const std::string& key, std::shared_ptr<const void> asset);
    static void LogRejected(const std::string& key);
};

}  // namespace engine
