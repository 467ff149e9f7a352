// The options block of a save image of any bytes (the option fields and
// the bytes at 7152 to 7155) and a current profile of any values, through
// the import into the option working record, every list page's load, edits
// of any values, the pages' stores and the export. The record's values stay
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

constexpr std::size_t kFieldsBegin = 16;
constexpr std::size_t kFieldsEnd = 348;
constexpr std::size_t kLateBegin = 7152;
constexpr std::size_t kLateEnd = 7156;

struct World {
  World() { vask::OptionListItemData::createInstance(); }
};

bool unit(float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; }
bool bit(std::uint8_t b) { return b <= 1; }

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

void requireBars(const ovn::SimpleArray<vask::OptionListEntry>& entries) {
  for (const vask::OptionListEntry& e : entries) {
    const std::int32_t choices = vask::OptionListItemData::kindChoiceCount(e.kind);
    if (e.kind == 5) require(e.value <= 10);
    if (choices > 0) require(e.value < static_cast<std::uint32_t>(choices));
  }
}

// Every page loaded and stored back; edits come from the reader when given.
void roundTrip(vask::OptionSettingData& record, std::int32_t language, std::int32_t mode, ovn::fuzz::ByteReader* edits) {
  ovn::SimpleArray<vask::OptionListEntry> entries;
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
  requireInRange(record);
  require(record.currentProfile.difficulty >= 0 && record.currentProfile.difficulty < ov::kDifficulties);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  ovn::fuzz::ByteReader in(data, size);
  static vask::UserOptions block;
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
  ov::importOptions(block, record);
  requireInRange(record);
  roundTrip(record, language, mode, &in);

  static vask::UserOptions once;
  static vask::UserOptions twice;
  once = block;
  ov::exportOptions(record, once);
  vask::OptionSettingData again;
  again.currentProfile = record.currentProfile;
  ov::importOptions(once, again);
  roundTrip(again, language, mode, nullptr);
  twice = once;
  ov::exportOptions(again, twice);
  require(std::memcmp(&once, &twice, sizeof once) == 0);
  require(again.currentProfile.difficulty == record.currentProfile.difficulty);
  return 0;
}
