#pragma once
// The owned-car list the selection and customisation screens page through, with the current car's
// position and the one being looked at.
#include <string>
#include <vector>

namespace Menu {

class PlayerCarHelper {
  public:
    std::vector<std::string> playerCarIds;  // in the garage's order
    int currentPlayerCarIndex = 0;
    int tempCarIndex = 0;

    // Rebuilds the list from the garage; the current car's position (0 when it is not listed)
    // becomes both indexes.
    void Reset();
};

}  // namespace Menu
