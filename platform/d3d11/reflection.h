#pragma once
// Shader reflection over shader blobs (shader_blob.h): the stand-in for the
// shader compiler library's reflect call.
//
// Names handed out (buffer, variable, binding and semantic names) point into
// the reflection object and stay valid, and the same, for its whole life:
// callers may key tables on the pointers.
//
// Lookups by index or name never return null: an unknown one returns a
// shared empty object whose getDesc fails with kFail, as the runtime does.
// The buffer and variable objects belong to the reflection (no reference
// counting). Threads: a reflection object may be read from any thread.

#include <cstddef>
#include <cstdint>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/shader_blob.h"

namespace platform::d3d11 {

struct ShaderDesc {
  std::uint32_t version = 0;  // stage << 16 | 0x50 (model 5.0)
  const char* creator = nullptr;
  std::uint32_t flags = 0;
  std::uint32_t constantBuffers = 0;
  std::uint32_t boundResources = 0;
  std::uint32_t inputParameters = 0;
  std::uint32_t outputParameters = 0;
};

struct ShaderBufferDesc {
  const char* name = nullptr;
  std::uint32_t type = kCbufferTypeCbuffer;
  std::uint32_t variables = 0;
  std::uint32_t size = 0;
  std::uint32_t flags = 0;
};

struct ShaderVariableDesc {
  const char* name = nullptr;
  std::uint32_t startOffset = 0;
  std::uint32_t size = 0;
  std::uint32_t flags = 0;
  const void* defaultValue = nullptr;
  std::uint32_t startTexture = 0xFFFFFFFFu;
  std::uint32_t textureSize = 0;
  std::uint32_t startSampler = 0xFFFFFFFFu;
  std::uint32_t samplerSize = 0;
};

struct ShaderInputBindDesc {
  const char* name = nullptr;
  std::uint32_t type = kInputCbuffer;
  std::uint32_t bindPoint = 0;
  std::uint32_t bindCount = 0;
  std::uint32_t flags = 0;
  std::uint32_t returnType = kReturnNone;
  std::uint32_t dimension = 0;
  std::uint32_t numSamples = 0;
};

struct SignatureParameterDesc {
  const char* semanticName = nullptr;
  std::uint32_t semanticIndex = 0;
  std::uint32_t registerIndex = 0;
  std::uint32_t systemValueType = kSystemValueUndefined;
  std::uint32_t componentType = kComponentUnknown;
  std::uint8_t mask = 0;
  std::uint8_t readWriteMask = 0;
  std::uint32_t stream = 0;
  std::uint32_t minPrecision = 0;
};

class ShaderReflectionVariable {
public:
  virtual Result getDesc(ShaderVariableDesc* out) = 0;

protected:
  ~ShaderReflectionVariable() = default;
};

class ShaderReflectionConstantBuffer {
public:
  virtual Result getDesc(ShaderBufferDesc* out) = 0;
  virtual ShaderReflectionVariable* getVariableByIndex(std::uint32_t index) = 0;
  virtual ShaderReflectionVariable* getVariableByName(const char* name) = 0;

protected:
  ~ShaderReflectionConstantBuffer() = default;
};

class ShaderReflection : public Unknown {
public:
  static constexpr InterfaceId kInterfaceId = InterfaceId::ShaderReflection;

  virtual Result getDesc(ShaderDesc* out) = 0;
  virtual ShaderReflectionConstantBuffer* getConstantBufferByIndex(std::uint32_t index) = 0;
  virtual ShaderReflectionConstantBuffer* getConstantBufferByName(const char* name) = 0;
  // A variable of any constant buffer, first buffer first.
  virtual ShaderReflectionVariable* getVariableByName(const char* name) = 0;
  // kInvalidArg for an index past the end or an unknown name.
  virtual Result getResourceBindingDesc(std::uint32_t index, ShaderInputBindDesc* out) = 0;
  virtual Result getResourceBindingDescByName(const char* name, ShaderInputBindDesc* out) = 0;
  virtual Result getInputParameterDesc(std::uint32_t index, SignatureParameterDesc* out) = 0;
  virtual Result getOutputParameterDesc(std::uint32_t index, SignatureParameterDesc* out) = 0;
  // Each pointer may be null; returns x * y * z (0 for other stages).
  virtual std::uint32_t getThreadGroupSize(std::uint32_t* x, std::uint32_t* y, std::uint32_t* z) = 0;
};

// Reflects a shader blob. kInvalidArg for null arguments or a blob the
// parser refuses (nothing is written to out then).
Result reflect(const void* bytecode, std::size_t size, ShaderReflection** out);

}  // namespace platform::d3d11
