// The options block of a save image of any bytes (the option fields and
// the bytes at 7152 to 7155) and a current profile of any values, through
// the import into the option working record, every page's load (the
// controller's through its screen's record, the display's with a list of
// any sizes), edits of any values, the pages' stores and the export. The record's values stay
// in their kinds' ranges and the pages' bars within 0 to 10, and a second
// round trip (import, load, store, export) of the exported block changes
// nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/menu/option/option_page_values.h"
#include "game/save/user_options.h"

namespace {

using ovn::fuzz::require;
namespace ov = vask::option_values;

// Both ranges are half-open: 332 bytes, then 4, so an input spends its first 336 bytes on the
// block. The seed file declares the same four numbers and lays its bytes in this order; change
// them in both places or the seeds' tails are read as block bytes.
constexpr std::size_t kFieldsBegin = 16;
constexpr std::size_t kFieldsEnd = 348;
constexpr std::size_t kLateBegin = 7152;
constexpr std::size_t kLateEnd = 7156;

struct World {
  World() { vask::OptionListItemData::createInstance(); }
};

bool unit(float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; }
// Switches are raw bytes in the block, so an input can hold 255 there; past the import only 0 and
// 1 may remain.
bool bit(std::uint8_t b) { return b <= 1; }

// Difficulty is absent here because the entry point calls this while the profile still holds the
// input's raw number.
void requireInRange(const vask::OptionSettingData& r) {
  require(bit(r.gameSwitch1) && bit(r.gameSwitch2) && bit(r.gameSwitch3) && bit(r.autosave));
  require(bit(r.gameSwitch6) && bit(r.gameSwitch7) && bit(r.gameSwitch9) && bit(r.vibration) && bit(r.voiceSwitch));
  require(r.gameChoice >= 0 && r.gameChoice < ov::kGameChoices);
  require(bit(r.camera.invertX) && bit(r.camera.invertY) && bit(r.camera.cameraSwitch));
  require(unit(r.camera.camera1) && unit(r.camera.camera2) && unit(r.camera.camera3) && unit(r.camera.camera4));
  require(unit(r.camera.stickValueA) && unit(r.camera.stickValueB));
  require(unit(r.volume0) && unit(r.volume1) && unit(r.volume2) && unit(r.volume3));
  require(std::isfinite(r.brightness) && r.brightness >= 0.0f && r.brightness <= 10.0f);
}

// Values are unsigned, so a negative index stored by a load shows up as a huge number and fails
// too. An entry with no choices has no upper bound to check.
void requireBars(const ovn::SimpleArray<vask::OptionListEntry>& entries) {
  for (const vask::OptionListEntry& e : entries) {
    // A side selector's choices are the page's own.
    const std::int32_t choices = e.kind == 7 ? static_cast<std::int32_t>(e.choiceTexts.count())
                                             : vask::OptionListItemData::kindChoiceCount(e.kind);
    if (e.kind == 5) require(e.value <= 10);
    if (choices > 0) require(e.value < static_cast<std::uint32_t>(choices));
  }
}

// Every page loaded and stored back; edits come from the reader when given.
void roundTrip(vask::OptionSettingData& record, std::int32_t language, std::int32_t mode, ovn::fuzz::ByteReader* edits) {
  // One list serves every page: each load fills it and the matching store reads it before the next
  // load. All stores go to the same record, so later pages load what earlier ones left there.
  ovn::SimpleArray<vask::OptionListEntry> entries;
  // Edits may lie far outside a bar's range. They are therefore made after requireBars and before
  // the store, which has to bring them back into range for the check at the end.
  auto edit = [&] {
    if (edits == nullptr) return;
    for (vask::OptionListEntry& e : entries) {
      if (edits->more() && (edits->byte() & 1)) e.value = edits->padded<std::uint32_t>();
    }
  };
  ov::loadGameValues(entries, record, language, mode);
  requireBars(entries);
  edit();
  ov::storeGameValues(entries, record);
  ov::loadCameraValues(entries, record);
  requireBars(entries);
  edit();
  ov::storeCameraValues(entries, record);
  ov::loadSoundValues(entries, record);
  requireBars(entries);
  edit();
  ov::storeSoundValues(entries, record);

  const bool background = edits && edits->more() ? (edits->byte() & 1) != 0 : record.backgroundInput != 0;
  const ov::ControllerValues controller = ov::loadControllerValues(record, background);
  ov::loadControllerEntries(entries, controller);
  require(entries.count() == 4);
  requireBars(entries);
  vask::ControllerOptionRecord screen = ov::screenRecordOf(controller);
  // The screen loads item 21 in the save's scale and stores it in tenths.
  screen.item21 *= 10.0f;
  // The edit comes after the scaling and may be NaN or infinite. valuesOfScreen must still give 0
  // to 10, and NaN would fail both comparisons below.
  if (edits && edits->more() && (edits->byte() & 1)) {
    screen.item21 = edits->padded<float>();
    screen.vibration = edits->padded<std::uint8_t>();
    screen.item22 = edits->padded<std::uint8_t>();
  }
  const ov::ControllerValues kept = ov::valuesOfScreen(screen);
  require(kept.stickValue >= 0.0f && kept.stickValue <= 10.0f);
  // An untouched screen must not count as changed, so the trip through the screen's record may
  // lose nothing that controllerChanged compares.
  if (edits == nullptr) require(!ov::controllerChanged(controller, kept));
  ov::storeControllerValues(kept, record);

  ov::DisplayValues display;
  // Edited runs list 0 to 23 resolutions. The plain run lists 960, 961 and 962 by 540, none equal
  // to its 1600 by 900 screen, so the load must also choose a valid index without a match.
  const std::uint32_t sizes = edits ? edits->padded<std::uint8_t>() % 24 : 3;
  for (std::uint32_t i = 0; i < sizes; ++i) {
    display.resolutions.push({edits ? edits->padded<std::uint32_t>() : 960 + i, edits ? edits->padded<std::uint32_t>() : 540});
  }
  display.windowMode = edits ? edits->padded<std::int32_t>() : 0;
  display.screenWidth = edits ? edits->padded<std::int32_t>() : 1600;
  display.screenHeight = edits ? edits->padded<std::int32_t>() : 900;
  ov::loadDisplayValues(entries, record, display, ovn::SimpleStringWide(u"[width_param]x[height_param]"), mode == 0);
  requireBars(entries);
  for (const vask::OptionListEntry& e : entries) {
    if (e.itemId == 31) require(e.choiceTexts.count() == sizes && (sizes == 0 || e.value < sizes));
  }
  // This page's edits go to the floats, not to the indices the other pages change.
  if (edits) {
    for (vask::OptionListEntry& e : entries) {
      if (edits->more() && (edits->byte() & 1)) e.number = edits->padded<float>();
    }
  }
  ov::storeDisplayValues(entries, record, nullptr);

  vask::SlotProfileData& profile = record.currentProfile;
  // Taken before the load, because the store below writes into this same profile and still needs
  // the old values.
  const ov::ProfileBefore before = ov::profileBeforeOf(profile);
  ov::loadProfileValues(entries, profile, language, mode);
  requireBars(entries);
  if (edits == nullptr) require(!ov::profileChanged(entries, before, language));
  edit();
  ov::ProfileLeave leave;
  if (edits) {
    const std::uint8_t how = edits->padded<std::uint8_t>();
    // The low four bits choose the way out: 0x09 sets the first flag and passes 7, while 0 sets no
    // flag and passes -1.
    leave = {(how & 1) != 0, (how & 2) != 0, (how & 4) != 0, (how & 8) != 0 ? 7 : -1};
  } else {
    leave.keptOrCancelled = true;
  }
  ov::storeProfileValues(entries, before, leave, profile);
  // The input's gender can be any integer. The store may leave it alone, but a new one must be 0
  // or 1.
  require(profile.gender == before.gender || profile.gender == 0 || profile.gender == 1);
  requireInRange(record);
  require(record.currentProfile.difficulty >= 0 && record.currentProfile.difficulty < ov::kDifficulties);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  ovn::fuzz::ByteReader in(data, size);
  static vask::UserOptions block;
  // The block is static, so it is reset for each input; otherwise a former input's bytes could
  // linger and a failure would not repeat from its input alone.
  block.setDefaults();
  auto* bytes = reinterpret_cast<std::uint8_t*>(&block);
  for (std::size_t i = kFieldsBegin; i < kFieldsEnd; ++i) bytes[i] = in.padded<std::uint8_t>();
  for (std::size_t i = kLateBegin; i < kLateEnd; ++i) bytes[i] = in.padded<std::uint8_t>();
  const std::int32_t language = in.padded<std::uint8_t>() % 16;
  const std::int32_t mode = in.padded<std::uint8_t>() % 5;

  vask::OptionSettingData record;
  record.currentProfile.difficulty = in.padded<std::int32_t>();
  record.currentProfile.hardestUnlocked = in.padded<std::uint8_t>();
  record.currentProfile.gameItem8 = in.padded<std::uint8_t>();
  record.currentProfile.gameItem8Shown = in.padded<std::uint8_t>();
  record.currentProfile.gender = in.padded<std::int32_t>();
  record.currentProfile.firstName.assignCStr(in.padded<std::uint8_t>() & 1 ? u"A" : u"");
  ov::importOptions(block, record);
  requireInRange(record);
  roundTrip(record, language, mode, &in);

  static vask::UserOptions once;
  static vask::UserOptions twice;
  once = block;
  ov::exportOptions(record, once);
  // Starts from a fresh record so that only the exported block and the copied profile carry over;
  // a setting the export drops cannot survive by staying in memory.
  vask::OptionSettingData again;
  again.currentProfile = record.currentProfile;
  ov::importOptions(once, again);
  // Without a reader nothing is edited, so any difference found below comes from the conversions
  // themselves.
  roundTrip(again, language, mode, nullptr);
  // Starting from a copy keeps bytes the export leaves alone equal on both sides. The comparison
  // is bytewise, so even 0.0 turning into -0.0 counts as a change.
  twice = once;
  ov::exportOptions(again, twice);
  require(std::memcmp(&once, &twice, sizeof once) == 0);
  require(again.currentProfile.difficulty == record.currentProfile.difficulty);
  return 0;
}
