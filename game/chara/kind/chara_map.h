#pragma once
// CharaMap: a scene's per-character map, each playable character with its
// costume. The stage scene fills it from the user record; the stage rules
// and their event works read it.
//
// Threads: its owner's.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

struct CharaMapEntry {
  std::int32_t charaId = -1;
  std::int32_t costume = 0;
};
using CharaMap = ovn::SimpleVector<CharaMapEntry>;

}  // namespace vask
