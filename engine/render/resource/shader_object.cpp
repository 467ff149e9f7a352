/*
 * Wraps one compiled shader: reflection on the bytecode yields lists of constant buffers, data
 * buffers and textures, and the derived classes add the stage object that D3D11 binds. For a draw,
 * data and control pass through a RenderContext: assignDataBuffer registers buffers by name,
 * allocConstantBlock makes one CPU block and binds its regions under the same names, setConstant
 * or writeVariable fill it, upload copies it to the GPU buffers, bind sets the stage, and
 * freeConstantBlock undoes the names. Buffers have to be assigned before the block is allocated,
 * because the block is sized from what the context knows at that moment. The slot lists belong to
 * the shader object, while regions and registered data buffers belong to the context.
 */
#include "engine/render/resource/shader_object.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/gpu_buffer.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

// Stage selectors for the two binding helpers near the end; a value outside these three binds
// nothing.
constexpr std::uint32_t kShaderObjectStageVertex = 0;
constexpr std::uint32_t kShaderObjectStagePixel = 1;
constexpr std::uint32_t kStageCompute = 2;

// Decides which bound resources become texture slots in create. A dimension that is neither one of
// these four nor a plain buffer gets no slot at all, so lookups by name id will not find it.
bool isTextureDimension(std::uint32_t dimension) {
  return dimension == d3d::kSrvDimensionTexture1D || dimension == d3d::kSrvDimensionTexture2D ||
         dimension == d3d::kSrvDimensionTexture3D || dimension == d3d::kSrvDimensionTextureCube;
}

// name starts with prefix (compared over the prefix's length).
bool startsWith(const char* name, const char* prefix) {
  return name && prefix && std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// The first constant buffer with a variable of that name, with the
// variable's description; null when none has it.
const ShaderObject::ConstantBufferSlot* findConstantVariable(d3d::ShaderReflection* reflection,
                                                             const std::vector<ShaderObject::ConstantBufferSlot>& slots,
                                                             const char* name, d3d::ShaderVariableDesc* variable) {
  // No null checks are needed along this chain: for an unknown name D3D11 reflection returns a
  // placeholder object whose getDesc fails, which simply moves the search to the next buffer.
  for (const ShaderObject::ConstantBufferSlot& slot : slots) {
    auto* buffer = reflection->getConstantBufferByName(slot.bufferDesc_.name);
    if (d3d::succeeded(buffer->getVariableByName(name)->getDesc(variable))) return &slot;
  }
  return nullptr;
}

// The first data-buffer slot whose name starts name; null when none does.
const ShaderObject::DataBufferSlot* findDataSlotOf(const std::vector<ShaderObject::DataBufferSlot>& slots,
                                                   const char* name) {
  // The slot's name has to be a prefix of the searched name, not the reverse, so a slot "gBones"
  // answers for "gBones[2].row". The first match in binding order wins, even if a later slot has a
  // longer matching name.
  for (const ShaderObject::DataBufferSlot& slot : slots) {
    if (startsWith(name, slot.name_)) return &slot;
  }
  return nullptr;
}

}  // namespace

// ---- DataBufferSlot ----

ShaderObject::DataBufferSlot::DataBufferSlot(const DataBufferSlot& other)
    : name_(other.name_),
      nameId_(other.nameId_),
      stride_(other.stride_),
      blockOffset_(other.blockOffset_),
      bindDesc_(other.bindDesc_),
      assigned_(other.assigned_.load(std::memory_order_relaxed)) {}

// Written out by hand because std::atomic cannot be copied, and slots are stored by value in a
// std::vector. The flag is copied as a plain value; the slot as a whole is not copied atomically.
ShaderObject::DataBufferSlot& ShaderObject::DataBufferSlot::operator=(const DataBufferSlot& other) {
  name_ = other.name_;
  nameId_ = other.nameId_;
  stride_ = other.stride_;
  blockOffset_ = other.blockOffset_;
  bindDesc_ = other.bindDesc_;
  assigned_.store(other.assigned_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  return *this;
}

// The flag belongs to the shader and is shared by all contexts, while the buffer and view are
// registered in this one context. Nothing here sets the flag back, so upload and bindDataBuffers
// test it first and then still ask their own context for the buffer or view.
void ShaderObject::DataBufferSlot::assign(RenderContext& context, const DataBufferParam& param) {
  assigned_.store(1, std::memory_order_relaxed);
  context.registerDataBuffer(name_, param.buffer_.buffer_, param.buffer_.view_);
}

// ---- Creation ----

ShaderObject::~ShaderObject() { ShaderObject::release(); }

// Can be called again on a live object, since it starts by dropping the earlier state. Returns
// false with the reflection and the constant and data-buffer lists empty on failure. The derived
// create methods rely on success also meaning that a current device existed.
bool ShaderObject::create() {
  ShaderObject::release();  // empties the constant and data-buffer lists
  // Cleared separately because release leaves the texture list as it is; without this a second
  // create would append duplicates.
  textureSlots_.clear();
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!device || d3d::failed(d3d::reflect(bytecode_, bytecodeSize_, &reflection_))) {
    reflection_ = nullptr;
    return false;
  }

  d3d::ShaderDesc desc;
  if (d3d::failed(reflection_->getDesc(&desc))) {
    ShaderObject::release();
    return false;
  }

  // One slot and one GPU buffer per constant buffer of type cbuffer, laid
  // out one after another in the staging block.
  std::uint64_t total = 0;
  constantBuffers_.reserve(desc.constantBuffers);
  for (std::uint32_t i = 0; i < desc.constantBuffers; ++i) {
    ConstantBufferSlot slot;
    if (d3d::failed(reflection_->getConstantBufferByIndex(i)->getDesc(&slot.bufferDesc_))) {
      ShaderObject::release();
      return false;
    }
    // Reflection also reports structured buffers in this list, under another type. They get their
    // slots from the bound resources further down.
    if (slot.bufferDesc_.type != d3d::kCbufferTypeCbuffer) continue;
    if (d3d::failed(reflection_->getResourceBindingDescByName(slot.bufferDesc_.name, &slot.bindDesc_))) {
      ShaderObject::release();
      return false;
    }
    d3d::BufferDesc buffer;
    buffer.byteWidth = slot.bufferDesc_.size;
    buffer.usage = d3d::kUsageDefault;
    buffer.bindFlags = d3d::kBindConstantBuffer;
    if (d3d::failed(device->createBuffer(buffer, nullptr, &slot.buffer_))) {
      ShaderObject::release();
      return false;
    }
    // Offsets are running sums: buffers of 64 and 208 bytes land at 0 and 64, and the total
    // becomes 272. The sum is kept in 64 bits and narrowed only once the loop is done.
    slot.blockOffset_ = static_cast<std::uint32_t>(total);
    total += slot.bufferDesc_.size;
    // The list's copy of the pointer is the one that release frees. That is why the failure exits
    // in later rounds can call release and lose no buffer made so far.
    constantBuffers_.push_back(slot);
  }
  // At most 64 buffers of at most 64 KiB each: the total fits 32 bits.
  constantBytes_ = static_cast<std::uint32_t>(total);

  for (std::uint32_t i = 0; i < desc.boundResources; ++i) {
    d3d::ShaderInputBindDesc binding;
    if (d3d::failed(reflection_->getResourceBindingDesc(i, &binding))) {
      ShaderObject::release();
      return false;
    }
    if (binding.dimension == d3d::kSrvDimensionBuffer) {
      DataBufferSlot slot;
      slot.name_ = binding.name;
      slot.nameId_ = crc32String(binding.name);
      // For a structured buffer D3D11 reports the element stride in the sample-count field; other
      // buffer kinds get the fixed typed stride.
      slot.stride_ = binding.type == d3d::kInputStructured ? binding.numSamples : kTypedStride;
      // Each data-buffer slot gets the same value, the end of the constants. Its real position
      // depends on buffer sizes that only a context knows, so allocConstantBlock works it out.
      slot.blockOffset_ = constantBytes_;
      slot.bindDesc_ = binding;
      dataBufferSlots_.push_back(slot);
    } else if (isTextureDimension(binding.dimension)) {
      TextureSlot slot;
      slot.nameId_ = crc32String(binding.name);
      slot.bindDesc_ = binding;
      textureSlots_.push_back(slot);
    }
  }
  return true;
}

// Also runs on an object that was never created, because create begins with it. The slots' names
// come from the reflection, so the two lists that are searched by name are emptied together with
// it.
void ShaderObject::release() {
  d3d::releaseAndNull(reflection_);
  for (ConstantBufferSlot& slot : constantBuffers_) d3d::releaseAndNull(slot.buffer_);
  constantBuffers_.clear();
  dataBufferSlots_.clear();
  constantBytes_ = 0;
}

// ---- Constants ----

bool ShaderObject::setConstant(RenderContext& context, const char* name, const void* source, std::uint64_t byteCount) {
  // Writes to the CPU region only; the GPU sees the value after upload. An exact constant name is
  // tried before the prefix match on data buffers.
  if (!reflection_ || !name || !source) return false;
  d3d::ShaderVariableDesc variable;
  if (const ConstantBufferSlot* slot = findConstantVariable(reflection_, constantBuffers_, name, &variable)) {
    std::uint64_t regionSize = 0;
    auto* region =
        static_cast<std::uint8_t*>(const_cast<void*>(context.findConstantData(slot->bindDesc_.name, &regionSize)));
    // Without this test the unsigned subtraction below would wrap when the variable starts past
    // the region. With a 64-byte variable, an 80-byte source copies 64 bytes, and a 48-byte source
    // copies 48 and leaves the last 16 as they were.
    if (!region || variable.startOffset >= regionSize) return false;
    // Never more than the variable holds: a longer source must not spill
    // into the next variable or past the block.
    const std::uint64_t count = std::min({byteCount, std::uint64_t{variable.size}, regionSize - variable.startOffset});
    std::memcpy(region + variable.startOffset, source, count);
    return true;
  }
  // Here true means that the name belongs to a data buffer, even if the context has no region for
  // it and nothing was copied. The constant path above returns false in that case.
  if (const DataBufferSlot* slot = findDataSlotOf(dataBufferSlots_, name)) {
    std::uint64_t regionSize = 0;
    void* region = const_cast<void*>(context.findConstantData(slot->name_, &regionSize));
    // The whole region, but never more than the caller handed in.
    if (region && regionSize > 0) std::memcpy(region, source, std::min(regionSize, byteCount));
    return true;
  }
  return false;
}

// For a constant, the reported offset counts from the start of the whole block, as writeVariable
// expects: a variable at 16 in a buffer placed at 64 gives 80.
bool ShaderObject::findVariable(const RenderContext* context, const char* name, ShaderVariableInfo* out) {
  if (!reflection_ || !name || !out) return false;
  d3d::ShaderVariableDesc variable;
  if (const ConstantBufferSlot* slot = findConstantVariable(reflection_, constantBuffers_, name, &variable)) {
    *out = ShaderVariableInfo{variable.name, kKindConstant, variable.startOffset + slot->blockOffset_, variable.size,
                              variable.flags};
    return true;
  }
  if (const DataBufferSlot* slot = findDataSlotOf(dataBufferSlots_, name)) {
    // The full buffer size is known only through a context and once a buffer was assigned;
    // otherwise the size is that of one element. A null context is therefore accepted.
    const std::uint32_t size = context && slot->assigned() ? context->getDataBufferSize(slot->name_) : slot->stride_;
    *out = ShaderVariableInfo{slot->name_, kKindDataBuffer, kMarker, size, d3d::kVariableUsed};
    return true;
  }
  return false;
}

// Treats the variables of all constant buffers as one flat list. With buffers of 3 and 5
// variables, index 4 skips the first buffer, becomes 1, and yields the second variable of the
// second buffer. Data buffers are not counted; getDataSlotInfo lists those.
bool ShaderObject::getVariableByIndex(std::uint32_t index, ShaderVariableInfo* out) {
  if (!reflection_ || !out) return false;
  for (const ConstantBufferSlot& slot : constantBuffers_) {
    if (index >= slot.bufferDesc_.variables) {
      index -= slot.bufferDesc_.variables;
      continue;
    }
    d3d::ShaderVariableDesc variable;
    if (d3d::failed(reflection_->getConstantBufferByName(slot.bufferDesc_.name)
                        ->getVariableByIndex(index)
                        ->getDesc(&variable))) {
      return false;
    }
    *out = ShaderVariableInfo{variable.name, kKindConstant, variable.startOffset + slot.blockOffset_, variable.size,
                              variable.flags};
    return true;
  }
  return false;
}

// There is no context to ask, so both offset and size carry the marker; findVariable is the call
// that reports a usable size.
bool ShaderObject::getDataSlotInfo(std::uint32_t index, ShaderVariableInfo* out) const {
  if (!out || index >= dataBufferSlots_.size()) return false;
  *out = ShaderVariableInfo{dataBufferSlots_[index].name_, kKindDataBuffer, kMarker, kMarker, d3d::kVariableUsed};
  return true;
}

// Takes a description from the lookups above, which saves the search by name. No source length is
// passed, so for a constant the source must hold info.size bytes. Data buffers ignore block and go
// to the region the context holds under the name.
void ShaderObject::writeVariable(RenderContext& context, void* block, const void* source,
                                 const ShaderVariableInfo& info) {
  if (!source) return;
  if (info.kind == kKindConstant) {
    // The sum is formed in 64 bits so that a large offset cannot wrap around and pass the bounds
    // test.
    if (!block || std::uint64_t{info.offset} + info.size > constantBytes_) return;
    std::memcpy(static_cast<std::uint8_t*>(block) + info.offset, source, info.size);
    return;
  }
  std::uint64_t regionSize = 0;
  void* region = const_cast<void*>(context.findConstantData(info.name, &regionSize));
  if (region && regionSize > 0) std::memcpy(region, source, std::min(regionSize, std::uint64_t{info.size}));
}

// Matches the CRC-32 of the name made in create, so callers must hash the same spelling. On a miss
// bindPoint is left untouched; it may be null when only presence matters.
bool ShaderObject::findDataSlot(std::uint32_t nameId, std::uint32_t* bindPoint) const {
  for (const DataBufferSlot& slot : dataBufferSlots_) {
    if (slot.nameId_ != nameId) continue;
    if (bindPoint) *bindPoint = slot.bindDesc_.bindPoint;
    return true;
  }
  return false;
}

bool ShaderObject::hasDataSlot(std::uint32_t nameId) const { return findDataSlot(nameId, nullptr); }

bool ShaderObject::findTextureSlot(std::uint32_t nameId, std::uint32_t* bindPoint) const {
  for (const TextureSlot& slot : textureSlots_) {
    if (slot.nameId_ != nameId) continue;
    if (bindPoint) *bindPoint = slot.bindDesc_.bindPoint;
    return true;
  }
  return false;
}

// A parameter without a matching slot is ignored. Call this before allocConstantBlock: a buffer
// registered afterwards has no region, or perhaps one that is too small, and upload then skips it.
void ShaderObject::assignDataBuffer(RenderContext& context, const DataBufferParam& param) {
  for (DataBufferSlot& slot : dataBufferSlots_) {
    if (slot.nameId_ != param.nameId_) continue;
    slot.assign(context, param);
    return;
  }
}

// ---- Staging blocks ----

std::uint64_t ShaderObject::constantBlockSize(RenderContext& context) const {
  // Computed anew on each call from the sizes the context reports now, so the result can differ
  // between contexts and after further assignments.
  std::uint64_t total = constantBytes_;
  for (const DataBufferSlot& slot : dataBufferSlots_) total += context.getDataBufferSize(slot.name_);
  return total;
}

// Returns null, with nothing bound, when the shader needs no bytes or memory runs out. The block
// has to go back through freeConstantBlock with the same context, which keeps pointers into it.
void* ShaderObject::allocConstantBlock(RenderContext& context) {
  const std::uint64_t total = constantBlockSize(context);
  if (total == 0) return nullptr;
  auto* block =
      static_cast<std::uint8_t*>(memory::allocateAlignedFrom(16, total, kBlockTag, memory::getCurrentAllocator()));
  if (!block) return nullptr;
  // Constants that nobody sets reach the GPU as zeros instead of leftover memory.
  std::memset(block, 0, total);

  for (const ConstantBufferSlot& slot : constantBuffers_) {
    context.bindConstantData(slot.bindDesc_.name, block + slot.blockOffset_, slot.bufferDesc_.size);
  }
  // Data regions follow the constants in slot order. With 272 constant bytes and sizes 1024, 0 and
  // 512, they start at 272 and 1296, and the empty one is not bound. Sizes are read a second time
  // here, so registrations must not change after the total was taken.
  std::uint64_t offset = constantBytes_;
  for (const DataBufferSlot& slot : dataBufferSlots_) {
    const std::uint32_t size = context.getDataBufferSize(slot.name_);
    if (size > 0) context.bindConstantData(slot.name_, block + offset, size);
    offset += size;
  }
  return block;
}

// The names are unbound before the memory is released, so the context never keeps a pointer into a
// freed block. The data buffers are unregistered too and must be assigned again before the next
// block is allocated.
void ShaderObject::freeConstantBlock(RenderContext& context, void* block) {
  for (const ConstantBufferSlot& slot : constantBuffers_) context.unbindConstantData(slot.bindDesc_.name);
  for (const DataBufferSlot& slot : dataBufferSlots_) {
    context.unbindConstantData(slot.name_);
    context.unregisterDataBuffer(slot.name_);
  }
  memory::release(block);
}

// The D3D11 call copies the source while it runs, so the block may be changed or freed afterwards.
// With a null block the constants are skipped, but data-buffer regions are still sent, as they are
// found through the context.
bool ShaderObject::upload(RenderContext& context, const void* block) {
  d3d::DeviceContext* device = context.getContext();
  if (block) {
    for (const ConstantBufferSlot& slot : constantBuffers_) {
      if (!slot.buffer_) continue;
      device->updateSubresource(slot.buffer_, 0, nullptr, static_cast<const std::uint8_t*>(block) + slot.blockOffset_,
                                0, 0);
    }
  }
  for (const DataBufferSlot& slot : dataBufferSlots_) {
    if (!slot.assigned()) continue;
    d3d::Buffer* buffer = context.getDataBuffer(slot.name_);
    std::uint64_t regionSize = 0;
    const void* region = context.findConstantData(slot.name_, &regionSize);
    // The region was sized when the block was allocated; a buffer
    // registered later may be larger, and the update reads its whole width.
    if (!buffer || !region || regionSize < context.getDataBufferSize(slot.name_)) continue;
    device->updateSubresource(buffer, 0, nullptr, region, 0, 0);
  }
  return true;
}

// Bypasses the staging block, so a later upload with a block overwrites what was written here. The
// slot is an index into the constant-buffer list, not a shader register, and the source must cover
// the buffer's whole size.
void ShaderObject::updateConstantBuffer(RenderContext& context, const void* source, std::uint32_t slot) {
  if (!source || slot >= constantBuffers_.size() || !constantBuffers_[slot].buffer_) return;
  context.getContext()->updateSubresource(constantBuffers_[slot].buffer_, 0, nullptr, source, 0, 0);
}

// ---- Signature ----

std::int32_t ShaderObject::getInputCount() const {
  // -1 separates missing reflection from a shader that really has 0 inputs; a loop counting up to
  // it just does not run.
  d3d::ShaderDesc desc;
  if (!reflection_ || d3d::failed(reflection_->getDesc(&desc))) return -1;
  return static_cast<std::int32_t>(desc.inputParameters);
}

// The returned string is owned by the reflection, so it must not be used after release or another
// create.
const char* ShaderObject::getInputName(std::uint32_t index, std::uint32_t* semanticIndex) const {
  d3d::SignatureParameterDesc desc;
  if (!reflection_ || d3d::failed(reflection_->getInputParameterDesc(index, &desc))) return nullptr;
  if (semanticIndex) *semanticIndex = desc.semanticIndex;
  return desc.semanticName;
}

// ---- Binding helpers ----

void ShaderObject::bindConstantBuffers(d3d::DeviceContext* context, std::uint32_t stage) const {
  for (const ConstantBufferSlot& slot : constantBuffers_) {
    // The register comes from the shader's own binding and can differ from the position in the
    // list: the first listed buffer may sit at register 3.
    const std::uint32_t point = slot.bindDesc_.bindPoint;
    if (stage == kShaderObjectStageVertex) context->vsSetConstantBuffers(point, 1, &slot.buffer_);
    if (stage == kShaderObjectStagePixel) context->psSetConstantBuffers(point, 1, &slot.buffer_);
    if (stage == kStageCompute) context->csSetConstantBuffers(point, 1, &slot.buffer_);
  }
}

void ShaderObject::bindDataBuffers(RenderContext& context, std::uint32_t stage) const {
  for (const DataBufferSlot& slot : dataBufferSlots_) {
    if (!slot.assigned()) continue;
    d3d::ShaderResourceView* view = context.getDataBufferView(slot.name_);
    // A slot without a view in this context is skipped, which leaves its register as an earlier
    // draw set it.
    if (!view) continue;
    if (stage == kShaderObjectStageVertex)
      context.getContext()->vsSetShaderResources(slot.bindDesc_.bindPoint, 1, &view);
    if (stage == kShaderObjectStagePixel)
      context.getContext()->psSetShaderResources(slot.bindDesc_.bindPoint, 1, &view);
  }
}

// ---- VertexShader ----

VertexShader::~VertexShader() { d3d::releaseAndNull(vertexShader_); }

// The old stage object goes first, so a failure in the base create cannot leave it paired with new
// or empty reflection. If only the last step fails, the result is false but reflection and buffers
// remain, and name lookups still work.
bool VertexShader::create() {
  d3d::releaseAndNull(vertexShader_);
  if (!ShaderObject::create()) return false;
  if (d3d::failed(GraphicsContext::currentDevice()->createVertexShader(bytecode_, bytecodeSize_, &vertexShader_))) {
    vertexShader_ = nullptr;
    return false;
  }
  return true;
}

void VertexShader::release() {
  d3d::releaseAndNull(vertexShader_);
  ShaderObject::release();
}

// The buffers are bound from this shader's lists, so the context must hold its data-buffer
// registrations at this point, before freeConstantBlock removes them. A null stage object leaves
// the vertex stage without a shader.
void VertexShader::bind(RenderContext& context, d3d::InputLayout* inputLayout) const {
  d3d::DeviceContext* device = context.getContext();
  device->vsSetShader(vertexShader_);
  bindConstantBuffers(device, kShaderObjectStageVertex);
  bindDataBuffers(context, kShaderObjectStageVertex);
  device->iaSetInputLayout(inputLayout);
}

// Name and index must both match, and case counts. If POSITION 0, TEXCOORD 0 and TEXCOORD 1 use
// registers 0, 1 and 2, asking for "TEXCOORD" with index 1 gives 2.
std::int32_t VertexShader::findInputRegister(const char* semanticName, std::uint32_t semanticIndex) const {
  const std::int32_t count = getInputCount();
  if (!semanticName) return -1;
  for (std::int32_t i = 0; i < count; ++i) {
    d3d::SignatureParameterDesc desc;
    if (d3d::failed(reflection_->getInputParameterDesc(static_cast<std::uint32_t>(i), &desc))) continue;
    if (desc.semanticIndex == semanticIndex && std::strcmp(desc.semanticName, semanticName) == 0) {
      return static_cast<std::int32_t>(desc.registerIndex);
    }
  }
  return -1;
}

// ---- FragmentShader ----

FragmentShader::~FragmentShader() { d3d::releaseAndNull(pixelShader_); }

// Follows the same steps as the vertex version: a false result can still leave the reflection and
// buffers usable.
bool FragmentShader::create() {
  d3d::releaseAndNull(pixelShader_);
  if (!ShaderObject::create()) return false;
  if (d3d::failed(GraphicsContext::currentDevice()->createPixelShader(bytecode_, bytecodeSize_, &pixelShader_))) {
    pixelShader_ = nullptr;
    return false;
  }
  return true;
}

void FragmentShader::release() {
  d3d::releaseAndNull(pixelShader_);
  ShaderObject::release();
}

// The registers of this shader's textures are emptied here, so a draw has to set its textures
// after bind, not before.
void FragmentShader::bind(RenderContext& context) const {
  d3d::DeviceContext* device = context.getContext();
  device->psSetShader(pixelShader_);
  // Views left from an earlier draw must not be sampled by this shader.
  for (const TextureSlot& slot : textureSlots_) device->psSetShaderResources(slot.bindDesc_.bindPoint, 1, nullptr);
  bindConstantBuffers(device, kShaderObjectStagePixel);
  bindDataBuffers(context, kShaderObjectStagePixel);
}

// ---- ComputeShader ----

ComputeShader::~ComputeShader() { d3d::releaseAndNull(computeShader_); }

bool ComputeShader::create() {
  d3d::releaseAndNull(computeShader_);
  if (!ShaderObject::create()) return false;
  if (d3d::failed(GraphicsContext::currentDevice()->createComputeShader(bytecode_, bytecodeSize_, &computeShader_))) {
    computeShader_ = nullptr;
    return false;
  }
  return true;
}

// The stage object is held outside the base class, so it is released here before the shared part.
void ComputeShader::release() {
  d3d::releaseAndNull(computeShader_);
  ShaderObject::release();
}

// Binds the shader and its constants only; bindDataBuffers has no compute case, so assigned data
// buffers are not set by this call.
void ComputeShader::bind(RenderContext& context) const {
  d3d::DeviceContext* device = context.getContext();
  device->csSetShader(computeShader_);
  bindConstantBuffers(device, kStageCompute);
}

}  // namespace ovn
