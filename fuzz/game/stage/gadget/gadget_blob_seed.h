#pragma once
// Well-formed parameter blobs of every gadget kind for the seed corpora
// (the seed program links no game library, so the kinds' record sizes and
// table counts are listed here). Record fields are zero: every text field
// names text 0 and every list is empty, so each blob relocates.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/gadget_bundle_writer.h"

namespace vask::fuzz {

struct GadgetSeedKind {
  std::uint8_t kind;
  const char* name;
  std::uint32_t recordSize;
  std::uint32_t tables;
};

inline constexpr GadgetSeedKind kGadgetSeedKinds[] = {
    {0, "ACCESSORIES_MODEL", 144, 1},
    {1, "ACCESSORIES_PLAYER", 80, 0},
    {3, "CAPTURE_POINT", 96, 0},
    {4, "CHECK_COLLISION", 128, 0},
    {6, "EFFECT_AREA", 96, 0},
    {7, "EFFECT_GROUP", 72, 1},
    {9, "ITEM_FOLDER", 160, 1},
    {10, "LENS_FLARE", 128, 1},
    {12, "OBSTACLE", 128, 1},
    {14, "SACRED_WALL", 128, 1},
    {15, "SOUND", 176, 1},
    {16, "WARP_HOLE", 160, 2},
    {18, "BASECAMP_DOOR", 160, 1},
    {19, "PATH_WALL", 144, 1},
    {20, "DESTRUCTABLE_OBJ", 144, 1},
    {21, "POINT_LIGHT", 192, 1},
    {22, "MAGIC_BASE", 128, 1},
    {23, "PILLAR_CANNON", 128, 1},
};

inline std::vector<std::uint8_t> gadgetSeedBlob(const GadgetSeedKind& kind, std::uint32_t records) {
  ovn::test::GadgetBlobSpec spec;
  spec.recordSize = kind.recordSize;
  spec.texts = {kind.name, "b", "c,d"};
  for (std::uint32_t t = 0; t < kind.tables; ++t) spec.tables.push_back({48, 4, {7}, {}});
  for (std::uint32_t r = 0; r < records; ++r)
    spec.records.push_back(ovn::test::GadgetRecordWriter(kind.recordSize).bytes());
  return ovn::test::writeGadgetBlob(spec);
}

}  // namespace vask::fuzz
