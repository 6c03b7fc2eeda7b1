#pragma once
// The typed layer over the settings store through which the game saves its progress, with a
// registry of every key written through it (stored under "PlayerSave_AllKeys").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PlayerSave {
  public:
    PlayerSave() = delete;

    static constexpr std::string_view AllKeysKey = "PlayerSave_AllKeys";

    // Writers record the key in the registry after writing.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void SetBool(std::string_view key, bool value);          // int 1 or 0
    static void SetLong(std::string_view key, std::int64_t value);  // decimal text

    // Readers give the default for a missing key and never touch the registry.
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static bool GetBool(std::string_view key, bool defaultValue);  // any non-zero int is true
    // Strict 64-bit decimal with an optional leading "-"; anything else gives the default.
    static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);

    // Reads of values that have a range (balances, conditions, reserves). A stored value outside
    // [min, max] is treated like a row of the wrong kind: a warning naming the key (once per key
    // and value) and then the default, or with Clamp the nearest bound. Infinity and NaN are no
    // measure of anything and always give the default. A missing key gives the default silently.
    enum class OutOfRange { UseDefault, Clamp };
    static int GetIntInRange(std::string_view key, int defaultValue, int min, int max, OutOfRange rule);
    static float GetFloatInRange(std::string_view key, float defaultValue, float min, float max,
                                 OutOfRange rule);

    static void DeleteKey(std::string_view key);
    // Every key of the store goes, also those written directly; the registry is saved empty.
    static void DeleteAll();
    static std::vector<std::string> GetAllKeys();  // in the order they were first written

  private:
    static void RecordKey(std::string_view key);
};
