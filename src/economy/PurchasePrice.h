#pragma once
// The price of a catalogue entry. An amount of 0 means the entry is available without buying it.
#include "economy/CurrencyType.h"

struct PurchasePrice {
    int amount = 0;
    CurrencyType currencyType = CurrencyType::Coin;

    bool IsFree() const { return amount == 0; }
    bool operator==(const PurchasePrice&) const = default;
};
