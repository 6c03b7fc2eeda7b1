#pragma once
// The main menu screen: Play, car selection, the stores, and the fuel and nitro pages.
#include "core/UIPanel.h"
#include "platform/event.h"

namespace engine {
class GameObject;
}

namespace Menu {

class UI_Main : public UIPanel {
  public:
    // "...ﯼﺩﻭﺯ ﻪﺑ ﯽﻧﺎﺘﺳﺍﺩ ﺶﺨﺑ": the story section, coming soon (stored shaped).
    static constexpr const char* kStoryModeText = "...ﯼﺩﻭﺯ ﻪﺑ ﯽﻧﺎﺘﺳﺍﺩ ﺶﺨﺑ";

    engine::Event<> OnPlayClick_Event;
    engine::Event<> OnSelectCarClick_Event;
    engine::Event<> OnShopClick_Event;
    engine::GameObject* promotionButton = nullptr;  // hidden until the promotion system exists

    void Activate() override;
    void Deactivate() override;

    void OnPlayGameClick();
    void OnStoryModeClick();
    void OnStoreClick();
    void OnSelectCarClick();
    void OnShopClick();
    void OnNitroClick();
    void OnFuelClick();
};

}  // namespace Menu
