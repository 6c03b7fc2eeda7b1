#pragma once
// The screens whose contents are still to come say so through the message box.
#include <string_view>

namespace Menu {

// "...به زودی" ("coming soon"), stored shaped for right-to-left display.
inline constexpr std::string_view kComingSoonText = "...ﯼﺩﻭﺯ ﻪﺑ";

// Shows kComingSoonText when the scene has a message box; nothing otherwise.
void ShowComingSoon();

}  // namespace Menu
