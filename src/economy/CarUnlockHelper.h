#pragma once
// Bought and equipped paint and window tint of each owned car. Written straight to the store, not
// through PlayerSave: "Car_<id>_BodyColorUnlocked_<i>" = 1, "Car_<id>_BodyColorEquipped" = index,
// and the same with "Window".
#include <string>

class CarUnlockHelper {
  public:
    CarUnlockHelper() = delete;

    static bool IsBodyColorUnlocked(const std::string& carId, int index);
    static void UnlockBodyColor(const std::string& carId, int index);
    static int GetEquippedBodyColorIndex(const std::string& carId);
    static void SetEquippedBodyColorIndex(const std::string& carId, int index);

    static bool IsWindowColorUnlocked(const std::string& carId, int index);
    static void UnlockWindowColor(const std::string& carId, int index);
    static int GetEquippedWindowColorIndex(const std::string& carId);
    static void SetEquippedWindowColorIndex(const std::string& carId, int index);
};
