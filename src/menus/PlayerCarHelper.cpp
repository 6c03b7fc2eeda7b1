/*
 * Copies the car ids out of the garage and finds the current car among them.
 */
#include "menus/PlayerCarHelper.h"

#include <algorithm>

#include "economy/PlayerCars.h"

namespace Menu {

void PlayerCarHelper::Reset() {
    playerCarIds.clear();
    for (const auto& [id, model] : PlayerCars::GetAllCars()) playerCarIds.push_back(id);
    const std::string current = PlayerCars::GetCurrentCar();
    const auto it = std::find(playerCarIds.begin(), playerCarIds.end(), current);
    // Ids A, B, C with C current give 2; an empty list also gives 0, so 0 is not proof of a valid
    // entry.
    currentPlayerCarIndex = it == playerCarIds.end() ? 0 : static_cast<int>(it - playerCarIds.begin());
    tempCarIndex = currentPlayerCarIndex;
}

}  // namespace Menu
