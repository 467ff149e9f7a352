#pragma once
// Gadget kinds: the names of a bundle's entries, their numbers, the layout of
// each kind's parameter records, and the per-entry holders that read a blob
// of records and make one gadget actor per record.
//
// A holder's core (GadgetParamCore) reads its entry as a json2bin document
// lent by the bundle and rewrites the records in place: every text field's
// index becomes a pointer to its text, every list field's element index a
// pointer to its first element. Records are used where they lie, so the
// bundle must outlive every gadget made from it.
//
// Threads: cores are read and relocated on the loader thread, inside the
// bundle's load step; createGadgets runs on the task tree's thread once the
// bundle no longer reports loading.

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/json2bin.h"

namespace ovn {
class TaskBase;
}

namespace vask {

class GadgetBase;
class GadgetGroup;

// Placement kinds, numbered as bundles name them; 11 and 13 have no name.
enum GadgetKind : std::int32_t {
  kGadgetAccessoriesModel = 0,
  kGadgetAccessoriesPlayer = 1,
  kGadgetBossFirewall = 2,
  kGadgetCapturePoint = 3,
  kGadgetCheckCollision = 4,
  kGadgetDoor = 5,
  kGadgetEffectArea = 6,
  kGadgetEffectGroup = 7,
  kGadgetGateOfAshkara = 8,
  kGadgetItemFolder = 9,
  kGadgetLensFlare = 10,
  kGadgetObstacle = 12,
  kGadgetSacredWall = 14,
  kGadgetSound = 15,
  kGadgetWarpHole = 16,
  kGadgetWaterPillar = 17,
  kGadgetBasecampDoor = 18,
  kGadgetPathWall = 19,
  kGadgetDestructableObj = 20,
  kGadgetPointLight = 21,
  kGadgetMagicBase = 22,
  kGadgetPillarCannon = 23,
};
inline constexpr std::int32_t kGadgetKindLimit = 24;

// The kind whose name has nameId (crc32String, case-sensitive); -1 when none.
std::int32_t findGadgetKind(std::uint32_t nameId);
// The name of kind, or null for a number without one.
const char* gadgetKindName(std::int32_t kind);

// Where relocation finds the pointer fields of one kind's records.
struct GadgetListField {
  std::uint16_t countOffset = 0;      // u32 element count
  std::uint16_t referenceOffset = 0;  // 8 bytes: element index, then pointer
  std::uint8_t table = 0;
  std::uint8_t elementSize = 0;
};
struct GadgetRecordLayout {
  std::uint32_t recordSize = 0;
  std::uint32_t tableCount = 0;
  std::uint8_t textCount = 0;
  std::uint16_t textFields[8] = {};  // offsets of 8-byte text fields; 0 is the name
  std::uint8_t listCount = 0;
  GadgetListField lists[4] = {};
};
// The two shape lists of the kinds that place shapes (camera-occlusion
// shapes first, the kind's own second), at the same offsets in each.
inline constexpr GadgetListField kGadgetShapeLists[2] = {{64, 72, 0, 48}, {80, 88, 0, 48}};

// The record layout of a kind that has a holder; null for any other number.
const GadgetRecordLayout* gadgetRecordLayout(std::int32_t kind);

// One kind's records, read from a slice of the bundle's bytes (never its
// own file: its path only names it in notices, "<bundle>#<KIND>").
class GadgetParamCore : public ovn::Json2BinCore {
public:
  GadgetParamCore(const char* path, const GadgetRecordLayout& layout) : Json2BinCore(path), layout_(layout) {}

  std::uint32_t blockCount() const override { return layout_.tableCount; }
  std::int32_t headerKind() const override { return 2; }
  std::uint32_t headerRecordSize() const override { return layout_.recordSize; }
  // Relocates every record; false (the core fails, its records unused) for a
  // text index outside the text pool or a list running past its table, or
  // a list of a table without elements whose count is not 0.
  bool onLoaded() override;

  // The records once relocated (READY); a failed core, whose records may be
  // half rewritten, has none.
  std::uint32_t recordCount() const { return state() == ovn::LOAD_STATE_READY ? headerCount() : 0; }
  const std::uint8_t* record(std::uint32_t index) const {
    return index < recordCount() ? headerRecord(index) : nullptr;
  }
  const GadgetRecordLayout& layout() const { return layout_; }

private:
  bool relocateRecord(std::uint8_t* record) const;

  const GadgetRecordLayout& layout_;
};

// The text a relocated text field at offset of record points to.
const char* gadgetRecordText(const std::uint8_t* record, std::uint32_t offset);
// The value of type T at offset of record, whatever its alignment.
template <class T>
T gadgetRecordValue(const std::uint8_t* record, std::uint32_t offset) {
  T value{};
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// Makes the gadget of one record under group (category 5), named name, or
// null when it cannot be allocated.
using GadgetMaker = GadgetBase* (*)(GadgetGroup* group, const char* name, std::uint32_t groupId,
                                    const std::uint8_t* record, std::uint32_t bundleId);

// The holder of one bundle entry: owns its core, lends it the entry's bytes
// and makes one gadget per record.
class GadgetKindData {
public:
  // A holder of kind without a core (the core's allocation failed) reads as
  // empty and makes nothing.
  GadgetKindData(std::int32_t kind, GadgetParamCore* core, GadgetMaker maker)
      : kind_(kind), core_(core), maker_(maker) {}
  virtual ~GadgetKindData();
  GadgetKindData(const GadgetKindData&) = delete;
  GadgetKindData& operator=(const GadgetKindData&) = delete;

  // Record index, or null (no core, no records, or index not below the count).
  const std::uint8_t* getRecord(std::uint32_t index) const;
  std::uint32_t getRecordCount() const;
  // Lends the core size bytes at data (nothing is copied) and marks them read.
  void setSource(std::uint8_t* data, std::uint32_t size);
  void setLoadState(std::int32_t state);
  // Queued or read, not yet processed.
  bool isPending() const;
  // Reads and relocates the lent records when they are read (state 2).
  void step();
  // One gadget per record, in record order, each named by its first field.
  virtual void createGadgets(GadgetGroup* group, std::uint32_t groupId, std::uint32_t bundleId);

  std::int32_t kind() const { return kind_; }
  const GadgetParamCore* core() const { return core_; }

private:
  std::int32_t kind_ = -1;
  GadgetParamCore* core_ = nullptr;
  GadgetMaker maker_ = nullptr;
};

// A holder for kind with its core (path "<bundlePath>#<KIND>"), or null for
// a kind without holder or when memory is exhausted.
GadgetKindData* createGadgetKindData(std::int32_t kind, const char* bundlePath);

}  // namespace vask
