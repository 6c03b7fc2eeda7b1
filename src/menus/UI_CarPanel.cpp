/*
 * Shows the wear of a car's parts as coloured gauges and sells repairs for coins. Refresh pushes
 * the model's values into the items. A repair click goes from an item to its panel and on to the
 * wallet, whose callback restores and saves the part, then refreshes both panel and car.
 */
#include "menus/UI_CarPanel.h"

#include <algorithm>

#include "core/GlobalData.h"
#include "core/MathHelper.h"
#include "economy/CarDatabase.h"
#include "economy/CoinSystem.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "vehicle/CarConsumablesSettings.h"
#include "vehicle/CarModel.h"

namespace Menu {

namespace {

constexpr glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Without a GlobalData instance the price falls back to the default of a freshly built one.
int RepairPrice() {
    const GlobalData* data = GlobalData::Instance();
    return data ? data->Car_Consumables_Price : GlobalData{}.Car_Consumables_Price;
}

}  // namespace

glm::vec4 UI_CarPanel_Item::GaugeColor(float value) {
    // Each half of the range blends two colours: 0.75 gives t = 0.5, midway between green and
    // yellow, and 0.25 gives the midpoint of yellow and red below.
    if (value > 0.5f) {
        const float t = std::clamp(2.0f * (1.0f - value), 0.0f, 1.0f);
        return glm::mix(kGreen, kYellow, t);
    }
    const float t = std::clamp(1.0f - 2.0f * value, 0.0f, 1.0f);
    return glm::mix(kYellow, kRed, t);
}

void UI_CarPanel_Item::UpdateUI(float value) {
    if (slider) slider->SetValueWithoutNotify(value);
    if (priceText) priceText->SetText(MathHelper::GetStringWithComma(RepairPrice()));
    if (fillImage) fillImage->color = GaugeColor(value);
    // A part at full condition cannot be paid for again.
    if (repairButton) repairButton->interactable = value < 1.0f;
}

void UI_CarPanel_Item::OnRepairClicked() {
    if (parentPanel) parentPanel->RepairItem(type);
}

void UI_CarPanel::Refresh(CarModel* carModel) {
    // Stored even when null, so a later repair click finds no car and does nothing.
    currentCarModel_ = carModel;
    if (!carModel) return;
    const CarDatabase* db = CarDatabase::Instance();
    const DataBase_Car* record = db ? db->GetCarByEnum(carModel->carEnum) : nullptr;
    if (_carName) _carName->SetText(record ? record->persianName : std::string());
    const CarConsumablesSettings* wear = carModel->GetSettings();
    if (!wear) return;
    for (UI_CarPanel_Item* item : itemUIs)
        if (item) item->UpdateUI(wear->GetConsumable(item->type));
}

void UI_CarPanel::RepairItem(ConsumableType type) {
    CarModel* model = currentCarModel_.get();
    if (!model || !model->GetSettings()) return;
    CoinSystem* wallet = CoinSystem::Instance();
    if (!wallet) {
        engine::Log::Warning("[UI_CarPanel] no wallet to pay the repair with");
        return;
    }
    // The callback holds Refs rather than raw pointers and checks them again, since the panel or
    // the car may be gone when the wallet answers.
    engine::Ref<UI_CarPanel> self(this);
    engine::Ref<CarModel> modelRef(model);
    wallet->UseCoin(RepairPrice(), true, [self, modelRef, type](bool paid) {
        UI_CarPanel* panel = self.get();
        CarModel* m = modelRef.get();
        if (!paid || !panel || !m || !m->GetSettings()) return;
        CarConsumablesSettings* wear = m->GetSettings();
        wear->ChangeConsumable(type, 1.0f);
        wear->Save();
        if (type == ConsumableType::Body) m->Repair();
        panel->Refresh(m);
        m->Refresh(false);
    });
}

}  // namespace Menu
