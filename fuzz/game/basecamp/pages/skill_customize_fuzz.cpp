// The skill customise pages (23 and 24) on any record: the item table's
// first entries (ids, levels, serials, flags), the hero's open count,
// equipment (indices in and past 0 to 499, any serial) and active-skill set
// of any length, then a script of the pages' key actions: grid moves and
// sideways entries, decisions, cancels, removals, filter steps and the
// direct equip and unequip calls with any slot and index. Whatever comes,
// the install page's equipment never points at an empty entry or outside
// 0 to 499, its mode stays one of 1 to 8, its rows stay one per listed
// entry, and the active page keeps a set of four in both orders.
#include <cstddef>
#include <cstdint>

#include "engine/app/root_task.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/input/controller.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "fuzz/game/message_bus.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_active_skill_customize.h"
#include "game/basecamp/pages/basecamp_install_skill_customize.h"

namespace {

using ovn::fuzz::require;

constexpr int kActions = 200;

void checkInstall(const vask::BasecampInstallSkillCustomize& page) {
  require(page.mode() >= 1 && page.mode() <= 8);
  require(page.listRows().count() == page.rowItems().count());
  for (const vask::SkillLoadout::Pair& pair : page.equipment().pairs) {
    if (pair.id < 0) continue;
    require(pair.id < vask::ItemSlotTable::kSlotCount);
    require(page.skillTable().entries[pair.id].id != 0);
  }
}

void checkActive(const vask::BasecampActiveSkillCustomize& page) {
  require(page.screenSet().count() == 4);
  require(page.storedSet().count() == 4);
}

std::int32_t smallInt(ovn::fuzz::ByteReader& in) { return static_cast<std::int32_t>(in.padded<std::int8_t>()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::TextDatabaseSystem::createInstance();
    return true;
  }();
  (void)ready;
  ovn::fuzz::ByteReader in(data, size);
  vask::fuzz::sharedMessages();
  {
    ovn::RootTask::create();
    ovn::Controller::create();
    ovn::TaskBase root(nullptr, "Root", 0, 0);
    root.setFlags(ovn::TaskBase::kFlagActive);

    vask::BasecampData record;
    vask::MenuHeroRecord hero;
    hero.id = record.menuData.partner;
    // The first 16 entries of the table; ids mostly small, some any.
    for (std::int32_t i = 0; i < 16; ++i) {
      vask::ItemSlotTable::Entry& entry = record.menuData.itemSlots.entries[i];
      const std::uint8_t pick = in.padded<std::uint8_t>();
      entry.id = pick < 0xF0 ? pick % 8 : in.padded<std::int32_t>();
      entry.level = smallInt(in);
      entry.serial = smallInt(in);
      entry.flags = in.padded<std::uint8_t>();
    }
    hero.equipment.openSlots = smallInt(in);
    // 101 to 127 stand for 501 to 527, past the table.
    for (vask::SkillLoadout::Pair& pair : hero.equipment.pairs) {
      const std::int32_t index = smallInt(in);
      pair.id = index > 100 ? index + 400 : index;
      pair.value = smallInt(in);
    }
    hero.activeSkills.clear();
    const std::uint8_t skills = in.padded<std::uint8_t>() % 9;
    for (std::uint8_t i = 0; i < skills; ++i) hero.activeSkills.push(smallInt(in));
    hero.bondLevel = smallInt(in);
    hero.iskillShownLevel = smallInt(in);
    record.menuData.heroes.push(hero);

    auto* install = new ("BasecampInstallSkillCustomize") vask::BasecampInstallSkillCustomize(&root, 22);
    auto* active = new ("BasecampActiveSkillCustomize") vask::BasecampActiveSkillCustomize(&root, 22);
    install->loadFromUserData(record);
    active->loadFromUserData(record);
    checkInstall(*install);
    checkActive(*active);
    install->open();
    active->open();
    for (int step = 0; step < kActions && in.more(); ++step) {
      const std::uint8_t action = in.padded<std::uint8_t>();
      const std::int32_t arg = smallInt(in);
      switch (action % 14) {
        case 0: install->enterGrid(arg); break;
        case 1: install->moveGridTo(arg); break;
        case 2: install->decideSlot(); break;
        case 3: install->cancelMode(); break;
        case 4: install->removeSlot(); break;
        case 5: install->stepFilter((arg & 1) != 0 ? 11 : 10); break;
        case 6: install->applyFilter(arg); break;
        case 7: install->equipToSlot(arg, smallInt(in) * 5); break;
        case 8: install->unequipSlot(arg); break;
        case 9: install->leaveGrid(); break;
        case 10: install->decideRow(); break;
        case 11: active->pickRow(); break;
        case 12: active->decideSlot(); break;
        default: active->removeRowGroup(); break;
      }
      vask::fuzz::runFrame(root, 1.0f / 30.0f);
      checkInstall(*install);
      checkActive(*active);
    }
    install->saveToUserData(record);
    active->saveToUserData(record);
    root.destroyChildren();
    if (ovn::RootTask* tree = ovn::RootTask::getInstance()) tree->destroyNow();
    ovn::Controller::destroy();
  }
  vask::fuzz::drainMessages();
  ovn::fuzz::release(*ovn::Loader::getInstance());
  return 0;
}
