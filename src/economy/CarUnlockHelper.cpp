/*
 * Keeps colour ownership and the equipped colour as integers in the settings store, with one entry
 * per car, kind and index for ownership and one per car and kind for the equipped choice. The body
 * and window methods differ only in the kind word they give the key builders.
 */
#include "economy/CarUnlockHelper.h"

#include "platform/store/settings_store.h"

namespace {

engine::SettingsStore& Store() {
    return engine::SettingsStore::Current();
}

// Car id "Peykan", kind "Body" and index 2 give "Car_Peykan_BodyColorUnlocked_2". Changing the
// format would leave earlier unlocks unread under their old keys.
std::string UnlockKey(const std::string& carId, const char* kind, int index) {
    return "Car_" + carId + "_" + kind + "ColorUnlocked_" + std::to_string(index);
}

std::string EquippedKey(const std::string& carId, const char* kind) {
    return "Car_" + carId + "_" + kind + "ColorEquipped";
}

}  // namespace

bool CarUnlockHelper::IsBodyColorUnlocked(const std::string& carId, int index) {
    // An entry never written reads as 0 and so counts as locked, index 0 included.
    return Store().GetInt(UnlockKey(carId, "Body", index), 0) == 1;
}

void CarUnlockHelper::UnlockBodyColor(const std::string& carId, int index) {
    Store().SetInt(UnlockKey(carId, "Body", index), 1);
}

int CarUnlockHelper::GetEquippedBodyColorIndex(const std::string& carId) {
    return Store().GetInt(EquippedKey(carId, "Body"), 0);
}

void CarUnlockHelper::SetEquippedBodyColorIndex(const std::string& carId, int index) {
    Store().SetInt(EquippedKey(carId, "Body"), index);
}

bool CarUnlockHelper::IsWindowColorUnlocked(const std::string& carId, int index) {
    return Store().GetInt(UnlockKey(carId, "Window", index), 0) == 1;
}

void CarUnlockHelper::UnlockWindowColor(const std::string& carId, int index) {
    Store().SetInt(UnlockKey(carId, "Window", index), 1);
}

int CarUnlockHelper::GetEquippedWindowColorIndex(const std::string& carId) {
    return Store().GetInt(EquippedKey(carId, "Window"), 0);
}

void CarUnlockHelper::SetEquippedWindowColorIndex(const std::string& carId, int index) {
    Store().SetInt(EquippedKey(carId, "Window"), index);
}
