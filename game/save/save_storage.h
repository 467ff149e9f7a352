#pragma once
// SaveStorage: where the save file lives on this platform so far. The
// store's remote storage is not here, so the one save file
// ("VASKSAVEDATA.bin") is kept in memory for the process's life: a fresh
// process starts without a save file.
//
// Fault switch: setReadResult makes reading the file report a failure of
// the storage service (3), a checksum that does not verify (4) or a version
// that is not the current one (5) instead of success (1); reset() brings the
// empty storage and the switch back. Tests that use them reset it.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/save/vask_user_data.h"

namespace vask {

class SaveStorage {
public:
  static constexpr const char* kFileName = "VASKSAVEDATA.bin";

  static SaveStorage& instance();

  bool exists() const { return exists_; }
  // Copies the file into image and answers 1; with a fault switched on,
  // answers the fault and leaves image alone. 2 when there is no file.
  std::int32_t read(VaskUserData& image) const;
  void write(const VaskUserData& image);
  void remove() { exists_ = false; }

  void setReadResult(std::int32_t result) { readResult_ = result; }
  // No file, reads succeed.
  void reset();

private:
  SaveStorage() = default;

  bool exists_ = false;
  std::int32_t readResult_ = 1;
  VaskUserData file_;
};

}  // namespace vask
