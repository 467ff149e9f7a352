// The support cut-in: 220129 [name hash], [kind] shows the supporter's icon
// and the kind's text with the UI sound, waits a frame and for the icon,
// plays "in", holds "loop" for two seconds and plays "out"; a new request
// restarts it; under a pause without the pause menu it stands still. The
// layout of tests/support (a third of a second in, a second of loop and a
// third of a second out) at 30 frames a second.

#include "game/hud/panels/support_cut_in_hud.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/sound/sound_manager.h"
#include "platform/file/file.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/support_cutin_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

constexpr float kCutInFrame = 1.0f / 30.0f;

class Supporter final : public ActorBase {
public:
  Supporter(ovn::TaskBase* parent, const char* name, std::int32_t chara) : ActorBase(parent, name, kCategoryHero) {
    charaId_ = chara;
  }
  void registerStates() override {}
  std::int32_t getType() const override { return 0; }
};

std::string pathOf(const ovn::Texture& texture) {
  const char* path = texture.handle_.getPath();
  return path ? path : "";
}

class SupportCutInHudTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    system_ = message::MessageSystem::create(nullptr);
    const std::vector<std::uint8_t> layout = ovn::test::writeSupportCutInLayout();
    platform::file::addMemoryFile(SupportCutInHud::kLayoutFile, layout.data(), layout.size());
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_SUPPORT_001", .text = u"Attack"},
        {.key = "SYS_SUPPORT_002", .text = u"Guard"},
    });
    EXPECT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    sound_ = SoundManager::createInstance(&root_);
    ActorManager::createInstance(&root_);
    new ("Supporter") Supporter(&root_, "SUPPORTER_A", 12);
    new ("Supporter") Supporter(&root_, "SUPPORTER_B", 345);
    EXPECT_EQ(SupportCutInHud::setTask(nullptr), nullptr);
    hud_ = SupportCutInHud::setTask(&root_);
    ASSERT_NE(hud_, nullptr);
    SupportCutInHud* other = SupportCutInHud::setTask(&root_);  // no instance is kept
    EXPECT_NE(other, hud_);
    delete other;
    for (int pass = 0; pass < 1000 && !hud_->query(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_TRUE(hud_->query());
    EXPECT_TRUE(hud_->isReady());
    EXPECT_FALSE(hud_->isVisible());
    system_->dispatchMain(kCutInFrame);  // the subscription takes effect
  }
  void TearDown() override {
    root_.destroyChildren();
    system_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void request(const char* actor, std::int32_t kind) {
    message::appendData data;
    data.pushId(ovn::crc32String(actor));
    data.intsB.push(kind);
    message::sendMessage({SupportCutInHud::kCategoryMask, SupportCutInHud::kMessageShow, -1}, message::ROUTE_LOCAL,
                         false, data);
    system_->dispatchMain(kCutInFrame);
  }
  void frames(int count) {
    for (int n = 0; n < count; ++n) {
      ovn::Loader::getInstance()->update();
      hud_->hudParallelUpdate(kCutInFrame);
      hud_->hudParallelPostUpdate(kCutInFrame);
    }
  }
  bool shown() { return (hud_->layout().flags_ & ovn::D2aTask::kFlagDisplay) != 0; }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  SoundManager* sound_ = nullptr;
  SupportCutInHud* hud_ = nullptr;
};

// Each kind's text goes into the three text objects (kinds without a key
// an empty text) and every request plays the cut-in's sound; the icon is
// the named supporter's, an unknown actor keeping the one before.
TEST_F(SupportCutInHudTest, EachKindShowsItsTextWithTheSoundAndTheSupportersIcon) {
  struct Case {
    const char* actor;
    std::int32_t kind;
    const char16_t* text;
    const char* icon;
  };
  const Case cases[] = {
      {"SUPPORTER_A", 1, u"Attack", "ui_ch012_m01_charaicon_00_10.dds"},
      {"SUPPORTER_B", 2, u"Attack", "ui_ch345_m01_charaicon_00_10.dds"},
      {"SUPPORTER_A", 3, u"Guard", "ui_ch012_m01_charaicon_00_10.dds"},
      {"NOBODY", 7, u"Guard", "ui_ch012_m01_charaicon_00_10.dds"},
      {"SUPPORTER_B", 0, u"", "ui_ch345_m01_charaicon_00_10.dds"},
      {"SUPPORTER_B", 8, u"", "ui_ch345_m01_charaicon_00_10.dds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::uint32_t before = sound_->requestCount();
    request(c.actor, c.kind);
    EXPECT_EQ(hud_->state(), SupportCutInHud::kIn);
    EXPECT_EQ(hud_->inStep(), 0);
    EXPECT_TRUE(hud_->isVisible());
    for (const char* object : {"m_mission_00", "m_mission_01", "m_mission_shadow_00"}) {
      EXPECT_EQ(test::messageText(&hud_->layout(), object), c.text) << object;
    }
    EXPECT_EQ(pathOf(hud_->icon()), c.icon);
    EXPECT_EQ(sound_->requestCount(), before + 1);
    EXPECT_EQ(std::string(sound_->lastRequest().name), "SYS_SUPPORT_CUTIN");
  }
}

// The banner's course: a frame of waiting, "in" (a third of a second), the
// loop held two seconds, "out" (a third of a second), then hidden at frame
// 0, waiting as long as the icon loads. A request during the loop starts over from in-step 0 and "in".
TEST_F(SupportCutInHudTest, TheBannerPlaysInHoldsTwoSecondsPlaysOutAndARequestRestartsIt) {
  request("SUPPORTER_A", 3);
  frames(1);
  EXPECT_EQ(hud_->inStep(), 1);
  for (int n = 0; n < 5; ++n) hud_->hudParallelUpdate(kCutInFrame);  // the loader stands: the icon is loading
  EXPECT_EQ(hud_->inStep(), 1);
  EXPECT_FALSE(shown());
  frames(1);  // the icon has finished (it fails here: no such file)
  EXPECT_EQ(hud_->inStep(), 2);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(hud_->layout().isPlayingLabel("in"));
  int inFrames = 0;
  while (hud_->state() == SupportCutInHud::kIn && inFrames < 100) {
    frames(1);
    ++inFrames;
  }
  EXPECT_NEAR(inFrames, 10, 1);
  ASSERT_EQ(hud_->state(), SupportCutInHud::kLoop);
  EXPECT_TRUE(hud_->layout().isPlayingLabel("loop"));
  EXPECT_FLOAT_EQ(hud_->timer().duration, 2.0f);
  int loopFrames = 0;
  while (hud_->state() == SupportCutInHud::kLoop && loopFrames < 200) {
    frames(1);
    ++loopFrames;
  }
  EXPECT_NEAR(loopFrames, 60, 1);
  ASSERT_EQ(hud_->state(), SupportCutInHud::kOut);
  EXPECT_TRUE(hud_->layout().isPlayingLabel("out"));
  frames(30);
  EXPECT_EQ(hud_->state(), SupportCutInHud::kIdle);
  EXPECT_FALSE(hud_->isVisible());
  EXPECT_FALSE(shown());
  EXPECT_EQ(hud_->layout().frame(), 0.0f);

  request("SUPPORTER_A", 1);
  frames(20);
  ASSERT_EQ(hud_->state(), SupportCutInHud::kLoop);
  request("SUPPORTER_B", 2);
  EXPECT_EQ(hud_->state(), SupportCutInHud::kIn);
  EXPECT_EQ(hud_->inStep(), 0);
  EXPECT_EQ(pathOf(hud_->icon()), "ui_ch345_m01_charaicon_00_10.dds");
  frames(2);
  EXPECT_TRUE(hud_->layout().isPlayingLabel("in"));
}

// Under a pause with the pause menu closed the banner stands still.
TEST_F(SupportCutInHudTest, APauseWithoutThePauseMenuFreezesTheBanner) {
  request("SUPPORTER_A", 1);
  frames(15);
  ASSERT_EQ(hud_->state(), SupportCutInHud::kLoop);
  const float elapsed = hud_->timer().elapsed;
  const float frame = hud_->layout().frame();
  for (int n = 0; n < 90; ++n) hud_->hudParallelUpdatePaused(kCutInFrame);
  EXPECT_EQ(hud_->state(), SupportCutInHud::kLoop);
  EXPECT_EQ(hud_->timer().elapsed, elapsed);
  EXPECT_EQ(hud_->layout().frame(), frame);
}

// Any character id fits the icon's name buffer; an empty list counts as 0.
TEST_F(SupportCutInHudTest, TheIconNameIsBoundedAndEmptyListsReadAsZero) {
  char name[SupportCutInHud::kIconNameSize];
  const std::size_t length = SupportCutInHud::formatIconName(name, INT_MIN);
  EXPECT_EQ(length, std::strlen(name));
  EXPECT_STREQ(name, "ui_ch-2147483648_m01_charaicon_00_10.dds");
  message::sendMessage({SupportCutInHud::kCategoryMask, SupportCutInHud::kMessageShow, -1}, message::ROUTE_LOCAL,
                       false, message::appendData{});
  system_->dispatchMain(kCutInFrame);
  EXPECT_EQ(hud_->state(), SupportCutInHud::kIn);
  EXPECT_EQ(test::messageText(&hud_->layout(), "m_mission_00"), u"");
  EXPECT_EQ(pathOf(hud_->icon()), "");
}

}  // namespace
}  // namespace vask
