// The capture point's icon: the fill and brackets at every spin angle and
// entry size, its pulse, its team colours and the inactive point that
// spins unseen.

#include "game/hud/minimap/icon_gadget_capture_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/game_task.h"
#include "game/ui/pack_color.h"
#include "tests/engine/render/draw/draw_fixture.h"

namespace vask::test::capture_point_icon {
namespace {

// Drives one capture point icon over a GadgetStateRecord on the stack and reads the built vertices
// back, six to a quad: quad 0 is the fill, quad 1 shares its width, and quads 2 to 5 are the
// brackets. The icon keeps a pointer to the record, so a test edits the record and then calls
// update or draw to see the effect. Time passes in fixed updates of a thirtieth of a second, which
// lets angles and pulses be checked by counting updates.
constexpr float kDt = 1.0f / 30.0f;

// The player whose team the icon compares with the record's owner. It stays on team 1 here, so
// owner 1 reads as friendly and owner 2 as hostile.
class StubPlayer final : public PlayerActor {
public:
  void markAsPlayer() override {}
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return team; }
  std::int32_t getPlayerAreaId() const override { return -1; }
  const ovn::math::Vector4& getPlayerPosition() const override { return position_; }
  bool isActorSuspended() const override { return false; }
  std::int32_t team = 1;

private:
  ovn::WeakHandle handle_;
  ovn::math::Vector4 position_{};
};

// The centre of quad q (its corners 0 and 4 are opposite).
void quadCentre(const IconGadgetCapturePoint& icon, std::uint32_t q, float out[2]) {
  // Averaging two opposite corners gives the centre at any rotation, so the check does not depend
  // on which corner is leftmost.
  const float (*v)[4] = icon.getVertexPositions();
  out[0] = (v[6 * q][0] + v[6 * q + 4][0]) * 0.5f;
  out[1] = (v[6 * q][1] + v[6 * q + 4][1]) * 0.5f;
}
// Measures the distance between two corners of a quad. A distance does not change as the quad
// turns, so one expected size serves every spin angle.
float side(const IconGadgetCapturePoint& icon, std::uint32_t q, int a, int b) {
  const float (*v)[4] = icon.getVertexPositions();
  return std::hypot(v[6 * q + a][0] - v[6 * q + b][0], v[6 * q + a][1] - v[6 * q + b][1]);
}

class CapturePointIconTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
  }
  void TearDown() override {
    // The game task made by a test is a child of root_, so it is destroyed here while the draw
    // fixture still stands.
    root_.destroyChildren();
    DrawTest::TearDown();
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(CapturePointIconTest, FillAndBracketsKeepTheirSizesAndCentresAtEveryAngle) {
  struct Case {
    float sx, sz;
  };
  for (const Case& c : {Case{1.0f, 1.0f}, Case{2.0f, 3.0f}}) {
    GadgetStateRecord entry;
    // The three components differ so that a mix-up shows: x scales the width, z the height, and
    // the 5 in y must not appear in either.
    entry.scale = ovn::math::Vector4{c.sx, 5.0f, c.sz, 0.0f};
    IconGadgetCapturePoint icon(&entry, nullptr);
    EXPECT_EQ(icon.getCategory(), 3);
    EXPECT_EQ(icon.getSubKind(), 12);
    // Each step ends with 7 updates of 4.5 degrees, so the checks fall 31.5 degrees apart, from 0
    // up to 346.5.
    for (int step = 0; step < 12; ++step) {
      // Corner 0 to 1 runs along x, 0 to 2 along y.
      EXPECT_NEAR(side(icon, 0, 0, 1), 64.0f * c.sx, 1e-3f) << step;
      EXPECT_NEAR(side(icon, 0, 0, 2), 64.0f * c.sz, 1e-3f) << step;
      EXPECT_NEAR(side(icon, 1, 0, 1), 64.0f * c.sx, 1e-3f) << step;
      float centre[2];
      quadCentre(icon, 0, centre);
      EXPECT_NEAR(centre[0], 0.0f, 1e-3f);
      EXPECT_NEAR(centre[1], 0.0f, 1e-3f);
      const float a = icon.getSpinAngle();
      // These centres are not multiplied by the entry's scale. At scale (2, 3) a bracket measures
      // 64 by 96, yet its centre still circles the origin from 32 units out on each axis.
      const float expected[4][2] = {{-32.0f, -32.0f}, {32.0f, -32.0f}, {-32.0f, 32.0f}, {32.0f, 32.0f}};
      for (std::uint32_t b = 0; b < 4; ++b) {
        EXPECT_NEAR(side(icon, 2 + b, 0, 1), 32.0f * c.sx, 1e-3f);
        EXPECT_NEAR(side(icon, 2 + b, 0, 2), 32.0f * c.sz, 1e-3f);
        quadCentre(icon, 2 + b, centre);
        const float x = expected[b][0], y = expected[b][1];
        EXPECT_NEAR(centre[0], x * std::cos(a) - y * std::sin(a), 1e-3f) << step << " " << b;
        EXPECT_NEAR(centre[1], x * std::sin(a) + y * std::cos(a), 1e-3f) << step << " " << b;
      }
      for (int i = 0; i < 7; ++i) icon.update(kDt);
    }
  }
  // The brackets' UV rectangles are the layout's corner pieces.
  GadgetStateRecord entry;
  IconGadgetCapturePoint icon(&entry, nullptr);
  // Vertex 12 opens quad 2, the first bracket, and vertex 30 opens quad 5, the last one. Adding 4
  // gives the opposite corner of the same quad.
  const float (*uv)[4] = icon.getVertexUvs();
  EXPECT_FLOAT_EQ(uv[12][0], 0.5f);
  EXPECT_FLOAT_EQ(uv[12 + 4][0], 0.625f);
  EXPECT_FLOAT_EQ(uv[12 + 4][1], 0.5f);
  EXPECT_FLOAT_EQ(uv[30][0], 0.625f);
  EXPECT_FLOAT_EQ(uv[30][1], 0.5f);
  EXPECT_FLOAT_EQ(uv[30 + 4][0], 0.75f);
  EXPECT_FLOAT_EQ(uv[30 + 4][1], 1.0f);
}

TEST_F(CapturePointIconTest, ItSpinsOnceIn8Thirds_PulsesIn4ThirdsAndDrawsOnlyWhileActive) {
  GadgetStateRecord entry;
  entry.scale = ovn::math::Vector4{1.0f, 1.0f, 1.0f, 0.0f};
  IconGadgetCapturePoint icon(&entry, nullptr);
  // 20 frames: 2/3 s, half the pulse and a quarter turn.
  for (int i = 0; i < 20; ++i) icon.update(kDt);
  EXPECT_NEAR(icon.getPulse(), 1.0f, 1e-4f);
  EXPECT_NEAR(icon.getSpinAngle(), 3.14159265f / 2.0f, 1e-3f);
  // The fill's alpha is the neutral 100 times the pulse.
  EXPECT_EQ(icon.getVertexColours()[0] >> 24, 100u);
  for (int i = 0; i < 10; ++i) icon.update(kDt);
  // Thirty updates make one second, three quarters of the 4/3 s pulse, so the sine of 135 degrees
  // gives about 0.854.
  EXPECT_NEAR(icon.getPulse(), 0.5f + 0.5f * std::sin(3.14159265f * 0.75f), 1e-3f);
  // Vertex 6 belongs to quad 1, whose alpha is the bare pulse. Packing the expected value with the
  // same function keeps the rounding equal.
  EXPECT_EQ(icon.getVertexColours()[6] >> 24, packColorRgba8(1, 1, 1, icon.getPulse()) >> 24);

  icon.draw(kDt);
  helper_->flush(-1);
  ASSERT_TRUE(entries().empty());
  entry.flag = 1;
  icon.draw(kDt);
  helper_->flush(-1);
  std::vector<const ovn::RenderCommand*> drawn = entries();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->key, -5005.0f);
  // Moves past the recorded command; otherwise the closing check for an empty list would still
  // find it.
  nextLists();
  // Inactive it still turns.
  entry.flag = 0;
  const float before = icon.getSpinAngle();
  icon.update(kDt);
  // Thirty of the 80 updates in a turn have passed, so the angle cannot wrap back to zero on this
  // update.
  EXPECT_GT(icon.getSpinAngle(), before);
  // Without an entry it draws nothing.
  IconGadgetCapturePoint bare(nullptr, nullptr);
  bare.update(kDt);
  bare.draw(kDt);
  helper_->flush(-1);
  EXPECT_TRUE(entries().empty());
}

TEST_F(CapturePointIconTest, TheFillFollowsTheOwnerWhileAPlayerLives) {
  GadgetStateRecord entry;
  entry.team = 2;
  IconGadgetCapturePoint icon(&entry, nullptr);
  icon.update(kDt);
  EXPECT_EQ(icon.getTeamState(), IconGadgetCapturePoint::kNeutral);
  GameTask* game = GameTask::createInstance(&root_);
  ASSERT_NE(game, nullptr);
  StubPlayer player;
  game->setPlayer(&player);
  struct Case {
    std::int32_t team;
    std::int32_t state;
    std::uint32_t red;
  };
  // The low byte of a packed colour is red, and it alone tells the three cases apart: 250 for the
  // other team, 0 for the player's own and 255 for no owner.
  for (const Case& c : {Case{2, 2, 250}, Case{1, 1, 0}, Case{-1, 0, 255}}) {
    entry.team = c.team;
    icon.update(kDt);
    EXPECT_EQ(icon.getTeamState(), c.state) << c.team;
    EXPECT_EQ(icon.getVertexColours()[0] & 0xFFu, c.red) << c.team;
  }
  // Detaches the player before the local object goes out of scope, since the game task lives on
  // until TearDown.
  game->setPlayer(nullptr);
  // The last case already left the icon neutral, so a real owner is set again to show that the
  // missing player is what makes it neutral.
  entry.team = 2;
  icon.update(kDt);
  EXPECT_EQ(icon.getTeamState(), IconGadgetCapturePoint::kNeutral);
}

}  // namespace
}  // namespace vask::test::capture_point_icon
