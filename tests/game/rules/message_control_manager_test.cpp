// The stage-rule manager: what it creates (offline and online, in order),
// the item commands of 40073, the information parent's flag, the queries
// without a manager, and the mission-script host with what it is handed.
#include "game/rules/message_control_manager.h"

#include <cstdio>

#include "game/rules/capture_point_game.h"
#include "game/rules/event_stack_works.h"
#include "game/rules/item_relay_commands.h"
#include "game/rules/magic_base_system.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_work.h"
#include "game/rules/module_mutex_manager.h"
#include "game/rules/territory_area_blow_work.h"
#include "game/rules/ultimate_control.h"
#include "tests/game/rules/rules_fixture.h"

namespace vask::test {
namespace {

// Holds the stage data and the character map that create() hands over by address. A test fills
// them before it creates the manager, and gets a fresh pair because the fixture is built anew for
// each test.
class MessageControlManagerTest : public RulesTest {
protected:
  // A placement in slot, of character chara.
  void place(std::int32_t slot, std::int32_t chara) {
    // The entry is taken at the old count and the count is raised in the same step, so placements
    // keep the order of the calls. The roster indices checked further down rely on that order.
    CharaData& entry = set_.charas[set_.charaCount_++];
    entry.charaListIndex_ = slot;
    entry.charaId_ = chara;
    // Both numbers are padded to three digits: place(0, 3) writes "chara_ch003_idx000".
    std::snprintf(entry.charaName, sizeof entry.charaName, "chara_ch%03d_idx%03d", chara, slot);
  }
  // Only the online flag varies. The manager hangs under root_, so root_.destroyChildren() ends it
  // and the next call can build another.
  MessageControlManager* create(bool online) {
    return MessageControlManager::create(&root_, "st001", &set_, online, 3, "hero_name", 0, true, &map_);
  }
  // A null pointer gives false, so a missing task fails the expectation instead of crashing. The
  // cast also accepts types derived from T, so a true result alone does not prove the exact type.
  template <class T>
  static bool is(ovn::TaskBase* task) {
    return dynamic_cast<T*>(task) != nullptr;
  }
  template <class T>
  static bool is(ControlCommandBase* command) {
    return dynamic_cast<T*>(command) != nullptr;
  }

  StageData set_;
  CharaMap map_;
};

TEST_F(MessageControlManagerTest, OfflineAndOnlineWorksComeInTheirOrder) {
  EXPECT_TRUE(MessageControlManager::isUltimateIdle());  // no manager
  MessageControlManager::interruptUltimate();
  MessageControlManager::playReadyStageStartingEvents();

  MessageControlManager* manager = create(false);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(create(false), manager);  // one at a time
  ovn::TaskBase* first = manager->firstChild();
  EXPECT_TRUE(is<ModuleMutexManager>(first));
  // Offline, the ultimate comes alone before the event-stack works.
  const auto commandOf = [](ovn::TaskBase* task) {
    // Gives null for a task of another type and for a work with no command or more than one, so an
    // expectation on the result also checks that the command is alone in its work.
    auto* work = dynamic_cast<MessageControlWork*>(task);
    return work && work->commandCount() == 1 ? work->getCommand(0) : nullptr;
  };
  ASSERT_EQ(first->nextSibling(), manager->ultimateWork());
  EXPECT_TRUE(is<MessageControlUltimate>(commandOf(manager->ultimateWork())));
  // A null command would pass this line too; the check before it rules that out.
  EXPECT_FALSE(is<MessageControlUltimateBattle>(commandOf(manager->ultimateWork())));
  ovn::TaskBase* multi = manager->ultimateWork()->nextSibling();
  EXPECT_TRUE(is<MessageControlMultiEventControlStackWork>(multi));
  EXPECT_TRUE(is<MessageControlQuickEventControlStackWork>(multi->nextSibling()));
  EXPECT_EQ(multi->nextSibling()->nextSibling(), manager->parentWork());
  EXPECT_EQ(manager->itemBoxWork(), nullptr);
  EXPECT_TRUE(is<MessageControlTerritoryAreaBlowWork>(manager->parentWork()->firstChild()));
  EXPECT_TRUE(MessageControlManager::isUltimateIdle());
  post(4, MessageControlManager::kCodeNewItem, 0, [] {
    appendData data;
    data.intsA.push(7);
    return data;
  }());
  deliver();  // no item works offline: nothing
  // Without this, the online create would just return the offline manager. Ending the tree has to
  // clear both singletons, which the next two lines check.
  root_.destroyChildren();
  EXPECT_EQ(MessageControlManager::getInstance(), nullptr);
  EXPECT_EQ(ModuleMutexManager::getInstance(), nullptr);

  manager = create(true);
  first = manager->firstChild();
  EXPECT_TRUE(is<ModuleMutexManager>(first));
  // The ultimate, the capture-point game, the magic-base system and the
  // capture cycles, the item works, then the queued relays.
  ASSERT_EQ(first->nextSibling(), manager->ultimateWork());
  EXPECT_TRUE(is<MessageControlUltimateBattle>(commandOf(manager->ultimateWork())));
  ovn::TaskBase* work = manager->ultimateWork()->nextSibling();
  EXPECT_TRUE(is<MessageControlCapturePointGame>(commandOf(work)));
  work = work->nextSibling();
  EXPECT_TRUE(is<MessageControlStartMagicBaseSystem>(commandOf(work)));
  work = work->nextSibling();
  EXPECT_TRUE(is<MessageControlStartCapturePoint>(commandOf(work)));
  // The item works hold no command yet, so commandOf() would give null for them; they are
  // recognised through the manager's own accessors.
  EXPECT_EQ(work->nextSibling(), manager->itemBoxWork());
  EXPECT_EQ(manager->itemBoxWork()->nextSibling(), manager->dropItemWork());
  work = manager->dropItemWork()->nextSibling();
  EXPECT_TRUE(is<MessageControlStartMagicBase>(commandOf(work)));
  work = work->nextSibling();
  EXPECT_TRUE(is<MessageControlReportMagicBaseFall>(commandOf(work)));
  work = work->nextSibling();
  EXPECT_TRUE(is<MessageControlStopMagicBase>(commandOf(work)));
  work = work->nextSibling();
  EXPECT_TRUE(is<MessageControlBattleLog>(commandOf(work)));
  // The same task is checked twice, first by the command it holds and here by its own type.
  EXPECT_TRUE(is<MessageControlQueuedSingletonWork>(work));
  multi = work->nextSibling();
  EXPECT_TRUE(is<MessageControlMultiEventControlStackWork>(multi));
  EXPECT_EQ(multi->nextSibling()->nextSibling(), manager->parentWork());
  EXPECT_EQ(manager->itemBoxWork()->commandCount(), 0);

  // Each announced item adds one command to each work, the same id twice
  // two; the command's reply tag is the item.
  for (std::int32_t item : {7, 7, 9}) {
    appendData data;
    data.intsA.push(item);
    post(4, MessageControlManager::kCodeNewItem, 0, data);
  }
  // All three posts are delivered together and the commands keep the order of posting: 7, 7, 9 end
  // at indices 0, 1 and 2, so index 2 carries tag 9.
  deliver();
  ASSERT_EQ(manager->itemBoxWork()->commandCount(), 3);
  ASSERT_EQ(manager->dropItemWork()->commandCount(), 3);
  EXPECT_EQ(manager->itemBoxWork()->getCommand(2)->replyTag(), 9);
  EXPECT_EQ(manager->itemBoxWork()->getCommand(0)->replyCode(), MessageControlDestoryItemBoxCommand::kReply);
  EXPECT_EQ(manager->dropItemWork()->getCommand(1)->replyCode(), MessageControlGetDropItemCommand::kReply);
}

TEST_F(MessageControlManagerTest, TheInformationParentIsHeldUntilTheStartAndDuringEvents) {
  MessageControlManager* manager = create(false);
  ovn::TaskBase* parent = manager->parentWork();
  EXPECT_FALSE(parent->hasFlags(ovn::TaskBase::kFlagPauseRequest));
  // The frame limit lets a manager that never becomes active fail at the assertion below instead
  // of looping forever.
  for (int i = 0; i < 3 && !manager->isActive(); ++i) frame();  // ready once every descendant is active
  ASSERT_TRUE(manager->isActive());
  EXPECT_TRUE(parent->hasFlags(ovn::TaskBase::kFlagPauseRequest));
  for (std::int32_t code : {MessageControlManager::kCodeStartPositionsDone, MessageControlManager::kCodeClockRun}) {
    // Each round holds the parent again first. Otherwise the second code would be tested on a flag
    // that the first had already cleared.
    post(32, MessageControlManager::kCodeClockStop);
    deliver();
    EXPECT_TRUE(parent->hasFlags(ovn::TaskBase::kFlagPauseRequest));
    // The two releasing codes travel under different categories: the clock run under 32, like the
    // stop, and the start positions under 512.
    post(code == MessageControlManager::kCodeClockRun ? 32 : 512, code);
    deliver();
    EXPECT_FALSE(parent->hasFlags(ovn::TaskBase::kFlagPauseRequest)) << code;
  }
}

TEST_F(MessageControlManagerTest, TheScriptHostGetsTheRosterTheAreaSidesAndTheCostumes) {
  place(0, 3);   // the player's character
  place(10, 501);
  place(52, 301);  // summoned: a master
  // Character 3 maps to 2, which the host's lookup must return below; 501 has no entry here and
  // must give 0.
  map_.push(CharaMapEntry{3, 2});
  map_.push(CharaMapEntry{5, 1});
  create(false);
  EXPECT_EQ(MessageControlScriptManager::getInstance(), nullptr);  // no script name
  // The manager made without a script name has to go first, since a second create would return it
  // and ignore the name set next.
  root_.destroyChildren();

  std::snprintf(set_.scriptFileName, sizeof set_.scriptFileName, "mission_st001");
  const std::int32_t states[] = {1, 0, 2, 7, -3};
  // Area ids run from 100 to 104. Area 101 has state 0 and is left out, so index 1 of the sides is
  // area 102; states 7 and -3 both become -1.
  for (std::int32_t i = 0; i < 5; ++i) set_.unitStates[set_.unitStateCount_++] = UnitStateData{100u + i, states[i]};
  MessageControlManager* manager = create(false);
  MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->parent(), manager->parentWork());
  EXPECT_STREQ(host->scriptHandle().requestedPath(), "mission_st001.luac");
  EXPECT_TRUE(host->leadCharaName().equals("hero_name"));
  EXPECT_EQ(host->leadCharaId(), 3);
  EXPECT_TRUE(host->baseTextOnly());  // the side-swap flag
  EXPECT_EQ(host->lookupStageTable(3), 2);
  EXPECT_EQ(host->lookupStageTable(501), 0);
  // List B (every placement, merged), then the summoned ones again.
  ASSERT_EQ(host->charaRoster().count(), 4u);
  // Three placements plus the summoned one again make four entries, in slots 0, 10, 52 and 52.
  EXPECT_EQ(host->charaRoster()[1].charaListIndex_, 10);
  EXPECT_EQ(host->charaRoster()[3].charaListIndex_, 52);
  // States other than 0, as sides 1, 2 or -1.
  ASSERT_EQ(host->areaSides().count(), 4u);
  EXPECT_EQ(host->areaSides()[0].side, 1);
  EXPECT_EQ(host->areaSides()[1].areaId, 102);
  EXPECT_EQ(host->areaSides()[1].side, 2);
  EXPECT_EQ(host->areaSides()[2].side, -1);
  EXPECT_EQ(host->areaSides()[3].side, -1);

  // The manager passes the battle's call on: ready events play once.
  host->addStageStartingEvent(5, 50);
  host->addStageStartingEvent(6, 60);
  appendData ready;
  ready.pushInt(6);
  // The request only marks event 6 as ready. Event 5 is never requested, so its set 50 must not
  // appear.
  post(32, MessageControlScriptManager::kCodeEventRequest, 0, ready);
  deliver();
  MessageControlManager::playReadyStageStartingEvents();
  MessageControlManager::playReadyStageStartingEvents();
  // Playing posts a message, which is recorded only once delivered. Two calls must leave a single
  // one, as the first uses up the ready state.
  deliver();
  ASSERT_EQ(seen(70).size(), 1u);
  // The message carries the set registered with the event, 60, and not the event's id, 6.
  EXPECT_EQ(seen(70)[0].data.intsA.at(0), 60);
}

}  // namespace
}  // namespace vask::test
