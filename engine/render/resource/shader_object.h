#pragma once
// Shader objects: one compiled shader (its blob, not owned) with what drawing
// needs of its reflection: a GPU buffer per constant buffer, the buffer
// resources it reads as data ("data buffers", such as a joint table), and
// its texture bindings. VertexShader, FragmentShader (pixel stage) and
// ComputeShader add the device's stage object.
//
// Constants are not written into the GPU buffers directly. While a program
// using the shader is begun on a RenderContext, the context holds a CPU
// staging block per stage (allocConstantBlock): the constant buffers' bytes
// one after another, then one region per data-buffer slot as large as the
// data buffer registered under the slot's name on the context. Each region
// is registered on the context under the reflection's own name pointer, so
// two shaders never share a region even when their buffers' names are
// equal. setConstant writes into those regions by variable name; upload
// copies them into the GPU buffers before each draw.
//
// Lifetime: constructed with the blob, created once on the graphics
// context's device (create), released at shutdown or by the owner. The
// blob must outlive the object.
//
// Threads: created on one thread; afterwards read-only while drawing, so
// one shader may be used on several render contexts at once (the per-draw
// state lives in the contexts). The only shared write is a data-buffer
// slot's assigned flag (set, never cleared), which is atomic.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/render/device/vertex_layout.h"
#include "platform/d3d11/reflection.h"

namespace platform::d3d11 {
class Buffer;
class ComputeShader;
class InputLayout;
class PixelShader;
class VertexShader;
}  // namespace platform::d3d11

namespace ovn {

class DataBufferParam;
class RenderContext;

// A variable as findVariable describes it.
struct ShaderVariableInfo {
  const char* name = nullptr;  // the reflection's (or the data slot's) name
  std::uint32_t kind = 0;      // kKindConstant or kKindDataBuffer
  std::uint32_t offset = 0;    // bytes into the staging block
  std::uint32_t size = 0;      // bytes
  std::uint32_t flags = 0;
};

class ShaderObject {
public:
  static constexpr std::uint32_t kKindConstant = 0;
  static constexpr std::uint32_t kKindDataBuffer = 1;
  // Offset and size of data-buffer variables, which live outside the
  // constant buffers.
  static constexpr std::uint32_t kMarker = 0xDEADBEEFu;
  // Stride of a data buffer that is not structured (a float4 per element).
  static constexpr std::uint32_t kTypedStride = 16;
  static constexpr const char* kBlockTag = "Constant/Data_Buffer";

  // One constant buffer of type cbuffer.
  struct ConstantBufferSlot {
    platform::d3d11::ShaderBufferDesc bufferDesc_;
    platform::d3d11::ShaderInputBindDesc bindDesc_;  // the binding of the same name
    platform::d3d11::Buffer* buffer_ = nullptr;      // owned
    std::uint32_t blockOffset_ = 0;                  // start in the staging block
  };

  // One buffer resource the shader reads as data.
  struct DataBufferSlot {
    DataBufferSlot() = default;
    DataBufferSlot(const DataBufferSlot& other);
    DataBufferSlot& operator=(const DataBufferSlot& other);

    // Marks the slot assigned and registers param's buffer and view on the
    // context under the slot's name.
    void assign(RenderContext& context, const DataBufferParam& param);
    bool assigned() const { return assigned_.load(std::memory_order_relaxed) != 0; }

    const char* name_ = nullptr;  // the binding's name, owned by the reflection
    std::uint32_t nameId_ = 0;
    // Structured buffers: the binding's element stride; others kTypedStride.
    std::uint32_t stride_ = kTypedStride;
    std::uint32_t blockOffset_ = 0;  // the constant buffers' total size
    platform::d3d11::ShaderInputBindDesc bindDesc_;
    std::atomic<std::uint8_t> assigned_{0};
  };

  struct TextureSlot {
    std::uint32_t nameId_ = 0;
    platform::d3d11::ShaderInputBindDesc bindDesc_;
  };

  ShaderObject(const void* bytecode, std::uint32_t size) : ShaderObject(-1, bytecode, size) {}
  ShaderObject(std::int32_t id, const void* bytecode, std::uint32_t size)
      : id_(id), bytecode_(bytecode), bytecodeSize_(size) {}
  // Runs ShaderObject::release.
  virtual ~ShaderObject();
  ShaderObject(const ShaderObject&) = delete;
  ShaderObject& operator=(const ShaderObject&) = delete;

  // Reflects the blob and makes one GPU buffer per constant buffer; lists
  // the data-buffer and texture bindings. False (everything released) when
  // there is no graphics context, the blob does not reflect or a buffer
  // cannot be made.
  virtual bool create();
  // Releases the reflection and the constant buffers and empties the
  // constant-buffer and data-buffer lists; the texture slots stay.
  virtual void release();

  // ---- Constants (only while a program using this shader is begun on
  // context) ----
  // The first constant buffer with a variable of that name gets the bytes
  // at the variable's offset, at most the variable's size. Otherwise the
  // first data-buffer slot whose name starts name gets its whole region (at
  // most byteCount bytes). False, writing nothing, when neither exists, when
  // no staging block of this shader is registered on context, or source is
  // null.
  bool setConstant(RenderContext& context, const char* name, const void* source, std::uint64_t byteCount);
  // Describes a variable by name (context may be null; it gives an assigned
  // data buffer's byte width as its size).
  bool findVariable(const RenderContext* context, const char* name, ShaderVariableInfo* out);
  // Counts variables across the constant buffers in order.
  bool getVariableByIndex(std::uint32_t index, ShaderVariableInfo* out);
  bool getDataSlotInfo(std::uint32_t index, ShaderVariableInfo* out) const;
  // Constants: info.size bytes to block + info.offset, nothing when that
  // lies outside the constant buffers. Data buffers: into the region
  // registered under info.name, at most its size and info.size.
  void writeVariable(RenderContext& context, void* block, const void* source, const ShaderVariableInfo& info);

  bool findDataSlot(std::uint32_t nameId, std::uint32_t* bindPoint) const;
  bool hasDataSlot(std::uint32_t nameId) const;
  bool findTextureSlot(std::uint32_t nameId, std::uint32_t* bindPoint) const;
  // The slot whose name id is param's: assigned (DataBufferSlot::assign).
  // Nothing without such a slot.
  void assignDataBuffer(RenderContext& context, const DataBufferParam& param);

  // ---- Staging blocks ----
  // Bytes of a block on context: the constant buffers, then the data
  // regions as large as the data buffers registered on context. 0 for a
  // shader with nothing to hold.
  std::uint64_t constantBlockSize(RenderContext& context) const;
  // Allocates (current allocator, kBlockTag) and registers the block for
  // context; null when the layout is empty or allocation fails (nothing is
  // registered then).
  void* allocConstantBlock(RenderContext& context);
  // Unregisters the regions and the named data buffers; frees block.
  void freeConstantBlock(RenderContext& context, void* block);
  // Copies each constant buffer's bytes into its GPU buffer, and each
  // assigned data region into the data buffer registered under its name
  // (when the region holds the whole buffer). True.
  bool upload(RenderContext& context, const void* block);
  // UpdateSubresource of the constant-buffer slot's buffer from source.
  void updateConstantBuffer(RenderContext& context, const void* source, std::uint32_t slot);

  // ---- Signature (the input-layout builder reads these) ----
  // The input-parameter count, -1 when the shader cannot describe itself.
  std::int32_t getInputCount() const;
  // Semantic name of input index (null on failure) and its semantic index.
  const char* getInputName(std::uint32_t index, std::uint32_t* semanticIndex) const;

  std::int32_t id() const { return id_; }
  const void* bytecode() const { return bytecode_; }
  std::uint32_t bytecodeSize() const { return bytecodeSize_; }
  platform::d3d11::ShaderReflection* reflection() const { return reflection_; }
  const std::vector<ConstantBufferSlot>& constantBuffers() const { return constantBuffers_; }
  const std::vector<DataBufferSlot>& dataBufferSlots() const { return dataBufferSlots_; }
  const std::vector<TextureSlot>& textureSlots() const { return textureSlots_; }

protected:
  void bindConstantBuffers(platform::d3d11::DeviceContext* context, std::uint32_t stage) const;
  void bindDataBuffers(RenderContext& context, std::uint32_t stage) const;

  std::int32_t id_ = -1;
  platform::d3d11::ShaderReflection* reflection_ = nullptr;
  std::vector<ConstantBufferSlot> constantBuffers_;
  std::vector<DataBufferSlot> dataBufferSlots_;
  std::vector<TextureSlot> textureSlots_;
  const void* bytecode_ = nullptr;
  std::uint32_t bytecodeSize_ = 0;
  // Bytes of the constant buffers together (the start of the data regions).
  std::uint32_t constantBytes_ = 0;
};

class VertexShader final : public ShaderObject, public VertexShaderInputs {
public:
  VertexShader(const void* bytecode, std::uint32_t size) : ShaderObject(bytecode, size) {}
  VertexShader(std::int32_t id, const void* bytecode, std::uint32_t size) : ShaderObject(id, bytecode, size) {}
  VertexShader(std::int32_t id, const void* bytecode, std::uint32_t size, std::uint32_t layoutIndex)
      : ShaderObject(id, bytecode, size), layoutIndex_(layoutIndex) {}
  ~VertexShader() override;

  bool create() override;
  void release() override;

  // Sets the shader, its constant buffers, the views of its assigned data
  // buffers registered on context, and inputLayout.
  void bind(RenderContext& context, platform::d3d11::InputLayout* inputLayout) const;

  std::int32_t getInputCount() const override { return ShaderObject::getInputCount(); }
  const char* getInputName(std::uint32_t index, std::uint32_t* semanticIndex) const override {
    return ShaderObject::getInputName(index, semanticIndex);
  }
  // Register of the input with exactly this semantic name and index, -1
  // when there is none.
  std::int32_t findInputRegister(const char* semanticName, std::uint32_t semanticIndex) const override;
  const void* getBytecode() const override { return bytecode_; }
  std::uint32_t getBytecodeSize() const override { return bytecodeSize_; }

  std::uint32_t layoutIndex_ = 0;  // built-in vertex layout (GraphicsDevice::getVertexLayout)
  platform::d3d11::VertexShader* vertexShader_ = nullptr;
};

class FragmentShader final : public ShaderObject {
public:
  using ShaderObject::ShaderObject;
  ~FragmentShader() override;

  bool create() override;
  void release() override;

  // Sets the shader, unbinds the views at its texture slots (draw code binds
  // its textures after this), sets its constant buffers and the views of
  // its assigned data buffers.
  void bind(RenderContext& context) const;

  platform::d3d11::PixelShader* pixelShader_ = nullptr;
};

class ComputeShader final : public ShaderObject {
public:
  using ShaderObject::ShaderObject;
  ~ComputeShader() override;

  bool create() override;
  void release() override;

  // Sets the shader and its constant buffers.
  void bind(RenderContext& context) const;

  platform::d3d11::ComputeShader* computeShader_ = nullptr;
};

}  // namespace ovn
