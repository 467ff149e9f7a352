#pragma once
// StageSelect: what the stage-selection screens show for each stage: its
// background (thumbnail and home-base map pictures), its point on the
// selection map, the text keys of its name and two further texts, and up to
// three characters. One record per row of "StageSelectStruct" in
// stage_select.bin (80-byte records), read at most 100 steps a frame; every
// text is copied, the file released. The rows list the stages in the stage
// list's order.
//
// Threads: created, loaded and destroyed on the main thread. count,
// recordAt and findByKeyId answer only once the load has published its end
// (release/acquire); before that there are no records. The miss record is
// a constant, so any thread may read the answers.

#include <atomic>
#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"
#include "game/database/named_text.h"

namespace vask {

struct StageSelectRecord {
  static constexpr std::uint32_t kMaxCharas = 3;

  NamedText key;  // the lookup key
  NamedText background;
  // Position of the background in "bg01", "bg02", "bg04", "bg05", "bg06";
  // 0 for any other name.
  std::int32_t backgroundIndex = 0;
  std::int32_t thumbnailNumber = 0;
  std::int32_t mapNumber = 0;
  NamedText mapPoint;
  NamedText nameText;
  NamedText secondText;
  NamedText thirdText;
  std::int32_t charas[kMaxCharas] = {};
  std::uint32_t charaCount = 0;
};

class StageSelect {
public:
  static constexpr const char* kPath = "resource/common/database/stage/stage_select.bin";
  static constexpr std::uint32_t kRecordSize = 80;
  static constexpr std::int32_t kStepsPerCall = 100;

  // Allocates (tag "StageSelect::instance__", heap 0) when absent and
  // requests the file.
  static StageSelect* createInstance();
  static void destroyInstance();
  static StageSelect* getInstance();

  ~StageSelect();

  // One load step: true while loading, false once ready (and afterwards).
  bool updateLoading();

  // Records once loaded, else 0.
  std::uint32_t count() const;
  // Null outside 0..count-1.
  const StageSelectRecord* recordAt(std::uint32_t index) const;
  // The first record of keyId; on a miss the shared empty record (key id 0,
  // empty texts, no characters).
  const StageSelectRecord& findByKeyId(std::uint32_t keyId) const;

private:
  StageSelect();
  // Up to kStepsPerCall steps; true once the table is read.
  bool readRows();

  std::atomic<std::int32_t> step_{0};
  ovn::DbBinaryFile file_;
  const std::uint8_t* table_ = nullptr;
  DbRecordTable rows_;
  std::int32_t tableCount_ = 0;
  std::int32_t row_ = 0;
  ovn::SimpleVector<StageSelectRecord> records_;
};

// The number of a character a stage may name by this name id ("ch001" to
// "ch016", "ch021" to "ch030"); -1 for any other.
std::int32_t stageSelectCharaOf(std::uint32_t nameId);

}  // namespace vask
