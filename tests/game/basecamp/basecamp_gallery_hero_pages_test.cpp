// The gallery's hero pages over the home base: the status page covers the
// base (its objects hide, the avatar leaves) and plays "BGM_MENU" while the
// hero pages show, its menu task keeping the BGM the base played; leaving
// the hero pages brings back the base's background, objects and that BGM.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/flow/menu_background.h"
#include "game/flow/menu_gallery_hero_pages.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_stream.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

class BasecampHeroPagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    BasecampSequenceParam param;
    param.stageName.assignCStr("st001");
    param.setName.assignCStr("camp_main");
    camp_ = BasecampTask::createInstance(&root_, param);
    ASSERT_NE(camp_, nullptr);
    menu_ = BasecampMenuTask::getInstance();
    ASSERT_NE(menu_, nullptr);
    fades_ = ovn::ColorFadeTask::create(&root_);
    stream_ = SoundStream::createInstance();
  }
  void TearDown() override {
    SoundStream::destroyInstance();
    FlowTest::TearDown();
  }
  // The music the stream plays once it took its requests.
  std::string music() {
    stream_->update(0.0f);
    return getCurrentBgmName();
  }
  // The status page made and opened as the menus open it.
  MenuGalleryHeroStatus* openStatus() {
    menu_->openPage(MenuGalleryHeroStatus::kPageId);
    auto* status = dynamic_cast<MenuGalleryHeroStatus*>(menu_->currentPage());
    if (status) status->setState(MenuPageBase::kStateOpening);
    return status;
  }
  // The page leaves for next once its close fade has run.
  void leave(MenuGalleryHeroStatus* status, std::int32_t next) {
    status->setNextPageId(next);
    status->setState(MenuPageBase::kStateClosing);
    for (int i = 0; i < 4; ++i) fades_->postExecute(1.0f);
    status->stepWaitClose(0.0f);
  }
  static std::int32_t countCode(const std::vector<message::messageData>& heard, std::int32_t code) {
    std::int32_t n = 0;
    for (const message::messageData& m : heard) n += m.code == code ? 1 : 0;
    return n;
  }

  BasecampTask* camp_ = nullptr;
  BasecampMenuTask* menu_ = nullptr;
  ovn::ColorFadeTask* fades_ = nullptr;
  SoundStream* stream_ = nullptr;
};

TEST_F(BasecampHeroPagesTest, TheHeroPagesKeepTheMenuMusicAndLeavingThemGivesTheBaseItsOwnBack) {
  std::vector<message::messageData>& menus = listen(2);
  std::vector<message::messageData>& scene = listen(4);
  std::vector<message::messageData>& field = listen(512);
  menu_->openPage(21);
  menu_->setReturnTopKind(BasecampMenuTask::kTopBriefing);
  playBgm("BGM_BASECAMP", 1, 1, true, 1.0f, 1.0f, 1.0f, false);
  ASSERT_EQ(music(), "BGM_BASECAMP");

  MenuGalleryHeroStatus* status = openStatus();
  ASSERT_NE(status, nullptr);
  deliver();
  EXPECT_EQ(countCode(menus, 20003), 1);
  ASSERT_EQ(countCode(field, 180052), 1);
  EXPECT_EQ(field.back().data.intsB.at(0), -1);
  EXPECT_EQ(music(), "BGM_MENU");
  EXPECT_EQ(lastBgmRequest().level, 1);
  EXPECT_EQ(lastBgmRequest().layer, 1);
  EXPECT_STREQ(menu_->rememberedBgm(), "BGM_BASECAMP");

  // To the voice page and back: the menu music stays, the base stays
  // hidden, the name kept is the base's.
  leave(status, MenuGalleryHeroVoice::kPageId);
  menu_->openPage(MenuGalleryHeroVoice::kPageId);
  status = openStatus();
  ASSERT_NE(status, nullptr);
  deliver();
  EXPECT_EQ(music(), "BGM_MENU");
  EXPECT_STREQ(menu_->rememberedBgm(), "BGM_BASECAMP");
  EXPECT_EQ(countCode(menus, 20004), 0);

  // Leaving for the customise top: the briefing's picture, the base's
  // objects and its music come back.
  leave(status, 22);
  deliver();
  EXPECT_EQ(music(), "BGM_BASECAMP");
  EXPECT_EQ(countCode(menus, 20004), 1);
  EXPECT_EQ(countCode(scene, 40014), 1);
  ASSERT_NE(BackgroundTask::getInstance(), nullptr);
  EXPECT_EQ(BackgroundTask::getInstance()->pictureId(), 2);
}

TEST_F(BasecampHeroPagesTest, TheHeroPagesShowTheBasesCurrentHeroWhichTheStatusPagesDecideWrites) {
  menu_->openPage(21);
  menu_->setReturnTopKind(BasecampMenuTask::kTopMyroom);
  MenuGalleryHeroStatus* status = openStatus();
  ASSERT_NE(status, nullptr);
  deliver();
  // Made from the room: the partner, which the views read too.
  const std::int32_t partner = menu_->heroPagesHero();
  EXPECT_EQ(menu_->currentHero(), partner);
  EXPECT_EQ(status->shownHeroId(), partner);
  EXPECT_EQ(GalleryCurrentHero::currentHeroKind(), partner);
  // The status page's decide writes its hero into the base's field.
  menu_->setCurrentHero(4);
  ovn::Controller::create();
  ovn::Controller* input = ovn::Controller::getInstance();
  ASSERT_NE(input, nullptr);
  ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  pad.pressed = ovn::PAD_MENU_CIRCLE;
  status->onInput();
  pad.pressed = 0;
  ovn::Controller::destroy();
  EXPECT_EQ(menu_->currentHero(), partner);

  // Another hero in the base's field: the detail page shows it.
  menu_->setCurrentHero(4);
  leave(status, MenuGalleryHeroDetail::kPageId);
  menu_->openPage(MenuGalleryHeroDetail::kPageId);
  auto* detail = dynamic_cast<MenuGalleryHeroDetail*>(menu_->currentPage());
  ASSERT_NE(detail, nullptr);
  detail->setState(MenuPageBase::kStateOpening);
  deliver();
  EXPECT_EQ(detail->shownHeroId(), 4);
  EXPECT_EQ(GalleryCurrentHero::currentHeroKind(), 4);
}

TEST_F(BasecampHeroPagesTest, TheRememberedBgmNameKeepsAt256BytesWithItsEnd) {
  const std::string longName(300, 'a');
  menu_->rememberBgm(longName.c_str());
  EXPECT_EQ(std::strlen(menu_->rememberedBgm()), GalleryHeroPagesHost::kBgmNameCapacity - 1);
  menu_->rememberBgm(nullptr);
  EXPECT_STREQ(menu_->rememberedBgm(), "");
}

}  // namespace
}  // namespace vask::test
