// The hero customise pages of the home base over the test layouts, run by
// the base's menu task: the hub (22) with its level-up (the cost, the cap
// and its notice, the number of levels held to 1..cap, too little QP, a
// level-up with its learned skills, what it writes and what an unlisted
// hero writes) and the costume page (25: the unlock panel and its texts,
// deciding the worn or a locked costume, the change with its model and
// voice, the commit and the seen marks).

#include "game/basecamp/pages/basecamp_hero_customize_top.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_costume_customize.h"
#include "game/actor/actor_manager.h"
#include "game/basecamp/views/d2a_costume_customize.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_db.h"
#include "game/database/stage_select.h"
#include "game/flow/gallery_viewer_controller.h"
#include "game/flow/menu_gallery_hero_pages.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/hero_customize_layout_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/result_dialog_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using ovn::test::activeSkillRow;
using ovn::test::DbRecord;

// Level L needs (L - 1) x 100 experience.
constexpr std::int32_t levelExpOf(std::int32_t level) { return (level - 1) * 100; }
// Hero 1's skills: group 1 at level 1 (grade 1) and better at level 3
// (grade 2); group 2 from level 4.
constexpr std::int32_t kLevelSkillA = 101;
constexpr std::int32_t kLevelSkillA2 = 102;
constexpr std::int32_t kLevelSkillB = 111;

// The text is built in one static buffer that the next call overwrites, so a caller that keeps the
// pointer sees the later cue. Character 1, gender 0 and number 1 give "ch_001_costume_0_1".
const char* testCostumeCue(std::int32_t chara, std::int32_t gender, std::int32_t number) {
  static char cue[32];
  std::snprintf(cue, sizeof cue, "ch_%03d_costume_%d_%d", static_cast<int>(chara), static_cast<int>(gender),
                static_cast<int>(number));
  return cue;
}

// SetUp builds a whole home base with two heroes, and openPage then walks the menu task to the
// page under test. Each page works on its own copy of the data, so the tests compare the page's
// getters with data() to tell a pending change from a written one.
class HeroCustomizePagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::RenderManager::create();
    ovn::Controller::create();
    // The layouts are registered ahead of the base task created further down, because its menu
    // pages start loading as soon as they are entered.
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::dressScreenLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::heroCustomizeLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& file : ovn::test::resultDialogLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const ovn::test::DialogLayoutFile& file : ovn::test::dialogLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    // The one stage row carries the same "st900" and "camp_main" as the sequence parameter below;
    // the two must be changed together.
    DbRecord row(StageList::kRecordSize);
    row.text(0, "st900").text(24, "camp_main").text(40, "field_meadow");
    addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                              {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, {row})});
    ASSERT_TRUE(load(*StageList::createInstance()));
    // This row leads from the stage name to its text key: "st900" gives "ST900", whose text is
    // "Meadow". The unlock condition of the second costume is checked against that word.
    addRecordFile(StageSelect::kPath,
                  {ovn::test::dbRecordTable("StageSelectStruct", StageSelect::kRecordSize, {0, 8, 24, 32, 40, 48, 56, 64, 72},
                                            {DbRecord(StageSelect::kRecordSize).text(0, "st900").text(56, "ST900")})});
    ASSERT_TRUE(load(*StageSelect::createInstance()));
    std::vector<DbRecord> levels;
    // Forty rows hold the level at offset 0 and its experience at offset 16, so level 5 is stored
    // with 400. Tests set a hero's level through levelExpOf, which must stay the formula used
    // here.
    for (std::int32_t l = 1; l <= 40; ++l) levels.push_back(DbRecord(28).i32(0, l).i32(16, levelExpOf(l)));
    addRecordFile(DifficultyDB::kPath, {ovn::test::dbRecordTable("DIFFICULTY", 192, {0, 16}, {DbRecord(192).text(0, "N")}),
                                        ovn::test::dbRecordTable("LV_TABLE", 28, {}, levels)});
    ASSERT_TRUE(load(*DifficultyDB::createInstance()));
    // After the character come the level, the group and the grade. The rows are placed so that
    // going from level 1 to 4 gives one improved and one new skill, while level 5 gives none.
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroTable("activeskill", {activeSkillRow(kLevelSkillA, "ch001", 1, 1, 1).text(40, "SK_A"),
                                                        activeSkillRow(kLevelSkillA2, "ch001", 3, 1, 2).text(40, "SK_A2"),
                                                        activeSkillRow(kLevelSkillB, "ch001", 4, 2, 1).text(40, "SK_B")})});
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
    texts_ = ovn::TextDatabaseSystem::createInstance();
    // The bracketed words are tags which the pages replace, so the tests can compare whole
    // sentences with the numbers and names filled in.
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_MENU_2-1-1_dialog_1", .text = u"Lv [svt_lv] to [next_lv] for [qp] QP?"},
        {.key = "SYS_MENU_2-1-1_dialog_2", .text = u"Not enough QP"},
        {.key = "SYS_MENU_2-1-1_dialog_3", .text = u"At the top"},
        {.key = "SYS_PN_char_name_short_0001", .text = u"Ace"},
        {.key = "ST900", .text = u"Meadow"},
        {.key = "COSTUME_00", .text = u"Plain"},
        {.key = "COSTUME_01", .text = u"Festive"},
        {.key = "COSTUME_02", .text = u"Night"},
        {.key = "RELEASE_01", .text = u"[char_name] clears [stage_name]"},
        {.key = "SYS_MENU_2-1-1-3_preview_mes", .text = u"How to unlock"},
    });
    ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
    costumes_ = CostumeManager::createInstance();
    // An empty kind makes the first costume a default one. Only the second has a release text, a
    // stage as its parameter and a voice number, so it serves both the unlock panel and the voice
    // test.
    addCostume("ch001_c00", "COSTUME_00", "", "", "", {});
    addCostume("ch001_c01", "COSTUME_01", "RELEASE_01", "STAGE", "st900", {1});
    addCostume("ch001_c02", "COSTUME_02", "", "KIZUNA", "", {});
    CostumeManager::setVoiceCueSource(&testCostumeCue);
    // The stream may already exist, so the fixture creates one only when there is none and
    // remembers that it did. TearDown then destroys just what was made here.
    if (!SoundStream::getInstance()) {
      SoundStream::createInstance();
      ownsStream_ = true;
    }
    if (!SoundManager::getInstance()) SoundManager::createInstance(&root_);
    // The game's actor manager, which the costume page's viewer spawns in
    // (in the game it stands under the game task).
    if (!ActorManager::getInstance()) ActorManager::createInstance(&root_);
    BasecampSequenceParam param;
    param.stageName.assignCStr("st900");
    param.setName.assignCStr("camp_main");
    // The base is created after the databases, the texts and the managers it works with, and under
    // root_ like the managers above.
    camp_ = BasecampTask::createInstance(&root_, param);
    ASSERT_NE(camp_, nullptr);
    menu_ = BasecampMenuTask::getInstance();
    menu_->changePage(31);
    // The menu task is ready once its top pages have loaded (the player's
    // room's result dialog, the dormitory's screen): a few hundred frames.
    ASSERT_TRUE(runUntil([&] { return menu_->currentPage() && menu_->currentPage()->state() == 2; }, 1500));
    BasecampData& data = camp_->getBasecampData();
    // The records are replaced once the menus are running and before a test opens its page. Hero 2
    // at level 5 is what gives hero 1 a level cap of 5.
    data.menuData.heroes.clear();
    data.menuData.heroes.push(heroRecord(1, levelExpOf(1)));
    data.menuData.heroes.push(heroRecord(2, levelExpOf(5)));
    // The customise pages work on the partner, so this makes hero 1 the one under test.
    data.menuData.partner = 1;
    data.flag9 = true;
    // 10000 QP covers the level-ups tested here, the dearest being four levels for 1500; tests
    // about too little QP lower it themselves.
    data.qp = 10000;
  }
  // The cue source is cleared while the costume manager still exists, and the stream goes after
  // the flow's own tear-down. The controller and the render manager, created first, are destroyed
  // last.
  void TearDown() override {
    CostumeManager::setVoiceCueSource(nullptr);
    CostumeManager::destroyInstance();
    HeroDB::destroyInstance();
    DifficultyDB::destroyInstance();
    StageSelect::destroyInstance();
    FlowTest::TearDown();
    if (ownsStream_) SoundStream::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Controller::destroy();
    ovn::RenderManager::destroy();
  }
  // Every entry is filed under character 1. The bounded prints cut a text that is too long for its
  // field instead of running over it.
  void addCostume(const char* id, const char* name, const char* release, const char* kind, const char* param,
                  std::vector<std::int32_t> voices) {
    CostumeEntry entry;
    std::snprintf(entry.idText, sizeof entry.idText, "%s", id);
    std::snprintf(entry.nameTextId, sizeof entry.nameTextId, "%s", name);
    std::snprintf(entry.descTextId, sizeof entry.descTextId, "%s", release);
    std::snprintf(entry.unlockKind, sizeof entry.unlockKind, "%s", kind);
    std::snprintf(entry.unlockParam, sizeof entry.unlockParam, "%s", param);
    // The entry's unlocked flag is set for all three costumes. What a hero may wear is told apart
    // in the hero record instead: "ch001_c01" has the flag here and still shows as a disabled row.
    entry.flags = CostumeManager::kFlagUnlocked | (*kind ? 0u : CostumeManager::kFlagDefault);
    for (std::int32_t v : voices) entry.voiceNumbers.push(v);
    costumes_->addEntry(1, entry);
  }
  // Records name a costume by the CRC-32 of its id text held as a signed number, so an id may be
  // negative and cannot be tested by its sign.
  static std::int32_t costumeId(const char* id) { return static_cast<std::int32_t>(ovn::crc32String(id)); }
  // Hero 1 wears c00 (seen), c01 is locked, c02 unlocked and new.
  static MenuHeroRecord heroRecord(std::int32_t id, std::int32_t experience) {
    MenuHeroRecord hero;
    hero.id = id;
    hero.experience = experience;
    // This is the hero's own flag, not a costume's. The status button of the hub depends on it, as
    // the button test shows by resetting it.
    hero.unlocked.unlock();
    hero.costume = costumeId("ch001_c00");
    MenuHeroRecord::Costume plain;
    plain.id = costumeId("ch001_c00");
    plain.state.unlock();
    // Without this call the plain costume would count as new, as the third one does, which is
    // unlocked but not marked as seen.
    plain.state.markSeen();
    MenuHeroRecord::Costume locked;
    locked.id = costumeId("ch001_c01");
    MenuHeroRecord::Costume fresh;
    fresh.id = costumeId("ch001_c02");
    fresh.state.unlock();
    // The order of the pushes is the order of the page's rows, so the indices 0, 1 and 2 in the
    // costume tests stand for worn, locked and new.
    for (const auto& c : {plain, locked, fresh}) hero.costumes.push(c);
    return hero;
  }
  // This is the base's live data. A change made before openPage is picked up as the page loads;
  // with the page already open, loadFromUserData must be called again.
  BasecampData& data() { return camp_->getBasecampData(); }
  // Creates the page, then has the current page close towards it, and waits up to 600 frames for
  // the switch and as many for the active state. A page of another type gives null. The menu drops
  // the page after it is left, so the pointer must not be used beyond that.
  template <typename Page>
  Page* openPage(std::int32_t id) {
    auto* page = dynamic_cast<Page*>(menu_->createPage(id));
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    if (MenuPageBase* current = menu_->currentPage()) {
      // The target is set before the closing state, so that the page already knows where it leads
      // when it starts to close.
      current->setNextPageId(id);
      current->setState(MenuPageBase::kStateClosing);
    }
    EXPECT_TRUE(runUntil([&] { return menu_->currentPageId() == id; }, 600)) << menu_->currentPageId();
    EXPECT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }, 600)) << page->state();
    return page;
  }
  // The dialog's button (0 the first) chosen once it takes input; true once
  // it has closed (or another opens in its place).
  bool answer(std::int32_t column) {
    if (!runUntil([] { return getDialogViewPhase(0) == D2aCommonFrexibleDialog::kPhaseOpen; }, 300)) return false;
    selectDialogButton(column, 0);
    // The notice about too little QP can follow the question with hardly a gap, so a dialog in its
    // opening phase also counts as the old one having closed.
    return runUntil([] { return !isAnyDialogOpen() || getDialogViewPhase(0) == D2aCommonFrexibleDialog::kPhaseOpening; },
                    300);
  }
  // Turns a menu key number into the pad mask of its keyboard code and holds it for exactly one
  // frame. Clearing both fields afterwards keeps the next frame from seeing a second press.
  void pressKey(std::int32_t key) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key]));
    pad.repeat = pad.pressed;
    frame();
    pad.pressed = 0;
    pad.repeat = 0;
  }
  // Takes a pad mask directly, such as kMenuMaskDown for the list cursor. The repeat field is set
  // along with the press, and both are cleared after one frame.
  void press(std::uint64_t mask) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = mask;
    pad.repeat = mask;
    frame();
    pad.pressed = 0;
    pad.repeat = 0;
  }
  // Reads a text of the unlock panel and needs the costume page's screen to exist. With no panel
  // task it returns "(none)", so a comparison fails with a readable value.
  static std::u16string detailText(const char* object) {
    ovn::D2aTask* panel = D2aCostumeCustomize::getInstance()->detail().task();
    return panel ? messageText(panel, object) : u"(none)";
  }

  ovn::TextDatabaseSystem* texts_ = nullptr;
  CostumeManager* costumes_ = nullptr;
  BasecampTask* camp_ = nullptr;
  BasecampMenuTask* menu_ = nullptr;
  bool ownsStream_ = false;
};

// ------------------------------------------------------------------ level-up

TEST(HeroLevelUpCost, FiftyTimesTheSumOfLevelPlusFiveOverTheLevelsAdded) {
  struct Case {
    std::int32_t level, levels;
    std::uint32_t cost;
  };
  // Each level gained costs 50 times the level it starts from plus 5. From 10, three levels make
  // 50 x (15 + 16 + 17) = 2400, and from 1, two make 50 x (6 + 7) = 650. Zero or a negative number
  // of levels costs nothing.
  for (const Case& c : {Case{1, 1, 300}, Case{10, 3, 2400}, Case{1, 2, 650}, Case{29, 1, 1700}, Case{5, 0, 0},
                        Case{5, -2, 0}}) {
    EXPECT_EQ(BasecampHeroCustomizeTop::levelUpCost(c.level, c.levels), c.cost) << c.level << " +" << c.levels;
  }
  // Button 3 exists but leads to no page, while 5 lies past the last button; both give -1.
  EXPECT_EQ(BasecampHeroCustomizeTop::buttonPage(3), -1);
  EXPECT_EQ(BasecampHeroCustomizeTop::buttonPage(5), -1);
}

TEST_F(HeroCustomizePagesTest, EveryHeroAtOneLevelShowsTheCapNoticeAndChangesNothing) {
  // The cap follows the highest level among the listed heroes. With hero 2 brought down to level 1
  // nobody is ahead, so the cap is 1 and hero 1 already stands on it.
  data().menuData.findHero(2).experience = levelExpOf(1);
  auto* page = openPage<BasecampHeroCustomizeTop>(BasecampHeroCustomizeTop::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->levelCap(), 1);
  page->startLevelUp();
  EXPECT_EQ(page->dialogMode(), BasecampHeroCustomizeTop::kModeAtCap);
  ovn::SimpleStringWide message;
  page->composeMessage(message);
  EXPECT_EQ(std::u16string(message.c_str()), u"At the top");
  // With the notice open there is no number of levels to choose, so raising it is refused.
  EXPECT_FALSE(page->addLevel());
  ASSERT_TRUE(answer(0));
  EXPECT_TRUE(runUntil([&] { return page->levelUpStep() == BasecampHeroCustomizeTop::kStepIdle; }, 30));
  EXPECT_EQ(page->experience(), levelExpOf(1));
  EXPECT_EQ(page->resources().qp, 10000u);
}

TEST_F(HeroCustomizePagesTest, TheNumberOfLevelsStaysWithinOneAndTheCapAndNamesItsCost) {
  auto* page = openPage<BasecampHeroCustomizeTop>(BasecampHeroCustomizeTop::kPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->levelCap(), 5);
  page->startLevelUp();
  ASSERT_EQ(page->dialogMode(), BasecampHeroCustomizeTop::kModeQuestion);
  // The count starts at 1 and cannot go below it; the refused call reports false and leaves the
  // count alone.
  EXPECT_FALSE(page->removeLevel());
  EXPECT_EQ(page->levelsToAdd(), 1);
  // Six calls are more than fit: the count goes from 1 to 4 and the remaining calls change
  // nothing.
  for (int i = 0; i < 6; ++i) page->addLevel();
  EXPECT_EQ(page->levelsToAdd(), 4);  // 1 + 4 = the cap
  ovn::SimpleStringWide message;
  page->composeMessage(message);
  // The cost covers the steps from levels 1, 2, 3 and 4: 50 x (6 + 7 + 8 + 9) = 1500.
  EXPECT_EQ(std::u16string(message.c_str()), u"Lv 1 to 5 for 1500 QP?");
  EXPECT_TRUE(page->removeLevel());
  EXPECT_EQ(page->levelsToAdd(), 3);
  // Less QP than the cost: the number in the colour tag.
  page->loadFromUserData(data());
  // The page composes its message from its own copy of the QP, so the new amount shows only after
  // the reload. 100 is below even the 300 of a single level.
  data().qp = 100;
  page->loadFromUserData(data());
  page->composeMessage(message);
  EXPECT_NE(std::u16string(message.c_str()).find(u"<$12>"), std::u16string::npos);
}

TEST_F(HeroCustomizePagesTest, TooLittleQpOpensTheNoticeAndChangesNothing) {
  // One QP less than the 300 a single level costs, which tests the edge of the comparison.
  data().qp = 299;
  auto* page = openPage<BasecampHeroCustomizeTop>(BasecampHeroCustomizeTop::kPageId);
  ASSERT_NE(page, nullptr);
  page->startLevelUp();
  ovn::SimpleStringWide message;
  page->composeMessage(message);
  EXPECT_EQ(std::u16string(message.c_str()), u"Lv 1 to 2 for <$12>300</> QP?");
  ASSERT_TRUE(answer(0));
  // The first answer accepts the question; as the QP does not suffice, a second dialog opens and
  // the step stays at kStepDialog until that one is answered too.
  ASSERT_TRUE(runUntil([] { return isAnyDialogOpen(); }, 30));
  EXPECT_EQ(page->levelUpStep(), BasecampHeroCustomizeTop::kStepDialog);
  ASSERT_TRUE(answer(0));
  EXPECT_TRUE(runUntil([&] { return page->levelUpStep() == BasecampHeroCustomizeTop::kStepIdle; }, 30));
  EXPECT_EQ(page->experience(), levelExpOf(1));
  EXPECT_EQ(page->resources().qp, 299u);
  EXPECT_EQ(page->getHeroLevel(), 1);
}

TEST_F(HeroCustomizePagesTest, ALevelUpTakesItsQpShowsTheSkillsItBringsAndWritesTheHero) {
  auto* page = openPage<BasecampHeroCustomizeTop>(BasecampHeroCustomizeTop::kPageId);
  ASSERT_NE(page, nullptr);
  page->startLevelUp();
  page->addLevel();
  page->addLevel();  // level 1 to 4: 50 x (6 + 7 + 8) = 1050 QP
  ASSERT_TRUE(answer(0));
  // The level, the experience and the QP change on the page's copy as soon as the question is
  // accepted. The record follows later, as the checks before and after the skill dialog show.
  EXPECT_EQ(page->getHeroLevel(), 4);
  EXPECT_EQ(page->experience(), levelExpOf(4));
  EXPECT_EQ(page->resources().qp, 10000u - 1050u);
  EXPECT_TRUE(page->levelEffect().isPlaying());
  // Group 1 improved (grade 1 to 2), group 2 new.
  ASSERT_EQ(page->learnedSkills().count, 2u);
  EXPECT_EQ(page->learnedSkills().entries[0].kind, ActiveSkillEntry::kImproved);
  EXPECT_EQ(page->learnedSkills().entries[0].oldSkillId, kLevelSkillA);
  EXPECT_EQ(page->learnedSkills().entries[0].newSkillId, kLevelSkillA2);
  EXPECT_EQ(page->learnedSkills().entries[1].kind, ActiveSkillEntry::kNew);
  EXPECT_EQ(page->learnedSkills().entries[1].oldSkillId, -1);
  EXPECT_EQ(page->learnedSkills().entries[1].newSkillId, kLevelSkillB);
  // The level effect plays first, so the skill dialog is given up to 120 frames to appear.
  ASSERT_TRUE(runUntil([&] { return page->levelUpStep() == BasecampHeroCustomizeTop::kStepSkills; }, 120));
  EXPECT_EQ(page->skillDialog().entryCount(), 2u);
  EXPECT_TRUE(page->seenMarks()[1].isNew());
  // The record is written only once the skill dialog has closed.
  EXPECT_EQ(data().menuData.findHero(1).experience, levelExpOf(1));
  // The number of presses the dialog needs is left open: up to 20 are tried with 20 frames between
  // them, and the loop ends once the step has moved on. The predicate that is false throughout
  // makes runUntil simply run its frames.
  for (int i = 0; i < 20 && page->levelUpStep() == BasecampHeroCustomizeTop::kStepSkills; ++i) {
    pressKey(kMenuKeyDialogDecide);
    runUntil([] { return false; }, 20);
  }
  ASSERT_EQ(page->levelUpStep(), BasecampHeroCustomizeTop::kStepIdle);
  EXPECT_EQ(data().menuData.findHero(1).experience, levelExpOf(4));
  EXPECT_EQ(data().qp, 10000 - 1050);
  EXPECT_TRUE(data().menuData.findHero(1).skillMarks[1].isNew());
  // Another level (4 to 5) brings nothing new: back to idle at once.
  page->startLevelUp();
  ASSERT_TRUE(answer(0));
  EXPECT_EQ(page->levelUpStep(), BasecampHeroCustomizeTop::kStepIdle);
  EXPECT_EQ(page->getHeroLevel(), 5);
}

TEST_F(HeroCustomizePagesTest, AnUnlistedHeroWritesNothing) {
  // No record has id 9. findHero then hands out a default record with id -1 and adds nothing to
  // the list, which the last two checks rely on.
  data().menuData.partner = 9;
  auto* page = openPage<BasecampHeroCustomizeTop>(BasecampHeroCustomizeTop::kPageId);
  ASSERT_NE(page, nullptr);
  page->startLevelUp();
  ASSERT_TRUE(answer(0));
  page->saveToUserData(data());
  // The QP stays as well: without a record to receive the level, its price is not written either.
  EXPECT_EQ(data().qp, 10000);
  EXPECT_EQ(data().menuData.findHero(9).id, -1);
  EXPECT_EQ(data().menuData.heroes.count(), 2u);
}

TEST_F(HeroCustomizePagesTest, TheButtonsFollowTheFlagsAndTheStatusReturnsHere) {
  data().flag9 = false;
  data().menuData.findHero(1).unlocked = UnlockFlag();
  auto* page = openPage<BasecampHeroCustomizeTop>(BasecampHeroCustomizeTop::kPageId);
  ASSERT_NE(page, nullptr);
  // With the flag off and the hero's status locked, only buttons 0 and 2 can be chosen.
  const bool lockedEnabled[] = {true, false, true, false, false};
  for (std::int32_t i = 0; i < BasecampHeroCustomizeTop::kButtonCount; ++i) {
    EXPECT_EQ(page->menuView().entry(i)->isSelectable != 0, lockedEnabled[i]) << i;
    EXPECT_EQ(page->menuView().getIdAt(i), BasecampHeroCustomizeTop::buttonPage(i)) << i;
  }
  // With the flag and the status unlocked, the status button leads to the
  // hero status, which returns here even from the dormitory's menus.
  data().flag9 = true;
  data().menuData.findHero(1).unlocked.unlock();
  // Two steps are needed: the load refreshes the page's copy, and setupItems then works out from
  // it which buttons can be chosen.
  page->loadFromUserData(data());
  page->setupItems();
  for (std::int32_t i = 0; i < BasecampHeroCustomizeTop::kButtonCount; ++i) {
    EXPECT_NE(page->menuView().entry(i)->isSelectable, 0) << i;
  }
  menu_->setReturnTopKind(BasecampMenuTask::kTopFloorSelect);
  page->menuView().setCursor(BasecampHeroCustomizeTop::kStatusButton);
  page->menuView().onDecide();
  // The test drives the menu view by hand instead of pressing a key, then gives the page one frame
  // to act on the decision.
  page->menuView().updateDecision(0.0f);
  frame();
  auto* status = dynamic_cast<MenuGalleryHeroStatus*>(menu_->findPage(MenuGalleryHeroStatus::kPageId));
  ASSERT_NE(status, nullptr);
  // The hub sets itself as the return page, so the status does not go back to the top chosen just
  // above.
  EXPECT_EQ(status->getReturnPage(), BasecampHeroCustomizeTop::kPageId);
  EXPECT_EQ(page->nextPageId(), MenuGalleryHeroStatus::kPageId);
}

// ------------------------------------------------------------------ costumes

TEST_F(HeroCustomizePagesTest, ChangingBackToTheSavedCostumeLeavesWithoutTheQuestion) {
  auto* page = openPage<BasecampCostumeCustomize>(BasecampCostumeCustomize::kPageId);
  ASSERT_NE(page, nullptr);
  // Two steps lead from row 0 over the locked row 1 to row 2; a locked row can hold the cursor
  // although it cannot be decided.
  press(kMenuMaskDown);
  press(kMenuMaskDown);
  pressKey(kMenuKeyDecide);
  // Input is ignored while a costume changes, so the test waits for idle before it presses on.
  ASSERT_TRUE(runUntil([&] { return page->isIdle(); }, 120));
  EXPECT_TRUE(page->needsConfirmOnCancel());
  press(kMenuMaskUp);
  press(kMenuMaskUp);
  pressKey(kMenuKeyDecide);
  ASSERT_TRUE(runUntil([&] { return page->isIdle(); }, 120));
  // The question depends on comparing the worn costume with the saved one, not on whether a change
  // ever took place. Going back to the first costume therefore clears it.
  EXPECT_EQ(page->costume(), page->savedCostume());
  EXPECT_FALSE(page->needsConfirmOnCancel());
  pressKey(kMenuKeyCancel);
  EXPECT_NE(page->state(), MenuPageBase::kStateConfirm);
  ASSERT_TRUE(runUntil([&] { return menu_->findPage(BasecampCostumeCustomize::kPageId) == nullptr; }, 300));
  EXPECT_EQ(data().menuData.findHero(1).costume, costumeId("ch001_c00"));
}

TEST_F(HeroCustomizePagesTest, TheCursorOnALockedCostumeShowsHowToUnlockIt) {
  auto* page = openPage<BasecampCostumeCustomize>(BasecampCostumeCustomize::kPageId);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->rows().count(), 3u);
  EXPECT_EQ(page->rows()[0].isMarked, 1);  // worn
  EXPECT_EQ(page->rows()[1].isEnabled, 0);  // locked
  EXPECT_EQ(page->rows()[2].isNew, 1);
  EXPECT_EQ(std::u16string(page->rows()[1].text.c_str()), u"Festive");
  D2aCostumeCustomize* screen = D2aCostumeCustomize::getInstance();
  ASSERT_NE(screen, nullptr);
  // The heading is filled in as the page opens, before the cursor has reached a locked row and
  // brought the panel in.
  EXPECT_EQ(detailText(D2aObjCostumeDetail::kHeadingText), u"How to unlock");
  press(kMenuMaskDown);
  EXPECT_EQ(page->listCursor(), 1);
  EXPECT_TRUE(screen->isDetailState(D2aObjSimpleInLoopOut2::kIn));
  EXPECT_EQ(detailText(D2aObjCostumeDetail::kNameText), u"Festive");
  // "[char_name]" becomes the hero's short name, and "[stage_name]" goes from the unlock parameter
  // "st900" through the stage select row to "Meadow".
  EXPECT_EQ(detailText(D2aObjCostumeDetail::kConditionText), u"Ace clears Meadow");
  // Deciding the locked one does nothing; the unlocked one hides the panel.
  pressKey(kMenuKeyDecide);
  EXPECT_EQ(page->changeStep(), BasecampCostumeCustomize::kIdle);
  press(kMenuMaskDown);
  EXPECT_TRUE(screen->isDetailState(D2aObjSimpleInLoopOut2::kOut));
  // Deciding the worn one does nothing either.
  press(kMenuMaskUp);
  press(kMenuMaskUp);
  EXPECT_EQ(page->listCursor(), 0);
  pressKey(kMenuKeyDecide);
  EXPECT_EQ(page->changeStep(), BasecampCostumeCustomize::kIdle);
  EXPECT_FALSE(page->hasChanges());
}

TEST_F(HeroCustomizePagesTest, AnotherCostumeReloadsTheModelAndSpeaksOnlyWithVoices) {
  auto* page = openPage<BasecampCostumeCustomize>(BasecampCostumeCustomize::kPageId);
  ASSERT_NE(page, nullptr);
  // Row 2 (no voices): the change runs (no fade task here, so the fades
  // end at once; the program's test sees them), the model, no voice.
  press(kMenuMaskDown);
  press(kMenuMaskDown);
  pressKey(kMenuKeyDecide);
  // The chosen costume and the row marks switch in the frame of the key press, while the model's
  // change is still running.
  EXPECT_EQ(page->costume(), costumeId("ch001_c02"));
  EXPECT_NE(page->changeStep(), BasecampCostumeCustomize::kIdle);
  EXPECT_FALSE(page->isIdle());
  EXPECT_EQ(page->rows()[2].isMarked, 1);
  EXPECT_EQ(page->rows()[0].isMarked, 0);
  // Keys are ignored during the change.
  pressKey(kMenuKeyAuto);
  EXPECT_FALSE(page->isFullView());
  ASSERT_TRUE(runUntil([&] { return page->changeStep() == BasecampCostumeCustomize::kIdle; }, 120));
  EXPECT_TRUE(page->isIdle());
  SoundStream* stream = SoundStream::getInstance();
  ASSERT_NE(stream, nullptr);
  // The third costume has no voice numbers, so no line is started after the change.
  EXPECT_FALSE(stream->isVoiceLinePlaying());
  EXPECT_TRUE(page->hasChanges());
  // Key 6 commits: the record wears it and the new mark went seen.
  pressKey(kMenuKeySkip);
  ASSERT_TRUE(runUntil([&] { return menu_->findPage(BasecampCostumeCustomize::kPageId) == nullptr; }, 300));
  const MenuHeroRecord& hero = data().menuData.findHero(1);
  EXPECT_EQ(hero.costume, costumeId("ch001_c02"));
  EXPECT_FALSE(hero.costumes[2].state.isNew());
  EXPECT_EQ(menu_->currentPageId(), BasecampHeroCustomizeTop::kPageId);
}

TEST_F(HeroCustomizePagesTest, ACostumeWithVoicesSpeaksAfterItsChange) {
  // c01 unlocked this time: it has a voice.
  data().menuData.findHero(1).costumes[1].state.unlock();
  auto* page = openPage<BasecampCostumeCustomize>(BasecampCostumeCustomize::kPageId);
  ASSERT_NE(page, nullptr);
  press(kMenuMaskDown);
  pressKey(kMenuKeyDecide);
  ASSERT_NE(page->changeStep(), BasecampCostumeCustomize::kIdle);
  ASSERT_TRUE(runUntil([&] { return page->changeStep() == BasecampCostumeCustomize::kIdle; }, 120));
  // The name comes from testCostumeCue with character 1, gender 0 and the costume's only voice
  // number, 1.
  EXPECT_STREQ(SoundStream::getInstance()->voiceLineName(), "ch_001_costume_0_1");
  // Only the low 16 bits are compared; whatever the upper half holds does not matter here.
  EXPECT_EQ(SoundStream::getInstance()->voiceLinePriority() & 0xFFFF, BasecampCostumeCustomize::kVoicePriority);
}

}  // namespace
}  // namespace vask::test
