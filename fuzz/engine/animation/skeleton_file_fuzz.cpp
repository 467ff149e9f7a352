// Skeleton files from raw bytes: the reader on an exact-size copy, then the
// bind pose, the stepwise bind walk (which must end within one step per
// joint) and the joint records read back.

#include <cstdint>
#include <vector>

#include "engine/animation/skeleton.h"
#include "fuzz/check.h"
#include "tests/support/exact_buffer.h"

using namespace jux::animation;
using ovn::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ovn::test::ExactBuffer copy(std::vector<std::uint8_t>(data, data + size));
  constexpr std::int16_t kCapacity = 256;
  std::vector<JointRecord> joints(kCapacity);
  SkeletonTrailingRecord trailing[4];
  Skeleton skeleton;
  skeleton.setJoints(joints.data(), kCapacity);
  skeleton.setTrailingTable(trailing, 4);
  if (!skeleton.read(copy.data(), copy.size())) return 0;
  const std::int16_t count = skeleton.jointCount();
  require(count > 0 && count <= kCapacity);
  std::uint32_t sum = 0;
  for (std::int16_t j = 0; j < count; ++j) {
    require(joints[j].name[JointRecord::kNameLength] == 0);
    require(joints[j].parent >= -1 && joints[j].parent < count);
    require(joints[j].firstChild >= -1 && joints[j].firstChild < count);
    require(joints[j].nextSibling >= -1 && joints[j].nextSibling < count);
    sum += joints[j].nameHash;
  }
  std::vector<ovn::math::Matrix4> bind(count);
  skeleton.buildBindPose(bind.data());
  skeleton.resetBindWalk();
  int steps = 0;
  while (!skeleton.stepBindWalk(bind.data())) require(++steps <= count);
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
