// Billboard taps: what counts as a tap, how the billboard's material is named, what the link opener
// is asked, and that a press that began on the interface never opens anything.
#include <gtest/gtest.h>

#include "cam_fixture.h"
#include "cameras/CamDirectorClickOpenURL.h"
#include "platform/device/link_opener.h"
#include "platform/input/input_system.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "support/log_lines.h"

namespace {

constexpr int kBoardLayer = 24;

// The ending is cut before the blanks are trimmed. "  Billboard_Taxi   (Instance)" first loses "
// (Instance)" and then its outer blanks, while a blank after the ending hides it from the cut and
// only that blank goes.
TEST(BillboardKeyTest, CutsAnExactInstanceEndingThenTrims) {
    const struct {
        const char* material;
        const char* key;
    } cases[] = {
        {"Billboard_Taxi (Instance)", "Billboard_Taxi"},
        {"  Billboard_Taxi   (Instance)", "Billboard_Taxi"},
        {"Billboard_Taxi", "Billboard_Taxi"},
        {"\tBillboard_Taxi \n", "Billboard_Taxi"},
        {"Billboard_Taxi (Instance) ", "Billboard_Taxi (Instance)"},  // not at the very end
        {"Billboard_Taxi(Instance)", "Billboard_Taxi(Instance)"},
        {"Billboard_Taxi (instance)", "Billboard_Taxi (instance)"},  // compared exactly
        {"A (Instance) (Instance)", "A (Instance)"},                 // cut once
        {" (Instance)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CamDirectorClickOpenURL::BillboardKey(c.material), c.key) << '"' << c.material << '"';
}

// A drive with a camera looking down +z at a billboard 20 m ahead, filling the middle of the screen.
class BillboardTapTest : public camtest::DriveTest {
  protected:
    // The engine is given the addresses of input and opener, so TearDown must unhook both before
    // the fixture is destroyed.
    engine::InputSystem input;
    engine::RecordingLinkOpener opener;
    CamDirectorClickOpenURL* taps = nullptr;
    CamUnit* unit = nullptr;
    // Links by material key. getUrl reads the map at the time of the call, so a test may add
    // entries after SetUp.
    std::map<std::string, std::string> links;

    void SetUp() override {
        engine::Screen::SetSize({800, 600});
        engine.AddSystem(&input);
        engine::LinkOpener::SetCurrent(&opener);
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject* board = engine::GameObject::Create("Poster");
        board->transform()->SetPosition({0, 0, 20});
        board->AddComponent<engine::BoxCollider>()->SetSize({10, 10, 0.2f});
        auto* r = board->AddComponent<engine::MeshRenderer>();
        // The renderer carries an instance of the material, while the tests file their links under
        // the plain name, so each opened link also depends on the key being worked out properly.
        r->SetSharedMaterial(engine::Material::Create("Lit", "Billboard_Test")->Instantiate());
        board->SetLayer(kBoardLayer);
        taps = engine::GameObject::Create("Taps")->AddComponent<CamDirectorClickOpenURL>();
        // A mask with one bit per layer, not a layer number: bit 24 alone is set, and the poster
        // is on layer 24.
        taps->interactLayers = 1u << kBoardLayer;
        taps->getUrl = [this](const std::string& name) {
            const auto it = links.find(name);
            // A name without an entry gives an empty string, which is how the component learns
            // that there is no link.
            return it == links.end() ? std::string() : it->second;
        };
        StartDrive();
        unit = Unit("Follow", {0, 0, 0}, true);
        CamDirector::ActivateCamera(unit);
        ASSERT_EQ(CamDirector::Current(), unit);
    }
    void TearDown() override {
        engine::LinkOpener::SetCurrent(nullptr);
        engine.RemoveSystem(&input);
        input.Shutdown();
    }
    // Down, move and up carry the same finger id, so they belong to one touch. Events are only fed
    // here; they take effect when frames run.
    void Touch(engine::InputEvent::Type type, glm::vec2 at) {
        engine::InputEvent e;
        e.type = type;
        e.position = at;
        e.fingerId = 3;
        input.Feed(e);
    }
    // A finger down at `from`, `seconds` of frames, then up at `to`.
    void Press(glm::vec2 from, glm::vec2 to, float seconds) {
        Touch(engine::InputEvent::Type::TouchDown, from);
        Frames(1);
        // One frame has already run, so 0.1 s at 60 frames a second is 1 + 5 frames. Rounding
        // keeps float error from dropping a frame, and `seconds` must cover at least one frame or
        // the count goes negative.
        Frames(static_cast<int>(std::lround(seconds * 60.0f)) - 1);
        // The move and the release are fed without a frame between them, so the finger's travel
        // does not lengthen the press.
        if (to != from) Touch(engine::InputEvent::Type::TouchMove, to);
        Touch(engine::InputEvent::Type::TouchUp, to);
        Frames(2);
    }
    // The centre of the 800 by 600 screen, where the camera looks straight at the poster.
    static constexpr glm::vec2 kMiddle{400, 300};
};

TEST_F(BillboardTapTest, AShortStillTapOpensTheBillboardsLinkAndNothingElseDoes) {
    links["Billboard_Test"] = "https://example.com/poster";
    // Each refused case breaks one limit only: 0.4 s without moving is too long, and 9 px within
    // 0.1 s is too far. The longest accepted press is 0.3 s with 8 px, so the limits lie between
    // these values.
    const struct {
        float seconds;
        float move;
        bool opens;
    } cases[] = {{0.1f, 0, true}, {0.3f, 8, true}, {0.4f, 0, false}, {0.1f, 9, false}};
    for (const auto& c : cases) {
        opener.opened.clear();
        Press(kMiddle, kMiddle + glm::vec2(c.move, 0), c.seconds);
        EXPECT_EQ(opener.opened.size(), c.opens ? 1u : 0u) << c.seconds << " s, " << c.move << " px";
    }
    // Off the poster: nothing hit, nothing opened.
    opener.opened.clear();
    // Short and still like the first case, so only the missing poster can keep the link closed.
    Press({10, 10}, {10, 10}, 0.1f);
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(BillboardTapTest, WithoutALinkTheTapIsLoggedWithTheMaterialsKey) {
    engine::LogCapture log;
    Press(kMiddle, kMiddle, 0.1f);
    EXPECT_EQ(testsupport::CountLines(log, "No billboard URL found for material: Billboard_Test"), 1u);
    EXPECT_TRUE(opener.opened.empty());
    // Adding the link between two equal taps shows that it is looked up on every tap, not
    // remembered from the one that failed.
    links["Billboard_Test"] = "https://example.com/poster";
    Press(kMiddle, kMiddle, 0.1f);
    EXPECT_EQ(testsupport::CountLines(log, "Opening billboard URL: https://example.com/poster"), 1u);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.com/poster"}));
}

TEST_F(BillboardTapTest, APressThatBeganOnAButtonNeverOpensEvenWhenItEndsOverThePoster) {
    links["Billboard_Test"] = "https://example.com/poster";
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* go = engine::GameObject::Create("Button", canvas->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    // With anchors and pivot at the corner, the button spans 380 to 420 across and 280 to 320 up,
    // so kMiddle is its centre and lies over the poster as well.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.0f, 0.0f};
    rt->anchoredPosition = {380, 280};
    rt->sizeDelta = {40, 40};
    go->AddComponent<engine::UiImage>();
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    // Declared after `clicks`, so the subscription ends before the counter it refers to goes away.
    engine::ScopedSubscription sub = button->onClick.Subscribe([&] { ++clicks; });
    Frames(1);
    Press(kMiddle, kMiddle, 0.1f);
    EXPECT_EQ(clicks, 1) << "the button took the tap";
    EXPECT_TRUE(opener.opened.empty());
    // Down on the button, up beside it over the poster: still no link.
    Press(kMiddle, kMiddle + glm::vec2(6, 0), 0.1f);
    EXPECT_TRUE(opener.opened.empty());
    // A refused press must not stay tracked, or a later release could be taken for the end of a
    // tap.
    EXPECT_FALSE(taps->tracking());
    // Once the button is gone the same tap reaches the poster.
    go->SetActive(false);
    Press(kMiddle, kMiddle, 0.1f);
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(BillboardTapTest, RequiredTagAndLayerDecideWhatATapMayHit) {
    links["Billboard_Test"] = "https://example.com/poster";
    taps->requiredTag = "Billboard";
    Press(kMiddle, kMiddle, 0.1f);
    EXPECT_TRUE(opener.opened.empty()) << "the poster carries no tag";
    // The tag is cleared first so that the layer mask alone decides the second tap: bit 3 is set,
    // the poster is on layer 24.
    taps->requiredTag.clear();
    taps->interactLayers = 1u << 3;
    Press(kMiddle, kMiddle, 0.1f);
    EXPECT_TRUE(opener.opened.empty()) << "the poster is on a layer the ray does not see";
}

}  // namespace
