/*
 * Wraps the current settings store with typed setters and getters and keeps a list of the keys
 * written through it. A setter writes its value first and then passes the key to RecordKey, which
 * adds it to a cached Registry and stores the joined list only when the key is new. Getters go
 * straight to the store, and the ranged ones also check the stored kind and the bounds. The cache
 * is reloaded when the store's serial changes, so code should reach it through Keys().
 */
#include "core/PlayerSave.h"

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>

#include "platform/log.h"
#include "platform/store/settings_store.h"

namespace {

// The registry as last loaded or saved, tied to the store it came from.
struct Registry {
    std::uint64_t storeSerial = 0;  // 0: not loaded yet
    std::vector<std::string> order;
    std::set<std::string, std::less<>> members;

    // The set decides whether a key is new and the vector keeps the order of arrival, so a
    // duplicate leaves both as they were.
    void Add(std::string_view key) {
        if (members.emplace(key).second) order.emplace_back(key);
    }

    // Keys must not contain ';', because Keys() splits the text at each one.
    std::string Joined() const {
        std::string text;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i) text += ';';
            text += order[i];
        }
        return text;
    }
};

engine::SettingsStore& Store() {
    return engine::SettingsStore::Current();
}

// Loads the registry on first use, and again whenever the current store is another object
// than the one it was loaded from.
Registry& Keys() {
    static Registry registry;
    engine::SettingsStore& store = Store();
    // A different serial means the cache describes another store; it is emptied first so that none
    // of that store's keys are carried over.
    if (registry.storeSerial != store.Serial()) {
        registry = Registry{};
        registry.storeSerial = store.Serial();
        // Empty pieces stay: a fresh store gives one empty key.
        std::string text = store.GetString(PlayerSave::AllKeysKey, "");
        std::size_t start = 0;
        // For "a;b" the first pass adds "a" and moves start to 2; the second finds no ';', adds
        // the rest, "b", and stops.
        while (true) {
            std::size_t end = text.find(';', start);
            registry.Add(std::string_view(text).substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return registry;
}

void SaveKeys(const Registry& registry) {
    Store().SetString(PlayerSave::AllKeysKey, registry.Joined());
}

}  // namespace

void PlayerSave::RecordKey(std::string_view key) {
    Registry& registry = Keys();
    if (registry.members.find(key) != registry.members.end()) return;
    registry.Add(key);
    SaveKeys(registry);
}

void PlayerSave::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
    RecordKey(key);
}

void PlayerSave::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
    RecordKey(key);
}

void PlayerSave::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
    RecordKey(key);
}

void PlayerSave::SetBool(std::string_view key, bool value) {
    Store().SetInt(key, value ? 1 : 0);
    RecordKey(key);
}

void PlayerSave::SetLong(std::string_view key, std::int64_t value) {
    // Kept as text so that all 64 bits survive; GetLong parses it back.
    Store().SetString(key, std::to_string(value));
    RecordKey(key);
}

int PlayerSave::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

float PlayerSave::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

std::string PlayerSave::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

bool PlayerSave::GetBool(std::string_view key, bool defaultValue) {
    return Store().GetInt(key, defaultValue ? 1 : 0) != 0;
}

std::int64_t PlayerSave::GetLong(std::string_view key, std::int64_t defaultValue) {
    // The default goes in as text too, so a missing key parses back to it.
    std::string text = Store().GetString(key, std::to_string(defaultValue));
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no "+", no spaces and reports overflow, which is exactly the rule.
    auto [end, ec] = std::from_chars(first, last, value, 10);
    // Text such as "12x" parses as 12 but leaves end short of last, so it is refused as a whole.
    if (ec != std::errc() || end != last || text.empty()) return defaultValue;
    return value;
}

namespace {

// Reports a stored value out of its range once per key and value in the current store, since
// balances and conditions are read every frame.
void WarnOutOfRange(std::string_view key, const std::string& stored, const std::string& range,
                    const std::string& used) {
    // The set belongs to one store; after a switch the same key and value may be reported again.
    static std::uint64_t storeSerial = 0;
    static std::set<std::string, std::less<>> warned;
    if (storeSerial != Store().Serial()) {
        storeSerial = Store().Serial();
        warned.clear();
    }
    if (!warned.emplace(std::string(key) + "=" + stored).second) return;
    engine::Log::Warning("[PlayerSave] key \"", key, "\" holds ", stored, ", outside ", range,
                         "; reading it as ", used);
}

template <class T>
std::string Shown(T v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

int PlayerSave::GetIntInRange(std::string_view key, int defaultValue, int min, int max, OutOfRange rule) {
    // Checked before reading, so a missing key or one of another kind gives the default with no
    // warning.
    if (Store().KindOf(key) != engine::SettingsStore::Kind::Int) return defaultValue;
    const int v = Store().GetInt(key, defaultValue);
    if (v >= min && v <= max) return v;
    // With the range 0..100 a stored 130 gives 100 under Clamp and defaultValue otherwise; the
    // stored value itself is not corrected.
    const int used = rule == OutOfRange::Clamp ? (v < min ? min : max) : defaultValue;
    WarnOutOfRange(key, Shown(v), Shown(min) + ".." + Shown(max), Shown(used));
    return used;
}

float PlayerSave::GetFloatInRange(std::string_view key, float defaultValue, float min, float max,
                                  OutOfRange rule) {
    if (Store().KindOf(key) != engine::SettingsStore::Kind::Float) return defaultValue;
    const float v = Store().GetFloat(key, defaultValue);
    if (v >= min && v <= max) return v;  // false for NaN
    // Without the isfinite test, Clamp would turn NaN into max, since v < min is false for it.
    const float used = rule == OutOfRange::Clamp && std::isfinite(v) ? (v < min ? min : max) : defaultValue;
    WarnOutOfRange(key, Shown(v), Shown(min) + ".." + Shown(max), Shown(used));
    return used;
}

void PlayerSave::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
    Registry& registry = Keys();
    auto it = registry.members.find(key);
    if (it != registry.members.end()) {
        registry.members.erase(it);
        // Left in the vector, the key would still be listed, and would appear twice once written
        // again.
        std::erase(registry.order, key);
    }
    SaveKeys(registry);
}

void PlayerSave::DeleteAll() {
    Registry& registry = Keys();
    Store().DeleteAll();
    registry.order.clear();
    registry.members.clear();
    // Saved after the wipe, since the wipe removes the stored list too.
    SaveKeys(registry);
}

std::vector<std::string> PlayerSave::GetAllKeys() {
    return Keys().order;
}
