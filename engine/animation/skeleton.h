#pragma once
// jux::animation::Skeleton: the joint tree of a model read from a skeleton
// file ("BRNTREx86"), and the bind pose built from it.
//
// The file's bytes stay with whoever loaded them: read copies each joint into
// an array of JointRecord that the owner attaches (with its capacity) before
// reading. Three record layouts exist, chosen by the version character at
// byte 12: '1' (76 bytes), '2' (88 bytes, with a joint orientation) and any
// other value (the early 68-byte layout).
//
// The file is outside input: a joint count beyond the attached capacity or
// records past the end of the data refuse the read; tree indices outside
// 0..J-1 read as -1; the tree walks never visit a joint twice, so a cycle in
// the file cannot loop.
//
// Matrices use the engine's row-vector convention (A x B applies A first).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/matrix.h"

namespace jux::animation {

struct alignas(16) JointRecord {
  static constexpr std::size_t kNameLength = 16;

  // Up to 16 characters, always terminated.
  char name[kNameLength + 1] = {};
  std::uint32_t nameHash = 0xFFFFFFFFu;
  std::int16_t id = -1;
  std::int16_t parent = -1;
  std::int16_t firstChild = -1;
  std::int16_t nextSibling = -1;
  std::int16_t paletteIndex = -1;
  std::int16_t extraIndex = -1;
  std::uint32_t stateBits = 0;
  std::uint16_t flags = 0;
  std::int16_t depth = 0;
  std::uint16_t groupBits = 0;
  std::uint16_t subIndex = 0;
  std::uint16_t extraValue = 0;
  ovn::math::Vector4 translation{};
  ovn::math::Vector4 rotation{};  // Euler angles in degrees, w 0
  ovn::math::Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
  ovn::math::Vector4 orientation{0.0f, 0.0f, 0.0f, 1.0f};
};

// Flag bits of JointRecord::flags.
inline constexpr std::uint16_t kJointFlagId = 0x0001;
inline constexpr std::uint16_t kJointFlagAttr4000 = 0x0004;
inline constexpr std::uint16_t kJointFlagSub14 = 0x0020;
inline constexpr std::uint16_t kJointFlagSub15 = 0x0040;
inline constexpr std::uint16_t kJointFlagAttr0800 = 0x1000;
inline constexpr std::uint16_t kJointFlagOrientation = 0x4000;
inline constexpr std::uint16_t kJointFlagAttr0400 = 0x8000;

// One 32-byte trailing record, copied verbatim.
struct SkeletonTrailingRecord {
  std::uint16_t values[4];
  std::uint32_t words[6];
};
static_assert(sizeof(SkeletonTrailingRecord) == 32);

class Skeleton {
public:
  static constexpr std::size_t kHeaderSize = 0x20;
  static constexpr char kMagic[] = "BRNTREx86";

  Skeleton();

  // The owner's joint array (not owned) and how many records it holds.
  void setJoints(JointRecord* joints, std::int16_t capacity);
  // The owner's trailing table (not owned), or null to skip the records.
  void setTrailingTable(SkeletonTrailingRecord* table, std::uint16_t capacity);

  // Fills the counts and the joint records from a skeleton file of size
  // bytes. False, changing nothing, for a wrong magic, a short file, a joint
  // count beyond the attached capacity or records (and an attached table's
  // trailing records) past the end; false after storing the counts when the
  // joint count is 0 or no joint array is attached.
  bool read(const std::uint8_t* data, std::size_t size);

  // Model-space bind matrix of every joint reachable from joint 0 through the
  // first-child and next-sibling indices; out holds one matrix per joint.
  void buildBindPose(ovn::math::Matrix4* out) const;

  // The same matrices one joint per stepBindWalk call, so a caller can spread
  // the work over frames. resetBindWalk starts over (and frees the stack);
  // stepBindWalk returns true once every reachable joint has been visited.
  void resetBindWalk();
  bool stepBindWalk(ovn::math::Matrix4* out);

  std::int16_t jointCount() const { return jointCount_; }
  std::int16_t auxiliaryCount() const { return auxiliaryCount_; }
  std::int16_t trailingCount() const { return trailingCount_; }
  JointRecord* joints() const { return joints_; }
  std::int32_t bindWalkState() const { return walkState_; }

  // The local-to-model matrix of joint j under the parent matrix.
  ovn::math::Matrix4 jointMatrix(std::int32_t j, const ovn::math::Matrix4& parent) const;

private:
  struct WalkEntry {
    std::int32_t joint = 0;
    ovn::math::Matrix4 parent;
  };

  bool validJoint(std::int32_t j) const { return j >= 0 && j < jointCount_ && joints_; }
  void assignDepths();

  std::int16_t jointCount_ = 0;
  std::int16_t auxiliaryCount_ = 0;
  std::int16_t trailingCount_ = 0;
  JointRecord* joints_ = nullptr;
  std::int16_t jointCapacity_ = 0;
  SkeletonTrailingRecord* trailing_ = nullptr;
  std::uint16_t trailingCapacity_ = 0;

  std::vector<WalkEntry> walkStack_;
  std::int32_t walkState_ = 0;
  std::int16_t walkJoint_ = 0;
  ovn::math::Matrix4 walkMatrix_;
  std::vector<bool> walkVisited_;
};

// Quaternion (x, y, z, w) of joint-orientation Euler angles in radians:
// qz * qy * qx, normalised, with NaN components replaced by 0.
ovn::math::Vector4 jointOrientationQuaternion(float x, float y, float z);

}  // namespace jux::animation
