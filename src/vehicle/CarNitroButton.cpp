#include "vehicle/CarNitroButton.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/text.h"
#include "vehicle/PlayerReserves.h"

namespace {

constexpr int kRefreshFrames = 10;  // refreshed on the frame after this many

std::string Fixed(const char* format, float n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, static_cast<double>(n));
    return buf;
}

}  // namespace

std::string CarNitroButton::Format(float n) {
    if (n > 60) {
        const int m = static_cast<int>(std::floor(n / 60));
        const int s = static_cast<int>(std::floor(std::fmod(n, 60.0f)));
        // Seconds are not padded: 65 reads "1.5".
        return std::to_string(m) + "." + std::to_string(s) + "<color=yellow>m</color>";
    }
    if (n > 10) return Fixed("%02.0f", n) + "<color=yellow>s</color>";
    if (n > 0.01f) return Fixed("%.1f", n) + "<color=yellow>s</color>";
    return "0<color=yellow>s</color>";
}

void CarNitroButton::OnEnable() {
    Refresh();
}

void CarNitroButton::Update() {
    if (++counter > kRefreshFrames) {
        counter = 0;
        Refresh();
    }
}

void CarNitroButton::Refresh() {
    const float n = PlayerReserves::Nitro();
    if (n > 60) {
        minutes = static_cast<int>(std::floor(n / 60));
        seconds = static_cast<int>(std::floor(std::fmod(n, 60.0f)));
    }
    text = Format(n);
    if (valueText) valueText->SetText(text);
}
