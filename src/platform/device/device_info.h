#pragma once
// Facts about the device the game runs on: system memory, a per-install identifier and the app version.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DeviceInfo {
  public:
    DeviceInfo() = delete;

    // The settings-store key holding the identifier; engine-internal, never written by game code.
    static constexpr std::string_view kDeviceIdKey = "__engine.device.uniqueIdentifier";

    // Total system memory in MB, read from the OS once and kept (the override, when set, wins).
    static int systemMemorySize();
    // Tests pretend to be a small or a large phone; nullopt goes back to the real figure.
    static void SetSystemMemorySizeOverride(std::optional<int> megabytes);

    // 32 lowercase hex digits, made on first use and kept in the settings store, so it lasts as long
    // as the install's stored data.
    static std::string deviceUniqueIdentifier();

    static std::string appVersion();

    // MemTotal of a /proc/meminfo text, in MB; nullopt when the text has no usable line.
    static std::optional<int> ParseMemInfo(std::string_view text);
};

}  // namespace engine
