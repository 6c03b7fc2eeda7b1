// The fuel and nitro pages: built from their packs, bought from with gems, closed with their hide
// animation while the game may stand still behind them.
#include <gtest/gtest.h>

#include <string>

#include "economy/CoinSystem.h"
#include "economy/EconomyTestSupport.h"
#include "economy/WalletTestScene.h"
#include "menus/ConfettiParticle.h"
#include "menus/ConfettiPieceTemplate.h"
#include "menus/ConfettiSpawner.h"
#include "menus/UI_Main.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/object/templates.h"
#include "platform/object/transform.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "stations/UI_FuelPage.h"
#include "stations/UI_FuelPageButton.h"
#include "stations/UI_NitroPage.h"
#include "stations/UI_NitroPageButton.h"
#include "support/engine_fixture.h"
#include "support/log_lines.h"
#include "support/tap.h"
#include "vehicle/DriveTestScene.h"
#include "vehicle/FuelUI.h"

using econtest::UiObject;
using engine::GameObject;

namespace {

// Builds the object a page copies for each pack: one root with background and button, and three
// child texts for the page to fill. It works for both button types because they share these field
// names.
template <class ButtonT>
GameObject* PackTemplate() {
    GameObject* root = GameObject::Create("Pack");
    root->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* b = root->AddComponent<ButtonT>();
    b->background = root->AddComponent<engine::UiImage>();
    b->button = root->AddComponent<engine::Button>();
    b->titleText = UiObject("Title", root->transform())->AddComponent<engine::Text>();
    b->secondLogoText = UiObject("Amount", root->transform())->AddComponent<engine::Text>();
    b->priceText = UiObject("Price", root->transform())->AddComponent<engine::Text>();
    return root;
}

// Sets up the canvas, the event system and the confetti layer that the shop pages need, and builds
// pages wired as in the scene. Templates are registered by name in the constructor, before a page
// exists, because a page makes its buttons from the named template as soon as it wakes. Taps go
// through the real hit test, so the layout of the pages and packs matters to the tests.
class ShopPagesTest : public testsupport::EngineTest {
  protected:
    econtest::StoreScope scope;
    econtest::WalletScene wallet;
    ConfettiSpawner* confetti = nullptr;

    ShopPagesTest() {
        engine::Templates::Register("Test/FuelPack", PackTemplate<UI_FuelPageButton>);
        engine::Templates::Register("Test/NitroPack", PackTemplate<UI_NitroPageButton>);
        engine::Templates::Register("Test/Plain", [] { return UiObject("Plain", nullptr); });
        menutest::RegisterConfettiPiece("Test/Confetti");
        // Taps are resolved through this object, so without it no pack could be pressed.
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        // As in the scene, confetti flies over everything and never takes a touch.
        GameObject* layer = UiObject("Confetti", wallet.canvas->transform());
        layer->GetComponent<engine::RectTransform>()->Stretch();
        layer->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
        // Waking is put off until the fields are filled in; otherwise the spawner would set up its
        // pool before it knew its size, root and prefab.
        engine.BeginDeferredWake();
        confetti = layer->AddComponent<ConfettiSpawner>();
        confetti->canvasRoot = layer->transform();
        confetti->confettiPrefab = "Test/Confetti";
        confetti->poolSize = 10;
        engine.EndDeferredWake();
    }

    // A page as the scene builds it: the panel animates in real time and reports the end of its hide.
    template <class Page, class EndEvent>
    Page* MakePage(const char* name, const char* prefab, std::vector<typename Page::NitroPack> packs,
                   glm::vec2 at) {
        GameObject* holder = UiObject(name, wallet.canvas->transform(), at);
        // The page makes its buttons on waking, so packs, container and prefab name must all be in
        // place before the deferral ends.
        engine.BeginDeferredWake();
        auto* page = holder->AddComponent<Page>();
        GameObject* panel = UiObject("Panel", holder->transform());
        panel->AddComponent<engine::CanvasGroup>();
        auto* anim = panel->AddComponent<engine::Animator>();
        // On scaled time the hide would stand still while the game is frozen, and the close action
        // that unfreezes it would never run.
        anim->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
        anim->SetController(engine::AnimatorController::Load("Animations/Panel"));
        // Sits on the same object as the animator, where the event at the end of the hide clip
        // arrives.
        panel->AddComponent<EndEvent>();
        page->PanelObj = panel;
        page->animatorPanel = anim;
        page->valueText = UiObject("Value", panel->transform())->AddComponent<engine::Text>();
        page->packButtonContainer = UiObject("Packs", panel->transform())->transform();
        page->packButtonPrefab = prefab;
        // Wider than the 100 of the pack template, so a tap in the middle of one pack cannot land
        // on its neighbour.
        page->packSpacing = 120;  // side by side, as on screen
        page->nitroPacks = std::move(packs);
        // The spawner is looked up when confetti is thrown and not when the page is built, so
        // nothing here keeps a pointer to it.
        page->spawnConfetti = [](glm::vec2 point, int count, const engine::UiSprite& icon) {
            ConfettiSpawner::Instance()->SpawnConfetti(point, count, icon);
        };
        engine.EndDeferredWake();
        return page;
    }
    UI_FuelPage* FuelPage() {
        // Each pack is name, price in gems, amount and colour. The page stands above the centre
        // and the nitro page below it, so both can be open without covering each other's buttons.
        return MakePage<UI_FuelPage, UI_FuelPage_AnimationEvent>(
            "FuelPage", "Test/FuelPack",
            {{"Can", 3, 50, {1, 0, 0, 1}}, {"Tank", 5, 100, {0, 1, 0, 1}}, {"Barrel", 10, 250, {0, 0, 1, 1}}},
            {0, 150});
    }
    UI_NitroPage* NitroPage() {
        return MakePage<UI_NitroPage, UI_NitroPage_AnimationEvent>(
            "NitroPage", "Test/NitroPack",
            {{"Puff", 1, 5.5f, {1, 1, 0, 1}}, {"Large", 15, 240, {1, 0, 1, 1}}}, {0, -150});
    }
    template <class ButtonT>
    static ButtonT* Pack(engine::Transform* container, int i) {
        // Buttons are named by their place in the pack list, counted from 0. The child must exist,
        // but the component may be missing, in which case the result is null.
        return container->Find("Pack" + std::to_string(i))->gameObject()->template GetComponent<ButtonT>();
    }
    // A finger on the pack, through the event system's hit test.
    static void TapPack(engine::Transform* container, int i) {
        // A failed assertion leaves only this helper and not the calling test, which then goes on
        // to its own checks.
        ASSERT_TRUE(testsupport::Tap(container->Find("Pack" + std::to_string(i))->gameObject()));
    }
    // Pieces at rest in the pool stay under the same root but inactive, so only active children
    // count as flying.
    int ConfettiFlying() const {
        int n = 0;
        for (engine::Transform* t : confetti->canvasRoot->children())
            n += t->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(ShopPagesTest, PagesStartHiddenWithOneButtonPerPackFilledInOrder) {
    UI_FuelPage* fuel = FuelPage();
    UI_NitroPage* nitro = NitroPage();
    EXPECT_FALSE(fuel->PanelObj->activeSelf());
    EXPECT_FALSE(nitro->PanelObj->activeSelf());
    ASSERT_TRUE(fuel->isShopPopulated);
    ASSERT_EQ(fuel->packButtonContainer->childCount(), 3);
    auto* barrel = Pack<UI_FuelPageButton>(fuel->packButtonContainer, 2);
    // The expected label is in joined letter forms laid out in display order, so the same word
    // typed in ordinary letters would not match.
    EXPECT_EQ(barrel->titleText->text(), "ﺮﺘﯿﻟ 250");
    EXPECT_EQ(barrel->secondLogoText->text(), "250");
    EXPECT_EQ(barrel->priceText->text(), "10");
    EXPECT_EQ(barrel->background->color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(barrel->packData.name, "Barrel");
    auto* puff = Pack<UI_NitroPageButton>(nitro->packButtonContainer, 0);
    EXPECT_EQ(puff->titleText->text(), "ﻪﯿﻧﺎﺛ 5.5");
    EXPECT_EQ(puff->priceText->text(), "1");

    // Built again, the old buttons go; a template without its button component is named and skipped.
    engine::LogCapture log;
    // This template has no pack button, so each of the three packs logs one line.
    fuel->packButtonPrefab = "Test/Plain";
    fuel->PopulateShop();
    EXPECT_EQ(testsupport::CountLinesContaining(log, "Test/Plain"), 3u);
    // Three and not six: the earlier buttons leave the container within the call, while the plain
    // objects still take their places and names.
    EXPECT_EQ(fuel->packButtonContainer->childCount(), 3);
    EXPECT_EQ(fuel->packButtonContainer->Find("Pack0")->gameObject()->GetComponent<UI_FuelPageButton>(),
              nullptr);
}

TEST_F(ShopPagesTest, ASecondPageOfAKindRemovesItself) {
    UI_FuelPage* fuel = FuelPage();
    UI_NitroPage* nitro = NitroPage();
    UI_FuelPage* fuel2 = FuelPage();
    UI_NitroPage* nitro2 = NitroPage();
    // These references turn null when their object is destroyed. The raw pointers to the second
    // pages must not be used after the frame below, in which the removal takes effect.
    engine::Ref<GameObject> f2(fuel2->gameObject()), n2(nitro2->gameObject());
    Frames(1);
    EXPECT_EQ(UI_FuelPage::Instance(), fuel);
    EXPECT_EQ(UI_NitroPage::Instance(), nitro);
    EXPECT_EQ(f2.get(), nullptr);
    EXPECT_EQ(n2.get(), nullptr);
}

TEST_F(ShopPagesTest, BuyingAddsToTheReserveAndThrowsConfettiByTheAmountUpToAHundred) {
    UI_FuelPage* fuel = FuelPage();
    UI_NitroPage* nitro = NitroPage();
    Frames(1);
    CoinSystem::SetGem(30);
    UI_FuelPage::SetFuel(5);
    UI_NitroPage::SetNitro(65);
    fuel->Show();
    nitro->Show();
    EXPECT_EQ(fuel->valueText->text(), "5");
    EXPECT_EQ(nitro->valueText->text(), "65");

    // The barrel costs 10 of the 30 gems and adds 250 to the 5 in reserve. Confetti would be 250
    // pieces but stops at 100.
    TapPack(fuel->packButtonContainer, 2);
    EXPECT_EQ(CoinSystem::Gem(), 20);
    EXPECT_FLOAT_EQ(UI_FuelPage::Fuel(), 255);
    EXPECT_EQ(fuel->valueText->text(), "255");
    EXPECT_EQ(ConfettiFlying(), 100);
    EXPECT_EQ(confetti->CreatedCount(), 100) << "the pool of 10 grew by 90";

    Frames(5 * 60);
    EXPECT_EQ(ConfettiFlying(), 0);
    // Pieces return to the pool instead of being destroyed, which is why the next purchase needs
    // no new ones.
    EXPECT_EQ(confetti->PooledCount(), 100u) << "every piece came back";

    TapPack(nitro->packButtonContainer, 0);
    EXPECT_FLOAT_EQ(UI_NitroPage::Nitro(), 70.5f);
    EXPECT_EQ(nitro->valueText->text(), "70") << "whole seconds above ten, the half to the even one";
    // The 5.5 bought gives 5 pieces, so the count drops the fraction; rounding would have given 6.
    EXPECT_EQ(ConfettiFlying(), 5);
    EXPECT_EQ(confetti->CreatedCount(), 100);
}

TEST_F(ShopPagesTest, ThePagesAndTheGaugeShowTheReserveAsAPlayerReadsIt) {
    UI_FuelPage* fuel = FuelPage();
    UI_NitroPage* nitro = NitroPage();
    engine.BeginDeferredWake();
    auto* gauge = UiObject("Gauge", wallet.canvas->transform())->AddComponent<FuelUI>();
    gauge->ExtraFuelText = UiObject("Reserve", wallet.canvas->transform())->AddComponent<engine::Text>();
    engine.EndDeferredWake();
    Frames(1);
    struct Case {
        // At ten and above the number is whole, with a comma for thousands; below ten it keeps one
        // decimal, so 7.46 reads 7.5, but zero is plain 0. The 12.5 row settles ties: a half goes
        // to the even neighbour, 12 and not 13.
        float reserve;
        const char* shown;
    } cases[] = {{27.58337f, "28"}, {7.46f, "7.5"}, {1250.4f, "1,250"}, {0.0f, "0"}, {12.5f, "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reserve);
        UI_FuelPage::SetFuel(c.reserve);
        UI_NitroPage::SetNitro(c.reserve);
        // The page is still open from the previous case, so this also shows that calling Show
        // again refreshes the number.
        fuel->Show();
        nitro->Show();
        EXPECT_EQ(fuel->valueText->text(), c.shown);
        EXPECT_EQ(nitro->valueText->text(), c.shown);
        // The gauge counts towards the new value instead of jumping, so it is read only after the
        // wait, while the pages are right at once.
        gauge->refeshExtraFuel();
        Frames(40);  // past the half-second count
        EXPECT_EQ(gauge->ExtraFuelText->text(), c.shown);
    }
}

TEST_F(ShopPagesTest, BuyingWithoutEnoughGemsChangesNothing) {
    UI_FuelPage* fuel = FuelPage();
    UI_NitroPage* nitro = NitroPage();
    Frames(1);
    // One gem short of the barrel at 10 and well short of the large nitro pack at 15, so both
    // purchases must be turned down.
    CoinSystem::SetGem(9);
    UI_FuelPage::SetFuel(5);
    UI_NitroPage::SetNitro(12);
    fuel->Show();
    nitro->Show();
    TapPack(fuel->packButtonContainer, 2);
    TapPack(nitro->packButtonContainer, 1);
    EXPECT_EQ(CoinSystem::Gem(), 9);
    EXPECT_FLOAT_EQ(UI_FuelPage::Fuel(), 5);
    EXPECT_FLOAT_EQ(UI_NitroPage::Nitro(), 12);
    EXPECT_EQ(fuel->valueText->text(), "5");
    EXPECT_EQ(nitro->valueText->text(), "12");
    EXPECT_EQ(ConfettiFlying(), 0);
}

TEST_F(ShopPagesTest, ClosingPlaysTheHideInRealTimeAndRunsTheCloseActionOnceAtItsEnd) {
    drivetest::DriveScene drive;  // the time service
    UI_NitroPage* nitro = NitroPage();
    Frames(1);

    // From the menu: no close action, the page just goes.
    auto* main = GameObject::Create("Main")->AddComponent<Menu::UI_Main>();
    main->OnNitroClick();
    EXPECT_TRUE(nitro->PanelObj->activeSelf());
    nitro->Hide();
    EXPECT_TRUE(nitro->PanelObj->activeSelf()) << "still animating";
    // Enough frames for the hide to finish at normal speed. The same wait is used below with the
    // game frozen, so a hide tied to game time would fail there.
    Frames(30);
    EXPECT_FALSE(nitro->PanelObj->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

    // From the drive: the opener froze the game and passes a close action that lets it run again.
    int closes = 0;
    drive.time->LerpTimeScale(0);
    // The action refers to the counter and the scene by reference, so both must live until the
    // hide has ended.
    nitro->Show([&] {
        ++closes;
        drive.time->LerpTimeScale(1);
    });
    Frames(70);
    // The time scale moves gradually, hence the 70 frames. If it had not reached 0, the rest would
    // prove nothing about closing in a frozen game, so the test stops here.
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0);
    nitro->Hide();
    nitro->Hide();  // a second tap while closing changes nothing
    // The action waits for the end of the animation; run at the tap, it would start the game again
    // behind a page still on screen.
    EXPECT_EQ(closes, 0);
    Frames(30);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(nitro->PanelObj->activeSelf());
    Frames(70);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

    // Opened without an action this time. If the earlier one were still stored, the count would
    // rise to 2 when this hide ends.
    nitro->Show();
    nitro->Hide();
    Frames(30);
    EXPECT_EQ(closes, 1) << "the action is forgotten once run";
}

}  // namespace
