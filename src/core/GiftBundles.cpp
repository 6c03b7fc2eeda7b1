/*
 * Fetches the gift asset and turns its JSON into two checked bundles. FromJson accepts the asset
 * only when both bundles parse, and ReadBundle checks the fields of one of them. Failures are
 * logged and passed on as an empty result, while unknown fields only warn.
 */
#include "core/GiftBundles.h"

#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"

namespace Menu {

namespace {

constexpr const char* kOwner = "GiftBundles";

std::optional<GiftBundle> ReadBundle(const nlohmann::json& json, const char* name) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_object()) {
        engine::Log::Error("[", kOwner, "] bundle \"", name, "\" is missing or not an object");
        return std::nullopt;
    }
    engine::JsonFields f(*it, kOwner);
    GiftBundle b;
    // A single & makes all four reads run even after one fails; && would stop at the first bad
    // field and leave the later ones unread.
    const bool ok = f.Int("coins", b.coins, 0) & f.Int("gems", b.gems, 0) &
                    f.Float("fuel", b.fuel, 0.0f, 1e6f) & f.Float("nitro", b.nitro, 0.0f, 1e6f);
    if (!ok) {
        engine::Log::Error("[", kOwner, "] bundle \"", name,
                           "\" needs coins, gems, fuel and nitro, none negative");
        return std::nullopt;
    }
    f.WarnUnknownFields();
    return b;
}

}  // namespace

const GiftBundles* GiftBundles::Instance() {
    const GiftBundles* kept = engine::Resources::LoadKept<GiftBundles>(kAssetPath);
    if (!kept) engine::Log::Error("[", kOwner, "] the ", kAssetPath, " asset could not be loaded");
    return kept;
}

std::optional<GiftBundles> GiftBundles::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        engine::Log::Error("[", kOwner, "] the asset should be a JSON object, not ", json.type_name());
        return std::nullopt;
    }
    // Both bundles are read before either is tested, so a broken Small does not hide the messages
    // about Large.
    std::optional<GiftBundle> small = ReadBundle(json, "Small");
    std::optional<GiftBundle> large = ReadBundle(json, "Large");
    if (!small || !large) return std::nullopt;
    for (const auto& item : json.items())
        if (item.key() != "Small" && item.key() != "Large")
            engine::Log::Warning("[", kOwner, "] unknown field \"", item.key(), "\" ignored");
    return GiftBundles{*small, *large};
}

}  // namespace Menu
