/*
 * Reads the speaker table of a cell-layout file once and answers lookups from its own copies.
 * createInstance builds the object, whose constructor requests the file; the owner then calls
 * updateLoading until it returns false. The call that finds the file loaded parses the rows into
 * speakers_ and releases the file, so later lookups do not touch it. Before that point, or for an
 * unlisted speaker, find returns shared default parameters.
 */
#include "game/database/blink_lip_db.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

BlinkLipDB* blinkLipDbInstance = nullptr;

// find returns a reference, so its fallback needs static storage. The defaults are not all zero:
// double blinking is enabled at 20 percent.
const SpeakerFaceParams kAbsentSpeaker{};

}  // namespace

BlinkLipDB* BlinkLipDB::createInstance() {
  if (blinkLipDbInstance) return blinkLipDbInstance;
  void* block = ovn::memory::allocate(sizeof(BlinkLipDB), "BlinkLipDB", 0);
  // A failed allocation leaves the pointer null, so the caller gets null and a later call tries
  // again.
  if (block) blinkLipDbInstance = new (block) BlinkLipDB();
  return blinkLipDbInstance;
}

void BlinkLipDB::destroyInstance() {
  BlinkLipDB* db = blinkLipDbInstance;
  if (!db) return;
  // Cleared before the destructor runs, so getInstance no longer hands out an object being torn
  // down.
  blinkLipDbInstance = nullptr;
  db->~BlinkLipDB();
  ovn::memory::release(db);
}

BlinkLipDB* BlinkLipDB::getInstance() { return blinkLipDbInstance; }

BlinkLipDB::BlinkLipDB() { file_.load(kPath, 1); }

BlinkLipDB::~BlinkLipDB() = default;

bool BlinkLipDB::updateLoading() {
  switch (step_) {
    case 0:
      step_ = 1;
      return true;
    case 1:
      if (file_.isLoading()) return true;
      parse();
      // Must follow parse, which reads the cells in place. The copied parameters keep no pointer
      // into the file, as the one text column is reduced to a bool.
      file_.release(false);
      step_ = 2;
      return false;
    default:
      return false;
  }
}

void BlinkLipDB::parse() {
  const std::uint8_t* table = file_.findTable(ovn::crc32String("SpeakerPositionTable"));
  // A record-layout file has no cells: every row would read as zeros.
  if (!table || file_.hasRelocations()) return;
  auto column = [&](const char* name) { return file_.findColumn(table, ovn::crc32String(name)); };
  const std::int32_t speakerId = column("speakerId");
  const std::int32_t blinkInterval = column("blinkInterval");
  const std::int32_t blinkRand = column("blinkRand");
  const std::int32_t blinkTime = column("blinkTime");
  const std::int32_t lipTime = column("lipTime");
  const std::int32_t probability = column("probabilityDoubleBlink");
  const std::int32_t enable = column("enableDoubleBlink");
  const std::int32_t face = column("selectedFaceId");
  const std::int32_t offsetY = column("commonMenuOffsetY");
  const std::int32_t rows = file_.getRowCount(table);
  for (std::int32_t r = 0; r < rows; ++r) {
    SpeakerFaceParams params;
    params.speakerId = file_.getInt(table, speakerId, r);
    params.blinkInterval = file_.getFloat(table, blinkInterval, r);
    params.blinkRand = file_.getFloat(table, blinkRand, r);
    params.blinkTime = file_.getFloat(table, blinkTime, r);
    params.lipTime = file_.getFloat(table, lipTime, r);
    params.probabilityDoubleBlink = file_.getFloat(table, probability, r);
    const char* text = file_.getString(table, enable, r);
    // The match is exact and case-sensitive: a null text or "true" disables double blinking,
    // although an unlisted speaker has it enabled.
    params.enableDoubleBlink = text && std::strcmp(text, "TRUE") == 0;
    params.selectedFaceId = file_.getInt(table, face, r);
    params.commonMenuOffsetY = file_.getFloat(table, offsetY, r);
    speakers_.push(params);
  }
}

// Scans in file order, so the first of several rows with the same speaker wins.
const SpeakerFaceParams& BlinkLipDB::find(std::int32_t speakerId) const {
  for (std::uint32_t i = 0; i < speakers_.count(); ++i) {
    if (speakers_[i].speakerId == speakerId) return speakers_[i];
  }
  return kAbsentSpeaker;
}

}  // namespace vask
