// The rolling counter: where the digits land, what Set and a roll show, and how a roll ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DigitCounter.h"
#include "platform/object/game_object.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

class DigitCounterTest : public testsupport::EngineTest {
  protected:
    DigitCounter* counter = nullptr;
    std::vector<engine::Text*> labels;

    // `slots` labels; a '-' in `missing` leaves that slot without a label.
    void Make(int slots, const std::string& missing = "") {
        engine::GameObject* go = engine::GameObject::Create("Counter");
        counter = go->AddComponent<DigitCounter>();
        labels.clear();
        for (int i = 0; i < slots; ++i) {
            const bool gap =
                i < static_cast<int>(missing.size()) && missing[static_cast<std::size_t>(i)] == '-';
            labels.push_back(
                gap ? nullptr
                    : engine::GameObject::Create("D", go->transform())->AddComponent<engine::Text>());
        }
        counter->digitTexts = labels;
    }
    std::string Shown() const {
        std::string s;
        for (const engine::Text* t : labels)
            s += t ? (t->text().empty() ? std::string("_") : t->text()) : "|";
        return s;
    }
};

}  // namespace

TEST_F(DigitCounterTest, DigitsFillTheLabelsFromTheRight) {
    struct Case {
        int slots;
        std::string missing;
        int value;
        std::string shown;  // '_' an empty label, '|' a missing one
    } cases[] = {
        {4, "", 0, "___0"},  {4, "", 7, "___7"},  {4, "", 1234, "1234"}, {4, "", 98765, "8765"},
        {4, "", -5, "___0"}, {3, "-", 42, "|42"}, {4, "-", 123, "|123"}, {4, "_-", 123, "1|23"},
        {2, "", 100, "00"},  {0, "", 5, ""},
    };
    for (const Case& c : cases) {
        Make(c.slots, c.missing);
        counter->Set(c.value);
        EXPECT_EQ(Shown(), c.shown) << c.slots << " slots, missing '" << c.missing << "', " << c.value;
        EXPECT_EQ(counter->currentValue, std::max(c.value, 0));
    }
}

TEST_F(DigitCounterTest, ARollPassesThroughRoundedStepsAndEndsOnTheValue) {
    Make(4);
    counter->Set(10);
    counter->DisplayNumber(20, 1.0f);
    EXPECT_TRUE(counter->IsCounting());
    EXPECT_EQ(counter->currentValue, 10) << "the first step comes with the next frame";
    Frames(15);  // a quarter of the way: 12.5 rounds to the even 12
    EXPECT_EQ(counter->currentValue, 12);
    Frames(15);
    EXPECT_EQ(counter->currentValue, 15);
    EXPECT_EQ(Shown(), "__15");
    Frames(31);
    EXPECT_EQ(counter->currentValue, 20);
    EXPECT_FALSE(counter->IsCounting());

    // Negative duration takes the default half second; a new target restarts from what is shown.
    counter->DisplayNumber(0, -1.0f);
    Frames(15);
    EXPECT_EQ(counter->currentValue, 10);
    counter->DisplayNumber(30, 0.0f);  // zero is at once
    EXPECT_EQ(counter->currentValue, 30);
    EXPECT_FALSE(counter->IsCounting());

    // Set in the middle of a roll stops it there.
    counter->DisplayNumber(90, 1.0f);
    Frames(10);
    counter->Set(5);
    Frames(60);
    EXPECT_EQ(counter->currentValue, 5);
    EXPECT_EQ(Shown(), "___5");
}
