#pragma once
// What the body paint and window tint pages share: a row of colour buttons for the presets of the
// car being customised (the helper's tempCarIndex when the page opened). A free or bought preset is
// equipped on a tap; any other is bought first, with coins or gems, for that one car only.
#include <string>
#include <utility>
#include <vector>

#include "core/UIPanel.h"
#include "economy/CarEnum.h"
#include "economy/PurchasePrice.h"
#include "platform/event.h"
#include "platform/render/material_properties.h"

struct DataBase_Car;

namespace Menu {

class CarShower;
class PlayerCarHelper;
class UI_CustomizeCar_ColorButton;

class UI_CustomizeCar_ColorPage : public UIPanel {
  public:
    std::vector<UI_CustomizeCar_ColorButton*> buttons;  // in preset order
    PlayerCarHelper* helper = nullptr;
    CarShower* shower = nullptr;  // the garage preview the page repaints
    std::string carId;
    CarEnum carEnum = CarEnum::Dyane;

    void Activate() override;
    void Deactivate() override;
    void DeactivateInstant() override;
    void Refresh();
    void OnColorClick(int colorId);

  protected:
    // Takes the model's presets of this page's kind; how many there are.
    virtual int LoadColors(const DataBase_Car& record) = 0;
    virtual int ColorCount() const = 0;
    virtual PurchasePrice PriceOf(int i) const = 0;
    virtual std::pair<engine::Color, engine::Color> SwatchOf(int i) const = 0;
    virtual bool IsUnlocked(const std::string& id, int i) const = 0;
    virtual void Unlock(const std::string& id, int i) const = 0;
    virtual int Equipped(const std::string& id) const = 0;
    virtual void Equip(const std::string& id, int i) const = 0;
    // True for the tint page: its preview refresh plays no burst.
    virtual bool IsWindow() const = 0;

  private:
    void Unsubscribe();
    void RefreshPreview();

    bool ready_ = false;  // a car was found when the page opened
    std::vector<engine::ScopedSubscription> clicks_;
};

}  // namespace Menu
