#pragma once
// VaskUserData: the whole persistent state of the game in one image of
// 2,001,680 bytes, which is the save file byte for byte: the magic
// "vaskSD", the version byte, ten stored slot records, the current record
// the game plays on, the options block, the time stamp of the last save and
// a CRC-32 of everything before it. Every field sits at a fixed offset,
// little-endian, and the image holds no pointers, so it is written, read,
// checksummed and copied as a block of bytes.
//
// The checksum is no bound: a file whose checksum was recomputed may hold
// anything, so the records' accessors bound what they read.
//
// Threads: the game's image is used on the task tree's thread only; a save
// or load works on a copy of its own.

#include <cstdint>

#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"

namespace vask {

class VaskUserData {
public:
  static constexpr std::uint32_t kImageSize = 2001680;
  static constexpr std::int32_t kSlotCount = 10;
  static constexpr std::uint8_t kCurrentVersion = 2;
  // Offsets in the image.
  static constexpr std::uint32_t kSlotsOffset = 12;
  static constexpr std::uint32_t kCurrentSlotOffset = 1804092;
  static constexpr std::uint32_t kOptionsOffset = 1984504;
  static constexpr std::uint32_t kTimeStampOffset = 2001656;
  static constexpr std::uint32_t kChecksumOffset = 2001672;

  // A fresh image: constructed records, the magic, version 0, a zero time
  // stamp and checksum (a valid save only after finalize).
  VaskUserData();

  std::int32_t slotCount() const { return kSlotCount; }
  // Stored slot i; for an i outside 0-9 a process-wide fallback record
  // whose changes never reach the image.
  UserSlotData& slot(std::int32_t i);
  const UserSlotData& slot(std::int32_t i) const;
  UserSlotData& currentSlot() { return current_; }
  const UserSlotData& currentSlot() const { return current_; }
  UserOptions& options() { return options_; }
  const UserOptions& options() const { return options_; }

  // Copies stored slot i over the current slot / the current slot over
  // stored slot i; nothing for an i outside 0-9.
  void loadSlot(std::int32_t i);
  void storeSlot(std::int32_t i);
  // Copies record over the current slot.
  void setCurrentSlot(const UserSlotData& record) { current_ = record; }
  // The current slot becomes a new game.
  void resetCurrentSlot();
  // Every record and the options back to their constructed state; version
  // 2, time stamp and checksum zero; the magic stays.
  void resetAll();
  void resetOptions() { options_ = UserOptions(); }
  // Run once after a load: every record's names end inside their fields
  // and every record and the options reach revision 1.
  void upgradeAll();
  // The current slot and then the ten stored ones: costumes the costume
  // list does not know become the characters' defaults.
  void repairCostumes();

  // The 64-bit value the upload and download processes exchange.
  std::uint64_t uploadValue() const { return options_.uploadValue; }
  void setUploadValue(std::uint64_t value) { options_.uploadValue = value; }

  // Version byte, time stamp and checksum of the last finalise.
  static constexpr std::uint8_t currentVersion() { return kCurrentVersion; }
  std::uint8_t version() const { return version_; }
  bool isVersion(std::uint8_t v) const { return version_ == v; }
  void setCurrentVersion() { version_ = kCurrentVersion; }
  const SaveTimeStamp& timeStamp() const { return timeStamp_; }
  std::uint32_t checksum() const { return checksum_; }
  // The CRC-32 (the name ids' CRC) of every byte before the checksum.
  std::uint32_t computeChecksum() const;
  bool isChecksumValid() const { return computeChecksum() == checksum_; }
  // A whole save: its checksum verifies and the four bytes after it, which
  // every writer leaves zero, are zero, so that no byte of the file can
  // change unseen.
  bool isIntact() const;
  // True when the first 8 bytes are "vaskSD" and two zero bytes: a file of
  // another kind may carry a checksum of its own that verifies.
  bool hasMagic() const;
  // Ready for writing: version 2 (bytes 9 to 11 zero), the time stamp, the
  // checksum, the tail zero.
  void finalize();

  // The image's bytes (kImageSize of them).
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(this); }
  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(this); }

private:
  char magic_[8];
  std::uint8_t version_;
  std::uint8_t reserved_[3];
  UserSlotData slots_[kSlotCount];
  UserSlotData current_;
  // Inside the checksum: whatever it holds travels with the image.
  [[maybe_unused]] std::uint8_t padding_[4] = {};
  UserOptions options_;
  SaveTimeStamp timeStamp_;
  std::uint32_t checksum_;
  // Outside the checksum; zero in every file written (isIntact).
  std::uint8_t tailPadding_[4] = {};
};

static_assert(sizeof(VaskUserData) == VaskUserData::kImageSize);

}  // namespace vask
