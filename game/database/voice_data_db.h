#pragma once
// VoiceDataDB: the names of the voice cues the game plays for its
// characters, read from hero_voice.bin (four record tables). It stores no
// sound: every answer is a cue name inside the loaded file, which the
// database keeps until it is destroyed, so a returned name stays valid
// until destroyInstance.
//
//   "voiceTable"       136-byte rows, one per character: the "chNNN" name
//                      at 0, then sixteen cue columns (column c at 8c).
//   "masterVoiceTable" 16-byte rows {male master's line, female's line}.
//   "supportVoice"     40-byte rows {first cue, second cue, first and second
//                      character name, i32 support kind flag, i32 value}.
//   "masterCueList"    16-byte rows of two cue names of the master's voice.
//
// A table that is missing, or whose records do not check out, has no rows:
// its lookups miss. Every lookup checks its indices and misses outside them.
//
// Threads: created, loaded and destroyed on the main thread; the lookups
// answer (on any thread) once the load has published its end
// (release/acquire), and miss before.

#include <atomic>
#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"

namespace vask {

class VoiceDataDB {
public:
  static constexpr const char* kPath = "resource/common/database/hero/hero_voice.bin";
  static constexpr std::uint32_t kVoiceRecordSize = 136;
  static constexpr std::uint32_t kMasterRecordSize = 16;
  static constexpr std::uint32_t kSupportRecordSize = 40;
  static constexpr std::uint32_t kCueRecordSize = 16;
  // Cue columns of a "voiceTable" row (1 to 16).
  static constexpr std::int32_t kVoiceColumns = 16;

  // Allocates (tag "VoiceDataDB", heap 0) and constructs a new instance,
  // which registers itself as the instance.
  static void createInstance();
  // Deletes through the virtual destructor, which clears the instance;
  // nothing without one.
  static void destroyInstance();
  static VoiceDataDB* getInstance();

  virtual ~VoiceDataDB();

  // State 0 requests the file, 1 waits and parses, 2 is ready: true until
  // ready, false from then on.
  bool updateLoading();
  bool isReady() const { return step_.load(std::memory_order_acquire) == kStepReady; }

  // Cue of column index + 1 of the character's first row; null for an index
  // outside 0..15, no row of the character, or a null cell.
  const char* voiceLine(std::int32_t chara, std::int32_t index) const;
  // Cue of costume voice group g (1..3) for the player's gender: male takes
  // column 2g + 9, else column 11; female takes column 2g + 10, else the
  // male column, else column 11; any other gender the female column, else
  // column 11. Null for a group outside 1..3 or no row of the character.
  const char* costumeVoiceLine(std::int32_t chara, std::int32_t gender, std::int32_t group) const;
  // Cell (row, column) of "masterVoiceTable"; column 0 male, 1 female. Null
  // outside the table.
  const char* masterLine(std::int32_t column, std::int32_t row) const;
  // The master's class-specific line of order kind 0..3 for the character's
  // class: row slot + 25 (kind 0), + 9 (1), + 17 (2), + 1 (3). Null when the
  // character has no "HeroParameter" row, its class has no slot, or the
  // kind, column or row is outside the table.
  const char* masterClassLine(std::int32_t column, std::int32_t chara, std::int32_t kind) const;
  // True when name equals (bytewise) a cue of "masterCueList".
  bool isMasterCue(const char* name) const;

  std::int32_t supportCount() const;
  // Cue at 0 (index 0) or 8 (index 1) of a "supportVoice" row; null outside.
  const char* supportCue(std::int32_t row, std::int32_t index) const;
  // i32 at 32 (index 0) or 36 (index 1); -1 outside.
  std::int32_t supportValue(std::int32_t row, std::int32_t index) const;
  // Character number of the name at 16 (index 0) or 24 (index 1); -1
  // outside or for a name that gives none.
  std::int32_t supportChara(std::int32_t row, std::int32_t index) const;

  // The "masterVoiceTable" slot of a class index 0..7; -1 for any other.
  static std::int32_t classSlot(std::int32_t classIndex);
  // The items whose exchange takes the master lines of rows 33 and 34
  // (others take rows 35 and 36).
  static bool isExchangeItemGroup(std::int32_t itemId);

private:
  static constexpr std::int32_t kStepReady = 2;

  VoiceDataDB();
  void parse();
  // The first "voiceTable" row of the character, or -1.
  std::int32_t voiceRowOf(std::int32_t chara) const;
  // Cell column (1..16) of a "voiceTable" row.
  const char* voiceCell(std::int32_t row, std::int32_t column) const;

  std::atomic<std::int32_t> step_{0};
  ovn::DbBinaryFile file_;
  DbRecordTable voices_;
  // Character number of each "voiceTable" row, -1 for a row without one.
  ovn::SimpleVector<std::int32_t> voiceCharas_;
  DbRecordTable masters_;
  DbRecordTable supports_;
  DbRecordTable cues_;
};

}  // namespace vask
