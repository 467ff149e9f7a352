// The sector icon's bounds from random floats: the input gives the sector
// and image sizes, then rounds of (rotation, scale) that build a menu
// sector icon and run its update. The quarter stays in 0..3, the anchor
// offset is one of the quarter's four forms, and moderate sizes and scales
// give a finite, non-negative extent.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/hud/minimap/icon_sector_color.h"

namespace {

using ovn::fuzz::require;
using vask::IconSectorColor;
using vask::IconSectorColorSetup;
using vask::IconSectorColorSimple;

bool moderate(float v) { return std::fabs(v) < 1e15f; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  IconSectorColorSetup setup;
  setup.sectorSize[0] = in.padded<float>();
  setup.sectorSize[1] = in.padded<float>();
  setup.imageSize[0] = in.padded<float>();
  setup.imageSize[1] = in.padded<float>();
  setup.mapSize[0] = 400.0f;
  setup.mapSize[1] = 480.0f;
  for (int round = 0; round < 16 && (round == 0 || in.more()); ++round) {
    setup.rotation = in.padded<float>();
    const float scale = in.padded<float>();
    const std::int32_t quarter = IconSectorColor::rotationQuarter(setup.rotation);
    require(quarter >= 0 && quarter <= 3);
    IconSectorColorSimple icon(setup);
    icon.setScale(scale);
    icon.update(1.0f / 30.0f);
    const float* extent = icon.getBoundsExtent();
    const float* anchor = icon.getAnchorOffset();
    const bool xZero = quarter == 0 || quarter == 3;
    const bool yZero = quarter == 0 || quarter == 1;
    if (xZero) require(anchor[0] == 0.0f);
    if (yZero) require(anchor[1] == 0.0f);
    bool sane = moderate(scale) && std::isfinite(setup.rotation);
    for (float v : {setup.sectorSize[0], setup.sectorSize[1], setup.imageSize[0], setup.imageSize[1]}) {
      sane = sane && moderate(v);
    }
    if (!sane) continue;
    for (int i = 0; i < 2; ++i) {
      require(std::isfinite(extent[i]) && std::isfinite(anchor[i]));
      if (scale >= 0.0f && setup.imageSize[0] >= 0.0f && setup.imageSize[1] >= 0.0f) require(extent[i] >= 0.0f);
    }
  }
  return 0;
}
