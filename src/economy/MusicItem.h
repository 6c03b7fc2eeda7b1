#pragma once
// A radio track of the utility catalogue.
#include <string>

#include "economy/PurchasePrice.h"

class MusicItem {
  public:
    std::string name;  // shown as is
    std::string clip;  // audio clip asset name
    PurchasePrice price;

    // "MusicItem-" + name, through PlayerSave.
    bool IsPurchased() const;
    void SetIsPurchased(bool value) const;
    bool IsAvailable() const;  // free, or bought
};
