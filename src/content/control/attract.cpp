#include "content/control/attract.h"

#include <cmath>
#include <memory>

#include "content/game_content.h"
#include "content/ui/ui_kit.h"
#include "core/Base.h"
#include "core/GameCore.h"
#include "core/PlayerSave.h"
#include "core/TutorialPage.h"
#include "economy/CoinSystem.h"
#include "platform/assets/json_fields.h"
#include "platform/assets/resources.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/object/game_object.h"
#include "platform/object/scene_manager.h"
#include "platform/store/settings_store.h"
#include "platform/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace content::control {

namespace {

using engine::GameObject;
using namespace content::ui;

// The progress an attract drive plays on, and the store it stands in for. Both outlive the scene the
// drive ran in: the objects torn down with it still write (the tank, the wear), and those writes
// belong to the copy. The scene after it hands the real store back.
struct AttractStore {
    std::unique_ptr<engine::SettingsStore> copy;
    engine::SettingsStore* saved = nullptr;
    engine::EventHandle restore;
};
AttractStore& Store() {
    static AttractStore s;
    return s;
}

void HandBackTheStore() {
    AttractStore& s = Store();
    if (!s.copy) return;
    if (s.saved) engine::SettingsStore::SetCurrent(s.saved);
    s.copy.reset();
    s.saved = nullptr;
    s.restore = {};
    engine::Log::Info("[Attract] the saved progress is in use again");
}

bool AnyPress() {
    using engine::Input;
    if (Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1)) return true;
    for (const engine::Touch& t : Input::touches())
        if (t.phase == engine::TouchPhase::Began) return true;
    return Input::anyKey();
}

bool AnyHeld() {
    using engine::Input;
    return Input::anyKey() || Input::touchCount() > 0 || Input::GetMouseButton(0) || Input::GetMouseButton(1);
}

}  // namespace

std::optional<AttractTuning> AttractTuning::FromJson(const nlohmann::json& json) {
    engine::JsonFields f(json, "AttractTuning");
    if (!f.IsObject()) return std::nullopt;
    AttractTuning t;
    if (!f.Float("idleSeconds", t.idleSeconds, 0.0f, 3600.0f) && !f.Has("idleSeconds"))
        engine::Log::Error("[AttractTuning] field \"idleSeconds\" missing");
    f.WarnUnknownFields();
    return t;
}

AttractTuning AttractTuning::Get() {
    if (const AttractTuning* t = engine::Resources::LoadKept<AttractTuning>(kAssetPath)) return *t;
    engine::Log::Error("[AttractTuning] the ", kAssetPath,
                       " asset could not be read; the built-in values are used");
    return AttractTuning{};
}

void AttractMode::Awake() {
    Instance = this;
    if (card) card->SetActive(false);
}

void AttractMode::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

bool AttractMode::SplashShown() const {
    const Menu::Base* base = Menu::Base::Instance();
    return base && base->State() == Menu::MenuState::Splash && MenuIsInteractive();
}

void AttractMode::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    if (!running_) {
        if (!SplashShown() || AnyHeld()) {
            idle_ = 0.0f;
            return;
        }
        idle_ += dt;
        if (startAtOnce || idle_ >= idleSeconds) Begin();
        return;
    }
    runTime_ += dt;
    // The drive's own screens come up with it; the attract drive keeps them out of sight.
    if (GameCore* core = GameCore::Instance(); core && core->IsGameStarted()) {
        for (GameObject* canvas : core->_gamePlayCanvases)
            if (canvas && canvas->activeSelf()) canvas->SetActive(false);
        // The coin and gem boards come up with every drive; behind the title they would only crowd it.
        if (!walletHidden_)
            if (CoinSystem* wallet = CoinSystem::Instance()) {
                wallet->SetState(VisibilityState::IsHidden);
                walletHidden_ = true;
            }
    }
    if (card) {
        // "Touch to play" breathes, so the screen reads as waiting for the player, not as stuck.
        if (engine::Transform* prompt = card->transform()->Find("Prompt"))
            if (auto* group = prompt->gameObject()->GetComponent<engine::CanvasGroup>())
                group->alpha = 0.75f + 0.25f * std::cos(runTime_ * 3.0f);
    }
    if (!ending_ && runTime_ >= graceSeconds && AnyPress()) End();
}

void AttractMode::Begin() {
    GameCore* core = GameCore::Instance();
    if (!core || core->IsGameStarted()) return;
    AttractStore& s = Store();
    if (!s.copy) {
        s.saved = &engine::SettingsStore::Current();
        s.copy = engine::SettingsStore::OpenMemoryCopy(*s.saved);
        engine::SettingsStore::SetCurrent(s.copy.get());
    }
    for (TutorialPage* page : tutorials)
        if (page) PlayerSave::SetBool(page->SaveKey(), true);
    running_ = true;
    runTime_ = 0.0f;
    if (card) card->SetActive(true);
    if (setAutopilot) setAutopilot(true);
    engine::Log::Info("[Attract] the taxi drives itself");
    core->StartGame();
}

void AttractMode::End() {
    ending_ = true;
    if (setAutopilot) setAutopilot(false);
    engine::Log::Info("[Attract] touched: back to the garage");
    // The touch that ended it was the splash screen's tap: the menu comes back at its main page.
    GameCore::SkipSplashOnce = true;
    AttractStore& s = Store();
    s.restore = engine::SceneManager::sceneLoaded().Subscribe([](engine::Scene&) { HandBackTheStore(); });
    engine::SceneManager::LoadScene(kLoadingScene);
}

GameObject* BuildAttractCard() {
    GameObject* canvas = MakeCanvas("AttractCanvas", 40);
    GameObject* sign = Rect(canvas, "TaxiSign", {1.0f, 1.0f}, {-40, -40}, {420, 130});
    RoundedImage(sign, palette::kGold);
    FillLabel(sign, Fa("تاکسی تهران"), 76, palette::kInk);
    GameObject* tagline = Rect(canvas, "Tagline", {1.0f, 1.0f}, {-70, -172}, {360, 54});
    RoundedImage(tagline, palette::kCream);
    FillLabel(tagline, Fa("تهران، تابستان ۱۳۵۴"), 32, palette::kInk);
    GameObject* prompt = Rect(canvas, "Prompt", {0.5f, 0.0f}, {0, 40}, {560, 100});
    prompt->AddComponent<engine::CanvasGroup>();
    RoundedImage(prompt, palette::kOrange);
    FillLabel(prompt, Fa("برای شروع بزنید"), 44, palette::kWhite);
    canvas->SetActive(false);
    return canvas;
}

}  // namespace content::control
