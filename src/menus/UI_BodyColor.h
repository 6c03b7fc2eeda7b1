#pragma once
// The body paint page of the car being customised: the model's body presets, each shown with its
// primary and secondary colour. A change of paint plays the stage's colour burst.
#include <vector>

#include "economy/DataBase_Car.h"
#include "menus/UI_CustomizeCar_ColorPage.h"

namespace Menu {

class UI_BodyColor : public UI_CustomizeCar_ColorPage {
  public:
    std::vector<BodyColorPreset> colors;

  protected:
    int LoadColors(const DataBase_Car& record) override;
    int ColorCount() const override { return static_cast<int>(colors.size()); }
    PurchasePrice PriceOf(int i) const override;
    std::pair<engine::Color, engine::Color> SwatchOf(int i) const override;
    bool IsUnlocked(const std::string& id, int i) const override;
    void Unlock(const std::string& id, int i) const override;
    int Equipped(const std::string& id) const override;
    void Equip(const std::string& id, int i) const override;
    bool IsWindow() const override { return false; }
};

}  // namespace Menu
