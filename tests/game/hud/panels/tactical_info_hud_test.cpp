// The tactical information panel under its messages: a request's text with
// its arguments filled, its backlog entry, its frame kind, the opening,
// hold and closing steps on their timers, its closes and its answer.
// Frames of 1/30 s; the frame textures are absent (a failed load ends the
// loading like a finished one).

#include "game/hud/panels/tactical_info_hud.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/sound/sound_manager.h"
#include "platform/file/file.h"
#include "tests/support/hud_common_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using message::appendData;
using message::messageData;

constexpr float kTacticalFrame = 1.0f / 30.0f;

std::u16string tacticalText(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

std::int32_t tacticalKey(const char* key) { return static_cast<std::int32_t>(ovn::crc32String(key)); }

std::int32_t tacticalCharaKey(std::int32_t chara) {
  char key[64];
  ovn::TextDatabaseSystem::formatCharaNameKey(chara, key, sizeof(key));
  return tacticalKey(key);
}

// A request: ints [key, kinds...], second list [panel kind, values...],
// floats, bytes.
struct TacticalRequest {
  const char* key = "";
  std::vector<std::int32_t> kinds = {};
  std::vector<std::int32_t> values = {};
  std::vector<float> floats = {};
  std::vector<std::uint8_t> bytes = {};
  appendData data() const {
    appendData d;
    d.pushInt(tacticalKey(key));
    for (std::int32_t k : kinds) d.pushInt(k);
    for (std::int32_t v : values) d.intsB.push(v);
    for (float f : floats) d.pushFloat(f);
    for (std::uint8_t b : bytes) d.bools.push(b);
    return d;
  }
};

const std::u16string kTacticalLongName(200, u'n');
std::u16string tacticalPairedName() {
  std::u16string out;
  for (int i = 0; i < 80; ++i) out += u"\U0001F600";
  return out;
}

class TacticalFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    const std::vector<std::uint8_t> layout = ovn::test::writeD2b(ovn::test::hudCommonLayout());
    platform::file::addMemoryFile(hudUtility::kLayoutFile, layout.data(), layout.size());
    system_ = message::MessageSystem::create(nullptr);
    if (withTexts()) {
      ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
      const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
          {.key = "SYS_MES_two_names", .text = u"[chara_name] and [chara_name] hold"},
          {.key = "SYS_MES_all_tags", .text = u"[chara_name]/[target_name]/[class_name]/[num]"},
          {.key = "SYS_MES_plain", .text = u"[chara_name] stands"},
          {.key = "SYS_MES_two_lines", .text = u"up<br>down"},
          {.key = "SYS_PN_char_name_short_0012", .text = u"Aki"},
          {.key = "SYS_PN_char_name_short_0013", .text = u"Bo"},
          {.key = "SYS_PN_char_name_short_0014", .text = u"Cy"},
          {.key = "SYS_PN_char_name_short_0015", .text = kTacticalLongName},
          {.key = "SYS_PN_char_name_short_0016", .text = tacticalPairedName()},
          {.key = "SYS_PN_char_name_short_1005", .text = u"Lord"},
          {.key = "SYS_PN_jobname_master", .text = u"Master"},
          {.key = "SYS_PN_class_name_common_2003", .text = u"Lancer"},
      });
      EXPECT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    }
    sound_ = SoundManager::createInstance(&root_);
    hud_ = TacticalInfoHud::createInstance(&root_);
    EXPECT_EQ(TacticalInfoHud::createInstance(&root_), hud_);
    EXPECT_EQ(TacticalInfoHud::createInstance(nullptr), hud_);
    listener_ = std::make_unique<message::MessageSubscription>(0x800, [this](const messageData& m) {
      if (m.code == TacticalInfoHud::kClosedCode || m.code == TacticalInfoHud::kBacklogCode) received_.push_back(m);
    });
    for (int pass = 0; pass < 1000 && !hud_->query(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_TRUE(hud_->query());
    EXPECT_TRUE(hud_->isReady());
    EXPECT_FALSE(hud_->isVisible());
    system_->dispatchMain(kTacticalFrame);
  }
  void TearDown() override {
    listener_.reset();
    root_.destroyChildren();
    EXPECT_EQ(TacticalInfoHud::getInstance(), nullptr);
    system_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  virtual bool withTexts() const { return true; }

  void post(std::int32_t code, const appendData& data = {}) {
    message::sendMessage({code == 100001 ? 0x20 : 0x800, code, -1}, message::ROUTE_LOCAL, false, data);
    system_->dispatchMain(0.0f);
    system_->dispatchMain(0.0f);  // what the handler posted
  }
  void show(const TacticalRequest& request, std::int32_t code = 220100) { post(code, request.data()); }
  void frames(int count, bool paused = false) {
    for (int i = 0; i < count; ++i) {
      if (paused) {
        hud_->hudParallelUpdatePaused(kTacticalFrame);
      } else {
        hud_->hudParallelUpdate(kTacticalFrame);
      }
      hud_->hudParallelPostUpdate(kTacticalFrame);
      system_->dispatchMain(kTacticalFrame);
    }
  }
  // Frames until the panel is idle again, at most limit; the count.
  int framesUntilIdle(int limit = 1000) {
    int n = 0;
    while (hud_->state() != TacticalInfoHud::kIdle && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }
  std::vector<messageData> take(std::int32_t code) {
    std::vector<messageData> out;
    for (const messageData& m : received_) {
      if (m.code == code) out.push_back(m);
    }
    return out;
  }
  static std::vector<std::int32_t> intsA(const appendData& d) {
    std::vector<std::int32_t> out;
    for (std::uint32_t i = 0; i < d.intsA.size(); ++i) out.push_back(d.intsA.at(i));
    return out;
  }
  static std::vector<std::int32_t> intsB(const appendData& d) {
    std::vector<std::int32_t> out;
    for (std::uint32_t i = 0; i < d.intsB.size(); ++i) out.push_back(d.intsB.at(i));
    return out;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  SoundManager* sound_ = nullptr;
  TacticalInfoHud* hud_ = nullptr;
  std::unique_ptr<message::MessageSubscription> listener_;
  std::vector<messageData> received_;
};

using TacticalInfoHudTest = TacticalFixture;

class TacticalWithoutTexts : public TacticalFixture {
protected:
  bool withTexts() const override { return false; }
};

// Without a text database there is nothing to show: the request is
// answered at once, so that its asker goes on.
TEST_F(TacticalWithoutTexts, ARequestIsAnsweredAtOnce) {
  show({"SYS_MES_plain", {0}, {0, 12}});
  EXPECT_EQ(hud_->state(), TacticalInfoHud::kIdle);
  EXPECT_FALSE(hud_->isVisible());
  EXPECT_EQ(take(TacticalInfoHud::kClosedCode).size(), 1u);
  EXPECT_TRUE(take(TacticalInfoHud::kBacklogCode).empty());
}

// Two "[chara_name]" tags take the first two kind-0 arguments in blue; the
// third finds no tag and stays out of the text and of the backlog entry.
// Panel kind 1 takes its own frame texture and text colour.
TEST_F(TacticalInfoHudTest, TwoNameTagsTakeTheFirstTwoArgumentsAndTheThirdIsDropped) {
  show({"SYS_MES_two_names", {0, 0, 0}, {1, 12, 13, 14}});
  ASSERT_EQ(hud_->state(), TacticalInfoHud::kOpening);
  EXPECT_EQ(tacticalText(hud_->text()), u"<color/BLUE>Aki</color> and <color/BLUE>Bo</color> hold");
  EXPECT_EQ(hud_->frameTexture(), &hud_->texture(1));
  EXPECT_FLOAT_EQ(hud_->textColor()[0], 1.0f);
  EXPECT_FLOAT_EQ(hud_->textColor()[1], 230.0f / 255.0f);
  EXPECT_FLOAT_EQ(hud_->textColor()[2], 230.0f / 255.0f);
  EXPECT_EQ(hud_->textColor()[3], 0.0f);
  EXPECT_EQ(hud_->scale()[0], 1.0f);
  EXPECT_STREQ(sound_->lastRequest().name, "SYS_MISSION_INFO");
  EXPECT_EQ(sound_->lastRequest().sheet, SoundManager::kSystemSheet);
  const std::vector<messageData> backlog = take(TacticalInfoHud::kBacklogCode);
  ASSERT_EQ(backlog.size(), 1u);
  EXPECT_EQ(intsB(backlog[0].data), (std::vector<std::int32_t>{5, 0, 2, 0, 2}));
  EXPECT_EQ(intsA(backlog[0].data), (std::vector<std::int32_t>{tacticalKey("SYS_MES_two_names"), tacticalCharaKey(12), tacticalCharaKey(13)}));
  EXPECT_EQ(backlog[0].data.bools.size(), 2u);
}

// Each argument kind against its tag; skipped arguments leave the text and
// the backlog entry as they were.
TEST_F(TacticalInfoHudTest, EachArgumentKindFillsItsTag) {
  struct Case {
    TacticalRequest request;
    std::u16string text;
    std::vector<std::int32_t> backlogValues;  // the second list after the 5
    std::vector<std::int32_t> backlogInts;    // after the text key
  };
  const Case cases[] = {
      {{"SYS_MES_all_tags", {3, 1, 4, 5}, {0, 12, 13, 3, -42}},
       // The second target name finds its tag taken.
       u"[chara_name]/<color/RED>Aki</color>/Lancer/-42",
       {1, 1, 2, 0, 3, 0},
       {tacticalCharaKey(12), tacticalKey("SYS_PN_class_name_common_2003"), -42}},
      // The master's ids take the job name; a prefix leads with the title.
      {{"SYS_MES_all_tags", {2, 1}, {0, 301, 13}, {}, {0, 1}},
       u"<color/RED>Master</color>/<color/BLUE>LordBo</color>/[class_name]/[num]",
       {0, 1, 1, 2},
       {tacticalCharaKey(301), tacticalCharaKey(13)}},
      // Character -1, kinds past 5 and below 0 are skipped; a class past 7
      // empties its tag with the key 0.
      {{"SYS_MES_all_tags", {0, 6, -1, 4}, {0, -1, 12, 12, 9}},
       u"[chara_name]/[target_name]//[num]",
       {2, 0},
       {0}},
      // Without a second list no argument applies.
      {{"SYS_MES_plain", {0}, {}}, u"[chara_name] stands", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.key);
    received_.clear();
    show(c.request);
    EXPECT_EQ(tacticalText(hud_->text()), c.text);
    const std::vector<messageData> backlog = take(TacticalInfoHud::kBacklogCode);
    ASSERT_EQ(backlog.size(), 1u);
    std::vector<std::int32_t> values = {5};
    values.insert(values.end(), c.backlogValues.begin(), c.backlogValues.end());
    std::vector<std::int32_t> ints = {tacticalKey(c.request.key)};
    ints.insert(ints.end(), c.backlogInts.begin(), c.backlogInts.end());
    EXPECT_EQ(intsB(backlog[0].data), values);
    EXPECT_EQ(intsA(backlog[0].data), ints);
    if (c.request.values.empty()) {
      EXPECT_EQ(hud_->frameTexture(), &hud_->texture(0));
    }
    hud_->close(true);
  }
}

// A wrapped name is cut so that it and its closing tag fit in 127
// characters, never between the halves of a surrogate pair.
TEST_F(TacticalInfoHudTest, AWrappedNameIsCutBeforeItsClosingTag) {
  show({"SYS_MES_plain", {0}, {0, 15}});
  const std::u16string text = tacticalText(hud_->text());
  const std::u16string tail = u" stands";
  ASSERT_GT(text.size(), tail.size());
  const std::u16string wrapped = text.substr(0, text.size() - tail.size());
  EXPECT_EQ(wrapped.size(), TacticalInfoHud::kWrappedNameLimit);
  EXPECT_EQ(wrapped.substr(0, 12), u"<color/BLUE>");
  EXPECT_EQ(wrapped.substr(wrapped.size() - 8), u"</color>");

  // A name of surrogate pairs: the cut falls before a whole pair.
  hud_->close(true);
  show({"SYS_MES_plain", {0}, {0, 16}});
  const std::u16string paired = tacticalText(hud_->text());
  ASSERT_GT(paired.size(), tail.size() + 9);
  const std::u16string pairedWrap = paired.substr(0, paired.size() - tail.size());
  EXPECT_EQ(pairedWrap.size(), 126u);
  EXPECT_EQ(pairedWrap.substr(pairedWrap.size() - 8), u"</color>");
  const char16_t last = pairedWrap[pairedWrap.size() - 9];
  EXPECT_TRUE(last >= 0xDC00 && last < 0xE000) << static_cast<int>(last);
}

// A one-line text opens in about 0.9 s, holds for 5 s without a hold time
// in the request, closes in 1/3 s and then answers once; one "<br>" scales
// the frame by 1.2. The frame opens to 443 pixels a side.
TEST_F(TacticalInfoHudTest, TheMessageOpensHoldsItsTimeClosesAndAnswers) {
  struct Case {
    const char* key;
    std::vector<float> floats;
    float scale, hold;
  };
  for (const Case& c : {Case{"SYS_MES_plain", {}, 1.0f, 5.0f}, Case{"SYS_MES_two_lines", {2.0f}, 1.2f, 2.0f}}) {
    SCOPED_TRACE(c.key);
    received_.clear();
    show({c.key, {}, {}, c.floats});
    ASSERT_EQ(hud_->state(), TacticalInfoHud::kOpening);
    EXPECT_TRUE(hud_->isVisible());
    EXPECT_EQ(hud_->scale()[0], c.scale);
    int opening = 0;
    while (hud_->state() == TacticalInfoHud::kOpening && opening < 100) {
      frames(1);
      ++opening;
    }
    EXPECT_NEAR(opening * kTacticalFrame, 0.2333333f + 0.4333333f + 0.1666667f + 0.1f, 2.5f * kTacticalFrame);
    EXPECT_FLOAT_EQ(hud_->textColor()[3], 1.0f);
    // The bars reach 443 + 12 pixels from the centre, scaled.
    EXPECT_NEAR(hud_->positions()[0][0], 960.0f - 455.0f * c.scale, 1e-3f);
    int holding = 0;
    while (hud_->state() == TacticalInfoHud::kHolding && holding < 1000) {
      frames(1);
      ++holding;
    }
    EXPECT_NEAR(holding * kTacticalFrame, c.hold, 1.5f * kTacticalFrame);
    EXPECT_TRUE(take(TacticalInfoHud::kClosedCode).empty());
    const int closing = framesUntilIdle();
    EXPECT_NEAR(closing * kTacticalFrame, 1.0f / 3.0f, 1.5f * kTacticalFrame);
    EXPECT_FALSE(hud_->isVisible());
    EXPECT_EQ(take(TacticalInfoHud::kClosedCode).size(), 1u);
  }
}

// 220102 [1] while opening closes at once with the answer; [0] starts the
// 1/6 s fade-out, rising and opening out; 100001 closes at once. A request
// while one shows is dropped but logged.
TEST_F(TacticalInfoHudTest, ClosesAnswerAtOnceOrAfterTheirFade) {
  show({"SYS_MES_plain"});
  frames(3);
  show({"SYS_MES_two_lines"});
  EXPECT_EQ(tacticalText(hud_->text()), u"[chara_name] stands");
  EXPECT_EQ(take(TacticalInfoHud::kBacklogCode).size(), 2u);
  appendData now;
  now.bools.push(1);
  post(220102, now);
  EXPECT_EQ(hud_->state(), TacticalInfoHud::kIdle);
  EXPECT_FALSE(hud_->isVisible());
  EXPECT_EQ(take(TacticalInfoHud::kClosedCode).size(), 1u);

  show({"SYS_MES_plain"});
  frames(40);
  ASSERT_EQ(hud_->state(), TacticalInfoHud::kHolding);
  post(220102, appendData());
  EXPECT_EQ(hud_->state(), TacticalInfoHud::kClosing);
  EXPECT_EQ(hud_->subState(), 8);
  frames(2);
  EXPECT_LT(hud_->positions()[0][1], 800.0f - 64.0f);  // rising
  const int fade = framesUntilIdle();
  EXPECT_NEAR((2 + fade) * kTacticalFrame, 1.0f / 6.0f, 1.5f * kTacticalFrame);
  EXPECT_EQ(take(TacticalInfoHud::kClosedCode).size(), 2u);

  post(220102, now);  // idle: nothing
  post(100001);
  EXPECT_EQ(take(TacticalInfoHud::kClosedCode).size(), 2u);
  show({"SYS_MES_plain"});
  post(100001);
  EXPECT_EQ(hud_->state(), TacticalInfoHud::kIdle);
  EXPECT_EQ(take(TacticalInfoHud::kClosedCode).size(), 3u);
}

// Paused, the panel moves only while the in-battle pause menu is open.
TEST_F(TacticalInfoHudTest, PausedItMovesOnlyWhileThePauseMenuIsOpen) {
  show({"SYS_MES_plain"});
  frames(3, true);
  EXPECT_EQ(hud_->state(), TacticalInfoHud::kOpening);
  EXPECT_EQ(hud_->subState(), 1);
  IngamePauseMenuTask* pause = IngamePauseMenuTask::createInstance(&root_, 0);
  ASSERT_NE(pause, nullptr);
  frames(30, true);
  EXPECT_EQ(hud_->subState(), 1);
  pause->tryOpen();
  frames(30, true);
  EXPECT_EQ(hud_->state(), TacticalInfoHud::kHolding);
  pause->close();
}

}  // namespace
}  // namespace vask
