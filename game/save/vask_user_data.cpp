/*
 * Builds, resets, upgrades, checks and seals the save image as one flat block of bytes. Play goes
 * on in the current record: loadSlot copies a stored slot over it and storeSlot copies it back. A
 * loaded image is tested with hasMagic and isIntact, and upgradeAll then brings its records and
 * options up to date. finalize has to come last before writing, since a later change to a
 * checksummed byte makes isIntact fail.
 */
#include "game/save/vask_user_data.h"

#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/core/name_id.h"

namespace vask {
namespace {

bool validSlot(std::int32_t i) { return i >= 0 && i < VaskUserData::kSlotCount; }

}  // namespace

VaskUserData::VaskUserData() : timeStamp_(), checksum_(0) {
  // The image is the file: its bytes must mean the same on every machine.
  static_assert(std::endian::native == std::endian::little);
  static_assert(std::is_trivially_copyable_v<VaskUserData> && std::is_standard_layout_v<VaskUserData>);
  static_assert(offsetof(VaskUserData, magic_) == 0);
  static_assert(offsetof(VaskUserData, version_) == 8);
  static_assert(offsetof(VaskUserData, reserved_) == 9);
  // A stored record takes 180,408 bytes: 12 + 10 * 180408 = 1804092 for the current slot, which
  // itself ends at 1984500. A record that changes size stops the build here.
  static_assert(offsetof(VaskUserData, slots_) == kSlotsOffset);
  static_assert(offsetof(VaskUserData, current_) == kCurrentSlotOffset);
  static_assert(offsetof(VaskUserData, padding_) == 1984500);
  static_assert(offsetof(VaskUserData, options_) == kOptionsOffset);
  static_assert(offsetof(VaskUserData, timeStamp_) == kTimeStampOffset);
  static_assert(offsetof(VaskUserData, checksum_) == kChecksumOffset);
  static_assert(offsetof(VaskUserData, tailPadding_) == 2001676);
  // snprintf below writes six letters and one terminator; this zeroing gives the eighth byte its
  // value, and hasMagic compares all eight.
  std::memset(magic_, 0, sizeof(magic_));
  version_ = 0;
  std::memset(reserved_, 0, sizeof(reserved_));
  std::snprintf(magic_, sizeof(magic_), "%s", "vaskSD");
}

UserSlotData& VaskUserData::slot(std::int32_t i) {
  static UserSlotData fallback;
  return validSlot(i) ? slots_[i] : fallback;
}

const UserSlotData& VaskUserData::slot(std::int32_t i) const {
  static const UserSlotData fallback;
  return validSlot(i) ? slots_[i] : fallback;
}

void VaskUserData::loadSlot(std::int32_t i) {
  if (validSlot(i)) current_ = slots_[i];
}

void VaskUserData::storeSlot(std::int32_t i) {
  if (validSlot(i)) slots_[i] = current_;
}

void VaskUserData::resetCurrentSlot() {
  current_.reset();
  current_.resetForNewGame();
}

void VaskUserData::resetAll() {
  version_ = kCurrentVersion;
  for (UserSlotData& record : slots_) record.reset();
  current_.reset();
  options_ = UserOptions();
  timeStamp_ = SaveTimeStamp();
  checksum_ = 0;
}

void VaskUserData::upgradeAll() {
  for (UserSlotData& record : slots_) {
    record.terminateNames();
    record.upgrade(UserSlotData::kRevision);
  }
  current_.terminateNames();
  current_.upgrade(UserSlotData::kRevision);
  // Revision 0 becomes 1. A value other than 0 or 1, such as 3, stays, and just the requested
  // revision is set to 1.
  if (options_.revisionReached != 1) {
    if (options_.revisionReached == 0) options_.revisionReached = 1;
    options_.revisionRequested = 1;
  }
}

void VaskUserData::repairCostumes() {
  current_.repairCostumes();
  for (UserSlotData& record : slots_) record.repairCostumes();
}

bool VaskUserData::hasMagic() const { return std::memcmp(magic_, "vaskSD\0\0", sizeof(magic_)) == 0; }

std::uint32_t VaskUserData::computeChecksum() const { return ovn::crc32Buffer(bytes(), kChecksumOffset); }

bool VaskUserData::isIntact() const {
  for (const std::uint8_t byte : tailPadding_) {
    if (byte != 0) return false;
  }
  return isChecksumValid();
}

void VaskUserData::finalize() {
  version_ = kCurrentVersion;
  std::memset(reserved_, 0, sizeof(reserved_));
  std::memset(tailPadding_, 0, sizeof(tailPadding_));
  writeTimeStamp(timeStamp_);
  // Computed after the version, the reserved bytes and the time stamp are written, because they
  // lie below offset 2001672 and enter the CRC.
  checksum_ = computeChecksum();
}

}  // namespace vask
