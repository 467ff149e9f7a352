#pragma once
// The built-in shaders of effect drawing, as compiled blobs, with the C++
// kernels that compute them on the graphics device stand-in:
// - sprites: 32 vertex shaders (those with index bit 2 read the life stream
//   at TEXCOORD 3, input slot 1) and 256 fragment shaders, one per sprite
//   variant, each binding only what its feature bits need;
// - trails: 3 vertex and 3 fragment shaders (line, radiation, blurred line)
//   with their constants in "$Globals";
// - effect models: 22 vertex and 35 fragment shaders.
// The constant blocks sit at the slots effect drawing binds them to
// (DataPerSceneBuffer b1, DataPerEpmBuffer b2, DataPerEmitBuffer b3,
// DataPerSpriteDrawBuffer or DataPerModelBuffer b4, DataPerModelDrawBuffer
// b5). The kernels place vertices through the scene block's first
// view-projection and colour pixels with the vertex colour and the colour
// texture (and the alpha texture where the variant has one); fog, soft
// particles, gradients, decal projection and dither have no kernel effect.
//
// Threads: constant tables; registerKernels may run on any thread.

#include <cstddef>
#include <cstdint>

#include "platform/d3d11/types.h"

namespace ovn::effect_shaders {

inline constexpr std::uint32_t kSpriteVertexShaders = 32;
inline constexpr std::uint32_t kSpriteFragmentShaders = 256;
inline constexpr std::uint32_t kTrailShaders = 3;
inline constexpr std::uint32_t kModelVertexShaders = 22;
inline constexpr std::uint32_t kModelFragmentShaders = 35;

// Kernel ids.
inline constexpr std::uint32_t kSpriteVertexKernel = 0x700;
inline constexpr std::uint32_t kSpriteFragmentKernel = 0x720;
inline constexpr std::uint32_t kTrailVertexKernel = 0x820;
inline constexpr std::uint32_t kTrailFragmentKernel = 0x823;
inline constexpr std::uint32_t kModelVertexKernel = 0x830;
inline constexpr std::uint32_t kModelFragmentKernel = 0x850;

struct Blob {
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
};

// Empty outside the tables.
Blob spriteVertexShader(std::uint32_t index);
Blob spriteFragmentShader(std::uint32_t index);
Blob trailVertexShader(std::uint32_t index);
Blob trailFragmentShader(std::uint32_t index);
Blob modelVertexShader(std::uint32_t index);
Blob modelFragmentShader(std::uint32_t index);

// The effect vertex's layouts: six elements from input slot 0, or seven
// with the life value (a half float, TEXCOORD 3) from input slot 1.
const platform::d3d11::InputElementDesc* spriteLayout(bool withLife, std::uint32_t* count);
// EffectModelVertex: POSITION, NORMAL, COLOR, TEXCOORD (24 bytes).
const platform::d3d11::InputElementDesc* modelLayout(std::uint32_t* count);

// Registers every kernel above with the device stand-in.
void registerKernels();

}  // namespace ovn::effect_shaders
