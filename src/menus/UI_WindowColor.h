#pragma once
// The window tint page of the car being customised: the model's window presets, each shown in its
// tint on both swatches. A change of tint plays no burst.
#include <vector>

#include "economy/DataBase_Car.h"
#include "menus/UI_CustomizeCar_ColorPage.h"

namespace Menu {

class UI_WindowColor : public UI_CustomizeCar_ColorPage {
  public:
    std::vector<WindowColorPreset> colors;

  protected:
    int LoadColors(const DataBase_Car& record) override;
    int ColorCount() const override { return static_cast<int>(colors.size()); }
    PurchasePrice PriceOf(int i) const override;
    std::pair<engine::Color, engine::Color> SwatchOf(int i) const override;
    bool IsUnlocked(const std::string& id, int i) const override;
    void Unlock(const std::string& id, int i) const override;
    int Equipped(const std::string& id) const override;
    void Equip(const std::string& id, int i) const override;
    bool IsWindow() const override { return true; }
};

}  // namespace Menu
