/*
 * Serialises skeleton descriptions to bytes and builds chain-shaped test data on top of that.
 * writeSkeletonFile lays out header, joints and trailing records, and skeletonChain fills a spec
 * for it. chainModelPack makes its own spec and packs the result beside the tracks of
 * chainAnimationSkeleton; both get the same names and rise, so hashes and poses agree.
 */
#include "tests/support/skeleton_file_writer.h"

#include "engine/core/name_id.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/byte_writer.h"
#include "tests/support/pack_block_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeSkeletonFile(const SkeletonFileSpec& spec) {
  ByteWriter w;
  // 9 + 3 + 1 + 3 bytes here, four 16-bit words next and 8 bytes of fill make the 32-byte header.
  w.text("BRNTREx86").fill(3).u8(static_cast<std::uint8_t>(spec.version)).fill(3);
  // An override of 0 counts too, and it changes just the header: the loop below still writes each
  // joint in the spec.
  const int count = spec.jointCountOverride >= 0 ? spec.jointCountOverride : static_cast<int>(spec.joints.size());
  w.u16(static_cast<std::uint16_t>(count)).u16(0);
  w.u16(static_cast<std::uint16_t>(spec.auxiliaryCount)).u16(static_cast<std::uint16_t>(spec.trailing.size()));
  w.fill(8);
  // Hash and name (20), six words (12) and three vectors (36) give the early 68 bytes; the four
  // extra words make 76, and the orientation 88.
  const bool current = spec.version == '1' || spec.version == '2';
  for (const SkeletonFileJoint& j : spec.joints) {
    // The hash covers the whole name, even where the name field below is cut to 16 bytes.
    w.u32(j.nameHash ? j.nameHash : crc32String(j.name.c_str()));
    // Padding keeps the record size fixed; a name of 16 bytes or more has no terminator.
    std::string name = j.name.substr(0, 16);
    name.resize(16, '\0');
    w.text(name);
    w.u16(j.idWord).u16(static_cast<std::uint16_t>(j.parent)).u16(static_cast<std::uint16_t>(j.extraIndex));
    w.u16(static_cast<std::uint16_t>(j.paletteIndex)).u16(static_cast<std::uint16_t>(j.firstChild));
    w.u16(static_cast<std::uint16_t>(j.nextSibling));
    if (current) w.u16(j.groupBits).u16(j.attributes).u16(j.subWord).u16(j.extraValue);
    for (const auto* v : {&j.translation, &j.rotation, &j.scale})
      for (float f : *v) w.f32(f);
    if (spec.version == '2')
      for (float f : j.orientation) w.f32(f);
  }
  for (const auto& record : spec.trailing) w.raw(record.data(), record.size());
  return w.bytes();
}

SkeletonFileSpec skeletonChain(int count, char version) {
  SkeletonFileSpec spec;
  spec.version = version;
  for (int i = 0; i < count; ++i) {
    SkeletonFileJoint j;
    j.name = "joint" + std::to_string(i);
    j.idWord = static_cast<std::uint16_t>(i);
    // For a count of 3 the parents are -1, 0, 1 and the first children 1, 2, -1.
    j.parent = static_cast<std::int16_t>(i - 1);
    j.paletteIndex = static_cast<std::int16_t>(i);
    j.firstChild = static_cast<std::int16_t>(i + 1 < count ? i + 1 : -1);
    if (i > 0) j.translation = {1.0f, 0.0f, 0.0f};
    spec.joints.push_back(j);
  }
  return spec;
}

std::vector<std::uint8_t> chainAnimationSkeleton(const std::vector<std::string>& names, float rise) {
  AnimationSkeletonSpec tracks;
  for (std::size_t j = 0; j < names.size(); ++j) {
    SkeletonTransform pose;
    pose.translation = {0.0f, j ? rise : 0.0f, 0.0f};
    tracks.defaultPose.push_back(pose);
    tracks.nameHashes.push_back(crc32String(names[j].c_str()));
    tracks.pairs.push_back({static_cast<std::uint16_t>(j), 0x4000});
  }
  return writeAnimationSkeleton(tracks);
}

std::vector<std::uint8_t> chainModelPack(const std::vector<std::uint8_t>& scene, const std::vector<std::string>& names,
                                         float rise, const PackBlock& resources) {
  SkeletonFileSpec tree;
  const auto count = static_cast<std::int16_t>(names.size());
  for (std::int16_t j = 0; j < count; ++j) {
    SkeletonFileJoint joint;
    joint.name = names[j];
    joint.parent = static_cast<std::int16_t>(j - 1);
    joint.firstChild = static_cast<std::int16_t>(j + 1 < count ? j + 1 : -1);
    joint.paletteIndex = j;
    joint.translation = {0.0f, j ? rise : 0.0f, 0.0f};
    tree.joints.push_back(joint);
  }
  // The absent third block keeps its place in the list, so the skeleton stays fourth and the
  // tracks fifth.
  return writePackBlocks({scene, resources, std::nullopt, writeSkeletonFile(tree), chainAnimationSkeleton(names, rise)});
}

}  // namespace ovn::test
