// The challenge-mission HUD and its widgets: the nine-slice's 54 vertices
// and the boxes' 108, the remaining time's format, hidden boxes, the icon
// row's slots and results, and the conversation with the mission manager by
// message (panel, banners of 1/3 + 3 + 1/3 s and 1/3 + 5 + 1/3 s, the
// answers 220067 and 220068, the clear sound, the close), with results and
// closes while idle ignored.
#include "game/hud/hud_challenge_mission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "game/ui/pack_color.h"
#include "tests/game/ui/d2a_layout_files.h"

namespace vask {
namespace {

constexpr float kChallengeFrame = 1.0f / 30.0f;

TEST(ChallengeWidgets, TheNineSliceCutsItsRecordIntoFiftyFourVertices) {
  const HudNineSliceRecord record = {{0, 0, 1, 1}, {0, 0}, {460, 184}, {64, 64, 64, 64}, {128, 128}};
  HudNineSlice slice("ui_hud_bg_challenge_00_00", record);
  EXPECT_TRUE(slice.load());  // no loader: the texture fails at once
  slice.setPosition(243.0f, 161.0f);
  const float tint[4] = {0.0f, 0.0f, 0.0f, 0.752941f};
  slice.setTint(tint);
  slice.setVisible(true);
  slice.refresh();
  EXPECT_EQ(HudNineSlice::kVertexCount, 54);
  // The top-left corner of the top-left cell is the panel's (13, 69); the
  // bottom-right corner of the last cell its (473, 253).
  EXPECT_FLOAT_EQ(slice.positions()[0][0], 13.0f);
  EXPECT_FLOAT_EQ(slice.positions()[0][1], 69.0f);
  EXPECT_FLOAT_EQ(slice.positions()[48 + 4][0], 473.0f);
  EXPECT_FLOAT_EQ(slice.positions()[48 + 4][1], 253.0f);
  EXPECT_FLOAT_EQ(slice.uvs()[0][0], 0.0f);
  EXPECT_FLOAT_EQ(slice.uvs()[48 + 4][1], 1.0f);
  for (int i = 0; i < 54; ++i) ASSERT_EQ(slice.colors()[i], packColorRgba8(0, 0, 0, 0.752941f)) << i;
  // Not visible: no rebuild.
  slice.setVisible(false);
  slice.setPosition(0.0f, 0.0f);
  slice.refresh();
  EXPECT_FLOAT_EQ(slice.positions()[0][0], 13.0f);
}

TEST(ChallengeWidgets, TheRemainingTimeShowsMinutesAndSeconds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float limit, elapsed;
    const char* shown;
  } cases[] = {{125.7f, 0.0f, "02:05"}, {300.0f, 0.5f, "04:59"}, {60.0f, 60.0f, "00:00"},
               {1e9f, 0.0f, "99:59"},   {nan, 1.0f, "00:00"},   {5.0f, 9.0f, "00:00"}};
  for (const auto& c : cases) {
    char text[16];
    ChallengeCounterBoxes::formatRemaining(text, c.limit, c.elapsed);
    EXPECT_STREQ(text, c.shown) << c.limit << " " << c.elapsed;
  }
}

TEST(ChallengeWidgets, ABoxWithoutTimeOrTargetIsHidden) {
  ChallengeCounterBoxes boxes;
  EXPECT_TRUE(boxes.load());
  EXPECT_EQ(ChallengeCounterBoxes::kVertexCount, 108);
  const struct {
    float elapsed;
    std::int32_t target;
  } cases[] = {{0.0f, 0}, {1.5f, 0}, {0.0f, 4}, {2.0f, 3}};
  for (const auto& c : cases) {
    boxes.elapsed_ = c.elapsed;
    boxes.limit_ = 10.0f;
    boxes.target_ = c.target;
    boxes.update();
    EXPECT_EQ(boxes.timeShown(), c.elapsed > 0.0f);
    EXPECT_EQ(boxes.countShown(), c.target > 0);
    const std::uint32_t white = packColorRgba8(1, 1, 1, 1);
    EXPECT_EQ(boxes.colors()[0], c.elapsed > 0.0f ? white : 0u);
    EXPECT_EQ(boxes.colors()[107], c.target > 0 ? white : 0u);
  }
  // The count box stands 204 pixels right of the time box.
  EXPECT_FLOAT_EQ(boxes.positions()[54][0] - boxes.positions()[0][0], 204.0f);
}

TEST(ChallengeWidgets, TheIconRowMarksItsSlotsAndTheResultOfTheHighlightedOne) {
  ChallengeIconRow row;
  row.setBase(77.0f, 62.0f);
  EXPECT_TRUE(row.load());
  row.setVisible(true);
  row.setCount(3);
  EXPECT_FALSE(row.isTitleMode());
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(row.slotState(i), i < 3 ? 1 : 0) << i;
  // Slot 2 sits 80 pixels right of slot 0; the atlas cell of "undecided".
  EXPECT_FLOAT_EQ(row.positions()[12][0] - row.positions()[0][0], 80.0f);
  EXPECT_FLOAT_EQ(row.uvs()[0][0], 0.5f);
  row.setSlotState(8, 2);
  row.setSlotState(-1, 2);
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(row.slotState(i), i < 3 ? 1 : 0) << i;
  const struct {
    std::int32_t slot, kind, state;
  } results[] = {{0, 1, 2}, {1, 2, 3}, {2, 7, 3}};
  for (const auto& r : results) {
    row.appear(r.slot);
    for (int i = 0; i < 11; ++i) row.update(kChallengeFrame);
    EXPECT_EQ(row.animState(), ChallengeIconRow::kIdle);
    EXPECT_EQ(row.colors()[48] >> 24, 255u);  // the highlight is in
    row.result(r.kind);
    for (int i = 0; i < 11; ++i) row.update(kChallengeFrame);
    EXPECT_EQ(row.slotState(r.slot), r.state) << r.kind;
    EXPECT_EQ(row.colors()[48] >> 24, 0u);
  }
  // A slot past the row has no highlight.
  row.appear(9);
  for (int i = 0; i < 11; ++i) row.update(kChallengeFrame);
  EXPECT_EQ(row.colors()[48] >> 24, 0u);
  row.setCount(1);
  EXPECT_TRUE(row.isTitleMode());
}

class ChallengeHudTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    system_ = message::MessageSystem::create(nullptr);
    hud_ = HudChallengeMission::seTask(root_);
    ASSERT_NE(hud_, nullptr);
    for (int pass = 0; pass < 100 && !hud_->query(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_TRUE(hud_->query());
    answers_ = new message::MessageSubscription(0x800, [this](const message::messageData& m) {
      if (m.code == HudChallengeMission::kCodeInfoUp || m.code == HudChallengeMission::kCodeResultShown) {
        heard_.push_back({m.code, frames_});
      }
    });
  }
  void TearDown() override {
    delete answers_;
    root_->destroyChildren();
    EXPECT_EQ(HudChallengeMission::getInstance(), nullptr);
    system_->destroyNow();
    D2aLayoutFiles::TearDown();
  }
  void frame() {
    ++frames_;
    hud_->collisionParallelUpdate(kChallengeFrame);
    hud_->collisionParallelPostUpdate(kChallengeFrame);
    system_->dispatchMain(kChallengeFrame);
  }
  // Frames until code is heard (at most limit); the frame it came in, -1.
  std::int32_t until(std::int32_t code, std::int32_t limit = 600) {
    for (std::int32_t i = 0; i < limit; ++i) {
      for (const auto& [heard, at] : heard_) {
        if (heard == code) {
          heard_.clear();
          return at;
        }
      }
      frame();
    }
    return -1;
  }
  void post(std::int32_t code, std::vector<std::int32_t> values = {}) {
    message::appendData data;
    for (std::int32_t v : values) data.intsB.push(v);
    message::sendMessage({1 << (code / 20000), code, 0}, message::ROUTE_LOCAL, false, data);
    system_->dispatchMain(0.0f);
  }

  message::MessageSystem* system_ = nullptr;
  HudChallengeMission* hud_ = nullptr;
  message::MessageSubscription* answers_ = nullptr;
  std::vector<std::pair<std::int32_t, std::int32_t>> heard_;
  std::int32_t frames_ = 0;
};

TEST_F(ChallengeHudTest, TheManagersConversationRunsThroughPanelBannersAndAnswers) {
  EXPECT_EQ(hud_->kind(), 0x40000u);
  post(HudChallengeMission::kCodeResult, {0, 1});  // idle: nothing to judge
  post(HudChallengeMission::kCodeClose);
  EXPECT_EQ(hud_->state(), HudChallengeMission::kIdle);
  frame();
  EXPECT_EQ(hud_->drawnFrames(), 0);

  post(HudChallengeMission::kCodeShow, {0, 3});
  EXPECT_EQ(hud_->state(), HudChallengeMission::kEntering);
  EXPECT_EQ(hud_->panel().header_.icons().count(), 3);
  // The panel enters for 1 s, then the start banner runs 1/3 + 3 + 1/3 s.
  const std::int32_t start = frames_;
  played();
  const std::int32_t up = until(HudChallengeMission::kCodeInfoUp);
  ASSERT_GT(up, 0);
  EXPECT_NEAR((up - start) * kChallengeFrame, 1.0f + 1.0f / 3 + 3.0f + 1.0f / 3, 0.25f);
  EXPECT_EQ(hud_->state(), HudChallengeMission::kRunning);
  EXPECT_GT(hud_->drawnFrames(), 0);

  // Clear: its sound, then 1/3 + 5 + 1/3 s before 220068.
  played();
  post(HudChallengeMission::kCodeResult, {0, 1});
  EXPECT_EQ(played().last, "SYS_CHALLENGE_CLEAR");
  const std::int32_t cleared = frames_;
  const std::int32_t shown = until(HudChallengeMission::kCodeResultShown);
  ASSERT_GT(shown, 0);
  EXPECT_NEAR((shown - cleared) * kChallengeFrame, 1.0f / 3 + 5.0f + 1.0f / 3, 0.25f);
  EXPECT_EQ(hud_->panel().header_.icons().slotState(0), ChallengeIconRow::kCleared);

  // The next mission starts at once (the panel is up); its failure has no
  // sound, an unknown kind no banner (only the information's fade out).
  post(HudChallengeMission::kCodeShow, {1, 3});
  EXPECT_EQ(hud_->state(), HudChallengeMission::kStarting);
  EXPECT_EQ(hud_->missionIndex(), 1);
  ASSERT_GT(until(HudChallengeMission::kCodeInfoUp), 0);
  played();
  post(HudChallengeMission::kCodeResult, {1, 2});
  EXPECT_EQ(played().count, 0u);
  ASSERT_GT(until(HudChallengeMission::kCodeResultShown), 0);
  EXPECT_EQ(hud_->panel().header_.icons().slotState(1), ChallengeIconRow::kFailed);
  post(HudChallengeMission::kCodeShow, {2, 3});
  ASSERT_GT(until(HudChallengeMission::kCodeInfoUp), 0);
  post(HudChallengeMission::kCodeResult, {2, 9});
  EXPECT_EQ(hud_->banner().phase_, ChallengeMissionBanner::kHidden);
  const std::int32_t odd = frames_;
  const std::int32_t oddShown = until(HudChallengeMission::kCodeResultShown);
  ASSERT_GT(oddShown, 0);
  EXPECT_LT((oddShown - odd) * kChallengeFrame, 1.5f);

  post(HudChallengeMission::kCodeClose);
  EXPECT_EQ(hud_->state(), HudChallengeMission::kClosing);
  for (int i = 0; i < 60 && hud_->state() != HudChallengeMission::kIdle; ++i) frame();
  EXPECT_EQ(hud_->state(), HudChallengeMission::kIdle);
}

TEST_F(ChallengeHudTest, OneMissionShowsTheTitleAndHiddenHudsKeepRunning) {
  post(HudChallengeMission::kCodeShow, {0, 1});
  EXPECT_TRUE(hud_->panel().header_.icons().isTitleMode());
  post(1);  // the hero's hold hides the HUD; it still runs
  const std::int32_t drawn = hud_->drawnFrames();
  ASSERT_GT(until(HudChallengeMission::kCodeInfoUp), 0);
  EXPECT_EQ(hud_->drawnFrames(), drawn);
  post(4);
  frame();
  EXPECT_EQ(hud_->drawnFrames(), drawn + 1);
  post(5);  // for good
  post(4);
  frame();
  EXPECT_EQ(hud_->drawnFrames(), drawn + 1);
}

}  // namespace
}  // namespace vask
