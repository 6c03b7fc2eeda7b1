/*
 * Turns JSON entries into fare profiles and keeps their daily use counts in the settings store.
 * LoadAll reads the asset, FromJsonList walks its entries and drops repeats, and FromJson checks
 * and fills one profile. The counters are not fields of the profile: they live in the store under
 * a key built from the name, which is why the methods that change them can be const and why two
 * profiles must not share a name.
 */
#include "taxi/PassengerProfile.h"

#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/log.h"
#include "platform/store/settings_store.h"

// The default of 0 makes a profile that has no stored count read as unused.
int PassengerProfile::usedInDay() const {
    return engine::SettingsStore::Current().GetInt(UsedInDayKey(), 0);
}

void PassengerProfile::SetUsedInDay(int value) const {
    engine::SettingsStore::Current().SetInt(UsedInDayKey(), value);
}

// A read followed by a write of the store: a stored 2 becomes 3. It does not test the limit, so a
// caller that cares asks CanSpawnInToday first.
void PassengerProfile::UseDaily() const {
    SetUsedInDay(usedInDay() + 1);
}

void PassengerProfile::ResetDailyUse() const {
    SetUsedInDay(0);
}

// The limit is exclusive. With maxInDay 3, counts 0, 1 and 2 pass and 3 is refused; maxInDay 0
// passes without reading the store.
bool PassengerProfile::CanSpawnInToday() const {
    return maxInDay == 0 || usedInDay() < maxInDay;
}

namespace {

// JsonFields reads no bools: a flag of the wrong type is logged and keeps its default.
void Flag(const nlohmann::json& json, const std::string& owner, const char* key, bool& field) {
    auto it = json.find(key);
    // An absent key is normal and keeps the default silently; a value of the wrong type is what
    // gets logged.
    if (it == json.end()) return;
    if (!it->is_boolean()) {
        engine::Log::Error("[", owner, "] ", key, " is not true or false; kept ", field ? "true" : "false");
        return;
    }
    field = it->get<bool>();
}

}  // namespace

std::optional<PassengerProfile> PassengerProfile::FromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        engine::Log::Error("[PassengerProfile] an entry is not an object");
        return std::nullopt;
    }
    PassengerProfile p;
    engine::JsonFields f(json, "PassengerProfile");
    // The name is read first through a generic reader, because the second reader below needs it to
    // label its messages with the profile concerned.
    if (!f.String("name", p.name) || p.name.empty()) {
        engine::Log::Error("[PassengerProfile] an entry has no name");
        return std::nullopt;
    }
    const std::string owner = "PassengerProfile " + p.name;
    engine::JsonFields g(json, owner);
    g.String("name", p.name);
    g.String("title", p.title);
    g.String("icon", p.icon);
    g.String("IconPrefab", p.IconPrefab);
    g.Int("priceMin", p.priceMin, 0);
    g.Int("priceMax", p.priceMax, 0);
    g.Float("spawnChance", p.spawnChance, 0.0f);
    g.Int("maxInDay", p.maxInDay, 0);
    g.Float("normalCarSpeed", p.normalCarSpeed, 0.0f);
    // The pairs hold pointers into p, so writing through field sets the flag on the profile being
    // built.
    for (auto [key, field] : {std::pair{"isVIP", &p.isVIP}, std::pair{"isPriority", &p.isPriority},
                              std::pair{"isTiming", &p.isTiming}, std::pair{"isGem", &p.isGem},
                              std::pair{"exitIfTimeOver", &p.exitIfTimeOver},
                              std::pair{"isHaveBag", &p.isHaveBag}, std::pair{"IsDayOne", &p.IsDayOne}}) {
        Flag(json, owner, key, *field);
    }
    // A field read above must also be listed here, or entries that use it correctly are reported
    // as unknown. Unknown fields draw a warning and do not reject the entry.
    static const char* const kKnown[] = {"name",           "title",          "icon",        "IconPrefab",
                                         "priceMin",       "priceMax",       "spawnChance", "maxInDay",
                                         "normalCarSpeed", "isVIP",          "isPriority",  "isTiming",
                                         "isGem",          "exitIfTimeOver", "isHaveBag",   "IsDayOne"};
    for (auto it = json.begin(); it != json.end(); ++it) {
        bool known = false;
        for (const char* k : kKnown) known = known || it.key() == k;
        if (!known) engine::Log::Warning("[", owner, "] unknown field ", it.key());
    }
    if (p.priceMax < p.priceMin) {
        engine::Log::Error("[", owner, "] priceMax ", p.priceMax, " is below priceMin ", p.priceMin,
                           "; the fare is priceMin");
        // Keeps priceMin <= priceMax for users of the range: 50 and 20 become 50 and 50.
        p.priceMax = p.priceMin;
    }
    return p;
}

std::vector<std::shared_ptr<PassengerProfile>> PassengerProfile::FromJsonList(const nlohmann::json& json) {
    std::vector<std::shared_ptr<PassengerProfile>> out;
    const nlohmann::json* list = &json;
    // Accepts a bare array or an object holding it under "profiles". An object without that key
    // stays an object and fails the array test below.
    if (json.is_object() && json.contains("profiles")) list = &json["profiles"];
    if (!list->is_array()) {
        engine::Log::Error("[PassengerProfile] the profiles are not a list; no passengers");
        return out;
    }
    for (const nlohmann::json& entry : *list) {
        std::optional<PassengerProfile> p = FromJson(entry);
        if (!p) continue;
        bool duplicate = false;
        // Names are compared with the entries already accepted, so the first of two equal names
        // wins and list order is kept.
        for (const auto& have : out) duplicate = duplicate || have->name == p->name;
        if (duplicate) {
            // Two entries would share one daily counter in the store.
            engine::Log::Error("[PassengerProfile] ", p->name, " is listed twice; the second is left out");
            continue;
        }
        out.push_back(std::make_shared<PassengerProfile>(std::move(*p)));
    }
    return out;
}

std::vector<std::shared_ptr<PassengerProfile>> PassengerProfile::LoadAll(std::string_view path) {
    std::optional<nlohmann::json> json = engine::Resources::LoadJson(path);
    if (!json) {
        engine::Log::Error("[PassengerProfile] ", path, " could not be read; no passengers");
        return {};
    }
    std::vector<std::shared_ptr<PassengerProfile>> out;
    // The callback passes its result out through the captured list and itself returns just true.
    engine::Resources::ReadAsset(std::string(path), [&] {
        out = FromJsonList(*json);
        return true;
    });
    return out;
}
