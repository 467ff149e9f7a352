/*
 * Carries option values between the saved blocks, the setting record, the rows of the option pages
 * and the running systems. The import functions fill the record, the load functions turn it into
 * rows, the store functions read edited rows back, and the export functions write the record to
 * the save; the apply functions hand values to sound, input, camera and rendering. Rows are
 * matched by itemId and not by position, so a row that was dropped leaves its record field as it
 * was. Numbers are held to their range on import and again on export, with the defaults of a fresh
 * record standing in for those that aren't finite.
 */
#include "game/menu/option/option_page_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app/cpad.h"
#include "engine/core/relaxed_access.h"
#include "engine/input/input_device.h"
#include "engine/render/config/render_config.h"
#include "engine/text/text_string_util.h"
#include "game/camera/camera_controller.h"
#include "game/save/user_camera_options.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "game/stage/scene_effect_area.h"
#include "game/ui/vibration_control_task.h"

namespace vask::option_values {
namespace {

// Turns a nonzero byte into 1, so that switches can be compared with == and saved in one form.
std::uint8_t bit(std::uint8_t byte) { return byte != 0 ? 1 : 0; }

// A switch of the block read as its byte (a loaded block may hold any).
std::uint8_t rawBit(const bool& flag) {
  std::uint8_t byte;
  // Reading a bool whose byte is neither 0 nor 1 is undefined in C++, so the byte is copied out
  // before it is tested.
  std::memcpy(&byte, &flag, 1);
  return bit(byte);
}

// A value of 0 to 1, fallback when it is no finite number.
float unit(float value, float fallback) {
  // This test has to come first: NaN fails both comparisons below and would be returned as it is.
  // An infinity also gives the fallback and not the nearer end, while 1.3 gives 1.
  if (!std::isfinite(value)) return fallback;
  return value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

// Works as unit does, with a chosen upper end; the callers here use it for values on the 0 to
// kBarMax scale.
float upTo(float value, float top, float fallback) {
  if (!std::isfinite(value)) return fallback;
  return value < 0.0f ? 0.0f : value > top ? top : value;
}

// Needs a count of at least 1, since a count of 0 would give -1 for values from 0 up. With a count
// of 4, -2 gives 0 and 7 gives 3.
std::int32_t choiceOf(std::int32_t value, std::int32_t count) {
  return value < 0 ? 0 : value >= count ? count - 1 : value;
}

std::uint32_t barOf(float scaled) {
  // Written as a negated test so that NaN lands here too. The cap below comes before the cast
  // because converting a float too large for the integer is undefined.
  if (!(scaled > 0.0f)) return 0;
  if (scaled >= static_cast<float>(kBarMax)) return kBarMax;
  return static_cast<std::uint32_t>(scaled);
}

// Removes the rows with this id, duplicates included, and keeps the order of the rest. It counts
// the survivors first so the new array is sized once, and leaves the list alone when nothing
// matches. Pointers got from findEntry must not be kept across it.
void dropItem(ovn::SimpleArray<OptionListEntry>& entries, std::int32_t item) {
  ovn::SimpleArray<OptionListEntry> kept;
  std::uint32_t n = 0;
  for (const OptionListEntry& entry : entries) n += entry.itemId != item ? 1 : 0;
  if (n == entries.count()) return;
  kept.resize(n);
  std::uint32_t i = 0;
  for (const OptionListEntry& entry : entries) {
    if (entry.itemId != item) kept[i++] = entry;
  }
  entries = kept;
}

// A switch entry's value: 1 when the byte holds on.
std::uint32_t on(std::uint8_t byte, std::uint8_t showsAsOne) { return bit(byte) == showsAsOne ? 1 : 0; }

// A row's choice held to the choices its kind has. When the kind reports no count, clampChoice
// passes the value through unchanged.
std::uint32_t valueOf(const OptionListEntry& entry) {
  return clampChoice(entry.value, OptionListItemData::kindChoiceCount(entry.kind));
}

// Gives the first row with the id, or null when the page lacks it, so callers must test the
// result. The pointer refers to the array's own element and must not outlive a resize.
OptionListEntry* findEntry(ovn::SimpleArray<OptionListEntry>& entries, std::int32_t item) {
  for (OptionListEntry& entry : entries) {
    if (entry.itemId == item) return &entry;
  }
  return nullptr;
}
const OptionListEntry* findEntry(const ovn::SimpleArray<OptionListEntry>& entries, std::int32_t item) {
  for (const OptionListEntry& entry : entries) {
    if (entry.itemId == item) return &entry;
  }
  return nullptr;
}

// Without the item table the list is emptied, so rows of an earlier page can't remain. The game,
// camera and sound loaders call the table directly and in that case keep the rows they were given.
void buildPage(ovn::SimpleArray<OptionListEntry>& entries, std::int32_t page) {
  if (const OptionListItemData* table = OptionListItemData::getInstance()) {
    table->buildPageList(entries, page);
  } else {
    entries.resize(0);
  }
}

// A stick value in tenths held to 0 to 10; fallback when it is no number.
float tenths(float value, float fallback) { return upTo(value, static_cast<float>(kBarMax), fallback); }

bool sameText(const ovn::SimpleStringWide& a, const ovn::SimpleStringWide& b) {
  // A null text in b is compared as an empty one.
  const char16_t* text = b.c_str();
  return a.equals(text ? text : u"");
}

void appendNumber(ovn::SimpleStringWide& out, std::int64_t value) {
  // The longest 64-bit number takes 20 characters with its sign, so 24 leaves room for the
  // terminator.
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  for (int i = 0; i < n; ++i) {
    // The digits and the minus sign are ASCII, so widening each character gives the right UTF-16
    // unit.
    const char16_t c = static_cast<char16_t>(digits[i]);
    out.append(&c, 1);
  }
}

ovn::SimpleStringWide numberText(std::int64_t value) {
  ovn::SimpleStringWide text;
  appendNumber(text, value);
  return text;
}

}  // namespace

// Fills the record from the loaded block without relying on its contents: switches become 0 or 1,
// choices are held to their count and numbers to their range. The profile and the background input
// switch aren't part of this and keep what the record had.
void importOptions(const UserOptions& block, OptionSettingData& record) {
  const OptionSettingData initial;
  record.gameSwitch1 = rawBit(block.gameOptions[0]);
  record.gameSwitch2 = rawBit(block.gameOptions[1]);
  record.gameSwitch3 = rawBit(block.gameOptions[2]);
  record.gameChoice = choiceOf(block.gameOption4, kGameChoices);
  record.autosave = bit(block.gameOption5);
  record.gameSwitch6 = bit(block.startPointDialog);
  record.gameSwitch7 = bit(block.gameOption7);
  // The block stores this one as an off flag, so 0 there becomes 1 here; soundSwitchOff below is
  // turned round the same way, and exportOptions turns both back.
  record.gameSwitch9 = block.voiceOff == 0 ? 1 : 0;
  OptionCameraBlock& camera = record.camera;
  camera.invertX = bit(block.cameraSwitches[0]);
  camera.invertY = bit(block.cameraSwitches[1]);
  camera.camera1 = unit(block.cameraSliders[0], initial.camera.camera1);
  camera.camera2 = unit(block.cameraSliders[1], initial.camera.camera2);
  camera.camera3 = unit(block.cameraSliders[2], initial.camera.camera3);
  camera.camera4 = unit(block.cameraSliders[3], initial.camera.camera4);
  camera.stickValueA = unit(block.cameraValues[0], initial.camera.stickValueA);
  camera.stickValueB = unit(block.cameraValues[1], initial.camera.stickValueB);
  camera.cameraSwitch = bit(block.cameraFlag);
  record.vibration = bit(block.vibration);
  static_assert(sizeof record.keyTable == sizeof block.keyAssign);
  std::memcpy(record.keyTable, block.keyAssign, sizeof record.keyTable);
  record.volume0 = unit(block.volumes[0], initial.volume0);
  // The block's order differs from the record's numbering: slots 1, 2 and 3 hold volume3, volume1
  // and volume2. exportOptions must use the same pairing or the volumes change places with each
  // save and load.
  record.volume3 = unit(block.volumes[1], initial.volume3);
  record.volume1 = unit(block.volumes[2], initial.volume1);
  record.volume2 = unit(block.volumes[3], initial.volume2);
  record.voiceSwitch = block.soundSwitchOff == 0 ? 1 : 0;
  // Unlike the volumes, this value runs from 0 to kBarMax and not from 0 to 1.
  record.brightness = upTo(block.screenValue, static_cast<float>(kBarMax), initial.brightness);
}

// The counterpart of importOptions, with the same inversions and volume order; a field added to
// one needs its line in the other. Values are cleaned again because the record may have been
// changed since the import.
void exportOptions(const OptionSettingData& record, UserOptions& block) {
  block.gameOptions[0] = record.gameSwitch1 != 0;
  block.gameOptions[1] = record.gameSwitch2 != 0;
  block.gameOptions[2] = record.gameSwitch3 != 0;
  block.gameOption4 = choiceOf(record.gameChoice, kGameChoices);
  block.gameOption5 = bit(record.autosave);
  block.startPointDialog = bit(record.gameSwitch6);
  block.gameOption7 = bit(record.gameSwitch7);
  block.voiceOff = record.gameSwitch9 != 0 ? 0 : 1;
  // The camera part goes through cameraOptionsOf, which applyControllerValues also uses, so the
  // save and the running camera get the same cleaned values.
  block.setCameraOptions(cameraOptionsOf(record.camera));
  block.vibration = bit(record.vibration);
  std::memcpy(block.keyAssign, record.keyTable, sizeof block.keyAssign);
  const OptionSettingData initial;
  block.volumes[0] = unit(record.volume0, initial.volume0);
  block.volumes[1] = unit(record.volume3, initial.volume3);
  block.volumes[2] = unit(record.volume1, initial.volume1);
  block.volumes[3] = unit(record.volume2, initial.volume2);
  block.soundSwitchOff = record.voiceSwitch != 0 ? 0 : 1;
  block.screenValue = upTo(record.brightness, static_cast<float>(kBarMax), initial.brightness);
}

void importSlotProfile(const UserSlotData& slot, SlotProfileData& profile) {
  // Done before the early return, so a slot without play time leaves the reset values and nothing
  // from a slot imported earlier.
  profile.reset();
  const PlayTime& time = slot.playTime();
  if (time.totalSeconds() <= 0.0) return;
  profile.playHours = time.hours;
  profile.playMinutes = time.minutes;
  // A NaN total isn't <= 0 and passes the test above, so the seconds need their own check.
  profile.playSeconds = std::isfinite(time.seconds) ? time.seconds : 0.0f;
  profile.profileSet = slot.isProfileRegistered() ? 1 : 0;
  profile.gender = slot.masterGender() == 1 ? 1 : 0;
  profile.firstName.assignCStr(slot.firstName());
  profile.secondName.assignCStr(slot.secondName());
  // Taken over unchecked; loadGameValues limits it for display and exportSlotProfile before it
  // goes back to the slot.
  profile.difficulty = slot.difficulty();
  profile.hardestUnlocked = slot.flagAt(kHardestFlag) != 0 ? 1 : 0;
  profile.gameItem8Shown = slot.flagAt(kItem8ShownFlag) != 0 ? 1 : 0;
  profile.gameItem8 = slot.progressSwitch() != 0 ? 1 : 0;
}

void exportSlotProfile(const SlotProfileData& profile, UserSlotData& slot) {
  // A difficulty out of range becomes 0 here, not the nearest choice: a value of kDifficulties is
  // saved as 0, while choiceOf would give the last one.
  slot.setDifficulty(profile.difficulty >= 0 && profile.difficulty < kDifficulties ? profile.difficulty : 0);
  // Game item 8 (the free hero selection) only while the slot shows it: the
  // game page edits it then alone.
  if (profile.gameItem8Shown != 0) slot.setProgressSwitch(profile.gameItem8 != 0 ? 1 : 0);
  // The gender and the names only from a profile that was entered (the only
  // one the profile page edits): a profile never imported holds the reset
  // values, which must not overwrite the slot's.
  if (profile.profileSet == 0) return;
  slot.setMasterGender(profile.gender == 1 ? 1 : 0);
  slot.setFirstName(profile.firstName.c_str() ? profile.firstName.c_str() : u"");
  slot.setSecondName(profile.secondName.c_str() ? profile.secondName.c_str() : u"");
}

// Builds the camera options with switches as 0 or 1 and numbers held to 0 to 1, replacing those
// that aren't finite by the defaults of a fresh block.
UserCameraOptions cameraOptionsOf(const OptionCameraBlock& camera) {
  const OptionCameraBlock initial;
  UserCameraOptions out;
  out.switch1 = bit(camera.invertX);
  out.switch2 = bit(camera.invertY);
  out.value1 = unit(camera.stickValueA, initial.stickValueA);
  out.value2 = unit(camera.stickValueB, initial.stickValueB);
  out.flag = bit(camera.cameraSwitch);
  out.sliders[0] = unit(camera.camera1, initial.camera1);
  out.sliders[1] = unit(camera.camera2, initial.camera2);
  out.sliders[2] = unit(camera.camera3, initial.camera3);
  out.sliders[3] = unit(camera.camera4, initial.camera4);
  return out;
}

// Rounds to the nearest bar step: 0.37 gives 4.2 and so bar 4, while 0.34 gives 3.9 and so bar 3.
// If the fallback isn't finite either, the bar is 0.
std::uint32_t cameraBar(float value, float fallback) {
  if (!std::isfinite(value)) value = fallback;
  if (!std::isfinite(value)) return 0;
  return barOf((value + 0.05f) * 10.0f);
}

// Cuts down to the step below instead of rounding: 0.37 gives bar 3 where cameraBar gives 4. This
// way a volume made by liveVolume, such as 0.31 for bar 3, still reads as its own bar.
std::uint32_t volumeBar(float value, float fallback) {
  if (!std::isfinite(value)) value = fallback;
  if (!std::isfinite(value)) return 0;
  return barOf(value * 10.0f);
}

// The way back from a bar to 0 to 1; bars beyond the end count as the last one. Storing a page
// therefore leaves whole tenths in the record: a camera value of 0.37 shown as bar 4 comes back as
// 0.4.
float barValue(std::uint32_t bar) {
  return static_cast<float>(bar > static_cast<std::uint32_t>(kBarMax) ? kBarMax : bar) / 10.0f;
}

// Sits a hundredth above the value that gets stored: bar 3 gives 0.31, bar 0 gives 0.01, and bar
// 10 is cut from 1.01 to 1.
float liveVolume(std::uint32_t bar) {
  const float volume = barValue(bar) + 0.01f;
  return volume > 1.0f ? 1.0f : volume;
}

// Compares by bar step so that small float differences don't count as a change: 0.52 and 0.48 both
// give step 5, while 0.56 gives 6.
bool sameStickTenth(float a, float b) { return cameraBar(a, 0.5f) == cameraBar(b, 0.5f); }

std::uint32_t clampChoice(std::uint32_t value, std::int32_t count) {
  // A count of 0 or less means there is no limit to apply. Otherwise a value past the end becomes
  // the last choice, so 5 of 2 gives 1.
  if (count <= 0) return value;
  return value >= static_cast<std::uint32_t>(count) ? static_cast<std::uint32_t>(count - 1) : value;
}

// ---- The game page

void loadGameValues(ovn::SimpleArray<OptionListEntry>& entries, const OptionSettingData& record,
                    std::int32_t languageIndex, std::int32_t mode) {
  if (const OptionListItemData* table = OptionListItemData::getInstance()) table->buildPageList(entries, kGamePage);
  const SlotProfileData& profile = record.currentProfile;
  // Rows are dropped before values are filled in. storeGameValues goes by the rows present, so
  // gameSwitch9 and gameItem8 keep their record values while their rows are absent.
  if (languageIndex == 0) dropItem(entries, 9);
  if (profile.gameItem8Shown == 0) dropItem(entries, 8);
  for (OptionListEntry& entry : entries) {
    switch (entry.itemId) {
      case 0: {
        entry.disabled = mode == 2 || mode == 3 ? 1 : 0;
        std::int32_t difficulty = choiceOf(profile.difficulty, kDifficulties);
        // Until the hardest difficulty is unlocked, the row gets another kind, and a stored value
        // above 2 is shown as 1, not as the nearest 2. The changed kind also sets the limit
        // valueOf applies when the row is stored.
        if (profile.hardestUnlocked == 0) {
          entry.kind = 3;
          if (difficulty > 2) difficulty = 1;
        }
        entry.value = static_cast<std::uint32_t>(difficulty);
        break;
      }
      case 1: entry.value = on(record.gameSwitch1, 1); break;
      // Passing 0 turns the switch round: a stored 1 shows as choice 0 and a stored 0 as choice 1.
      // Item 1 passes 1 and shows its byte directly. storeGameValues has to use the same sense for
      // each item.
      case 2: entry.value = on(record.gameSwitch2, 0); break;
      case 3: entry.value = on(record.gameSwitch3, 0); break;
      case 4: entry.value = static_cast<std::uint32_t>(choiceOf(record.gameChoice, kGameChoices)); break;
      case 5: entry.value = on(record.autosave, 0); break;
      case 6: entry.value = on(record.gameSwitch6, 0); break;
      case 7: entry.value = on(record.gameSwitch7, 0); break;
      case 8:
        entry.value = on(profile.gameItem8, 0);
        entry.disabled = mode == 3 || mode == 4 ? 1 : 0;
        break;
      case 9: entry.value = on(record.gameSwitch9, 0); break;
      default: break;
    }
  }
}

// Reads the rows back with the sense loadGameValues gave them: item 1 is on at choice 1, the other
// switches at choice 0. Disabled rows are stored too, with the value they were loaded with unless
// something changed it.
void storeGameValues(const ovn::SimpleArray<OptionListEntry>& entries, OptionSettingData& record) {
  SlotProfileData& profile = record.currentProfile;
  for (const OptionListEntry& entry : entries) {
    const std::uint32_t v = valueOf(entry);
    switch (entry.itemId) {
      case 0: profile.difficulty = static_cast<std::int32_t>(v); break;
      case 1: record.gameSwitch1 = v == 1 ? 1 : 0; break;
      case 2: record.gameSwitch2 = v == 0 ? 1 : 0; break;
      case 3: record.gameSwitch3 = v == 0 ? 1 : 0; break;
      case 4: record.gameChoice = static_cast<std::int32_t>(v); break;
      case 5: record.autosave = v == 0 ? 1 : 0; break;
      case 6: record.gameSwitch6 = v == 0 ? 1 : 0; break;
      case 7: record.gameSwitch7 = v == 0 ? 1 : 0; break;
      case 8: profile.gameItem8 = v == 0 ? 1 : 0; break;
      case 9: record.gameSwitch9 = v == 0 ? 1 : 0; break;
      default: break;
    }
  }
}

// ---- The camera page

void loadCameraValues(ovn::SimpleArray<OptionListEntry>& entries, const OptionSettingData& record) {
  if (const OptionListItemData* table = OptionListItemData::getInstance()) table->buildPageList(entries, kCameraPage);
  const OptionCameraBlock& camera = record.camera;
  // Supplies the bar for a slider whose stored value isn't a finite number.
  const OptionCameraBlock initial;
  for (OptionListEntry& entry : entries) {
    switch (entry.itemId) {
      case 10: entry.value = on(camera.invertX, 1); break;
      case 11: entry.value = on(camera.invertY, 1); break;
      case 12: entry.value = cameraBar(camera.camera1, initial.camera1); break;
      case 13: entry.value = cameraBar(camera.camera2, initial.camera2); break;
      case 14: entry.value = cameraBar(camera.camera3, initial.camera3); break;
      case 15: entry.value = cameraBar(camera.camera4, initial.camera4); break;
      default: break;
    }
  }
}

// The sliders pass their raw value because barValue limits it itself; the two switches go through
// valueOf. Only the record changes here; the running camera follows with applyControllerValues.
void storeCameraValues(const ovn::SimpleArray<OptionListEntry>& entries, OptionSettingData& record) {
  OptionCameraBlock& camera = record.camera;
  for (const OptionListEntry& entry : entries) {
    switch (entry.itemId) {
      case 10: camera.invertX = valueOf(entry) == 1 ? 1 : 0; break;
      case 11: camera.invertY = valueOf(entry) == 1 ? 1 : 0; break;
      case 12: camera.camera1 = barValue(entry.value); break;
      case 13: camera.camera2 = barValue(entry.value); break;
      case 14: camera.camera3 = barValue(entry.value); break;
      case 15: camera.camera4 = barValue(entry.value); break;
      default: break;
    }
  }
}

// ---- The sound page

void loadSoundValues(ovn::SimpleArray<OptionListEntry>& entries, const OptionSettingData& record) {
  if (const OptionListItemData* table = OptionListItemData::getInstance()) table->buildPageList(entries, kSoundPage);
  const OptionSettingData initial;
  for (OptionListEntry& entry : entries) {
    switch (entry.itemId) {
      // Items 25, 26 and 27 stand for volume3, volume1 and volume2, the order the saved block uses
      // as well. storeSoundValues repeats this pairing.
      case 24: entry.value = volumeBar(record.volume0, initial.volume0); break;
      case 25: entry.value = volumeBar(record.volume3, initial.volume3); break;
      case 26: entry.value = volumeBar(record.volume1, initial.volume1); break;
      case 27: entry.value = volumeBar(record.volume2, initial.volume2); break;
      case 28: entry.value = on(record.voiceSwitch, 0); break;
      default: break;
    }
  }
}

// The bars become whole tenths, so a volume of 0.37, shown as bar 3, is stored as 0.3 even if the
// player left it alone.
void storeSoundValues(const ovn::SimpleArray<OptionListEntry>& entries, OptionSettingData& record) {
  for (const OptionListEntry& entry : entries) {
    switch (entry.itemId) {
      case 24: record.volume0 = barValue(entry.value); break;
      case 25: record.volume3 = barValue(entry.value); break;
      case 26: record.volume1 = barValue(entry.value); break;
      case 27: record.volume2 = barValue(entry.value); break;
      case 28: record.voiceSwitch = valueOf(entry) == 0 ? 1 : 0; break;
      default: break;
    }
  }
}

// ---- The controller page

ControllerValues loadControllerValues(const OptionSettingData& record, bool backgroundInput) {
  ControllerValues values;
  std::memcpy(values.keyTable, record.keyTable, sizeof values.keyTable);
  values.vibration = bit(record.vibration);
  values.cameraSwitch = bit(record.camera.cameraSwitch);
  // The page works in tenths, so 0.5 in the record becomes 5 here. Only stickValueA is read,
  // because storeControllerValues writes both stick values alike.
  values.stickValue = unit(record.camera.stickValueA, OptionCameraBlock().stickValueA) * 10.0f;
  // Comes from the caller and not from the record, whose own copy is first written by
  // storeControllerValues.
  values.backgroundInput = backgroundInput ? 1 : 0;
  return values;
}

void loadControllerEntries(ovn::SimpleArray<OptionListEntry>& entries, const ControllerValues& values) {
  ovn::SimpleArray<OptionListEntry> all;
  buildPage(all, kControllerPage);
  std::uint32_t n = 0;
  // Table rows of kind -1 don't become page rows. They are counted first so that the caller's list
  // gets its final size before the others are copied over in order.
  for (const OptionListEntry& entry : all) n += entry.kind != -1 ? 1 : 0;
  entries.resize(n);
  std::uint32_t i = 0;
  for (const OptionListEntry& entry : all) {
    if (entry.kind != -1) entries[i++] = entry;
  }
  for (OptionListEntry& entry : entries) {
    switch (entry.itemId) {
      case 17: entry.value = on(values.vibration, 0); break;
      case 20: entry.value = on(values.cameraSwitch, 0); break;
      // This row uses number instead of value, so a setting between two steps, such as 5.3, isn't
      // rounded when the page opens.
      case 21: entry.number = tenths(values.stickValue, 5.0f); break;
      case 22: entry.value = on(values.backgroundInput, 0); break;
      default: break;
    }
  }
}

ControllerOptionRecord screenRecordOf(const ControllerValues& values) {
  ControllerOptionRecord screen;
  static_assert(sizeof screen.table == sizeof values.keyTable);
  std::memcpy(&screen.table, values.keyTable, sizeof screen.table);
  screen.vibration = bit(values.vibration);
  screen.item20 = bit(values.cameraSwitch);
  // The page's tenths become 0 to 1 for the screen: 5 gives 0.5. A value that isn't finite counts
  // as 5.
  screen.item21 = tenths(values.stickValue, 5.0f) / 10.0f;
  screen.item21Copy = screen.item21;
  screen.item22 = bit(values.backgroundInput);
  return screen;
}

ControllerValues valuesOfScreen(const ControllerOptionRecord& screen) {
  ControllerValues values;
  std::memcpy(values.keyTable, &screen.table, sizeof values.keyTable);
  values.vibration = bit(screen.vibration);
  values.cameraSwitch = bit(screen.item20);
  values.stickValue = tenths(screen.item21, 5.0f);
  values.backgroundInput = bit(screen.item22);
  return values;
}

bool controllerChanged(const ControllerValues& page, const ControllerValues& screen) {
  // Switches are compared as 0 or 1, so two different nonzero bytes are equal. The stick counts as
  // changed only when its rounded step differs: 5.2 against 4.8 is no change. The key tables are
  // compared byte by byte.
  return bit(page.vibration) != bit(screen.vibration) || bit(page.cameraSwitch) != bit(screen.cameraSwitch) ||
         bit(page.backgroundInput) != bit(screen.backgroundInput) ||
         !sameStickTenth(tenths(page.stickValue, 5.0f) / 10.0f, tenths(screen.stickValue, 5.0f) / 10.0f) ||
         std::memcmp(page.keyTable, screen.keyTable, sizeof page.keyTable) != 0;
}

// Writes the page's values to the record only. The controller, vibration and camera follow with
// applyControllerValues, the background input with applyBackgroundInput.
void storeControllerValues(const ControllerValues& values, OptionSettingData& record) {
  std::memcpy(record.keyTable, values.keyTable, sizeof record.keyTable);
  record.vibration = bit(values.vibration);
  record.camera.cameraSwitch = bit(values.cameraSwitch);
  record.camera.stickValueA = tenths(values.stickValue, 5.0f) / 10.0f;
  // The page has one stick row for both values, so the second always follows the first.
  record.camera.stickValueB = record.camera.stickValueA;
  record.backgroundInput = bit(values.backgroundInput);
}

// ---- The display page

DisplayValues displayValuesOf(const ovn::WindowSettings* settings) {
  DisplayValues display;
  // Without window settings the page shows the defaults of DisplayValues.
  if (!settings) return display;
  display.windowMode = settings->getWindowMode();
  display.screenWidth = settings->getScreenWidth();
  display.screenHeight = settings->getScreenHeight();
  display.lowQualityTexture = settings->getLowQualityTexture();
  display.lowQualityModel = settings->getLowQualityModel();
  display.fxaa = settings->getFXAA();
  display.resolutions = settings->getResolutions();
  return display;
}

// Gives the resolution row one choice per resolution, in list order. The choice number is later
// used as an index into the settings' list, so the order must not change here. The three choice
// arrays are resized together and share that index.
void buildResolutionChoices(ovn::SimpleArray<OptionListEntry>& entries,
                            const ovn::SimpleVector<ovn::WindowSettings::Resolution>& resolutions,
                            const ovn::SimpleStringWide& format) {
  OptionListEntry* entry = findEntry(entries, 31);
  if (!entry) return;
  const std::uint32_t n = resolutions.count();
  entry->choiceFlags.resize(n);
  entry->choiceIds.resize(n);
  entry->choiceTexts.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    entry->choiceFlags[i] = 0;
    entry->choiceIds[i] = 0;
    ovn::SimpleStringWide width;
    // The width goes into a temporary text, which the second replacement takes as its source. With
    // 1920 and 1080, a format of "[width_param] x [height_param]" gives "1920 x 1080".
    ovn::replaceTextAll(format, u"[width_param]", numberText(resolutions[i].width).c_str(), width);
    ovn::replaceTextAll(width, u"[height_param]", numberText(resolutions[i].height).c_str(), entry->choiceTexts[i]);
  }
}

void loadDisplayValues(ovn::SimpleArray<OptionListEntry>& entries, const OptionSettingData& record,
                       const DisplayValues& display, const ovn::SimpleStringWide& resolutionFormat,
                       bool brightnessLocked) {
  buildPage(entries, kDisplayPage);
  // Has to follow buildPage, because it looks for the resolution row in the new list.
  buildResolutionChoices(entries, display.resolutions, resolutionFormat);
  for (OptionListEntry& entry : entries) {
    switch (entry.itemId) {
      case 29:
        entry.number = upTo(record.brightness, static_cast<float>(kBarMax), OptionSettingData().brightness);
        entry.disabled = brightnessLocked ? 1 : 0;
        break;
      case 30: entry.value = static_cast<std::uint32_t>(choiceOf(display.windowMode, 4)); break;
      // Picks the entry of the list nearest to the current size, so a window size that isn't in
      // the list still selects a row.
      case 31:
        entry.value = static_cast<std::uint32_t>(
            ovn::WindowSettings::findNearestResolution(display.resolutions, display.screenWidth, display.screenHeight));
        break;
      case 32: entry.value = display.lowQualityTexture ? 1 : 0; break;
      case 33: entry.value = display.lowQualityModel ? 1 : 0; break;
      // The sense is turned round here: choice 0 means on. The two low quality rows above show 1
      // for on, and storeDisplayValues follows the same split.
      case 34: entry.value = display.fxaa ? 0 : 1; break;
      default: break;
    }
  }
}

// The brightness goes to the record, the other rows handled here go straight to the window
// settings. With null settings only the brightness is stored.
void storeDisplayValues(const ovn::SimpleArray<OptionListEntry>& entries, OptionSettingData& record,
                        ovn::WindowSettings* settings) {
  for (const OptionListEntry& entry : entries) {
    switch (entry.itemId) {
      case 29:
        record.brightness = upTo(entry.number, static_cast<float>(kBarMax), OptionSettingData().brightness);
        break;
      case 31:
        // The index is checked against the settings' own list, which also covers an empty list.
        // The size is copied before setScreenSize runs, so the call can't change it halfway.
        if (settings && entry.value < settings->getResolutions().count()) {
          const ovn::WindowSettings::Resolution size = settings->getResolutions()[entry.value];
          settings->setScreenSize(static_cast<std::int32_t>(size.width), static_cast<std::int32_t>(size.height));
        }
        break;
      case 32:
        if (settings) settings->setLowQualityTexture(valueOf(entry) == 1);
        break;
      case 33:
        if (settings) settings->setLowQualityModel(valueOf(entry) == 1);
        break;
      case 34:
        if (settings) settings->setFXAA(valueOf(entry) == 0);
        break;
      default: break;
    }
  }
}

// ---- The profile page

void composeName(const ovn::SimpleStringWide& first, const ovn::SimpleStringWide& second,
                 std::int32_t languageIndex, ovn::SimpleStringWide& out) {
  // The name is put together in a local text, so out may be the same object as first or second.
  ovn::SimpleStringWide name;
  // With first "Ann" and second "Lee", index 1 gives "Ann Lee", index 15 gives "Lee Ann", and the
  // others give "LeeAnn" without a space. The finished name is then wrapped in the outline font
  // tag.
  if (languageIndex == 1 || languageIndex == 15) {
    const ovn::SimpleStringWide& a = languageIndex == 1 ? first : second;
    const ovn::SimpleStringWide& b = languageIndex == 1 ? second : first;
    if (a.c_str()) name.appendCStr(a.c_str());
    name.appendCStr(u" ");
    if (b.c_str()) name.appendCStr(b.c_str());
  } else {
    if (second.c_str()) name.appendCStr(second.c_str());
    if (first.c_str()) name.appendCStr(first.c_str());
  }
  ovn::wrapOutlineFontTag(name, out);
}

// The state to compare with and to return to. It has to be taken before the page is edited, as
// profileChanged and storeProfileValues both measure against it.
ProfileBefore profileBeforeOf(const SlotProfileData& profile) {
  ProfileBefore before;
  before.firstName = profile.firstName;
  before.secondName = profile.secondName;
  before.gender = profile.gender;
  return before;
}

void loadProfileValues(ovn::SimpleArray<OptionListEntry>& entries, const SlotProfileData& profile,
                       std::int32_t languageIndex, std::int32_t mode) {
  buildPage(entries, kProfilePage);
  for (OptionListEntry& entry : entries) {
    // In mode 3 the whole page is locked, while the values are still filled in for display.
    if (mode == 3) entry.disabled = 1;
    switch (entry.itemId) {
      case 35:
        composeName(profile.firstName, profile.secondName, languageIndex, entry.text);
        entry.value = 4;
        break;
      case 36: entry.value = static_cast<std::uint32_t>(choiceOf(profile.gender, 2)); break;
      default: break;
    }
  }
}

// The gender is limited just as on loading, so an odd stored value doesn't look like an edit. The
// name is compared in its composed form, so languageIndex must be the one the page was loaded
// with. A row that is absent counts as unchanged.
bool profileChanged(const ovn::SimpleArray<OptionListEntry>& entries, const ProfileBefore& before,
                    std::int32_t languageIndex) {
  if (const OptionListEntry* gender = findEntry(entries, 36)) {
    if (valueOf(*gender) != static_cast<std::uint32_t>(choiceOf(before.gender, 2))) return true;
  }
  if (const OptionListEntry* name = findEntry(entries, 35)) {
    ovn::SimpleStringWide shown;
    composeName(before.firstName, before.secondName, languageIndex, shown);
    if (!sameText(name->text, shown)) return true;
  }
  return false;
}

// What is kept depends on how the page was left. Keeping takes the gender shown; cancelling brings
// back the old gender, and the old names too unless it came from the name page. Otherwise, leaving
// from the name page keeps the shown gender only when page 7 comes next. In the remaining case the
// profile isn't touched.
void storeProfileValues(const ovn::SimpleArray<OptionListEntry>& entries, const ProfileBefore& before,
                        const ProfileLeave& leave, SlotProfileData& profile) {
  const OptionListEntry* gender = findEntry(entries, 36);
  // Without a gender row the old gender stands in, so storing can't change it.
  const std::int32_t shown = gender ? static_cast<std::int32_t>(valueOf(*gender)) : before.gender;
  if (leave.keptOrCancelled) {
    if (leave.cancelled && !leave.fromNamePage) {
      profile.secondName = before.secondName;
      profile.firstName = before.firstName;
    }
    profile.gender = leave.cancelled ? before.gender : shown;
  } else if (leave.fromNamePage) {
    profile.gender = leave.nextPage == 7 ? shown : before.gender;
  }
}

// ---- Applying

void applySoundValues(const OptionSettingData& record) {
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) return;
  const OptionSettingData initial;
  // Category 0 is set alone and the other three in one call, whose arguments follow the order
  // volume3, volume1, volume2.
  sound->setCategoryVolume(0, unit(record.volume0, initial.volume0));
  sound->setCategoryVolumes(unit(record.volume3, initial.volume3), unit(record.volume1, initial.volume1),
                            unit(record.volume2, initial.volume2));
  sound->setMasterVoice(record.voiceSwitch != 0);
}

// Lets a bar be heard without writing the record. Since liveVolume adds a hundredth,
// applySoundValues is what brings the sound back to the recorded volume, whether the change was
// stored or dropped.
void applyLiveVolume(std::int32_t category, std::uint32_t bar) {
  if (SoundManager* sound = SoundManager::getInstance()) sound->setCategoryVolume(category, liveVolume(bar));
}

// Each system is updated only if it exists, and one being absent doesn't hold up the others. The
// camera gets its complete options, including the sliders and inversions of the camera page.
void applyControllerValues(const OptionSettingData& record) {
  if (ovn::CPAD* pad = ovn::CPAD::getInstance()) pad->setWork(record.keyTable, sizeof record.keyTable);
  if (VibrationControlTask* vibration = VibrationControlTask::getInstance()) vibration->setEnabled(record.vibration != 0);
  if (CameraController* camera = CameraController::getInstance()) camera->applyCameraOptions(cameraOptionsOf(record.camera));
}

// The input device and the window settings are each told, so that the two agree; a change made
// elsewhere should come through here.
void applyBackgroundInput(bool on) {
  if (ovn::InputDevice* input = ovn::InputDevice::getInstance()) input->setBackgroundInput(on);
  if (ovn::WindowSettings* settings = ovn::WindowSettings::getInstance()) settings->setEnableBackgroundInput(on);
}

// Hands the value on unchanged. Loading and storing the record hold it to 0 to kBarMax, but a
// caller passing a number of its own has to do that itself.
void applyBrightness(float brightness) {
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->setBrightness(brightness);
}

void applyFxaa(bool on) {
  if (ovn::RenderConfig* config = ovn::RenderConfig::getInstance()) ovn::writeSetting(config->enableFXAA, on);
}

const char* voiceSampleCue(std::int32_t heroKind, std::int32_t which) {
  struct Pair {
    std::int32_t kind;
    const char* first;
    const char* second;
  };
  static constexpr Pair kPairs[] = {
      {1, "ch_001_act_00140", "ch_001_act_00180"},  {2, "ch_002_act_00180", "ch_002_act_00610"},
      {3, "ch_003_act_00190", "ch_003_act_00540"},  {4, "ch_004_act_00140", "ch_004_act_00610"},
      {5, "ch_005_act_00160", "ch_005_act_00540"},  {6, "ch_006_act_00150", "ch_006_act_00640"},
      {7, "ch_007_act_00150", "ch_007_act_00190"},  {8, "ch_008_act_00140", "ch_008_act_00170"},
      {9, "ch_009_act_00160", "ch_009_act_00550"},  {10, "ch_010_act_00150", "ch_010_act_00180"},
      {11, "ch_011_act_00130", "ch_011_act_00160"}, {12, "ch_012_act_00130", "ch_012_act_00580"},
      {13, "ch_013_act_00300", "ch_013_act_00310"}, {14, "ch_014_act_00120", "ch_014_act_00170"},
      {15, "ch_015_act_00160", "ch_015_act_00190"}, {16, "ch_016_act_00150", "ch_016_act_00560"},
      {17, "ch_017_act_00140", "ch_017_act_00170"}, {21, "ch_021_act_00160", "ch_021_act_00550"},
      {22, "ch_022_act_00150", "ch_022_act_00180"}, {23, "ch_023_act_00110", "ch_023_act_00160"},
      {24, "ch_024_act_00180", "ch_024_act_00640"}, {25, "ch_025_act_00140", "ch_025_act_00190"},
      {26, "ch_026_act_00150", "ch_026_act_00190"}, {27, "ch_027_act_00180", "ch_027_act_00590"},
      {28, "ch_028_act_00150", "ch_028_act_00540"}, {29, "ch_029_act_00120", "ch_029_act_00150"},
      {30, "ch_030_act_00150", "ch_030_act_00190"},
  };
  const Pair* pair = nullptr;
  const Pair* fallback = nullptr;
  // Kinds without a row, such as 18 to 20, use the row of kind 24. That row must stay in the
  // table, or an unlisted kind would leave pair null for the access below. A which of 0 picks the
  // first cue and other values the second.
  for (const Pair& p : kPairs) {
    if (p.kind == heroKind) pair = &p;
    if (p.kind == 24) fallback = &p;
  }
  if (pair == nullptr) pair = fallback;
  return which == 0 ? pair->first : pair->second;
}

}  // namespace vask::option_values
