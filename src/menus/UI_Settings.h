#pragma once
// The settings page: the music, sound-effect and dialogue volumes (heard at once and kept), one
// button per graphics-quality tier (the stored tier's greyed out; another one is kept and reloads the
// game), and the version label the player reads out when reporting a fault.
#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/singleton.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine
class CreditsWindow;

namespace Menu {

class UI_Settings : public engine::Component, public engine::Singleton<UI_Settings> {
  public:
    engine::GameObject* obj = nullptr;  // the page
    engine::Slider* musicSlider = nullptr;
    engine::Slider* sfxSlider = nullptr;
    engine::Slider* dialogueSlider = nullptr;
    engine::Text* versionText = nullptr;
    std::vector<engine::Button*> GraphicButtons;  // index = tier
    CreditsWindow* credits = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Active();
    void Deactive();
    // Bound to the three sliders: all three values to the stored volumes, then to the mixer.
    void OnChangeValue();
    // Bound to the quality buttons.
    void OnGraphicClick(int tier);
    void OnCreditsClick();

    // "v" + version + "-" + device id.
    static std::string VersionLabel();

  private:
    void RefreshGraphicButtons();
};

}  // namespace Menu
