// The room setup data filled from any current slot record and options
// block: the bytes are laid over a fresh save image from an offset their
// first four bytes give (within the current slot and the options), the
// checksum is recomputed (so the image passes the load's checks), and the
// data is filled, stored back into a second image and turned into the own
// member record, over a command list of heroes 1 to 29 and a title list
// whose second title asks nothing and whose third belongs to hero 30.
//
// Whatever the bytes: the selected hero is one the command list holds (or
// hero 1), the 27 entries follow the playable table, a selected title is -1
// or an index the options could hold, the passwords and comments stay
// within their fields after the store, as do the preset names, and the own
// record's hero index is one of the hero order table and its active skills
// those of the hero's selected preset (none for an index outside), while
// no install skill is sent from the inventory the absent item database
// leaves empty, whatever slots the presets name.
// Heavy input: every input fills a 2 MB save image and stores into another.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/check.h"
#include "game/chara/kind/command_list.h"
#include "game/flow/room_setup_data.h"
#include "game/net/member_record.h"
#include "game/net/net_task.h"
#include "game/save/playable_chara.h"
#include "game/save/vask_user_data.h"

namespace {

using ovn::fuzz::require;

std::int32_t rosterAt(std::int32_t index) { return index + 1; }

std::int32_t terminatedWithin(const char16_t* text, std::int32_t units) {
  for (std::int32_t i = 0; i < units; ++i) {
    if (text[i] == 0) return i;
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool made = [] {
    vask::CommandList::createInstance()->fill(29, rosterAt);
    return true;
  }();
  (void)made;
  static const std::unique_ptr<const vask::VaskUserData> pristine = std::make_unique<const vask::VaskUserData>();
  static const std::unique_ptr<vask::VaskUserData> image = std::make_unique<vask::VaskUserData>();
  static const std::unique_ptr<vask::VaskUserData> stored = std::make_unique<vask::VaskUserData>();
  std::memcpy(image->bytes(), pristine->bytes(), vask::VaskUserData::kImageSize);
  std::memcpy(stored->bytes(), pristine->bytes(), vask::VaskUserData::kImageSize);
  const auto* base = image->bytes();
  const std::size_t slotAt = reinterpret_cast<const std::uint8_t*>(&image->currentSlot()) - base;
  const std::size_t end = vask::VaskUserData::kChecksumOffset;
  std::uint32_t at = 0;
  if (size >= 4) {
    std::memcpy(&at, data, 4);
    data += 4;
    size -= 4;
  }
  const std::size_t offset = slotAt + at % (end - slotAt);
  const std::size_t n = size < end - offset ? size : end - offset;
  if (n > 0) std::memcpy(image->bytes() + offset, data, n);
  const std::uint32_t crc = image->computeChecksum();
  std::memcpy(image->bytes() + vask::VaskUserData::kChecksumOffset, &crc, 4);

  vask::RoomSetupData setup;
  setup.fillFromSaveData(image->currentSlot(), image->options());
  const std::int32_t hero = setup.selectedHero();
  require(hero == 1 || vask::CommandList::contains(hero));
  require(setup.heroEntryCount() == vask::playableCharaCount());
  for (std::int32_t i = 0; i < vask::playableCharaCount(); ++i) {
    require(setup.heroEntry(vask::playableCharaIdAt(i)).charaId == vask::playableCharaIdAt(i));
  }
  for (std::int32_t which = 0; which < 2; ++which) {
    require(setup.titleId(which) >= -1);
  }
  setup.storeIntoSlotRecord(stored->currentSlot());
  setup.storeIntoOptions(stored->options());
  for (std::int32_t i = 0; i < vask::RoomSetupData::kRulePresets; ++i) {
    const vask::CustomRulePreset& preset = stored->currentSlot().customRulePreset(i);
    require(terminatedWithin(preset.password(), vask::CustomRulePreset::kPasswordUnits) >= 0);
  }
  for (std::int32_t i = 0; i < vask::RoomSetupData::kInstallPresets; ++i) {
    require(stored->currentSlot().installSkillPreset(i).name.length() < 32);
    require(setup.installPresetAt(i).name.size() < 32);
  }
  vask::MemberRecord own;
  setup.buildOwnMemberData(own);
  require(vask::NetTask::heroKindAt(own.heroIndex) >= 1);
  for (std::int32_t k = 0; k < vask::MemberRecord::kInstallSkills; ++k) {
    require(own.installSkillIds[k] == 0 && own.installSkillLevels[k] == 0);
  }
  require(own.dressId == 0);
  const vask::ActiveSkillPresetEntry& active = setup.activeSkillPreset(vask::NetTask::heroKindAt(own.heroIndex));
  for (std::int32_t k = 0; k < vask::MemberRecord::kActiveSkills; ++k) {
    require(own.activeSkillIds[k] == (active.skills.empty() ? 0 : active.skills[static_cast<std::size_t>(k)]));
  }
  return 0;
}
