// The pad-controlled viewer character: made only under a parent, the
// L + R + TRIANGLE chord under the input focus, the ready query waiting
// for the hero, and the stick queries.
#include "tools/debug/viewer/view_chara_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"

namespace ovn::test::view_chara_control_test {
namespace {

class PadCharacter : public ::testing::Test {
protected:
  void SetUp() override {
    Controller::create();
    pad_ = Controller::getInstance();
    ASSERT_NE(pad_, nullptr);
    chara_ = ViewCharaControl::create(world_.root);
    ASSERT_NE(chara_, nullptr);
  }
  void TearDown() override {
    pad_->setFocusOwner(0);
    pad_->setReader(0);
    Controller::destroy();
  }
  Controller::PadSlot& slot() { return pad_->slot(static_cast<std::int32_t>(pad_->getCurrentPad())); }
  // One frame of the actor with these words on the current pad.
  void frame(std::uint64_t held, std::uint64_t pressed) {
    slot().held = held;
    slot().pressed = pressed;
    chara_->execute(1.0f / 30.0f);
    slot().held = 0;
    slot().pressed = 0;
  }

  vask::test::HeroManagerWorld world_;
  Controller* pad_ = nullptr;
  ViewCharaControl* chara_ = nullptr;
};

TEST_F(PadCharacter, IsMadeOnlyUnderAParentAsAPadDrivenViewerHero) {
  EXPECT_EQ(ViewCharaControl::create(nullptr), nullptr);
  EXPECT_EQ(chara_->getCharaId(), vask::Actor_Viewer::kKindId);
  ASSERT_NE(chara_->getController(), nullptr);
  EXPECT_EQ(chara_->getController()->getKind(), vask::CON_PAD);
  EXPECT_FALSE(chara_->isSecondModelShown());
  // No model file: the hero's set-up waits, so the actor is not ready.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(chara_->query());
}

TEST_F(PadCharacter, TheChordSwitchesOnlyWithLAndRHeldAndTriangleReadable) {
  constexpr std::uint64_t kLR = PAD_L | PAD_R;
  // TRIANGLE twice with L and R held: the second model, then the character.
  frame(kLR | PAD_TRIANGLE, PAD_TRIANGLE);
  EXPECT_TRUE(chara_->isSecondModelShown());
  frame(kLR, 0);
  EXPECT_TRUE(chara_->isSecondModelShown());
  frame(kLR | PAD_TRIANGLE, PAD_TRIANGLE);
  EXPECT_FALSE(chara_->isSecondModelShown());

  struct Case {
    std::uint64_t held;
    std::int32_t owner;
    const char* what;
  };
  const Case nothing[] = {
      {PAD_L, 0, "only L"},
      {PAD_R, 0, "only R"},
      // Another reader owns the input: L and R read held, TRIANGLE does not.
      {kLR, 2, "owner 2"},
      // Owner 1 hides every button.
      {kLR, 1, "owner 1"},
  };
  for (const Case& c : nothing) {
    pad_->setFocusOwner(c.owner);
    frame(c.held | PAD_TRIANGLE, PAD_TRIANGLE);
    EXPECT_FALSE(chara_->isSecondModelShown()) << c.what;
    if (c.owner == 2) {
      slot().held = kLR;
      slot().pressed = PAD_TRIANGLE;
      EXPECT_TRUE(pad_->isHeld(kLR));
      EXPECT_FALSE(pad_->isPressed(PAD_TRIANGLE));
    }
  }
  pad_->setFocusOwner(0);
}

TEST_F(PadCharacter, TheStickQueriesReadStickZeroAgainstTheCamera) {
  EXPECT_EQ(chara_->getStickMagnitude(), 0.0f);
  // Three quarters right, a quarter down (the pad's y grows downwards).
  Controller::PadSlot& s = slot();
  s.axes[0].value = static_cast<std::int16_t>(32767 * 3 / 5);
  s.axes[1].value = static_cast<std::int16_t>(32767 * 4 / 5);
  EXPECT_NEAR(chara_->getStickMagnitude(), 1.0f, 1e-4f);
  math::Vector4 angles{9.0f, 9.0f, 9.0f, 9.0f};
  EXPECT_EQ(&chara_->getStickAngles(angles), &angles);
  // The direction (-x, 0, -y) as angles; no render manager: camera yaw 0.
  math::Vector4 direction{-0.6f, 0.0f, -0.8f, 0.0f};
  math::directionToAngles(direction);
  EXPECT_NEAR(angles.x, direction.x, 1e-4f);
  EXPECT_NEAR(angles.y, -direction.y, 1e-4f);
  EXPECT_EQ(angles.z, 0.0f);
  s.axes[0].value = 0;
  s.axes[1].value = 0;
}

}  // namespace
}  // namespace ovn::test::view_chara_control_test
