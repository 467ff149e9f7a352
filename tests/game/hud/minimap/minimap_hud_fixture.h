#pragma once
// What the minimap element's tests share: a stage of up to three named
// sectors and messages built from their argument lists.

#include <cstdint>
#include <initializer_list>

#include "engine/app/message/message_data.h"
#include "engine/core/name_id.h"
#include "game/database/stage_data.h"

namespace vask::test {

inline constexpr const char* kMinimapSectorNames[3] = {"area_a", "area_b", "area_c"};

inline std::uint32_t minimapSectorId(int i) { return ovn::crc32String(kMinimapSectorNames[i]); }
// The id as the messages' int lists carry it.
inline std::int32_t minimapSectorArg(int i) { return message::idToInt(minimapSectorId(i)); }

// A stage of 800 x 480 map units naming the map texture "map", whose first
// count (at most 3) map records are the sectors "area_a", "area_b",
// "area_c" on side 1, without textures or neighbours, sector i at map
// position (10 (i + 1), 20).
inline StageData minimapSectorStage(std::uint32_t count) {
  StageData stage;
  stage.meterWidth_ = 800.0f;
  stage.meterHeight_ = 480.0f;
  stage.minimapTextureName_ = "map";
  if (count > 3) count = 3;
  for (std::uint32_t i = 0; i < count; ++i) {
    StageMapData& map = stage.maps[i];
    map.resourceName_ = kMinimapSectorNames[i];
    map.textureName_ = "";
    map.posX_ = 10.0f * static_cast<float>(i + 1);
    map.posY_ = 20.0f;
    AreaData& area = stage.areas[i];
    area.areaSide_ = 1;
    for (std::int32_t& n : area.neighbors) n = -1;
  }
  stage.mapCount_ = count;
  stage.areaCount_ = count;
  return stage;
}

// A message of category 2048 with the two int lists, the floats and the
// bytes.
inline message::messageData minimapMessage(std::int32_t code, std::initializer_list<std::int32_t> a = {},
                                           std::initializer_list<std::int32_t> b = {},
                                           std::initializer_list<float> f = {},
                                           std::initializer_list<bool> y = {}) {
  message::messageData m;
  m.category = 2048;
  m.code = code;
  for (std::int32_t v : a) m.data.pushInt(v);
  for (std::int32_t v : b) m.data.intsB.push(v);
  for (float v : f) m.data.pushFloat(v);
  for (bool v : y) m.data.pushBool(v);
  return m;
}

}  // namespace vask::test
