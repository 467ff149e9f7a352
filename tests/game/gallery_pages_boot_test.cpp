// The gallery in the game booted in this process over the sample tree:
// with the record's gallery flag the main menu's gallery entry opens the
// gallery top, its hero button the hero select, the chosen hero's status
// page, and from there the detail page (the hero's profile and an entry's
// backstory), the voice page (the hero's voice lines from the
// gallery database) and the action page; back leads from each to where it
// came from, up to the main menu's top page. The top's event, sound and
// encyclopedia buttons open their pages over the sample tree's gallery
// rows: an unlocked track plays and stops, a bond talk plays over the
// menu, and a story event chosen is replayed, the menu coming back on the
// event page. Nothing is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/flow/gallery_hero_select.h"
#include "game/flow/gallery_viewer_controller.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_background.h"
#include "game/flow/menu_gallery_encycropedia.h"
#include "game/flow/menu_gallery_event.h"
#include "game/flow/menu_gallery_hero_pages.h"
#include "game/flow/menu_gallery_sound.h"
#include "game/flow/menu_gallery_top.h"
#include "game/flow/menu_task.h"
#include "game/menu/gallery/d2a_gallery_hero_detail.h"
#include "game/menu/gallery/d2a_gallery_hero_voice.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/menu/gallery/bond_event_player.h"
#include "game/menu/gallery/menu_gallery_sound_manager.h"
#include "game/menu/gallery/menu_gallery_svt_voice_manager.h"
#include "game/sound/bgm.h"
#include "game/save/user_slot_data.h"
#include "game/stage/scene_effect_area.h"
#include "game/ui/menu_input.h"
#include "platform/input/virtual_board.h"
#include "tests/game/menu_boot.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace gallery_pages_boot {
namespace {

namespace board = platform::input::board;

// Frames a talk line takes to show in full (5 s of the menu's clock).
constexpr std::int32_t kLineFrames = 150;

class GalleryPagesBoot : public MenuBootTest {
protected:
  // The page whose camera settings the 3D menu background holds (-2
  // without the background).
  static std::int32_t menuCameraPage() {
    const Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance();
    return back ? back->menuCameraPage() : -2;
  }
  static bool cameraAtSettingsOf(std::int32_t pageId) {
    const Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance();
    const Menu3dBackGroundManager::MenuCamera* settings = Menu3dBackGroundManager::findMenuCamera(pageId);
    if (!back || !settings) return false;
    const ovn::math::Vector4 eye = back->getCameraEye();
    return eye.x == settings->eye.x && eye.y == settings->eye.y && eye.z == settings->eye.z;
  }
  // The scene look has loaded "COMMON.sa" as the stage's set, and shows it.
  static bool showsCommonLook() {
    const SceneEffectArea* look = SceneEffectArea::getInstance();
    return look && look->isActive() && look->activeBaseIndex_ == 0 &&
           look->baseSets_[0].bloomWeight == ovn::test::sample::kCommonLookBloomWeight &&
           look->current_.bloomWeight == ovn::test::sample::kCommonLookBloomWeight;
  }
};

TEST_F(GalleryPagesBoot, TheGalleryEntryLeadsToAHerosDetailVoiceAndActionPagesAndBack) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  const std::int32_t hero = ovn::test::sample::kHeroes[0].chara;
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, [hero](UserSlotData& record) {
    record.setFlagAt(0, 1);
    record.hero(hero).playable.unlock();
  }));
  // The other entries are locked: one step down is the gallery.
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(3); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryTop::kPageId); }));
  // Out of the main menu's scene: the common look, the gallery's scene at
  // once under the top's camera.
  EXPECT_TRUE(boot.runUntil(showsCommonLook, 300));
  EXPECT_EQ(Menu3dBackGroundManager::getInstance()->currentBackground(), 1);
  EXPECT_EQ(menuCameraPage(), MenuGalleryTop::kPageId);
  EXPECT_TRUE(cameraAtSettingsOf(MenuGalleryTop::kPageId));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(GalleryHeroSelect::kPageId); }));
  EXPECT_EQ(menuCameraPage(), -1);
  auto* select = static_cast<GalleryHeroSelect*>(MenuTask::getInstance()->currentPage());
  ASSERT_EQ(select->controller().cursorCharacter(), hero);
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryHeroStatus::kPageId); }));
  EXPECT_EQ(MenuTask::getInstance()->galleryHero(), hero);
  EXPECT_EQ(menuCameraPage(), MenuGalleryHeroStatus::kPageId);
  EXPECT_TRUE(cameraAtSettingsOf(MenuGalleryHeroStatus::kPageId));
  const std::uint8_t back = SampleBoot::keyOfMenuKey(kMenuKeyCancel);
  ASSERT_NE(back, 0);

  // The detail page: the hero's profile; the first cancel closes the
  // backstory of its first entry, the second the page.
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryHeroDetail::kPageId); }));
  auto* detail = static_cast<MenuGalleryHeroDetail*>(MenuTask::getInstance()->currentPage());
  // The status page's view stays over its sub pages.
  EXPECT_EQ(menuCameraPage(), MenuGalleryHeroDetail::kPageId);
  EXPECT_TRUE(cameraAtSettingsOf(MenuGalleryHeroStatus::kPageId));
  D2aGalleryHeroDetail* profile = detail->view();
  ASSERT_NE(profile, nullptr);
  ASSERT_TRUE(boot.runUntil([profile] { return profile->phase() == D2aGalleryHeroDetail::kPhaseLoop; }, 600));
  EXPECT_EQ(GalleryCurrentHero::currentHeroKind(), hero);
  EXPECT_NE(profile->detail(), nullptr);
  ASSERT_TRUE(tap(boot, kDecideKey, [profile] { return profile->isBackstoryShown(); }));
  ASSERT_TRUE(tap(boot, back, [profile] { return !profile->isBackstoryShown(); }));
  EXPECT_TRUE(activeOn(MenuGalleryHeroDetail::kPageId));
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(MenuGalleryHeroStatus::kPageId); }));

  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(1); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryHeroVoice::kPageId); }));
  D2aGalleryHeroVoice* voice = D2aGalleryHeroVoice::getInstance();
  ASSERT_NE(voice, nullptr);
  ASSERT_TRUE(boot.runUntil([voice] { return voice->phase() == D2aGalleryHeroVoice::kPhaseInput; }, 600));
  ASSERT_EQ(voice->voiceManager().lineCount(), 1);
  EXPECT_EQ(std::string(voice->voiceManager().line(0)->cue.c_str()), ovn::test::sample::kHeroes[0].firstVoiceCue);
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(MenuGalleryHeroStatus::kPageId); }));

  // The action page: the hero in the viewer; the field's view switch goes
  // 0 as it starts to open, -1 once open, 0 once closed.
  std::vector<std::int32_t> switches;
  message::MessageSystem* messages = message::MessageSystem::getInstance();
  ASSERT_NE(messages, nullptr);
  const std::int32_t listener =
      messages->subscribe(MenuGalleryHeroAction::kViewCategory, [&switches](const message::messageData& m) {
        if (m.code == MenuGalleryHeroAction::kViewSwitch && m.data.intsB.size() == 1) {
          switches.push_back(m.data.intsB.at(0));
        }
      });
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(2); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryHeroAction::kPageId); }));
  auto* action = static_cast<MenuGalleryHeroAction*>(MenuTask::getInstance()->currentPage());
  EXPECT_EQ(action->shownHeroId(), hero);
  ASSERT_NE(action->viewer(), nullptr);
  EXPECT_TRUE(boot.runUntil([action] { return action->viewer()->state() == GalleryViewerController::kStateRunning; }, 600));
  EXPECT_EQ(switches, (std::vector<std::int32_t>{0, -1}));
  // The list mode's camera; free view (menu key 3) clears it, back to the
  // lists it returns.
  EXPECT_EQ(menuCameraPage(), MenuGalleryHeroAction::kPageId);
  EXPECT_TRUE(cameraAtSettingsOf(MenuGalleryHeroAction::kPageId));
  const std::uint8_t viewSwitch = SampleBoot::keyOfMenuKey(kMenuKeyAuto);
  ASSERT_TRUE(tap(boot, viewSwitch, [action] { return action->isFreeView(); }));
  EXPECT_EQ(menuCameraPage(), -1);
  EXPECT_EQ(Menu3dBackGroundManager::getInstance()->getCameraEye().z, 4.0f);  // the viewer's home
  boot.runUntil([] { return false; }, 2);
  ASSERT_TRUE(tap(boot, viewSwitch, [action] { return !action->isFreeView(); }));
  EXPECT_EQ(menuCameraPage(), MenuGalleryHeroAction::kPageId);
  EXPECT_TRUE(cameraAtSettingsOf(MenuGalleryHeroAction::kPageId));
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(MenuGalleryHeroStatus::kPageId); }));
  boot.runUntil([] { return false; }, 2);
  messages->unsubscribe(listener);
  EXPECT_EQ(switches, (std::vector<std::int32_t>{0, -1, 0}));
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(GalleryHeroSelect::kPageId); }));
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(MenuGalleryTop::kPageId); }));
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(1); }));
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(GalleryPagesBoot, TheGalleryTopOpensTheEventSoundAndEncyclopediaPagesAndATrackPlaysAndStops) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, [](UserSlotData& record) {
    record.setFlagAt(0, 1);
    record.eventFlag(ovn::crc32String(ovn::test::sample::kStoryEvents[0])).unlock();
    record.musicFlag(ovn::crc32String("bgm_track_1")).unlock();
    record.encyclopediaFlag(500).unlock();
    record.talkFlag(ovn::test::sample::kHeroes[0].chara, 0).unlock();
  }));
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(3); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryTop::kPageId); }));
  const std::uint8_t back = SampleBoot::keyOfMenuKey(kMenuKeyCancel);
  ASSERT_NE(back, 0);

  // Events: the prologue unlocked, the heroes' bond events listed.
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(1); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryEvent::kPageId); }));
  auto* events = static_cast<MenuGalleryEvent*>(MenuTask::getInstance()->currentPage());
  ASSERT_EQ(events->storyItems().count(), 1u);
  EXPECT_EQ(std::u16string(events->storyItems()[0].text.c_str()), u"Prologue");
  EXPECT_TRUE(events->storyItems()[0].isEnabled);
  ASSERT_FALSE(events->bondItems().count() == 0);
  EXPECT_TRUE(events->bondItems()[0].isEnabled);
  // The first hero's bond talk plays over the menu; cancel waits for its
  // end, which the decide key reaches line by line.
  // The tab keys are the pad's shoulders.
  const board::PadId pad = board::plugXInputPad();
  ASSERT_NE(pad, 0u);
  for (bool down : {true, false}) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = down ? platform::input::kXInputRightShoulder : 0;
    board::setGamepad(pad, gamepad);
    boot.runUntil([] { return false; }, 3);
  }
  board::unplug(pad);
  ASSERT_TRUE(boot.runUntil([events] { return !events->isStoryActive(); }, 60));
  EXPECT_EQ(menuCameraPage(), MenuGalleryEvent::kPageId);
  ASSERT_TRUE(tap(boot, kDecideKey, [events] { return events->player().state() == BondEventPlayer::kPlaying; }));
  // Over the bond event: no page camera, the bond picture shown behind.
  EXPECT_EQ(menuCameraPage(), -1);
  const BackgroundTask* picture = BackgroundTask::getInstance();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pictureId(), 1);
  EXPECT_EQ(picture->depth(), BackgroundTask::kPageDepth);
  EXPECT_EQ(picture->layer(), BackgroundTask::kDefaultLayer);
  EXPECT_TRUE(boot.runUntil([picture] { return picture->state() == BackgroundTask::kStateShowing; }, 60));
  const std::int32_t front = picture->front();
  board::setKey(back, true);
  boot.runUntil([] { return false; }, 3);
  board::setKey(back, false);
  boot.runUntil([] { return false; }, 2);
  EXPECT_EQ(events->nextPageId(), -1);
  // Each press takes the talk one line on: a press waits for the page's
  // return only as long as a line takes to show, then the next one comes.
  for (int i = 0; i < 20 && events->eventState() != MenuGalleryEvent::kEventIdle; ++i) {
    board::setKey(kDecideKey, true);
    boot.runUntil([] { return false; }, 3);
    board::setKey(kDecideKey, false);
    boot.runUntil([events] { return events->eventState() == MenuGalleryEvent::kEventIdle; }, kLineFrames);
  }
  ASSERT_EQ(events->eventState(), MenuGalleryEvent::kEventIdle);
  // Ended: the page's camera again, the bond picture swapped out.
  EXPECT_EQ(menuCameraPage(), MenuGalleryEvent::kPageId);
  EXPECT_TRUE(cameraAtSettingsOf(MenuGalleryEvent::kPageId));
  EXPECT_NE(picture->front(), front);
  EXPECT_EQ(picture->pictureId(), 0);
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(MenuGalleryTop::kPageId); }));

  // Sounds: the first track plays as the BGM, deciding it again stops it.
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(2); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGallerySound::kPageId); }));
  auto* sounds = static_cast<MenuGallerySound*>(MenuTask::getInstance()->currentPage());
  EXPECT_TRUE(cameraAtSettingsOf(MenuGalleryTop::kPageId));  // the gallery's one view
  ASSERT_EQ(sounds->items().count(), static_cast<std::uint32_t>(ovn::test::sample::kGalleryBgms));
  EXPECT_EQ(std::u16string(sounds->items()[0].text.c_str()), u"First light");
  ASSERT_TRUE(tap(boot, kDecideKey, [sounds] { return sounds->isPlaying(); }));
  EXPECT_EQ(lastBgmRequest().cueId, ovn::crc32String("bgm_track_1"));
  // The key's release reaches the menu before the second press.
  boot.runUntil([] { return false; }, 2);
  ASSERT_TRUE(tap(boot, kDecideKey, [sounds] { return !sounds->isPlaying(); }));
  EXPECT_EQ(sounds->manager()->playingTrack(), nullptr);
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(MenuGalleryTop::kPageId); }));

  // The encyclopedia: the unlocked term under its name, the others locked.
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(3); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryEncycropedia::kPageId); }));
  auto* terms = static_cast<MenuGalleryEncycropedia*>(MenuTask::getInstance()->currentPage());
  ASSERT_EQ(terms->items().count(), static_cast<std::uint32_t>(ovn::test::sample::kGalleryItems));
  EXPECT_EQ(std::u16string(terms->items()[0].text.c_str()), u"Soul swords");
  EXPECT_EQ(std::u16string(terms->items()[1].text.c_str()), u"???");
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(MenuGalleryTop::kPageId); }));
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(1); }));
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(GalleryPagesBoot, AStoryEventChosenInTheGalleryIsReplayedAndTheMenuComesBackOnIt) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.enterMainMenu(SampleBoot::kLoadFrames, [](UserSlotData& record) {
    record.setFlagAt(0, 1);
    record.eventFlag(ovn::crc32String(ovn::test::sample::kStoryEvents[0])).unlock();
  }));
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(3); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryTop::kPageId); }));
  ASSERT_TRUE(tap(boot, kDownKey, [] { return cursorAt(1); }));
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return activeOn(MenuGalleryEvent::kPageId); }));
  boot.runUntil([] { return false; }, 2);
  // The prologue chosen: the menu ends for its replay.
  ASSERT_TRUE(tap(boot, kDecideKey, [] { return MenuTask::getInstance() == nullptr; }));
  // A look of the replay's own in the stage's set (the sample events load
  // none), which the menu's return must not keep.
  SceneEffectArea* look = SceneEffectArea::getInstance();
  ASSERT_NE(look, nullptr);
  look->baseSets_[0].bloomWeight = 9.0f;
  look->activeBaseIndex_ = 1;
  // Its scenes play (their lines answered from the keyboard) and the menu
  // is made again on the event page, the cursor on the prologue.
  boot.setAnswerEventScenes(true);
  boot.runUntil([] { return activeOn(MenuGalleryEvent::kPageId); }, 9000);
  // The keys are the test's again (the answering sets Enter and Escape).
  boot.setAnswerEventScenes(false);
  boot.runUntil([] { return false; }, 30);
  ASSERT_TRUE(activeOn(MenuGalleryEvent::kPageId));
  auto* events = static_cast<MenuGalleryEvent*>(MenuTask::getInstance()->currentPage());
  EXPECT_TRUE(events->isReturning());
  EXPECT_FALSE(events->isSelected());
  EXPECT_EQ(events->storyList().getCurrentId(), 0);
  // The event's look gone: the common look and the gallery's scene.
  EXPECT_TRUE(boot.runUntil(showsCommonLook, 300));
  EXPECT_EQ(Menu3dBackGroundManager::getInstance()->currentBackground(), 1);
  EXPECT_FALSE(Menu3dBackGroundManager::getInstance()->isPending());
  EXPECT_EQ(menuCameraPage(), MenuGalleryEvent::kPageId);
  const std::uint8_t back = SampleBoot::keyOfMenuKey(kMenuKeyCancel);
  ASSERT_TRUE(tap(boot, back, [] { return activeOn(MenuGalleryTop::kPageId); }));
  EXPECT_EQ(boot.loadErrors(), std::vector<std::string>{});
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace gallery_pages_boot
}  // namespace vask::test
