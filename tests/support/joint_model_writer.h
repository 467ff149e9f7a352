#pragma once
// Model packs of many joints for tests that write a model's joints (weapon
// models of the weapon-gate shots): one primitive, a bone tree of `joints`
// joints "J0", "J1" ... and an animation skeleton whose track j is its own
// root, resting at jointModelRest(j) without rotation. Header-only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/scene_stream_writer.h"
#include "tests/support/skeleton_file_writer.h"

namespace ovn::test {

// Rest place of joint j: rows of four, a quarter unit apart in height.
inline std::array<float, 3> jointModelRest(int j) {
  return {static_cast<float>(j % 4) - 1.5f, 1.0f + 0.25f * static_cast<float>(j / 4), 0.5f};
}

inline std::vector<std::uint8_t> jointModelPack(const char* name, int joints) {
  SkeletonFileSpec tree;
  AnimationSkeletonSpec tracks;
  for (int j = 0; j < joints; ++j) {
    SkeletonFileJoint joint;
    joint.name = "J" + std::to_string(j);
    joint.parent = static_cast<std::int16_t>(j - 1);
    joint.firstChild = static_cast<std::int16_t>(j + 1 < joints ? j + 1 : -1);
    joint.paletteIndex = static_cast<std::int16_t>(j);
    tree.joints.push_back(joint);
    SkeletonTransform rest;
    rest.translation = jointModelRest(j);
    tracks.defaultPose.push_back(rest);
    tracks.nameHashes.push_back(crc32String(joint.name.c_str()));
    tracks.pairs.push_back({static_cast<std::uint16_t>(j), 0x4000});
  }
  return writePackBlocks(
      {onePrimitiveScene(name), std::nullopt, std::nullopt, writeSkeletonFile(tree), writeAnimationSkeleton(tracks)});
}

}  // namespace ovn::test
