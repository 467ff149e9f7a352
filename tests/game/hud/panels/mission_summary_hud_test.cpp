// The mission summary panel under its messages: opening, closing, text
// changes and the boss mode on their timers, the countdown's reports and
// answers, and the counter's changes. Frames of 1/30 s; the textures are
// absent (a failed load ends the loading like a finished one).

#include "game/hud/panels/mission_summary_hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "platform/file/file.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/font.h"
#include "engine/text/text_tag_helper.h"
#include "game/ui/hud_utility.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/engine/text/glyph_font_fixture.h"
#include "tests/support/hud_common_layout_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using message::appendData;
using message::messageData;

constexpr float kSummaryFrame = 1.0f / 30.0f;
constexpr std::int32_t kSummaryKey = 0x1234;

// The panel under its message system; Base is the plain gtest fixture or
// the renderer's DrawTest, whose set-up runs first. prepare() runs before
// the panel is made, release() after it is gone.
template <class Base>
class SummaryFixture : public Base {
protected:
  void SetUp() override {
    Base::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    prepare();
    system_ = message::MessageSystem::create(nullptr);
    hud_ = MissionSummaryHud::createInstance(&root_);
    EXPECT_EQ(MissionSummaryHud::createInstance(&root_), hud_);
    EXPECT_EQ(MissionSummaryHud::createInstance(nullptr), hud_);
    listener_ = std::make_unique<message::MessageSubscription>(0x800, [this](const messageData& m) {
      if (m.code >= 220075 && m.code <= 220080 && m.code != 220078 && m.code != 220079) received_.push_back(m);
    });
    for (int pass = 0; pass < 1000 && !hud_->query(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_TRUE(hud_->query());
    EXPECT_TRUE(hud_->isReady());
    EXPECT_FALSE(hud_->isVisible());
    system_->dispatchMain(kSummaryFrame);
  }
  void TearDown() override {
    listener_.reset();
    root_.destroyChildren();
    EXPECT_EQ(MissionSummaryHud::getInstance(), nullptr);
    system_->destroyNow();
    release();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    Base::TearDown();
  }
  virtual void prepare() {}
  virtual void release() {}
  void frame(float dt = kSummaryFrame) {
    hud_->hudParallelUpdate(dt);
    hud_->hudParallelPostUpdate(dt);
    system_->dispatchMain(dt);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  void post(std::int32_t code, std::vector<std::int32_t> ints = {}, std::vector<std::uint8_t> bytes = {},
            std::int32_t tag = -1) {
    appendData data;
    for (std::int32_t v : ints) data.pushInt(v);
    for (std::uint8_t b : bytes) data.bools.push(b);
    message::sendMessage({1 << (code / 20000), code, tag}, message::ROUTE_LOCAL, false, data);
    system_->dispatchMain(0.0f);
  }
  std::vector<messageData> take(std::int32_t code) {
    std::vector<messageData> out;
    for (const messageData& m : received_) {
      if (m.code == code) out.push_back(m);
    }
    return out;
  }
  // Shows the panel with a countdown and runs it to ticking.
  void showTicking(std::int32_t seconds) {
    post(220070, {kSummaryKey, seconds, 0}, {1});
    for (int i = 0; i < 200 && hud_->countdownState() != 2; ++i) frame();
    ASSERT_EQ(hud_->mainState(), MissionSummaryHud::kShown);
    ASSERT_EQ(hud_->countdownState(), 2);
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  MissionSummaryHud* hud_ = nullptr;
  std::unique_ptr<message::MessageSubscription> listener_;
  std::vector<messageData> received_;
};

using MissionSummaryHudTest = SummaryFixture<::testing::Test>;

// 220070 with a countdown of 10: the panel opens (5/6 s), the countdown
// appears (1/3 s) and then reports 9 .. 0 a second apart and its end; the
// pending requests for 5 and 20 are answered when the count reaches 5 and
// at the next drop, with their tags.
TEST_F(MissionSummaryHudTest, TheCountdownReportsEverySecondItsEndAndAnswersItsRequests) {
  post(220070, {kSummaryKey, 10, 0}, {1});
  EXPECT_TRUE(hud_->isVisible());
  EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kOpening);
  EXPECT_TRUE(hud_->isCountdownShown());
  EXPECT_STREQ(hud_->minutesText(), "00");
  EXPECT_STREQ(hud_->secondsText(), "10");
  post(220079, {5}, {}, 71);
  post(220079, {20}, {}, 72);
  std::vector<int> dropFrames;
  std::vector<std::int32_t> values;
  for (int i = 0; i < 30 * 14; ++i) {
    const std::size_t before = take(220076).size();
    frame();
    const std::vector<messageData> drops = take(220076);
    if (drops.size() > before) {
      dropFrames.push_back(i);
      values.push_back(drops.back().data.intsA.at(0));
    }
  }
  EXPECT_EQ(values, (std::vector<std::int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  ASSERT_EQ(dropFrames.size(), 10u);
  for (std::size_t i = 1; i < dropFrames.size(); ++i) EXPECT_EQ(dropFrames[i] - dropFrames[i - 1], 30);
  // Opening, appearing, then a second of accumulation.
  EXPECT_NEAR(dropFrames[0], 25 + 10 + 30, 2);
  const std::vector<messageData> ends = take(220077);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].data.bools.at(0), 1);
  EXPECT_EQ(ends[0].data.routing, message::ROUTE_LOCAL);
  // Target 0: the key of the stage rule's unkeyed time-limit trigger.
  EXPECT_EQ(ends[0].data.tag, 0);
  const std::vector<messageData> answers = take(220080);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].data.tag, 72);  // 20 at the first drop
  EXPECT_EQ(answers[0].data.intsA.at(0), 9);
  EXPECT_EQ(answers[1].data.tag, 71);
  EXPECT_EQ(answers[1].data.intsA.at(0), 5);
  EXPECT_STREQ(hud_->secondsText(), "00");
}

TEST_F(MissionSummaryHudTest, TheCountdownTextsAndTheConditionOfItsAnswer) {
  struct Case {
    std::uint32_t seconds;
    const char* minutes;
    const char* secs;
  };
  for (const Case& c : {Case{75, "01", "15"}, Case{5, "00", "05"}, Case{4294967295u, "71582788", "15"}}) {
    hud_->setCountdownSeconds(c.seconds);
    EXPECT_STREQ(hud_->minutesText(), c.minutes) << c.seconds;
    EXPECT_STREQ(hud_->secondsText(), c.secs) << c.seconds;
  }
  messageData request;
  request.data.pushInt(5);
  appendData at5, at6;
  at5.pushInt(5);
  at6.pushInt(6);
  EXPECT_TRUE(MissionSummaryHud::isCountdownReached(220080, request, at5));
  EXPECT_FALSE(MissionSummaryHud::isCountdownReached(220080, request, at6));
  EXPECT_FALSE(MissionSummaryHud::isCountdownReached(220081, request, at5));
  EXPECT_TRUE(MissionSummaryHud::isCountdownReached(220080, messageData(), appendData()));  // both read 0
}

// A long frame takes one second only; the pause (46), the hold (220078)
// and the event freeze (1) stop it, and 49, the hold's release and 100005
// let it go on. Negative seconds count as none.
TEST_F(MissionSummaryHudTest, PausesHoldsAndFreezesStopTheCountdown) {
  showTicking(10);
  frame(2.5f);
  EXPECT_EQ(hud_->countdownSeconds(), 9u);
  frame(0.0f);
  EXPECT_EQ(hud_->countdownSeconds(), 8u);  // 1.5 s accumulated
  struct Step {
    std::int32_t stop;
    std::vector<std::uint8_t> stopBytes;
    std::int32_t go;
    std::vector<std::uint8_t> goBytes;
  };
  for (const Step& s : {Step{46, {}, 49, {}}, Step{220078, {1}, 220078, {0}}, Step{1, {}, 100005, {}}}) {
    SCOPED_TRACE(s.stop);
    const std::uint32_t before = hud_->countdownSeconds();
    post(s.stop, {}, s.stopBytes);
    frame(3.0f);
    EXPECT_EQ(hud_->countdownSeconds(), before);
    post(s.go, {}, s.goBytes);
    frame(1.5f);
    EXPECT_EQ(hud_->countdownSeconds(), before - 1);
  }
  post(220070, {kSummaryKey, -1, 0}, {1});
  EXPECT_EQ(hud_->countdownSeconds(), 0u);
  EXPECT_STREQ(hud_->minutesText(), "00");
}

TEST_F(MissionSummaryHudTest, StopRemovesTheCountdownWithItsEnd) {
  for (const std::int32_t code : {220073, 160015}) {
    SCOPED_TRACE(code);
    received_.clear();
    showTicking(30);
    post(code);
    frame();
    EXPECT_FALSE(hud_->isCountdownShown());
    EXPECT_EQ(hud_->countdownState(), 3);
    ASSERT_EQ(take(220077).size(), 1u);
    EXPECT_EQ(take(220077)[0].data.bools.at(0), 1);
    post(code);  // nothing shown: nothing sent
    frame();
    EXPECT_EQ(take(220077).size(), 1u);
    post(220072);
    frames(11);
    EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kHidden);
  }
}

// Closing: at once while hidden; after 1/3 s when shown; a close during the
// opening waits for it to end (it used to be dropped, leaving its requester
// waiting); a show while closing changes only the countdown and the
// counter-shown flag.
TEST_F(MissionSummaryHudTest, ClosesAnswerWith220075) {
  post(220072);
  frame();
  EXPECT_EQ(take(220075).size(), 1u);

  post(220070, {kSummaryKey, 0, 0}, {0});
  frames(10);
  post(220072);
  EXPECT_TRUE(hud_->isClosePending());
  frames(14);
  EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kOpening);
  frames(1);
  EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kClosing);
  post(220070, {kSummaryKey, 75, 1}, {1});
  EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kClosing);
  EXPECT_TRUE(hud_->isCountdownShown());
  EXPECT_EQ(hud_->countdownSeconds(), 75u);
  frames(9);
  EXPECT_EQ(take(220075).size(), 1u);
  frames(1);
  EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kHidden);
  EXPECT_FALSE(hud_->isVisible());
  EXPECT_FALSE(hud_->isCountdownShown());
  EXPECT_EQ(take(220075).size(), 2u);
}

// Mode 1 opens the boss mode: 5/6 s, two pulses of 0.9666 s and 1.5 s to
// settle; a text change runs 0.5 s and flashes.
TEST_F(MissionSummaryHudTest, BossModeAndTextChangeRunTheirSteps) {
  post(220070, {kSummaryKey, 0, 1}, {0});
  EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kBossOpening);
  const float total = 0.8333333f + 2 * 0.96666664f + 1.5f;
  int count = 0;
  while (hud_->mainState() == MissionSummaryHud::kBossOpening && count < 1000) {
    frame();
    ++count;
  }
  EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kBossShown);
  EXPECT_NEAR(count * kSummaryFrame, total, 2 * kSummaryFrame);
  post(220070, {kSummaryKey, 0, 0}, {0});
  EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kTextChange);
  frames(15);
  EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kShown);
  EXPECT_EQ(hud_->flashState(), 1);
  frames(20);
  EXPECT_EQ(hud_->flashState(), 0);
  // 220071 with seconds 0 in a run of its mode only changes the text.
  post(220071, {kSummaryKey, 0, 0}, {0});
  EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kShown);
  post(220071, {kSummaryKey, 30, 0}, {1});
  EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kTextChange);
}

// The counter: a total of 0 while hidden shows nothing; shown, a change
// animates 1/3 s and a second change meanwhile overwrites the pending pair.
TEST_F(MissionSummaryHudTest, CounterChangesQueueOnePendingPair) {
  post(220081, {1, 0});
  EXPECT_FALSE(hud_->isCounterShown());
  post(220070, {kSummaryKey, 0, 0}, {0});
  frames(26);
  ASSERT_EQ(hud_->mainState(), MissionSummaryHud::kShown);
  post(220081, {9, 20});
  EXPECT_TRUE(hud_->isCounterShown());
  EXPECT_EQ(hud_->counterState(), 1);
  frames(16);
  EXPECT_EQ(hud_->counterState(), 2);
  EXPECT_EQ(hud_->counterValues()[0], 9);
  post(220081, {10, 20});
  EXPECT_EQ(hud_->counterState(), 4);
  post(220081, {11, 20});
  post(220081, {12, 20});
  EXPECT_EQ(hud_->counterValues()[4], 12);
  frames(11);
  EXPECT_EQ(hud_->counterValues()[0], 10);
  EXPECT_EQ(hud_->counterValues()[2], 12);
  EXPECT_EQ(hud_->counterState(), 4);
  frames(11);
  EXPECT_EQ(hud_->counterState(), 2);
  EXPECT_EQ(hud_->counterValues()[0], 12);
  post(220074);
  EXPECT_FALSE(hud_->isCounterShown());
  frames(11);
  EXPECT_EQ(hud_->counterState(), 0);
  EXPECT_EQ(hud_->counterValues()[1], 0);
  // The remaining count of any values (drawn each frame) wraps instead of
  // overflowing.
  post(220082, {2});
  post(220081, {-2147483647 - 1, 2147483647});
  frames(20);
  EXPECT_EQ(hud_->counterKind(), 2);
  EXPECT_EQ(hud_->counterState(), 2);
}

// The box the vertices [first, first + count) of a batch cover: centre x,
// centre y, width, height.
template <class Batch>
std::vector<float> summaryBoxOf(const Batch& batch, std::uint32_t first, std::uint32_t count) {
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
  for (std::uint32_t i = first; i < first + count; ++i) {
    for (int c = 0; c < 2; ++c) {
      lo[c] = std::min(lo[c], batch.positions[i][c]);
      hi[c] = std::max(hi[c], batch.positions[i][c]);
    }
  }
  return {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, hi[0] - lo[0], hi[1] - lo[1]};
}

// The window of a one-line text is 930 x 64 about (960, 82), of a two-line
// text 930 x 100 about (960, 66); the counter band stays at (680, 132).
// A quarter second into the opening the window is 593 wide at alpha
// (128 + 127 x 0.5) / 255; closed, every quad is transparent.
TEST_F(MissionSummaryHudTest, TheWindowFollowsItsLinesAndItsOpening) {
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
      {{.key = "SYS_MES_one", .text = u"One line"}, {.key = "SYS_MES_two", .text = u"First<br>Second"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  struct Case {
    const char* key;
    std::vector<float> window;
  };
  for (const Case& c : {Case{"SYS_MES_one", {960, 82, 930, 64}}, Case{"SYS_MES_two", {960, 66, 930, 100}}}) {
    SCOPED_TRACE(c.key);
    post(220070, {static_cast<std::int32_t>(ovn::crc32String(c.key)), 0, 0}, {0});
    frame(0.25f);
    std::vector<float> box = summaryBoxOf(hud_->windowBatch(), 0, 54);
    EXPECT_NEAR(box[2], 593.0f, 1e-3f);
    EXPECT_EQ(hud_->windowBatch().colors[0] >> 24, 192u);  // (128 + 63.5) / 255 of 255, rounded
    EXPECT_TRUE(hud_->isGlowOn());
    frames(20);
    ASSERT_EQ(hud_->mainState(), MissionSummaryHud::kShown);
    EXPECT_FALSE(hud_->isGlowOn());
    box = summaryBoxOf(hud_->windowBatch(), 0, 54);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[i], c.window[i], 1e-3f) << i;
    EXPECT_EQ(hud_->windowBatch().colors[0], 0xFFFFFFFFu);
    post(220081, {1, 3});
    frames(16);
    box = summaryBoxOf(hud_->windowBatch(), 72, 18);
    EXPECT_NEAR(box[0], 680.0f, 1e-3f);
    EXPECT_NEAR(box[1], 132.0f, 1e-3f);
    EXPECT_NEAR(box[2], 300.0f, 1e-3f);
    post(220074);
    post(220072);
    frames(12);
    ASSERT_EQ(hud_->mainState(), MissionSummaryHud::kHidden);
    for (std::uint32_t i = 0; i < MissionSummaryHud::WindowBatch::kCount; ++i) {
      EXPECT_EQ(hud_->windowBatch().colors[i], 0u) << i;
    }
  }
  ovn::TextDatabaseSystem::destroyInstance();
}

// The boss mode's icons settle at 63 x 63 beside the window, red; the
// flash pairs of a text change are turned by a quarter of a right angle.
TEST_F(MissionSummaryHudTest, TheBossIconsSettleBesideTheWindow) {
  post(220070, {kSummaryKey, 0, 1}, {0});
  while (hud_->mainState() == MissionSummaryHud::kBossOpening) frame();
  const std::vector<float> left = summaryBoxOf(hud_->iconBatch(), 0, 6);
  const std::vector<float> right = summaryBoxOf(hud_->iconBatch(), 6, 6);
  EXPECT_NEAR(left[0], 580.0f, 1e-3f);
  EXPECT_NEAR(right[0], 1340.0f, 1e-3f);
  EXPECT_NEAR(left[2], 63.0f, 1e-3f);
  EXPECT_EQ(hud_->iconBatch().colors[0], 0xFF0000FFu);  // red, red in the low byte
  EXPECT_EQ(hud_->ringBatch().colors[0], 0u);
}

// The countdown's end goes to this machine offline and on the host
// (routing 1), to the host only on a client (routing 2), where the host
// delivers it.
TEST_F(MissionSummaryHudTest, TheCountdownsEndIsRoutedToTheHostFromAClient) {
  struct Case {
    const char* where;
    bool online;
    bool host;
    std::int32_t routing;
  };
  for (const Case& c : {Case{"offline", false, false, message::ROUTE_LOCAL},
                        Case{"host", true, true, message::ROUTE_LOCAL},
                        Case{"client", true, false, message::ROUTE_HOST}}) {
    SCOPED_TRACE(c.where);
    received_.clear();
    std::unique_ptr<ovn::test::PeerSimulator> peers;
    if (c.online) {
      peers = std::make_unique<ovn::test::PeerSimulator>(c.host ? 0 : 2, 0, std::initializer_list<std::int32_t>{0, 2});
    }
    showTicking(1);
    frames(31);
    ASSERT_EQ(take(220076).size(), 1u);
    std::vector<messageData> ends = take(220077);
    std::vector<ovn::test::PeerSimulator::Forward> forwards;
    if (peers) {
      for (const auto& f : peers->takeForwards()) {
        if (f.message.code == 220077) forwards.push_back(f);
      }
    }
    if (c.routing == message::ROUTE_HOST) {
      EXPECT_TRUE(ends.empty());
      ASSERT_EQ(forwards.size(), 1u);
      EXPECT_EQ(forwards[0].member, 0);
      ends.push_back(forwards[0].message);
    } else {
      EXPECT_TRUE(forwards.empty());
    }
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].data.routing, c.routing);
    EXPECT_EQ(ends[0].data.bools.at(0), 1);
    post(220072);
    frames(11);
    ASSERT_EQ(hud_->mainState(), MissionSummaryHud::kHidden);
  }
}

// The panel drawn through the renderer: its text in font 1 (the layout's)
// from the text database, its counter's numbers in font 16.
class MissionSummaryDrawTest : public SummaryFixture<ovn::test::DrawTest> {
protected:
  static constexpr std::int32_t kDigitFont = 16;
  void prepare() override {
    setDepthMode(false);
    ovn::UnicodeHelper::create();
    ovn::Font::create();
    ovn::TextTagHelper::createInstance();
    ASSERT_TRUE(ovn::test::makeGlyphFont(1, u"AB"));
    const std::vector<std::uint8_t> layout = ovn::test::writeD2b(ovn::test::hudCommonLayout());
    platform::file::addMemoryFile(hudUtility::kLayoutFile, layout.data(), layout.size());
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{.key = "SYS_MES_ab", .text = u"AB"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  void release() override {
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::TextTagHelper::destroyInstance();
    ovn::Font::destroy();
    ovn::UnicodeHelper::destroy();
  }
  // One frame of dt; the glyphs of fontId it drew. The frame then ends as
  // the renderer's swap ends it: lists rotated, draw memory back to 0.
  std::vector<ovn::test::DrawnGlyph> drawFrame(std::int32_t fontId, float dt = kSummaryFrame) {
    frame(dt);
    std::vector<ovn::test::DrawnGlyph> drawn = ovn::test::drawnGlyphs(fontId);
    helper_->flushFrame();
    nextLists();
    helper_->swap();
    return drawn;
  }
  void drawFrames(int count) {
    for (int i = 0; i < count; ++i) drawFrame(1);
  }
  void showAb() { post(220070, {static_cast<std::int32_t>(ovn::crc32String("SYS_MES_ab")), 0, 0}, {0}); }
};

// The text stays transparent for the first 0.5 s of the opening, then
// fades in until the opening ends at 5/6 s.
TEST_F(MissionSummaryDrawTest, TheTextIsTransparentForTheFirstHalfSecondOfTheOpening) {
  showAb();
  struct Step {
    float dt;      // frame length
    float t;       // time into the opening after it
    int minAlpha;  // of every glyph drawn; -1: none drawn or all transparent
    int maxAlpha;
  };
  const Step steps[] = {{0.05f, 0.05f, -1, -1}, {0.2f, 0.25f, -1, -1}, {0.2f, 0.45f, -1, -1},
                        {0.04f, 0.49f, -1, -1}, {0.1f, 0.59f, 50, 90},  {0.1f, 0.69f, 120, 165},
                        {0.2f, 0.89f, 255, 255}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.t);
    const std::vector<ovn::test::DrawnGlyph> drawn = drawFrame(1, s.dt);
    int lo = 256, hi = -1;
    for (const ovn::test::DrawnGlyph& g : drawn) {
      const int alpha = static_cast<int>(g.argb >> 24);
      if (alpha == 0) continue;
      lo = std::min(lo, alpha);
      hi = std::max(hi, alpha);
    }
    if (s.minAlpha < 0) {
      EXPECT_EQ(hi, -1);
    } else {
      EXPECT_EQ(ovn::test::textOf(drawn), u"AB");
      EXPECT_GE(lo, s.minAlpha);
      EXPECT_LE(hi, s.maxAlpha);
    }
  }
  EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kShown);
}

// Kind 0 draws current and total as "%2d" 32-pixel numbers from y = 115;
// a change of the current rolls over 1/3 s: upwards when it grows (the
// old number shrinks at the top, the new one rises from below), downwards
// when it falls (the new one grows from the top, the old one is pushed
// down). The unchanged total stays put.
TEST_F(MissionSummaryDrawTest, ACounterChangeRollsUpwardsWhenItGrowsAndDownwardsWhenItFalls) {
  ASSERT_TRUE(ovn::test::makeGlyphFont(kDigitFont, u"0123456789"));
  showAb();
  drawFrames(26);
  ASSERT_EQ(hud_->mainState(), MissionSummaryHud::kShown);
  struct Case {
    std::int32_t from, to;
    char16_t oldDigit, newDigit;  // one digit each number has alone
    bool upwards;
  };
  for (const Case& c : {Case{9, 10, u'9', u'1', true}, Case{10, 9, u'1', u'9', false}}) {
    SCOPED_TRACE(c.from);
    post(220081, {c.from, 20});
    for (int i = 0; i < 30 && hud_->counterState() != 2; ++i) drawFrame(1);
    ASSERT_EQ(hud_->counterState(), 2);
    post(220081, {c.to, 20});
    ASSERT_EQ(hud_->counterState(), 4);
    std::vector<float> oldTops, newTops;
    for (int i = 0; i < 12; ++i) {
      float oldTop = -1.0f, newTop = -1.0f;
      for (const ovn::test::DrawnGlyph& g : drawFrame(kDigitFont)) {
        if ((g.argb & 0xFFFFFFu) != 0xFFFFFFu) continue;  // the blue edge's copy, offset (2, 2)
        if (g.code == c.oldDigit) oldTop = g.y;
        if (g.code == c.newDigit) newTop = g.y;
        if (g.code == u'2') {
          EXPECT_NEAR(g.y, 115.0f, 1e-3f);  // the total, "20"
        }
      }
      oldTops.push_back(oldTop);
      newTops.push_back(newTop);
      if (hud_->counterState() == 2) break;
    }
    // 1/3 s: nine frames at rates 0.1 .. 0.9, the tenth settled with only
    // the new number at the top.
    ASSERT_EQ(newTops.size(), 10u);
    EXPECT_EQ(hud_->counterState(), 2);
    // Glyphs sit on whole pixels.
    for (std::size_t i = 0; i < 9; ++i) {
      const float rate = static_cast<float>(i + 1) / 10.0f;
      EXPECT_NEAR(oldTops[i], c.upwards ? 115.0f : 115.0f + 32.0f * rate, 1.0f) << i;
      EXPECT_NEAR(newTops[i], c.upwards ? 115.0f + 32.0f * (1.0f - rate) : 115.0f, 1.0f) << i;
    }
    EXPECT_NEAR(newTops.back(), 115.0f, 1e-3f);
    EXPECT_EQ(oldTops.back(), -1.0f);
  }
}

// The panel's draw takes no memory: its quads live in fixed batches and
// its texts in buffers it keeps, through the opening, the countdown's
// seconds, a counter's roll and the close. The font manager's glyph cache
// takes in each character the first time it is drawn: the digits are
// looked up first and a first round draws every other character; the
// second round, the same again, is measured.
TEST_F(MissionSummaryDrawTest, DrawingAFrameAllocatesNothing) {
  ASSERT_TRUE(ovn::test::makeGlyphFont(kDigitFont, u"0123456789"));
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
    ovn::GlyphRef glyph;
    ASSERT_TRUE(ovn::Font::getInstance()->findGlyph(digit, kDigitFont, glyph));
  }
  const auto round = [this] {
    std::uint64_t allocations = 0;
    post(220070, {static_cast<std::int32_t>(ovn::crc32String("SYS_MES_ab")), 75, 0}, {1});
    post(220081, {9, 20});
    for (int i = 0; i < 110; ++i) {
      if (i == 45) post(220081, {10, 20});
      if (i == 90) post(220072);
      hud_->hudParallelUpdate(kSummaryFrame);
      const std::uint64_t before = ovn::memory::threadAllocationCount();
      hud_->hudParallelPostUpdate(kSummaryFrame);
      allocations += ovn::memory::threadAllocationCount() - before;
      helper_->flushFrame();
      nextLists();
      helper_->swap();
      if (i == 89) {
        EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kShown);
        EXPECT_EQ(hud_->counterValues()[0], 10);
      }
    }
    EXPECT_EQ(hud_->mainState(), MissionSummaryHud::kHidden);
    return allocations;
  };
  round();
  EXPECT_EQ(round(), 0u);
}

}  // namespace
}  // namespace vask
