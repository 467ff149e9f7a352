// The hero select (32), team setting (33) and side mission (34) pages of the
// home base over the sample tree's screens, run by the base's menu task: the
// question before a support becomes the partner, what leaving writes and
// posts, the voice variants, the hints, the supports' slots and the replace
// question, the side missions' warning, tabs, checks and tutorials.

#include "game/basecamp/pages/basecamp_hero_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/input/controller.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_side_mission.h"
#include "game/basecamp/pages/basecamp_team_setting.h"
#include "game/basecamp/views/d2a_hero_select_controller.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_db.h"
#include "game/ui/d2a_tree.h"
#include "engine/text/text_database_system.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/text_database_writer.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/menu/pause/battle/ingame_pause_pages.h"
#include "game/save/playable_chara.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_sidemission.h"
#include "game/ui/menu_input.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/briefing_layout_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/pause_layout_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// The heroes the fixture owns, also used as the carousel's characters. openPage passes their count
// as a plain 5, so a change to the list must be made there too.
constexpr std::int32_t kHeroes[] = {1, 2, 3, 7, 15};

// SetUp brings the menus to the briefing, page 31, and openPage leaves from there. A test that
// opens several pages must therefore return with backAtBriefing in between. Changes live in the
// page until it is left, and posted messages are read only after deliver().
class HeroPagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::RenderManager::create();
    ovn::Controller::create();
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {2, 3, 7, 15};
    // All layouts are registered before the base task exists, as its pages load them by name once
    // they are created.
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) addFile(file.name.c_str(), file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::heroIconLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::sidemissionLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const auto& [name, bytes] : ovn::test::briefingLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::heroSelectScreenLayoutFiles()) addFile(name.c_str(), bytes);
    // "st900" has no story day: an extra stage, where owned heroes may go.
    DbRecord row(StageList::kRecordSize);
    row.text(0, "st900").text(24, "camp_main").text(40, "field_meadow");
    addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                              {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, {row})});
    ASSERT_TRUE(load(*StageList::createInstance()));
    if (!SoundManager::getInstance()) SoundManager::createInstance(&root_);
    BasecampSequenceParam param;
    param.stageName.assignCStr("st900");
    param.setName.assignCStr("camp_main");
    // The parameter's stage and set names match the row loaded above.
    camp_ = BasecampTask::createInstance(&root_, param);
    ASSERT_NE(camp_, nullptr);
    menu_ = BasecampMenuTask::getInstance();
    // The menus are entered at the briefing.
    menu_->changePage(31);
    ASSERT_TRUE(runUntil([&] { return menu_->currentPage() && menu_->currentPage()->state() == 2; }));
    BasecampData& data = camp_->getBasecampData();
    // The base's own heroes are dropped and the five test heroes put in. Each costume is 100 plus
    // the hero's id, so a posted 107 can be traced to hero 7.
    data.menuData.heroes.clear();
    for (std::int32_t id : kHeroes) {
      MenuHeroRecord hero;
      hero.id = id;
      hero.unlocked.unlock();
      hero.costume = 100 + id;
      data.menuData.heroes.push(hero);
    }
    // Hero 1 is the main hero in every test that sets no other; the carousel starts on it and the
    // team setting keeps it from being chosen.
    data.menuData.partner = 1;
  }
  void TearDown() override {
    // The side mission's services call into the base task, so they are withdrawn before the flow
    // is torn down.
    setSidemissionServices(nullptr);
    FlowTest::TearDown();
    ovn::Controller::destroy();
    ovn::RenderManager::destroy();
  }
  BasecampData& data() { return camp_->getBasecampData(); }
  // The page made and opened by the menus with the heroes above as its
  // carousel, run until it takes input.
  template <typename Page>
  Page* openPage(std::int32_t id) {
    // The menu creates the page, and the cast gives null when the id belongs to another type. The
    // page is filled before the briefing is told to close, so it opens with the test's heroes.
    auto* page = dynamic_cast<Page*>(menu_->createPage(id));
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    // The branch is decided at compile time because the side mission page is not used with a
    // carousel; its rows come from the services instead.
    if constexpr (!std::is_same_v<Page, BasecampSideMission>) {
      page->carousel().setCharacters(kHeroes, 5);
      // The load follows the characters and takes in what the test wrote to data() before. Later
      // changes to data() do not reach the open page by themselves.
      page->loadFromUserData(data());
    }
    // The briefing leaves for it as its buttons make it do.
    MenuPageBase* briefing = menu_->currentPage();
    EXPECT_EQ(menu_->currentPageId(), 31);
    if (briefing) {
      // The next page is named before the state changes, so the briefing closes towards it.
      briefing->setNextPageId(id);
      briefing->setState(MenuPageBase::kStateClosing);
    }
    // Two waits are needed: the page first becomes the menu's current one and only then reaches
    // the state in which it takes input.
    EXPECT_TRUE(runUntil([&] { return menu_->currentPageId() == id; }, 600)) << menu_->currentPageId();
    EXPECT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }, 600)) << page->state();
    return page;
  }
  // Holds the mask as a fresh press for one frame. The repeat field is not set, so a test that
  // moves a list cursor fills the pad itself.
  void pressMask(std::uint64_t mask) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = mask;
    frame();
    pad.pressed = 0;
    pad.repeat = 0;
  }
  void pressKey(std::int32_t key) {
    pressMask(ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key])));
  }
  // The dialog's answer as the player would have given it.
  static void answer(std::int32_t result) {
    // Writes the result straight into the first dialog and closes it without any button input. The
    // page reads it in its next update, so a frame() must follow. Without an open dialog the call
    // does nothing.
    if (CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0)) {
      dialog->setResult(result);
      dialog->setState(0);
    }
  }
  // The tutorials the page asked for closed (the sample has none to show).
  void settleTutorials() {
    // Closing one tutorial may bring up the next in the queue, so it is asked again each frame,
    // for at most 300 frames.
    for (int i = 0; i < 300; ++i) {
      Event2DTutorial* tutorial = Event2DTutorial::getInstance();
      if (!tutorial || !tutorial->isShowingOrQueued()) return;
      tutorial->forceClose();
      frame();
    }
  }
  bool backAtBriefing() { return runUntil([&] { return menu_->currentPageId() == 31; }, 600); }
  // Copies the message's list into a vector so that a test can compare it as a whole, with its
  // order and length.
  static std::vector<std::int32_t> ints(const message::InlineList<std::int32_t>& list) {
    std::vector<std::int32_t> out;
    for (std::uint32_t i = 0; i < list.size(); ++i) out.push_back(list.at(i));
    return out;
  }
  // Keeps the messages of one code in the order they were heard, which lets a test check both how
  // many were sent and their sequence.
  static std::vector<message::messageData> withCode(const std::vector<message::messageData>& heard, std::int32_t code) {
    std::vector<message::messageData> out;
    for (const message::messageData& m : heard) {
      if (m.code == code) out.push_back(m);
    }
    return out;
  }
  // Only the latest request is kept, so this must be read right after the key whose sound is
  // checked.
  std::string lastSound() const { return SoundManager::getInstance()->lastRequest().name; }

  BasecampTask* camp_ = nullptr;
  BasecampMenuTask* menu_ = nullptr;
};

// ------------------------------------------------------------------ page 32

TEST_F(HeroPagesTest, ASupportBecomesThePartnerOnlyAfterAYesAndItsSlotIsFreed) {
  // The supports are set before the page opens, because it works on the copy taken while loading.
  data().supports[0] = 2;
  data().supports[1] = 7;
  // Listening starts before the page opens, and the returned list fills up when deliver() runs.
  auto& system = listen(1);
  auto* page = openPage<BasecampHeroSelect>(32);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->carousel().cursorCharacter(), 1);  // the partner
  page->carousel().setCursorToCharacter(2);
  // Hero 2 stands in the first support slot, so deciding it brings up the question instead of
  // taking it at once.
  pressKey(kMenuKeyDecide);
  EXPECT_EQ(page->mode(), BasecampHeroSelect::kModeQuestion);
  EXPECT_EQ(lastSound(), "SYS_WARN");
  // No: nothing changes.
  answer(2);
  frame();
  EXPECT_EQ(page->mode(), BasecampHeroSelect::kModeBrowse);
  EXPECT_EQ(page->support(0), 2);
  EXPECT_EQ(page->decidedId(), -1);
  // Yes: the hero is decided, its slot freed; leaving writes and posts.
  pressKey(kMenuKeyDecide);
  ASSERT_EQ(page->mode(), BasecampHeroSelect::kModeQuestion);
  answer(1);
  frame();
  EXPECT_EQ(page->decidedId(), 2);
  // The slot is emptied on the page's copy first; the base's data follows when the page has been
  // left.
  EXPECT_EQ(page->support(0), -1);
  ASSERT_TRUE(backAtBriefing());
  EXPECT_EQ(data().menuData.partner, 2);
  EXPECT_EQ(data().supports[0], -1);
  EXPECT_EQ(data().supports[1], 7);
  deliver();
  // Code 96 carries the partner and code 97 the supports, each with hero ids in intsB and their
  // costumes in intsA.
  const auto partner = withCode(system, 96);
  const auto supports = withCode(system, 97);
  ASSERT_EQ(partner.size(), 1u);
  ASSERT_EQ(supports.size(), 1u);
  EXPECT_EQ(ints(partner[0].data.intsB), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(ints(partner[0].data.intsA), (std::vector<std::int32_t>{102}));
  // The freed slot stays in the message as -1, so hero 7 keeps its second place and does not move
  // up.
  EXPECT_EQ(ints(supports[0].data.intsB), (std::vector<std::int32_t>{-1, 7}));
  // The empty slot is posted with a default record's costume, while hero 7 brings 100 + 7 = 107.
  EXPECT_EQ(ints(supports[0].data.intsA), (std::vector<std::int32_t>{MenuHeroRecord().costume, 107}));
}

TEST_F(HeroPagesTest, CancelLeavesWithoutWritingOrPosting) {
  data().supports[0] = 2;
  auto& system = listen(1);
  auto* page = openPage<BasecampHeroSelect>(32);
  ASSERT_NE(page, nullptr);
  // Moving the cursor alone decides nothing, so the cancel has no change to carry over.
  page->carousel().setCursorToCharacter(3);
  pressKey(kMenuKeyCancel);
  ASSERT_TRUE(backAtBriefing());
  // Waiting messages are delivered first; without this the two checks for emptiness would pass
  // even if something had been posted.
  deliver();
  EXPECT_TRUE(withCode(system, 96).empty());
  EXPECT_TRUE(withCode(system, 97).empty());
  EXPECT_EQ(data().menuData.partner, 1);
  EXPECT_EQ(data().supports[0], 2);
}

TEST_F(HeroPagesTest, TheSameHeroChosenTwicePlaysItsTwoVoiceVariantsInTurn) {
  // The bits are stored by the character's place among the playable characters, not by its id.
  const std::uint32_t index = static_cast<std::uint32_t>(playableCharaIndex(3));
  // Starting from 0 fixes the first variant. The bit lives in the base's data and so outlasts the
  // page, which is opened anew on each visit.
  data().randomBits[index] = 0;
  std::vector<std::int32_t> variants;
  for (int visit = 0; visit < 3; ++visit) {
    auto* page = openPage<BasecampHeroSelect>(32);
    ASSERT_NE(page, nullptr);
    page->carousel().setCursorToCharacter(3);
    pressKey(kMenuKeyDecide);
    // The request is read before the page is left, while the decision's voice is still the latest
    // one.
    const SoundManager::HeroVoiceRequest voice = SoundManager::getInstance()->lastHeroVoice();
    EXPECT_EQ(voice.kind, 4);
    EXPECT_EQ(voice.charaId, 3);
    variants.push_back(voice.variant);
    ASSERT_TRUE(backAtBriefing());
  }
  // Each decision plays the variant of the stored bit and turns it over, so three visits give 0, 1
  // and 0.
  EXPECT_EQ(variants, (std::vector<std::int32_t>{0, 1, 0}));
  EXPECT_EQ(data().menuData.partner, 3);
}

TEST_F(HeroPagesTest, TheHintOfCharacter15IsAskedOnceWhenTheCursorFirstRestsOnIt) {
  auto& tutorials = listen(32);
  auto* page = openPage<BasecampHeroSelect>(32);
  ASSERT_NE(page, nullptr);
  deliver();
  // Opening the page may already have asked for tutorials; these are dropped so that only the
  // requests caused by the cursor are counted.
  tutorials.clear();
  page->carousel().setCursorToCharacter(15);
  page->carousel().refreshCarousel();
  ASSERT_TRUE(runUntil([&] { return page->isCardHintShowing(); })) << page->carousel().isCursorCharacter15Ready();
  // The detail panel stays hidden while the hint shows and returns after.
  ASSERT_NE(page->detail(), nullptr);
  ovn::D2aTask* detail = page->detail()->layout().task();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  // The input waits while the hint shows; once it has gone the cursor may
  // leave and come back without a second ask.
  ASSERT_TRUE(runUntil([&] { return !page->isCardHintShowing(); }));
  EXPECT_NE(detail->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  page->carousel().setCursorToCharacter(1);
  frame();
  page->carousel().setCursorToCharacter(15);
  // Thirty frames with the cursor back on the character give a second request time to appear, if
  // there were one.
  for (int i = 0; i < 30; ++i) frame();
  deliver();
  std::vector<std::int32_t> asked;
  // Code 100013 asks for a tutorial, whose number is the first entry of intsB.
  for (const message::messageData& m : withCode(tutorials, 100013)) asked.push_back(m.data.intsB.at(0));
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 22), 1) << asked.size();
}

// The free selection's notice 71 is asked as the page becomes active, and
// holds the input until it has shown; without the record's flag it is not.
TEST_F(HeroPagesTest, TheFreeSelectionsNoticeIsAskedOnOpeningAndHoldsTheInputAWhile) {
  // Both cases run on one base, so each pass has to leave the briefing ready and the heard
  // messages empty for the next.
  for (const bool free : {false, true}) {
    SCOPED_TRACE(free);
    UserSlotData record;
    record.resetForNewGame();
    record.setFlagAt(BasecampTask::kFreeSelectionFlag, free ? 1 : 0);
    // The record brings its own heroes; the page keeps the fixture's.
    const ovn::SimpleVector<MenuHeroRecord> heroes = data().menuData.heroes;
    camp_->readUserRecord(record);
    data().menuData.heroes = heroes;
    data().menuData.partner = 1;
    ASSERT_EQ(camp_->isFreeSelectionAllowed(), free);
    auto& tutorials = listen(32);
    auto* page = openPage<BasecampHeroSelect>(32);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->isOpenHintShowing(), free);
    if (free) {
      // Checked before any further frame runs, since the notice goes away by itself within 30
      // frames.
      EXPECT_FALSE(page->isInputAllowed());
    }
    ASSERT_TRUE(runUntil([&] { return !page->isOpenHintShowing(); }, 30));
    // The fresh record's own tutorial of the page closed, the input is free.
    settleTutorials();
    EXPECT_TRUE(runUntil([&] { return page->isInputAllowed(); }, 60));
    deliver();
    std::vector<std::int32_t> asked;
    for (const message::messageData& m : withCode(tutorials, 100013)) asked.push_back(m.data.intsB.at(0));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 71), free ? 1 : 0);
    tutorials.clear();
    pressKey(kMenuKeyCancel);
    // The briefing must be active again and not merely the current page, because the next pass
    // tells it to close at once.
    ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 31 && menu_->currentPage()->state() == 2; }, 600));
  }
}

TEST_F(HeroPagesTest, TheDetailKeyOpensAShownHerosDetailAndCancelOrTheKeyClosesIt) {
  // Resetting the hero's flag makes character 15 a card that is not shown, whose detail must not
  // open.
  data().menuData.findHero(15).unlocked.reset();
  data().menuData.findHero(3).bondLevel = 4;
  data().qp = 1234;
  auto* page = openPage<BasecampHeroSelect>(32);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->detail(), nullptr);
  // A card not shown: no detail (the carousel tells why instead).
  page->carousel().setCursorToCharacter(15);
  pressKey(kMenuKeyAuto);
  EXPECT_EQ(page->mode(), BasecampHeroSelect::kModeBrowse);
  // Closes the dialog in which the carousel gives its reason; it would otherwise hold back the
  // keys that follow.
  answer(1);
  frame();
  page->carousel().setCursorToCharacter(3);
  // The window closes by the cancel key and also by the key that opened it, so both are tried from
  // the same starting point.
  for (const std::int32_t closeKey : {kMenuKeyCancel, kMenuKeyAuto}) {
    pressKey(kMenuKeyAuto);
    ASSERT_EQ(page->mode(), BasecampHeroSelect::kModeDetail) << closeKey;
    EXPECT_EQ(lastSound(), "SYS_SELECT");
    EXPECT_EQ(page->detail()->character(), 3);
    EXPECT_EQ(page->detail()->bondLevel(), 4);
    EXPECT_EQ(page->detail()->resourceLeading(), 1234);
    frame();  // the key let go first
    // The window draws over the carousel: on layer 30, above the menu's
    // layer, and nearer than the front stand's depth (-4990).
    ovn::D2aTask* window = page->detail()->layout().task();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->layer_, ovn::RenderManager::getInstance()->getLayerManager()->getLayer(30));
    EXPECT_FLOAT_EQ(window->findObjectVarPos(ovn::crc32String("_root_"))->channels[4].evaluate(0.0f), -5000.0f);
    pressKey(closeKey);
    EXPECT_EQ(page->mode(), BasecampHeroSelect::kModeDetailClosing) << closeKey;
    EXPECT_EQ(lastSound(), "SYS_CANCEL");
    ASSERT_TRUE(runUntil([&] { return page->mode() == BasecampHeroSelect::kModeBrowse; })) << closeKey;
    // The cancel key closes only the window; the page itself gets no next page and stays open.
    EXPECT_EQ(page->nextPageId(), -1);
  }
}

// What the detail key shows and the carousel's status come from the working
// copy as the page loads: a record per playable character (a character
// without a hero record gets the default record's), the QP, materials and
// the equipped dress (none for an index past the dresses).
TEST_F(HeroPagesTest, TheDetailRecordsAndTheStatusAreTakenFromTheWorkingCopy) {
  // The values are chosen to differ as far as possible, so a field copied from the wrong source
  // shows up in the checks below.
  MenuHeroRecord& hero = data().menuData.findHero(3);
  hero.experience = 500;
  hero.sortieCount = 12;
  hero.bondLevel = 4;
  hero.iskillShownLevel = 3;
  hero.equipment.pairs[0] = {7, 2};
  // The skills become 31, 32, 33 and so on, which makes an index readable from its value: 34 is
  // index 3.
  for (std::uint32_t i = 0; i < hero.activeSkills.count(); ++i) hero.activeSkills[i] = 31 + static_cast<std::int32_t>(i);
  data().qp = 777;
  for (std::int32_t i = 0; i < 3; ++i) data().menuData.materials[i] = i + 1;
  const std::int32_t dressId = 4242;
  // A dress is kept as raw bytes, so the id is copied into its first four.
  std::memcpy(data().menuData.dresses[5].bytes, &dressId, sizeof dressId);
  // The first value is one past the last dress and must give no dress, read as 0. The second
  // points at the dress written above, and only that pass goes on to the records.
  for (const std::int32_t equipped : {MenuUserData::kDressCount, 5}) {
    data().menuData.equippedDress = equipped;
    auto* page = openPage<BasecampHeroSelect>(32);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->detail(), nullptr);
    EXPECT_EQ(page->detail()->dressValue(0), equipped == 5 ? dressId : 0) << equipped;
    EXPECT_EQ(page->detail()->resourceLeading(), 777);
    const ovn::SimpleVector<std::int32_t>& resources = page->detail()->resources();
    EXPECT_EQ(std::vector<std::int32_t>(resources.begin(), resources.end()), (std::vector<std::int32_t>{1, 2, 3}));
    if (equipped != 5) {
      pressKey(kMenuKeyCancel);
      ASSERT_TRUE(backAtBriefing());
      continue;
    }
    const BasecampHeroSelect::HeroDetailRecord* record = page->detailRecord(playableCharaIndex(3));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->circuit.pairs[0].id, 7);
    EXPECT_EQ(record->circuit.bondLevel, 4);
    EXPECT_EQ(record->circuit.bondValue, 3);
    EXPECT_EQ(record->sorties, 12);
    EXPECT_EQ(record->level, getLevelFromExp(500));
    EXPECT_EQ(record->skills[3], 34);
    // An index past the last playable character gives null and not a default record.
    EXPECT_EQ(page->detailRecord(kPlayableCharaCount), nullptr);
    // A playable character without a record: the default record's.
    for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
      if (std::count(std::begin(kHeroes), std::end(kHeroes), playableCharaIdAt(i)) != 0) continue;
      EXPECT_EQ(page->detailRecord(i)->circuit.bondLevel, 0) << i;
      EXPECT_EQ(page->detailRecord(i)->skills[0], 0) << i;
      break;
    }
    const HeroStatusRecord& status = page->carousel().statusOf(3);
    EXPECT_EQ(status.id, 3);
    EXPECT_EQ(status.level, getLevelFromExp(500));
    // In the carousel's status, value carries the bond level and lastValue the sortie count.
    EXPECT_EQ(status.value, 4);
    EXPECT_EQ(status.experience, 500);
    EXPECT_EQ(status.lastValue, 12);
    // A character without a status gives one with id -1, so the id has to be checked before the
    // other fields are used.
    EXPECT_EQ(page->carousel().statusOf(99).id, -1);
    // The key shows the record: its skills in the panel's order 1, 0, 2, 3.
    page->carousel().setCursorToCharacter(3);
    pressKey(kMenuKeyAuto);
    ASSERT_EQ(page->mode(), BasecampHeroSelect::kModeDetail);
    EXPECT_EQ(page->detail()->level(), getLevelFromExp(500));
    EXPECT_EQ(page->detail()->bondLevel(), 4);
    // The panel's first slot shows the skill at index 1, which is 31 + 1 = 32.
    EXPECT_EQ(page->detail()->slotSkill(0), 32);
    EXPECT_EQ(page->detail()->circuitSlots().slots[0].index, 7);
  }
  // The team setting's carousel takes the same status.
  frame();
  // The detail window is open at this point, so the first cancel closes it and a second one, once
  // the page browses again, leaves the page.
  pressKey(kMenuKeyCancel);
  // The null check and the page id come before the cast, which is valid only while page 32 is the
  // current one.
  ASSERT_TRUE(runUntil([&] { return menu_->currentPage() && menu_->currentPage()->getPageId() == 32 &&
                                    static_cast<BasecampHeroSelect*>(menu_->currentPage())->mode() ==
                                        BasecampHeroSelect::kModeBrowse; }));
  pressKey(kMenuKeyCancel);
  ASSERT_TRUE(backAtBriefing());
  auto* team = openPage<BasecampTeamSetting>(33);
  ASSERT_NE(team, nullptr);
  EXPECT_EQ(team->carousel().statusOf(3).lastValue, 12);
}

// ------------------------------------------------------------------ page 33

TEST_F(HeroPagesTest, TheTeamSettingsCursorStartsOnTheFirstSupportOrOnCharacter1) {
  struct Case {
    std::int32_t a, b, cursor;
  };
  // The cursor goes to the first filled slot: with -1 and 7 it is hero 7, with 3 and 7 it is hero
  // 3, and with both slots empty it is character 1.
  for (const Case& c : {Case{-1, 7, 7}, Case{-1, -1, 1}, Case{3, 7, 3}}) {
    data().supports[0] = c.a;
    data().supports[1] = c.b;
    auto* page = openPage<BasecampTeamSetting>(33);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->carousel().cursorCharacter(), c.cursor) << c.a << " " << c.b;
    // The main hero cannot be chosen while the page is open.
    EXPECT_EQ(page->carousel().stateOf(1), HeroEntry::kRestricted);
    // The second slot is compared in every case, also when it is empty and shows -1.
    EXPECT_EQ(D2aHeroSelectController::getInstance()->supportShown(1), c.b);
    pressKey(kMenuKeyCancel);
    ASSERT_TRUE(backAtBriefing());
  }
}

TEST_F(HeroPagesTest, DecidingASupportRemovesItAndAThirdHeroAsksWhichToReplace) {
  data().supports[0] = 2;
  data().supports[1] = 3;
  auto* page = openPage<BasecampTeamSetting>(33);
  ASSERT_NE(page, nullptr);
  // A third hero: the replace question; its third button keeps both.
  page->toggleSupport(7);
  EXPECT_TRUE(page->isReplacePending());
  EXPECT_EQ(lastSound(), "SYS_WARN");
  answer(3);
  frame();
  EXPECT_FALSE(page->isReplacePending());
  EXPECT_EQ(page->support(0), 2);
  EXPECT_EQ(page->support(1), 3);
  // The second button replaces the second support.
  page->toggleSupport(7);
  answer(2);
  frame();
  EXPECT_EQ(page->support(1), 7);
  // Deciding a current support removes it.
  page->carousel().setCursorToCharacter(2);
  // The screen may still be playing the last decision, so the test waits for its end before it
  // presses the key.
  ASSERT_TRUE(runUntil([&] { return !D2aHeroSelectController::getInstance()->isDeciding(); }));
  pressKey(kMenuKeyDecide);
  EXPECT_EQ(page->support(0), -1);
  EXPECT_EQ(lastSound(), "SYS_CANCEL");
  EXPECT_EQ(D2aHeroSelectController::getInstance()->supportShown(0), -1);
}

TEST_F(HeroPagesTest, Key6WritesTheSupportsAndPosts97AndTheMainHeroIsChoosableAgain) {
  auto& system = listen(1);
  auto* page = openPage<BasecampTeamSetting>(33);
  ASSERT_NE(page, nullptr);
  // With both slots empty the hero goes into the first one, without a question.
  page->toggleSupport(7);
  EXPECT_EQ(page->support(0), 7);
  EXPECT_TRUE(page->hasChanges());
  ASSERT_TRUE(runUntil([&] { return !D2aHeroSelectController::getInstance()->isDeciding(); }));
  // This key commits and leaves, whereas the cancel key in the test of page 32 leaves without
  // writing.
  pressKey(kMenuKeySkip);
  ASSERT_TRUE(backAtBriefing());
  EXPECT_EQ(data().supports[0], 7);
  EXPECT_EQ(data().supports[1], -1);
  deliver();
  const auto supports = withCode(system, 97);
  ASSERT_EQ(supports.size(), 1u);
  // Both slots are posted even though only one is filled, the empty one as -1.
  EXPECT_EQ(ints(supports[0].data.intsB), (std::vector<std::int32_t>{7, -1}));
  EXPECT_EQ(ints(supports[0].data.intsA).front(), 107);
}

TEST_F(HeroPagesTest, TheSupportWindowNamesASkillTheHerosBondLevelHasReached) {
  // The number after the character is the bond level a row asks for. Hero 3 at bond 2 reaches the
  // row asking for 1 but not the one asking for 5.
  addRecordFile(HeroDB::kSupportPath,
                {ovn::test::heroTable("Support", {ovn::test::supportRow(1, "ch003", 1, "supportUp1Adjust"),
                                                  ovn::test::supportRow(2, "ch003", 5, "supportUp1Adjust"),
                                                  ovn::test::supportRow(3, "ch007", 2, "supportUp1Adjust")})});
  HeroDB::createInstance();
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  // A failed ASSERT returns from the test early, so the two databases are destroyed by this
  // object's destructor and not by calls at the end.
  struct Drop {
    ~Drop() {
      HeroDB::destroyInstance();
      ovn::TextDatabaseSystem::destroyInstance();
    }
  } drop;
  ASSERT_TRUE(load(*HeroDB::getInstance()));
  // The first description contains a tag, so its "_tagfix" text is the one expected in the window.
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
      {.key = "SYS_SUPPORT_01_name", .text = u"Guard"},
      {.key = "SYS_SUPPORT_01_info", .text = u"Guards [playhero_as1]"},
      {.key = "SYS_SUPPORT_01_info_tagfix", .text = u"Guards the leader"},
      {.key = "SYS_SUPPORT_02_name", .text = u"Rush"},
  });
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  data().menuData.findHero(3).bondLevel = 2;  // reaches the first of its two skills
  data().supports[0] = 3;
  auto* page = openPage<BasecampTeamSetting>(33);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->carousel().cursorCharacter(), 3);
  ASSERT_EQ(page->skills().count(), 1u);
  EXPECT_EQ(std::u16string(page->skills()[0].name.c_str()), u"Guard");
  EXPECT_EQ(std::u16string(page->skills()[0].detail.c_str()), u"Guards the leader");
  ovn::D2aTask* window = findD2aChild(D2aHeroSelectController::getInstance()->layout(), "list_g_window_support_00", 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(messageText(window, "m_name_00"), u"Guard");
  // A hero below every requirement: no skill, the window keeps its texts.
  page->buildSkillList(7);
  page->showSkillInfo();
  EXPECT_EQ(page->skills().count(), 0u);
  // An empty list leaves the window's texts alone, so the name of the former skill can still be
  // read.
  EXPECT_EQ(messageText(window, "m_name_00"), u"Guard");
}

// A tagged description is its "_tagfix" text with the tags naming skills:
// the support's own skill of the row's key, the main hero's (partner 1)
// trigger skill of the skill number's side, or "SYS_SUPPORT_00_info" for the
// main hero itself; a tag without such a skill stays.
TEST_F(HeroPagesTest, TheSkillTagsNameTheSupportsAndTheMainHerosSkills) {
  using ovn::test::activeSkillRow;
  using ovn::test::heroRecord;
  using ovn::test::heroTable;
  using ovn::test::supportRow;
  // Two rows share group 5 of hero 3, one from level 1 and one from level 40, so the test can tell
  // which of them gives the name.
  addRecordFile(HeroDB::kParameterPath,
                {heroTable("activeskill", {activeSkillRow(35, "ch003", 1, 5, 1).text(40, "SKILL_SLASH"),
                                           activeSkillRow(36, "ch003", 40, 5, 2).text(40, "SKILL_SLASH_2"),
                                           activeSkillRow(12, "ch001", 1, 2, 1).text(40, "SKILL_LEAD")})});
  // The number at offset 52 is the skill key. Key 5 leads to "Slash" and key 2 to "Lead strike",
  // while key 77 has no skill and leaves its tag standing.
  addRecordFile(HeroDB::kSupportPath,
                {heroTable("Support", {supportRow(1, "ch003", 1, "supportUp1Adjust").i16(52, 5),
                                       supportRow(2, "ch003", 1, "supportUp1Adjust").i16(52, 77),
                                       supportRow(3, "ch001", 1, "supportUp1Adjust").i16(52, 2)}),
                 heroTable("TriggerSkill", {heroRecord("TriggerSkill").text(0, "ch001").i16(8, 2).i16(10, 9)})});
  HeroDB::createInstance();
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  struct Drop {
    ~Drop() {
      HeroDB::destroyInstance();
      ovn::TextDatabaseSystem::destroyInstance();
    }
  } drop;
  ASSERT_TRUE(load(*HeroDB::getInstance()));
  // The texts are numbered within each hero: the third row of the table is hero 1's first and so
  // uses "SYS_SUPPORT_01" as hero 3's first row does.
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
      {.key = "SYS_SUPPORT_00_info", .text = u"yourself"},
      {.key = "SYS_SUPPORT_01_info", .text = u"Backs up [playhero_as1]"},
      {.key = "SYS_SUPPORT_01_info_tagfix", .text = u"[supporthero_as1], [supporthero_as2] for [playhero_as1]"},
      {.key = "SYS_SUPPORT_02_info", .text = u"Uses [supporthero_as1]"},
      {.key = "SYS_SUPPORT_02_info_tagfix", .text = u"[supporthero_as1] after [playhero_as2]"},
      {.key = "SKILL_SLASH", .text = u"Slash"},
      {.key = "SKILL_SLASH_2", .text = u"Great slash"},
      {.key = "SKILL_LEAD", .text = u"Lead strike"},
  });
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  data().menuData.findHero(3).bondLevel = 1;
  data().menuData.findHero(1).bondLevel = 1;
  auto* page = openPage<BasecampTeamSetting>(33);
  ASSERT_NE(page, nullptr);
  // The tags of the main hero are filled from the partner, so the expected sentences hold only
  // while that is hero 1.
  ASSERT_EQ(page->getHeroId(), 1);
  struct Case {
    std::int32_t hero;
    std::vector<std::u16string> details;
  };
  const Case cases[] = {
      // Row 1: the first reached row of group 5 (the battle's level); side 0
      // of the main hero's trigger row. Row 2: no skill of key 77, no side 1.
      {3, {u"Slash, Slash for Lead strike", u"[supporthero_as1] after [playhero_as2]"}},
      {1, {u"Lead strike, Lead strike for yourself"}},
  };
  for (const Case& c : cases) {
    // The list is built for the hero directly, without moving the cursor, so that the main hero
    // can be tried too although the page does not let it be chosen.
    page->buildSkillList(c.hero);
    std::vector<std::u16string> details;
    for (const BasecampTeamSetting::SkillEntry& entry : page->skills()) {
      // An empty description becomes an empty string here, without reading its characters.
      details.emplace_back(entry.detail.empty() ? u"" : entry.detail.c_str());
    }
    EXPECT_EQ(details, c.details) << c.hero;
  }
}

// The list window beside the support window: the reached skills as its rows,
// its cursor choosing the skill the window names.
TEST_F(HeroPagesTest, TheSkillListHoldsTheReachedSkillsAndItsCursorChoosesTheOneShown) {
  // The list window needs these layouts, which the fixture does not register; they must be there
  // before the page is opened.
  for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
  // Hero 7's row stands between those of hero 3 on purpose: it must be left out and must not shift
  // the numbers of hero 3's texts.
  addRecordFile(HeroDB::kSupportPath,
                {ovn::test::heroTable("Support", {ovn::test::supportRow(1, "ch003", 1, "supportUp1Adjust"),
                                                  ovn::test::supportRow(2, "ch007", 1, "supportUp1Adjust"),
                                                  ovn::test::supportRow(3, "ch003", 2, "supportUp1Adjust"),
                                                  ovn::test::supportRow(4, "ch003", 9, "supportUp1Adjust")})});
  HeroDB::createInstance();
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  struct Drop {
    ~Drop() {
      HeroDB::destroyInstance();
      ovn::TextDatabaseSystem::destroyInstance();
    }
  } drop;
  ASSERT_TRUE(load(*HeroDB::getInstance()));
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
      {.key = "SYS_SUPPORT_01_name", .text = u"Guard"},
      {.key = "SYS_SUPPORT_01_info", .text = u"Guards"},
      {.key = "SYS_SUPPORT_02_name", .text = u"Rush"},
      {.key = "SYS_SUPPORT_02_info", .text = u"Rushes"},
      {.key = "SYS_SUPPORT_03_name", .text = u"Never"},
  });
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  // Bond 2 reaches the rows asking for 1 and 2, and the one asking for 9 stays out.
  data().menuData.findHero(3).bondLevel = 2;
  data().supports[0] = 3;
  auto* page = openPage<BasecampTeamSetting>(33);
  ASSERT_NE(page, nullptr);
  // The page is expected to have finished its loading steps before the list is looked at.
  EXPECT_EQ(page->loadStep(), 3);
  ASSERT_NE(page->listWindow().list(), nullptr);
  // Hero 3's rows are numbered 1, 2, 3 among its own; bond 2 reaches two.
  ASSERT_EQ(page->listWindow().entryCount(), 2);
  EXPECT_EQ(std::u16string(page->listWindow().records()[1].text.c_str()), u"Rush");
  ovn::D2aTask* window = findD2aChild(D2aHeroSelectController::getInstance()->layout(), "list_g_window_support_00", 0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(messageText(window, "m_name_00"), u"Guard");
  ovn::Controller* input = ovn::Controller::getInstance();
  ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  // Press and repeat are set together for one frame to move the list's cursor by one row.
  pad.pressed = pad.repeat = ovn::PAD_KEY_DOWN;
  frame();
  pad.pressed = pad.repeat = 0;
  EXPECT_EQ(page->listWindow().getCurrentId(), 1);
  EXPECT_EQ(messageText(window, "m_name_00"), u"Rush");
  EXPECT_EQ(messageText(window, "m_detail_00"), u"Rushes");
}

// ------------------------------------------------------------------ page 34

// The home base as the side-mission screen reads it: four offers, the
// scene's lists as the two columns.
const SidemissionServices kBaseRows = [] {
  // The table is built once and shared. Its functions look up the base task at each call, so they
  // follow the base of the test that is running.
  SidemissionServices services;
  services.basecampExists = [] { return BasecampTask::getInstance() != nullptr; };
  services.stageListExists = [] { return true; };
  services.basecampCurrentStage = [] { return 1; };
  services.basecampEntries = [](SidemissionBaseEntry* out, std::int32_t capacity) {
    std::int32_t n = 0;
    for (std::int32_t id : {2, 3, 7, 15}) {
      // No more than the given capacity is written, and the return value counts the entries that
      // were written.
      if (n < capacity) out[n++] = {id, 10 + id, 1, 0};
    }
    return n;
  };
  services.favoriteSlot = [](std::int32_t slot) { return BasecampTask::getInstance()->getTeamAtStart(slot); };
  // The service takes the slot first and the character second, the base takes them the other way
  // round; the same holds for the order slots below.
  services.setFavoriteSlot = [](std::int32_t slot, std::int32_t c) { BasecampTask::getInstance()->setTeamAtStart(c, slot); };
  services.orderSlot = [](std::int32_t slot) { return BasecampTask::getInstance()->getPresentHero(slot); };
  services.setOrderSlot = [](std::int32_t slot, std::int32_t c) { BasecampTask::getInstance()->setPresentHero(c, slot); };
  return services;
}();

// Records of the screen's rows with the given order marks.
SidemissionRecords ordered(const SidemissionRecords& rows, std::int32_t orders) {
  SidemissionRecords out = rows;
  // The first rows up to the given number are marked and the rest are cleared in the copy; a
  // number above the row count marks them all.
  for (std::uint32_t i = 0; i < out.count(); ++i) out[i].order = static_cast<std::int32_t>(i) < orders ? 1 : 0;
  return out;
}

TEST_F(HeroPagesTest, MoreThanFiveOrdersWarnInsteadOfTakingTheCancelKey) {
  // Set before the page is opened, since its screen reads its rows through these services.
  setSidemissionServices(&kBaseRows);
  auto* page = openPage<BasecampSideMission>(34);
  ASSERT_NE(page, nullptr);
  settleTutorials();
  D2aSidemissionListScroll* list = page->screen()->menu().sidemissionList();
  ASSERT_NE(list, nullptr);
  // Four rows cannot exceed the limit by themselves, so two made-up characters, 20 and 21, bring
  // the orders to six.
  SidemissionRecords six = ordered(page->screen()->records(), 4);
  for (std::int32_t extra = 0; extra < 2; ++extra) {
    SidemissionRecord row;
    row.character = 20 + extra;
    row.order = 1;
    six.push(row);
  }
  list->copyMarks(six);
  ASSERT_EQ(page->orderCount(), 6);
  pressKey(kMenuKeyCancel);
  EXPECT_EQ(lastSound(), "SYS_WARN");
  // The key was taken up by the warning: no next page is set and the page stays active.
  EXPECT_EQ(page->nextPageId(), -1);
  EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
  EXPECT_EQ(page->pageState(), BasecampSideMission::kWarningOpen);
  // The page waits for the warning's answer.
  answer(1);
  frame();
  EXPECT_EQ(page->pageState(), BasecampSideMission::kNormal);
  // Going back to four orders brings the count within the limit, so the same key now works.
  list->copyMarks(ordered(page->screen()->records(), 4));
  ASSERT_LE(page->orderCount(), 5);
  pressKey(kMenuKeyCancel);
  // The marks differ from what the page started with, so the key may lead to the confirmation or
  // straight to the briefing; both count as accepted.
  EXPECT_TRUE(page->state() == MenuPageBase::kStateConfirm || page->nextPageId() == 31)
      << page->state() << " dialog " << isAnyDialogOpen() << " wait " << page->isTutorialWaiting() << " tut "
      << (Event2DTutorial::getInstance() ? Event2DTutorial::getInstance()->isShowingOrQueued() : false) << " st "
      << page->pageState();
}

TEST_F(HeroPagesTest, TheTabKeysWrapAndEachActivationAsksTheTwoTutorials) {
  // Messages left from the start-up are delivered before listening begins, so they do not count
  // among the page's requests.
  deliver();
  auto& tutorials = listen(32);
  auto* page = openPage<BasecampSideMission>(34);
  ASSERT_NE(page, nullptr);
  deliver();
  std::vector<std::int32_t> asked;
  for (const message::messageData& m : withCode(tutorials, 100013)) asked.push_back(m.data.intsB.at(0));
  // The order matters here as well: 66 is asked before 55.
  EXPECT_EQ(asked, (std::vector<std::int32_t>{66, 55}));
  settleTutorials();
  EXPECT_EQ(page->screen()->sortKind(), 1);
  // The tab keys the help bar names turn the sort; menu keys 12 and 13
  // (the pause's key among them) do not.
  pressKey(kMenuKeyTabPrevious);
  EXPECT_EQ(page->screen()->sortKind(), 1);
  pressMask(kMenuMaskTabPrevious);
  // Going back from the first sort, 1, wraps to the last, 4, and the next step forward returns to
  // 1.
  EXPECT_EQ(page->screen()->sortKind(), 4);
  EXPECT_EQ(lastSound(), "SYS_CURSOLE");
  pressMask(kMenuMaskTabNext);
  EXPECT_EQ(page->screen()->sortKind(), 1);
  tutorials.clear();
  // Entering the active state again by hand is enough to ask both tutorials once more; the page
  // does not remember that it has asked.
  page->setState(MenuPageBase::kStateActive);
  deliver();
  EXPECT_EQ(withCode(tutorials, 100013).size(), 2u);
}

TEST_F(HeroPagesTest, CommittingTheChecksWritesThePresentHeroesAndTheTeam) {
  setSidemissionServices(&kBaseRows);
  auto* page = openPage<BasecampSideMission>(34);
  ASSERT_NE(page, nullptr);
  settleTutorials();
  ASSERT_EQ(page->screen()->records().count(), 4u);
  D2aSidemissionListScroll* list = page->screen()->menu().sidemissionList();
  ASSERT_NE(list, nullptr);
  SidemissionRecords marks = ordered(page->screen()->records(), 3);
  // The second of the three ordered rows also becomes a favourite, which shows whether the team is
  // filled by row or from its first slot.
  marks[1].favorite = 1;
  list->copyMarks(marks);
  pressKey(kMenuKeySkip);
  ASSERT_TRUE(backAtBriefing()) << page->state() << " dialog " << isAnyDialogOpen() << " st " << page->pageState()
                                << " orders " << page->orderCount();
  std::vector<std::int32_t> present;
  std::vector<std::int32_t> team;
  // The present heroes and the team both have five slots, and the unused ones must read -1.
  for (std::int32_t slot = 0; slot < 5; ++slot) {
    present.push_back(camp_->getPresentHero(slot));
    team.push_back(data().team[slot]);
  }
  // The expected characters are taken from the rows and not from the services' list, so the test
  // does not depend on how the screen sorts them.
  const std::vector<std::int32_t> rows = {marks[0].character, marks[1].character, marks[2].character};
  EXPECT_EQ(present, (std::vector<std::int32_t>{rows[0], rows[1], rows[2], -1, -1}));
  // The favourite stands in row 1 but goes to slot 0: the team is filled from the front without
  // gaps.
  EXPECT_EQ(team, (std::vector<std::int32_t>{rows[1], -1, -1, -1, -1}));
}

}  // namespace
}  // namespace vask::test
