// The story stage select's views over the sample tree's layouts and small
// databases: the small map's lines, nodes, detail and unlock panels for a
// table of save states, its celebrations, reveals and the master's move;
// stages from save data that are not on the map; the large view's states,
// its locator's points and its close after a decision.
#include "game/menu/stage_select/d2a_stage_select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/database/stage_list.h"
#include "game/database/stage_select.h"
#include "game/database/stage_set.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_slot_data.h"
#include "game/ui/d2a_common_days.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"
#include "game/ui/d2a_obj_master_locator.h"
#include "game/ui/d2a_stage_button.h"
#include "game/ui/d2a_stage_select_locator.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/menu_entry_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/stage_widget_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

// A stage is known by the CRC-32 of its name, so a name that stands in no table, such as st999,
// still gives a well-formed id. The tests for unknown stages rely on that.
std::uint32_t stageMapId(const std::string& name) { return ovn::crc32String(name.c_str()); }

// Gives st000, st007, st027 and so on. Three digits need 6 chars with the terminator, so the 8
// chars leave room for five digits; snprintf would cut a longer number short instead of writing
// past the end.
std::string stageName(int n) {
  char name[8];
  std::snprintf(name, sizeof(name), "st%03d", n);
  return name;
}

// Answers of the scene for the large view: the camera settles when told.
struct StageMapScene {
  // These answers are static, so they outlive a single test. SetUp puts settled and drawn back to
  // true, which keeps a test that cleared one of them from changing the next.
  static inline bool settled = true;
  static inline bool drawn = true;
  static inline ovn::math::Vector4 position{};
};
// SetUp hands out the address of this object, so it has to outlive the views, hence its namespace
// scope. The lambdas read the flags when they are called, not when the table is built, so a test
// can change an answer while a view is running.
const StageSelectViewServices kStageMapSceneServices = [] {
  StageSelectViewServices services;
  services.hasScene = [] { return true; };
  services.isCameraSettled = [] { return StageMapScene::settled; };
  services.stagePosition = [] { return StageMapScene::position; };
  services.isStagePositionDrawn = [] { return StageMapScene::drawn; };
  return services;
}();

// Builds the two stage databases, the texts and the layouts, then lets each test set up a save
// state in record_ and create a view under root_. The helpers work in that order: open() and
// clear() write the record, makeMap() or openMap() creates the view over it, and frames() or
// runUntil() moves it on.
class StageMapViewTest : public DatabaseFixture {
protected:
  // The ASSERT lines matter here: a fatal failure in SetUp makes gtest leave out the test body but
  // still run TearDown, so a database that failed to load shows up as such and not as a row of
  // wrong texts.
  void SetUp() override {
    DatabaseFixture::SetUp();
    UserDataHooks hooks;
    hooks.stageIndex = &stageIndexHook;
    registerUserDataHooks(hooks, nullptr);
    for (auto& file : ovn::test::stageMapLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (auto& file : ovn::test::heroIconLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    const ovn::test::StageWidgetLayoutFile master = ovn::test::masterLocatorLayoutFile();
    addFile(master.name.c_str(), master.bytes);
    for (auto& [name, bytes] : ovn::test::writeStageLocatorLayouts()) addFile(name.c_str(), bytes);
    // The 28 story stages: chapter n / 4, each with its texts.
    std::vector<ovn::test::DbRecord> listRows;
    std::vector<ovn::test::DbRecord> selectRows;
    std::vector<ovn::test::TextDbEntry> texts = {{"SYS_COMMON_unknown_3", u"???"},
                                                 {"SYS_MENU_1-3-1_preview_mes_3", u"To open"},
                                                 {"SYS_COMMON_map_name_1", u"Plains"},
                                                 {"SYS_COMMON_map_name_2", u"Hills"}};
    // Row 5, for example, becomes st005 on page 5 / 4 = 1, with battle name st005_battle, bg02 as
    // an odd row, and the number 6. Even rows carry bg01 and odd ones bg02, which is why the
    // locator test later reads Plains for st000 and Hills for st001.
    for (int n = 0; n < kStageTreeRows; ++n) {
      const std::string name = stageName(n);
      listRows.push_back(ovn::test::DbRecord(StageList::kRecordSize)
                             .text(0, name)
                             .text(8, std::to_string(n / 4))
                             .text(40, name + "_battle"));
      selectRows.push_back(ovn::test::DbRecord(StageSelect::kRecordSize)
                               .text(0, name)
                               .text(8, n % 2 ? "bg02" : "bg01")
                               .i32(16, n + 1)
                               .text(56, "TITLE_" + name)
                               .text(64, "NUMBER_" + name)
                               .text(72, "HINT_" + name));
      // Widening the name char by char is enough because stage names are plain ASCII. These rows
      // get a title and a hint text but none for their NUMBER_ key; of the stages here, ex001
      // alone has one.
      titles_.push_back(u"Title " + std::u16string(name.begin(), name.end()));
      texts.push_back({.key = "TITLE_" + name, .text = titles_.back()});
      texts.push_back({.key = "HINT_" + name, .text = u"Clear the one before"});
    }
    // A stage of the list and the table that is none of the map's rows, on
    // the last page.
    listRows.push_back(ovn::test::DbRecord(StageList::kRecordSize).text(0, "ex001").text(8, "7").text(40, "ex001_battle"));
    // The 28 rows above use the numbers 1 to 28, so 29 collides with none of them. In the list
    // this stage stands on page 7, while the last row of the map, 27, gives 27 / 4 = 6, so it has
    // that page to itself.
    selectRows.push_back(ovn::test::DbRecord(StageSelect::kRecordSize)
                             .text(0, "ex001")
                             .text(8, "bg01")
                             .i32(16, 29)
                             .text(56, "TITLE_ex001")
                             .text(64, "NUMBER_ex001")
                             .text(72, "HINT_ex001"));
    texts.push_back({.key = "TITLE_ex001", .text = u"Title ex001"});
    texts.push_back({.key = "NUMBER_ex001", .text = u"Extra"});
    addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                              {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, listRows)});
    ASSERT_TRUE(load(*StageList::createInstance()));
    // The offsets given here leave out 16, the place where each row above stores its number with
    // i32(); the remaining ones cover the text fields. A field that changes between text and
    // number has to change in this list as well.
    addRecordFile(StageSelect::kPath, {ovn::test::dbRecordTable("StageSelectStruct", StageSelect::kRecordSize,
                                                                {0, 8, 24, 32, 40, 48, 56, 64, 72}, selectRows)});
    ASSERT_TRUE(load(*StageSelect::createInstance()));
    const std::vector<std::uint8_t> textFile = ovn::test::writeTextDatabase(texts);
    ASSERT_TRUE(ovn::TextDatabaseSystem::createInstance()->addLoadedFile(textFile.data(), textFile.size()));
    // Reset before the services are installed, so that a view never sees the answers left by an
    // earlier test.
    StageMapScene::settled = true;
    StageMapScene::drawn = true;
    setStageSelectViewServices(&kStageMapSceneServices);
  }
  // Takes things down in an order that has to be kept: first the scene services, then the views
  // under root_ while the databases they were built over still exist, then the databases and
  // hooks, and the base fixture last, since the loader is still used just before it.
  void TearDown() override {
    setStageSelectViewServices(nullptr);
    root_.destroyChildren();
    ovn::TextDatabaseSystem::destroyInstance();
    StageSelect::destroyInstance();
    StageList::destroyInstance();
    registerUserDataHooks(UserDataHooks{}, nullptr);
    loader_->collect(true);
    DatabaseFixture::TearDown();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      ovn::test::runExecuteFrame(&root_);
      settle();
    }
  }
  // Tests the condition before running a frame, so a condition that already holds costs no frame
  // and leaves the view untouched. A state that is never reached ends in false after limit frames,
  // 20 seconds of screen time at 30 a second, and not in an endless loop.
  template <class Done>
  bool runUntil(Done done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  // Opened (map value 1), cleared (a result) stages of the record.
  void open(std::initializer_list<const char*> names, std::int32_t value = 1) {
    for (const char* name : names) {
      // Unlocking and the map value are separate entries of the record. A stage that is unlocked
      // but has no map value does not count as revealed yet, which the completion test uses for
      // st001.
      record_.unlockStage(stageMapId(name));
      record_.setStageValue(stageMapId(name), value);
    }
  }
  // Adds a result and nothing else; it neither unlocks the stage nor gives it a map value. A test
  // that wants a stage both shown and cleared names it in open() too.
  void clear(std::initializer_list<const char*> names) {
    for (const char* name : names) record_.recordStageResult(stageMapId(name), 1, 0, 1);
  }
  // The map belongs to root_, so the caller must not delete it: it goes with destroyChildren() in
  // TearDown, or earlier by destroyNow(). The record and the chosen stage are set before the first
  // frame runs, and the map comes back active but not yet opened.
  D2aStageSelectReduction* makeMap(const char* selected) {
    auto* map = new ("D2aStageSelectReduction") D2aStageSelectReduction(&root_);
    // The map keeps a pointer to the fixture's record, so whatever a test writes to record_ later
    // is what the map reads from then on.
    map->userData = &record_;
    map->selectedStage = stageMapId(selected);
    EXPECT_TRUE(runUntil([&] { return map->isActive(); }));
    return map;
  }
  // Sets the extra route before open(), so the tree is drawn with it from the start, and returns
  // once the opening has played out. Tests can therefore change the choice straight away.
  D2aStageSelectReduction* openMap(const char* selected, bool extraRoute = false) {
    D2aStageSelectReduction* map = makeMap(selected);
    map->extraRouteShown = extraRoute;
    map->open();
    EXPECT_TRUE(runUntil([&] { return map->viewState() == D2aStageSelectReduction::kShown; }));
    return map;
  }
  // Collects the visible lines in the order of kStageMapLines, so an expected list must use that
  // order too. As whole lists are compared, a line too many fails just as a missing one does.
  static std::vector<std::string> shownLines(const D2aStageSelectReduction& map) {
    std::vector<std::string> shown;
    for (const char* line : ovn::test::kStageMapLines) {
      if (objectVisible(map.treeLayout(), line)) shown.push_back(line);
    }
    return shown;
  }
  // Meant for stages of the tree only: the row found for the name goes to node() without a check.
  static bool nodeDisplayed(const D2aStageSelectReduction& map, const char* stage) {
    return map.node(stageTreeRowOf(stageMapId(stage)))->isDisplayed();
  }

  // Views point into this record. As a member it is destroyed after TearDown has removed them, so
  // the pointer stays good for their whole life.
  UserSlotData record_;
  std::vector<std::u16string> titles_;
};

TEST_F(StageMapViewTest, StagesNotOnTheMapAreIgnored) {
  open({"st000"});
  D2aStageSelectReduction* map = openMap("st000");
  const std::int32_t master = map->masterIndex();
  // Three kinds of stray id: zero, the hash of a name in no table, and all bits set. The choice
  // does change, to index -1, but the master keeps his node and no effect starts.
  for (std::uint32_t stray : {0u, stageMapId("st999"), 0xffffffffu}) {
    map->setMasterIndexForStage(stray);
    map->playCompletion(stray);
    map->revealStage(stray);
    map->selectedStage = stray;
    frames(2);
    EXPECT_EQ(map->masterIndex(), master);
    EXPECT_EQ(map->selectedIndex(), -1);
    EXPECT_EQ(map->subState(), D2aStageSelectReduction::kIdle);
    EXPECT_EQ(D2aStageSelectReduction::laneOf(stray), -1);
    EXPECT_EQ(D2aStageSelectReduction::nextStageCount(stray), 0);
    EXPECT_EQ(D2aStageSelectReduction::firstNextStage(stray), 0u);
    EXPECT_EQ(D2aStageSelectReduction::nextStages(stray).count, 0);
  }
  // The counterpart to the loop: the same functions give real answers for stages of the tree, so
  // -1 and 0 above mean unknown and are not simply what they return for everything. Of the four
  // stages after st001 the last is st005, the one that belongs to the extra route.
  EXPECT_EQ(D2aStageSelectReduction::laneOf(stageMapId("st015")), 7);
  const D2aStageSelectReduction::NextStages next = D2aStageSelectReduction::nextStages(stageMapId("st001"));
  ASSERT_EQ(next.count, 4);
  EXPECT_EQ(next.ids[3], stageMapId("st005"));
  EXPECT_EQ(D2aStageSelectReduction::firstNextStage(stageMapId("st013")), stageMapId("st017"));
}

// A chosen stage that has no node still shows in the detail panel and the
// day counter; the nodes and the cursor leave it alone.
TEST_F(StageMapViewTest, AStageOffTheMapShowsItsDetailAndDay) {
  open({"st000", "ex001"});
  clear({"ex001"});
  D2aStageSelectReduction* map = openMap("st000");
  map->showCursor();
  ovn::D2aTask* detail = map->detail()->task();
  EXPECT_EQ(messageText(detail, "m_stage_title_00"), u"Title st000");
  map->selectedStage = stageMapId("ex001");
  map->day = 7;
  frames(1);
  EXPECT_EQ(map->selectedIndex(), -1);
  EXPECT_EQ(messageText(detail, "m_stage_title_00"), u"Title ex001");
  EXPECT_EQ(messageText(detail, "m_stage_no_00"), u"Extra");
  EXPECT_EQ(messageText(detail, "m_number_rec_00"), u"000");
  EXPECT_FALSE(map->unlockPanelShown());
  // The frame shows because of the result that clear() recorded for ex001; having no node on the
  // tree makes no difference to it.
  EXPECT_TRUE(map->detail()->completeFrame()->isDisplayed());
  EXPECT_EQ(map->days()->day(), 7);
  // The node chosen before rests and its cursor goes out.
  EXPECT_TRUE(map->node(0)->isState(D2aObjActivePassiveDisableButton::kToPassive));
  EXPECT_TRUE(map->cursorGroup(0)->isState(D2aObjSimpleInOut::kOut));
  // Not shown on the map yet (map value 0): unknown, with its unlock hint.
  record_.setStageValue(stageMapId("ex001"), 0);
  // Choosing st000 for one frame makes the return to ex001 a new choice. Without a frame in
  // between, the map would find the same stage chosen as before and the changed map value would
  // not be put to the test.
  map->selectedStage = stageMapId("st000");
  frames(1);
  map->selectedStage = stageMapId("ex001");
  frames(1);
  EXPECT_EQ(messageText(detail, "m_stage_title_00"), u"???");
  EXPECT_TRUE(map->unlockPanelShown());
}

// One table of save states: what the tree shows for them.
TEST_F(StageMapViewTest, TheTreeShowsTheLinesOfTheSaveState) {
  struct Case {
    const char* what;
    std::vector<const char*> opened;
    std::vector<const char*> cleared;
    bool extraRoute;
    std::vector<std::string> lines;
    std::vector<const char*> hiddenNodes;
  };
  // A line appears once the stage it leads to is revealed: st000 alone gives none, and adding
  // st001 brings t_line_a_00. The extraRoute flag governs the nodes and not the lines, so in the
  // fourth case t_line_c_00_00 is drawn while st005 and st010 stay hidden.
  const Case cases[] = {
      {"first stage only", {"st000"}, {}, false, {}, {"st005", "st027"}},
      {"two revealed, the first cleared", {"st000", "st001", "st002"}, {"st000", "st001"}, false,
       {"t_line_a_00", "t_line_a_01_00"}, {}},
      {"the second cleared and its next revealed", {"st000", "st001", "st002", "st006"}, {"st000", "st001", "st002"},
       false, {"t_line_a_00", "t_line_a_01_00", "t_line_a_02_00", "t_line_a_03_00"}, {}},
      {"extra route open but hidden", {"st001", "st005"}, {"st001"}, false, {"t_line_a_00", "t_line_c_00_00"},
       {"st005", "st010"}},
      {"extra route shown, the finals cleared", {"st025", "st026", "st005"}, {"st025", "st026"}, true,
       {"t_line_a_09_00", "t_line_b_03_00", "t_line_b_04_00", "t_line_c_00_00"}, {}},
  };
  for (const Case& c : cases) {
    record_ = UserSlotData();
    for (const char* name : c.opened) open({name});
    for (const char* name : c.cleared) clear({name});
    D2aStageSelectReduction* map = openMap(c.opened.front(), c.extraRoute);
    EXPECT_EQ(shownLines(*map), c.lines) << c.what;
    for (const char* hidden : c.hiddenNodes) EXPECT_FALSE(nodeDisplayed(*map, hidden)) << c.what << " " << hidden;
    if (c.extraRoute) {
      EXPECT_TRUE(nodeDisplayed(*map, "st005")) << c.what;
    }
    // Nodes of stages that are not revealed are disabled.
    for (int n = 0; n < kStageTreeRows; ++n) {
      // A node on its way to rest and one already resting both count as disabled, so the check
      // does not depend on how far the animation has come when the map is shown.
      const std::int32_t state = map->node(n)->state();
      if (map->isRevealed(n)) continue;
      EXPECT_TRUE(state == D2aObjActivePassiveDisableButton::kToDisable ||
                  state == D2aObjActivePassiveDisableButton::kLoopDisable)
          << c.what << " " << n << " " << state;
    }
    // All maps of the loop would share root_ and record_. Destroying this one now keeps it from
    // running on over the record of the next case.
    map->destroyNow();
  }
}

TEST_F(StageMapViewTest, ALockedStageShowsUnknownAndTheUnlockPanel) {
  open({"st000", "st001"});
  clear({"st000"});
  D2aStageSelectReduction* map = openMap("st001");
  ovn::D2aTask* detail = map->detail()->task();
  EXPECT_EQ(messageText(detail, "m_stage_title_00"), u"Title st001");
  EXPECT_FALSE(map->unlockPanelShown());
  map->selectedStage = stageMapId("st002");  // locked
  frames(1);
  EXPECT_EQ(messageText(detail, "m_stage_title_00"), u"???");
  EXPECT_TRUE(map->unlockPanelShown());
  EXPECT_TRUE(map->unlockPanel()->isState(D2aObjSimpleInLoopOut2::kIn));
  EXPECT_EQ(messageText(map->unlockPanel()->task(), "m_unlock_00"), u"Clear the one before");
  EXPECT_EQ(messageText(map->unlockPanel()->task(), "m_unlock_caption_00"), u"To open");
  // Lets the panel finish coming in, so that the kOut checked below starts from its resting loop.
  ASSERT_TRUE(runUntil([&] { return map->unlockPanel()->isState(D2aObjSimpleInLoopOut2::kLoop); }));
  map->selectedStage = stageMapId("st000");  // revealed: the panel goes out
  frames(1);
  EXPECT_FALSE(map->unlockPanelShown());
  EXPECT_TRUE(map->unlockPanel()->isState(D2aObjSimpleInLoopOut2::kOut));
  EXPECT_EQ(messageText(detail, "m_stage_title_00"), u"Title st000");
  EXPECT_EQ(map->selectedIndex(), 0);
  EXPECT_EQ(map->previousIndex(), 2);
  // The locked stage revealed while chosen: its detail shows it at once.
  map->selectedStage = stageMapId("st002");
  frames(1);
  EXPECT_EQ(messageText(detail, "m_stage_title_00"), u"???");
  // The record is unlocked first, then the map is told. No frame runs before the checks, so
  // revealStage() itself has to refresh the detail and take the unlock panel away.
  record_.unlockStage(stageMapId("st002"));
  map->revealStage(stageMapId("st002"));
  EXPECT_EQ(messageText(detail, "m_stage_title_00"), u"Title st002");
  EXPECT_FALSE(map->unlockPanelShown());
}

TEST_F(StageMapViewTest, TheFinalStagesShowOneHeroTheMaster) {
  open({"st025", "st026"});
  D2aStageSelectReduction* map = openMap("st025");
  for (const char* stage : {"st025", "st026"}) {
    map->selectedStage = stageMapId(stage);
    frames(1);
    EXPECT_EQ(map->detail()->iconCount(), 1) << stage;
    // Stops the test here if there is no icon, because the next line reads through the pointer.
    ASSERT_NE(map->detail()->icon(0), nullptr);
    EXPECT_EQ(map->detail()->icon(0)->selectedKind(), 30) << stage;
  }
}

TEST_F(StageMapViewTest, CompletionAndRevealRunAsSubStatesThenIdle) {
  open({"st000"}, 2);
  clear({"st000"});
  // Unlocked without a map value, so node 1 starts out unrevealed and revealStage() below has
  // something to do.
  record_.unlockStage(stageMapId("st001"));
  D2aStageSelectReduction* map = openMap("st000");
  EXPECT_FALSE(map->isRevealed(1));
  map->playCompletion(stageMapId("st000"));
  EXPECT_EQ(map->subState(), D2aStageSelectReduction::kCompletion);
  EXPECT_EQ(map->effectIndex(), 0);
  EXPECT_TRUE(map->completeIcon(0)->isState(0));
  // One second, counted down below 0.
  EXPECT_NEAR(ovn::test::framesWhile(&root_, [&] { return !map->isIdle(); }), 30, 1);
  map->revealStage(stageMapId("st001"));
  EXPECT_TRUE(map->isRevealed(1));
  EXPECT_TRUE(map->node(1)->isState(D2aObjActivePassiveDisableButton::kPressDown));
  // Checked before the next frame: the line to the new node is shown by revealStage() itself,
  // while the node is still in its press.
  EXPECT_EQ(shownLines(*map), std::vector<std::string>{"t_line_a_00"});
  frames(1);
  EXPECT_TRUE(map->isIdle());
  // The press plays out and the revealed node rests passive.
  ASSERT_TRUE(runUntil([&] { return map->node(1)->state() == D2aObjActivePassiveDisableButton::kLoopPassive; }));
}

TEST_F(StageMapViewTest, ANewChoiceDuringTheMastersMoveRetargetsItAndKeepsTheDetail) {
  open({"st000", "st001", "st002", "st003"});
  D2aStageSelectReduction* map = openMap("st000");
  map->showCursor();
  ovn::D2aTask* detail = map->detail()->task();
  map->selectedStage = stageMapId("st001");
  frames(1);
  EXPECT_EQ(messageText(detail, "m_stage_title_00"), u"Title st001");
  // The move begins towards st001, the stage chosen at that moment. Choosing st003 afterwards
  // changes where it ends without starting it again.
  map->startMasterMove();
  EXPECT_EQ(map->subState(), D2aStageSelectReduction::kMasterMoving);
  map->selectedStage = stageMapId("st003");
  frames(1);
  // The detail waits for the move; the icon heads for the new node.
  EXPECT_EQ(messageText(detail, "m_stage_title_00"), u"Title st001");
  EXPECT_EQ(map->selectedIndex(), 3);
  ASSERT_TRUE(runUntil([&] { return map->isIdle(); }));
  EXPECT_EQ(map->masterIndex(), 3);
  EXPECT_EQ(messageText(detail, "m_stage_title_00"), u"Title st003");
  // Node 3 stands at (120 * 0, 80 * 3) in the tree, which stands at (160, 360);
  // its attach point 20, -30 further.
  EXPECT_NEAR(map->masterIcon()->x(), 180.0f, 0.01f);
  // Down the screen this is 360 + 80 * 3 - 30 = 570, and across, one line up, 160 + 120 * 0 + 20 =
  // 180.
  EXPECT_NEAR(map->masterIcon()->y(), 570.0f, 0.01f);
  // Opaque as the node's attach point (its alpha, not its red, read from
  // 0 to 1 and written back from 0 to 255).
  map->masterIcon()->task()->setObjectColorChannelByHash(ovn::crc32String("n_all"), 0.0f, 0, 0);
  frames(1);
  // The shift leaves the top byte of the packed colour, its alpha, where a full 1.0 on the node
  // must arrive as 255.
  EXPECT_EQ(objectColour(map->masterIcon()->task(), "n_all") >> 24, 255u);
  EXPECT_TRUE(map->node(3)->isState(D2aObjActivePassiveDisableButton::kToActive) ||
              map->node(3)->isState(D2aObjActivePassiveDisableButton::kLoopActive));
}

// The decision counts at once, but the map stays open until the press has played. Waiting for
// kClosing and then for kHidden makes sure it plays its close and does not vanish in one step.
TEST_F(StageMapViewTest, ADecisionClosesTheMapOnceThePressHasPlayedOut) {
  open({"st000"});
  D2aStageSelectReduction* map = openMap("st000");
  map->pressSelected(true);
  EXPECT_TRUE(map->decided());
  ASSERT_TRUE(runUntil([&] { return map->viewState() == D2aStageSelectReduction::kClosing; }));
  ASSERT_TRUE(runUntil([&] { return map->viewState() == D2aStageSelectReduction::kHidden; }));
  EXPECT_TRUE(map->closedAfterDecision());
  EXPECT_FALSE(map->layout()->flags_ & ovn::D2aTask::kFlagDisplay);
}

// ---- The large view ----

class StageLargeViewTest : public StageMapViewTest {
protected:
  // Unlike the two databases of the base fixture, the load of the stage data is not asserted, as
  // its set files are absent. The panels therefore have no heroes to show.
  void SetUp() override {
    StageMapViewTest::SetUp();
    // The stage data (none of the stages' set files exists).
    load(*Set::createInstance());
  }
  void TearDown() override {
    Set::destroyInstance();
    StageMapViewTest::TearDown();
  }
  // Returns right after open(), with the view still opening, unlike openMap(), which waits until
  // the map is shown. The tests need this to watch the states in between. Day 0 holds st000 to
  // st003.
  D2aStageSelectExpansion* openView(const char* selected) {
    auto* view = new ("D2aStageSelectExpansion") D2aStageSelectExpansion(&root_);
    view->userData = &record_;
    view->selectedStage = stageMapId(selected);
    view->day = 0;
    EXPECT_TRUE(runUntil([&] { return view->isActive(); }));
    view->open();
    return view;
  }
};

TEST_F(StageLargeViewTest, StatesWaitForTheCameraThenTheLocatorAndHold) {
  open({"st000", "st001"});
  // Cleared before the view is made, so the view meets a turning camera from its first frame.
  StageMapScene::settled = false;
  D2aStageSelectExpansion* view = openView("st001");
  EXPECT_EQ(view->viewState(), D2aStageSelectExpansion::kOpening);
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kWaitCamera; }));
  // While the camera turns the view stays in 2 and the locator keeps still.
  frames(60);
  EXPECT_EQ(view->viewState(), D2aStageSelectExpansion::kWaitCamera);
  EXPECT_FALSE(view->locator()->isDisplayed());
  StageMapScene::settled = true;
  // One frame is enough: the view asks for the camera each frame while it waits, and brings the
  // locator in on the first one that finds it settled.
  frames(1);
  EXPECT_EQ(view->viewState(), D2aStageSelectExpansion::kLocatorIn);
  EXPECT_TRUE(view->locator()->isDisplayed());
  EXPECT_FLOAT_EQ(view->locator()->inFactor(), 1.0f);
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kHolding; }));
  // Two seconds of holding.
  EXPECT_NEAR(ovn::test::framesWhile(&root_, [&] { return view->viewState() == D2aStageSelectExpansion::kHolding; }),
              60, 1);
  EXPECT_EQ(view->viewState(), D2aStageSelectExpansion::kShown);
  // Only panel 0 shows.
  EXPECT_TRUE(view->panel(0)->task()->flags_ & ovn::D2aTask::kFlagDisplay);
  for (int n = 1; n < D2aStageSelectExpansion::kPanels; ++n) {
    EXPECT_FALSE(view->panel(n)->task()->flags_ & ovn::D2aTask::kFlagDisplay) << n;
  }
}

// The view opens while the camera still turns: the panel's texts and the
// day come once it has settled.
TEST_F(StageLargeViewTest, ThePanelIsFilledOnceTheCameraHasSettled) {
  open({"st000", "st001", "ex001"});
  StageMapScene::settled = false;
  D2aStageSelectExpansion* view = openView("st001");
  view->day = 3;
  frames(5);
  EXPECT_EQ(messageText(view->panel(0)->task(), "m_stage_title_00"), u"");
  StageMapScene::settled = true;
  frames(1);
  EXPECT_EQ(messageText(view->panel(0)->task(), "m_stage_title_00"), u"Title st001");
  EXPECT_EQ(messageText(view->panel(0)->task(), "m_number_rec_00"), u"000");
  // A stage off the small map's tree shows as any other.
  view->close();
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kHidden; }));
  // The choice changes while the view is hidden, so the next open() has to take it up.
  view->selectedStage = stageMapId("ex001");
  view->open();
  // The camera is still settled from before, so the first frame of the new opening already fills
  // the panel, without waiting for the locator.
  frames(1);
  EXPECT_EQ(messageText(view->panel(0)->task(), "m_stage_title_00"), u"Title ex001");
}

TEST_F(StageLargeViewTest, ACloseEndsHiddenWhateverStageIsChosen) {
  open({"st000", "st001"});
  D2aStageSelectExpansion* view = openView("st001");
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kShown; }));
  // Closing must not depend on finding the chosen stage. Each round ends with st001 chosen and the
  // view fully shown, so the next stray id starts from the same state.
  for (const std::uint32_t stage : {0u, 0xffffffffu, stageMapId("st999")}) {
    view->selectedStage = stage;
    view->close();
    ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kHidden; })) << stage;
    // Closed again while hidden, it plays its close out and is hidden again.
    view->close();
    ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kHidden; })) << stage;
    view->selectedStage = stageMapId("st001");
    view->open();
    ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kShown; })) << stage;
  }
}

TEST_F(StageLargeViewTest, TheLocatorRunsFromThePanelToTheStagesPlace) {
  open({"st000"});
  D2aStageSelectExpansion* view = openView("st000");
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kLocatorIn; }));
  EXPECT_EQ(messageText(view->panel(0)->task(), "m_stage_title_00"), u"Title st000");
  // The panel shows the stage's heroes (none here): a row of (count - 1) x 96.
  const float width = static_cast<float>(view->panel(0)->iconCount() - 1) * 96.0f;
  // With iconCount() at 0 the line starts at (0 - 1) * 96 = -96; three heroes would put it at 192.
  EXPECT_FLOAT_EQ(view->locatorStart()[0], width);
  EXPECT_FLOAT_EQ(view->locatorStart()[1], -142.0f);
  // Without a screen to project through the end keeps its last place.
  EXPECT_EQ(view->locatorEnd()[0], 0.0f);
}

// A stage whose place is no point of a drawn globe gets no locator (its
// line would point at nothing): the view still holds and shows, and the
// thumbnail stands beside the panel.
TEST_F(StageLargeViewTest, APlaceNotDrawnHidesTheLocatorAndPlacesTheThumbnail) {
  open({"st000"});
  StageMapScene::drawn = false;
  D2aStageSelectExpansion* view = openView("st000");
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kHolding; }));
  EXPECT_FALSE(view->locator()->isDisplayed());
  EXPECT_FLOAT_EQ(view->thumbnailPlace()[0], D2aStageSelectExpansion::kUnpointedThumbnailPlace[0]);
  EXPECT_FLOAT_EQ(view->thumbnailPlace()[1], D2aStageSelectExpansion::kUnpointedThumbnailPlace[1]);
  // Asked again once the view is shown, as a locator that came in late would slip past the check
  // made while holding.
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kShown; }));
  EXPECT_FALSE(view->locator()->isDisplayed());
}

// The locator names the chosen stage's place when the place changes and on
// each open; the frames in between do not write it again.
TEST_F(StageLargeViewTest, TheLocatorNamesThePlaceOnceForEachPlaceShown) {
  open({"st000", "st001"});
  D2aStageSelectExpansion* view = openView("st000");
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kLocatorIn; }));
  ovn::D2aTask* locator = view->locator()->layout();
  EXPECT_EQ(messageText(locator, "m_name_place_00"), u"Plains");
  // A marker that the view would never write itself. If it is still there after three frames, the
  // name was not written again; if it is gone, as after a change of place, it was.
  locator->setTextByHash(ovn::crc32String("m_name_place_00"), u"kept");
  frames(3);
  EXPECT_EQ(messageText(locator, "m_name_place_00"), u"kept");
  view->selectedStage = stageMapId("st001");
  frames(1);
  EXPECT_EQ(messageText(locator, "m_name_place_00"), u"Hills");
  view->selectedStage = stageMapId("st000");
  frames(1);
  EXPECT_EQ(messageText(locator, "m_name_place_00"), u"Plains");
  // Puts the marker back before closing. The place stays the same this time, so reading Plains
  // afterwards shows that opening alone is enough to write the name.
  locator->setTextByHash(ovn::crc32String("m_name_place_00"), u"kept");
  view->close();
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kHidden; }));
  view->open();
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kLocatorIn; }));
  EXPECT_EQ(messageText(locator, "m_name_place_00"), u"Plains");
}

TEST_F(StageLargeViewTest, ADecisionClosesTheViewOncePanelZeroIsNotPressed) {
  open({"st000"});
  D2aStageSelectExpansion* view = openView("st000");
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kShown; }));
  view->pressSelected(true);
  frames(1);
  EXPECT_NE(view->viewState(), D2aStageSelectExpansion::kClosing);  // the press still plays
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kClosing; }));
  EXPECT_TRUE(view->panel(0)->isPressFinished());
  ASSERT_TRUE(runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kHidden; }));
  EXPECT_TRUE(view->closedAfterDecision());
}

TEST_F(StageLargeViewTest, EffectsNameThePanelOfTheStageAmongTheDaysOpenStages) {
  // All three are on day 0, and st001 is left out on purpose: st003 is the fourth stage of the day
  // but the third open one, so its effect must land on panel 2 and not on 3.
  open({"st000", "st002", "st003"});
  D2aStageSelectExpansion* view = openView("st000");
  view->playCompletion(stageMapId("st003"));  // the third open stage of day 0
  EXPECT_EQ(view->effectKind(), 2);
  EXPECT_EQ(view->effectIndex(), 2);
  EXPECT_FLOAT_EQ(view->effectTimer(), 0.8f);
  view->markOpened(stageMapId("st001"));  // second of day 0 in the list
  EXPECT_EQ(view->effectKind(), 1);
  EXPECT_EQ(view->effectIndex(), 1);
  // A stage that is in no list starts no effect. The kind stays at 1 from markOpened() above,
  // where a completion would have set it to 2.
  view->playCompletion(stageMapId("st999"));
  EXPECT_EQ(view->effectKind(), 1);
}

}  // namespace
}  // namespace vask::test
