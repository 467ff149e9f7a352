#pragma once
// StageTextParamRecord: which text key a stage or event shows for the
// player's character. Three files give one list of entries, each naming a
// text key and, through player filters, the characters it applies to: the
// event text lists (every cell table with "textId" and "playerFilter"),
// then the story text lists of stage_text.bin and the other battles' lists
// of another_text.bin (24-byte records, read at most 100 steps a frame).
//
// Player filter: bracketed groups "<chNNN/KEY>"; the first piece names the
// character (any case; "ch001" to "ch016" and "ch021" to "ch029"), the
// second the key the item answers for (none: the item serves only the
// numbered versions KEY_1, KEY_2, ... of findStageText).
//
// Threads: created, loaded and destroyed on the main thread. The lookups
// (the free functions) answer only once the load has published its end
// (release/acquire) and never advance the load themselves, so any thread
// may call them; before that they give their not-ready answers.

#include <atomic>
#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"

namespace vask {

struct StageTextFilter {
  ovn::SimpleString key;
  // crc32String of key; 0 for the empty key.
  std::uint32_t keyId = 0;
  std::int32_t chara = -1;
};

struct StageTextEntry {
  ovn::SimpleString textKey;
  std::uint32_t nameId = 0;
  ovn::SimpleVector<StageTextFilter> filters;
  bool flag = false;
};

class StageTextParamRecord {
public:
  static constexpr const char* kStoryPath = "resource/common/database/stage/stage_text.bin";
  static constexpr const char* kAnotherPath = "resource/common/database/stage/another_text.bin";
  static constexpr const char* kEventListPath = "resource/common/database/stage/vask_stage_event_textlist.bin";
  static constexpr std::uint32_t kRecordSize = 24;
  static constexpr std::int32_t kStepsPerCall = 100;
  // The "%s_%d" versions of a key are formed in this many bytes; a key
  // whose version does not fit has no versions.
  static constexpr std::uint32_t kVersionKeyCapacity = 128;

  // Allocates (tag "StageTextParamRecord", heap 0) when absent and requests
  // the three files.
  static void createInstance();
  static void destroyInstance();
  static StageTextParamRecord* getInstance();

  ~StageTextParamRecord();

  // One load step: true while loading, false once ready (and afterwards).
  bool updateLoading();
  bool isReady() const { return step_.load(std::memory_order_acquire) == 4; }

  // Member lookups (no load step, no ready test: main thread, or any
  // thread once ready).
  std::uint32_t entryCount() const { return entries_.count(); }
  const StageTextEntry* entryAt(std::int32_t index) const;
  std::int32_t indexOf(std::uint32_t nameId) const;
  // The first entry with a filter item of character chara and key id
  // keyId; -1 for keyId 0 or none.
  std::int32_t findForChara(std::int32_t chara, std::uint32_t keyId) const;
  bool flagOf(std::uint32_t nameId) const;
  const ovn::SimpleVector<StageTextFilter>& filtersAt(std::int32_t index) const;
  // The entry's text key ("" for an empty key); null outside the list.
  const char* textAt(std::int32_t index) const;

private:
  StageTextParamRecord();
  void readEventLists();
  // Up to kStepsPerCall steps of a text list phase; true once it is done.
  bool readTextLists(ovn::DbBinaryFile& file, const char* baseName, bool firstUnnumbered);

  ovn::DbBinaryFile storyFile_;
  ovn::DbBinaryFile anotherFile_;
  ovn::DbBinaryFile eventListFile_;
  std::atomic<std::int32_t> step_{0};
  const std::uint8_t* table_ = nullptr;
  DbRecordTable rows_;
  std::int32_t row_ = 0;
  std::int32_t tableCount_ = 0;
  ovn::SimpleVector<StageTextEntry> entries_;
};

// Appends the items of a player filter text to out (null adds nothing).
void parsePlayerFilter(const char* text, ovn::SimpleVector<StageTextFilter>& out);

// The free lookups. Without an instance or before it is ready each gives
// the answer named last.
// The load step of the instance; false without one.
bool stageTextUpdateLoading();
// The text key to show for character chara instead of key; key itself.
const char* findStageText(std::int32_t chara, const char* key);
// -1.
std::int32_t stageTextIndexOf(std::uint32_t nameId);
// -1.
std::int32_t stageTextFindForChara(std::int32_t chara, std::uint32_t keyId);
// Flag of the first entry of nameId, false when none; true.
bool stageTextFlag(std::uint32_t nameId);
// The entry's filters; the shared empty list.
const ovn::SimpleVector<StageTextFilter>& stageTextFilters(std::int32_t index);
// The entry's text key; null.
const char* stageTextAt(std::int32_t index);
// The character a filter may name by this name id; -1 (needs no instance).
std::int32_t stageTextCharaOf(std::uint32_t nameId);

}  // namespace vask
