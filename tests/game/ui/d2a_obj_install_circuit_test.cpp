// The install-skill circuit over the circuit layout: the settled circuit
// from an inventory and a slot assignment (chains light their connections
// and boost their slots, locked slots lock their connections, captions
// show the level the circuit gives), the per-slot and per-connection
// animations, and indexes outside the slots and connections.
#include "game/ui/d2a_obj_install_circuit.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/dialog_services.h"
#include "game/ui/install_skill_data.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/circuit_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;
using test::playingState;
using test::messageText;
using test::objectColour;
using test::objectPos;

// Skills: the group is id / 100; skill 301 takes the bonus of trait 5, the
// hero's first trait. A chain of n skills earns 25 % for each skill past
// the first.
std::int32_t circuitGroupOf(std::int32_t id) { return id / 100; }

// Supplies the circuit with everything it reads from outside: the skill rules, the dialog
// services, the item name ids and a small text database. The tests change only items_ and slots_,
// mostly through fill(), and hand both to each query or refresh, so a changed assignment reaches
// the widget only with the next refresh call.
class InstallCircuitTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    InstallSkillData data;
    // Id 0 is no install skill, which is what makes a default entry of the item table count as an
    // empty slot.
    data.isInstallSkill = [](std::int32_t id) { return id > 0; };
    data.getMaxLevel = [](std::int32_t) { return 10; };
    data.getGroup = &circuitGroupOf;
    // Only the first condition of skill 301 names a trait. For the other skills condition and
    // trait are both 0 past the first trait, and that must not count as a match: the captions
    // expect "Blade+2" for an item of level 2.
    data.getCondition = [](std::int32_t id, std::int32_t j) { return id == 301 && j == 0 ? 5 : 0; };
    data.getHeroTrait = [](std::int32_t, std::int32_t k) { return k == 0 ? 5 : 0; };
    // The index is the chain length less one: three skills ask for index 2, the rate is 1.5, and
    // the circuit reports 50 percent.
    data.getChainRate = [](std::int32_t index) { return 1.0f + 0.25f * static_cast<float>(index); };
    setInstallSkillData(&data);
    services_.installSkillGroup = &circuitGroupOf;
    services_.installSkillType = [](std::int32_t) { return 0; };
    setDialogServices(&services_);
    ovn::TextGameQueries queries;
    queries.itemNameTextId = [](std::int32_t id) { return id == 0 ? 0u : ovn::crc32String(("ITEM_" + std::to_string(id)).c_str()); };
    ovn::TextDatabaseSystem::installGameQueries(queries);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
        {{.key = "SYS_COMMON_word_plus", .text = u"+"}, {.key = "ITEM_101", .text = u"Blade"},
         {.key = "ITEM_102", .text = u"Edge"}, {.key = "ITEM_103", .text = u"Point"}, {.key = "ITEM_201", .text = u"Wall"},
         {.key = "ITEM_301", .text = u"Wind"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  // The installed services, rules and queries outlive a test unless they are reset, so they are
  // cleared here before the base class tears down the layouts and before services_ goes away with
  // the fixture.
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::TextDatabaseSystem::installGameQueries(ovn::TextGameQueries{});
    setDialogServices(nullptr);
    setInstallSkillData(nullptr);
    D2aLayoutFiles::TearDown();
  }
  // The argument is the number of slot icon layouts; the other parts keep their full count. With 8
  // the circuit has 16 + 14 + 8 + 7 = 45 children, with 6 it has 43.
  D2aTask* loadCircuit(int slots = 8) {
    for (const auto& [name, bytes] : ovn::test::circuitLayoutFiles(slots)) addFile(name, bytes);
    D2aTask* task = loadFile("basecamp_g_circuit_00.d2b");
    // About a hundred files: more passes than one layout needs.
    for (int pass = 0; pass < 2000 && !task->checkLoaded(); ++pass) ovn::Loader::getInstance()->update();
    // EXPECT instead of ASSERT, because a fatal assertion can only return from a void function and
    // this one returns the task.
    EXPECT_EQ(task->state(), D2aTask::kStateReady);
    EXPECT_EQ(task->childCount(), 8u * 2 + 7u * 2 + static_cast<unsigned>(slots) + 7u);
    return task;
  }
  // Slots 0 to 2 hold group 1 (a chain of three), slot 3 group 2, slot 5
  // the bonus skill; slots 4, 6 and 7 are empty.
  void fill(std::int32_t openSlots) {
    // The first two values of an entry are the skill id and its level, as SlotQueries reads them
    // back: entry 0 is skill 101 at level 2.
    const ItemSlotTable::Entry entries[] = {{101, 2, 1, 0}, {102, 0, 2, 0}, {103, 4, 3, 0}, {201, 1, 4, 0}, {301, 2, 5, 0}};
    for (std::int32_t i = 0; i < 5; ++i) items_.entries[i] = entries[i];
    // A count, not a mask, and slots do not open in index order: 3 opens slots 0, 1 and 3, and 8
    // opens them all.
    slots_.openSlots = openSlots;
    // Each value is an entry of the item table, -1 for none. Slot 5 therefore shows entry 4, skill
    // 301, while slot 7 points at an entry that was never filled.
    const std::int32_t indexes[8] = {0, 1, 2, 3, -1, 4, -1, 7};  // entry 7 is empty
    for (std::int32_t i = 0; i < 8; ++i) slots_.slots[i].index = indexes[i];
  }

  // Held by the fixture because its address is passed to setDialogServices; TearDown withdraws the
  // pointer first.
  DialogServices services_;
  ItemSlotTable items_;
  InstallSlotAssignment slots_;
};

TEST_F(InstallCircuitTest, SlotQueries) {
  fill(3);  // slots 0, 1 and 3 open
  struct Case {
    std::int32_t slot, state, group, id, level;
  };
  // State 1 is a slot with a skill, state 2 a locked one. Locking hides the content: slot 2 is
  // assigned skill 103 at level 4, yet gives group -1, id 0 and level -1. Slots 8 and -1 answer
  // like locked slots.
  const Case cases[] = {{0, 1, 1, 101, 2}, {1, 1, 1, 102, 0}, {2, 2, -1, 0, -1}, {3, 1, 2, 201, 1},
                        {4, 2, -1, 0, -1}, {8, 2, -1, 0, -1}, {-1, 2, -1, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(installSkillSlotState(items_, slots_, c.slot), c.state);
    EXPECT_EQ(installSkillSlotGroup(items_, slots_, c.slot), c.group);
    EXPECT_EQ(installSkillSlotSkillId(items_, slots_, c.slot), c.id);
    EXPECT_EQ(installSkillSlotLevel(items_, slots_, c.slot), c.level);
  }
  // With every slot open the same assignments are no longer locked, so what is left to tell apart
  // is a skill or an empty slot.
  slots_.openSlots = 8;
  EXPECT_EQ(installSkillSlotState(items_, slots_, 4), kInstallSlotEmpty);
  EXPECT_EQ(installSkillSlotState(items_, slots_, 7), kInstallSlotEmpty);  // an empty entry
  // An index far from the entries that fill() wrote also has to end as an empty slot.
  slots_.slots[6].index = 500;
  EXPECT_EQ(installSkillSlotState(items_, slots_, 6), kInstallSlotEmpty);
  slots_.openSlots = 3;
  // Starts at connection -1, hence the i + 1 below. Only connection 0 is usable: slots 0 and 1 are
  // both open, while slot 2 is locked.
  const bool usable[] = {false, true, false, false, false, false, false, false, false};
  for (std::int32_t i = -1; i < 8; ++i) EXPECT_EQ(isInstallSkillConnectionUsable(items_, slots_, i), usable[i + 1]) << i;

  ovn::SimpleStringWide text;
  // The last flag wraps the level suffix in the colour 14 tag. The same text object is used for
  // all three calls, so the empty result for locked slot 2 also shows that the earlier name is
  // cleared.
  getInstallSkillSlotName(items_, slots_, 0, text, true, true);
  EXPECT_EQ(std::u16string(text.c_str()), u"Blade<$14>+2</>");
  getInstallSkillSlotName(items_, slots_, 1, text, true, false);
  EXPECT_EQ(std::u16string(text.c_str()), u"Edge");  // level 0: no suffix
  getInstallSkillSlotName(items_, slots_, 2, text, true, false);
  EXPECT_EQ(text.length(), 0u);
}

TEST_F(InstallCircuitTest, TheSettledCircuit) {
  D2aTask* task = loadCircuit();
  D2aObjInstallSkillCircuit circuit(task);
  fill(8);
  // A boost and a lit connection left from before.
  circuit.slotIcon(3)->showBoost(10, false);
  circuit.lightConnection(3, 1, true);
  // Slot 3 is alone in its group, so the boost left on it must go here, and the connection lit
  // above must go in refreshConnections. A refresh has to remove old states as well as set new
  // ones.
  circuit.refreshBoosts(items_, slots_, 7);
  EXPECT_EQ(circuit.circuit().heroId, 7);
  ASSERT_NE(circuit.slotIcon(0)->boost().task(), nullptr);
  EXPECT_EQ(circuit.circuit().slots[0].chainCount, 3);
  EXPECT_EQ(slotChainRatePercent(circuit.circuit(), 0), 50);
  for (std::int32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    D2aObjBoostNumber& boost = circuit.slotIcon(i)->boost();
    if (i < 3) {
      EXPECT_EQ(playingState(boost), D2aObjBoostNumber::kLoop);
      EXPECT_TRUE(boost.isDisplayed());
      // The boost is 50 percent, two digits, so this number object stays hidden.
      EXPECT_FALSE(boost.task()->data().findObjectByHash(ovn::crc32String("t_number_02"))->isVisible());
    } else {
      EXPECT_FALSE(boost.isPlaying());  // chains of one and empty slots
    }
  }
  circuit.refreshSlots(items_, slots_);
  for (std::int32_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // Slots 4 and 6 have no entry and slot 7 points at an empty one; all three are open, so their
    // icons still play state 3 and only their inner parts differ.
    const bool holds = i <= 3 || i == 5;
    D2aObjCircuitSlotIcon& icon = *circuit.slotIcon(i);
    EXPECT_EQ(playingState(icon), 3);
    EXPECT_EQ(playingState(icon.mark()), holds ? 2 : 1);
    EXPECT_EQ(playingState(icon.icon()), holds ? 3 : -1);
    EXPECT_EQ(icon.icon().isDisplayed(), holds);
    EXPECT_EQ(playingState(*circuit.mainFlash(i)), holds ? 1 : -1);
    EXPECT_EQ(playingState(*circuit.mainSlot(i)), holds ? 3 : 1);
    EXPECT_EQ(circuit.mainSlot(i)->circle().isPlaying(), holds);
    EXPECT_EQ(playingState(icon.detail()), holds ? D2aObjSlotDetail::kLoop : -1);
  }
  EXPECT_EQ(objectColour(circuit.mainFlash(3)->task(), "t_active_flash_00"), 0xFF0082DCu);
  EXPECT_EQ(objectColour(circuit.mainSlot(0)->task(), "t_active_00"), 0xFFFEC4C4u);
  // The level the circuit gives, in colour 14 only when it is not the item's.
  const std::u16string details[] = {u"Blade+2", u"Edge", u"Point+4", u"Wall+1", u"", u"Wind<$14>+3</>"};
  // The chain's 50 percent does not enter the caption: skill 103 stays at +4. The trait bonus
  // does: skill 301 has level 2 and shows +3, in colour because the two differ. Slot 4 is empty
  // and expects an empty text.
  for (std::int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(messageText(circuit.slotIcon(i)->detail().task(), "m_msg_00"), details[i]) << i;
  }

  circuit.refreshConnections(items_, slots_);
  for (std::int32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    // A chain of three slots has two connections between them, 0 and 1. Connection 3, lit by hand
    // earlier, must be dark again.
    const bool lit = i < 2;
    EXPECT_EQ(circuit.isConnectionLit(i), lit);
    EXPECT_EQ(playingState(*circuit.subFlash(i)), lit ? 1 : -1);
    EXPECT_EQ(playingState(*circuit.connect(i)), lit ? 3 : 1);
  }
  EXPECT_EQ(objectColour(circuit.subFlash(0)->task(), "t_circuit_sub_flash_00"), 0xFFFF1E1Eu);
  EXPECT_EQ(objectColour(circuit.connect(1)->task(), "t_active_00"), 0xFFF06464u);

  // A detail that plays "loop" is not restarted.
  const float at = circuit.slotIcon(0)->detail().getFrame() + 3.0f;
  // Moved three frames on, so that a restart would show as a different frame.
  circuit.slotIcon(0)->detail().setFrame(at);
  circuit.refreshSlotDetail(items_, slots_, 0, true);
  EXPECT_EQ(circuit.slotIcon(0)->detail().getFrame(), at);
  circuit.refreshSlotDetail(items_, slots_, 8, true);  // ignored

  // The slot layouts put icon, boost, cursor and key mark in front.
  D2aTask* slot = circuit.slotIcon(4)->task();
  for (const char* part : {"com_p_icon_iskill_00", "basecamp_p_boost_00", "com_g_cursor_00", "basecamp_p_keyhelp_00"}) {
    EXPECT_EQ(objectPos(slot, part, 4), -5000.0f) << part;
  }
  // The opposite sign keeps the slot's own part behind the four parts checked above.
  EXPECT_EQ(objectPos(slot, "basecamp_p_circuit_slot_00", 4), 5000.0f);
  float transform[5];
  slot->applyCurrentFrame();
  circuit.getIconAttachTransform(4, transform);
  // The slot's own (4, 8) from where the fifth slot stands in the circuit
  // (550, 300), the first of the second row.
  EXPECT_EQ(transform[0], 554.0f);
  EXPECT_EQ(transform[1], 308.0f);
  float position[4];
  circuit.getIconAnimPosition(4, position);
  EXPECT_EQ(position[3], 40.0f);
  circuit.getIconAnimPosition(8, position);
  EXPECT_EQ(position[0], 0.0f);
}

TEST_F(InstallCircuitTest, LockedSlotsLockTheirConnections) {
  D2aTask* task = loadCircuit();
  D2aObjInstallSkillCircuit circuit(task);
  // Slot 2 still has skill 103 assigned, but being locked it drops out of the chain, which leaves
  // slots 0 and 1 and their one connection lit.
  fill(3);  // slots 0, 1, 3 open: slot 2 and 4 to 7 locked
  circuit.refreshSlots(items_, slots_);
  circuit.refreshConnections(items_, slots_);
  EXPECT_EQ(playingState(*circuit.slotIcon(2)), 4);
  EXPECT_EQ(playingState(circuit.slotIcon(2)->mark()), 3);
  // The main slot has no locked look of its own here: it plays state 1, as for an open empty slot,
  // and the lock shows in the slot icon and its mark.
  EXPECT_EQ(playingState(*circuit.mainSlot(2)), 1);
  EXPECT_FALSE(circuit.slotIcon(2)->detail().isPlaying());
  EXPECT_TRUE(circuit.isConnectionLit(0));
  // One open end is not enough: slot 3 is open, yet the connections on both sides of it are
  // locked.
  for (std::int32_t i = 1; i < 7; ++i) EXPECT_EQ(playingState(*circuit.connect(i)), 6) << i;
}

TEST_F(InstallCircuitTest, SlotAndConnectionAnimations) {
  D2aTask* task = loadCircuit(6);  // slots 6 and 7 without layouts
  D2aObjInstallSkillCircuit circuit(task);
  // Two kinds of absence: a slot within the eight but without a layout gives an icon whose task is
  // null, while an index past the last slot gives a null pointer. Callers that use the task must
  // allow for both.
  EXPECT_EQ(circuit.slotIcon(6)->task(), nullptr);
  ASSERT_NE(circuit.slotIcon(5)->task(), nullptr);
  EXPECT_EQ(circuit.slotIcon(8), nullptr);
  EXPECT_EQ(circuit.connect(7), nullptr);

  // The second argument is the skill's group, given by the caller: 2 for skill 201.
  circuit.playSkillEquip(1, 2, 201);
  EXPECT_EQ(playingState(*circuit.slotIcon(1)), D2aObjCircuitSlotIcon::kAddSlot);
  EXPECT_EQ(playingState(*circuit.mainFlash(1)), 0);
  EXPECT_EQ(playingState(*circuit.mainSlot(1)), D2aObjCircuitSlot::kToActive);
  EXPECT_TRUE(circuit.isAnySlotActivating());
  EXPECT_TRUE(circuit.isSlotFlashPlaying(1));
  // Gives the removal a boost to play out; its kOut state is checked below.
  circuit.slotIcon(1)->showBoost(25, true);
  circuit.playSkillRemove(1);
  EXPECT_EQ(playingState(*circuit.slotIcon(1)), D2aObjCircuitSlotIcon::kLoopDisable);
  EXPECT_FALSE(circuit.slotIcon(1)->icon().isDisplayed());
  EXPECT_EQ(playingState(circuit.slotIcon(1)->boost()), D2aObjBoostNumber::kOut);
  EXPECT_EQ(playingState(*circuit.mainFlash(1)), 2);
  EXPECT_EQ(playingState(*circuit.mainSlot(1)), D2aObjCircuitSlot::kToPassive);
  EXPECT_FALSE(circuit.isAnySlotActivating());
  circuit.deactivateSlot(2);  // its flash does not play
  EXPECT_FALSE(circuit.mainSlot(2)->isPlaying());

  // Opening is read from the slot's mark, which plays state 0. Showing a skill in the slot ends
  // it, so a caller waiting on isSlotOpening() is released at that point.
  circuit.playSlotOpening(2);
  EXPECT_TRUE(circuit.isSlotOpening());
  EXPECT_EQ(playingState(circuit.slotIcon(2)->mark()), 0);
  circuit.showSlotSkill(2, 1, 101, true);
  EXPECT_FALSE(circuit.isSlotOpening());
  EXPECT_EQ(playingState(*circuit.mainSlot(2)), D2aObjCircuitSlot::kToActive);
  circuit.holdSlotIcon(3);
  EXPECT_EQ(playingState(*circuit.slotIcon(3)), D2aObjCircuitSlotIcon::kToCatch);
  circuit.releaseSlotIcon(3);
  EXPECT_EQ(playingState(*circuit.slotIcon(3)), D2aObjCircuitSlotIcon::kLoopDisable);
  circuit.playSkillCatch(3);
  EXPECT_EQ(playingState(circuit.slotIcon(3)->icon()), 0);

  circuit.showKeyMark(4, 2, nullptr);
  EXPECT_EQ(playingState(circuit.slotIcon(4)->key()), D2aObjKeyMark::kIn);
  circuit.hideKeyMark(4);
  EXPECT_EQ(playingState(circuit.slotIcon(4)->key()), D2aObjKeyMark::kOut);
  circuit.slotIcon(4)->showBoost(5, true);
  // With true the boost plays its way out, with false it stops at once.
  circuit.hideBoost(4, true);
  EXPECT_EQ(playingState(circuit.slotIcon(4)->boost()), D2aObjBoostNumber::kOut);
  circuit.hideBoost(4, false);
  EXPECT_FALSE(circuit.slotIcon(4)->isBoostPlaying());
  circuit.dimCursor(5);
  EXPECT_TRUE(circuit.isAnyCursorPlaying());

  // Connections: lit with or without the effect; dimmed only while lit.
  circuit.dimConnection(0, true);
  EXPECT_FALSE(circuit.subFlash(0)->isPlaying());
  // With the effect the connection plays state 2 on its way to lit and the effect part runs;
  // without it, as for connection 1 below, it goes straight to 3, the state a refresh settles on.
  // Dimming follows the same pattern: 4 when animated, 1 at once.
  circuit.lightConnection(0, 3, true);
  EXPECT_EQ(playingState(*circuit.connect(0)), 2);
  EXPECT_TRUE(circuit.effect(0)->isPlaying());
  circuit.dimConnection(0, true);
  EXPECT_EQ(playingState(*circuit.subFlash(0)), 2);
  EXPECT_EQ(playingState(*circuit.connect(0)), 4);
  circuit.lightConnection(1, 0, false);
  EXPECT_EQ(playingState(*circuit.connect(1)), 3);
  EXPECT_FALSE(circuit.effect(1)->isPlaying());
  circuit.dimConnection(1, false);
  EXPECT_FALSE(circuit.subFlash(1)->isPlaying());
  EXPECT_EQ(playingState(*circuit.connect(1)), 1);
  circuit.showConnectionLocked(2);
  EXPECT_EQ(playingState(*circuit.connect(2)), 6);
  circuit.showConnectionPassive(2);
  EXPECT_EQ(playingState(*circuit.connect(2)), 1);
  EXPECT_FALSE(circuit.isConnectionOpening());
  // Set directly on the part: state 0 is the one that counts as opening.
  circuit.connect(5)->setState(0, false, true);
  EXPECT_TRUE(circuit.isConnectionOpening());

  // Indexes outside the slots and connections, and slots without layouts.
  for (const std::int32_t bad : {-1, 6, 7, 8, 1000}) {
    circuit.showSlotSkill(bad, 1, 101, true);
    circuit.playSkillRemove(bad);
    circuit.showKeyMark(bad, 1, u"x");
    // One higher than the slot index, so 6 tests connection 7, the first past the end. For -1 it
    // is connection 0, which exists and is lit and dimmed again.
    circuit.lightConnection(bad + 1, 1, true);
    circuit.dimConnection(bad + 1, false);
    // Slots 6 and 7 lack only their icon layouts; their main flashes exist and may play after the
    // calls above, so an index of 100 is asked instead.
    EXPECT_FALSE(circuit.isSlotFlashPlaying(bad == 6 || bad == 7 ? 100 : bad));
  }
  EXPECT_FALSE(circuit.isConnectionLit(7));
  circuit.update(0.0f);
  // Also ends the cursor that dimCursor() started on slot 5.
  circuit.stop();
  EXPECT_FALSE(circuit.isAnyCursorPlaying());
  EXPECT_FALSE(circuit.isPlaying());

  // The default widget has no parts.
  D2aObjInstallSkillCircuit none;
  // No hero is set yet. Unlike the loaded circuit with missing layouts, this one gives a null
  // pointer even for slot 0, and the refreshes must cope with that.
  EXPECT_EQ(none.circuit().heroId, -1);
  none.refreshSlots(items_, slots_);
  none.refreshConnections(items_, slots_);
  none.showSlotSkill(0, 1, 101, false);
  EXPECT_EQ(none.slotIcon(0), nullptr);
  EXPECT_FALSE(none.isSlotOpening());
}

}  // namespace
}  // namespace vask
