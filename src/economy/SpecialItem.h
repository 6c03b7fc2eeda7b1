#pragma once
// A special ability of the utility catalogue. Every one is owned from the start.
#include <string>

#include "economy/PurchasePrice.h"
#include "economy/SpecialItemType.h"

struct SpecialItem {
    std::string name;
    SpecialItemType type = SpecialItemType::GetOutOfCar;
    PurchasePrice price;
    std::string icon;  // picture asset name
    std::string farsiDesc;
    std::string farsiName;
};
