#pragma once
// The computations of the built-in shaders as C++ kernels: one function per
// built-in vertex and pixel shader, found by the kernel id its blob carries
// (builtin_shaders.h). They are what the shaders compute per vertex or per
// pixel. Today only the tests run them, to check that what a program is
// given (constants, inputs, textures) yields what the shader computes; the
// graphics device stand-in's draw and compute dispatch is meant to run some
// of them once it executes shaders, so nothing in the game calls them yet.
//
// A kernel sees registers, as the shader does: its inputs and outputs in the
// order of its signatures (register i is element i), its "$Globals" block as
// the bytes of the constant buffer at the reflected offsets (a matrix is four
// rows of four floats; a point is a row vector multiplied on the left), the
// float4 rows of the buffer at t0 of the vertex stage ("jointTable"), and the
// textures of the pixel stage through a TextureSource. Integer inputs
// (BLENDINDICES) arrive as float values. Reads outside the given spans yield
// 0 and writes outside them are dropped, so a short block or signature
// cannot make a kernel touch other memory.
//
// Threads: kernels keep no state.

#include <cstdint>
#include <span>

namespace ovn::shader_kernels {

struct Float4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

// The textures a pixel kernel samples, by bind point (t0, t1, t2).
class TextureSource {
public:
  // The filtered texel at (u, v); cube textures take the direction (u, v, w).
  // (0, 0, 0, 0) for a slot without a texture.
  virtual Float4 sample(std::uint32_t slot, float u, float v, float w) const = 0;

protected:
  ~TextureSource() = default;
};

struct KernelIo {
  std::span<const std::uint8_t> constants;  // "$Globals"
  std::span<const Float4> inputs;
  std::span<Float4> outputs;
  std::span<const Float4> dataBuffer;       // vertex stage: the buffer at t0
  const TextureSource* textures = nullptr;  // pixel stage; null samples (0, 0, 0, 0)
  float depth = 0.0f;                       // SV_DEPTH written by the depth shader
};

// Computes one vertex or pixel. Returns false when a pixel kernel discards
// the pixel; vertex kernels always return true.
using ShaderKernel = bool (*)(KernelIo& io);

// The kernel of a built-in shader's kernel id; null for any other id.
ShaderKernel findKernel(std::uint32_t kernelId);

// s * s * (3 - 2 s), the smoothing the distance-field shaders use.
float smooth(float s);
// Clamps to 0..1; NaN gives 0, as the shaders' saturate does.
float saturate(float x);
// Hue (0 to 1, from the largest channel), saturation (max - min) / max and
// value max of an RGB colour, in x, y, z (w 0).
Float4 rgbToHsv(float r, float g, float b);

}  // namespace ovn::shader_kernels
