/*
 * Settles on one palette size per graph from the counts that effect file names or the skeleton
 * block give. selectJointPaletteSize runs countOf over the primitives of variation 0 and stores
 * the result in the graph, where jointPaletteSize reads it back. The two step functions work on
 * plain numbers and touch no graph.
 */
#include "engine/model/joint_palette.h"

#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/text_parse.h"
#include "engine/model/scene_graph.h"

namespace ovn {
namespace {

constexpr std::uint32_t kDefaultPalette = 64;
constexpr std::uint32_t kMaxPalette = 256;
constexpr std::uint64_t kSkeletonCountOffset = 16;

// The count a primitive's effect file name gives; 0 for none.
std::uint32_t countOf(const char* name, const std::uint8_t* skeleton) {
  if (!name) return 0;
  const char* dot = std::strrchr(name, '.');
  const char* ext = dot ? dot + 1 : "";
  // The longer marker is tried first because "BONE" also matches inside "BONE2ND" and would leave
  // "2ND" to be read as the number.
  const char* marker = std::strstr(name, "BONE2ND");
  const char* count = marker ? marker + 7 : nullptr;
  if (!count && (marker = std::strstr(name, "BONE"))) count = marker + 4;
  const auto parsed = [count] {
    char digits[4] = {};
    std::strncpy(digits, count, 3);  // stops at the name's end
    const std::int32_t value = parseInt(digits);
    return value < 0 ? 0u : static_cast<std::uint32_t>(value);
  };
  if (std::strlen(name) >= 9 && std::strcmp(ext, "cgfx") == 0 && count) return parsed();
  if (std::strcmp(ext, "fx") == 0) {
    // One user channel and 48 tracks load as 65584, which the caller's limit of 256 rejects.
    if (skeleton) return loadLittleEndian32(skeleton + kSkeletonCountOffset);
    if (count) return parsed();
  }
  return 0;
}

}  // namespace

void selectJointPaletteSize(SceneGraph& graph, const std::uint8_t* animSkeleton, std::uint64_t skeletonSize) {
  const std::uint8_t* skeleton = animSkeleton && skeletonSize >= kSkeletonCountOffset + 4 ? animSkeleton : nullptr;
  std::uint32_t chosen = 0;
  const std::uint64_t count = graph.variationCount && graph.variations ? graph.variations[0].primitiveCount : 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const Material* material = graph.variations[0].primitives[i].material;
    if (!material) continue;
    const std::uint32_t n = material->effect ? countOf(material->effect->fileName, skeleton) : 0;
    if (n < 1 || n > kMaxPalette) continue;
    if (chosen == 0) {
      // Only primitive 0 can set the size: counts 48, none, 48 give 48; 48, 32 give 64; none, 48,
      // 48 also give 64.
      if (i == 0) chosen = n;
    } else if (n != chosen) {
      chosen = kDefaultPalette;
      break;
    }
  }
  graph.jointPaletteSize = chosen ? chosen : kDefaultPalette;
}

std::uint32_t jointPaletteSize(const SceneGraph& graph) { return graph.jointPaletteSize; }

std::uint32_t roundUpPaletteSize(std::uint32_t n) {
  static constexpr std::uint32_t kSteps[] = {4, 8, 16, 24, 32, 64, 96, 128, 192, 256};
  for (std::uint32_t step : kSteps) {
    // The comparison is strict, so a size equal to a step moves on to the next: 32 gives 64, 255
    // gives 256.
    if (n < step) return step;
  }
  return 0;
}

std::uint32_t paletteSizeIndex(std::uint32_t size) {
  switch (size) {
    case 4: return 1;
    case 8: return 2;
    case 16: return 3;
    case 24: return 4;
    case 64: return 6;
    case 96: return 7;
    case 128: return 8;
    case 192: return 9;
    case 256: return 10;
    // 32 has no case of its own and shares index 5 with sizes off the list.
    default: return 5;
  }
}

}  // namespace ovn
