// The gallery's list pages in the main menu: the event page (story and bond
// lists, the hold while a chosen entry acts, the story replay handed to the
// sequence), the sound page (playing, stopping, locked and cue-less
// tracks) and the encyclopedia (absent heroes' terms, locked terms, marks).
#include "game/flow/menu_gallery_event.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/command_list.h"
#include "game/database/myroom.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_gallery_encycropedia.h"
#include "game/flow/menu_gallery_sound.h"
#include "game/flow/menu_task.h"
#include "game/menu/gallery/menu_gallery_encycropedia_manager.h"
#include "game/menu/gallery/menu_gallery_sound_manager.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_manager.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/gallery_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

std::u16string text(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

class GalleryListPagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::Controller::create();
    sound_ = SoundManager::createInstance(&root_);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles({})) addFile(file.name.c_str(), file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::galleryLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {"SYS_COMMON_unknown_3", u"???"},
        {"EV_TITLE_A", u"Opening"},
        {"BGM_TITLE_A", u"Dawn"},
        {"ENCY_A", u"Swords"},
        {"ENCY_A_TEXT", u"Sharp."},
        {"ENCY_D", u"Bases"},
        {"SYS_PN_char_name_long_0001", u"Arlen"},
        {"SYS_PN_kizuna_event_title_levelup", u"[chara_name] bond [level]"},
        {"SYS_PN_kizuna_event_title_common", u"[chara_name] talk [level]-[variation]"},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    record_.setFlagAt(0, 1);
  }
  void TearDown() override {
    root_.destroyChildren();
    CommandList::destroyInstance();
    Myroom::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }
  // Three story events (the first with a name past 63 characters), bond
  // events of heroes 1 and 5 (hero 2 is listed but has none), three tracks (the second without a cue) and
  // four terms (of hero 1, of hero 5, of no character twice).
  void loadGallery() {
    addRecordFile(Gallery::kPath, {
        dbRecordTable("DB_EventGalleryData", 24, {0, 8, 16},
                      {DbRecord(24).text(0, longEvent()).text(8, "EV_TITLE_A").text(16, "ch001"),
                       DbRecord(24).text(0, "ev_b").text(8, "EV_TITLE_B").text(16, "ch002"),
                       DbRecord(24).text(0, "ev_c").text(8, "EV_TITLE_C").text(16, "ch002")}),
        dbRecordTable("DB_KizunaEventGalleryData", 8, {0}, {DbRecord(8).text(0, "ch001"), DbRecord(8).text(0, "ch002"),
                                                                 DbRecord(8).text(0, "ch005")}),
        dbRecordTable("DB_SoundGalleryData", 40, {0, 8, 16, 24, 32},
                      {DbRecord(40).text(0, "G").text(8, "BGM_A").text(16, "BGM_TITLE_A").text(24, "FALSE").text(32, "FALSE"),
                       DbRecord(40).text(0, "G").text(8, "").text(16, "BGM_TITLE_B").text(24, "FALSE").text(32, "FALSE"),
                       DbRecord(40).text(0, "G").text(8, "BGM_C").text(16, "BGM_TITLE_C").text(24, "FALSE").text(32, "FALSE")}),
        dbRecordTable("DB_GalleryEncyclopediaData", 40, {8, 16, 24, 32},
                      {DbRecord(40).i32(0, 1).text(8, "ENCY_A").text(16, "ENCY_A_TEXT").text(32, "ch001"),
                       DbRecord(40).i32(0, 2).text(8, "ENCY_B").text(16, "ENCY_B_TEXT").text(32, "ch005"),
                       DbRecord(40).i32(0, 3).text(8, "ENCY_C").text(16, "ENCY_C_TEXT"),
                       DbRecord(40).i32(0, 4).text(8, "ENCY_D").text(16, "ENCY_D_TEXT")}),
    });
    ASSERT_TRUE(load(*Gallery::createInstance()));
    // Hero 1: the level 1 talk and its first variant, the level 2 talk.
    addRecordFile(Myroom::kPath, {dbRecordTable("MyroomTalk", Myroom::kRecordSize, {0},
                                                {DbRecord(Myroom::kRecordSize).text(0, "ch001_kzn_01").i32(16, 1),
                                                 DbRecord(Myroom::kRecordSize).text(0, "ch001_room_r1_ver01").i32(16, 1),
                                                 DbRecord(Myroom::kRecordSize).text(0, "ch001_kzn_02").i32(16, 2),
                                                 DbRecord(Myroom::kRecordSize).text(0, "ch005_kzn_01").i32(16, 1)})});
    ASSERT_TRUE(load(*Myroom::createInstance()));
    // Hero 5 is not in the command list.
    CommandList::createInstance()->fill(2, [](std::int32_t i) { return i == 0 ? 1 : 2; });
  }
  static std::string longEvent() { return "ev_" + std::string(77, 'a'); }
  void press(std::uint64_t bits) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = bits;
    pad.repeat = bits;
    frame();
    pad.pressed = 0;
    pad.repeat = 0;
    frame();
  }
  MainMenuSequence* mainMenu(std::int32_t page = 1, std::int32_t argument = 0) {
    MainMenuSequence* sequence = MainMenuSequence::createInstance(&root_, page, argument, 0);
    sequence->onApplyUserData(options_, record_);
    sequence->onLaunched();
    return sequence;
  }
  static bool activeOn(std::int32_t page) {
    const MenuTask* menu = MenuTask::getInstance();
    return menu && menu->currentPageId() == page && menu->currentPageState() == MenuPageBase::kStateActive;
  }
  // The main menu's top page handing over to a gallery page.
  template <class Page>
  Page* openPage(std::int32_t id) {
    if (!runUntil([] { return activeOn(1); })) return nullptr;
    MenuTask* menu = MenuTask::getInstance();
    menu->findPage(1)->stop();
    menu->changePage(id);
    if (!runUntil([id] { return activeOn(id); })) return nullptr;
    return static_cast<Page*>(menu->currentPage());
  }
  std::string lastSound() const { return sound_->requestCount() ? sound_->lastRequest().name : ""; }
  static MenuUserData& copy() { return MainMenuSequence::getInstance()->getMenuData().gallery; }

  SoundManager* sound_ = nullptr;
  UserOptions options_;
  UserSlotData record_;
};

TEST_F(GalleryListPagesTest, TheSoundPageTogglesTheChosenTrackWarnsOnALockedOneAndPlaysNoCuelessRow) {
  loadGallery();
  mainMenu();
  ASSERT_TRUE(runUntil([] { return activeOn(1); }));
  ASSERT_EQ(copy().galleryB.count(), 3u);
  for (std::uint32_t i = 0; i < 2; ++i) copy().galleryB[i].unlocked = copy().galleryB[i].isNew = true;
  auto* page = openPage<MenuGallerySound>(MenuGallerySound::kPageId);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->items().count(), 3u);
  EXPECT_EQ(text(page->items()[0].text), u"Dawn");
  EXPECT_EQ(text(page->items()[2].text), u"???");
  EXPECT_FALSE(page->items()[2].isEnabled);

  // Chosen: it plays; chosen again: it stops; once more: it plays again.
  const std::uint32_t before = bgmRequestCount();
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_EQ(bgmRequestCount(), before + 1);
  EXPECT_EQ(lastBgmRequest().cueId, nameId("BGM_A"));
  EXPECT_EQ(lastBgmRequest().level, MenuGallerySoundManager::kBgmLevel);
  EXPECT_TRUE(page->isPlaying());
  EXPECT_EQ(page->playingIndex(), 0);
  // The list's option flag follows the track at the cursor: on while it is
  // unlocked.
  EXPECT_TRUE(page->list().optionFlag());
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_FALSE(page->isPlaying());
  EXPECT_EQ(page->playingIndex(), -1);
  EXPECT_EQ(page->manager()->playingTrack(), nullptr);
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_EQ(bgmRequestCount(), before + 2);
  EXPECT_TRUE(page->isPlaying());

  // The cue-less row is taken and plays nothing; leaving the first track
  // cleared its mark.
  press(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(page->list().getCurrentId(), 1);
  EXPECT_EQ(page->manager()->track(0)->isNew, 0);
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_EQ(bgmRequestCount(), before + 2);
  EXPECT_EQ(page->manager()->playingTrack(), nullptr);
  EXPECT_EQ(page->playingIndex(), 1);

  // A locked track warns and stops whatever plays.
  press(ovn::PAD_MENU_CIRCLE);  // the first again: it plays
  press(ovn::PAD_KEY_UP);
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_NE(page->manager()->playingTrack(), nullptr);
  press(ovn::PAD_KEY_DOWN);
  press(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(page->list().getCurrentId(), 2);
  EXPECT_FALSE(page->list().optionFlag());
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_EQ(lastSound(), "SYS_WARN");
  EXPECT_FALSE(page->isPlaying());
  EXPECT_EQ(page->manager()->playingTrack(), nullptr);

  // Leaving writes the marks back: both unlocked tracks were looked at.
  press(ovn::PAD_MENU_CROSS);
  ASSERT_TRUE(runUntil([] { return activeOn(1); }));
  EXPECT_FALSE(copy().galleryB[0].isNew);
  EXPECT_FALSE(copy().galleryB[1].isNew);
}

TEST_F(GalleryListPagesTest, TheEncyclopediaLeavesOutAbsentHeroesTermsAndShowsLockedOnesAsUnknown) {
  loadGallery();
  mainMenu();
  ASSERT_TRUE(runUntil([] { return activeOn(1); }));
  ASSERT_EQ(copy().galleryC.count(), 4u);
  for (std::uint32_t i : {0u, 1u, 3u}) copy().galleryC[i].state.value = 1;
  auto* page = openPage<MenuGalleryEncycropedia>(MenuGalleryEncycropedia::kPageId);
  ASSERT_NE(page, nullptr);
  // Hero 5's term is left out; the later terms move up.
  ASSERT_EQ(page->items().count(), 3u);
  EXPECT_EQ(page->termAt(1), 2);
  EXPECT_EQ(page->termAt(2), 3);
  EXPECT_EQ(page->termAt(3), -1);
  EXPECT_EQ(text(page->items()[0].text), u"Swords");
  EXPECT_EQ(text(page->pairs()[0].explanation), u"Sharp.");
  EXPECT_EQ(text(page->items()[1].text), u"???");
  EXPECT_EQ(text(page->pairs()[1].name), u"???");
  EXPECT_EQ(text(page->pairs()[1].explanation), u"???");
  EXPECT_FALSE(page->items()[1].isEnabled);
  // Opening cleared the first term's mark and shows its pair.
  EXPECT_EQ(page->manager()->term(0)->isNew, 0);
  EXPECT_EQ(page->manager()->term(3)->isNew, 1);
  EXPECT_EQ(page->shownPair(), 0);
  press(ovn::PAD_KEY_DOWN);
  press(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(page->shownPair(), 2);
  EXPECT_EQ(page->manager()->term(3)->isNew, 0);

  press(ovn::PAD_MENU_CROSS);
  ASSERT_TRUE(runUntil([] { return activeOn(1); }));
  EXPECT_EQ(copy().galleryC[0].state.value, 2);
  EXPECT_EQ(copy().galleryC[1].state.value, 1);  // never listed
  EXPECT_EQ(copy().galleryC[3].state.value, 2);
}

TEST_F(GalleryListPagesTest, TheEventPageListsWhatTheCopyHoldsAndIgnoresCancelUntilTheBondEventHasEnded) {
  loadGallery();
  mainMenu();
  ASSERT_TRUE(runUntil([] { return activeOn(1); }));
  // The copy holds two of the three story rows.
  MenuUserData& data = copy();
  ASSERT_EQ(data.galleryA.count(), 3u);
  MenuUserData::NamedGalleryEntry first = data.galleryA[0];
  MenuUserData::NamedGalleryEntry second = data.galleryA[1];
  first.unlocked = first.isNew = true;
  data.galleryA.clear();
  data.galleryA.push(first);
  data.galleryA.push(second);
  MenuHeroRecord& hero = data.findHero(1);
  ASSERT_EQ(hero.id, 1);
  hero.talkUnlocked[0].value = 1;
  hero.talkLineUnlocked[0][0].value = 2;
  hero.talkUnlocked[1].value = 0;
  auto* page = openPage<MenuGalleryEvent>(MenuGalleryEvent::kPageId);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->storyItems().count(), 2u);
  EXPECT_EQ(text(page->storyItems()[0].text), u"Opening");
  EXPECT_EQ(text(page->storyItems()[1].text), u"???");
  EXPECT_FALSE(page->storyItems()[1].isEnabled);
  // Hero 5 is absent and hero 2 has no talks: only hero 1's three.
  ASSERT_EQ(page->bondItems().count(), 3u);
  EXPECT_EQ(text(page->bondItems()[0].text), u"Arlen bond 1");
  EXPECT_EQ(text(page->bondItems()[1].text), u"Arlen talk 1-1");
  EXPECT_EQ(page->bondEntries()[1].variant, 1);
  EXPECT_EQ(text(page->bondItems()[2].text), u"???");
  EXPECT_FALSE(page->bondItems()[2].isEnabled);
  EXPECT_EQ(page->view().shownHero(), 1);
  // A locked story entry is passed over but not chosen.
  press(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(page->storyList().getCurrentId(), 1);
  EXPECT_EQ(page->view().shownHero(), -1);
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_FALSE(page->isSelected());
  press(ovn::PAD_KEY_UP);

  // The bond list; its level event chosen: cancel is ignored until the
  // event has ended and the lists are back.
  press(ovn::PAD_R);
  EXPECT_FALSE(page->isStoryActive());
  std::vector<message::messageData>& talks = listen(Event2DManager::kMessageCategory);
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_TRUE(page->isSelected());
  press(ovn::PAD_MENU_CROSS);
  EXPECT_EQ(page->nextPageId(), -1);
  ASSERT_TRUE(runUntil([page] { return page->eventState() == MenuGalleryEvent::kEventBondPlaying; }));
  // The menu's talk sequencer takes the event (the messages delivered
  // each frame, as the scene's controller does).
  ASSERT_TRUE(runUntil([this, page] {
    deliver();
    return page->player().state() == BondEventPlayer::kPlaying;
  }));
  bool posted = false;
  for (const message::messageData& m : talks) posted = posted || m.code == Event2DManager::kCodeTalk;
  EXPECT_TRUE(posted);
  press(ovn::PAD_MENU_CROSS);
  EXPECT_EQ(page->nextPageId(), -1);
  // The talk skipped to its end.
  message::sendMessageData({Event2DManager::kMessageCategory, Event2DManager::kCodeSkip, 0}, 1, false);
  ASSERT_TRUE(runUntil([this, page] {
    deliver();
    return page->eventState() == MenuGalleryEvent::kEventIdle;
  }, 900));
  EXPECT_FALSE(Event2DManager::isTalking());
  EXPECT_FALSE(page->isSelected());
  // Leaving from the bond list plays nothing more.
  press(ovn::PAD_MENU_CROSS);
  EXPECT_EQ(page->nextPageId(), MenuGalleryEvent::kParentPage);
  ASSERT_TRUE(runUntil([] { return activeOn(5); }));
  deliver();
  std::int32_t posts = 0;
  for (const message::messageData& m : talks) posts += m.code == Event2DManager::kCodeTalk ? 1 : 0;
  EXPECT_EQ(posts, 1);
  // The chosen event was seen; the story entry at the cursor too.
  EXPECT_EQ(copy().findHero(1).talkUnlocked[0].value, 2);
  EXPECT_FALSE(copy().galleryA[0].isNew);
}

TEST_F(GalleryListPagesTest, AChosenStoryEventGoesToTheSequenceAndTheMenuComesBackOnIt) {
  loadGallery();
  MainMenuSequence* sequence = mainMenu();
  ASSERT_TRUE(runUntil([] { return activeOn(1); }));
  for (std::uint32_t i = 0; i < 2; ++i) copy().galleryA[i].unlocked = true;
  auto* page = openPage<MenuGalleryEvent>(MenuGalleryEvent::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->isReturning());
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([sequence] { return sequence->nextCode() == MainMenuSequence::kCodeEventReplay; }));
  // The name is cut to 63 characters and terminated.
  EXPECT_EQ(std::string(sequence->nextEventName()), longEvent().substr(0, 63));
  endTasks();

  // The menu made again on page 9 with the story cursor 1.
  mainMenu(MenuTask::kEventGalleryPage, 1);
  for (std::uint32_t i = 0; i < 2; ++i) copy().galleryA[i].unlocked = true;
  ASSERT_TRUE(runUntil([] { return activeOn(MenuGalleryEvent::kPageId); }));
  page = static_cast<MenuGalleryEvent*>(MenuTask::getInstance()->currentPage());
  EXPECT_TRUE(page->isReturning());
  EXPECT_EQ(page->storyList().getCurrentId(), 1);
  press(ovn::PAD_MENU_CROSS);
  ASSERT_TRUE(runUntil([] { return activeOn(5); }));
}

}  // namespace
}  // namespace vask::test
