/*
 * Reads the utility catalogue from JSON and answers what the player may use from it. FromJson
 * builds the three lists, and the const queries combine them with flags and names held in
 * PlayerSave, so the catalogue object itself does not change when the player picks something.
 * Horns and tracks are remembered by name, which makes the name a storage key as well as a label.
 */
#include "economy/UtilityDatabase.h"

#include <memory>

#include "core/PlayerSave.h"
#include "economy/CatalogueJson.h"
#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/random.h"
#include "text/PersianChar.h"

namespace {

constexpr const char* kOwner = "UtilityDatabase";

std::optional<SpecialItem> ReadSpecial(const nlohmann::json& j) {
    engine::JsonFields f(j, kOwner);
    if (!f.IsObject()) return std::nullopt;
    SpecialItem s;
    f.String("name", s.name);
    // A missing type is refused here because the field would otherwise keep its default, and the
    // entry would pass as GetOutOfCar.
    if (!j.contains("type")) {
        engine::Log::Error("[", kOwner, "] special item \"", s.name, "\" has no type");
        return std::nullopt;
    }
    if (!f.Enum("type", s.type,
                {{"GetOutOfCar", SpecialItemType::GetOutOfCar},
                 {"HandBrake", SpecialItemType::HandBrake},
                 {"ExtraPassenger", SpecialItemType::ExtraPassenger},
                 {"All", SpecialItemType::All}}))
        return std::nullopt;
    catalogue_json::ReadPrice(j, "price", s.price, kOwner);
    f.String("icon", s.icon);
    f.String("farsiDesc", s.farsiDesc);
    f.String("farsiName", s.farsiName);
    catalogue_json::WarnUnknownFields(j, kOwner, {"name", "type", "price", "icon", "farsiDesc", "farsiName"});
    return s;
}

// Tracks and horns differ in the JSON name of their sound field and in the member that receives
// it, so the caller passes both: "clip" with MusicItem::clip, "sound" with HornItem::sound.
template <class Item>
std::optional<Item> ReadSound(const nlohmann::json& j, const char* soundField, std::string Item::*sound) {
    engine::JsonFields f(j, kOwner);
    if (!f.IsObject()) return std::nullopt;
    Item item;
    f.String("name", item.name);
    f.String(soundField, item.*sound);
    catalogue_json::ReadPrice(j, "price", item.price, kOwner);
    catalogue_json::WarnUnknownFields(j, kOwner, {"name", soundField, "price"});
    return item;
}

}  // namespace

const UtilityDatabase* UtilityDatabase::Instance() {
    const UtilityDatabase* kept = engine::Resources::LoadKept<UtilityDatabase>(kAssetPath);
    if (!kept) engine::Log::Error("UtilityDatabase not found in Resources/Databases!");
    return kept;
}

const SpecialItem* UtilityDatabase::GetSpecialItem(SpecialItemType type) const {
    for (const SpecialItem& s : specialItems)
        if (s.type == type) return &s;
    return nullptr;
}

bool UtilityDatabase::HasSpecialItem(SpecialItemType type) const {
    return GetSpecialItem(type) != nullptr;
}

void UtilityDatabase::PurchaseSpecialItem(SpecialItemType type) const {
    if (!HasSpecialItem(type)) return;
    PlayerSave::SetBool(std::string("SpecialItem-") + SpecialItemTypeName(type), true);
}

const MusicItem* UtilityDatabase::GetRandomUnlockedMusic() const {
    // The lists hold pointers into musicItems, and one of them is returned, so the result is valid
    // only while that vector is neither changed nor destroyed.
    std::vector<const MusicItem*> available;
    for (const MusicItem& m : musicItems)
        if (m.IsAvailable()) available.push_back(&m);
    if (available.empty()) return nullptr;
    // Drawing again until the pick differs from the last one is the same as drawing from the
    // others; doing it that way cannot loop forever when every track has the last one's name.
    const std::string last = PlayerSave::GetString("LastPlayedMusic", "");
    // With A, B and C available and B played last, this holds A and C. With B alone it stays
    // empty, and the pool falls back to the full list, so B repeats.
    std::vector<const MusicItem*> fresh;
    for (const MusicItem* m : available)
        if (m->name != last) fresh.push_back(m);
    const std::vector<const MusicItem*>& pool = fresh.empty() ? available : fresh;
    // The pool has at least one track here, since an empty available list has already returned.
    const MusicItem* pick =
        pool[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
    PlayerSave::SetString("LastPlayedMusic", pick->name);
    return pick;
}

const HornItem* UtilityDatabase::GetCurrentHorn() const {
    const std::string current = PlayerSave::GetString("CurrentHorn", "");
    // The stored choice counts only while its horn is still available; an unknown or locked name
    // falls through to the second loop.
    for (const HornItem& h : hornItems)
        if (h.name == current && h.IsAvailable()) return &h;
    for (const HornItem& h : hornItems) {
        if (!h.IsAvailable()) continue;
        // Storing the substitute makes the next call find it in the first loop, so the current
        // horn stays the same even if an earlier one becomes available later.
        PlayerSave::SetString("CurrentHorn", h.name);
        return &h;
    }
    return nullptr;
}

void UtilityDatabase::SetCurrentHorn(const HornItem& horn) const {
    // Availability is judged on the catalogue's own entry, not on the horn passed in. The first
    // entry with the name settles it: if that one is locked, the stored choice stays as it was.
    for (const HornItem& h : hornItems) {
        if (h.name != horn.name) continue;
        if (h.IsAvailable()) PlayerSave::SetString("CurrentHorn", h.name);
        return;
    }
}

void UtilityDatabase::RTLHorns() {
    const PersianChar shaper;
    // The name is also what "CurrentHorn" stores, so a choice saved under the old form no longer
    // matches once its name changes.
    for (HornItem& h : hornItems) h.name = shaper.UnityPersianText(h.name);
}

std::optional<UtilityDatabase> UtilityDatabase::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        engine::Log::Error("[", kOwner, "] the asset should be a JSON object, not ", json.type_name());
        return std::nullopt;
    }
    UtilityDatabase db;
    // Each list must be read successfully: a failure in one gives up the whole catalogue rather
    // than returning it half filled.
    if (!catalogue_json::ReadList<SpecialItem>(json, "specialItems", db.specialItems, kOwner, ReadSpecial))
        return std::nullopt;
    if (!catalogue_json::ReadList<MusicItem>(
            json, "musicItems", db.musicItems, kOwner,
            [](const nlohmann::json& j) { return ReadSound<MusicItem>(j, "clip", &MusicItem::clip); }))
        return std::nullopt;
    if (!catalogue_json::ReadList<HornItem>(
            json, "hornItems", db.hornItems, kOwner,
            [](const nlohmann::json& j) { return ReadSound<HornItem>(j, "sound", &HornItem::sound); }))
        return std::nullopt;
    catalogue_json::WarnUnknownFields(json, kOwner, {"specialItems", "musicItems", "hornItems"});
    return db;
}
