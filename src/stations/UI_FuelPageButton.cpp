#include "stations/UI_FuelPageButton.h"

#include <string>

#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "vehicle/PlainNumber.h"

// "ﺮﺘﯿﻟ ": litre, stored in display form; the number is drawn to its right, where a Persian reader starts.
static constexpr const char* kLitreText = "ﺮﺘﯿﻟ ";

void UI_FuelPageButton::Initialize(const UI_FuelPage::NitroPack& pack) {
    packData = pack;
    if (titleText) titleText->SetText(kLitreText + PlainNumber(pack.amount));
    if (secondLogoText) secondLogoText->SetText(PlainNumber(pack.amount));
    if (priceText) priceText->SetText(std::to_string(pack.price));
    if (background) background->color = pack.displayColor;
}
