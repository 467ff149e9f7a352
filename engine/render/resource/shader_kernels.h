#pragma once
// The computations of the built-in shaders as C++ kernels: one function per
// built-in vertex and pixel shader, found by the kernel id its blob carries
// (builtin_shaders.h). They are what the shaders compute per vertex or per
// pixel: registered with the graphics device stand-in (registerKernels, at
// the shader manager's set-up), they are what its rasteriser runs for the
// built-in programs when it executes draws; the tests also run them
// directly, to check that what a program is given (constants, inputs,
// textures) yields what the shader computes.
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

#include "platform/d3d11/raster.h"

namespace ovn::shader_kernels {

// The kernels' registers, constants and textures are the device stand-in's
// (platform/d3d11/raster.h), so the same functions run there.
using Float4 = platform::d3d11::KernelFloat4;
// The textures a pixel kernel samples, by bind point (t0, t1, t2): the
// filtered texel at (u, v), cube textures at the direction (u, v, w);
// (0, 0, 0, 0) for a slot without a texture.
using TextureSource = platform::d3d11::KernelTextures;
using KernelIo = platform::d3d11::KernelIo;
// Computes one vertex or pixel. Returns false when a pixel kernel discards
// the pixel; vertex kernels always return true.
using ShaderKernel = platform::d3d11::ShaderKernel;

// The kernel of a built-in shader's kernel id; null for any other id.
ShaderKernel findKernel(std::uint32_t kernelId);
// Registers every built-in kernel under its kernel id with the device
// stand-in (again: the same functions).
void registerKernels();

// s * s * (3 - 2 s), the smoothing the distance-field shaders use.
float smooth(float s);
// Clamps to 0..1; NaN gives 0, as the shaders' saturate does.
float saturate(float x);
// Hue (0 to 1, from the largest channel), saturation (max - min) / max and
// value max of an RGB colour, in x, y, z (w 0).
Float4 rgbToHsv(float r, float g, float b);

}  // namespace ovn::shader_kernels
