#pragma once
// AlignmentColorTable: the status-effect visuals of alignmenteffect.bin
// (record layout): for each of eleven status kinds a table of the effects
// attached to each character while it suffers that kind, and a colour per
// kind. Not an allocated singleton: the file holder and the table views are
// globals. The file stays loaded from the boot until release, and every
// lookup reads it.
//
// Threads: reset, load steps, lookups and release on the main thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

// One effect a character model attaches for a status kind.
struct AlignmentEffect {
  std::int32_t kind = 0;  // 1 to 11
  std::uint32_t effectId = 0;
  std::uint32_t attachId = 0;
  float value1 = 0.0f;
  float value2 = 0.0f;
  float value3 = 0.0f;
  float value4 = 0.0f;
  std::uint32_t reserved0 = 0;
  std::uint32_t reserved1 = 0;
  bool second = false;  // the row's second effect
};

class AlignmentColorTable {
public:
  static constexpr const char* kPath = "resource/common/database/effect/alignmenteffect.bin";
  static constexpr std::int32_t kKindCount = 11;
  static constexpr std::uint32_t kKindRecordSize = 64;
  static constexpr std::uint32_t kColorRecordSize = 16;
  // Table names of the kinds 1 to 11, in order.
  static const char* const kKindNames[kKindCount];

  // Step 0: the next load step requests the file again.
  static void reset();
  // Requests the file, waits for it and looks the tables up; true while
  // not ready.
  static bool updateLoading();
  // Releases the file (also one still loading) and resets.
  static void release();

  // Appends the effects of the character for all kinds: a hero (number 1
  // to 30 or 290 to 299) by the number in its rows' "chNNN" texts, any
  // other character by the name id of its definition path
  // "/resource/common/character/<text>.chr".
  static void findForChara(ovn::SimpleVector<AlignmentEffect>& list, std::uint32_t pathId, std::int32_t chara);
  // The four values of kind 1 to 11's colour; out unchanged otherwise or
  // without a row.
  static void getColor(std::uint32_t out[4], std::int32_t kind);
};

}  // namespace vask
