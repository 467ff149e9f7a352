#pragma once
// Builds skeleton files ("BRNTREx86"): the 32-byte header, the joint records
// in the layout of the version character ('1' 76 bytes, '2' 88 bytes, any
// other the early 68 bytes) and the 32-byte trailing records.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/pack_block_writer.h"

namespace ovn::test {

struct SkeletonFileJoint {
  std::string name;                 // up to 16 bytes are written
  std::uint32_t nameHash = 0;       // 0: the CRC-32 name id of the name
  std::uint16_t idWord = 0;         // bits 0-14 id, bit 15 flag
  std::int16_t parent = -1;
  std::int16_t extraIndex = -1;
  std::int16_t paletteIndex = -1;
  std::int16_t firstChild = -1;
  std::int16_t nextSibling = -1;
  std::uint16_t groupBits = 0;
  std::uint16_t attributes = 0;
  std::uint16_t subWord = 0;
  std::uint16_t extraValue = 0;
  std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
  std::array<float, 3> rotation{0.0f, 0.0f, 0.0f};  // degrees
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
  std::array<float, 3> orientation{0.0f, 0.0f, 0.0f};  // radians, version '2'
};

struct SkeletonFileSpec {
  char version = '2';
  std::vector<SkeletonFileJoint> joints;
  std::int16_t auxiliaryCount = 0;
  std::vector<std::array<std::uint8_t, 32>> trailing;
  int jointCountOverride = -1;  // >= 0: written instead of the joint count
};

std::vector<std::uint8_t> writeSkeletonFile(const SkeletonFileSpec& spec);

// A chain of count joints named "joint<i>", each the first child of the one
// before, one unit apart along x.
SkeletonFileSpec skeletonChain(int count, char version = '2');

// The animation skeleton of that chain: a track per joint, each its own
// root, in the chain's pose (the tracks chainModelPack packs).
std::vector<std::uint8_t> chainAnimationSkeleton(const std::vector<std::string>& names, float rise);

// A model pack (".mdl") of scene whose bone tree is a chain of the named
// joints from the first, each the child of the one before and rise above
// it, with their animation tracks in that pose, and the GPU resource block
// resources when given.
std::vector<std::uint8_t> chainModelPack(const std::vector<std::uint8_t>& scene, const std::vector<std::string>& names,
                                         float rise, const PackBlock& resources = std::nullopt);

}  // namespace ovn::test
