#include "engine/render/resource/post_shader.h"

#include <cstring>

#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/resource/shader_object.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn {

namespace d3d = platform::d3d11;

namespace {

// The full-screen quad: (x, y, u, v), y up, v down.
constexpr float kQuad[16] = {-1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f,  1.0f, 0.0f,
                             -1.0f, -1.0f, 0.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1.0f};
constexpr std::uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
constexpr d3d::InputElementDesc kQuadLayout[2] = {
    {"POSITION", 0, d3d::kFormatR32G32Float, 0, 0, d3d::kInputPerVertexData, 0},
    {"TEXCOORD", 0, d3d::kFormatR32G32Float, 0, 8, d3d::kInputPerVertexData, 0},
};

template <class T>
void deleteShader(T*& shader) {
  delete shader;
  shader = nullptr;
}

}  // namespace

// ---- ConstantTable ----

bool ConstantTable::append(const char* name, std::int32_t floatCount, const void* value) {
  if (count >= kCapacity || !name) return false;
  entries[count++] = Entry{name, floatCount, value};
  return true;
}

void ConstantTable::writeTo(PostComputeShader& shader) const {
  for (std::int32_t i = 0; i < count; ++i) {
    shader.setConstant(entries[i].name.c_str(), entries[i].floatCount, entries[i].value);
  }
}

// ---- PostComputeShader ----

PostComputeShader::~PostComputeShader() { release(); }

bool PostComputeShader::create(const void* bytecode, std::uint32_t size) {
  release();
  if (!GraphicsContext::currentDevice()) return false;
  shader_ = new ComputeShader(bytecode, size);
  if (!shader_->create()) {
    release();
    return false;
  }
  std::uint32_t bytes = 0;
  for (const ShaderObject::ConstantBufferSlot& slot : shader_->constantBuffers()) {
    bytes += slot.bufferDesc_.size;
  }
  staging_.assign(bytes, 0);
  ShaderVariableInfo info;
  for (std::uint32_t i = 0; shader_->getVariableByIndex(i, &info); ++i) {
    if ((info.flags & d3d::kVariableUsed) == 0 || !info.name) continue;
    if (std::uint64_t{info.offset} + info.size > staging_.size()) continue;
    variables_.push_back(Variable{info.name, info.offset, info.size});
  }
  return true;
}

void PostComputeShader::release() {
  deleteShader(shader_);
  variables_.clear();
  staging_.clear();
  open_ = false;
}

void PostComputeShader::bind(RenderContext& context) {
  d3d::DeviceContext* device = context.getContext();
  device->vsSetShader(nullptr);
  device->psSetShader(nullptr);
  if (shader_) shader_->bind(context);
}

bool PostComputeShader::beginConstants(RenderContext&) {
  open_ = shader_ != nullptr;
  return open_;
}

void PostComputeShader::setConstant(const char* name, std::int32_t, const void* data) {
  if (!open_ || !name || !data) return;
  for (const Variable& variable : variables_) {
    if (variable.name == name) {
      std::memcpy(staging_.data() + variable.offset, data, variable.size);
      return;
    }
  }
}

void PostComputeShader::endConstants(RenderContext& context) {
  if (!open_) return;
  open_ = false;
  const auto& buffers = shader_->constantBuffers();
  for (std::uint32_t slot = 0; slot < buffers.size(); ++slot) {
    if (std::uint64_t{buffers[slot].blockOffset_} + buffers[slot].bufferDesc_.size > staging_.size()) continue;
    shader_->updateConstantBuffer(context, staging_.data() + buffers[slot].blockOffset_, slot);
  }
  shader_->bind(context);
}

// ---- PostShader ----

PostShader::~PostShader() {
  deleteShader(vertexShader_);
  deleteShader(fragmentShader_);
}

bool PostShader::create(const void* vertexBytecode, std::uint32_t vertexSize, const void* pixelBytecode,
                        std::uint32_t pixelSize) {
  deleteShader(vertexShader_);
  deleteShader(fragmentShader_);
  vertexShader_ = new VertexShader(vertexBytecode, vertexSize);
  fragmentShader_ = new FragmentShader(pixelBytecode, pixelSize);
  if (vertexShader_->create() && fragmentShader_->create()) return true;
  deleteShader(vertexShader_);
  deleteShader(fragmentShader_);
  return false;
}

void PostShader::bind(RenderContext& context, d3d::InputLayout* layout) {
  context.getContext()->gsSetShader(nullptr);
  if (vertexShader_) vertexShader_->bind(context, layout);
  if (fragmentShader_) fragmentShader_->bind(context);
}

// ---- PostFxResource ----

PostFxResource::~PostFxResource() {
  GraphicsDevice::destroyVertexBuffer(quadVertices_);
  GraphicsDevice::releaseIndexBuffer(quadIndices_);
  GraphicsDevice::releaseInputLayout(quadLayout_);
  quadVertices_ = nullptr;
  quadIndices_ = nullptr;
  quadLayout_ = nullptr;
}

bool PostFxResource::create() {
  if (quadVertices_ && quadIndices_) return true;
  quadVertices_ = GraphicsDevice::createVertexBuffer(kQuad, 4 * sizeof(float), 4);
  quadIndices_ = GraphicsDevice::createIndexBuffer16(kQuadIndices, 6);
  if (quadVertices_ && quadIndices_) return true;
  GraphicsDevice::destroyVertexBuffer(quadVertices_);
  GraphicsDevice::releaseIndexBuffer(quadIndices_);
  quadVertices_ = nullptr;
  quadIndices_ = nullptr;
  return false;
}

void PostFxResource::draw(RenderContext& context, PostShader& shader) {
  if (!quadVertices_ || !quadIndices_ || !shader.vertexShader()) return;
  if (!quadLayout_) {
    const VertexShader* vs = shader.vertexShader();
    quadLayout_ = GraphicsDevice::createInputLayout(kQuadLayout, 2, vs->getBytecode(), vs->getBytecodeSize());
  }
  shader.bind(context, quadLayout_);
  GraphicsDevice::setVertexBuffers(context, quadVertices_);
  GraphicsDevice::setIndexBuffer(context, quadIndices_, d3d::kFormatR16Uint);
  GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, 6);
}

}  // namespace ovn
