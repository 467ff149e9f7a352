// The install-skill inventory and slot sets on any skill table and any
// operations (tests/support/install_skill_writer.h gives the byte form):
// adds, merges and lists of items, removals, assignments and their
// release at any slot and index, slot lists read and evaluated, sets built
// from the inventory, and the effect queries of every code.
//
// Stored copies are install skills within [0, maximum level] with a serial
// that is never 0; an add to a full inventory changes nothing; slot lists
// name only stored skills (or level 255 past the inventory); chain counts
// are 0 for empty slots and, for the rest, the length of a run of one
// group; the bonus flags are 0 or 1; the effect values of finite
// parameters are finite and an unknown code gives 0.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "fuzz/check.h"
#include "game/ui/install_skill_data.h"
#include "game/ui/install_skills.h"
#include "game/ui/item_slot_table.h"

namespace {

using ovn::fuzz::require;

constexpr std::size_t kRowBytes = 16;
constexpr std::size_t kMaxRows = 16;

struct Row {
  std::int32_t id = 0;
  std::int32_t maxLevel = 0;
  std::int32_t group = 0;
  bool composite = false;
  std::int32_t conditions[2] = {};
  std::int32_t effects[2] = {};
  float parameters[6] = {};
};

Row gRows[kMaxRows];
std::size_t gRowCount = 0;
std::int32_t gTraits[8] = {};

const Row* findRow(std::int32_t id) {
  for (std::size_t i = 0; i < gRowCount; ++i) {
    if (gRows[i].id == id && id != 0) return &gRows[i];
  }
  return nullptr;
}

// The checks' own lookup: untraced like them, as it runs for every stored
// copy after every operation that can change the inventory.
OVN_FUZZ_UNTRACED const Row* checkedRow(std::int32_t id) {
  for (std::size_t i = 0; i < gRowCount; ++i) {
    if (gRows[i].id == id && id != 0) return &gRows[i];
  }
  return nullptr;
}

OVN_FUZZ_UNTRACED std::int32_t checkedGroup(std::int32_t id) {
  const Row* row = checkedRow(id);
  return row ? row->group : 0;
}

const vask::InstallSkillData kData = {
    [](std::int32_t id) { return findRow(id) != nullptr; },
    [](std::int32_t id) { return findRow(id) ? findRow(id)->maxLevel : 0; },
    [](std::int32_t id) { return findRow(id) ? findRow(id)->group : 0; },
    [](std::int32_t id) { return findRow(id) && findRow(id)->composite; },
    [](std::int32_t id, std::int32_t j) { return findRow(id) && j >= 0 && j < 2 ? findRow(id)->conditions[j] : 0; },
    [](std::int32_t id, std::int32_t j) { return findRow(id) && j >= 0 && j < 2 ? findRow(id)->effects[j] : 0; },
    [](std::int32_t id, float* out, std::int32_t n) {
      const Row* row = findRow(id);
      for (std::int32_t i = 0; i < n; ++i) out[i] = row && i < 6 ? row->parameters[i] : 0.0f;
    },
    [](std::int32_t id, std::int32_t level, float (&out)[2][4]) {
      const Row* row = findRow(id);
      for (std::int32_t j = 0; j < 2; ++j) {
        out[j][0] = row ? static_cast<float>(row->effects[j]) : 0.0f;
        out[j][1] = row ? static_cast<float>(level) * row->parameters[0] + row->parameters[1] : 0.0f;
        out[j][2] = row ? row->parameters[1] : 0.0f;
        out[j][3] = row ? static_cast<float>(level) * row->parameters[2] + row->parameters[3] : 0.0f;
      }
    },
    [](std::int32_t id) { return findRow(id) ? findRow(id)->group : 0; },
    [](std::int32_t, std::int32_t k) { return k >= 0 && k < 8 ? gTraits[k] : 0; },
    [](std::int32_t index) { return 1.0f + 0.05f * static_cast<float>(index); },
};

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t u8() { return at < size ? data[at++] : 0; }
  std::int32_t i32() {
    std::uint32_t v = 0;
    for (std::uint32_t shift = 0; shift < 32; shift += 8) v |= static_cast<std::uint32_t>(u8()) << shift;
    return static_cast<std::int32_t>(v);
  }
};

OVN_FUZZ_UNTRACED void checkInventory(const vask::ItemSlotTable& table) {
  for (const vask::ItemSlotTable::Entry& entry : table.entries) {
    if (entry.id == 0) continue;
    const Row* row = checkedRow(entry.id);
    require(row != nullptr);
    require(entry.level >= 0 && entry.level <= row->maxLevel);
    require(entry.serial != 0);
  }
}

OVN_FUZZ_UNTRACED void checkSet(const vask::InstallSkillSet& set) {
  for (std::int32_t i = 0; i < vask::kInstallSlotCount; ++i) {
    const vask::InstallSkillSet::Slot& slot = set.slots[i];
    if (slot.itemId == 0) {
      require(slot.chainCount == 0);
      continue;
    }
    require(slot.chainCount >= 1 && slot.chainCount <= vask::kInstallSlotCount);
    // The run through the slot: neighbours of one group, no empty slot.
    const std::int32_t group = checkedGroup(slot.itemId);
    std::int32_t left = i;
    while (left > 0 && set.slots[left - 1].itemId != 0 && checkedGroup(set.slots[left - 1].itemId) == group) --left;
    std::int32_t right = i;
    while (right < 7 && set.slots[right + 1].itemId != 0 && checkedGroup(set.slots[right + 1].itemId) == group) {
      ++right;
    }
    require(slot.chainCount == right - left + 1);
    for (std::int32_t flag : slot.bonus) require(flag == 0 || flag == 1);
  }
  for (std::int32_t index = 0; index < vask::kInstallEffectCodeCount; ++index) {
    const std::int32_t code = vask::installEffectCode(index);
    require(vask::installEffectIndex(code) == index);
    require(std::isfinite(set.getValue(code, 5.0f)));
    set.rollChance(code);
  }
  require(set.getValue(10013, 1.0f) == 0.0f && set.getValue(0, 1.0f) == 0.0f);
  for (std::int32_t i = -1; i <= vask::kInstallSlotCount; ++i) {
    for (std::int32_t j = -1; j <= 2; ++j) {
      vask::InstallSkillSet::Effect effect;
      const std::int32_t index = set.getRatedEffect(i, j, effect);
      require(index >= -1 && index < vask::kInstallEffectCodeCount);
      require(std::isfinite(effect.first) && std::isfinite(effect.second));
    }
    const std::int32_t percent = vask::slotChainRatePercent(set, i);
    require(percent >= 0 && percent <= 35);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  gRowCount = std::min<std::size_t>(in.u8(), kMaxRows);
  for (std::size_t i = 0; i < gRowCount; ++i) {
    Row& row = gRows[i];
    row = Row{};
    row.id = in.i32();
    row.maxLevel = in.u8();
    row.group = in.u8();
    row.composite = (in.u8() & 1) != 0;
    for (std::int32_t& c : row.conditions) c = in.u8();
    std::uint8_t effects[2] = {in.u8(), in.u8()};
    for (std::int32_t k = 0; k < 4; ++k) row.parameters[k] = static_cast<float>(static_cast<std::int8_t>(in.u8()));
    in.u8();
    for (std::int32_t j = 0; j < 2; ++j) {
      // A composite row names its source row; any other row an effect
      // code (0xFF and past the list: none, or a code outside it).
      if (row.composite) {
        row.effects[j] = effects[j];
      } else {
        row.effects[j] = effects[j] == 0xFF ? 0 : (effects[j] < 43 ? vask::installEffectCode(effects[j]) : effects[j]);
      }
    }
  }
  // A composite row's source index becomes the source row's id once every
  // row is read.
  for (std::size_t i = 0; i < gRowCount; ++i) {
    if (!gRows[i].composite) continue;
    for (std::int32_t& e : gRows[i].effects) e = e >= 0 && static_cast<std::size_t>(e) < gRowCount ? gRows[e].id : 0;
  }
  const std::int32_t hero = in.u8();
  for (std::int32_t& t : gTraits) t = in.u8();
  vask::setInstallSkillData(&kData);

  vask::ItemSlotTable inventory;
  vask::InstallSlotAssignment assignment;
  vask::InstallSkillSet set;
  vask::HeroSkillStatus status;
  while (in.at < size) {
    const std::uint8_t kind = in.u8();
    const std::int32_t a = static_cast<std::int8_t>(in.u8());
    const std::int32_t b = static_cast<std::int16_t>(in.u8() | (in.u8() << 8));
    // Item ids are row ids by index (a beyond the rows: an unknown id).
    const std::int32_t id = a >= 0 && static_cast<std::size_t>(a) < gRowCount ? gRows[a].id : a;
    switch (kind % 10) {
      case 0: {
        const vask::ItemSlotTable before = inventory;
        const std::int32_t result = inventory.addItem(id, b);
        require(result == 0 || result == -1);
        if (result == -1) require(std::memcmp(&before.entries, &inventory.entries, sizeof before.entries) == 0);
        break;
      }
      case 1: {
        const std::int32_t result = inventory.mergeItem(id, b);
        require(result >= -2);
        break;
      }
      case 2: {
        ovn::SimpleVector<vask::ItemSlotTable::Pair> items;
        for (std::int32_t n = 0; n < (b & 7); ++n) items.push({id, b >> 3});
        const std::int32_t dropped = inventory.addItems(items);
        require(dropped >= 0 && dropped <= static_cast<std::int32_t>(items.count()));
        break;
      }
      case 3: inventory.removeItem(b); break;
      case 4: {
        const std::int32_t result = assignment.assign(inventory, a, b);
        require(result >= -2 && result <= 0);
        break;
      }
      case 5: assignment.unassign(a); break;
      case 6: assignment.openSlots = a; break;
      case 7: {
        const vask::InstallSlotList list = assignment.readSlots(inventory);
        for (std::int32_t i = 0; i < vask::kInstallSlotCount; ++i) {
          require(list.ids[i] == 0 || checkedRow(list.ids[i]) != nullptr);
        }
        set.buildFromList(list, hero);
        checkSet(set);
        break;
      }
      case 8:
        set.buildFromInventory(inventory, assignment, hero);
        checkSet(set);
        break;
      default: {
        const std::int32_t k = a & 3;
        status.activeSkills[k] = vask::HeroSkillStatus::ActiveSkill{id, b & 0xFF, b >> 8};
        status.skillsEnabled = (b & 1) != 0;
        status.resetUses();
        status.fillActiveEffects();
        status.consumeUse(a);
        require(status.getUses(a) >= 0 || (a >= 0 && a < 4));
        require(std::isfinite(status.getEffectValue(id, static_cast<float>(b))));
        const vask::ActiveSkillUser user;
        const std::int32_t state = status.getUseState(user, a);
        require(state >= 0 && state <= 2);
        status.canUse(user, a);
        break;
      }
    }
    // Kinds 4 to 9 read the inventory through a const reference: only the
    // first four can change it.
    if (kind % 10 < 4) checkInventory(inventory);
  }
  vask::setInstallSkillData(nullptr);
  return 0;
}
