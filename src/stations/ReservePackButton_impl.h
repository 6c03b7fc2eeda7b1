#pragma once
// Member definitions of ReservePackButton; included only by the buttons' own .cpp files, which
// instantiate it explicitly.
#include <string>

#include "core/NumberFormat.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "stations/ReservePackButton.h"

template <class Traits>
void ReservePackButton<Traits>::Initialize(const Pack& pack) {
    const float amount = pack.*Traits::kAmount;
    packData = pack;
    // The unit is stored in display form; the number is drawn to its right, where a Persian reader starts.
    if (titleText) titleText->SetText(Traits::kNames.unitPrefix + NumberFormat::Amount(amount));
    if (secondLogoText) secondLogoText->SetText(NumberFormat::Amount(amount));
    if (priceText) priceText->SetText(std::to_string(pack.price));
    if (background) background->color = pack.displayColor;
}
