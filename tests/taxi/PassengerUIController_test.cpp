// The passenger strip: who gets a card and which slot, the active card's read-outs and bar tint, and
// cards going away with their passengers.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/object/templates.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "taxi/PassengerUIController.h"
#include "taxi/PassengerUIItem.h"
#include "taxi_fixture.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

constexpr const char* kItem = "Test/StripItem";

// A bare card: background, name, bar with its fill, and the read-out plate.
GameObject* StripItem() {
    GameObject* root = GameObject::Create("Item");
    root->AddComponent<RectTransform>()->Place({0, 1}, {-500, 0}, {300, 100});
    auto* item = root->AddComponent<PassengerUIItem>();
    item->bgImage = root->AddComponent<engine::UiImage>();
    item->canvasGroup = root->AddComponent<engine::CanvasGroup>();
    item->nameText = GameObject::Create("Name", root->transform())->AddComponent<engine::Text>();
    GameObject* bar = GameObject::Create("Bar", root->transform());
    bar->AddComponent<RectTransform>();
    item->timerSlider = bar->AddComponent<engine::Slider>();
    item->sliderImage = GameObject::Create("Fill", bar->transform())->AddComponent<engine::UiImage>();
    item->distanceBg = GameObject::Create("ReadOuts", root->transform());
    item->distanceText =
        GameObject::Create("Distance", item->distanceBg->transform())->AddComponent<engine::Text>();
    item->timeText = GameObject::Create("Time", item->distanceBg->transform())->AddComponent<engine::Text>();
    return root;
}

class StripTest : public taxitest::TaxiTest {
  protected:
    PassengerUIController* strip = nullptr;
    GameObject* panel = nullptr;

    StripTest() {
        // Passengers stay where the tests put them: nobody is retired or spawned.
        PassengerManager::IsGameStarted = [] { return false; };
        engine::Templates::Register(kItem, StripItem);
        panel = GameObject::Create("TopLeft");
        panel->AddComponent<RectTransform>();
        strip = panel->AddComponent<PassengerUIController>();
        strip->topLeftPanel = panel->transform();
        strip->passengerItemPrefab = kItem;
        strip->meter = meter;
        SetSlots(3);
    }
    void SetSlots(int n) {
        strip->placeholderSlots.clear();
        for (int i = 0; i < n; ++i) {
            GameObject* s = GameObject::Create("Slot", panel->transform());
            auto* rt = s->AddComponent<RectTransform>();
            rt->Place({0, 1}, {0, -120.0f * static_cast<float>(i)}, {300, 100});
            if (i > 0) s->transform()->SetLocalScale(glm::vec3(0.6f));
            strip->placeholderSlots.push_back(rt);
        }
    }
    // A passenger aboard (as the meter holds him) bound for `to`.
    Passenger* Aboard(const std::shared_ptr<PassengerProfile>& prof, glm::vec3 to) {
        Passenger* p = Spawn(prof, {30, 0, 30}, to);
        meter->currentPassengers.push_back(p);
        return p;
    }
    int CardsShown() const {
        int n = 0;
        for (PassengerUIItem* i : panel->GetComponentsInChildren<PassengerUIItem>())
            n += i->boundPassenger != nullptr;
        return n;
    }
    int SlotOf(Passenger* p) const {
        PassengerUIItem* item = strip->ItemOf(p);
        if (!item) return -1;
        const auto& s = strip->placeholderSlots;
        return static_cast<int>(std::find(s.begin(), s.end(), item->targetPlaceholder) - s.begin());
    }
};

TEST_F(StripTest, ActivePassengerTakesSlotZeroAndPassengersBeyondTheSlotsGetNoCard) {
    auto prof = taxitest::Profile("Plain");
    Passenger* a = Aboard(prof, {100, 0, 0});
    Passenger* b = Aboard(prof, {0, 0, 100});
    Passenger* c = Aboard(prof, {-100, 0, 0});
    Passenger* d = Aboard(prof, {0, 0, -100});
    meter->activePassenger = c;
    Frames(1);

    EXPECT_EQ(CardsShown(), 3);
    EXPECT_EQ(SlotOf(c), 0);
    EXPECT_EQ(SlotOf(a), 1);
    EXPECT_EQ(SlotOf(b), 2);
    EXPECT_EQ(strip->ItemOf(d), nullptr) << "a fourth passenger with three slots is not shown";
    EXPECT_TRUE(strip->ItemOf(c)->isActive);
    EXPECT_EQ(strip->ItemOf(c)->bgImage->color, strip->ItemOf(c)->bgActiveColor);
    EXPECT_TRUE(strip->ItemOf(c)->distanceBg->activeSelf());
    for (Passenger* p : {a, b}) {
        PassengerUIItem* item = strip->ItemOf(p);
        EXPECT_FALSE(item->isActive);
        EXPECT_EQ(item->bgImage->color, item->bgNormalColor);
        EXPECT_FALSE(item->distanceBg->activeSelf());
    }
    // Untimed fare: no bar even on the active card.
    EXPECT_FALSE(strip->ItemOf(c)->timerSlider->gameObject()->activeSelf());

    // The cards glide into their slots, position and scale.
    Frames(60);
    for (Passenger* p : {c, a, b}) {
        auto* rt = strip->ItemOf(p)->GetComponent<RectTransform>();
        const RectTransform* slot = strip->ItemOf(p)->targetPlaceholder;
        EXPECT_NEAR(glm::distance(rt->anchoredPosition, slot->anchoredPosition), 0.0f, 0.5f);
        EXPECT_NEAR(rt->transform()->localScale().x, slot->transform()->localScale().x, 0.01f);
    }

    // The last passenger becomes the active one: he takes slot 0, the old active one turns inactive,
    // and the one pushed past the slots loses his card rather than sitting on another's slot.
    meter->activePassenger = d;
    Frames(1);
    EXPECT_EQ(SlotOf(d), 0);
    EXPECT_EQ(SlotOf(a), 1);
    EXPECT_EQ(SlotOf(b), 2);
    EXPECT_EQ(strip->ItemOf(c), nullptr);
    EXPECT_FALSE(strip->ItemOf(a)->isActive);
    EXPECT_TRUE(strip->ItemOf(d)->isActive);
    Frames(1);
    EXPECT_EQ(CardsShown(), 3);
}

TEST_F(StripTest, NewCardGlidesToItsSlotAndFadesIn) {
    Passenger* a = Aboard(taxitest::Profile("Plain"), {100, 0, 0});
    meter->activePassenger = a;
    Frames(1);  // the card is made; it starts moving on its first update
    auto* rt = strip->ItemOf(a)->GetComponent<RectTransform>();
    const glm::vec2 before = rt->anchoredPosition;
    Frames(1);
    // clamp(10 x 1/60, 0, 1) of the remaining way to slot 0 at (0, 0).
    EXPECT_NEAR(rt->anchoredPosition.x, before.x * (1.0f - 10.0f / 60.0f), 0.01f);
    // It fades in meanwhile, over a quarter of a second.
    EXPECT_NEAR(strip->ItemOf(a)->canvasGroup->alpha, (1.0f / 60.0f) / 0.25f, 1e-3f);
    // A long hitch moves it the whole way, not past it.
    Frames(1, 0.3f);
    EXPECT_NEAR(rt->anchoredPosition.x, 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(strip->ItemOf(a)->canvasGroup->alpha, 1.0f);
}

TEST_F(StripTest, ActiveCardShowsNameRemainingTimeDistanceAndBar) {
    auto prof = taxitest::Profile("Passenger_Timed");
    prof->title = "TimedTitle";
    prof->isTiming = true;
    Passenger* a = Aboard(prof, {48.06f, 0, 0});
    Passenger* b = Aboard(taxitest::Profile("Passenger_Normal"), {0, 0, 20});
    meter->activePassenger = a;
    a->estimatedTimeToReach = 20.0f;
    a->timeInCar = 7.655f;  // 12.345 s left
    Frames(1);

    PassengerUIItem* item = strip->ItemOf(a);
    EXPECT_EQ(item->nameText->text(), "TimedTitle") << "the display title, not the stored key";
    EXPECT_EQ(strip->ItemOf(b)->nameText->text(), "Passenger_Normal") << "no title: the asset name";
    EXPECT_EQ(item->timeText->text(), "12.3s");
    EXPECT_EQ(item->distanceText->text(), "48.1m");
    EXPECT_TRUE(item->timerSlider->gameObject()->activeSelf());
    EXPECT_NEAR(item->timerSlider->value(), 1.0f - 7.655f / 20.0f, 1e-4f);
    // v = 0.61725: between the second and third points, 3 x (v - 0.33) of the way to high.
    const glm::vec4 tint = glm::mix(item->colorMedium, item->colorHigh, 3.0f * (0.61725f - 0.33f));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(item->sliderImage->color[i], tint[i], 1e-3f) << i;
    // Only the active card is refreshed.
    EXPECT_EQ(strip->ItemOf(b)->timeText->text(), "");

    // The car moves: the distance follows it.
    DriveTo({18.06f, 0, 0});
    Frames(1);
    EXPECT_EQ(item->distanceText->text(), "30.0m");
}

TEST(PassengerUIItemFormat, OneDecimalWithUnit) {
    struct Case {
        float value;
        const char* seconds;
        const char* metres;
    } cases[] = {{12.345f, "12.3s", "12.3m"}, {48.06f, "48.1s", "48.1m"}, {0.0f, "0.0s", "0.0m"},
                 {0.04f, "0.0s", "0.0m"},     {9.96f, "10.0s", "10.0m"},  {1234.5f, "1234.5s", "1234.5m"}};
    for (const Case& c : cases) {
        EXPECT_EQ(PassengerUIItem::FormatSeconds(c.value), c.seconds) << c.value;
        EXPECT_EQ(PassengerUIItem::FormatMetres(c.value), c.metres) << c.value;
    }
}

TEST(PassengerUIItemTint, BlendsLowToMediumToHigh) {
    const glm::vec4 low{0, 1, 0, 1}, mid{1, 0.92156863f, 0.015686275f, 1}, high{1, 0, 0, 1};
    struct Case {
        float v;
        glm::vec4 expected;
    } cases[] = {
        {0.0f, low},
        {0.1f, glm::mix(low, mid, 0.3f)},
        {0.33f, glm::mix(low, mid, 0.99f)},
        {0.34f, glm::mix(mid, high, 0.03f)},  // just past the first point: from medium again
        {0.5f, glm::mix(mid, high, 0.51f)},
        {0.66f, glm::mix(mid, high, 0.99f)},
        {0.67f, high},
        {1.0f, high},
        {-0.5f, low},  // clamped blend
    };
    for (const Case& c : cases) {
        const glm::vec4 got = PassengerUIItem::BarTint(c.v, low, mid, high);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-4f) << "v " << c.v << " channel " << i;
    }
}

TEST_F(StripTest, CardGoesWhenItsPassengerIsDelivered) {
    auto prof = taxitest::Profile("Plain");
    Passenger* a = Aboard(prof, {40, 0, 0});
    Passenger* b = Aboard(prof, {0, 0, 80});
    meter->activePassenger = a;
    Frames(1);
    ASSERT_NE(strip->ItemOf(a), nullptr);
    const engine::Ref<GameObject> aCard(strip->ItemOf(a)->gameObject());
    EXPECT_EQ(CardsShown(), 2);

    // The meter sets him down at his destination and makes the other one active.
    DriveTo({40, 0, 1});
    Frames(1);
    ASSERT_EQ(meter->activePassenger, b);
    Frames(1);
    EXPECT_EQ(strip->ItemOf(a), nullptr);
    EXPECT_TRUE(!aCard.get() || !aCard->activeSelf()) << "hidden, and destroyed at the frame's end";
    EXPECT_EQ(SlotOf(b), 0);
    EXPECT_TRUE(strip->ItemOf(b)->isActive);
    Frames(1);
    EXPECT_EQ(panel->GetComponentsInChildren<PassengerUIItem>(true).size(), 1u) << "the card is destroyed";
}

TEST_F(StripTest, NothingWithoutAMeter) {
    strip->meter = nullptr;
    meter->gameObject()->SetActive(false);
    GameObject::DestroyImmediate(meter->gameObject());
    ASSERT_EQ(CarPassengerSystem::Instance, nullptr);
    Frames(2);
    EXPECT_EQ(CardsShown(), 0);
}

}  // namespace
