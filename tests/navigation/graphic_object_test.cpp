/*
 * Checks that a graphic object stays active when the saved quality is at or above its tier and is
 * switched off below it, a missing setting counting as the highest tier. The fixture puts an
 * in-memory settings store in place for each test, and a frame must run before `activeSelf` shows
 * the outcome.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/QualityManager.h"
#include "navigation/GraphicObject.h"
#include "platform/object/game_object.h"
#include "platform/store/settings_store.h"
#include "support/engine_fixture.h"

namespace {

class GraphicTier : public testsupport::EngineTest {
  protected:
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenMemory();
    GraphicTier() { engine::SettingsStore::SetCurrent(store.get()); }
    // Clears the current-store pointer while `store` is still alive: members are destroyed after
    // the destructor body.
    ~GraphicTier() override { engine::SettingsStore::SetCurrent(nullptr); }
};

}  // namespace

TEST_F(GraphicTier, SwitchesOffBelowItsTierStaysOnAtOrAbove) {
    for (int saved = 0; saved <= 2; ++saved) {
        store->SetInt(QualityManager::kQualityKey, saved);
        for (QualityTier tier : {QualityTier::Low, QualityTier::Medium, QualityTier::High}) {
            SCOPED_TRACE(testing::Message() << "saved " << saved << " tier " << static_cast<int>(tier));
            auto* bench = engine::GameObject::Create("Bench");
            engine::GameObject::Create("Slats", bench->transform());
            bench->AddComponent<GraphicObject>()->ActiveTier = tier;
            Frames(1);
            EXPECT_EQ(bench->activeSelf(), saved >= static_cast<int>(tier));
        }
    }
}

TEST_F(GraphicTier, NoStoredTierCountsAsHigh) {
    auto* awning = engine::GameObject::Create("Awning");
    awning->AddComponent<GraphicObject>()->ActiveTier = QualityTier::High;
    Frames(1);
    EXPECT_TRUE(awning->activeSelf());
}
