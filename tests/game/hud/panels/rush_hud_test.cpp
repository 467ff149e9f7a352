// The rush HUD under the rush manager's messages, over its layouts from
// their writer: a rush through its states, a finish after a reset, the
// showdown's wait for both intros, its result flashes, code 5 and a missing
// layout; and the showdown gauge's needle on its own. Frames of 1/30 s
// (one layout frame each).

#include "game/hud/panels/rush_hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "platform/file/file.h"
#include "tests/support/rush_layout_writer.h"

namespace vask {
namespace {

// Time passes in these tests only through explicit update calls of this length. A message is sent
// and dispatched at once with no time passing, so labels and states can be checked right after it.
// Then frames are run until a part reaches a state, and since one update is one layout frame, the
// number run compares directly with a layout's length.
constexpr float kRushFrame = 1.0f / 30.0f;

// A part without a task counts as not shown, so a false result alone does not prove that a loaded
// part was hidden. The first test asserts the tasks before relying on it.
bool partShown(const RushHudPart& part) {
  return part.task() && (part.task()->flags_ & ovn::D2aTask::kFlagDisplay) != 0;
}

bool partPlays(const RushHudPart& part, const char* label) {
  return part.task() && part.task()->isPlayingLabel(label) && partShown(part);
}

// Each test calls open() itself, because the layout's cursor intro length, or its absence, has to
// be settled before the HUD loads. A test may open several times if it destroys the root's
// children and clears the memory files in between.
class RushHudTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    system_ = message::MessageSystem::create(nullptr);
  }
  void TearDown() override {
    // The HUD is a child of root_, so this destroys it while the message system and the loader
    // still exist. hud_ dangles from here until the next open().
    root_.destroyChildren();
    EXPECT_EQ(RushHud::getInstance(), nullptr);
    system_->destroyNow();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void open(std::uint32_t cursorIntro = ovn::test::kRushCursorIntroFrames, bool withFiles = true) {
    if (withFiles) {
      for (const ovn::test::RushLayoutFile& file : ovn::test::rushLayoutFiles(cursorIntro)) {
        platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
      }
    }
    hud_ = RushHud::createInstance(&root_);
    ASSERT_NE(hud_, nullptr);
    EXPECT_EQ(RushHud::createInstance(&root_), hud_);
    // Loading advances only while the loader is updated between queries. The cap turns a load that
    // never ends into a failed assertion instead of a hang.
    for (int i = 0; i < 1000 && !hud_->query(); ++i) ovn::Loader::getInstance()->update();
    ASSERT_TRUE(hud_->query());
    EXPECT_TRUE(hud_->isReady());
    system_->dispatchMain(0.0f);
  }
  // The category must match the code: it is 1 shifted by code / 20000, so 220121 gives 1 << 11 =
  // 0x800, while small codes such as 5 and 49 need 0x1 passed explicitly.
  void post(std::int32_t code, std::initializer_list<std::int32_t> ints = {}, std::int32_t category = 0x800) {
    message::appendData data;
    for (std::int32_t v : ints) data.pushInt(v);
    message::sendMessage({category, code, -1}, message::ROUTE_LOCAL, false, data);
    system_->dispatchMain(0.0f);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) hud_->hudParallelUpdate(kRushFrame);
  }
  // Frames until the condition holds (at most limit); the count run.
  template <class F>
  int until(F&& done, int limit = 200) {
    int n = 0;
    // The condition is tested before the first frame, so one that already holds returns 0. One
    // that never holds returns the limit without failing, which leaves it to the caller's next
    // check to notice.
    while (!done() && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  RushHud* hud_ = nullptr;
};

// The main part's states seen here are 0 for the intro, 3 for the rush loop and -1 for idle.
// 220121 starts the intro, 220122 the rush, 220123 is a press, 220124 the finish, and 49 resets.
TEST_F(RushHudTest, ARushPlaysFromItsIntroThroughThePressesToItsBurst) {
  open();
  ASSERT_EQ(hud_->cyberCount(), 6u);
  for (std::uint64_t i = 0; i < 6; ++i) ASSERT_NE(hud_->cyber(i).task(), nullptr);
  ASSERT_NE(hud_->mainPart().flash(1).inner().task(), nullptr);
  frames(1);
  EXPECT_FALSE(partShown(hud_->mainPart()));
  EXPECT_FALSE(partShown(hud_->gauge()));

  post(220121);
  EXPECT_TRUE(partPlays(hud_->mainPart(), "in"));
  EXPECT_TRUE(partPlays(hud_->cursor(), "in"));
  EXPECT_TRUE(partPlays(hud_->mainPart().flash(0), "loop_rush"));
  EXPECT_TRUE(partPlays(hud_->mainPart().flash(0).inner(), "loop"));
  post(220123);  // a press before the rush loop does nothing
  EXPECT_EQ(hud_->mainPart().state(), 0);
  until([&] { return hud_->cursor().state() == 1; });
  EXPECT_TRUE(partPlays(hud_->mainPart(), "loop_standby"));
  EXPECT_TRUE(partPlays(hud_->cursor(), "loop"));
  EXPECT_FALSE(partShown(hud_->messagePart()));

  post(220122);
  EXPECT_TRUE(partPlays(hud_->mainPart(), "to_rush"));
  EXPECT_TRUE(partPlays(hud_->cursor(), "out_rush"));
  EXPECT_TRUE(partPlays(hud_->mainPart().flash(1).inner(), "to_rush"));
  until([&] { return hud_->mainPart().state() == 3; });
  EXPECT_TRUE(partPlays(hud_->mainPart(), "loop_rush"));
  EXPECT_EQ(hud_->cursor().state(), -1);
  // The state becomes -1 first; one more frame is run before the display flag is expected to be
  // off.
  frames(1);
  EXPECT_FALSE(partShown(hud_->cursor()));
  // Nobody updates the inner flash: it holds the end of "to_rush".
  EXPECT_EQ(hud_->mainPart().flash(0).inner().state(), 1);

  // During the rush a press sends the main part back through "to_rush", and it has to be looping
  // again within 11 frames.
  post(220123);
  EXPECT_TRUE(partPlays(hud_->mainPart(), "to_rush"));
  EXPECT_LE(until([&] { return hud_->mainPart().state() == 3; }), 11);

  post(220124);
  EXPECT_TRUE(partPlays(hud_->mainPart(), "finish_rush"));
  for (std::uint64_t i = 0; i < 6; ++i) EXPECT_TRUE(partPlays(hud_->cyber(i), "finish_rush"));
  until([&] { return hud_->mainPart().state() == -1; });
  frames(1);
  EXPECT_FALSE(partShown(hud_->mainPart()));
  EXPECT_FALSE(partShown(hud_->cyber(5)));
  EXPECT_EQ(hud_->cyber(0).state(), -1);

  post(49, {}, 0x1);
  EXPECT_EQ(hud_->phase(), RushHud::kIdle);
  EXPECT_EQ(hud_->mainPart().task()->frame(), 0.0f);
}

TEST_F(RushHudTest, TheBurstPlaysRightAfterAReset) {
  open();
  post(220121);
  frames(3);
  post(49, {}, 0x1);
  EXPECT_EQ(hud_->mainPart().state(), -1);
  EXPECT_FALSE(partShown(hud_->cursor()));
  // Unlike a press, the finish is accepted from the idle state; it brings back the main part but
  // neither the cursor nor the gauge.
  post(220124);
  EXPECT_TRUE(partPlays(hud_->mainPart(), "finish_rush"));
  EXPECT_EQ(hud_->cursor().state(), -1);  // idle: hidden at once
  EXPECT_FALSE(partShown(hud_->cursor()));
  EXPECT_FALSE(partShown(hud_->gauge()));
}

// The rush starts on the frame the later of the two intros ends: the main
// part's "in" is 10 frames, the cursor's as given.
TEST_F(RushHudTest, AShowdownWaitsForBothIntros) {
  // The two lengths lie on either side of the main part's 10 frames, so each intro is once the
  // later one: the waits are 10 and 15 frames.
  for (std::uint32_t cursorIntro : {5u, 15u}) {
    SCOPED_TRACE(cursorIntro);
    open(cursorIntro);
    post(220126, {3, 1});  // before the showdown: only stored
    EXPECT_EQ(hud_->gauge().playerCount(), 3);
    frames(2);
    EXPECT_FALSE(partShown(hud_->gauge()));
    EXPECT_EQ(hud_->gauge().state(), -1);

    post(220125);
    EXPECT_EQ(hud_->phase(), RushHud::kShowdownIntro);
    // Starting the showdown clears the count of 3 stored before it.
    EXPECT_EQ(hud_->gauge().playerCount(), 0);
    EXPECT_TRUE(partPlays(hud_->gauge(), "in"));
    const int n = until([&] { return hud_->phase() == RushHud::kRunning; });
    EXPECT_EQ(n, static_cast<int>(std::max(10u, cursorIntro)));
    EXPECT_TRUE(partPlays(hud_->mainPart(), "to_rush"));
    EXPECT_TRUE(partPlays(hud_->cursor(), "out_rush"));
    EXPECT_TRUE(partPlays(hud_->gauge(), "loop"));
    // Without this the next open() would get the existing instance back, still with the previous
    // cursor length.
    root_.destroyChildren();
    platform::file::clearMemoryFiles();
  }
}

struct RushResultCase {
  std::initializer_list<std::int32_t> counts;
  const char* flash;
  float end;
};

TEST_F(RushHudTest, AShowdownEndsInTheFlashOfItsWinnerAndTheNeedleAtItsSide) {
  // Blue needs a strict lead: 3 to 0 wins, while the 2 to 2 tie goes to red. Missing values count
  // as 0, so the empty message also replaces the earlier 1 to 0, which would otherwise have been a
  // lead.
  const RushResultCase cases[] = {{{3}, "flash_blue", 256.0f}, {{2, 2}, "flash_red", -256.0f},
                              {{1, 9}, "flash_red", -256.0f}, {{}, "flash_red", -256.0f}};
  for (const RushResultCase& c : cases) {
    SCOPED_TRACE(c.flash);
    open();
    post(220125);
    post(220126, {1, 0});
    frames(12);
    post(220127, c.counts);
    EXPECT_EQ(hud_->gauge().opponentCount(), c.counts.size() > 1 ? *(c.counts.begin() + 1) : 0);
    EXPECT_EQ(hud_->gauge().state(), 2);
    frames(1);
    const float first = hud_->gauge().needle();
    // A positive product means the needle is already on the winner's side; the second condition
    // means it has not arrived yet.
    EXPECT_TRUE(first * c.end > 0.0f && std::fabs(first) < 256.0f) << first;  // sliding
    until([&] { return hud_->gauge().state() == 3; });
    EXPECT_EQ(hud_->gauge().needle(), c.end);
    const ovn::D2aVarPos* needle = hud_->gauge().task()->findObjectVarPos(ovn::crc32String("n_percent_move"));
    ASSERT_NE(needle, nullptr);
    // All three keys carry the same value, so playing the layout between them cannot move the
    // needle off its end.
    for (std::int32_t key = 0; key < 3; ++key) EXPECT_EQ(needle->channels[0].keyAt(key)->value, c.end);
    EXPECT_TRUE(partPlays(hud_->gauge(), c.flash));
    until([&] { return hud_->gauge().state() == 4; });
    EXPECT_TRUE(partPlays(hud_->gauge(), "out"));
    until([&] { return hud_->gauge().state() == -1; });
    EXPECT_FALSE(partShown(hud_->gauge()));
    root_.destroyChildren();
    platform::file::clearMemoryFiles();
  }
}

TEST_F(RushHudTest, CodeFiveStopsTheElementForGood) {
  open();
  post(5, {}, 0x1);
  EXPECT_FALSE(hud_->getEnabled());
  EXPECT_FALSE(hud_->isVisible());
  post(220121);
  // Taken after the message, so the check is about the frames that follow and not about what the
  // message itself did.
  const float frame = hud_->mainPart().task()->frame();
  frames(5);
  EXPECT_EQ(hud_->mainPart().task()->frame(), frame);
  EXPECT_FALSE(hud_->getEnabled());
}

// Runs the rush, the showdown, the counts, the result and both update calls without any task. The
// count of 4 at the end shows that the numbers are still stored.
TEST_F(RushHudTest, WithoutItsLayoutFileEveryPartStaysWithoutATask) {
  open(ovn::test::kRushCursorIntroFrames, false);
  EXPECT_EQ(hud_->mainPart().task(), nullptr);
  EXPECT_EQ(hud_->gauge().task(), nullptr);
  post(220121);
  post(220125);
  post(220126, {4, 1});
  frames(30);
  post(220127, {4, 1});
  frames(30);
  hud_->hudParallelPostUpdate(kRushFrame);
  EXPECT_EQ(hud_->gauge().playerCount(), 4);
}

// Fractions are cut off, so 4.9 gives 4, and infinity gives 0, not the maximum. A huge finite
// value is capped at 2147483520, the largest float below 2^31; the largest 32-bit integer itself
// would round up to 2^31 as a float and no longer fit.
TEST(ShowdownGaugePart, TheMaxLeadOfAValueThatIsNotAPositiveNumberIsZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<float, std::int32_t> cases[] = {{4.0f, 4},  {4.9f, 4},         {0.5f, 0}, {0.0f, 0},
                                                  {-3.0f, 0}, {std::nanf(""), 0}, {inf, 0},  {-inf, 0},
                                                  {1e12f, 2147483520}};
  for (const auto& [value, lead] : cases) EXPECT_EQ(ShowdownGaugePart::maxLeadOf(value), lead) << value;
}

TEST(ShowdownGaugePart, TheNeedleSpeedsUpByAStepAFrameToTheClampedLead) {
  ShowdownGaugePart gauge;
  gauge.setMaxLead(4);
  gauge.setCounts(6, 0);  // a lead of 6, clamped to 4: 4 x 38.4 - 19.2
  // The speed grows by 250 per call whatever the frame time is, and stops at 1000. The tiny frame
  // time keeps the needle from reaching its target meanwhile.
  const float speeds[] = {250.0f, 500.0f, 750.0f, 1000.0f, 1000.0f};
  for (float speed : speeds) {
    gauge.updateNeedle(0.001f);
    EXPECT_FLOAT_EQ(gauge.speed(), speed);
  }
  gauge.updateNeedle(0.0f);  // dt 0 still speeds up, moves nothing
  EXPECT_FLOAT_EQ(gauge.speed(), 1000.0f);
  for (int i = 0; i < 100; ++i) gauge.updateNeedle(1.0f / 30.0f);
  EXPECT_FLOAT_EQ(gauge.position(), 134.4f);
  // The drawn needle shakes around the position by at most kJitter, so the position is compared as
  // a float and the needle within that band.
  EXPECT_LE(std::fabs(gauge.needle() - 134.4f), ShowdownGaugePart::kJitter);
  gauge.setCounts(0, 6);
  for (int i = 0; i < 100; ++i) gauge.updateNeedle(1.0f / 30.0f);
  // This is -153.6 - 19.2 = -172.8. The half step of 19.2 is subtracted on both sides, so the
  // target is not the mirror image of 134.4.
  EXPECT_FLOAT_EQ(gauge.position(), -4.0f * 38.4f - 19.2f);
}

TEST(ShowdownGaugePart, WithoutALeadOrAUsableFrameTimeTheNeedleStaysPut) {
  ShowdownGaugePart gauge;
  // A maximum lead of 0 keeps the position at 0 even with a lead of 9; the jitter remains.
  gauge.setMaxLead(0);
  gauge.setCounts(9, 0);
  for (int i = 0; i < 60; ++i) {
    gauge.updateNeedle(1.0f / 30.0f);
    EXPECT_EQ(gauge.position(), 0.0f);
    EXPECT_LE(std::fabs(gauge.needle()), ShowdownGaugePart::kJitter);
  }
  gauge.setMaxLead(4);
  // The difference of these counts does not fit in 32 bits, yet the lead has to come out negative
  // and clamped to -4.
  gauge.setCounts(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  for (float dt : {std::nanf(""), std::numeric_limits<float>::infinity(), -1.0f, 1e30f}) {
    gauge.updateNeedle(dt);
    EXPECT_TRUE(std::isfinite(gauge.needle())) << dt;
  }
  EXPECT_FLOAT_EQ(gauge.position(), -4.0f * 38.4f - 19.2f);  // the huge dt lands on the target
  // Still speeding down when the lead turns: the momentum of a long frame
  // stops at the gauge's end.
  for (int i = 0; i < 4; ++i) gauge.updateNeedle(0.001f);
  // The lead of 12 is clamped to 4, which puts the target at 134.4 while the needle still moves
  // the other way. The long frame therefore carries it away from the target, and the gauge's end
  // is what bounds it.
  gauge.setCounts(6, -6);
  gauge.updateNeedle(1e30f);
  EXPECT_EQ(gauge.position(), -ShowdownGaugePart::kResultX);
}

}  // namespace
}  // namespace vask
