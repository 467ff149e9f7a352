// The install-skill circuit over the circuit layout (one slot layout short,
// so that slot 7 has none) on any inventory and slot assignment (ids,
// levels, inventory indexes and open counts as the save data may hold
// them) and any calls at any slot and connection index: refreshes, slot
// and connection animations and queries, then an update. The slot queries
// answer within their ranges, a lit connection joins two usable slots, and
// nothing reads or writes outside the eight slots and seven connections.
#include <cstddef>
#include <cstdint>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/ui/d2a_obj_install_circuit.h"
#include "game/ui/install_skill_data.h"
#include "platform/file/file.h"
#include "tests/support/circuit_layout_writer.h"

namespace {

using ovn::fuzz::require;

// The mask keeps the remainder non-negative even for a negative id. Id 0x104 gives 4 % 5 - 1 = 3,
// and id 5 gives -1.
std::int32_t groupOf(std::int32_t id) { return (id & 0xFF) % 5 - 1; }  // -1 to 3

// Built once and shared by all inputs: the layout files and the skill data are in place before the
// layout task is created and loaded.
struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::TextDatabaseSystem::createInstance();
    for (const auto& [name, bytes] : ovn::test::circuitLayoutFiles(7)) {
      platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
    }
    InstallSkillDataTable();
    layout = new ovn::D2aTask("basecamp_g_circuit_00.d2b", 1);
    // Loading advances only through the loader's update, so it is pumped here, at most 4000 times;
    // a layout still not ready fails the check at the start of an input.
    for (int pass = 0; pass < 4000 && !layout->checkLoaded(); ++pass) ovn::Loader::getInstance()->update();
  }
  // Installs made-up skill rules computed from the id alone, so any id in the input has an answer
  // without game data.
  static void InstallSkillDataTable() {
    vask::InstallSkillData data;
    data.isInstallSkill = [](std::int32_t id) { return id > 0; };
    data.getMaxLevel = [](std::int32_t) { return 20; };
    data.getGroup = &groupOf;
    // The shift binds tighter than the mask, so bits 8 and 9 of the id pick the one j that has a
    // condition: id 0x205 gives 5 for j = 2 and 0 for the others.
    data.getCondition = [](std::int32_t id, std::int32_t j) { return (id >> 8 & 3) == j ? 5 : 0; };
    // Returns the same 5 as the conditions, at k = 0 and for positive heroes only, so inputs can
    // have a trait equal to a condition or none at all.
    data.getHeroTrait = [](std::int32_t hero, std::int32_t k) { return k == 0 && hero > 0 ? 5 : 0; };
    // Index 0 gives 1.0 and index 3 gives 1.6.
    data.getChainRate = [](std::int32_t index) { return 1.0f + 0.2f * static_cast<float>(index); };
    vask::setInstallSkillData(&data);
  }
  ovn::D2aTask* layout = nullptr;
};

// A signed byte, -128 to 127, or 0 once the input is used up.
std::int32_t smallInt(ovn::fuzz::ByteReader& in) {
  return in.has(1) ? static_cast<std::int32_t>(static_cast<std::int8_t>(in.byte())) : 0;
}

// Reads up to four bytes, high byte first, unlike a low-first record. Input that ends early gives
// a smaller number: 01 02 alone reads as 0x102. Shifting as unsigned keeps a set top bit well
// defined.
std::int32_t word(ovn::fuzz::ByteReader& in) {
  std::int32_t value = 0;
  for (int i = 0; i < 4 && in.has(1); ++i) value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 8 | in.byte());
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  require(world->layout->state() == ovn::D2aTask::kStateReady);
  ovn::fuzz::ByteReader in(data, size);
  // The inventory's first eight entries, the assignment and the hero.
  vask::ItemSlotTable items;
  // An entry takes five bytes, four of id and one of level; entries the input does not reach keep
  // their initial values.
  for (std::int32_t i = 0; i < 8 && in.has(1); ++i) {
    items.entries[i].id = word(in);
    items.entries[i].level = smallInt(in);
  }
  vask::InstallSlotAssignment slots;
  slots.openSlots = smallInt(in);
  // 101 to 127 stand for 501 to 527, past the inventory.
  for (vask::InstallSlotAssignment::Slot& slot : slots.slots) {
    // Missing input gives -1 rather than the 0 of smallInt, because 0 would name the first
    // inventory entry.
    const std::int32_t index = in.has(1) ? smallInt(in) : -1;
    slot.index = index > 100 ? index + 400 : index;
  }
  const std::int32_t hero = smallInt(in);

  // The circuit is new for each input, but the layout it drives is the shared one.
  vask::D2aObjInstallSkillCircuit circuit(world->layout);
  for (int step = 0; step < 64 && in.has(1); ++step) {
    // A step is the op, an index byte, a group byte only if bit 7 is set (otherwise group 1), then
    // a word for the calls that take one. Bit 6 is the flag, and the low five bits choose the
    // call.
    const std::uint8_t op = in.byte();
    const std::int32_t index = smallInt(in);
    const std::int32_t group = (op & 0x80) ? smallInt(in) : 1;
    const bool flag = (op & 0x40) != 0;
    switch (op & 0x1F) {
      case 0: circuit.refreshBoosts(items, slots, hero); break;
      case 1: circuit.refreshSlots(items, slots); break;
      case 2: circuit.refreshConnections(items, slots); break;
      case 3: circuit.refreshSlotDetail(items, slots, index, flag); break;
      case 4: circuit.showSlotSkill(index, group, word(in), flag); break;
      case 5: circuit.showSlotOpen(index); break;
      case 6: circuit.showSlotLocked(index); break;
      case 7: circuit.playSlotOpening(index); break;
      case 8: circuit.playSkillCatch(index); break;
      case 9: circuit.holdSlotIcon(index); break;
      case 10: circuit.releaseSlotIcon(index); break;
      case 11: circuit.playSkillEquip(index, group, word(in)); break;
      case 12: circuit.playSkillRemove(index); break;
      case 13: circuit.activateSlot(index, group); break;
      case 14: circuit.deactivateSlot(index); break;
      case 15: circuit.setSlotGroupColour(index, group); break;
      case 16: circuit.showKeyMark(index, word(in), flag ? nullptr : u"key"); break;
      case 17: circuit.hideKeyMark(index); break;
      case 18: circuit.hideBoost(index, flag); break;
      case 19: circuit.hideDetail(index, flag); break;
      case 20: circuit.dimCursor(index); break;
      case 21: {
        // The values are not compared with anything; the calls run to exercise the lookups and the
        // writes into these arrays at any index.
        float transform[5];
        float position[4];
        circuit.getIconAttachTransform(index, transform);
        circuit.getIconAnimPosition(index, position);
        break;
      }
      case 22: circuit.lightConnection(index, group, flag); break;
      case 23: circuit.dimConnection(index, flag); break;
      case 24: circuit.showConnectionPassive(index); break;
      case 25: circuit.showConnectionLocked(index); break;
      case 26: circuit.computeCircuit(items, slots, hero); break;
      // Ops 27 to 31 advance the animations by a thirtieth of a second, so later calls also land
      // in the middle of one.
      default:
        circuit.update(1.0f / 30.0f);
        break;
    }
    (void)circuit.isSlotOpening();
    (void)circuit.isAnySlotActivating();
    (void)circuit.isAnyCursorPlaying();
    (void)circuit.isConnectionOpening();
    (void)circuit.isSlotFlashPlaying(index);
    (void)circuit.isConnectionLit(index);
    // The queries take the raw index, -128 to 127, and must stay in range for it even when no such
    // slot exists.
    const std::int32_t state = vask::installSkillSlotState(items, slots, index);
    require(state >= 0 && state <= 2);
    const std::int32_t slotGroup = vask::installSkillSlotGroup(items, slots, index);
    require(slotGroup >= -1 && slotGroup <= 3);
    // A skill id is nonzero exactly when the slot is in the holding state; an open but empty slot
    // and a locked one both answer 0.
    require((vask::installSkillSlotSkillId(items, slots, index) != 0) == (state == vask::kInstallSlotHolding));
    if (vask::isInstallSkillConnectionUsable(items, slots, index)) {
      // Connection i joins slots i and i + 1, so the last one, 6, joins slots 6 and 7, and neither
      // end may be locked.
      require(index >= 0 && index <= 6);
      require(vask::installSkillSlotState(items, slots, index) != vask::kInstallSlotLocked);
      require(vask::installSkillSlotState(items, slots, index + 1) != vask::kInstallSlotLocked);
    }
  }
  // Runs even when the input had no steps, so the last call always gets an update before the
  // circuit is stopped.
  circuit.update(1.0f / 30.0f);
  circuit.stop();
  return 0;
}
