#pragma once
// Physics part set files: the swinging parts of a character model (hair,
// cloth, ornaments) as chains of capsule bones hanging from model joints
// (body records), and attachments (spheres and capsules) that follow other
// joints and push the bones away (attachment records).
//
// Layout (little-endian): 4 bytes not read; u16 version at 4; u16 revision
// at 6; u32 C body records at 8; u32 K attachment records at 12; from 16, C
// body records of 112 bytes (96 bytes for version 1 revision 0, widened on
// reading), then K attachment records of 64 bytes. The counts must fit the
// file and every name is cut to 31 characters; a record value that is not
// finite reads as 0. Otherwise the core fails whole.
//
// BLPFileCore is the loaded, shared form of one file: the loader's worker
// parses the records, builds the shapes and an offset matrix (rest
// rotation) per record, and frees the file's bytes. BLPFile is the handle of
// one model instance: it creates the set's bodies and constraints in the
// physics world, places them at the model's joints, moves them with the
// model and the wind, and hands the bones' transforms back.
//
// Filters: bones are in group PHYSICS (PHYSICS_IGNORE_PUSHOUT with flag bit
// 1) with mask 0, attachments have group 0 and mask PHYSICS, anchors touch
// nothing: bones are pushed by attachments, never by each other, and only
// attachments record contacts.
//
// Threads: a core is processed on the loader's worker; its records are read
// only once it is ready. A handle and its objects belong to the thread that
// steps the physics world.

#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"

namespace jux {

class CollisionConstraintBase;
class CollisionConstraintPoint2Point;
class CollisionObjectDynamic;
class CollisionShapeCapsule;
class CollisionShapeSphere;

// Flag bits of a body record.
inline constexpr std::uint32_t kBlpFlagAnchor = 0x1;          // the record starts a chain at its joint
inline constexpr std::uint32_t kBlpFlagIgnorePushOut = 0x2;  // attachments do not push the bone

// Constraint types of a body record; any other value makes no constraint.
enum BlpConstraintType : std::int32_t { kBlpConeTwist = 0, kBlpPoint2Point = 1, kBlpHinge = 2 };
// Shapes of an attachment record; any other value makes nothing.
enum BlpAttachmentShape : std::int32_t { kBlpSphere = 0, kBlpCapsule = 1, kBlpSphereAndCapsule = 2 };

// A body record in its 112-byte form.
struct BlpBodyRecord {
  static constexpr std::uint32_t kNameLength = 32;

  char name[kNameLength];  // model joint name, terminated
  float length;            // of the bone
  std::int32_t constraintType;
  std::uint32_t flags;
  float radius;            // of the bone capsule and the anchor sphere
  float damping;           // point-to-point and cone-twist
  float softness;          // hinge and cone-twist limits
  float biasFactor;
  float relaxation;
  float hingeLow;          // radians
  float hingeHigh;
  float swingSpan1;        // cone-twist, radians
  float swingSpan2;
  float twistSpan;
  float hingeAxisAngle;    // about Y, radians
  float bodyDamping;       // linear and angular damping of the record's bodies
  std::uint8_t unread[8];
  float direction[3];      // rest direction of the bone
};
static_assert(sizeof(BlpBodyRecord) == 112);

struct BlpAttachmentRecord {
  static constexpr std::uint32_t kNameLength = 32;

  char name[kNameLength];  // model joint name, terminated
  float length;
  std::int32_t shape;      // BlpAttachmentShape
  float sphereRadius;
  float capsuleRadius;
  float direction[3];      // rest direction
  std::uint8_t unread[4];
};
static_assert(sizeof(BlpAttachmentRecord) == 64);

// The shapes of one record: {anchor, bone} of a body record, {sphere,
// capsule} of an attachment record; either may be null.
struct BlpShapePair {
  CollisionShapeSphere* sphere = nullptr;
  CollisionShapeCapsule* capsule = nullptr;
};

// The objects of one record in the world; each may be null. For a body
// record: the anchor and its single-body constraint, the bone and its
// constraint to the chain; for an attachment record: the sphere and the
// capsule with their single-body constraints.
struct BlpPartEntry {
  CollisionObjectDynamic* joint = nullptr;
  CollisionConstraintPoint2Point* jointConstraint = nullptr;
  CollisionObjectDynamic* bone = nullptr;
  CollisionConstraintBase* boneConstraint = nullptr;
};

// Rest rotation of a record: identity for a zero or non-finite direction,
// otherwise the rotation that carries (0, -1, 0) onto the normalised
// direction (identity when they are parallel, also opposite), no
// translation.
ovn::math::Matrix4 blpOffsetMatrix(const float direction[3]);

class BLPFileCore : public ovn::LoadCore {
public:
  static constexpr std::uint64_t kHeaderSize = 16;
  static constexpr std::uint64_t kNarrowBodySize = 96;
  static constexpr std::uint64_t kAttachmentSize = 64;

  explicit BLPFileCore(const char* path);
  // Deletes the shapes.
  ~BLPFileCore() override;

  // Parses the file; READY, or FAILED with the loader's notice. The file's
  // bytes are freed either way.
  ovn::LoadState process() override;
  std::int32_t heapIndex() const override { return 3; }
  // Some 9,000 body records, where a character has tens.
  static constexpr std::uint64_t kMaxFileSize = 1ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // Builds everything from a whole file's bytes; false, with nothing kept,
  // when the file cannot be used.
  bool build(const std::uint8_t* data, std::uint64_t size);

  // Body records are 96 bytes long for version 1 revision 0, else 112.
  static std::uint64_t bodyRecordSize(std::uint16_t version, std::uint16_t revision);

  const ovn::SimpleVector<BlpBodyRecord>& bodies() const { return bodies_; }
  const ovn::SimpleVector<BlpAttachmentRecord>& attachments() const { return attachments_; }
  const ovn::SimpleVector<BlpShapePair>& bodyShapes() const { return bodyShapes_; }
  const ovn::SimpleVector<BlpShapePair>& attachmentShapes() const { return attachmentShapes_; }
  const ovn::SimpleVector<ovn::math::Matrix4>& bodyOffsets() const { return bodyOffsets_; }
  const ovn::SimpleVector<ovn::math::Matrix4>& attachmentOffsets() const { return attachmentOffsets_; }

private:
  void clear();

  ovn::SimpleVector<BlpBodyRecord> bodies_;
  ovn::SimpleVector<BlpAttachmentRecord> attachments_;
  ovn::SimpleVector<BlpShapePair> bodyShapes_;
  ovn::SimpleVector<BlpShapePair> attachmentShapes_;
  ovn::SimpleVector<ovn::math::Matrix4> bodyOffsets_;
  ovn::SimpleVector<ovn::math::Matrix4> attachmentOffsets_;
};

class BLPFile : public ovn::LoadHandle {
public:
  BLPFile();
  // unload.
  ~BLPFile() override;

  // Releases the objects and the core, then asks the loader for the core
  // of path (shared); flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  // Releases the objects (they borrow the core's shapes), then the core.
  void unload();

  // Creates the bodies and constraints of the ready core in the physics
  // world and activates them. False, creating nothing, when the core is not
  // a ready part set, the physics world does not exist or the set exists.
  bool createObjectSet();
  // Puts every constraint into the world and activates every body (true),
  // or takes them out (false); nothing when the value is already set.
  void setActive(bool active);
  // Takes the set out of the world and deletes it; nothing unless created.
  void releaseObjects();

  // The ready core's records; 0 and null without one or past the count.
  std::uint32_t getBodyCount() const;
  std::uint32_t getAttachmentCount() const;
  const BlpBodyRecord* getBodyRecord(std::uint32_t index) const;
  const BlpAttachmentRecord* getAttachmentRecord(std::uint32_t index) const;
  // The offset matrices (identity past the count) and a body's rest
  // direction (zero past the count).
  const ovn::math::Matrix4& bodyOffset(std::uint32_t index) const;
  const ovn::math::Matrix4& attachmentOffset(std::uint32_t index) const;
  ovn::math::Vector4 getBodyDirection(std::uint32_t index) const;

  // Puts body record index's anchor at position with the rotation of
  // matrix; with full, also its bone (centred half its length below
  // position along the matrix's Y axis) and stops both. Nothing past the
  // count or before createObjectSet.
  void driveBody(std::uint32_t index, const ovn::math::Vector4& position, const ovn::math::Matrix4& matrix,
                 bool full);
  // Puts attachment record index's sphere at position and its capsule
  // half its length below it, both with the rotation of matrix.
  void driveAttachment(std::uint32_t index, const ovn::math::Vector4& position, const ovn::math::Matrix4& matrix);
  // Once per frame: every body moves by -offset, each constrained bone is
  // hung again from the lower end of its parent (or its anchor) along its
  // own axis, and receives the physics world's wind force.
  void moveBy(const ovn::math::Vector4& offset);
  // Rows 0 to 2 of matrix become the rotation of body record index's bone;
  // row 3 its upper end (w 1), or, for an anchor record, the caller's row 3
  // with w 1. Nothing past the count or without a bone.
  void readBody(std::uint32_t index, ovn::math::Matrix4& matrix) const;

  // The core as a part set core when it is one and ready; else null.
  const BLPFileCore* blpCore() const;

  ovn::SimpleVector<BlpPartEntry> bodies_;
  ovn::SimpleVector<BlpPartEntry> attachments_;
  bool created_ = false;
  bool enabled_ = false;
};

}  // namespace jux
