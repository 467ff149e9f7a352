#pragma once
// The model setup record: what a model actor's slot is built from (its
// engine model and second data file, motions and motion packs, physics
// file, collision sizes, scale, attached parts, sight joints, extra
// resources, effects and the effect slots of status-modifier visuals). One
// json2bin document ("json2bin", header kind 1) per record, loaded through
// LH_Json2Bin. A costume names a character definition (".chr", ChrLoader)
// instead: LH_Json2Bin takes that file's shared definition core and reads
// the definition as the record (chr_loader.h gives the field for field).
//
// Document layout (little-endian; a text is an index into the document's
// string pool, 0xFFFFFFFF for none):
//   header record (80 bytes): 0 modelFile, 4 motionPack, 8 motionPackAlt,
//     12 motionPackAlt2, 16 modelData, 20 physicsFile, 24 sightJoint (texts);
//     28 f32 radius; 32 f32 height; 36 f32 scale x, y, z, w; 52 f32 sight
//     limits L0..L3; 68 u8 setup bytes [4]; 72 i8 setup count; 73-79 not
//     read.
//   block 0, motion list: elements of 4 bytes, a text each, taken in pairs
//     (file, motion name); a last unpaired text is ignored.
//   block 1, attachments (parts): 62 bytes each: 0 i32 id; 4 model name;
//     8 attach joint name; 12 f32 rotation x, y, z in degrees; 24 f32 offset
//     x, y, z; 36 f32 scale x, y, z; 48 extra name; 52 motion pack; 56
//     physics file; 60 u8 pin reference; 61 u8 full reset.
//   block 2, sight joints: 12 bytes each: 0 joint name; 4 f32 a; 8 f32 b.
//   block 3, extra resources: 8 bytes each: 0 name; 4 i32 value.
//   block 4, effects: 12 bytes each: 0 u8 flag A; 1 u8 flag B; 4 u32 effect
//     name id; 8 i32 part id (-1: not bound to a part).
//   block 5, modifier effect slots: 28 bytes each: 0 u8 group (1 to 11); 1
//     u8 variant (0 start, 1 end); 2 u8 one-shot; 4 u32 effect name id; 8
//     joint name (a text; none: on the model); 12 f32 delay (seconds); 16
//     f32 start speed; 20 f32 speed limit; 24 f32 speed ramp (per second).
// All six blocks are present, each possibly empty; an element size may be
// larger than the sizes above (the extra bytes are not read), never smaller.
//
// Validation: besides the json2bin core's checks, every text index must name
// a text of the pool and every block's element size must hold its fields;
// a document that breaks either fails as a whole (FAILED, with the
// "LoadError: <path> (...)" notice) and gives no record.
//
// Threads: the core builds the record on the loader thread; owners read it
// once their handle reports ready. The record points into the document,
// which lives as long as the core.

#include <cstdint>

#include "engine/core/json2bin.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask {

struct ModelSetupAttachment {
  std::int32_t id = 0;
  const char* modelName = "";
  // Name id of the attach joint's name (0 for none).
  std::uint32_t attachNode = 0;
  // Radians (the file gives degrees).
  ovn::math::Vector4 rotation;
  ovn::math::Vector4 offset;
  ovn::math::Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
  const char* extraName = "";
  const char* motionPack = "";
  const char* physics = "";
  bool pinReference = false;
  bool fullReset = false;
};

struct ModelSetupSightJoint {
  const char* joint = "";
  float a = 0.0f;
  float b = 0.0f;
};

struct ModelSetupResource {
  const char* name = "";
  std::int32_t value = 0;
};

struct ModelSetupEffect {
  std::uint8_t flagA = 0;
  std::uint8_t flagB = 0;
  std::uint32_t effectId = 0;
  std::int32_t partId = -1;
};

// One effect of a status-modifier visual (the effect registry's kinds 10 to
// 20 take group kind - 9).
struct ModelEffectSlot {
  std::uint8_t group = 0;
  std::uint8_t variant = 0;
  std::uint8_t oneShot = 0;
  std::uint32_t effectId = 0;
  // Name id of the joint; 0: the effect plays on the model.
  std::uint32_t joint = 0;
  float delay = 0.0f;
  float startSpeed = 1.0f;
  float speedLimit = 0.0f;
  float speedRamp = 0.0f;
};

// Texts are never null: an absent one is "".
struct ModelSetupRecord {
  const char* modelFile = "";
  const char* motionPack = "";
  const char* motionPackAlt = "";
  const char* motionPackAlt2 = "";
  const char* modelData = "";
  const char* physicsFile = "";
  const char* sightJoint = "";
  float radius = 0.0f;
  float height = 0.0f;
  ovn::math::Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
  float sightLimits[4] = {};
  std::uint8_t setupBytes[4] = {};
  std::int8_t setupCount = 0;
  // File, motion name, file, motion name, ...
  ovn::SimpleVector<const char*> motions;
  ovn::SimpleVector<ModelSetupAttachment> attachments;
  ovn::SimpleVector<ModelSetupSightJoint> sightJoints;
  ovn::SimpleVector<ModelSetupResource> subResources;
  ovn::SimpleVector<ModelSetupEffect> effects;
  ovn::SimpleVector<ModelEffectSlot> effectSlots;
};

class ModelSetupCore : public ovn::Json2BinCore {
public:
  static constexpr std::uint32_t kHeaderSize = 80;
  enum Block : std::uint32_t {
    kBlockMotions = 0,
    kBlockAttachments = 1,
    kBlockSightJoints = 2,
    kBlockResources = 3,
    kBlockEffects = 4,
    kBlockEffectSlots = 5,
    kBlockCount = 6,
  };
  // The smallest element size each block takes.
  static constexpr std::uint32_t kElementSizes[kBlockCount] = {4, 62, 12, 8, 12, 28};
  static constexpr std::uint32_t kNoText = 0xFFFFFFFFu;
  // A setup record is a few kilobytes.
  static constexpr std::uint64_t kMaxFileSize = 1ull << 20;

  explicit ModelSetupCore(const char* path) : ovn::Json2BinCore(path) {}

  // The json2bin parse, then the record's build; FAILED when either fails.
  ovn::LoadState process() override;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }
  std::uint32_t blockCount() const override { return kBlockCount; }
  std::int32_t headerKind() const override { return 1; }
  std::uint32_t headerRecordSize() const override { return kHeaderSize; }

  // Null unless the core is READY.
  const ModelSetupRecord* record() const { return state() == ovn::LOAD_STATE_READY ? &record_ : nullptr; }

  // Fills the record from the parsed sections; false (with a reason) when a
  // text index or an element size is out of bounds.
  bool buildRecord(const char** reason);

private:
  ModelSetupRecord record_;
};

// The load handle of a model setup file.
class LH_Json2Bin : public ovn::LoadHandle {
public:
  // Releases the core held and takes the shared core of path: a
  // ModelSetupCore, or for a path ending in ".chr" (any letter case) the
  // ChrLoader that every other reader of the definition shares. flag is
  // ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  // The record once loaded; null while loading, after a failure, or without
  // a core.
  const ModelSetupRecord* record() const;
};

}  // namespace vask
