// The game task: its children (common dialog 0 among them) and its
// activation, the player and area queries, the holds, the language tests
// and the full name, the save data it takes (the current language's default
// names for a record of another language), and its per-frame chores (the
// streaming switch and the cursor flag) as the window settings and the task
// record them.
#include "game/stage/game_task.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/app/cpad.h"
#include "engine/app/pad_assignment.h"
#include "engine/app/window_settings.h"
#include "engine/core/load/live_streaming.h"
#include "engine/core/localisation.h"
#include "engine/text/text_database_system.h"
#include "game/event/runtime/event_manager.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/overlay/d2a_unlock_info.h"
#include "game/net/net_task.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/stage/before_actor.h"
#include "game/sound/sound_manager.h"
#include "game/stage/scene_effect_area.h"
#include "game/ui/common_dialog.h"
#include "game/ui/vibration_control_task.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

// Builds a real GameTask under a bare root task and drives it by hand, either with whole frames
// from the root or with direct calls to its execute step. What the task needs from elsewhere comes
// through a Services table of callbacks, which the fixture installs before the creation and
// removes before the tree is destroyed; several tests swap in their own table. The language index,
// the installed table and the streaming veto live outside the task, so scopes and tear-down put
// them back. The fake player supplies just the area, team and mark that the queries depend on.
class FakePlayer final : public PlayerActor {
public:
  explicit FakePlayer(std::int32_t area = -1, std::int32_t team = 0) : area_(area), team_(team) {}
  void markAsPlayer() override { marked = true; }
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return team_; }
  std::int32_t getPlayerAreaId() const override { return area_; }
  const ovn::math::Vector4& getPlayerPosition() const override { return position_; }
  bool isActorSuspended() const override { return false; }
  bool marked = false;

private:
  ovn::WeakHandle handle_;
  ovn::math::Vector4 position_;
  std::int32_t area_;
  std::int32_t team_;
};

// The language index for one scope (it is process-wide).
class LanguageScope {
public:
  // The old index is read in the initialiser, before the body overwrites it, so scopes can nest:
  // an inner scope for 1 inside an outer one for 0 goes back to 0 at its end.
  explicit LanguageScope(std::uint32_t index) : saved_(ovn::getLanguageIndex()) { ovn::setLanguageIndex(index); }
  ~LanguageScope() { ovn::setLanguageIndex(static_cast<std::uint32_t>(saved_)); }

private:
  std::int32_t saved_;
};

// Makes an owned string, so that comparisons go by characters and not by pointer, and a result
// stays valid when the source string is filled again.
std::u16string text(const ovn::SimpleStringWide& s) { return s.c_str(); }

// What the game installs for the notices.
GameTask::Services gameServices() {
  // Callbacks not set here keep their defaults; createLoadingScreen is one of them, and the
  // loading-screen test sets it itself.
  GameTask::Services services;
  // The explicit return type makes the lambda return the base pointer; deduction would give the
  // derived class.
  services.createScrollInfo = [](ovn::TaskBase* parent) -> ovn::TaskBase* {
    return D2AScrollInfo::createInstance(parent);
  };
  services.createUnlockInfo = [](ovn::TaskBase* parent) { D2AUnlockInfo::createInstance(parent); };
  return services;
}
// At namespace scope, so the address handed to setServices stays valid through every test and its
// tear-down.
const GameTask::Services kGameServices = gameServices();

class GameTaskTest : public ::testing::Test {
protected:
  // The services must be installed before the creation, because the notices are made through them
  // while createInstance runs. A failed assertion here skips the test body, but TearDown still
  // runs and finds a valid root.
  void SetUp() override {
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    GameTask::setServices(&kGameServices);
    game_ = GameTask::createInstance(root_);
    ASSERT_NE(game_, nullptr);
  }
  void TearDown() override {
    // Comes first because a test may have installed a table local to its body, which no longer
    // exists by now; the tree must not be destroyed with that pointer in place.
    GameTask::setServices(nullptr);
    // A static member, so it outlives the task: without the reset, the veto set by the streaming
    // test would carry over to later tests.
    GameTask::streamingVeto_ = 0;
    root_->destroyNow();
    EXPECT_EQ(GameTask::getInstance(), nullptr);
  }
  void frame() { ovn::test::runExecuteFrame(root_); }

  ovn::TaskBase* root_ = nullptr;
  GameTask* game_ = nullptr;
};

TEST_F(GameTaskTest, OneInstanceWithItsChildren) {
  // The parent argument has no effect once an instance exists: even null gives back the same task,
  // and its parent stays the root.
  EXPECT_EQ(GameTask::createInstance(root_), game_);
  EXPECT_EQ(GameTask::createInstance(nullptr), game_);
  EXPECT_EQ(game_->parent(), root_);
  EXPECT_EQ(game_->options(), 1u);
  EXPECT_EQ(game_->getPlayerCharaKind(), 1);
  EXPECT_TRUE(game_->getStageFlag());
  // The value before any options arrive; the options test stores 3 so that the change shows.
  EXPECT_EQ(game_->optionInt_, 1);
  ASSERT_NE(NetTask::getInstance(), nullptr);
  EXPECT_EQ(NetTask::getInstance()->parent(), game_);
  EXPECT_EQ(D2AScrollInfo::getInstance()->parent(), game_);
  EXPECT_EQ(D2AUnlockInfo::getInstance()->parent(), game_);
  ASSERT_NE(CommonFrexibleDialog::getInstance(0), nullptr);
  // Siblings stand in creation order, so this fixes the dialog as the child made directly after
  // the unlock notice.
  EXPECT_EQ(D2AUnlockInfo::getInstance()->nextSibling(), CommonFrexibleDialog::getInstance(0));
}

// Activation passes two waits, first for the area and then for the task's own children, and takes
// one frame for each. That is why the frame that first sees the area active still leaves the game
// task inactive.
TEST_F(GameTaskTest, ActiveTheFrameAfterTheSceneEffectAreaAndItsChildren) {
  frame();
  EXPECT_FALSE(game_->isActive());  // no scene-effect area yet
  SceneEffectArea* area = SceneEffectArea::createInstance(root_);
  frame();
  EXPECT_FALSE(game_->isActive());  // the area still loads its sets
  // Setting the flag by hand ends the area's loading without any set files.
  area->setFlags(ovn::TaskBase::kFlagActive);  // as its ready step does
  frame();  // step 1
  EXPECT_FALSE(game_->isActive());
  frame();
  EXPECT_TRUE(game_->isActive());
  EXPECT_EQ(game_->queryStep(), 2);  // its children were active
}

TEST_F(GameTaskTest, TheLoadingScreenComesFromTheInstalledServices) {
  // The fixture's task has to go first: while it exists, createInstance would return it and the
  // new callback would not be called. The new root goes into root_, so TearDown destroys this
  // second tree.
  root_->destroyNow();
  root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  // Static because the lambda captures nothing and can still write to it.
  static ovn::TaskBase* made = nullptr;
  GameTask::Services services = gameServices();
  services.createLoadingScreen = [](ovn::TaskBase* parent) {
    made = new ("NowLoadingTask") ovn::TaskBase(parent, "NowLoadingTask", 0, 0);
    return made;
  };
  GameTask::setServices(&services);
  game_ = GameTask::createInstance(root_);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->parent(), game_);
  // Created after the network task, before the notices.
  EXPECT_EQ(game_->firstChild(), NetTask::getInstance());
  EXPECT_EQ(NetTask::getInstance()->nextSibling(), made);
  EXPECT_EQ(made->nextSibling(), D2AScrollInfo::getInstance());
  // The static outlives the test; left set, it would let the null check above pass in a repeated
  // run even if no loading screen were made.
  made = nullptr;
}

TEST_F(GameTaskTest, PlayerAndAreaQueries) {
  // With no player set, the comparison is null against null and holds, whereas the area query
  // below rejects null outright.
  EXPECT_TRUE(game_->isPlayer(nullptr));
  EXPECT_FALSE(game_->isPlayerOrInPlayerArea(nullptr));
  // Team 0 is a real team number, so a missing player must not pass as a member of it.
  EXPECT_FALSE(game_->isPlayerTeam(0));
  ovn::WeakHandle ref;
  EXPECT_FALSE(game_->getPlayerRef(ref).isAlive());

  FakePlayer nowhere(-1);
  EXPECT_FALSE(game_->isPlayerOrInPlayerArea(&nowhere));  // no player
  FakePlayer player(-1, 2);
  game_->setPlayer(&player);
  EXPECT_TRUE(player.marked);
  EXPECT_TRUE(game_->isPlayer(&player));
  EXPECT_FALSE(game_->isPlayer(nullptr));
  EXPECT_TRUE(game_->isPlayerTeam(2));
  EXPECT_FALSE(game_->isPlayerTeam(0));
  // True by identity alone, since this player's area is -1.
  EXPECT_TRUE(game_->isPlayerOrInPlayerArea(&player));
  // Area -1 is no area, even when the player stands in none either.
  EXPECT_FALSE(game_->isPlayerOrInPlayerArea(&nowhere));

  FakePlayer inFive(5);
  FakePlayer playerInFive(5);
  // Replaces the earlier player directly; no clearPlayer is needed in between.
  game_->setPlayer(&playerInFive);
  EXPECT_TRUE(game_->isPlayerOrInPlayerArea(&inFive));
  FakePlayer inSix(6);
  EXPECT_FALSE(game_->isPlayerOrInPlayerArea(&inSix));

  game_->clearPlayer(&inFive);  // not the player: kept
  EXPECT_TRUE(game_->isPlayer(&playerInFive));
  // Null clears whoever is the player, while another actor's pointer is ignored. It also drops the
  // task's pointer to a local object before that object goes out of scope.
  game_->clearPlayer(nullptr);
  EXPECT_TRUE(game_->isPlayer(nullptr));
  EXPECT_TRUE(isOtherTeam(1, 2));
  EXPECT_FALSE(isOtherTeam(2, 2));
}

TEST_F(GameTaskTest, HoldBitsWrapAtThirtyTwo) {
  EXPECT_EQ(game_->getHoldMask(), GameTask::kHoldEventScripts);  // set at construction
  // The argument is a bit number, not a mask: 33 & 31 is 1, so 0x2 joins the 0x1 held since
  // construction and gives 0x3.
  game_->setHoldBit(33);
  EXPECT_EQ(game_->getHoldMask(), 0x3u);
  game_->clearHoldBit(0);
  game_->clearHoldBit(1);
  EXPECT_EQ(game_->getHoldMask(), 0u);
  game_->setHoldBit(-1);  // -1 & 31 is 31
  EXPECT_EQ(game_->getHoldMask(), 0x80000000u);
}

TEST(GameTaskLanguage, TestsAndFullNamesByLanguage) {
  struct Case {
    std::uint32_t language;
    bool us, usOrKr, usOrCjk, chinese, tw;
    float scale, size;
    const char16_t* fullName;  // of first "A", second "B"
  };
  const Case cases[] = {
      {0, false, false, false, false, false, 1.0f, 26.0f, u"BA"},
      {1, true, true, true, false, false, 1.0f, 26.0f, u"A B"},
      {13, false, false, true, true, false, 1.0f, 26.0f, u"BA"},
      {14, false, false, true, true, true, 1.01f, 24.0f, u"BA"},
      {15, false, true, true, false, false, 1.0f, 26.0f, u"B A"},
  };
  for (const Case& c : cases) {
    // Restored at the end of each pass, so no row depends on the one before it.
    LanguageScope language(c.language);
    SCOPED_TRACE(c.language);
    EXPECT_EQ(isLanguageUs(), c.us);
    EXPECT_EQ(isLanguageUsOrKr(), c.usOrKr);
    EXPECT_EQ(isLanguageUsOrCjk(), c.usOrCjk);
    EXPECT_EQ(isLanguageChinese(), c.chinese);
    EXPECT_EQ(isLanguageTw(), c.tw);
    // Language 14 is the one row with its own scale and size, 1.01 and 24 against 1.0 and 26.
    EXPECT_FLOAT_EQ(getLanguageScale(), c.scale);
    EXPECT_FLOAT_EQ(getLanguageTextSize(), c.size);
    ovn::SimpleStringWide name;
    // Both the order and the space depend on the language: 1 puts the first name in front with a
    // space, 15 puts the second in front with a space, and the other rows join second and first
    // without one.
    EXPECT_EQ(text(composeFullName(name, u"A", u"B")), c.fullName);
  }
  LanguageScope us(1);
  ovn::SimpleStringWide name;
  // A null part counts as empty, but the space is still written, so two empty parts give a single
  // space.
  EXPECT_EQ(text(composeFullName(name, nullptr, u"B")), u" B");
  EXPECT_EQ(text(composeFullName(name, u"", nullptr)), u" ");
}

TEST_F(GameTaskTest, TheSaveRecordGivesDifficultyGenderAndNamesOfItsLanguage) {
  const char16_t* defaults[4] = {u"Given", u"Family", u"New1", u"New2"};
  registerUserDataHooks(UserDataHooks{}, defaults);
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  // Read beforehand so the check is relative: applying a record raises the counter by one,
  // although two names change.
  const std::uint32_t changes = texts->changeCounter();
  LanguageScope japanese(0);
  UserSlotData record;
  record.setDifficulty(2);
  record.setMasterGender(1);
  record.setFirstName(u"Aki");
  record.setSecondName(u"Sora");
  game_->applyUserData(UserOptions{}, record);
  EXPECT_EQ(game_->getDifficulty(), 2);
  EXPECT_EQ(game_->getGender(), 1);
  EXPECT_EQ(text(game_->getGivenName()), u"Aki");
  EXPECT_EQ(text(game_->getFamilyName()), u"Sora");
  EXPECT_EQ(texts->changeCounter(), changes + 1);
  {
    // Written under another language: that language's defaults.
    LanguageScope english(1);
    game_->applyUserData(UserOptions{}, record);
    EXPECT_EQ(text(game_->getGivenName()), u"Given");
    EXPECT_EQ(text(game_->getFamilyName()), u"Family");
  }
  // The mismatch the other way round: the current language is 0 again and the record now says 1.
  // The record still holds Aki, but the default is used.
  record.setLanguageIndex(1);
  game_->applyUserData(UserOptions{}, record);
  EXPECT_EQ(text(game_->getGivenName()), u"Given");
  ovn::TextDatabaseSystem::destroyInstance();
  // Takes this test's default names out of use before their array goes out of scope.
  registerUserDataHooks(UserDataHooks{}, nullptr);
}

// The options reach the scene look, the camera, the key assignment, the
// vibration, the sound categories and the mirrored values.
TEST_F(GameTaskTest, OptionsReachTheirServices) {
  static UserCameraOptions applied;
  static std::int32_t cameraCalls;
  // The static keeps its count between runs in one process, so it starts from 0 here.
  cameraCalls = 0;
  static GameTask::Services services = kGameServices;
  services.applyCameraOptions = [](const UserCameraOptions& camera) {
    applied = camera;
    ++cameraCalls;
  };
  GameTask::setServices(&services);
  // These three hang under the root and go with it in TearDown. The pad service is not a task in
  // the tree, so the test creates and destroys it itself.
  SceneEffectArea* area = SceneEffectArea::createInstance(root_);
  VibrationControlTask* vibration = VibrationControlTask::createInstance(root_);
  SoundManager* sound = SoundManager::createInstance(root_);
  ovn::CPAD::create(0);
  ASSERT_NE(ovn::CPAD::getInstance(), nullptr);

  UserOptions options;
  options.screenValue = 12.0f;  // held to 10
  options.cameraSliders[3] = 0.25f;
  options.vibration = 1;
  options.gameOption5 = 0;
  // Stored in the order of categories 0, 3, 1 and 2.
  const float volumes[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  std::memcpy(options.volumes, volumes, sizeof volumes);
  options.gameOption4 = 3;
  options.gameOption7 = 1;
  ovn::CPADWork keys;
  // Starts from the options' own key table, so that all but the first two entries keep their
  // stored values.
  std::memcpy(&keys, options.keyAssign, sizeof(keys));
  keys.keys[0] = static_cast<std::uint16_t>(keys.keys[1]);
  keys.keys[1] = static_cast<std::uint16_t>(ovn::CPAD::getInstance()->getWork().keys[0]);
  std::memcpy(options.keyAssign, &keys, sizeof(keys));
  // Guards the later equality check: if the pad already had this table, that check would pass
  // without anything being assigned.
  ASSERT_NE(std::memcmp(&ovn::CPAD::getInstance()->getWork(), &keys, sizeof(keys)), 0);
  game_->applyUserData(options, UserSlotData{});
  EXPECT_EQ(area->brightness(), 10.0f);
  EXPECT_EQ(cameraCalls, 1);
  EXPECT_EQ(applied.sliders[3], 0.25f);
  EXPECT_TRUE(vibration->isEnabled());
  // Category 0 needs the engine's sound device, which the test has not.
  EXPECT_EQ(sound->getCategoryVolume(3), 0.2f);
  EXPECT_EQ(sound->getCategoryVolume(1), 0.3f);
  EXPECT_EQ(sound->getCategoryVolume(2), 0.4f);
  EXPECT_EQ(game_->optionInt_, 3);
  EXPECT_EQ(game_->eventAutoFlag_, 1);
  EXPECT_EQ(std::memcmp(&ovn::CPAD::getInstance()->getWork(), &keys, sizeof(keys)), 0);

  // A key table the pad service refuses leaves the one in force.
  std::memset(options.keyAssign, 0, sizeof(options.keyAssign));
  // Vibration follows its own byte, not the autosave switch beside it.
  options.vibration = 0;
  // The reverse of the first pass, which had vibration 1 and this switch 0, so reading the wrong
  // byte would fail in both passes.
  options.gameOption5 = 1;
  game_->applyUserData(options, UserSlotData{});
  EXPECT_EQ(std::memcmp(&ovn::CPAD::getInstance()->getWork(), &keys, sizeof(keys)), 0);
  EXPECT_FALSE(vibration->isEnabled());
  ovn::CPAD::destroy();
}

TEST_F(GameTaskTest, StreamingIsSwitchedOnChangesOnly) {
  // The start-up's answer of the events (kept past the test for the
  // fixture's tear-down).
  static GameTask::Services services;
  // A missing manager counts as not idle, and that keeps streaming on. Streaming goes off when
  // this answers true and no hold bit is set.
  services.isEventIdle = [] {
    const EventManager* events = EventManager::getInstance();
    return events && !events->isEventPlayingByTrigger(0) && !events->isEventPlayingByTrigger(1);
  };
  GameTask::setServices(&services);
  ovn::LiveStreaming::create();
  frame();
  EXPECT_FALSE(game_->isActive());
  // Called directly because the game task is not active: this test has no scene-effect area.
  game_->execute(0.0f);
  EXPECT_TRUE(game_->isStreamingOn());  // no event manager: nothing blocks
  EventManager::createInstance(root_);
  game_->execute(0.0f);
  EXPECT_TRUE(game_->isStreamingOn());  // an event script list still loads (hold bit 0)
  game_->clearHoldBit(0);
  game_->execute(0.0f);
  EXPECT_FALSE(game_->isStreamingOn());  // no event plays
  game_->setHoldBit(3);
  game_->execute(0.0f);
  EXPECT_TRUE(game_->isStreamingOn());
  // The veto outranks the holds: bit 3 is still set, yet streaming goes off.
  GameTask::streamingVeto_ = 1;
  game_->execute(0.0f);
  EXPECT_FALSE(game_->isStreamingOn());
  ovn::LiveStreaming::destroy();
}

TEST_F(GameTaskTest, TheCursorMayShowOutsideBattlesAndInTheBasecampMenus) {
  // The name matches no file, so no stored settings are read. The task is not handed this object;
  // it finds the window settings by itself.
  ovn::WindowSettings window("no_such_win_config.ini");
  // Statics, so the captureless callbacks below can read what each row sets.
  static bool battle = false;
  static bool basecamp = false;
  static bool menuOpen = false;
  GameTask::Services services;
  services.isBattleRunning = [] { return battle; };
  services.isBasecampRunning = [] { return basecamp; };
  services.isBasecampMenuOpen = [] { return menuOpen; };
  GameTask::setServices(&services);
  struct Case {
    bool battle, basecamp, menuOpen, free;
  };
  const Case cases[] = {
      {false, false, false, true},
      {true, false, false, false},  // no pause task holds bit 0x20
      {false, true, false, false},
      {false, true, true, true},
  };
  for (const Case& c : cases) {
    battle = c.battle;
    basecamp = c.basecamp;
    menuOpen = c.menuOpen;
    // Starts from the opposite of the expected value, so a row passes only if the execute step
    // really writes the flag.
    window.setCursorFree(!c.free);
    game_->execute(0.0f);
    EXPECT_EQ(window.isCursorFree(), c.free) << c.battle << c.basecamp << c.menuOpen;
  }
}

TEST(BeforeActor, ASecondCreationReturnsTheFirst) {
  ovn::TaskBase root(nullptr, "Root", 0, 0);
  BeforeActor* task = BeforeActor::createInstance(&root);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(BeforeActor::createInstance(&root), task);
  EXPECT_EQ(root.firstChild(), task);
  // The second creation added no sibling, so it made no further task.
  EXPECT_EQ(task->nextSibling(), nullptr);
  // Ready on the first query, with nothing to wait for.
  EXPECT_TRUE(task->query());
  // The root is a local object, so just its children are destroyed here; the instance pointer must
  // be null afterwards.
  root.destroyChildren();
  EXPECT_EQ(BeforeActor::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask
