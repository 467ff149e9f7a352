#pragma once
// The quad the chain's own screen passes (the 2D pass, the lens flares)
// draw in clip space with the common post-effect vertex shader: four
// vertices {x, y; u, v} from (-1, 1) to (1, -1), six indices as two
// triangles, and the shader's input layout.
#include <cstdint>

#include "platform/d3d11/d3d11.h"

namespace ovn::clip_quad {

inline constexpr float kVertices[16] = {-1.0f, 1.0f, 0.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f,
                                        1.0f,  -1.0f, 1.0f, 0.0f, 1.0f,  1.0f,  1.0f, 1.0f};
inline constexpr std::uint16_t kIndices[6] = {0, 3, 1, 3, 2, 1};
inline constexpr platform::d3d11::InputElementDesc kLayout[2] = {
    {"POSITION", 0, platform::d3d11::kFormatR32G32Float, 0, 0, platform::d3d11::kInputPerVertexData, 0},
    {"TEXCOORD", 0, platform::d3d11::kFormatR32G32Float, 0, platform::d3d11::kAppendAlignedElement,
     platform::d3d11::kInputPerVertexData, 0},
};

}  // namespace ovn::clip_quad
