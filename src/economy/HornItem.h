#pragma once
// A horn of the utility catalogue.
#include <string>

#include "economy/PurchasePrice.h"

class HornItem {
  public:
    std::string name;   // shown as is
    std::string sound;  // audio clip asset name
    PurchasePrice price;

    // "HornItem-" + name, through PlayerSave.
    bool IsPurchased() const;
    void SetIsPurchased(bool value) const;
    bool IsAvailable() const;  // free, or bought
};
