/*
 * Keeps one whole copy of the save image in memory; while no file exists, read answers 2 even with
 * a fault switched on.
 */
#include "game/save/save_storage.h"

namespace vask {

SaveStorage& SaveStorage::instance() {
  static SaveStorage storage;
  return storage;
}

std::int32_t SaveStorage::read(VaskUserData& image) const {
  if (!exists_) return 2;
  if (readResult_ != 1) return readResult_;
  image = file_;
  return 1;
}

void SaveStorage::write(const VaskUserData& image) {
  file_ = image;
  exists_ = true;
}

void SaveStorage::reset() {
  exists_ = false;
  readResult_ = 1;
  file_ = VaskUserData();
}

}  // namespace vask
