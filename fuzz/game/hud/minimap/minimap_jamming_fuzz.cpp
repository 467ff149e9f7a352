// The jamming layer's set-up from random stage records: the input fills a
// stage's all-mask name, group count and groups (names, mask names, the 16
// sector ids); the layer is set up, polled, updated and asked about every
// group and sector. It reads at most 10 groups, is enabled exactly when the
// stage has an all-mask name and a group, never jams sector 0, answers an
// unknown group with the default one and keeps its noise window between the
// window's ends.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/minimap_jamming_layer.h"

namespace {

using ovn::fuzz::require;
using vask::JammingGroupData;
using vask::MinimapJammingLayer;
using vask::StageData;

// The input's bytes front to back; 0 once they are used up.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t offset = 0;
  std::uint8_t u8() { return offset < size ? data[offset++] : 0; }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
    return v;
  }
};

// A short text of the input (up to 7 bytes, NUL-terminated in its slot).
const char* textOf(Input& in, char (&slot)[8]) {
  const std::uint8_t length = in.u8() % 8;
  std::memset(slot, 0, sizeof slot);
  for (std::uint8_t i = 0; i < length && i < 7; ++i) slot[i] = static_cast<char>(in.u8() | 1);
  return slot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    return true;
  }();
  (void)ready;
  Input in{data, size};
  StageData stage;
  char allMask[8];
  char names[StageData::kMaxJammingGroups][8];
  char masks[StageData::kMaxJammingGroups][8];
  stage.jammingAllMaskTextureName_ = textOf(in, allMask);
  stage.jammingGroupCount_ = in.u32();
  for (std::uint32_t g = 0; g < StageData::kMaxJammingGroups; ++g) {
    JammingGroupData& group = stage.jammingGroups[g];
    group.jammingGroupName_ = textOf(in, names[g]);
    group.nameId = ovn::crc32String(group.jammingGroupName_);
    group.jammingTexture_ = textOf(in, masks[g]);
    for (std::uint32_t& sector : group.sectorIds) sector = in.u8() % 5;
  }

  MinimapJammingLayer layer;
  layer.setup(stage);
  const std::uint32_t expected =
      stage.jammingAllMaskTextureName_[0] == '\0'
          ? 0
          : (stage.jammingGroupCount_ < StageData::kMaxJammingGroups ? stage.jammingGroupCount_
                                                                     : StageData::kMaxJammingGroups);
  require(layer.getGroupCount() == expected);
  require(layer.isEnabled() == (expected != 0));
  for (int frame = 0; frame < 100 && layer.isLoading(); ++frame) ovn::fuzz::settle(*ovn::Loader::getInstance());
  require(!layer.isLoading());

  for (int step = 0; step < 4; ++step) {
    layer.update(static_cast<float>(in.u8()) / 100.0f);
    const float* uv = layer.getNoiseUv();
    if (layer.isEnabled()) require(uv[0] <= -0.122f && uv[0] >= -1.454f && uv[1] == -1.0f);
    require(layer.draw() == 0);  // no DrawHelper in this target
  }
  require(!layer.isSectorJammed(0));
  // The flags as the layer should hold them: setGroupActive switches the
  // first group of a name.
  bool active[StageData::kMaxJammingGroups] = {};
  for (std::uint32_t g = 0; g < expected; ++g) active[g] = true;
  for (std::uint32_t g = 0; g < expected; ++g) {
    const std::uint32_t id = layer.getGroupNameId(static_cast<std::int32_t>(g));
    require(id == stage.jammingGroups[g].nameId && layer.findGroup(id).nameId == id);
    if (in.u8() & 1) {
      const std::uint32_t index = layer.setGroupActive(id, false);
      require(index <= g && layer.getGroupNameId(static_cast<std::int32_t>(index)) == id);
      active[index] = false;
    }
  }
  require(layer.getGroupNameId(-1) == 0 && layer.getGroupNameId(static_cast<std::int32_t>(expected)) == 0);
  const std::uint32_t unknown = ovn::crc32String("no such group!");
  require(layer.setGroupActive(unknown, false) == layer.getGroupCount() || layer.findGroup(unknown).nameId == unknown);
  // A sector is jammed exactly when an active group lists it.
  for (std::uint32_t sector = 1; sector < 5; ++sector) {
    bool listed = false;
    for (std::uint32_t g = 0; g < expected; ++g) {
      for (const std::uint32_t id : stage.jammingGroups[g].sectorIds) listed = listed || (active[g] && id == sector);
    }
    require(layer.isSectorJammed(sector) == listed);
  }
  layer.release();
  require(!layer.isEnabled() && layer.getGroupCount() == 0);
  ovn::Loader::getInstance()->collect(true);
  return 0;
}
