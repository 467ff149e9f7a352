#pragma once
// VaskUserData: the whole persistent state of the game in one image: ten
// stored slot records, the current record the game plays on, the options
// block, and the time stamp, version and checksum of the last save.
//
// The records are kept as an image of their own, not in the fixed byte
// layout: the save file is the image itself (see save_storage.h).
//
// Threads: the game's image is used on the task tree's thread only.

#include <cstdint>

#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"

namespace vask {

class VaskUserData {
public:
  static constexpr std::int32_t kSlotCount = 10;
  static constexpr std::uint8_t kCurrentVersion = 2;

  VaskUserData() = default;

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
  // The current slot becomes a new game.
  void resetCurrentSlot();
  // Every record and the options back to their constructed state; version 2.
  void resetAll();

  // Version byte, time stamp of the last finalise.
  std::uint8_t version() const { return version_; }
  bool isVersion(std::uint8_t v) const { return version_ == v; }
  const SaveTimeStamp& timeStamp() const { return timeStamp_; }
  // Ready for writing: version 2 and the time stamp.
  void finalize();

private:
  UserSlotData slots_[kSlotCount];
  UserSlotData current_;
  UserOptions options_;
  std::uint8_t version_ = 0;
  SaveTimeStamp timeStamp_;
};

}  // namespace vask
