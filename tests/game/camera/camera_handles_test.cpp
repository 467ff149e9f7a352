// Camera unit handles and the camera fader: a fresh unit's record, the
// helpers on empty handles, how handles keep units in the controller's
// list, switching and playing units, follow targets, and the fader's units.

#include "game/camera/camera_handles.h"

#include <gtest/gtest.h>

#include "engine/app/boot_pools.h"

#include "game/camera/camera_fader.h"
#include "game/camera/camera_target_owner.h"
#include "game/camera/camera_unit_kinds.h"
#include "game/camera/target_point.h"
#include "tests/game/camera/camera_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// Exercises camera units from the outside, through the handles and free helpers that game code
// uses, and reads the results back from a unit's record or the controller's list. The fixture
// tests begin with start(), which gives a controller that already has a default unit, so list
// lengths are compared with a count taken first. Changes to a unit's record show at once, while
// chases and views need an updateFrame before they can be checked. RecordingUnit notes what it is
// told on activation, and Owner lends out a target point through weak handles. The pool and the
// character finder are global state, which the tests that set them also undo.
class RecordingUnit final : public CameraUnitBase {
public:
  // The name has 68 characters, so the 63 read back below shows that a long name is cut and not
  // refused. The 2 comes back from kindCode(), apart from the record's own kind, which starts at
  // 1.
  RecordingUnit() : CameraUnitBase("RECORDING_UNIT_WITH_A_NAME_LONGER_THAN_SIXTY_THREE_CHARACTERS_IN_ALL", 2) {}
  void update(float) override {}
  void debugDraw() override {}
  bool onActivate(bool switchedOn) override {
    heard = switchedOn ? 1 : 0;
    return switchedOn;
  }
  // Starts at -1 so that a call with false (0) can be told from no call at all.
  int heard = -1;
};

TEST(CameraUnit, AFreshUnitHasTheDefaultRecord) {
  RecordingUnit unit;
  const CameraRecord& record = unit.record();
  // The last argument is the tolerance; 0.0f asks for exact values.
  EXPECT_VEC_NEAR(record.params.eye, 0.0f, 5.0f, -3.0f, 0.0f);
  EXPECT_VEC_NEAR(record.params.target, 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_VEC_NEAR(record.params.up, 0.0f, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(record.params.fov, 45.0f);
  EXPECT_EQ(record.params.fov2, 45.0f);
  EXPECT_EQ(record.params.near, 0.2f);
  EXPECT_EQ(record.params.far, 1500.0f);
  EXPECT_EQ(record.weight, 1.0f);
  EXPECT_EQ(record.kind, 1);
  EXPECT_EQ(record.priority, 99999);
  EXPECT_EQ(record.viewMask, 0u);
  EXPECT_EQ(record.id, 0);
  EXPECT_EQ(unit.kindCode(), 2);
  EXPECT_EQ(std::string(unit.name()).size(), 63u);
  // Never created through a controller: no view to blend from.
  EXPECT_FALSE(unit.startBlendFromView(1.0f));
  // A refused blend must leave no duration behind.
  EXPECT_EQ(unit.blendDuration(), 0.0f);
  // Only an inactive unit counts as switched on.
  unit.setActive(true);
  EXPECT_EQ(unit.heard, 1);
  unit.setActive(true);
  EXPECT_EQ(unit.heard, 0);
}

TEST(CameraHandles, EmptyHandlesGiveDefaults) {
  CameraUnitPtr empty;
  EXPECT_EQ(empty.useCount(), 0);
  EXPECT_FALSE(activateCameraUnit(empty, true, 1.0f));
  EXPECT_FALSE(isCameraUnitActive(empty));
  CameraParams params;
  EXPECT_FALSE(getCameraUnitRecord(empty, params));
  EXPECT_FALSE(setCameraUnitRecord(empty, CameraParams()));
  EXPECT_VEC_NEAR(getCameraUnitEye(empty), 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_VEC_NEAR(getCameraUnitUp(empty), 0.0f, 1.0f, 0.0f, 0.0f);
  // The two direction helpers differ on an empty handle: this one gives a zero vector, which must
  // not be normalised, while the view direction falls back to +z.
  EXPECT_VEC_NEAR(getCameraUnitDirection(empty), 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_VEC_NEAR(getCameraUnitViewDirection(empty), 0.0f, 0.0f, 1.0f, 0.0f);
  EXPECT_EQ(getCameraUnitFov(empty), 0.0f);
  EXPECT_EQ(getCameraUnitId(empty), 0);
  EXPECT_EQ(getCameraUnitViewIndex(empty), 0);
  EXPECT_EQ(getCameraUnitTime(empty), 0.0f);
  EXPECT_FALSE(isCameraUnitOnTop(empty));
  EXPECT_FALSE(playCameraUnitAnimation(empty, "a", 0.0f, true));
  EXPECT_EQ(setCameraUnitHeld(empty, true), nullptr);
  // These helpers report nothing, so the check is that each returns normally on an empty handle
  // and that the handle is still empty at the end.
  setCameraUnitEye(empty, v(1, 2, 3));
  startCameraUnitShakeByName(empty, "shake_small");
  moveCameraUnitEye(empty, 1.0f, v(1, 1, 1), 0);
  releaseCameraUnit(empty);
  removeCameraUnit(empty);
  EXPECT_FALSE(empty);
}

using CameraHandleTest = CameraFixture;

TEST_F(CameraHandleTest, TheLastOutsideHandleTakesTheUnitOutOfTheList) {
  CameraController& controller = start();
  const std::uint32_t listed = controller.unitCount();
  CameraUnitPtr first;
  ASSERT_TRUE(controller.createUnit(first, "A", kCameraPlay, 9, 0, 0));
  CameraUnitPtr second = first;
  EXPECT_EQ(controller.unitCount(), listed + 1);
  releaseCameraUnit(first);  // one of two outside handles
  EXPECT_EQ(controller.unitCount(), listed + 1);
  // Read while a handle still exists; afterwards the id is the only way left to ask for the unit.
  const std::int32_t id = getCameraUnitId(second);
  {
    // The move leaves second empty, so scoped is the sole outside handle. A copy here would keep
    // the unit listed after the brace.
    CameraUnitPtr scoped = std::move(second);  // the last handle leaves with its scope
  }
  EXPECT_EQ(controller.unitCount(), listed);
  EXPECT_TRUE(controller.findUnit(id).expired());

  // Removal wins over other holders, which keep a unit no view shows.
  CameraUnitPtr held;
  ASSERT_TRUE(controller.createUnit(held, "B", kCameraPlay, 9, 0, 0));
  CameraUnitPtr other = held;
  removeCameraUnit(held);
  EXPECT_FALSE(held);
  EXPECT_EQ(controller.unitCount(), listed);
  ASSERT_TRUE(other);
  // The unit is still alive through other and can be switched on, but it is no longer in the list,
  // so the frame below does not make view 0 active.
  activateCameraUnit(other, true, 0.0f);
  controller.updateFrame(kFrame);
  EXPECT_FALSE(controller.isViewActive(0));
}

TEST_F(CameraHandleTest, SwitchingPlayingAndHolding) {
  CameraController& controller = start();
  CameraUnitPtr a = unitAt(controller, v(0, 0, 0), v(0, 0, 1));
  CameraUnitPtr b;
  ASSERT_TRUE(controller.createUnit(b, "B", kCameraXsca, 4, 0, 0));
  // Switching an active unit on again restarts its blend.
  EXPECT_FALSE(activateCameraUnit(a, false, 0.0f));
  EXPECT_FALSE(isCameraUnitActive(a));
  activateCameraUnit(a, true, 0.0f);
  EXPECT_TRUE(activateCameraUnit(a, true, 0.5f));
  EXPECT_EQ(a->blendDuration(), 0.5f);
  setCameraUnitWeight(a, 0.0f);
  EXPECT_FALSE(isCameraUnitActive(a));  // a weight of 0 counts as off
  // Puts the weight back so that the checks on a below depend on holding alone.
  setCameraUnitWeight(a, 1.0f);

  // Exclusive play holds every unit of the view but the played one.
  ovn::XscaPool::create();
  const char* const cuts[] = {"cut_a"};
  // The list names only cut_a, so cut_b is refused below. That refusal must come before any unit
  // is held, which the check on a confirms.
  ovn::XscaPool::getInstance()->add("CUTS", cuts, 1);
  EXPECT_FALSE(playCameraUnitAnimation(b, "cut_b", 0.25f, true));  // no list knows it
  EXPECT_FALSE(isCameraUnitHeld(a));
  EXPECT_TRUE(playCameraUnitAnimation(b, "cut_a", 0.25f, true));
  EXPECT_TRUE(isCameraUnitHeld(a));
  EXPECT_TRUE(isCameraUnitHeld(controller.defaultUnit()));
  EXPECT_FALSE(isCameraUnitHeld(b));
  EXPECT_TRUE(isCameraUnitActive(b));
  EXPECT_EQ(b->blendDuration(), 0.25f);
  // The top unit of a view is the smallest priority, switched on or not.
  EXPECT_TRUE(isCameraUnitOnTop(controller.defaultUnit()));
  EXPECT_FALSE(isCameraUnitOnTop(b));
  // The pool is a global instance and would carry over into later tests. Only EXPECTs stand
  // between create and destroy, so a failed check still reaches this line.
  ovn::XscaPool::destroy();

  // The exclusive play above left the default unit held; this call both switches it on and lifts
  // the hold.
  controller.activateDefaultUnit(true);
  EXPECT_TRUE(isCameraUnitActive(controller.defaultUnit()));
  EXPECT_FALSE(isCameraUnitHeld(controller.defaultUnit()));
  controller.deactivateDefaultUnit();
  EXPECT_FALSE(isCameraUnitActive(controller.defaultUnit()));

  resetCameraUnitUpAndFov(a, 2);
  EXPECT_EQ(getCameraUnitFov(a), 55.0f);  // word 2 of the file
  resetCameraUnitUpAndFov(a, 0);
  // Reads fov2 where the check before read the first field of view, so both fields are seen to be
  // written.
  EXPECT_EQ(a->record().params.fov2, 50.0f);
}

TEST_F(CameraHandleTest, PadControlNeedsTheSwitchAndAKindThatTakesIt) {
  CameraController& controller = start();
  CameraUnitPtr play = unitAt(controller, v(0, 0, 0), v(0, 0, 1), 5, kCameraPlay);
  // Differs from play only in its kind, so the kind alone explains the different answers.
  CameraUnitPtr xsca = unitAt(controller, v(0, 0, 0), v(0, 0, 1), 5, kCameraXsca);
  EXPECT_TRUE(isCameraUnitPadControlEnabled(play));
  EXPECT_FALSE(isCameraUnitPadControlEnabled(xsca));
  EXPECT_TRUE(controller.isTurnControlEnabled(play->id()));
  controller.setPadControl(false, 0);
  EXPECT_FALSE(isCameraUnitPadControlEnabled(play));
  EXPECT_FALSE(controller.isPadControlEnabled(play->id()));
  // An id that belongs to no unit answers false.
  EXPECT_FALSE(controller.isPadControlEnabled(12345));
}

// Keeps the only strong reference to its point and hands out weak handles, so following an Owner
// does not keep the point alive.
class Owner final : public CameraTargetOwner {
public:
  Owner() { ovn::makeShared(point_, new TargetPoint()); }
  ovn::WeakHandle getTargetRef() const override {
    ovn::WeakHandle handle;
    point_.weakHandle(handle);
    return handle;
  }
  TargetPoint* point() const { return point_.get<TargetPoint>(); }
  ovn::SharedRef point_;
};

TEST(CameraTargetPoint, TheHeroRowAndACopyFillTheFollowValues) {
  ovn::SharedRef owner;
  ovn::makeShared(owner, new TargetPoint());
  // The hero database reaches the point through its camera-follow interface.
  HeroCameraFollow* follow = owner.get<HeroCameraFollow>();
  follow->setTargetOffset(0.0f, 1.5f, 0.0f);
  follow->setValueB(7.0f);
  follow->setValueC(0.25f);
  const TargetPoint* source = owner.get<TargetPoint>();
  EXPECT_EQ(source->getCameraDistance(), 7.0f);
  EXPECT_EQ(source->getLookFraction(), 0.25f);
  // The point is the position plus the height offset times the factor: 0 + 2 * 1.5 = 3.
  EXPECT_VEC_NEAR(source->getPoint(2.0f), 0.0f, 3.0f, 0.0f, 0.0f);

  owner.get<TargetPoint>()->position = v(1, 2, 3);
  ovn::WeakHandle ref;
  owner.weakHandle(ref);
  TargetPoint copy;
  copy.copyFrom(ref);
  EXPECT_VEC_NEAR(copy.position, 1.0f, 2.0f, 3.0f, 0.0f);
  EXPECT_EQ(copy.getCameraDistance(), 7.0f);
  EXPECT_VEC_NEAR(copy.getHeightVector(), 0.0f, 1.5f, 0.0f, 0.0f);
  EXPECT_EQ(copy.getLookFraction(), 1.0f);  // not copied
  // Drops the only strong reference, so the point dies and ref expires.
  owner.release();
  // Zeroed first so that a copy from the dead handle would show: the old source position was (1,
  // 2, 3).
  copy.position = v(0, 0, 0);
  copy.copyFrom(ref);  // gone: nothing
  EXPECT_VEC_NEAR(copy.position, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(CameraHandleTest, FollowTargetsAndChases) {
  CameraController& controller = start();
  CameraUnitPtr unit = unitAt(controller, v(0, 0, -10), v(0, 0, 0));
  Owner owner;
  owner.point()->position = v(4, 0, 0);
  owner.point()->setHeightVector(v(0, 2, 0));
  setCameraUnitFollowTarget(unit, &owner);
  EXPECT_TRUE(unit->getTargetRef().isAlive());
  setCameraUnitTargetChase(unit, 1.5f);  // clamped to 1
  controller.updateFrame(kFrame);
  // With the fraction clamped to 1 the target arrives in one frame: (4, 0, 0) plus the full height
  // (0, 2, 0).
  EXPECT_VEC_NEAR(getCameraUnitTarget(unit), 4.0f, 2.0f, 0.0f, 1e-6f);

  // The character chase finds its actor by name id; without one it stops.
  static Owner* found = nullptr;
  // A static is initialised only once, while owner is a new object each time the test runs, so the
  // pointer is assigned separately.
  found = &owner;
  setCameraCharacterFinder([](std::uint32_t id) -> const CameraTargetOwner* { return id == 77 ? found : nullptr; });
  // The full chase must stop first, or it could still pull the target to (4, 2, 0) and spoil the
  // half-way result.
  stopCameraUnitTargetChase(unit);
  setCameraUnitTargetPosition(unit, v(0, 0, 0));
  setCameraUnitCharacterChase(unit, 77, 0.5f);
  controller.updateFrame(kFrame);
  // The mid point is (4, 1, 0), at half the height of 2; half the way there from the origin is (2,
  // 0.5, 0).
  EXPECT_VEC_NEAR(getCameraUnitTarget(unit), 2.0f, 0.5f, 0.0f, 1e-6f);  // half way to the mid point
  EXPECT_TRUE(isCameraUnitCharacterChasing(unit));
  setCameraUnitCharacterChase(unit, 78, 0.5f);
  controller.updateFrame(kFrame);
  EXPECT_FALSE(isCameraUnitCharacterChasing(unit));
  // The finder outlives the test, and found points to a local owner, so it must be taken out
  // before the owner goes.
  setCameraCharacterFinder(nullptr);
}

TEST_F(CameraHandleTest, TheFaderMakesAndSwitchesItsUnits) {
  {
    // Built before start(), so there is no controller to find. The inner scope ends this stack
    // object before root_ destroys its children.
    CameraFader orphan(&root_);
    EXPECT_FALSE(orphan.setup(7, ovn::WeakHandle(), 0.5f, 0, false));  // no controller
  }
  root_.destroyChildren();
  CameraController& controller = start();
  const std::uint32_t listed = controller.unitCount();
  auto* fader = new ("CameraFader") CameraFader(&root_);
  Owner owner;
  ASSERT_TRUE(fader->setup(7, owner.getTargetRef(), 0.5f, 0, false));
  ASSERT_EQ(fader->entryCount(), 2u);
  EXPECT_EQ(controller.unitCount(), listed + 2);
  // A reference to the fader's own handle, not a copy: it adds no outside handle and must not be
  // used after clear(). Passing false selects the unit without switching it on.
  const CameraUnitPtr& event = fader->selectUnit(0, 0.0f, false);
  EXPECT_STREQ(event->name(), "FADER");
  EXPECT_EQ(event->record().kind, kCameraEvent);
  EXPECT_EQ(event->record().priority, 7);
  EXPECT_TRUE(event->getTargetRef().isAlive());
  EXPECT_FALSE(event->isActive());
  // Switched on directly, so that unit 0 is active when the selection moves to unit 1.
  activateCameraUnit(event, true, 0.0f);

  const CameraUnitPtr& xsca = fader->selectUnit(1, 0.5f, true);
  EXPECT_EQ(xsca->record().kind, kCameraXsca);
  EXPECT_TRUE(xsca->isActive());
  EXPECT_EQ(xsca->blendDuration(), 0.5f);
  EXPECT_FALSE(fader->selectUnit(0, 0.0f, false)->isActive());
  // The check above moved the selection to 0. Going back to 1 here makes the later call a true
  // repeat of the same index.
  fader->selectUnit(1, 0.0f, false);
  // Sets the blend duration to 0, so a restarted blend would show up as 0.5.
  stopCameraUnitBlend(xsca);
  fader->selectUnit(1, 0.5f, true);  // the same index again: nothing changes
  EXPECT_EQ(xsca->blendDuration(), 0.0f);

  // Only indices 0 and 1 exist. An index past them gives an empty handle, yet it still becomes the
  // current one.
  const CameraUnitPtr& none = fader->selectUnit(5, 0.5f, true);
  EXPECT_FALSE(none);
  EXPECT_EQ(fader->current(), 5);
  fader->setUnitWeight(1, 0.25f);
  EXPECT_EQ(xsca->record().weight, 0.25f);

  fader->clear();
  EXPECT_EQ(fader->entryCount(), 0u);
  // The fader held the last outside handles, so clearing its entries also takes both units out of
  // the controller's list.
  EXPECT_EQ(controller.unitCount(), listed);
}

}  // namespace
}  // namespace vask::test
