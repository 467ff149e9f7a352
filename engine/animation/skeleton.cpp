/*
 * Turns the bytes of a skeleton file into joint records in an array the owner attached, then
 * composes local transforms along the child and sibling links into model-space bind matrices. The
 * array must be attached before reading, and reading must succeed before a walk, because both
 * walks index that array up to the stored count. The one-call walk and the stepwise walk share the
 * same matrix code; the stepwise one keeps its pending siblings, visited marks and parent matrix
 * in members between calls.
 */
#include "engine/animation/skeleton.h"

#include <cmath>
#include <cstring>

namespace jux::animation {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

// Assembles bytes lowest first, so the result does not depend on the host's byte order and p needs
// no alignment: 34 12 reads as 0x1234.
std::uint16_t readU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::int16_t readI16(const std::uint8_t* p) { return static_cast<std::int16_t>(readU16(p)); }
std::uint32_t readU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Moves the bits through memcpy because reading them through a float pointer would break the
// aliasing rules; 00 00 80 3F gives 1.0.
float readF32(const std::uint8_t* p) {
  const std::uint32_t bits = readU32(p);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}
Vector4 readVector3(const std::uint8_t* p) { return Vector4{readF32(p), readF32(p + 4), readF32(p + 8), 0.0f}; }

// A tree index of the file: -1, or a joint inside 0..count-1; anything else
// reads as -1.
std::int16_t treeIndex(const std::uint8_t* p, std::int16_t count) {
  // With a count of 3, 2 is kept while 3 and -5 both become -1, the value the walks take as no
  // link.
  const std::int16_t v = readI16(p);
  return v >= 0 && v < count ? v : std::int16_t(-1);
}

// Quaternion product a * b with w as the scalar part. The order of the arguments matters: as a
// rotation, b acts first.
Vector4 hamilton(const Vector4& a, const Vector4& b) {
  return Vector4{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                 a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                 a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                 a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

}  // namespace

Vector4 jointOrientationQuaternion(float x, float y, float z) {
  const Vector4 qx{std::sin(x * 0.5f), 0.0f, 0.0f, std::cos(x * 0.5f)};
  const Vector4 qy{0.0f, std::sin(y * 0.5f), 0.0f, std::cos(y * 0.5f)};
  const Vector4 qz{0.0f, 0.0f, std::sin(z * 0.5f), std::cos(z * 0.5f)};
  Vector4 q = hamilton(hamilton(qz, qy), qx);
  const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  // Reciprocal square root refined by two Newton-Raphson steps.
  float r = 1.0f / std::sqrt(n);
  // With r already near 1/sqrt(n), the bracket is close to 1 and the step removes only rounding
  // error; n = 1 and r = 1 stay exactly 1.
  r = r * (1.5f - 0.5f * n * r * r);
  r = r * (1.5f - 0.5f * n * r * r);
  float* c[4] = {&q.x, &q.y, &q.z, &q.w};
  for (float* v : c) {
    *v *= r;
    // An infinite or NaN angle makes n and r NaN and so reaches all four components; the result is
    // then all zeros.
    if (std::isnan(*v)) *v = 0.0f;
  }
  return q;
}

Skeleton::Skeleton() { ovn::math::matrixIdentity(walkMatrix_); }

void Skeleton::setJoints(JointRecord* joints, std::int16_t capacity) {
  joints_ = joints;
  jointCapacity_ = joints ? capacity : 0;
}

void Skeleton::setTrailingTable(SkeletonTrailingRecord* table, std::uint16_t capacity) {
  trailing_ = table;
  trailingCapacity_ = table ? capacity : 0;
}

bool Skeleton::read(const std::uint8_t* data, std::size_t size) {
  // The size test comes before the compare, so the magic and the header fields below are read
  // inside the data. Nine bytes are compared, without a terminator.
  if (!data || size < kHeaderSize || std::memcmp(data, kMagic, 9) != 0) return false;
  const char version = static_cast<char>(data[0x0C]);
  const bool current = version == '1' || version == '2';
  // Each size is where the vectors start plus their 36 bytes: 0x20 + 36 = 68 and 0x28 + 36 = 76.
  // Version '2' adds 12 bytes of orientation angles, giving 88.
  const std::size_t recordSize = version == '1' ? 76 : version == '2' ? 88 : 68;
  const std::int16_t count = readI16(data + 0x10);
  const std::int16_t auxiliary = readI16(data + 0x14);
  const std::uint16_t trailing = readU16(data + 0x16);
  if (count < 0) return false;
  // Storing the counts without an array lets a caller read once to learn the joint count, attach
  // an array of that size and read again.
  if (count == 0 || !joints_) {
    jointCount_ = count;
    auxiliaryCount_ = auxiliary;
    trailingCount_ = static_cast<std::int16_t>(trailing);
    return false;
  }
  if (count > jointCapacity_) return false;
  // Two joints of version '2' end at 32 + 2 * 88 = 208, which is also where the trailing records
  // begin.
  const std::size_t recordsEnd = kHeaderSize + static_cast<std::size_t>(count) * recordSize;
  if (recordsEnd > size) return false;
  const bool copyTrailing = trailing_ && trailing > 0;
  if (copyTrailing && (trailing > trailingCapacity_ ||
                       recordsEnd + static_cast<std::size_t>(trailing) * sizeof(SkeletonTrailingRecord) > size))
    return false;

  // All refusals lie above this point, so a rejected file leaves the counts and joints of an
  // earlier read intact.
  jointCount_ = count;
  auxiliaryCount_ = auxiliary;
  trailingCount_ = static_cast<std::int16_t>(trailing);

  for (std::int16_t i = 0; i < count; ++i) {
    const std::uint8_t* r = data + kHeaderSize + static_cast<std::size_t>(i) * recordSize;
    JointRecord& j = joints_[i];
    j.nameHash = readU32(r);
    std::memcpy(j.name, r + 4, JointRecord::kNameLength);
    j.name[JointRecord::kNameLength] = 0;
    // The top bit is a flag and the rest the id: 0x8005 gives id 5 with kJointFlagId set.
    const std::uint16_t idWord = readU16(r + 0x14);
    j.id = static_cast<std::int16_t>(idWord & 0x7FFF);
    std::uint16_t flags = (idWord & 0x8000) ? kJointFlagId : 0;
    j.parent = treeIndex(r + 0x16, count);
    j.extraIndex = readI16(r + 0x18);
    j.paletteIndex = readI16(r + 0x1A);
    j.firstChild = treeIndex(r + 0x1C, count);
    j.nextSibling = treeIndex(r + 0x1E, count);
    j.stateBits = 0;
    // The later layouts hold four 16-bit words at 0x20, which moves the three vectors 8 bytes
    // further on.
    const std::uint8_t* vectors = r + (current ? 0x28 : 0x20);
    j.translation = readVector3(vectors);
    j.rotation = readVector3(vectors + 12);
    j.scale = readVector3(vectors + 24);
    if (current) {
      j.groupBits = readU16(r + 0x20);
      const std::uint16_t attributes = readU16(r + 0x22);
      if (attributes & 0x4000) flags |= kJointFlagAttr4000;
      if (attributes & 0x0800) flags |= kJointFlagAttr0800;
      if (attributes & 0x0001) flags |= kJointFlagOrientation;
      if (attributes & 0x0400) flags |= kJointFlagAttr0400;
      const std::uint16_t sub = readU16(r + 0x24);
      // The low 14 bits are the index and the top two are flags: 0xC003 gives index 3 with both
      // set.
      j.subIndex = sub & 0x3FFF;
      if (sub & 0x8000) flags |= kJointFlagSub15;
      if (sub & 0x4000) flags |= kJointFlagSub14;
      j.extraValue = readU16(r + 0x26);
      if (version == '2' && (attributes & 0x0001))
        j.orientation = jointOrientationQuaternion(readF32(r + 0x4C), readF32(r + 0x50), readF32(r + 0x54));
    } else {
      j.groupBits = 0;
      // 0xFFFF lies outside the 14-bit range of the later layouts, so it cannot be mistaken for an
      // index read from a file.
      j.subIndex = 0xFFFF;
      j.extraValue = 0;
    }
    j.flags = flags;
  }
  if (copyTrailing) std::memcpy(trailing_, data + recordsEnd, trailing * sizeof(SkeletonTrailingRecord));
  if (current) assignDepths();
  return true;
}

void Skeleton::assignDepths() {
  // Siblings share a depth, a first child's chain is one deeper; a joint is
  // entered once, so a cycle in the file ends the walk.
  std::vector<bool> visited(static_cast<std::size_t>(jointCount_), false);
  std::vector<std::pair<std::int16_t, std::int16_t>> pending{{0, 0}};
  while (!pending.empty()) {
    const auto [joint, depth] = pending.back();
    pending.pop_back();
    // Links are pushed without a test, so -1 arrives here and is dropped.
    if (!validJoint(joint) || visited[joint]) continue;
    visited[joint] = true;
    JointRecord& j = joints_[joint];
    j.depth = depth;
    // For root 0 with first child 1, whose sibling is 2, the depths come out as 0, 1 and 1.
    pending.push_back({j.nextSibling, depth});
    pending.push_back({j.firstChild, static_cast<std::int16_t>(depth + 1)});
  }
}

Matrix4 Skeleton::jointMatrix(std::int32_t index, const Matrix4& parent) const {
  const JointRecord& j = joints_[index];
  const float toRadians = ovn::math::kTwoPi / 360.0f;
  const Vector4 angles{j.rotation.x * toRadians, j.rotation.y * toRadians, j.rotation.z * toRadians, 0.0f};
  Matrix4 local = ovn::math::matrixFromAngles(angles);
  const float s[3] = {j.scale.x, j.scale.y, j.scale.z};
  // Scaling the rows of the rotation applies the scale before the rotation under the row-vector
  // convention.
  for (int r = 0; r < 3; ++r) local.row[r] = ovn::math::multiply(local.row[r], ovn::math::broadcast(s[r]));
  local.row[3] = Vector4{j.translation.x, j.translation.y, j.translation.z, 1.0f};
  Matrix4 world = ovn::math::matrixMultiply(local, parent);
  if (j.flags & kJointFlagOrientation) {
    // Every row of Q is taken against the unchanged rows of L * P.
    const Matrix4 q = ovn::math::matrixFromQuaternion(j.orientation);
    const Matrix4 unturned = world;
    // Row 3 is left alone, so the orientation turns and does not move the joint's origin.
    for (int r = 0; r < 3; ++r) world.row[r] = ovn::math::transform(q.row[r], unturned);
  }
  return world;
}

void Skeleton::buildBindPose(Matrix4* out) const {
  if (!out || !validJoint(0)) return;
  std::vector<bool> visited(static_cast<std::size_t>(jointCount_), false);
  std::vector<WalkEntry> pending{{0, ovn::math::matrixIdentity()}};
  while (!pending.empty()) {
    const WalkEntry entry = pending.back();
    pending.pop_back();
    if (!validJoint(entry.joint) || visited[entry.joint]) continue;
    visited[entry.joint] = true;
    const Matrix4 world = jointMatrix(entry.joint, entry.parent);
    out[entry.joint] = world;
    const JointRecord& j = joints_[entry.joint];
    // A sibling hangs from the same parent as this joint, while a child hangs from this joint's
    // own matrix. Joints that no link reaches leave their slot in out untouched.
    if (j.nextSibling >= 0) pending.push_back({j.nextSibling, entry.parent});
    if (j.firstChild >= 0) pending.push_back({j.firstChild, world});
  }
}

void Skeleton::resetBindWalk() {
  // Swapping with an empty vector releases the storage, which clear would keep. walkMatrix_ needs
  // no reset because state 0 starts from the identity.
  std::vector<WalkEntry>().swap(walkStack_);
  walkVisited_.clear();
  walkState_ = 0;
  walkJoint_ = 0;
}

bool Skeleton::stepBindWalk(Matrix4* out) {
  // State 0 is not started, 1 means walkJoint_ and walkMatrix_ hold the next joint and its parent,
  // 2 is finished. The call that handles the last joint still returns false: with three reachable
  // joints, the fourth call is the first to return true.
  if (walkState_ == 2) return true;
  if (!out || !validJoint(walkJoint_)) {
    walkState_ = 2;
    return false;
  }
  if (walkVisited_.size() != static_cast<std::size_t>(jointCount_)) walkVisited_.assign(jointCount_, false);
  // Taken by value before walkMatrix_ is overwritten below, since the sibling pushed later needs
  // this joint's parent, not its own matrix.
  const Matrix4 parent = walkState_ == 0 ? ovn::math::matrixIdentity() : walkMatrix_;
  const std::int16_t index = walkJoint_;
  walkVisited_[index] = true;
  const Matrix4 world = jointMatrix(index, parent);
  out[index] = world;
  walkMatrix_ = world;
  const JointRecord& j = joints_[index];
  if (j.nextSibling >= 0 && !walkVisited_[j.nextSibling]) walkStack_.push_back({j.nextSibling, parent});
  if (j.firstChild >= 0 && !walkVisited_[j.firstChild]) {
    // walkMatrix_ already holds this joint's matrix, which is the child's parent.
    walkJoint_ = j.firstChild;
    walkState_ = 1;
    return false;
  }
  // Take the next pending sibling that has not been visited on another path.
  while (!walkStack_.empty()) {
    const WalkEntry next = walkStack_.back();
    walkStack_.pop_back();
    if (walkVisited_[next.joint]) continue;
    walkJoint_ = static_cast<std::int16_t>(next.joint);
    walkMatrix_ = next.parent;
    walkState_ = 1;
    return false;
  }
  walkState_ = 2;
  return false;
}

}  // namespace jux::animation
