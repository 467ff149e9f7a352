#pragma once
// Helpers the emitter step and the particle step share.

#include "engine/core/vector_math.h"

namespace ovn::effect {

// Component i (0 x, 1 y, 2 z, 3 w) of v.
inline float& lane(math::Vector4& v, int i) {
  switch (i) {
    case 0: return v.x;
    case 1: return v.y;
    case 2: return v.z;
    default: return v.w;
  }
}

}  // namespace ovn::effect
