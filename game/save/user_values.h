#pragma once
// The small value records the save image's larger records are built from.
// Each has a fixed size and layout (little-endian, no pointers), so that a
// record holding them is copied as bytes; accessors bound every index,
// since a file with a recomputed checksum may hold anything.
//
// Threads: plain values.

#include <cstdint>

#include "game/save/play_time.h"

namespace vask {

// Table sizes of the save data.
inline constexpr std::int32_t kSaveSlotCount = 10;
inline constexpr std::int32_t kMainHeroRecordCount = 26;
inline constexpr std::int32_t kStageCount = 150;
inline constexpr std::int32_t kDifficultyCount = 4;
inline constexpr std::int32_t kEventSetCount = 200;
inline constexpr std::int32_t kEventCount = 512;
inline constexpr std::int32_t kGalleryEntryCount = 256;
inline constexpr std::int32_t kDressInstanceCount = 200;
inline constexpr std::int32_t kCustomRulePresetCount = 14;
inline constexpr std::int32_t kInstallSkillPresetCount = 28;
inline constexpr std::int32_t kActiveSkillPresetCount = 14;
inline constexpr std::int32_t kOwnedCostumeCount = 20;
inline constexpr std::int32_t kAbilityRowCount = 7;
inline constexpr std::int32_t kAbilityCount = 4;
inline constexpr std::int32_t kLoadoutPairCount = 8;
inline constexpr std::int32_t kPossessionCounterCount = 3;
inline constexpr std::int32_t kBondLevelCount = 5;
inline constexpr std::int32_t kTalkLineCount = 2;
inline constexpr std::int32_t kTitleCount = 700;
inline constexpr std::int32_t kOnlineCharaSlotCount = 32;

// Counters of the save data are kept at 0..99,999,999.
inline constexpr std::int32_t kCounterCap = 99999999;

// The stage ranks' order: -1 is none and worse than any rank; a lower rank
// is better. 1 when a is better, -1 when b is, 0 when equal.
inline std::int32_t compareSaveRank(std::int32_t a, std::int32_t b) {
  if (a == b) return 0;
  if (a == -1) return -1;
  if (b == -1) return 1;
  return a < b ? 1 : -1;
}

// One rank per difficulty 0 to 3.
struct RankQuad {
  std::int8_t ranks[kDifficultyCount] = {-1, -1, -1, -1};

  // -1 outside 0 to 3.
  std::int32_t rankAt(std::int32_t difficulty) const {
    return difficulty >= 0 && difficulty < kDifficultyCount ? ranks[difficulty] : -1;
  }
  // Keeps r when nothing is stored or r is better; -1, a rank outside a
  // byte or a difficulty outside 0 to 3 changes nothing.
  void record(std::int32_t difficulty, std::int32_t rank) {
    if (rank < 0 || rank > 127 || difficulty < 0 || difficulty >= kDifficultyCount) return;
    if (compareSaveRank(rank, ranks[difficulty]) > 0) ranks[difficulty] = static_cast<std::int8_t>(rank);
  }
};

struct FlagValue {
  std::uint8_t flag = 0;
  std::uint8_t padding[3] = {};
  std::int32_t value = 0;

  void clear() { *this = FlagValue(); }
};

struct IdPair {
  std::int32_t ids[2] = {-1, -1};

  static bool isIndexValid(std::int32_t i) { return i == 0 || i == 1; }
  std::int32_t at(std::int32_t i) const { return isIndexValid(i) ? ids[i] : -1; }
  void set(std::int32_t i, std::int32_t id) {
    if (isIndexValid(i)) ids[i] = id;
  }
};

struct FourInts {
  std::int32_t values[4] = {};

  static bool isIndexValid(std::int32_t i) { return i >= 0 && i < 4; }
  std::int32_t at(std::int32_t i) const { return isIndexValid(i) ? values[i] : 0; }
  void set(std::int32_t i, std::int32_t value) {
    if (isIndexValid(i)) values[i] = value;
  }
};

// An install-skill loadout: the open slots and eight {id, value} pairs.
struct SkillLoadout {
  struct Pair {
    std::int32_t id = -1;
    std::int32_t value = 0;
  };
  std::int32_t openSlots = 1;
  Pair pairs[kLoadoutPairCount];

  static constexpr std::int32_t pairCount() { return kLoadoutPairCount; }
  // -2 outside 0 to 7.
  std::int32_t idAt(std::int32_t position) const {
    return position >= 0 && position < kLoadoutPairCount ? pairs[position].id : -2;
  }
  // 0 outside 0 to 7.
  std::int32_t valueAt(std::int32_t position) const {
    return position >= 0 && position < kLoadoutPairCount ? pairs[position].value : 0;
  }
};

// A zero-terminated UTF-16 text of Units code units (the last always 0).
template <std::int32_t Units>
struct FixedText {
  char16_t units[Units] = {};

  // Keeps at most Units - 1 code units of text (null: empty) and clears the
  // rest.
  void write(const char16_t* text) {
    std::int32_t n = 0;
    for (; text && text[n] && n < Units - 1; ++n) units[n] = text[n];
    for (std::int32_t i = n; i < Units; ++i) units[i] = u'\0';
  }
  // The stored text, always terminated inside the field, whatever a file
  // held.
  const char16_t* text() {
    units[Units - 1] = u'\0';
    return units;
  }
  // The units before the first zero, at most Units - 1.
  std::int32_t length() const {
    std::int32_t n = 0;
    while (n < Units - 1 && units[n]) ++n;
    return n;
  }
};

using PresetName = FixedText<32>;
using LongName = FixedText<64>;

// A day (the date part of a save's time stamp; day before month).
struct SaveDate {
  std::uint16_t year = 0;
  std::uint16_t day = 0;
  std::uint16_t month = 0;
};

// Today's local date; all zero when the local time cannot be read.
SaveDate todaySaveDate();

struct DatedFlag {
  std::uint8_t flag = 0;
  std::uint8_t padding = 0;
  SaveDate first;
  SaveDate second;
};

struct ResumePoint {
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::uint8_t valid = 0;
  std::uint8_t padding[3] = {};

  void set(std::int32_t a, std::int32_t b) {
    first = a;
    second = b;
    valid = 1;
  }
  void clear() { *this = ResumePoint(); }
};

// A counter kept at 0..99,999,999.
struct CappedCounter {
  std::int32_t value = 0;

  std::int32_t get() const { return value < 0 ? 0 : value > kCounterCap ? kCounterCap : value; }
  void set(std::int64_t v) { value = static_cast<std::int32_t>(v < 0 ? 0 : v > kCounterCap ? kCounterCap : v); }
  void add(std::int64_t v) { set(std::int64_t{get()} + v); }
};

static_assert(sizeof(RankQuad) == 4 && sizeof(FlagValue) == 8 && sizeof(IdPair) == 8 && sizeof(FourInts) == 16);
static_assert(sizeof(SkillLoadout) == 68 && sizeof(PresetName) == 64 && sizeof(LongName) == 128);
static_assert(sizeof(SaveDate) == 6 && sizeof(DatedFlag) == 14 && sizeof(ResumePoint) == 12);
static_assert(sizeof(CappedCounter) == 4);

}  // namespace vask
