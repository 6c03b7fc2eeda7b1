/*
 * Checks how the shared CamDirector chooses the one unit on screen and finds its way back to
 * earlier ones. Within a drive, new units are listed in the order they are made; activating one
 * switches its camera on, switches the previous one off and pushes that one onto the history,
 * which reverting pops. Before StartDrive only the default unit is remembered, so whether units
 * are made before or after that call decides what a test sees. Destroying a unit takes it out of
 * the list, the history and the current or default slot.
 */
#include <vector>

#include "cam_fixture.h"
#include "platform/log.h"

namespace camtest {
namespace {

using History = std::vector<CamUnit*>;

TEST_F(DriveTest, BeforeADriveNothingIsListedOrActivatedButTheDefaultIsRemembered) {
    Frames(1);
    CamUnit* def = Unit("Follow", {}, true);
    CamUnit* other = Unit("Other");
    Frames(1);  // the default unit activates itself when it starts
    EXPECT_TRUE(CamDirector::camUnits().empty());
    EXPECT_EQ(CamDirector::Current(), nullptr);
    EXPECT_EQ(CamDirector::defaultUnit(), def);
    CamDirector::ActivateCamera(other);
    // Activation by pointer and by index are both ignored before the drive.
    CamDirector::ActivateCamera(0);
    EXPECT_EQ(CamDirector::Current(), nullptr);
    EXPECT_TRUE(CamDirector::cameraHistory().empty());
    EXPECT_TRUE(CamOn(other)) << "cameras are left as the scene set them";

    StartDrive();
    CamDirector::GoDefaultUnit();
    EXPECT_EQ(CamDirector::Current(), def) << "the remembered default takes over once the drive runs";
    EXPECT_TRUE(CamDirector::camUnits().empty()) << "units made before the drive are never listed";
}

TEST_F(DriveTest, RevertingWalksBackThroughTheHistoryThenFallsBackToTheDefault) {
    StartDrive();
    CamUnit* def = Unit("Follow", {}, true);
    CamUnit* a = Unit("A");
    CamUnit* b = Unit("B");
    // The default unit activates itself in this frame, which puts it at the bottom of the history
    // for the steps below.
    Frames(1);
    ASSERT_EQ(CamDirector::Current(), def);
    int changes = 0;
    engine::ScopedSubscription sub = CamDirector::OnChange.Subscribe([&] { ++changes; });

    CamDirector::ActivateCamera(a);
    CamDirector::ActivateCamera(b);
    CamDirector::ActivateCamera(b);  // already current: no second push
    EXPECT_EQ(CamDirector::cameraHistory(), (History{def, a}));
    EXPECT_FALSE(CamOn(def));
    EXPECT_FALSE(CamOn(a));
    EXPECT_TRUE(CamOn(b));

    CamDirector::RevertFrom(a);  // not current: nothing
    EXPECT_EQ(CamDirector::Current(), b);

    CamDirector::RevertFrom(b);
    EXPECT_EQ(CamDirector::Current(), a);
    EXPECT_TRUE(CamOn(a));
    EXPECT_FALSE(CamOn(b));
    // Going back takes `a` off the history and does not push `b`, so repeated reverts walk
    // backwards instead of swapping between two units.
    EXPECT_EQ(CamDirector::cameraHistory(), (History{def}));

    CamDirector::RevertFrom(a);
    EXPECT_EQ(CamDirector::Current(), def);
    CamDirector::RevertFrom(def);  // empty history: the default again
    EXPECT_EQ(CamDirector::Current(), def);
    EXPECT_TRUE(CamOn(def));
    EXPECT_FALSE(CamOn(a));
    // The five are: to a, to b, back to a, back to def, and the last revert, which counts although
    // def was already current.
    EXPECT_EQ(changes, 5) << "once per change of the current unit";
}

TEST_F(DriveTest, RevertingWithNoHistoryAndNoDefaultLeavesNoCurrentUnit) {
    StartDrive();
    CamUnit* a = Unit("A");
    CamDirector::ActivateCamera(a);
    // Nothing was current before `a`, so its activation pushed nothing and there is no unit to
    // return to.
    CamDirector::RevertFrom(a);
    EXPECT_EQ(CamDirector::Current(), nullptr);
    EXPECT_FALSE(CamOn(a));
}

TEST_F(DriveTest, DestroyedUnitsLeaveTheListAndHistoryWithoutReorderingTheRest) {
    StartDrive();
    CamUnit* a = Unit("A");
    CamUnit* b = Unit("B");
    CamUnit* c = Unit("C");
    CamUnit* d = Unit("D");
    // Each step differs from the current unit, so six activations leave five history entries,
    // repeats included, with `d` current.
    for (CamUnit* u : {a, b, a, c, b, d}) CamDirector::ActivateCamera(u);
    ASSERT_EQ(CamDirector::cameraHistory(), (History{a, b, a, c, b}));

    engine::Object::Destroy(b->gameObject());
    Frames(1);
    // Both entries of `b` go, and the two `a` entries that now touch are not merged.
    EXPECT_EQ(CamDirector::cameraHistory(), (History{a, a, c}));
    EXPECT_EQ(CamDirector::camUnits(), (History{a, c, d}));
    EXPECT_EQ(CamDirector::Current(), d);

    engine::Object::Destroy(d->gameObject());
    Frames(1);
    // Losing the current unit is not a revert: `c` is not brought back and the history stays as it
    // was.
    EXPECT_EQ(CamDirector::Current(), nullptr);
    EXPECT_EQ(CamDirector::cameraHistory(), (History{a, a, c}));
}

TEST_F(DriveTest, UnitsGoneWithTheirSceneLeaveNoDanglingReferences) {
    // Before the drive Unregister does nothing, yet the default unit must not outlive its object.
    Frames(1);
    CamUnit* def = Unit("Follow", {}, true);
    Frames(1);
    ASSERT_EQ(CamDirector::defaultUnit(), def);
    engine::Object::Destroy(def->gameObject());
    Frames(1);
    EXPECT_EQ(CamDirector::defaultUnit(), nullptr);
    StartDrive();
    CamDirector::GoDefaultUnit();
    EXPECT_EQ(CamDirector::Current(), nullptr);
}

TEST_F(DriveTest, UnitsAreFoundByNameOrIndexAndAnUnknownNameIsReported) {
    StartDrive();
    CamUnit* a = Unit("A");
    CamUnit* b = Unit("B");
    CamDirector::ActivateCamera(std::string("B"));
    EXPECT_EQ(CamDirector::Current(), b);
    CamDirector::ActivateCamera(0);
    EXPECT_EQ(CamDirector::Current(), a);
    // Two units are listed, so 2 is the first index past the end. A refused index leaves the
    // current unit in place.
    CamDirector::ActivateCamera(2);  // out of range
    CamDirector::ActivateCamera(-1);
    EXPECT_EQ(CamDirector::Current(), a);

    engine::LogCapture log;
    CamDirector::ActivateCamera(std::string("Nope"));
    EXPECT_TRUE(log.Contains("Camera with name 'Nope' not found."));
    EXPECT_EQ(CamDirector::Current(), a);
    // Only the switch from `b` to `a` pushed anything; the first activation had no predecessor,
    // and the refused calls leave the history alone.
    EXPECT_EQ(CamDirector::cameraHistory(), (History{b}));
}

}  // namespace
}  // namespace camtest
