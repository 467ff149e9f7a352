#pragma once
// Shader blobs: the stand-in's precompiled shader container.
//
// A blob describes one shader the way the device and the reflection call
// need it: its stage, a kernel id (which program it is), its input and output
// signatures, its constant buffers with their variables (names, offsets,
// sizes), its resource bindings (constant buffers, textures, samplers, data
// buffers and unordered-access views with their slots) and, for compute
// shaders, the thread-group size. There is no code in it.
//
// Blobs are written from C++ declaration tables (ShaderDecl). Built-in
// shaders are compiled into constant byte arrays at build time:
//
//   inline constexpr SignatureDecl kCopyInputs[] = {parameter("POSITION", 0, 0), ...};
//   inline constexpr ShaderDecl kCopyVs = graphicsShader(kStageVertex, 20, kCopyInputs, kCopyOutputs);
//   inline constexpr auto kCopyVsBlob = compileShaderBlob<kCopyVs>();
//
// compileShaderBlob refuses (at compile time) a declaration that the parser
// would reject. Tests and tools write blobs at run time with writeShaderBlob.
//
// Byte layout (little-endian; a string is a u8 length 1-255 and that many
// bytes, none of them 0):
//   header, 36 bytes: "OVSB", u16 version (1), u8 stage, u8 0, u32 kernel id,
//     u32 group x, y, z, u32 total size (the blob's size), u16 input count,
//     u16 output count, u16 constant-buffer count, u16 binding count;
//   inputs, then outputs: string semantic, u32 semantic index, u32 register,
//     u32 system value, u32 component type, u8 mask, u8 read-write mask,
//     u8 stream, u8 min precision;
//   constant buffers: string name, u32 type, u32 size, u32 flags, u16
//     variable count, then the variables: string name, u32 start offset,
//     u32 size, u32 flags;
//   bindings: string name, u32 type, u32 bind point, u32 bind count, u32
//     flags, u32 return type, u32 dimension, u32 sample count (the element
//     stride of structured buffers).
// Nothing may follow the last binding.
//
// Rules a valid blob keeps (validateShaderBlob): a known stage; a compute
// shader has a group size of 1-1024 x 1-1024 x 1-64 with at most 1024
// threads and no signatures, other stages a group size of 0; at most 32
// parameters per signature, each with a register below 32, a mask of 1-15 and
// a semantic+index unique within the signature (letter case ignored); at most
// 64 constant buffers with unique names; a constant buffer of type cbuffer is
// a multiple of 16 bytes, at most 65536; every variable lies inside its
// buffer and has a unique name there; at most 256 bindings with unique names,
// a count of at least 1 and slots inside the stage's range (b0-13, t0-127,
// s0-15, u0-63) not overlapping another binding of the same register class;
// unordered-access bindings only in pixel and compute shaders; every
// constant buffer of type cbuffer has exactly one binding of type cbuffer
// with its name and every cbuffer binding names such a buffer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::d3d11 {

// Stages, numbered as the reflection's version field encodes them.
enum ShaderStage : std::uint32_t {
  kStagePixel = 0,
  kStageVertex = 1,
  kStageGeometry = 2,
  kStageCompute = 5,
};

// Constant-buffer types.
enum CbufferType : std::uint32_t {
  kCbufferTypeCbuffer = 0,
  kCbufferTypeTbuffer = 1,
  kCbufferTypeInterfacePointers = 2,
  kCbufferTypeResourceBindInfo = 3,
};

// Binding (shader input) types.
enum ShaderInputType : std::uint32_t {
  kInputCbuffer = 0,
  kInputTbuffer = 1,
  kInputTexture = 2,
  kInputSampler = 3,
  kInputUavRwTyped = 4,
  kInputStructured = 5,
  kInputUavRwStructured = 6,
  kInputByteAddress = 7,
  kInputUavRwByteAddress = 8,
  kInputUavAppendStructured = 9,
  kInputUavConsumeStructured = 10,
  kInputUavRwStructuredWithCounter = 11,
};

// Binding dimensions use the shader-resource-view numbering of types.h
// (kSrvDimensionBuffer 1, kSrvDimensionTexture2D 4, ...).

enum ResourceReturnType : std::uint32_t {
  kReturnNone = 0,
  kReturnUnorm = 1,
  kReturnSnorm = 2,
  kReturnSint = 3,
  kReturnUint = 4,
  kReturnFloat = 5,
  kReturnMixed = 6,
};

enum RegisterComponentType : std::uint32_t {
  kComponentUnknown = 0,
  kComponentUint32 = 1,
  kComponentSint32 = 2,
  kComponentFloat32 = 3,
};

enum SystemValue : std::uint32_t {
  kSystemValueUndefined = 0,
  kSystemValuePosition = 1,
  kSystemValueVertexId = 6,
  kSystemValueInstanceId = 8,
  kSystemValueTarget = 64,
  kSystemValueDepth = 65,
};

// Variable flags: the shader reads the variable.
inline constexpr std::uint32_t kVariableUsed = 2;

// ---------------------------------------------------------------------------
// Declaration tables (constexpr-friendly).

struct SignatureDecl {
  const char* semantic = nullptr;
  std::uint32_t semanticIndex = 0;
  std::uint32_t registerIndex = 0;
  std::uint32_t componentType = kComponentFloat32;
  std::uint8_t mask = 0xF;
  std::uint32_t systemValue = kSystemValueUndefined;
};

struct VariableDecl {
  const char* name = nullptr;
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  std::uint32_t flags = kVariableUsed;
};

// A constant buffer of type cbuffer gets its binding (slot bindPoint) from
// the writer; other types have none.
struct ConstantBufferDecl {
  const char* name = nullptr;
  std::uint32_t size = 0;
  std::uint32_t bindPoint = 0;
  std::span<const VariableDecl> variables;
  std::uint32_t type = kCbufferTypeCbuffer;
  std::uint32_t flags = 0;
};

// Textures, samplers, data buffers and unordered-access views.
struct BindingDecl {
  const char* name = nullptr;
  std::uint32_t type = kInputTexture;
  std::uint32_t bindPoint = 0;
  std::uint32_t dimension = 0;  // SrvDimension; 0 for samplers
  std::uint32_t returnType = kReturnNone;
  std::uint32_t numSamples = 0;  // structured buffers: element stride
  std::uint32_t bindCount = 1;
  std::uint32_t flags = 0;
};

struct ShaderDecl {
  std::uint32_t stage = kStageVertex;
  std::uint32_t kernelId = 0;
  std::span<const SignatureDecl> inputs;
  std::span<const SignatureDecl> outputs;
  std::span<const ConstantBufferDecl> constantBuffers;
  std::span<const BindingDecl> bindings;
  std::uint32_t groupX = 0;
  std::uint32_t groupY = 0;
  std::uint32_t groupZ = 0;
};

// Builders for the tables: every field set, the usual ones by default.
constexpr SignatureDecl parameter(const char* semantic, std::uint32_t semanticIndex, std::uint32_t registerIndex,
                                  std::uint32_t systemValue = kSystemValueUndefined, std::uint8_t mask = 0xF,
                                  std::uint32_t componentType = kComponentFloat32) {
  SignatureDecl p;
  p.semantic = semantic;
  p.semanticIndex = semanticIndex;
  p.registerIndex = registerIndex;
  p.systemValue = systemValue;
  p.mask = mask;
  p.componentType = componentType;
  return p;
}

constexpr VariableDecl variable(const char* name, std::uint32_t offset, std::uint32_t size,
                                std::uint32_t flags = kVariableUsed) {
  VariableDecl v;
  v.name = name;
  v.offset = offset;
  v.size = size;
  v.flags = flags;
  return v;
}

// A cbuffer bound at slot bindPoint.
constexpr ConstantBufferDecl constantBuffer(const char* name, std::uint32_t size, std::uint32_t bindPoint,
                                            std::span<const VariableDecl> variables) {
  ConstantBufferDecl c;
  c.name = name;
  c.size = size;
  c.bindPoint = bindPoint;
  c.variables = variables;
  return c;
}

// The element layout of a structured buffer, as reflection lists it.
constexpr ConstantBufferDecl bindInfo(const char* name, std::uint32_t size) {
  ConstantBufferDecl c;
  c.name = name;
  c.size = size;
  c.type = kCbufferTypeResourceBindInfo;
  return c;
}

constexpr BindingDecl binding(const char* name, std::uint32_t type, std::uint32_t bindPoint, std::uint32_t dimension,
                              std::uint32_t returnType, std::uint32_t numSamples = 0, std::uint32_t bindCount = 1) {
  BindingDecl b;
  b.name = name;
  b.type = type;
  b.bindPoint = bindPoint;
  b.dimension = dimension;
  b.returnType = returnType;
  b.numSamples = numSamples;
  b.bindCount = bindCount;
  return b;
}

// Dimensions: the SrvDimension numbers of types.h (4: 2D, 9: cube, 1: buffer).
constexpr BindingDecl texture(const char* name, std::uint32_t slot, std::uint32_t dimension = 4,
                              std::uint32_t returnType = kReturnFloat) {
  return binding(name, kInputTexture, slot, dimension, returnType, 0xFFFFFFFFu);
}
constexpr BindingDecl sampler(const char* name, std::uint32_t slot) {
  return binding(name, kInputSampler, slot, 0, kReturnNone);
}
constexpr BindingDecl structuredBuffer(const char* name, std::uint32_t slot, std::uint32_t stride) {
  return binding(name, kInputStructured, slot, 1, kReturnMixed, stride);
}
constexpr BindingDecl typedBuffer(const char* name, std::uint32_t slot, std::uint32_t returnType = kReturnFloat) {
  return binding(name, kInputTexture, slot, 1, returnType);
}

constexpr ShaderDecl graphicsShader(std::uint32_t stage, std::uint32_t kernelId, std::span<const SignatureDecl> inputs,
                                    std::span<const SignatureDecl> outputs,
                                    std::span<const ConstantBufferDecl> constantBuffers = {},
                                    std::span<const BindingDecl> bindings = {}) {
  ShaderDecl s;
  s.stage = stage;
  s.kernelId = kernelId;
  s.inputs = inputs;
  s.outputs = outputs;
  s.constantBuffers = constantBuffers;
  s.bindings = bindings;
  return s;
}

constexpr ShaderDecl computeShader(std::uint32_t kernelId, std::span<const ConstantBufferDecl> constantBuffers,
                                   std::span<const BindingDecl> bindings, std::uint32_t groupX,
                                   std::uint32_t groupY, std::uint32_t groupZ) {
  ShaderDecl s;
  s.stage = kStageCompute;
  s.kernelId = kernelId;
  s.constantBuffers = constantBuffers;
  s.bindings = bindings;
  s.groupX = groupX;
  s.groupY = groupY;
  s.groupZ = groupZ;
  return s;
}

enum class ShaderBlobError : std::uint32_t {
  None,
  TooSmall,
  BadMagic,
  BadVersion,
  BadStage,
  SizeMismatch,
  Truncated,
  BadString,
  BadGroupSize,
  BadSignature,
  BadConstantBuffer,
  BadVariable,
  BadBinding,
  DuplicateName,
  TooMany,
  TrailingBytes,
};

inline constexpr std::uint16_t kShaderBlobVersion = 1;
inline constexpr std::size_t kShaderBlobHeaderSize = 36;

// Writes the blob of decl into out when it fits capacity (out may be null)
// and returns the blob's size in bytes either way. A string that cannot be
// stored (null, empty, longer than 255 bytes) is written empty, which the
// validator refuses.
constexpr std::size_t writeShaderBlob(const ShaderDecl& decl, std::uint8_t* out, std::size_t capacity);
constexpr std::size_t shaderBlobSize(const ShaderDecl& decl) { return writeShaderBlob(decl, nullptr, 0); }
std::vector<std::uint8_t> writeShaderBlob(const ShaderDecl& decl);

// Checks every rule above against the bytes given; never reads outside them.
constexpr ShaderBlobError validateShaderBlob(const std::uint8_t* data, std::size_t size);

namespace detail {
// Not constexpr: reaching it stops a constant evaluation, so an invalid
// declaration fails to compile.
void invalidShaderDeclaration();
}  // namespace detail

template <const ShaderDecl& Decl>
consteval auto compileShaderBlob() {
  std::array<std::uint8_t, shaderBlobSize(Decl)> blob{};
  writeShaderBlob(Decl, blob.data(), blob.size());
  if (validateShaderBlob(blob.data(), blob.size()) != ShaderBlobError::None) detail::invalidShaderDeclaration();
  return blob;
}

// ---------------------------------------------------------------------------
// The parsed form.

struct ShaderBlob {
  struct Parameter {
    std::string semantic;
    std::uint32_t semanticIndex = 0;
    std::uint32_t registerIndex = 0;
    std::uint32_t systemValue = 0;
    std::uint32_t componentType = 0;
    std::uint8_t mask = 0;
    std::uint8_t readWriteMask = 0;
    std::uint8_t stream = 0;
    std::uint8_t minPrecision = 0;
  };
  struct Variable {
    std::string name;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
  };
  struct ConstantBuffer {
    std::string name;
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    std::vector<Variable> variables;
  };
  struct Binding {
    std::string name;
    std::uint32_t type = 0;
    std::uint32_t bindPoint = 0;
    std::uint32_t bindCount = 0;
    std::uint32_t flags = 0;
    std::uint32_t returnType = 0;
    std::uint32_t dimension = 0;
    std::uint32_t numSamples = 0;
  };

  std::uint32_t stage = 0;
  std::uint32_t kernelId = 0;
  std::uint32_t groupX = 0;
  std::uint32_t groupY = 0;
  std::uint32_t groupZ = 0;
  std::vector<Parameter> inputs;
  std::vector<Parameter> outputs;
  std::vector<ConstantBuffer> constantBuffers;
  std::vector<Binding> bindings;
};

// Validates, then fills out; on failure out is left empty and the reason is
// returned. data may be null only with size 0.
ShaderBlobError parseShaderBlob(const void* data, std::size_t size, ShaderBlob* out);

}  // namespace platform::d3d11

#include "platform/d3d11/shader_blob_detail.h"
