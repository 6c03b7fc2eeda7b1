/*
 * Shows one driver of the catalogue at a time as a spawned figure, with name, description and
 * either a price or a selection label. Move and OnBuyClick change the position or the ownership
 * and then call ShowTempDriver, which rebuilds the whole display from driverIndex. The chosen
 * driver is kept by DriverDatabase, apart from the one being looked at.
 */
#include "menus/UI_Store_Driver.h"

#include "economy/DriverDatabase.h"
#include "menus/StorePrice.h"
#include "platform/anim/animator.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/ui/text.h"
#include "street/NpcPawn.h"

namespace Menu {

namespace {
void SetLabel(engine::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

// A catalogue set on the page wins over the shared instance.
const DriverDatabase* UI_Store_Driver::Catalogue() const {
    return database ? database : DriverDatabase::Instance();
}

void UI_Store_Driver::Activate() {
    UIPanel::Activate();
    ShowTempDriver();
}

void UI_Store_Driver::ShowTempDriver() {
    // The previous figure goes first, so redraws never stack figures on the stand.
    if (engine::GameObject* old = tempDriver.get()) engine::Object::Destroy(old);
    // Cleared at once, because the paths below that spawn nothing would otherwise keep a reference
    // to the destroyed figure.
    tempDriver = nullptr;
    const DriverDatabase* db = Catalogue();
    if (!db || db->drivers.empty()) {
        engine::Log::Error("[UI_Store_Driver] the driver catalogue is empty; nothing to show");
        return;
    }
    const int count = static_cast<int>(db->drivers.size());
    // A catalogue that shrank while the menu lived.
    if (driverIndex < 0 || driverIndex >= count) driverIndex = 0;
    const DataBase_Driver& d = db->drivers[static_cast<std::size_t>(driverIndex)];

    SetLabel(_infoText, d.description);
    if (!_driverPlaceTransform) {
        engine::Log::Error("[UI_Store_Driver] no stand for the driver; nothing spawned");
    } else if (engine::GameObject* figure = engine::Templates::Instantiate(
                   d.carModelPrefab, _driverPlaceTransform->position(), _driverPlaceTransform->rotation())) {
        ++spawnCount_;
        tempDriver = figure;
        if (NpcPawn* pawn = figure->GetComponent<NpcPawn>()) pawn->SetBag(false);
    }
    SetLabel(_driverName, d.farsiName);

    if (d.IsAvailble()) {
        // Being owned and being chosen are separate: an owned driver reads as selected only when
        // its index is the current one.
        SetLabel(_selecText, driverIndex == DriverDatabase::Current() ? kSelectedText : kSelectText);
        // An owned driver has no price to show, so null is passed in its place.
        ShowPrice(nullptr, _driverPrice, _coinObj, _gemObj);
    } else {
        SetLabel(_selecText, "");
        ShowPrice(&d.Price, _driverPrice, _coinObj, _gemObj);
    }
}

void UI_Store_Driver::Move(int step) {
    const DriverDatabase* db = Catalogue();
    if (!db || db->drivers.empty()) return;
    const int count = static_cast<int>(db->drivers.size());
    // The added count keeps a left step from going negative: with 3 drivers, index 0 and step -1
    // give (-1 + 3) % 3 = 2.
    driverIndex = ((driverIndex + step) % count + count) % count;
    if (_animator) _animator->SetTrigger("Shake");
    ShowTempDriver();
}

void UI_Store_Driver::OnRightClick() {
    Move(1);
}

void UI_Store_Driver::OnLeftClick() {
    Move(-1);
}

void UI_Store_Driver::OnBuyClick() {
    const DriverDatabase* db = Catalogue();
    // An index outside the list is refused here, whereas ShowTempDriver resets it to 0.
    if (!db || driverIndex < 0 || driverIndex >= static_cast<int>(db->drivers.size())) return;
    const DataBase_Driver& d = db->drivers[static_cast<std::size_t>(driverIndex)];
    if (d.IsAvailble()) {
        // Returns before the redraw, so pressing on the current driver does not respawn the
        // figure.
        if (driverIndex == DriverDatabase::Current()) return;
        DriverDatabase::SetCurrent(driverIndex);
    } else {
        // Bought, not chosen: a second press chooses.
        SpendPrice(d.Price, [&d](bool ok) {
            // d refers to the catalogue's own entry, so the drivers list must not be rebuilt
            // before the payment is answered.
            if (ok) d.SetIsPurchased(true);
        });
    }
    // Runs after a purchase attempt or a new choice, and respawns the figure even when the payment
    // was refused.
    ShowTempDriver();
}

}  // namespace Menu
