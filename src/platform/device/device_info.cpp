/*
 * Answers questions about the device: memory in MB, a persistent identifier and the app version.
 * Memory comes from the override, then the cached figure, then the OS, where /proc/meminfo is
 * tried before sysconf. The identifier is read from the settings store, checked for form, and
 * replaced by a new random one when it is absent or malformed.
 */
#include "platform/device/device_info.h"

#include <unistd.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/application.h"
#include "platform/log.h"
#include "platform/store/settings_store.h"

namespace engine {
namespace {

std::optional<int> memoryOverride;
std::optional<int> memoryCached;

std::optional<int> ReadOsMemory() {
    std::ifstream in("/proc/meminfo");
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        if (auto mb = DeviceInfo::ParseMemInfo(text.str())) return mb;
    }
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // The product is formed in long long because pages times page size can exceed a 32-bit long.
    if (pages > 0 && pageSize > 0)
        return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024LL * 1024LL));
    return std::nullopt;
}

bool IsDeviceId(std::string_view id) {
    if (id.size() != 32) return false;
    // isxdigit accepts A to F too, so upper case is refused separately; only what NewDeviceId
    // could have written passes.
    for (char c : id)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string NewDeviceId() {
    std::random_device rd;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    // Four 32-bit words give eight digits each, lowest four bits first: the word 0x1A becomes
    // "a1000000".
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = rd();
        for (int i = 0; i < 8; ++i, bits >>= 4) id.push_back(kHex[bits & 0xF]);
    }
    return id;
}

}  // namespace

std::optional<int> DeviceInfo::ParseMemInfo(std::string_view text) {
    constexpr std::string_view kKey = "MemTotal:";
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // On a last line without a newline this goes one past the end, which ends the loop.
        pos = end + 1;
        if (!line.starts_with(kKey)) continue;
        line.remove_prefix(kKey.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        long long kb = 0;
        auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), kb);
        // The first MemTotal line decides: a bad number or unit ends the search instead of trying
        // later lines.
        if (ec != std::errc() || kb <= 0) return std::nullopt;
        std::string_view unit(ptr, static_cast<std::size_t>(line.data() + line.size() - ptr));
        while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
        if (!unit.starts_with("kB")) return std::nullopt;
        // Rounds down: 3906252 kB gives 3814 MB.
        const long long mb = kb / 1024;
        if (mb > 0x7fffffffLL) return std::nullopt;
        return static_cast<int>(mb);
    }
    return std::nullopt;
}

int DeviceInfo::systemMemorySize() {
    if (memoryOverride) return *memoryOverride;
    if (!memoryCached) {
        memoryCached = ReadOsMemory();
        if (!memoryCached) {
            Log::Warning("[DeviceInfo] system memory size unknown");
            // Zero stands for unknown and is cached like a real figure, so the OS is not asked
            // again and the warning appears once.
            memoryCached = 0;
        }
    }
    return *memoryCached;
}

void DeviceInfo::SetSystemMemorySizeOverride(std::optional<int> megabytes) {
    memoryOverride = megabytes;
}

std::string DeviceInfo::deviceUniqueIdentifier() {
    SettingsStore& store = SettingsStore::Current();
    std::string id = store.GetString(kDeviceIdKey, "");
    if (IsDeviceId(id)) return id;
    if (!id.empty()) Log::Warning("[DeviceInfo] stored device identifier is malformed; making a new one");
    id = NewDeviceId();
    // Stored before it is returned, so later calls find the same identifier.
    store.SetString(kDeviceIdKey, id);
    return id;
}

std::string DeviceInfo::appVersion() {
    return Application::version();
}

}  // namespace engine
