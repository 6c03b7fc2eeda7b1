#pragma once
// The driver store page, beside the store console: one driver at a time stands on the garage stage
// beside the car. A driver not yet owned shows its price; buying leaves the current driver as it is,
// and a second press on an owned driver makes it the one who drives.
#include "core/UIPanel.h"
#include "platform/object/object.h"

namespace engine {
class Animator;
class GameObject;
class Text;
class Transform;
}  // namespace engine
class DriverDatabase;

namespace Menu {

class UI_Store_Driver : public UIPanel {
  public:
    // Shaped for right-to-left display: "select" and "selected".
    static constexpr const char* kSelectText = "ﺏﺎﺨﺘﻧﺍ";
    static constexpr const char* kSelectedText = "ﻩﺪﺷ ﺏﺎﺨﺘﻧﺍ";

    engine::Text* _driverName = nullptr;
    engine::Text* _driverPrice = nullptr;
    engine::Text* _infoText = nullptr;
    engine::Text* _selecText = nullptr;
    engine::GameObject* _coinObj = nullptr;
    engine::GameObject* _gemObj = nullptr;
    engine::Transform* _driverPlaceTransform = nullptr;
    engine::Animator* _animator = nullptr;  // trigger "Shake" on every move
    engine::Ref<engine::GameObject> tempDriver;
    int driverIndex = 0;
    // The catalogue shown; the shipped one when unset.
    const DriverDatabase* database = nullptr;

    void Activate() override;
    void ShowTempDriver();
    void OnRightClick();
    void OnLeftClick();
    void OnBuyClick();

    // How many characters this page has spawned, so a redraw that should not happen can be seen.
    int spawnCount() const { return spawnCount_; }

  private:
    const DriverDatabase* Catalogue() const;
    void Move(int step);
    int spawnCount_ = 0;
};

}  // namespace Menu
