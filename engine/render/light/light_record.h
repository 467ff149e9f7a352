#pragma once
// LightRecord: one dynamic light as the light tables, the Forward+ staging
// array and both GPU light buffers hold it (144 bytes, the layout of the
// shaders' "Lights" structure).

#include <cstddef>
#include <cstdint>

#include "engine/core/matrix.h"

namespace ovn {

enum LightType : std::int32_t {
  LIGHT_TYPE_NONE = -1,  // a buffer slot that holds no light
  LIGHT_TYPE_SPOT = 2,
  LIGHT_TYPE_POINT = 3,
  LIGHT_TYPE_DIRECTIONAL = 4,
  LIGHT_TYPE_SPOT_NO_SHADOW = 8,
};

struct alignas(16) LightRecord {
  math::Vector4 Position;   // world (view space in the culling copy), w 1
  math::Vector4 Direction;  // spot and directional lights, w 0
  math::Vector4 Color;      // w 1
  float ConeAngle;          // handed to the shaders
  float Falloff;            // spot: cone half-angle in radians
  float RangeNear;
  float RangeFar;           // point radius, spot cone length and shadow far plane
  std::int32_t Type;        // LightType
  std::int32_t ShadowIndex; // shadow-map slice, -1 for none
  float Padding[2];
  math::Matrix4 LightViewPrj;  // spot shadow view-projection (row vectors)
};
static_assert(sizeof(LightRecord) == 144, "the shaders' light stride");
static_assert(offsetof(LightRecord, ConeAngle) == 48 && offsetof(LightRecord, Type) == 64 &&
                  offsetof(LightRecord, LightViewPrj) == 80,
              "the shaders' light layout");

}  // namespace ovn
