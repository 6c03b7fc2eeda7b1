#include "stations/UI_NitroPageButton.h"

#include <string>

#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "vehicle/PlainNumber.h"

// "ﻪﯿﻧﺎﺛ ": second, stored in display form; the number is drawn to its right, where a Persian reader starts.
static constexpr const char* kSecondText = "ﻪﯿﻧﺎﺛ ";

void UI_NitroPageButton::Initialize(const UI_NitroPage::NitroPack& pack) {
    packData = pack;
    if (titleText) titleText->SetText(kSecondText + PlainNumber(pack.nitroAmount));
    if (secondLogoText) secondLogoText->SetText(PlainNumber(pack.nitroAmount));
    if (priceText) priceText->SetText(std::to_string(pack.price));
    if (background) background->color = pack.displayColor;
}
