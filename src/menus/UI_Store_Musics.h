#pragma once
// The music and horn store page, beside the store console: two carousels side by side. Bought music
// joins the radio's playlist; bought horns can be chosen for the horn button.
#include <vector>

#include "core/UIPanel.h"
#include "platform/ui/ui_sprite.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Text;
class UiImage;
}  // namespace engine
class UtilityDatabase;

namespace Menu {

class UI_Store_Musics : public UIPanel {
  public:
    // Shaped for right-to-left display.
    static constexpr const char* MUSIC_PLAYLIST_TEXT = "ﺶﺨﭘ ﺖﺴﯿﻟ ﺭﺩ";  // in the playlist
    static constexpr const char* HORN_SELECT_TEXT = "ﺏﺎﺨﺘﻧﺍ";          // select
    static constexpr const char* HORN_SELECTED_TEXT = "ﻩﺪﺷ ﺏﺎﺨﺘﻧﺍ";    // selected

    engine::Text* _musicName = nullptr;
    engine::Text* _musicStatus = nullptr;
    engine::Text* _musicPriceText = nullptr;
    engine::UiImage* _musicIcon = nullptr;
    std::vector<engine::UiSprite> _musicIconSprites;
    engine::Button* _musicButton = nullptr;
    engine::GameObject* _musiccoinObj = nullptr;
    engine::GameObject* _musicgemObj = nullptr;
    engine::Animator* _musicAnimator = nullptr;
    int _musicIndex = 0;

    engine::Text* _hornName = nullptr;
    engine::Text* _hornStatus = nullptr;
    engine::Text* _hornPriceText = nullptr;
    engine::UiImage* _hornIcon = nullptr;
    std::vector<engine::UiSprite> _hornIconSprites;
    engine::Button* _hornButton = nullptr;
    engine::GameObject* _horncoinObj = nullptr;
    engine::GameObject* _horngemObj = nullptr;
    engine::Animator* _hornAnimator = nullptr;
    int _hornIndex = 0;

    // The catalogue shown; the shipped one when unset.
    const UtilityDatabase* database = nullptr;

    void Activate() override;
    void ShowMusic();
    void ShowHorn();
    void OnMusicRight();
    void OnMusicLeft();
    void OnHornRight();
    void OnHornLeft();
    void OnMusicButtonClick();
    void OnHornButtonClick();

  private:
    const UtilityDatabase* Catalogue() const;
};

}  // namespace Menu
