// The free camera: the pad and mouse of the current device move it only
// while its own and the controller's pad switches are on; the distance
// reset, the orbit's pitch limits, where a mouse drag may start, the
// character list and its selection, the node mode, the frozen pass, the
// help overlay's names and the controller's mode word.

#include "game/camera/camera_unit_free.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/shared_block.h"
#include "engine/diag/debug_print.h"
#include "engine/diag/imgui_manager.h"
#include "engine/input/controller.h"
#include "engine/input/mouse.h"
#include "engine/input/pad_buttons.h"
#include "tests/game/camera/camera_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

constexpr float kStep60 = 1.0f / 60.0f;  // one step of the camera's 60 Hz scale

// Stands in for a game actor. Setters called through the world write here, so a test can read yaw
// or placed back after a frame.
struct ListedActor {
  std::int32_t kind = 0;
  std::string name;
  float yaw = 0.0f;
  std::vector<std::pair<std::string, Vector4>> nodes;
  bool placed = false;
};

// Actors of categories 1, 6 and 2 as the actor manager would list them.
class ListedWorld final : public CameraUnitFREE::World {
public:
  // Each actor is its own heap allocation, held by a reference in owners_, while lists_ keeps a
  // plain pointer. The returned reference therefore stays valid when later calls make the vectors
  // grow, and tests rely on this to change name or nodes afterwards.
  ListedActor& add(std::int32_t category, std::int32_t kind, const char* name) {
    auto* actor = new ListedActor{kind, name, 0.0f, {}, false};
    owners_.emplace_back();
    ovn::makeShared(owners_.back(), actor);
    lists_[category].push_back(actor);
    return *actor;
  }
  std::int32_t getActorCount(std::int32_t category) const override {
    return static_cast<std::int32_t>(lists_[category].size());
  }
  // Finds the owner whose object is the listed actor and lets it fill the weak handle. The index
  // is not checked, so it must be below getActorCount for that category.
  void getActorHandle(ovn::WeakHandle& out, std::int32_t category, std::int32_t index) const override {
    const ListedActor* actor = lists_[category][static_cast<std::size_t>(index)];
    for (const ovn::SharedRef& owner : owners_) {
      if (owner.object() == actor) owner.weakHandle(out);
    }
  }
  std::int32_t getKindId(const ovn::WeakHandle& a) const override { return of(a).kind; }
  std::int32_t getAreaIndex(const ovn::WeakHandle&) const override { return 0; }
  const char* getName(const ovn::WeakHandle& a) const override { return of(a).name.c_str(); }
  float getYaw(const ovn::WeakHandle& a) const override { return of(a).yaw; }
  void setYaw(const ovn::WeakHandle& a, float yaw) override { of(a).yaw = yaw; }
  // Drops the position and records only that a placement happened, which is what the warp test
  // checks.
  void place(const ovn::WeakHandle& a, const Vector4&) override { of(a).placed = true; }
  // An actor without nodes answers -1 rather than 0.
  std::int32_t getNodeCount(const ovn::WeakHandle& a) const override {
    return of(a).nodes.empty() ? -1 : static_cast<std::int32_t>(of(a).nodes.size());
  }
  const char* getNodeName(const ovn::WeakHandle& a, std::int32_t node) const override {
    return of(a).nodes[static_cast<std::size_t>(node)].first.c_str();
  }
  bool getNodePosition(const ovn::WeakHandle& a, std::int32_t node, Vector4& out) const override {
    out = of(a).nodes[static_cast<std::size_t>(node)].second;
    return true;
  }
  // Returns the first node with exactly this name, or -1, the same value the unit reports when no
  // node is chosen.
  std::int32_t findNode(const ovn::WeakHandle& a, const char* name) const override {
    for (std::size_t i = 0; i < of(a).nodes.size(); ++i) {
      if (of(a).nodes[i].first == name) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  void getGadgets(std::int32_t, std::int32_t, ovn::SimpleVector<CameraUnitFREE::Gadget>&) const override {}

private:
  // The handle is dereferenced without a check, so it must refer to a living ListedActor.
  static ListedActor& of(const ovn::WeakHandle& a) { return *a.get<ListedActor>(); }
  // Indexed directly by category, so only categories 0 to 7 may be used.
  std::vector<ListedActor*> lists_[8];
  std::vector<ovn::SharedRef> owners_;
};

// Tests write button words, stick axes and mouse fields straight into the input objects, run the
// controller with frames(), then read the unit. The frames do not refresh these fields, so a value
// written once acts in every following frame until it is overwritten.
class FreeCameraTest : public CameraFixture {
protected:
  void SetUp() override {
    CameraFixture::SetUp();
    ovn::Controller::create();
    input_ = ovn::Controller::getInstance();
    // The camera class keeps this pointer statically while world_ belongs to the fixture, so
    // TearDown has to clear it before the fixture is destroyed.
    CameraUnitFREE::setWorld(&world_);
  }
  void TearDown() override {
    CameraUnitFREE::setWorld(nullptr);
    // The flags are static and would otherwise carry over into the next test.
    ovn::ImguiManager::setMouseFlags(false, false);
    ovn::Controller::destroy();
    CameraFixture::TearDown();
  }
  // A free unit switched on, looking from eye at target.
  CameraUnitFREE& freeUnit(const Vector4& eye = v(0, 0, -5), const Vector4& target = v(0, 0, 0)) {
    controller_ = &start();
    EXPECT_TRUE(controller_->createUnit(unit_, "FREE", kCameraFree, 2, 0, 0));
    setCameraUnitEye(unit_, eye);
    setCameraUnitTargetPosition(unit_, target);
    activateCameraUnit(unit_, true, 0.0f);
    return *static_cast<CameraUnitFREE*>(unit_.get());
  }
  ovn::Controller::PadSlot& pad() { return input_->slot(static_cast<std::int32_t>(input_->getCurrentPad())); }
  // The button words of the next frames.
  void buttons(std::uint64_t held, std::uint64_t pressed = 0, std::uint64_t repeat = 0) {
    pad().held = held;
    pad().pressed = pressed;
    pad().repeat = repeat;
  }
  // Stick axis values in -1..1 (y positive down, as the devices give it).
  void stick(std::int32_t stick, float x, float y) {
    // Each stick owns two neighbouring axes, x then y, so stick 0 uses axes 0 and 1.
    pad().axes[stick * 2].value = static_cast<std::int16_t>(x * 32767.0f);
    pad().axes[stick * 2 + 1].value = static_cast<std::int16_t>(y * 32767.0f);
  }
  ovn::Mouse& mouse() { return *ovn::Mouse::getInstance(); }
  void frames(int count, float dt = kStep60) {
    for (int i = 0; i < count; ++i) controller_->updateFrame(dt);
  }

  ovn::Controller* input_ = nullptr;
  CameraController* controller_ = nullptr;
  CameraUnitPtr unit_;
  ListedWorld world_;
};

TEST_F(FreeCameraTest, NothingMovesOrActsWithoutBothPadSwitches) {
  CameraUnitFREE& unit = freeUnit();
  stick(0, 1.0f, 0.0f);
  // If either switch let input through, R3 would set the distance to 7 and L3 would start the
  // orbit, so the checks below would notice.
  buttons(ovn::PAD_L, ovn::PAD_R3 | ovn::PAD_L3 | ovn::PAD_R2);
  setCameraUnitPadControl(unit_, false);
  EXPECT_FALSE(unit.isOwnPadControlOn());
  EXPECT_TRUE(unit.isOwnTurnControlOn());
  frames(3);
  // The second half swaps the roles: the controller's switch is off while the unit's own is on.
  controller_->setPadControl(false, 0);
  setCameraUnitPadControl(unit_, true);
  frames(3);
  EXPECT_VEC_NEAR(unit.eye(), 0.0f, 0.0f, -5.0f, 0.0f);
  EXPECT_VEC_NEAR(unit.target(), 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(unit.distance(), 5.0f);
  EXPECT_FALSE(unit.isOrbiting());
  EXPECT_EQ(unit.mode(), 0);

  controller_->setPadControl(true, 0);
  // Only L is left of the buttons, but the stick is still pushed right from the start of the test.
  buttons(ovn::PAD_L);
  frames(1);
  // Strafing right and rising by 20 units a second.
  EXPECT_GT(std::fabs(unit.eye().x), 0.1f);
  // One frame gives 20 / 60 / 5, about 0.067. The distance stays at 5 because the target moves
  // along with the eye.
  EXPECT_NEAR(unit.eye().y, 20.0f * kStep60 / 5.0f, 1e-5f);
  EXPECT_NEAR(unit.distance(), 5.0f, 1e-5f);
}

TEST_F(FreeCameraTest, ResettingTheDistanceMovesTheEyeWithTheNextMove) {
  CameraUnitFREE& unit = freeUnit();
  buttons(0, ovn::PAD_R3);
  frames(1);
  // The press changes only the stored distance from 5 to 7. The eye stays at z = -5 until the next
  // frame, which places it 7 from the unmoved target.
  EXPECT_EQ(unit.distance(), 7.0f);
  EXPECT_VEC_NEAR(unit.eye(), 0.0f, 0.0f, -5.0f, 0.0f);
  EXPECT_VEC_NEAR(unit.target(), 0.0f, 0.0f, 0.0f, 0.0f);
  buttons(0);
  frames(1);
  EXPECT_VEC_NEAR(unit.eye(), 0.0f, 0.0f, -7.0f, 1e-5f);
  EXPECT_VEC_NEAR(unit.target(), 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(FreeCameraTest, OrbitPitchStopsEightyAboveAndThirtyBelowTheHorizon) {
  CameraUnitFREE& unit = freeUnit();
  buttons(0, ovn::PAD_L3);
  frames(1);
  ASSERT_TRUE(unit.isOrbiting());
  // Without this the L3 press would still be set in each of the frames below.
  buttons(0);
  const auto elevation = [&] {
    // The angle of the eye above the target's horizontal plane in degrees, negative when the eye
    // is below it.
    const Vector4 o = unit.eye() - unit.target();
    return std::atan2(o.y, std::sqrt(o.x * o.x + o.z * o.z)) * 360.0f / ovn::math::kTwoPi;
  };
  stick(0, 0.0f, -1.0f);  // pushed up: the eye rises
  frames(60);
  EXPECT_NEAR(elevation(), 80.0f, 1e-3f);
  stick(0, 0.0f, 1.0f);
  // The way down from 80 to -30 covers 110 degrees, hence more frames than the way up.
  frames(120);
  EXPECT_NEAR(elevation(), -30.0f, 1e-3f);
  EXPECT_NEAR(unit.distance(), 5.0f, 1e-4f);
  EXPECT_VEC_NEAR(unit.target(), 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(FreeCameraTest, DragsStartBelowTheTopStripAndNotWhileTheUiHasTheMouse) {
  CameraUnitFREE& unit = freeUnit();
  ovn::Mouse& m = mouse();
  m.held_ = 1;
  m.state_.dx = 10;
  // Inside the top strip, so the held button starts nothing even though the mouse reports
  // movement.
  m.y_ = 5;
  frames(1);
  EXPECT_FALSE(unit.isDragging());
  EXPECT_VEC_NEAR(unit.eye(), 0.0f, 0.0f, -5.0f, 0.0f);

  ovn::ImguiManager::setMouseFlags(true, false);
  m.y_ = 50;
  frames(1);
  EXPECT_FALSE(unit.isDragging());
  ovn::ImguiManager::setMouseFlags(false, false);
  // The button has been down since the first frame, so a drag needs no fresh press here, only a
  // free mouse and a cursor below the strip.
  frames(1);
  EXPECT_TRUE(unit.isDragging());
  const float step = unit.eye().x;  // a sideways slide of 10 x 0.05 / 5
  EXPECT_NEAR(std::fabs(step), 0.1f, 1e-5f);
  m.y_ = 2;  // once started it goes on wherever the cursor goes
  frames(1);
  EXPECT_TRUE(unit.isDragging());
  // dx is still 10, so the second frame adds another 0.1 and the eye ends 0.2 from where it began.
  EXPECT_NEAR(unit.eye().x, 2.0f * step, 1e-5f);

  // Both flags while the button is down take the mouse until it is released.
  ovn::ImguiManager::setMouseFlags(true, true);
  frames(1);
  EXPECT_FALSE(unit.isDragging());
  ovn::ImguiManager::setMouseFlags(false, false);
  m.y_ = 50;
  // The same button and cursor started a drag earlier. Now the mouse stays taken until a frame has
  // seen the button up.
  frames(1);
  EXPECT_FALSE(unit.isDragging());
  m.held_ = 0;
  frames(1);
  m.held_ = 1;
  frames(1);
  EXPECT_TRUE(unit.isDragging());
}

TEST_F(FreeCameraTest, TheCharacterListTakesOnlyListedEnemyKinds) {
  ListedActor& hero = world_.add(1, 5, "hero");
  world_.add(6, 0, "npc");
  // Kinds 599 and 607 sit just outside the accepted 600 and 606. Kind 701 is accepted too, while
  // category 3 is not listed even with kind 600.
  world_.add(2, 599, "small");
  world_.add(2, 600, "first");
  world_.add(2, 606, "last");
  world_.add(2, 607, "other");
  world_.add(2, 701, "boss");
  world_.add(3, 600, "gadget");
  CameraUnitFREE& unit = freeUnit();
  // The first listed actor is already selected before any frame has run, so the actors have to be
  // added before the unit is made.
  ASSERT_TRUE(unit.selectedCharacter().isAlive());
  EXPECT_EQ(unit.selectedCharacter().get<ListedActor>(), &hero);

  unit.setMode(1);
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    buttons(0, 0, ovn::PAD_KEY_DOWN);
    frames(1);
    seen.push_back(unit.selectedCharacter().get<ListedActor>()->name);
  }
  // The list has five entries with hero at index 0. Six steps down visit 1, 2, 3, 4, then wrap to
  // 0 and end at 1.
  EXPECT_EQ(seen, (std::vector<std::string>{"npc", "first", "last", "boss", "hero", "npc"}));
  buttons(0, 0, ovn::PAD_KEY_UP);
  // The repeat word acts in both frames: from index 1 up to 0, then round to 4.
  frames(2);
  EXPECT_EQ(unit.characterIndex(), 4);  // up from the first wraps to the last

  // Square turns the selected character by 10 degrees.
  buttons(0, 0, ovn::PAD_SQUARE);
  frames(1);
  EXPECT_NEAR(unit.selectedCharacter().get<ListedActor>()->yaw, 10.0f * kDegrees, 1e-6f);
}

// Kept outside the test because the print sink is a plain function and cannot carry a test's own
// state.
std::vector<std::string> printedLines;
void keepLine(float, float, float, float, float, const char* text, std::uint32_t colour) {
  // Keeping the shadow's copy of a text would shift the indexes the test reads.
  if (colour != 0xFF000000u) printedLines.emplace_back(text);  // not the shadow
}

TEST_F(FreeCameraTest, TheHelpLinesNameTheSelectedCharacterAndTheReferenceMode) {
  ListedActor& hero = world_.add(1, 5, "hero");
  CameraUnitFREE& unit = freeUnit();
  unit.setMode(1);
  buttons(0, ovn::PAD_R3);  // the reference mode follows the selection
  frames(1);
  ASSERT_TRUE(unit.isReferenceMode());
  buttons(0);
  ovn::setDebugPrintSink(keepLine);
  const struct {
    std::string name;
    std::string reference;  // the third line
  } cases[] = {{"hero", "△ : カメラ、選択キャラの情報をVORに送信(Reference=hero)"},
               {"", ""},  // an empty name drops the line that shows it
               {"[reference_mode]", "△ : カメラ、選択キャラの情報をVORに送信(Reference=選択モード)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The name is read afresh each frame, so changing the actor is enough to change the printed
    // line.
    hero.name = c.name;
    printedLines.clear();
    frames(1);
    ASSERT_GE(printedLines.size(), 6u);
    EXPECT_EQ(printedLines[2], "上 or 下 : キャラクターの切り替え");
    // For the empty name an empty string still takes index 4, which keeps the R3 line at index 5.
    // A name equal to the placeholder is itself replaced by the mode's text.
    EXPECT_EQ(printedLines[4], c.reference);
    EXPECT_EQ(printedLines[5], "R3 : リファレンスモード切替(選択モード)");
  }
  // A name past the line's room is cut at its last whole character.
  std::string wide;
  // Each character takes three bytes in UTF-8, so the name has 900 bytes, far more than the line
  // holds.
  for (int i = 0; i < 300; ++i) wide += "あ";
  hero.name = wide;
  printedLines.clear();
  frames(1);
  ASSERT_GE(printedLines.size(), 6u);
  const std::string prefix = "△ : カメラ、選択キャラの情報をVORに送信(Reference=";
  const std::string& cut = printedLines[4];
  ASSERT_EQ(cut.rfind(prefix, 0), 0u);
  EXPECT_LE(cut.size(), 511u);
  // With at most 511 bytes, a cut of 509 or more means no further three-byte character would have
  // fitted. The remainder check below shows that none was split.
  EXPECT_GT(cut.size(), 508u);
  EXPECT_EQ((cut.size() - prefix.size()) % 3, 0u);
  // The sink is global, so it is removed before other tests print.
  ovn::setDebugPrintSink(nullptr);
}

TEST_F(FreeCameraTest, TheNodeModeMovesTheLookAtPointToTheNode) {
  ListedActor& hero = world_.add(1, 5, "hero");
  hero.nodes = {{"Root", v(0, 0, 1)}, {"Neck", v(0, 1.5f, 1)}, {"Hand", v(0.5f, 1, 1)}};
  CameraUnitFREE& unit = freeUnit();
  unit.setMode(2);
  buttons(0, ovn::PAD_TRIANGLE);
  frames(1);
  // Triangle picks Neck at index 1, not the first node, and the look-at point moves there in the
  // same frame.
  EXPECT_EQ(unit.nodeIndex(), 1);
  EXPECT_VEC_NEAR(unit.target(), 0.0f, 1.5f, 1.0f, 1e-6f);

  struct Step {
    std::uint64_t repeat;
    std::int32_t node;
  };
  // The choice runs in a ring that includes -1 for no node: down from the last node, 2, gives -1,
  // and up from -1 gives 2. Right and left behave the same way at this end.
  const Step steps[] = {{ovn::PAD_KEY_DOWN, 2}, {ovn::PAD_KEY_DOWN, -1}, {ovn::PAD_KEY_UP, 2},
                        {ovn::PAD_KEY_RIGHT, -1}, {ovn::PAD_KEY_LEFT, 2}};
  for (const Step& step : steps) {
    buttons(0, 0, step.repeat);
    frames(1);
    EXPECT_EQ(unit.nodeIndex(), step.node);
  }
  EXPECT_VEC_NEAR(unit.target(), 0.5f, 1.0f, 1.0f, 1e-6f);
}

TEST_F(FreeCameraTest, TheWarpWaitsForThePause) {
  ListedActor& hero = world_.add(1, 5, "hero");
  freeUnit();
  buttons(0, ovn::PAD_CROSS);
  frames(1);
  // The hero is the only listed actor and so the selected one, which leaves the missing pause as
  // the reason nothing is placed.
  EXPECT_FALSE(hero.placed);  // no pause task: the game is not paused
}

TEST_F(FreeCameraTest, WhileFrozenTheFreeUnitAloneMoves) {
  CameraUnitFREE& unit = freeUnit();
  CameraUnitPtr play;
  ASSERT_TRUE(controller_->createUnit(play, "PLAY", kCameraPlay, 5, 0, 0));
  setCameraUnitEye(play, v(3, 0, 0));
  activateCameraUnit(play, true, 0.0f);
  controller_->setFlags(ovn::TaskBase::kFlagPauseMirror);
  controller_->postExecutePaused(kStep60);
  // Set after the paused pass, so only the two frames below raise the eye: 2 x 0.067, about 0.133.
  buttons(ovn::PAD_L);
  frames(2);
  EXPECT_NEAR(unit.eye().y, 2.0f * 20.0f * kStep60 / 5.0f, 1e-5f);
  EXPECT_VEC_NEAR(play->eye(), 3.0f, 0.0f, 0.0f, 0.0f);
  controller_->clearFlags(ovn::TaskBase::kFlagPauseMirror);
}

TEST_F(FreeCameraTest, TheControllerSetsTheDefaultUnitsModeWord) {
  CameraController& controller = start();
  // The controller has this unit from the start, without any createUnit call, and the cast shows
  // that it is a free unit.
  auto* unit = dynamic_cast<CameraUnitFREE*>(controller.defaultUnit().get());
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->modeWord(), -1);
  EXPECT_EQ(controller.setDefaultUnitMode(3), unit);
  EXPECT_EQ(unit->modeWord(), 3);
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

TEST_F(FreeCameraTest, TheSpeedStepScalesHowFarTheEyeTravels) {
  // Rising for one frame at each step: step 3 is the base speed, each step
  // doubles the one below; the controller sets the default unit's step and
  // clamps it to 0..5.
  const float base = 20.0f * kStep60 / 5.0f;
  // The factor is 2 to the power of step - 3: step 5 gives 4 and step 0 gives 1/8. Steps 9 and -2
  // are clamped to 5 and 0 and must match those results.
  const std::pair<std::int32_t, float> steps[] = {{3, 1.0f}, {5, 4.0f}, {0, 0.125f}, {9, 4.0f}, {-2, 0.125f}};
  CameraUnitFREE& free = freeUnit();
  buttons(ovn::PAD_L);
  for (const auto& [step, factor] : steps) {
    // Every pass moves the eye and target, so both are put back to compare each step from the same
    // place and distance.
    setCameraUnitEye(unit_, v(0, 0, -5));
    setCameraUnitTargetPosition(unit_, v(0, 0, 0));
    free.setSpeedStep(step);
    frames(1);
    EXPECT_NEAR(free.eye().y, base * factor, 1e-5f) << step;
  }
  auto* unit = dynamic_cast<CameraUnitFREE*>(controller_->defaultUnit().get());
  ASSERT_NE(unit, nullptr);
  CameraController& controller = *controller_;
  // Read before the controller changes anything, this is the step the default unit starts with.
  EXPECT_EQ(unit->speedStep(), CameraUnitFREE::kDefaultSpeedStep);
  controller.setFreeCameraSpeed(5);
  EXPECT_EQ(unit->speedStep(), 5);
  controller.setFreeCameraSpeed(-1);
  EXPECT_EQ(unit->speedStep(), 0);
}

}  // namespace
}  // namespace vask::test
