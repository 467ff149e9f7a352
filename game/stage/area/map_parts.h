#pragma once
// Map parts: one small task per record of a map file (".map", "_sd.map"), a
// child of the map task (map_task.h) that owns its resource.
//
// The map file is tab-separated text (CsvBase<char, 9, 13, 34>: fields end
// at a tab, lines at CR with the LF after it skipped, '"' quotes, a doubled
// quote is one). A line whose first field is empty or starts with '#' or ';'
// is a comment. A record line starts with one of the nine kind keywords
// below, its second field the kind's main argument; every other line is a
// property line (a key, then values) of the record above it. Model, sky,
// far, collision, height-map, SH-light and gimmick records read their
// properties up to the next "MODEL", "SKY" or "FAR" line; IBL and scene-
// effect-area records to the end of the file. The last occurrence of a key
// wins; unknown keys are ignored.
//
// "IGNOR_STAGE" followed by stage names, in the extent of a MODEL, SKY, FAR
// or COLLISION record, drops that record while a battle stage of one of
// those names runs (createMapPart).
//
// A part becomes active (its query answers true) once its resource has
// loaded or failed; the map reads the properties of every part only when
// all are active (map_parts_env.h has the non-model kinds).
//
// Threads: created, queried and given their properties on the task tree's
// thread; the model parts draw on the distribution threads.

#include <atomic>
#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/delimited_text.h"
#include "engine/core/matrix.h"

namespace vask {

using MapFileReader = ovn::CsvBase<char, 9, 13, 34>;

// The last line of each key of a kind whose extent runs to the end of the
// file, within one record's extent: the reader position just after the key,
// 0 for a key not seen (a key is never empty, so a position after one is
// never 0).
struct MapKeyLines {
  static constexpr std::int32_t kCapacity = 4;
  std::uint32_t after[kCapacity] = {};
};

enum MapPartKind : std::int32_t {
  MAP_PART_NONE = -1,
  MAP_PART_MODEL = 0,
  MAP_PART_SKY = 1,
  MAP_PART_FAR = 2,
  MAP_PART_COLLISION = 3,
  MAP_PART_HEIGHT_MAP = 4,
  MAP_PART_SHLIGHT = 5,
  MAP_PART_IBL = 6,
  MAP_PART_SA_AREA = 7,
  MAP_PART_ACCESSORY_GIMMICK = 8,
};

// The kind of a record keyword (by name id); MAP_PART_NONE for other text.
MapPartKind classifyMapKeyword(const char* text);
// The text is exactly "MODEL", "SKY" or "FAR": it ends the property extent
// of the kinds that stop at the next model record.
bool isModelKeyword(const char* text);
// A comment field: empty, or starting with '#' or ';'.
bool isMapComment(const char* field);

class MapPartsBase : public ovn::TaskBase {
public:
  ~MapPartsBase() override = default;

  // The part's main resource path ("" when it has none).
  virtual const char* getResourceName() const = 0;
  // Reads the record's property lines from reader, laid over the whole file
  // and standing at the start of the record's line, and applies them.
  virtual void parseProperties(MapFileReader& reader) = 0;
  // The kinds whose extent runs to the end of the file (IBL and scene-effect
  // areas) read only the last line of each of their keys, so the map finds
  // those lines for all their records in one walk (MapTask): the index of key
  // among the kind's keys (below MapKeyLines::kCapacity), -1 for a key the
  // kind ignores and for every key of the other kinds.
  virtual std::int32_t toEndKeyIndex(const char* /*key*/) const { return -1; }
  // Applies the key lines found in the extent (reader over the whole file);
  // what parseProperties does for a to-end kind. Nothing for the others.
  virtual void applyKeyLines(const MapFileReader& /*reader*/, const MapKeyLines& /*lines*/) {}
  bool readsToEnd() const { return kind_ == MAP_PART_IBL || kind_ == MAP_PART_SA_AREA; }
  // Notes in lines the last line of each key (toEndKeyIndex) from the line
  // after the record's (reader standing at the start of the record's line)
  // through line lastLine, or to the end of the file when lastLine is below
  // the record's line.
  void collectKeyLines(MapFileReader& reader, std::int32_t lastLine, MapKeyLines& lines) const;
  // The map's transform changed after the part was made (MapTask::
  // setTransform): a part that placed something by it places it again.
  virtual void onTransformChanged() {}

  MapPartKind kind() const { return kind_; }
  bool isModelKind() const { return kind_ >= MAP_PART_MODEL && kind_ <= MAP_PART_FAR; }
  MapPartsBase* next() const { return next_; }
  std::int32_t lineIndex() const { return lineIndex_; }
  const ovn::math::Matrix4& transform() const { return transform_; }
  const char* groupName() const { return groupName_; }
  std::uint32_t groupId() const { return groupId_; }
  // Written on the task tree's thread, read by the swaps on the
  // distribution threads.
  bool isHidden() const { return hidden_.load(std::memory_order_relaxed); }
  void setHidden(bool hidden) { hidden_.store(hidden, std::memory_order_relaxed); }

protected:
  // A child of owner (task name "MapPartsBase", options 1, mask 0).
  MapPartsBase(ovn::TaskBase* owner, MapPartKind kind);

  // Moves reader to the line after the record's line (reader standing at
  // the start of the record's line); false when there is none.
  bool seekRecordLine(MapFileReader& reader) const;
  // Walks the property lines of the record's extent: calls visit(key,
  // reader) for each non-comment line with the reader standing after the
  // key. Stops at the next "MODEL", "SKY" or "FAR" line unless toEnd.
  template <class Visit>
  void forEachProperty(MapFileReader& reader, bool toEnd, Visit visit) const;

private:
  friend class MapTask;
  friend class MapCache;

  MapPartKind kind_;
  MapPartsBase* next_ = nullptr;
  std::int32_t lineIndex_ = 0;
  ovn::math::Matrix4 transform_;
  const char* groupName_ = "";
  std::uint32_t groupId_ = 0;
  std::atomic<bool> hidden_{false};
};

// A new part of keyword's kind under owner, constructed from the rest of the
// record line (reader stands after the keyword field; constructors read the
// following fields of that line and may scan ahead with a copy). Null when
// owner is null, the keyword names no kind, or the IGNOR_STAGE filter drops
// the record.
MapPartsBase* createMapPart(ovn::TaskBase* owner, const char* keyword, MapFileReader& reader);
// The IGNOR_STAGE filter for kinds 0 to 3, on a copy of reader standing at
// the record's main argument: true when a line of the record's extent names
// stageName after "IGNOR_STAGE".
bool isMapRecordIgnored(const MapFileReader& reader, const char* stageName);

template <class Visit>
void MapPartsBase::forEachProperty(MapFileReader& reader, bool toEnd, Visit visit) const {
  if (!seekRecordLine(reader)) return;
  do {
    const char* key = reader.nextField();
    if (isMapComment(key)) continue;
    if (!toEnd && isModelKeyword(key)) return;
    visit(key, reader);
  } while (reader.nextLine());
}

}  // namespace vask
