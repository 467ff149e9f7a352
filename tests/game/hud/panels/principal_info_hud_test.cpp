// The mission principal-information panel: each of its seven requests
// shows its banner, which plays "in", holds and plays "out" and then
// answers the requester (with the request's tag); every handled request
// posts a backlog entry. Layouts of a third of a second in, a second of
// loop and a third of a second out, at 30 frames a second.

#include "game/hud/panels/principal_info_hud.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/localisation.h"
#include "engine/text/d2a_message.h"
#include "engine/text/text_database_system.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/sound/sound_manager.h"
#include "tests/support/text_database_writer.h"
#include "game/ui/d2a_tree.h"
#include "platform/file/file.h"
#include "tests/support/principal_info_layout_writer.h"

namespace vask {
namespace {

using message::appendData;
using message::messageData;

constexpr float kFrame = 1.0f / 30.0f;
constexpr const char* kIcon = "hud_p_battle_icon_00";

void addFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(path, bytes.data(), bytes.size());
}

class PrincipalInfoHudTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    system_ = message::MessageSystem::create(nullptr);
  }
  void TearDown() override {
    listener_.reset();
    root_.destroyChildren();
    system_->destroyNow();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }

  // The five banner layouts and their child layouts.
  static void addLayouts() {
    for (const ovn::test::BannerLayoutFile& file : ovn::test::principalInfoLayoutFiles()) {
      addFile(file.name.c_str(), file.bytes);
    }
  }

  // The panel, loaded and set up, and a listener of its replies.
  PrincipalInfoHud* start() {
    PrincipalInfoHud* hud = PrincipalInfoHud::createInstance(&root_);
    EXPECT_EQ(PrincipalInfoHud::createInstance(&root_), hud);
    EXPECT_EQ(PrincipalInfoHud::createInstance(nullptr), hud);
    listener_ = std::make_unique<message::MessageSubscription>(2048, [this](const messageData& m) {
      const bool reply = m.code >= 220090 && m.code <= 220098 && m.code % 2 == 0;
      if (reply || m.code == PrincipalInfoHud::kBacklogCode) received_.push_back(m);
    });
    for (int pass = 0; pass < 1000 && !hud->query(); ++pass) ovn::Loader::getInstance()->update();
    EXPECT_TRUE(hud->query());
    EXPECT_FALSE(hud->isVisible());
    EXPECT_TRUE(hud->isReady());
    EXPECT_TRUE(hud->isVisible());
    system_->dispatchMain(kFrame);  // the subscriptions take effect
    return hud;
  }
  void frame(PrincipalInfoHud* hud) {
    hud->hudParallelUpdate(kFrame);
    hud->hudParallelPostUpdate(kFrame);
    system_->dispatchMain(kFrame);
  }
  static void post(std::int32_t category, std::int32_t code, std::int32_t tag, const appendData& data) {
    message::sendMessage({category, code, tag}, message::ROUTE_LOCAL, false, data);
  }
  std::vector<messageData> withCode(std::int32_t code) const {
    std::vector<messageData> out;
    for (const messageData& m : received_) {
      if (m.code == code) out.push_back(m);
    }
    return out;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  std::unique_ptr<message::MessageSubscription> listener_;
  std::vector<messageData> received_;
};

appendData request(std::uint32_t text, std::vector<std::int32_t> second = {}) {
  appendData data;
  data.pushId(text);
  for (std::int32_t value : second) data.intsB.push(value);
  return data;
}

// Each request shows its banner, which holds for its hold time (the victory
// and game-over banners for whole loop cycles), then answers once with the
// request's tag; a backlog entry of kind 5 with the text id follows every
// request. A code the panel does not handle shows nothing.
TEST_F(PrincipalInfoHudTest, EachRequestShowsItsBannerHoldsItAndAnswersWhenItHasGoneOut) {
  addLayouts();
  PrincipalInfoHud* hud = start();
  const std::uint32_t text = ovn::crc32String("SYS_MES_info_msn_start");
  struct Case {
    std::int32_t category, code;
    appendData data;
    PrincipalInfoHud::Banner banner;
    std::int32_t reply;
    std::uint32_t textId;
    float hold;
  };
  const Case cases[] = {
      {1, 58, appendData(), PrincipalInfoHud::kMission, 220090, ovn::crc32String("SYS_MES_info_start_extra_game"), 3.0f},
      {4, 40082, appendData(), PrincipalInfoHud::kMission, 220090, ovn::crc32String("SYS_MES_info_area_change"), 3.0f},
      {2048, 220089, request(text, {3}), PrincipalInfoHud::kMission, 220090, text, 3.0f},
      {2048, 220091, request(text), PrincipalInfoHud::kConquer, 220092, text, 1.0f},
      {2048, 220093, request(text, {-1, 0, 3}), PrincipalInfoHud::kTarget, 220094, text, 5.0f},
      {2048, 220095, request(text), PrincipalInfoHud::kVictory, 220096, text, 2.0f},
      {2048, 220097, request(text), PrincipalInfoHud::kGameOver, 220098, text, 3.0f},
  };
  std::int32_t tag = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    received_.clear();
    post(c.category, c.code, ++tag, c.data);
    system_->dispatchMain(kFrame);
    EXPECT_EQ(hud->bannerState(c.banner), PrincipalInfoHud::kIn);
    EXPECT_EQ(hud->lastTextId(), c.textId);
    EXPECT_NE(hud->layout(c.banner).flags_ & ovn::D2aTask::kFlagDisplay, 0);
    int frames = 0;
    int holdFrames = 0;
    while (hud->bannerState(c.banner) != PrincipalInfoHud::kIdle && frames < 1000) {
      if (hud->bannerState(c.banner) == PrincipalInfoHud::kHold) ++holdFrames;
      frame(hud);
      ++frames;
    }
    system_->dispatchMain(kFrame);
    EXPECT_GE(holdFrames * kFrame, c.hold - 1e-4f);
    EXPECT_LE(holdFrames * kFrame, c.hold + 1.0f + 1e-4f);
    if (c.banner == PrincipalInfoHud::kVictory || c.banner == PrincipalInfoHud::kGameOver) {
      EXPECT_EQ(holdFrames % 30, 0) << holdFrames;  // the hold ends on a loop cycle boundary
    }
    EXPECT_EQ(hud->layout(c.banner).flags_ & ovn::D2aTask::kFlagDisplay, 0);
    const std::vector<messageData> replies = withCode(c.reply);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].data.tag, tag);
    EXPECT_EQ(replies[0].data.intsA.size() + replies[0].data.intsB.size() + replies[0].data.bools.size(), 0u);
    const std::vector<messageData> backlog = withCode(PrincipalInfoHud::kBacklogCode);
    ASSERT_EQ(backlog.size(), 1u);
    EXPECT_EQ(backlog[0].data.intsB.at(0), 5);
    EXPECT_EQ(message::intToId(backlog[0].data.intsA.at(0)), c.textId);
  }
  received_.clear();
  post(2048, 220100, 1, request(text));
  for (int i = 0; i < 100; ++i) frame(hud);
  EXPECT_TRUE(received_.empty());
  root_.destroyChildren();
  EXPECT_EQ(PrincipalInfoHud::getInstance(), nullptr);
}

// The sample tree's banners (the writer's layouts) stand on the screen's
// middle band with their texts centred across it: nothing of the mission,
// conquer or target banner at the screen's top-left corner, and the
// target's icon, which the panel moves left of its text, still on the
// screen.
TEST_F(PrincipalInfoHudTest, TheSampleBannersStandAcrossTheMiddleOfTheScreen) {
  addLayouts();
  PrincipalInfoHud* hud = start();
  const std::uint32_t text = ovn::crc32String("SYS_MES_info_msn_start");
  post(2048, 220089, 1, request(text));
  post(2048, 220091, 2, request(text));
  post(2048, 220093, 3, request(text, {-1, 0, 3}));
  system_->dispatchMain(kFrame);
  frame(hud);
  const struct {
    PrincipalInfoHud::Banner banner;
    const char* object;
    bool centred;
  } parts[] = {{PrincipalInfoHud::kMission, "m_mission_00", true},
               {PrincipalInfoHud::kMission, "t_bg_00_anim", false},
               {PrincipalInfoHud::kMission, "t_wind_left_00", false},
               {PrincipalInfoHud::kConquer, "m_mission_00", true},
               {PrincipalInfoHud::kTarget, "m_target_00", true},
               {PrincipalInfoHud::kTarget, "n_target_icon_anim", false}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.object);
    float at[5] = {};
    hud->layout(part.banner).getObjectTransform(ovn::crc32String(part.object), at);
    EXPECT_GT(at[1], 200.0f);
    EXPECT_LT(at[1], 880.0f);
    EXPECT_GE(at[0], 0.0f);
    if (part.centred) {
      EXPECT_NEAR(at[0], 960.0f, 1.0f);
    }
  }
}

// A second victory request while the banner runs is dropped: two backlog
// entries, one answer (with the first request's tag).
TEST_F(PrincipalInfoHudTest, ASecondVictoryRequestWhileTheBannerRunsIsDroppedButLogged) {
  addLayouts();
  PrincipalInfoHud* hud = start();
  const std::uint32_t first = ovn::crc32String("SYS_MES_info_stg_clear");
  post(2048, 220095, 7, request(first));
  system_->dispatchMain(kFrame);
  for (int i = 0; i < 20; ++i) frame(hud);
  post(2048, 220095, 8, request(ovn::crc32String("SYS_MES_info_msn_failed")));
  for (int i = 0; i < 300; ++i) frame(hud);
  EXPECT_EQ(hud->lastTextId(), first);
  EXPECT_EQ(withCode(PrincipalInfoHud::kBacklogCode).size(), 2u);
  const std::vector<messageData> replies = withCode(220096);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].data.tag, 7);
}

// The target request's icon kind is the third value of the second list:
// with fewer values, or a kind past the table, the icon plays "none". Its
// backlog entry is kind 5 followed by 0 and 0, the text and the short-name
// key of the character, and the prefix flag.
TEST_F(PrincipalInfoHudTest, TheTargetIconLabelFollowsTheKindAndFallsBackToNone) {
  addLayouts();
  PrincipalInfoHud* hud = start();
  ovn::D2aTask* icon = findD2aChild(&hud->layout(PrincipalInfoHud::kTarget), kIcon, 0);
  ASSERT_NE(icon, nullptr);
  struct Case {
    std::vector<std::int32_t> second;
    const char* label;
    std::int32_t chara;
  };
  const Case cases[] = {
      {{12, 0, 2}, "loop_boss", 12}, {{12, 0}, "none", 12}, {{-1, 0, 7}, "none", -1}, {{5, 1, 4}, "loop_escort", 5}};
  const std::uint32_t text = ovn::crc32String("SYS_MES_info_defeat_chara_by_player");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    received_.clear();
    appendData data = request(text, c.second);
    data.bools.push(1);
    post(2048, 220093, 3, data);
    system_->dispatchMain(kFrame);
    system_->dispatchMain(kFrame);  // the backlog entry
    EXPECT_TRUE(icon->isPlayingLabel(c.label));
    EXPECT_NE(icon->flags_ & ovn::D2aTask::kFlagDisplay, 0);
    const std::vector<messageData> backlog = withCode(PrincipalInfoHud::kBacklogCode);
    ASSERT_EQ(backlog.size(), 1u);
    const appendData& entry = backlog[0].data;
    ASSERT_EQ(entry.intsB.size(), 3u);
    EXPECT_EQ(entry.intsB.at(0), 5);
    char key[64];
    ovn::TextDatabaseSystem::formatCharaNameKey(c.chara, key, sizeof(key));
    ASSERT_EQ(entry.intsA.size(), 2u);
    EXPECT_EQ(message::intToId(entry.intsA.at(0)), text);
    EXPECT_EQ(message::intToId(entry.intsA.at(1)), ovn::crc32String(key));
    EXPECT_EQ(entry.bools.at(0), 1);
    for (int i = 0; i < 400 && hud->bannerState(PrincipalInfoHud::kTarget) != PrincipalInfoHud::kIdle; ++i) frame(hud);
    EXPECT_EQ(hud->layout(PrincipalInfoHud::kTarget).flags_ & ovn::D2aTask::kFlagDisplay, 0);
  }
  EXPECT_STREQ(PrincipalInfoHud::targetIconLabel(-3), "none");
}

// Without its layouts the panel still comes up (a failed layout counts as
// loaded and never draws) and the victory banner still holds for 2 s.
TEST_F(PrincipalInfoHudTest, MissingLayoutsStillHoldTheVictoryBannerForItsTime) {
  PrincipalInfoHud* hud = start();
  post(2048, 220095, 0, request(0));
  system_->dispatchMain(kFrame);
  int frames = 0;
  while (withCode(220096).empty() && frames < 1000) {
    frame(hud);
    ++frames;
  }
  EXPECT_GE(frames * kFrame, 2.0f);
  EXPECT_LE(frames * kFrame, 2.2f);
  hud->hudParallelPostUpdate(kFrame);
}

// The mission banner's colours, flash and sound follow its text: the start
// greens, the achievement blues with its flash, the failure reds without
// one; the area change keeps the colours before it and plays nothing.
TEST_F(PrincipalInfoHudTest, TheMissionBannersColoursFlashAndSoundFollowItsText) {
  addLayouts();
  SoundManager* sound = SoundManager::createInstance(&root_);
  ASSERT_NE(sound, nullptr);
  PrincipalInfoHud* hud = start();
  ovn::D2aTask& layout = hud->layout(PrincipalInfoHud::kMission);
  ovn::D2aTask* flash = findD2aChild(&layout, "hud_p_principal_info_eff_flash_00", 0);
  ASSERT_NE(flash, nullptr);
  struct Rgb {
    float r, g, b;
  };
  struct Case {
    std::int32_t code;
    const char* key;
    Rgb frame, edge;
    bool flash;
    const char* cue;  // null: none
  };
  const Case cases[] = {
      {220089, "SYS_MES_info_msn_start", {0, 220, 50}, {0, 220, 0}, false, "SYS_MISSION_START"},
      {220089, "SYS_MES_info_msn_achievement", {0, 220, 255}, {0, 220, 255}, true, "SYS_MISSION_CLEAR"},
      {220089, "SYS_MES_info_msn_failed", {255, 50, 50}, {255, 0, 0}, false, "SYS_MISSION_FAILED"},
      {40082, "SYS_MES_info_area_change", {255, 50, 50}, {255, 0, 0}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    received_.clear();
    const std::uint32_t requests = sound->requestCount();
    appendData data;
    if (c.code == 220089) {
      data.pushId(ovn::crc32String(c.key));
      data.pushInt(0);
    }
    post(c.code == 40082 ? 4 : 2048, c.code, 9, data);
    system_->dispatchMain(kFrame);
    EXPECT_TRUE(layout.isPlayingLabel("in"));
    EXPECT_EQ(hud->lastTextId(), ovn::crc32String(c.key));
    frame(hud);
    int frames = 1;
    layout.applyCurrentFrame();
    float colour[4];
    layout.getObjectColor(ovn::crc32String("t_line_left_00"), colour);
    EXPECT_NEAR(colour[0] * 255.0f, c.frame.r, 0.5f);
    EXPECT_NEAR(colour[1] * 255.0f, c.frame.g, 0.5f);
    EXPECT_NEAR(colour[2] * 255.0f, c.frame.b, 0.5f);
    layout.getObjectColor(ovn::crc32String("t_line_upper_00_anim"), colour);
    EXPECT_NEAR(colour[0] * 255.0f, c.edge.r, 0.5f);
    EXPECT_NEAR(colour[1] * 255.0f, c.edge.g, 0.5f);
    EXPECT_NEAR(colour[2] * 255.0f, c.edge.b, 0.5f);
    EXPECT_EQ((flash->flags_ & ovn::D2aTask::kFlagDisplay) != 0, c.flash);
    if (c.cue) {
      EXPECT_EQ(sound->requestCount(), requests + 1);
      EXPECT_STREQ(sound->lastRequest().name, c.cue);
      EXPECT_EQ(sound->lastRequest().sheet, SoundManager::kSystemSheet);
    } else {
      EXPECT_EQ(sound->requestCount(), requests);
    }
    // After "in", 3.0 s of hold and "out": one reply, delivered here.
    while (hud->bannerState(PrincipalInfoHud::kMission) != PrincipalInfoHud::kIdle && frames < 400) {
      frame(hud);
      ++frames;
    }
    system_->dispatchMain(kFrame);
    EXPECT_NEAR(frames * kFrame, 10.0f / 30.0f + 3.0f + 10.0f / 30.0f, 2.5f * kFrame);
    const std::vector<messageData> replies = withCode(220090);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].data.routing, message::ROUTE_LOCAL);
    const std::vector<messageData> backlog = withCode(PrincipalInfoHud::kBacklogCode);
    ASSERT_EQ(backlog.size(), 1u);
    EXPECT_EQ(backlog[0].data.intsB.size(), 1u);
    EXPECT_EQ(backlog[0].data.intsA.size(), 1u);
  }
}

// The banner text: "[chara_name]" stays without a character and takes the
// short name with one; the conquer texts take a character gap of 10 in
// language 1 only.
TEST_F(PrincipalInfoHudTest, NamesFillTheTextAndLanguageOneWidensTheConquerText) {
  addLayouts();
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file =
      ovn::test::writeTextDatabase({{.key = "SYS_MES_info_msn_start", .text = u"[chara_name] starts"},
                                    {.key = "SYS_PN_char_name_short_0012", .text = u"Aki"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  const std::uint32_t before = ovn::getLanguageIndex();
  ovn::setLanguageIndex(1);
  PrincipalInfoHud* hud = start();
  ovn::setLanguageIndex(before);
  const auto gap = [hud](const char* name) {
    const ovn::D2aCommon* object = hud->layout(PrincipalInfoHud::kConquer).data().findObject(name);
    return object && object->type == ovn::D2aCommon::kTypeMessage
               ? static_cast<const ovn::D2aMessage*>(object)->character_gap
               : -1.0f;
  };
  EXPECT_EQ(gap("m_mission_00"), 10.0f);
  EXPECT_EQ(gap("m_mission_shadow_00"), 10.0f);
  EXPECT_EQ(gap("m_mission_01"), 0.0f);
  const auto shown = [hud] {
    const ovn::D2aCommon* object = hud->layout(PrincipalInfoHud::kMission).data().findObject("m_mission_00");
    const auto* message = static_cast<const ovn::D2aMessage*>(object);
    return message ? std::u16string(message->currentText().c_str()) : std::u16string();
  };
  post(2048, 220089, 1, request(ovn::crc32String("SYS_MES_info_msn_start")));
  system_->dispatchMain(kFrame);
  EXPECT_EQ(shown(), u"[chara_name] starts");
  while (hud->bannerState(PrincipalInfoHud::kMission) != PrincipalInfoHud::kIdle) frame(hud);
  post(2048, 220089, 2, request(ovn::crc32String("SYS_MES_info_msn_start"), {12}));
  system_->dispatchMain(kFrame);
  EXPECT_EQ(shown(), u"Aki starts");
  root_.destroyChildren();
  ovn::TextDatabaseSystem::destroyInstance();
}

// Paused, the banners move only while the in-battle pause menu is open.
TEST_F(PrincipalInfoHudTest, PausedTheBannersMoveOnlyWhileThePauseMenuIsOpen) {
  addLayouts();
  PrincipalInfoHud* hud = start();
  post(2048, 220095, 1, request(0));
  system_->dispatchMain(kFrame);
  for (int i = 0; i < 20; ++i) hud->hudParallelUpdatePaused(kFrame);
  EXPECT_EQ(hud->bannerState(PrincipalInfoHud::kVictory), PrincipalInfoHud::kIn);
  IngamePauseMenuTask* pause = IngamePauseMenuTask::createInstance(&root_, 0);
  ASSERT_NE(pause, nullptr);
  for (int i = 0; i < 20; ++i) hud->hudParallelUpdatePaused(kFrame);
  EXPECT_EQ(hud->bannerState(PrincipalInfoHud::kVictory), PrincipalInfoHud::kIn);
  pause->tryOpen();
  for (int i = 0; i < 20; ++i) hud->hudParallelUpdatePaused(kFrame);
  EXPECT_EQ(hud->bannerState(PrincipalInfoHud::kVictory), PrincipalInfoHud::kHold);
  pause->close();
}

}  // namespace
}  // namespace vask
