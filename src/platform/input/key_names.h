#pragma once
// Key names as SDL spells them. Platform code only; game code names keys by their text.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// 0 for a name SDL does not know.
std::int32_t KeyCodeFromName(std::string_view name);
// SDL's own spelling of a known name ("n" gives "N"), or empty for an unknown one.
std::string CanonicalKeyName(std::string_view name);

}  // namespace engine
