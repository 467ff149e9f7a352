#pragma once
// The renderer's own shaders: 19 vertex shaders and 41 pixel shaders held as
// compiled blobs in the program, and the table of the 46 programs that pair
// them (program id -> vertex shader index, pixel shader index).
//
// Each blob declares what the shader objects reflect: the input signature
// (named after the built-in vertex layout the vertex shader is paired with),
// the output signature, the constant buffer "$Globals" at b0 with its
// variables at their packed offsets, textures at t0, t1, t2 and samplers at
// s0, s1, s2 in the order the shader samples them, and "jointTable" (a buffer
// of float4 rows) at t0 of the skinned vertex shaders. The kernel id of a
// blob names the C++ kernel that computes the shader (shader_kernels.h):
// kVertexKernelBase + index or kPixelKernelBase + index.
//
// Threads: constant tables, readable from any thread.

#include <cstddef>
#include <cstdint>

namespace ovn::builtin_shaders {

inline constexpr std::uint32_t kVertexShaderCount = 19;
inline constexpr std::uint32_t kFragmentShaderCount = 41;
inline constexpr std::uint32_t kProgramCount = 46;

inline constexpr std::uint32_t kVertexKernelBase = 0x100;
inline constexpr std::uint32_t kPixelKernelBase = 0x200;

struct Bytecode {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// One program: its id and the indices of its two shaders.
struct ProgramRecord {
  std::int32_t id;
  std::int32_t vertexShader;
  std::int32_t fragmentShader;
};

// The blob of a built-in shader; empty outside the table.
Bytecode vertexShader(std::uint32_t index);
Bytecode fragmentShader(std::uint32_t index);
// The built-in vertex layout (GraphicsDevice::getVertexLayout) a vertex
// shader's input layout is built from; 0 outside the table.
std::uint32_t vertexLayout(std::uint32_t index);
// The program record of table row index (row i holds id i); null outside.
const ProgramRecord* program(std::uint32_t index);

}  // namespace ovn::builtin_shaders
