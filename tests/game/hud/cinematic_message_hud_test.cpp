// The contact conversations: a list's lines shown one by one in the contact
// window with their messages (220130, 220113, 220114, one 220112 a list),
// the wait of 1.5 s and for the voice (at most 60 s), a list replacing
// another, the holds and the replay, the caps of a list and the colour
// overrides. The voice's end is scripted and the sound calls recorded;
// frames of 1/30 s run as the game runs them: the task's execute, then the
// HUD pass (the messages first, then the window), then the dispatch.

#include "game/hud/cinematic_message_hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/hud/contact_window_hud.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/contact_caption_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using message::appendData;
using message::messageData;

constexpr float kTalkFrame = 1.0f / 30.0f;

// The recorded sound calls and the scripted voice.
struct Voices {
  static inline std::vector<std::string> calls;
  static inline bool sounding = false;
  static constexpr CinematicMessageHud::VoiceServices kServices{
      [] { return true; },
      [](const char* name) {
        calls.push_back(std::string("play ") + name);
        sounding = true;
      },
      [] {
        calls.push_back("stop");
        sounding = false;
      },
      [] { return sounding; },
      [](std::int32_t n) { calls.push_back("mix " + std::to_string(n)); },
      [](std::int32_t n) { calls.push_back("release " + std::to_string(n)); }};
};

std::int32_t id(const char* key) { return static_cast<std::int32_t>(ovn::crc32String(key)); }

class CinematicMessageHudTest : public ::testing::Test {
protected:
  void SetUp() override {
    Voices::calls.clear();
    Voices::sounding = false;
    CinematicMessageHud::setVoiceServices(&Voices::kServices);
    system_ = message::MessageSystem::create(nullptr);
    loader_.addFile(ContactWindowHudTextManager::kLayoutFile, ovn::test::writeContactCaptionLayout());
    loader_.addTexture(ContactWindowHudView::kContactTexture);
    loader_.addTexture(ContactWindowHudView::kSquareTexture);
    loader_.addTexture("ui_ch001_m01_charaicon_00_00.dds");
    loader_.addTexture("ui_ch002_m01_charaicon_00_00.dds");
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "LINE_A", .text = u"Hold the gate", .charaId = 1},
        {.key = "LINE_B", .text = u"On my way", .charaId = 1},
        {.key = "LINE_C", .text = u"Too late", .charaId = 2},
        {.key = "LINE_C_f", .text = u"Too late, sir", .charaId = 2},
        {.key = "LINE_V", .text = u"Listen", .charaId = 2, .voice = "VO_LISTEN"},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    listener_ = std::make_unique<message::MessageSubscription>(0x800, [this](const messageData& m) {
      if (m.code >= 220112 && m.code <= 220130 && m.code != 220111 && m.code != 220135) heard_.push_back(m);
    });
  }
  void TearDown() override {
    listener_.reset();
    root_.destroyChildren();
    EXPECT_EQ(CinematicMessageHud::getInstance(), nullptr);
    system_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    CinematicMessageHud::setVoiceServices(nullptr);
  }
  // Both elements made in the manager's order and ready.
  void start(bool variants = false, bool window = true) {
    const std::uint8_t data = variants ? 1 : 0;
    hud_ = CinematicMessageHud::createInstance(&root_, &data);
    ASSERT_NE(hud_, nullptr);
    EXPECT_EQ(CinematicMessageHud::createInstance(nullptr, nullptr), hud_);
    if (window) window_ = ContactWindowHud::createInstance(&root_);
    EXPECT_GE(loader_.pollUntilLoaded([this] { return !hud_->query() || (window_ && !window_->query()); }), 0);
    EXPECT_TRUE(hud_->isReady());
    EXPECT_FALSE(hud_->isVisible());
    system_->dispatchMain(kTalkFrame);
  }
  void post(std::int32_t code, std::vector<std::int32_t> ints = {}, std::int32_t tag = -1,
            std::int32_t category = 0x800) {
    appendData data;
    for (std::int32_t v : ints) data.pushInt(v);
    message::sendMessage({category, code, tag}, message::ROUTE_LOCAL, false, data);
    // The handler's own posts arrive with the second dispatch.
    system_->dispatchMain(0.0f);
    system_->dispatchMain(0.0f);
  }
  void frame() {
    hud_->execute(kTalkFrame);
    hud_->hudParallelUpdate(kTalkFrame);
    if (window_) window_->hudParallelUpdate(kTalkFrame);
    system_->dispatchMain(kTalkFrame);
    loader_.settle();
  }
  // Frames until done answers true; the frames taken, or -1.
  int frameUntil(const std::function<bool()>& done, int limit = 3000) {
    for (int n = 0; n < limit; ++n) {
      if (done()) return n;
      frame();
    }
    return done() ? limit : -1;
  }
  std::vector<messageData> heard(std::int32_t code) const {
    std::vector<messageData> out;
    for (const messageData& m : heard_) {
      if (m.code == code) out.push_back(m);
    }
    return out;
  }
  std::function<bool()> answered(std::size_t count) {
    return [this, count] { return heard(220112).size() >= count; };
  }

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  CinematicMessageHud* hud_ = nullptr;
  ContactWindowHud* window_ = nullptr;
  std::unique_ptr<message::MessageSubscription> listener_;
  std::vector<messageData> heard_;
};

// One line without a voice: logged once (220130 [A], [1, 1], [flag 2]),
// shown in the window (220113 [1]), kept 1.5 s after its caption appeared,
// then 220114 on every update of the finishing and 220112 once with the
// request's tag; the HUD is hidden again and stays quiet.
TEST_F(CinematicMessageHudTest, OneLineWithoutVoiceStaysOneAndAHalfSeconds) {
  start();
  post(220111, {id("LINE_A"), 0, 2}, 7);
  EXPECT_TRUE(hud_->isVisible());
  EXPECT_EQ(hud_->phase(), CinematicMessageHud::kPresenting);
  ASSERT_EQ(heard(220130).size(), 1u);
  EXPECT_EQ(heard(220130)[0].data.intsA.at(0), id("LINE_A"));
  EXPECT_EQ(heard(220130)[0].data.intsB.at(0), 1);
  EXPECT_EQ(heard(220130)[0].data.intsB.at(1), 1);
  EXPECT_EQ(heard(220130)[0].data.bools.at(0), 1);
  ASSERT_GE(frameUntil([this] { return hud_->phase() == CinematicMessageHud::kWaiting; }), 0);
  EXPECT_EQ(window_->view().state(), ContactWindowHudView::kShown);
  EXPECT_EQ(window_->speakerId(), 1);
  ASSERT_EQ(heard(220113).size(), 1u);
  EXPECT_EQ(heard(220113)[0].data.intsB.at(0), 1);
  EXPECT_FALSE(hud_->isVoicePlaying());
  const int waited = frameUntil([this] { return hud_->phase() != CinematicMessageHud::kWaiting; });
  EXPECT_NEAR(waited * kTalkFrame, 1.5f, 1.5f * kTalkFrame);
  int finishing = 0;
  const std::size_t before = heard(220114).size();
  while (hud_->phase() == CinematicMessageHud::kFinishing && finishing < 100) {
    frame();
    ++finishing;
  }
  EXPECT_EQ(heard(220114).size() - before, static_cast<std::size_t>(finishing));
  EXPECT_GE(finishing, 5);
  ASSERT_EQ(heard(220112).size(), 1u);
  EXPECT_EQ(heard(220112)[0].data.tag, 7);
  EXPECT_FALSE(hud_->isVisible());
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_EQ(heard(220112).size(), 1u);
  EXPECT_EQ(Voices::calls, (std::vector<std::string>{"release 7"}));
}

// A voiced line: mix state 7 and the stream's line are asked on MainThread
// (the task's execute, after the HUD pass queued them); the line holds
// while the voice plays, and a voice that never ends is cut after 60 s.
// Two lines of one speaker keep the window shown between them.
TEST_F(CinematicMessageHudTest, AVoiceHoldsItsLineAtMostSixtySeconds) {
  start();
  post(220111, {id("LINE_V"), 1, 0, id("LINE_C"), 1, 0}, 3);
  ASSERT_GE(frameUntil([this] { return hud_->phase() == CinematicMessageHud::kWaiting; }), 0);
  EXPECT_TRUE(hud_->isVoicePlaying());
  EXPECT_STREQ(hud_->voiceName(), "VO_LISTEN");
  EXPECT_TRUE(Voices::calls.empty());
  EXPECT_EQ(hud_->pendingSoundCalls(), 2u);
  frame();
  EXPECT_EQ(Voices::calls, (std::vector<std::string>{"mix 7", "play VO_LISTEN"}));
  const int waited = frameUntil([this] { return hud_->phase() != CinematicMessageHud::kWaiting; });
  EXPECT_NEAR(waited * kTalkFrame, 60.0f, 3 * kTalkFrame);
  frame();
  EXPECT_EQ(Voices::calls.back(), "stop");
  // The next line, of the same speaker: no closing between them.
  bool closed = false;
  frameUntil([this, &closed] {
    closed = closed || window_->view().state() != ContactWindowHudView::kShown;
    return hud_->phase() == CinematicMessageHud::kWaiting;
  });
  EXPECT_FALSE(closed);
  EXPECT_EQ(hud_->current().textId, id("LINE_C"));
  EXPECT_EQ(window_->view().colourKind(), 1);
  ASSERT_GE(frameUntil(answered(1)), 0);
  EXPECT_EQ(heard(220113).size(), 2u);
}

// A second list during a line stops the voice at once and drops the rest
// of the first; the first list's sender is answered then, the second's
// when its line has played. A new speaker closes the window first.
TEST_F(CinematicMessageHudTest, ASecondListStopsTheVoiceAndDropsTheRest) {
  start();
  post(220111, {id("LINE_A"), 0, 0, id("LINE_B"), 0, 0}, 1);
  ASSERT_GE(frameUntil([this] { return hud_->phase() == CinematicMessageHud::kWaiting; }), 0);
  post(220111, {id("LINE_V"), 2, 4}, 2);
  EXPECT_EQ(hud_->phase(), CinematicMessageHud::kAborting);
  frame();
  EXPECT_EQ(Voices::calls.front(), "stop");
  ASSERT_EQ(heard(220112).size(), 1u);
  EXPECT_EQ(heard(220112)[0].data.tag, 1);
  bool closed = false;
  ASSERT_GE(frameUntil([this, &closed] {
              closed = closed || window_->view().state() == ContactWindowHudView::kClosed;
              return hud_->phase() == CinematicMessageHud::kWaiting;
            }),
            0);
  EXPECT_TRUE(closed);
  EXPECT_EQ(hud_->current().textId, id("LINE_V"));
  EXPECT_EQ(window_->speakerId(), 2);
  frame();
  Voices::sounding = false;  // the voice ends
  ASSERT_GE(frameUntil(answered(2), 60), 0);
  EXPECT_EQ(heard(220112)[1].data.tag, 2);
  // LINE_B never showed; the voiced line reported its flag 4.
  ASSERT_EQ(heard(220113).size(), 2u);
  EXPECT_EQ(heard(220113)[1].data.intsB.at(0), 2);
  EXPECT_EQ(heard(220113)[1].data.bools.at(0), 1);
}

// An event during a line takes it down (the window closes and hides, the
// voice stops, 220114) and replays it from its start after the event;
// with flag 8 the next line follows instead, or, with none, the list's
// 220112, once: later holds answer nothing.
TEST_F(CinematicMessageHudTest, AnEventTakesTheLineDownAndReplaysItUnlessFlag8) {
  start();
  post(220111, {id("LINE_V"), 0, 0}, 5);
  ASSERT_GE(frameUntil([this] { return hud_->phase() == CinematicMessageHud::kWaiting; }), 0);
  frame();
  const std::size_t stopped = heard(220114).size();
  post(100001, {}, -1, 0x20);
  frame();
  frame();
  EXPECT_TRUE(hud_->isSuspended());
  EXPECT_EQ(hud_->phase(), CinematicMessageHud::kIdle);
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(heard(220114).size(), stopped + 1);
  EXPECT_EQ(Voices::calls, (std::vector<std::string>{"mix 7", "play VO_LISTEN", "stop", "release 7"}));
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(hud_->phase(), CinematicMessageHud::kIdle);
  post(100005, {}, -1, 0x20);
  ASSERT_GE(frameUntil([this] { return hud_->phase() == CinematicMessageHud::kWaiting; }), 0);
  EXPECT_EQ(heard(220113).size(), 2u);
  EXPECT_EQ(hud_->current().textId, id("LINE_V"));

  // Flag 8: not replayed; the next line, then the list's end.
  post(220111, {id("LINE_A"), 0, 8, id("LINE_B"), 0, 8}, 6);
  ASSERT_GE(frameUntil([this] { return hud_->current().textId == id("LINE_A") &&
                                       hud_->phase() == CinematicMessageHud::kWaiting; }),
            0);
  post(100001, {}, -1, 0x20);
  frame();
  post(100005, {}, -1, 0x20);
  frame();
  EXPECT_EQ(hud_->current().textId, id("LINE_B"));
  ASSERT_GE(frameUntil([this] { return hud_->phase() == CinematicMessageHud::kWaiting; }), 0);
  post(100001, {}, -1, 0x20);
  frame();
  post(100005, {}, -1, 0x20);
  frame();
  std::vector<std::int32_t> tags;
  for (const messageData& m : heard(220112)) tags.push_back(m.data.tag);
  EXPECT_EQ(tags, (std::vector<std::int32_t>{5, 6}));
  EXPECT_FALSE(hud_->isVisible());
  // Holds after the list's end answer nothing, even with the HUD shown.
  hud_->applyVisible(true);
  for (std::int32_t code : {100001, 100005, 180008, 180010, 1, 4}) {
    post(code, {}, -1, code == 1 || code == 4 ? 0x800 : code < 180000 ? 0x20 : 0x200);
    frame();
  }
  EXPECT_EQ(heard(220112).size(), 2u);
}

// A list keeps at most 64 lines (each logged once); a colour override is
// taken for its text id, the first one for an id holding; with variant
// texts a line with a "_f" twin is shown and logged as the twin (in the
// colour of the line it stands for). A list
// without lines is answered at once.
TEST_F(CinematicMessageHudTest, AListIsCappedAndTheFirstOverrideHolds) {
  start(true);
  post(220135, {id("LINE_C"), 2});
  post(220135, {id("LINE_C"), 1});
  post(220135, {id("LINE_A")});
  std::vector<std::int32_t> ints;
  for (int i = 0; i < 200; ++i) {
    ints.push_back(id(i == 0 ? "LINE_C" : "LINE_A"));
    ints.push_back(0);
    ints.push_back(0);
  }
  post(220111, ints, 4);
  EXPECT_EQ(heard(220130).size(), CinematicMessageHud::kMaxLines);
  EXPECT_EQ(hud_->queue().count(), CinematicMessageHud::kMaxLines - 1);
  EXPECT_EQ(heard(220130)[0].data.intsA.at(0), id("LINE_C_f"));
  EXPECT_EQ(hud_->current().textId, id("LINE_C_f"));
  EXPECT_EQ(hud_->current().colourKind, 2);
  ASSERT_FALSE(hud_->queue().count() == 0);
  EXPECT_EQ(hud_->queue()[0].colourKind, 0);
  post(220111, {}, 9);
  std::vector<std::int32_t> tags;
  for (const messageData& m : heard(220112)) tags.push_back(m.data.tag);
  EXPECT_EQ(tags, (std::vector<std::int32_t>{4}));
  ASSERT_GE(frameUntil(answered(2)), 0);
  EXPECT_EQ(heard(220112)[1].data.tag, 9);
}

// Without the contact window a line goes straight to its voice and wait.
TEST_F(CinematicMessageHudTest, WithoutTheWindowALineStillPlays) {
  start(false, false);
  post(220111, {id("LINE_V"), 0, 0}, 8);
  ASSERT_GE(frameUntil([this] { return hud_->phase() == CinematicMessageHud::kWaiting; }, 10), 0);
  EXPECT_STREQ(hud_->voiceName(), "VO_LISTEN");
  frame();
  Voices::sounding = false;
  ASSERT_GE(frameUntil(answered(1)), 0);
  EXPECT_EQ(heard(220112)[0].data.tag, 8);
}

}  // namespace
}  // namespace vask::test
