/*
 * Builds skeleton files in memory from a spec, reads them into a caller-owned JointRecord array
 * and checks the decoded fields, the refusals and the bind matrices. A Skeleton works on the array
 * handed to setJoints, so the tests attach storage first, read next, and only then build poses and
 * look at the records directly. Bind matrices come from two routes, buildBindPose in one call and
 * stepBindWalk one joint at a time after resetBindWalk, and the tests hold both to the same
 * results.
 */
#include "engine/animation/skeleton.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/support/exact_buffer.h"
#include "tests/support/skeleton_file_writer.h"

namespace jux::animation {
namespace {

using ovn::math::Matrix4;
using ovn::test::ExactBuffer;
using ovn::test::SkeletonFileSpec;
using ovn::test::skeletonChain;
using ovn::test::writeSkeletonFile;

// The skeleton is given a pointer into joints, so the vector must reach its final size before
// setJoints and must not grow afterwards.
struct Loaded {
  std::vector<JointRecord> joints;
  Skeleton skeleton;
  bool ok = false;
};

// The file bytes die when this returns; tests using it can only look at what read() stored in the
// joints and the skeleton. A refused file shows up as ok == false, so callers assert ok before
// going on.
std::unique_ptr<Loaded> readSpec(const SkeletonFileSpec& spec, int capacity = 8) {
  auto loaded = std::make_unique<Loaded>();
  loaded->joints.resize(capacity);
  loaded->skeleton.setJoints(loaded->joints.data(), static_cast<std::int16_t>(capacity));
  const ExactBuffer bytes(writeSkeletonFile(spec));
  loaded->ok = loaded->skeleton.read(bytes.data(), bytes.size());
  return loaded;
}

// The tolerance is absolute, and a NaN in the row fails the check, because EXPECT_NEAR needs a
// difference that compares as within 1e-5.
void expectRow(const ovn::math::Vector4& row, float x, float y, float z, float w) {
  EXPECT_NEAR(row.x, x, 1e-5f);
  EXPECT_NEAR(row.y, y, 1e-5f);
  EXPECT_NEAR(row.z, z, 1e-5f);
  EXPECT_NEAR(row.w, w, 1e-5f);
}

TEST(Skeleton, EachVersionReadsItsRecordSize) {
  // Two joints: the second's fields land only where its layout puts them.
  struct Case {
    char version;
    // A 32-byte header plus two records: 184 bytes for '1', 208 for '2' and 168 for '0' and ' '.
    std::size_t fileSize;
    std::uint16_t subIndex;
    // The 7 is the value placed in the record before the read: the two 68-byte layouts leave depth
    // as it was, while '1' and '2' set it to 1.
    std::int16_t depth;
  } cases[] = {{'1', 32 + 2 * 76, 0x0123, 1}, {'2', 32 + 2 * 88, 0x0123, 1}, {'0', 32 + 2 * 68, 0xFFFF, 7}, {' ', 32 + 2 * 68, 0xFFFF, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    SkeletonFileSpec spec = skeletonChain(2, c.version);
    // Exactly sixteen characters, so the string comparison below also needs a terminator after the
    // sixteenth.
    spec.joints[1].name = "sixteen_chars_ab";
    spec.joints[1].idWord = 0x8005;
    // The top two bits become kJointFlagSub15 and kJointFlagSub14; the rest is the index: 0xC123 &
    // 0x3FFF = 0x0123. The id word splits in the same way, 0x8005 giving id 5 and kJointFlagId.
    spec.joints[1].subWord = 0xC123;
    spec.joints[1].groupBits = 0x77;
    spec.joints[1].attributes = 0x4C01;
    spec.joints[1].scale = {2.0f, 3.0f, 4.0f};
    spec.auxiliaryCount = 9;
    EXPECT_EQ(writeSkeletonFile(spec).size(), c.fileSize);
    auto loaded = std::make_unique<Loaded>();
    loaded->joints.resize(2);
    loaded->joints[1].depth = 7;
    loaded->skeleton.setJoints(loaded->joints.data(), 2);
    const ExactBuffer bytes(writeSkeletonFile(spec));
    ASSERT_TRUE(loaded->skeleton.read(bytes.data(), bytes.size()));
    const JointRecord& j = loaded->joints[1];
    EXPECT_EQ(loaded->skeleton.jointCount(), 2);
    EXPECT_EQ(loaded->skeleton.auxiliaryCount(), 9);
    EXPECT_STREQ(j.name, "sixteen_chars_ab");
    EXPECT_EQ(j.id, 5);
    EXPECT_EQ(j.parent, 0);
    EXPECT_EQ(j.paletteIndex, 1);
    EXPECT_EQ(loaded->joints[0].firstChild, 1);
    EXPECT_EQ(j.subIndex, c.subIndex);
    EXPECT_EQ(j.depth, c.depth);
    expectRow(j.scale, 2.0f, 3.0f, 4.0f, 0.0f);
    if (c.version == '1' || c.version == '2') {
      EXPECT_EQ(j.groupBits, 0x77);
      // The attribute word 0x4C01 is 0x4000 + 0x0800 + 0x0400 + 0x0001, and the lowest bit is the
      // one behind kJointFlagOrientation.
      EXPECT_EQ(j.flags, kJointFlagId | kJointFlagAttr4000 | kJointFlagAttr0800 | kJointFlagOrientation |
                             kJointFlagAttr0400 | kJointFlagSub15 | kJointFlagSub14);
    } else {
      // The short layouts ignore the group bits, attributes and sub word set in the spec; only the
      // id word still yields a flag.
      EXPECT_EQ(j.groupBits, 0);
      EXPECT_EQ(j.flags, kJointFlagId);
    }
    // Zero orientation angles give the identity quaternion; version '1' has none.
    expectRow(j.orientation, 0.0f, 0.0f, 0.0f, 1.0f);
  }
}

TEST(Skeleton, RefusedFilesChangeNothing) {
  const std::vector<std::uint8_t> good = writeSkeletonFile(skeletonChain(3));
  std::vector<std::uint8_t> badMagic = good;
  badMagic[8] = '7';
  std::vector<std::uint8_t> cut = good;
  cut.pop_back();
  SkeletonFileSpec tooMany = skeletonChain(3);
  tooMany.jointCountOverride = 9;  // beyond the capacity of 8
  SkeletonFileSpec negative = skeletonChain(3);
  // 0x8000 is -32768 as a signed 16-bit count, so a test against the capacity alone would let it
  // through.
  negative.jointCountOverride = 0x8000;
  SkeletonFileSpec trailingCut = skeletonChain(3);
  trailingCut.trailing.resize(1);
  std::vector<std::uint8_t> trailingShort = writeSkeletonFile(trailingCut);
  // The one trailing record fits the table of two, which leaves its four absent bytes as the
  // reason to refuse.
  trailingShort.resize(trailingShort.size() - 4);
  for (const auto& bytes : {badMagic, cut, writeSkeletonFile(tooMany), writeSkeletonFile(negative), trailingShort,
                            std::vector<std::uint8_t>(good.begin(), good.begin() + 20)}) {
    std::vector<JointRecord> joints(8);
    SkeletonTrailingRecord table[2];
    Skeleton skeleton;
    skeleton.setJoints(joints.data(), 8);
    skeleton.setTrailingTable(table, 2);
    const ExactBuffer copy(bytes);
    EXPECT_FALSE(skeleton.read(copy.data(), copy.size()));
    EXPECT_EQ(skeleton.jointCount(), 0);
    // Joint 0 still holds its unset hash, so the refusal came before this record was filled.
    EXPECT_EQ(joints[0].nameHash, 0xFFFFFFFFu);
  }
  // No joint array or no joints: false, with the counts stored.
  Skeleton bare;
  const ExactBuffer copy(good);
  EXPECT_FALSE(bare.read(copy.data(), copy.size()));
  // A nonzero joint count is therefore no proof that a read succeeded; only the return value is.
  EXPECT_EQ(bare.jointCount(), 3);
}

TEST(Skeleton, OutOfRangeTreeIndicesReadAsNone) {
  SkeletonFileSpec spec = skeletonChain(2);
  // With two joints the valid indices are 0 and 1, so 2 is the first one past the end. Bad links
  // become -1 and the file is still accepted.
  spec.joints[0].nextSibling = 2;
  spec.joints[1].parent = 300;
  spec.joints[1].firstChild = -7;
  auto loaded = readSpec(spec);
  ASSERT_TRUE(loaded->ok);
  EXPECT_EQ(loaded->joints[0].nextSibling, -1);
  EXPECT_EQ(loaded->joints[1].parent, -1);
  EXPECT_EQ(loaded->joints[1].firstChild, -1);
}

TEST(Skeleton, TrailingRecordsAreCopiedWhenATableIsAttached) {
  SkeletonFileSpec spec = skeletonChain(1);
  spec.trailing.resize(2);
  // Bytes 1 to 32 make each position recognisable. Little-endian, bytes 0-1 read as 0x0201 and
  // bytes 28-31 (0x1D to 0x20) as 0x201F1E1D. Filling the second record also checks the step from
  // one record to the next.
  for (int i = 0; i < 32; ++i) spec.trailing[1][i] = static_cast<std::uint8_t>(i + 1);
  std::vector<JointRecord> joints(1);
  SkeletonTrailingRecord table[2] = {};
  Skeleton skeleton;
  skeleton.setJoints(joints.data(), 1);
  skeleton.setTrailingTable(table, 2);
  const ExactBuffer bytes(writeSkeletonFile(spec));
  ASSERT_TRUE(skeleton.read(bytes.data(), bytes.size()));
  EXPECT_EQ(skeleton.trailingCount(), 2);
  EXPECT_EQ(table[1].values[0], 0x0201);
  EXPECT_EQ(table[1].words[5], 0x201F1E1Du);
}

TEST(Skeleton, OrientationQuaternionNormalisesAndDropsNaN) {
  const auto q = jointOrientationQuaternion(0.0f, ovn::math::kHalfPi, 0.0f);
  // A quaternion holds half the angle: sin and cos of 45 degrees are both sqrt(0.5).
  expectRow(q, 0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
  const auto n = jointOrientationQuaternion(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
  // A NaN angle gives four zeros, not the identity quaternion.
  expectRow(n, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST(Skeleton, BindPoseAndStepWalkAgree) {
  // 0 -> child 1 -> child 2; 1's sibling 3 hangs off joint 0 too.
  SkeletonFileSpec spec = skeletonChain(3);
  // Joint rotations are in degrees, whereas the orientation angles set below are in radians.
  spec.joints[0].rotation = {0.0f, 90.0f, 0.0f};
  // Must equal the index that the push_back below gives the extra joint.
  spec.joints[1].nextSibling = 3;
  ovn::test::SkeletonFileJoint extra;
  extra.name = "extra";
  extra.parent = 0;
  extra.translation = {0.0f, 2.0f, 0.0f};
  spec.joints.push_back(extra);
  spec.joints[2].attributes = 0x0001;
  spec.joints[2].orientation = {0.0f, 0.0f, ovn::math::kHalfPi};
  auto loaded = readSpec(spec);
  ASSERT_TRUE(loaded->ok);
  Matrix4 bind[4];
  loaded->skeleton.buildBindPose(bind);
  // A joint turned 90 degrees about y.
  expectRow(bind[0].row[0], 0.0f, 0.0f, -1.0f, 0.0f);
  // Joint 1 sits one unit along joint 0's x axis, which now points along -z.
  expectRow(bind[1].row[3], 0.0f, 0.0f, -2.0f + 1.0f, 1.0f);
  // The offset lies on the y axis, about which joint 0 turns, so it stays put. Hanging off joint 1
  // instead would add that joint's z of -1.
  expectRow(bind[3].row[3], 0.0f, 2.0f, 0.0f, 1.0f);
  // The orientation turns rows 0-2 of joint 2 (about z by 90 degrees: Q's
  // rows are (0, 1, 0), (-1, 0, 0), (0, 0, 1) against rows (0, 0, -1),
  // (0, 1, 0), (1, 0, 0) of the joints above) but not its position.
  expectRow(bind[2].row[0], 0.0f, 1.0f, 0.0f, 0.0f);
  expectRow(bind[2].row[1], 0.0f, 0.0f, 1.0f, 0.0f);
  expectRow(bind[2].row[2], 1.0f, 0.0f, 0.0f, 0.0f);
  expectRow(bind[2].row[3], 0.0f, 0.0f, -2.0f, 1.0f);
  // Siblings share a depth: joint 3 has 1, as a child of the root, and joint 2 has 2.
  EXPECT_EQ(loaded->joints[3].depth, 1);
  EXPECT_EQ(loaded->joints[2].depth, 2);

  Matrix4 walked[4];
  loaded->skeleton.resetBindWalk();
  // Counts the calls that return false, one for each joint; the fifth call returns true. The limit
  // of 10 turns a walk that never ends into a failed check.
  int steps = 0;
  while (!loaded->skeleton.stepBindWalk(walked) && steps < 10) ++steps;
  EXPECT_EQ(steps, 4);
  for (int j = 0; j < 4; ++j)
    for (int r = 0; r < 4; ++r) expectRow(walked[j].row[r], bind[j].row[r].x, bind[j].row[r].y, bind[j].row[r].z, bind[j].row[r].w);
}

// A joint orientation turns the whole bind rotation: W = Q * (L * P), every
// row of Q taken against the unchanged rows of L * P. Both sides are built
// here from the layout's formulas, not from the math library.
TEST(Skeleton, OrientationTurnsEveryRowOfTheBindMatrix) {
  SkeletonFileSpec spec = skeletonChain(1, '2');
  spec.joints[0].translation = {1.0f, 2.0f, 3.0f};
  spec.joints[0].rotation = {10.0f, 0.0f, 0.0f};
  spec.joints[0].attributes = 0x0001;
  // Three different angles, none a right angle, so a swapped order or sign changes the result.
  spec.joints[0].orientation = {0.3f, -0.5f, 1.1f};
  auto loaded = readSpec(spec);
  ASSERT_TRUE(loaded->ok);

  using M = std::array<std::array<double, 4>, 4>;
  const double ax = 10.0 * 3.14159265358979 / 180.0;
  // L: Rx(10 degrees), scale 1, translation in row 3 (the parent is the identity).
  const M l = {{{1, 0, 0, 0}, {0, std::cos(ax), std::sin(ax), 0}, {0, -std::sin(ax), std::cos(ax), 0}, {1, 2, 3, 1}}};
  // The orientation quaternion qz * qy * qx (Hamilton product), normalised.
  struct Q {
    double x, y, z, w;
  };
  const auto mul = [](Q a, Q b) {
    return Q{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
             a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  };
  // Half angles again: 0.3, -0.5 and 1.1 become 0.15, -0.25 and 0.55.
  const Q qx{std::sin(0.15), 0, 0, std::cos(0.15)};
  const Q qy{0, std::sin(-0.25), 0, std::cos(-0.25)};
  const Q qz{0, 0, std::sin(0.55), std::cos(0.55)};
  Q q = mul(mul(qz, qy), qx);
  const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  q = Q{q.x / n, q.y / n, q.z / n, q.w / n};
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  // Laid out for row vectors. For 90 degrees about z, z = w = sqrt(0.5), so row 0 is (0, 1, 0) and
  // row 1 is (-1, 0, 0).
  const M rot = {{{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0},
                  {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0},
                  {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0},
                  {0, 0, 0, 1}}};
  Matrix4 bind[1];
  loaded->skeleton.buildBindPose(bind);
  Matrix4 walked[1];
  loaded->skeleton.resetBindWalk();
  EXPECT_FALSE(loaded->skeleton.stepBindWalk(walked));
  for (int r = 0; r < 4; ++r) {
    double expected[4] = {0, 0, 0, 0};
    for (int c = 0; c < 4; ++c) {
      // Summing into a separate array keeps l unchanged for later rows. The last row of rot is (0,
      // 0, 0, 1), so the position (1, 2, 3) comes through unturned.
      for (int k = 0; k < 4; ++k) expected[c] += rot[r][k] * l[k][c];
    }
    SCOPED_TRACE(r);
    expectRow(bind[0].row[r], static_cast<float>(expected[0]), static_cast<float>(expected[1]),
              static_cast<float>(expected[2]), static_cast<float>(expected[3]));
    expectRow(walked[0].row[r], static_cast<float>(expected[0]), static_cast<float>(expected[1]),
              static_cast<float>(expected[2]), static_cast<float>(expected[3]));
  }
}

TEST(Skeleton, CyclesEndEveryWalk) {
  // 0 -> 1 -> 0 as first children, 1's sibling is itself.
  SkeletonFileSpec spec = skeletonChain(2);
  // Both links are in range, so read() accepts them; ending the loop is left to the walks.
  spec.joints[1].firstChild = 0;
  spec.joints[1].nextSibling = 1;
  auto loaded = readSpec(spec);
  ASSERT_TRUE(loaded->ok);
  Matrix4 bind[2];
  loaded->skeleton.buildBindPose(bind);
  // Coming round to joint 1 again must not deepen it: following 0, 1, 0, 1 would give 3.
  EXPECT_EQ(loaded->joints[1].depth, 1);
  loaded->skeleton.resetBindWalk();
  int steps = 0;
  while (!loaded->skeleton.stepBindWalk(bind) && steps < 10) ++steps;
  EXPECT_EQ(steps, 2);
}

TEST(Skeleton, SingleJointWalkEndsOnTheSecondStep) {
  auto loaded = readSpec(skeletonChain(1));
  ASSERT_TRUE(loaded->ok);
  Matrix4 out[1];
  loaded->skeleton.resetBindWalk();
  EXPECT_FALSE(loaded->skeleton.stepBindWalk(out));
  EXPECT_TRUE(loaded->skeleton.stepBindWalk(out));
  // A finished walk stays finished until the next resetBindWalk.
  EXPECT_TRUE(loaded->skeleton.stepBindWalk(out));
}

}  // namespace
}  // namespace jux::animation
