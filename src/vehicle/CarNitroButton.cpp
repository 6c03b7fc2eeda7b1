#include "vehicle/CarNitroButton.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/text.h"
#include "vehicle/PlayerReserves.h"

namespace {

constexpr int kRefreshFrames = 10;  // refreshed on the frame after this many

// The read-out for n seconds into buf, which holds the longest one (minutes of a float's range).
void FormatInto(float n, char (&buf)[64]) {
    if (n > 60) {
        const int m = static_cast<int>(std::floor(n / 60));
        const int s = static_cast<int>(std::floor(std::fmod(n, 60.0f)));
        // Seconds are not padded: 65 reads "1.5".
        std::snprintf(buf, sizeof buf, "%d.%d<color=yellow>m</color>", m, s);
    } else if (n > 10) {
        std::snprintf(buf, sizeof buf, "%02.0f<color=yellow>s</color>", static_cast<double>(n));
    } else if (n > 0.01f) {
        std::snprintf(buf, sizeof buf, "%.1f<color=yellow>s</color>", static_cast<double>(n));
    } else {
        std::snprintf(buf, sizeof buf, "0<color=yellow>s</color>");
    }
}

}  // namespace

std::string CarNitroButton::Format(float n) {
    char buf[64];
    FormatInto(n, buf);
    return buf;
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

// Runs every few frames of a drive: the text is only touched when the read-out changes, so a
// steady value costs no allocation and no re-shaping.
void CarNitroButton::Refresh() {
    const float n = PlayerReserves::Nitro();
    if (n > 60) {
        minutes = static_cast<int>(std::floor(n / 60));
        seconds = static_cast<int>(std::floor(std::fmod(n, 60.0f)));
    }
    char buf[64];
    FormatInto(n, buf);
    if (text != buf) text.assign(buf);
    if (valueText && valueText->text() != text) valueText->SetText(text);
}
