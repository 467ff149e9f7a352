/*
 * Stages shader constants by name, uploads them and draws the full-screen quad. Creating a shader
 * indexes its used variables into a sorted list; after that each pass begins a block, sets values
 * in it and commits it. PostShader keeps one such stage for each of its two shaders,
 * PostComputeShader a single one. PostFxResource::draw commits the pair's constants before it
 * issues the quad, but it does not bind the pair, so PostShader::bind has to come first.
 */
#include "engine/render/resource/post_shader.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/resource/shader_object.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/raster.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace m = math;

namespace {

// The quad: (x, y | u, v).
constexpr float kQuad[16] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f};
// Both triangles share the edge between vertices 1 and 3 and wind the same way: counter-clockwise
// in clip space (y up) after unitQuadTransform, which matters to a rasterizer state that culls.
constexpr std::uint16_t kPostShaderQuadIndices[6] = {0, 3, 1, 3, 2, 1};
// The appended TEXCOORD lands at byte 8, right after the two position floats, which gives the
// 16-byte vertex that kQuad holds and PostFxResource::create passes as stride.
constexpr d3d::InputElementDesc kQuadLayout[2] = {
    {"POSITION", 0, d3d::kFormatR32G32Float, 0, 0, d3d::kInputPerVertexData, 0},
    {"TEXCOORD", 0, d3d::kFormatR32G32Float, 0, d3d::kAppendAlignedElement, d3d::kInputPerVertexData, 0},
};

// ---- The common vertex shader ----
constexpr d3d::SignatureDecl kVsInputs[] = {d3d::parameter("POSITION", 0, 0, d3d::kSystemValueUndefined, 0x3),
                                            d3d::parameter("TEXCOORD", 0, 1, d3d::kSystemValueUndefined, 0x3)};
constexpr d3d::SignatureDecl kVsOutputs[] = {d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition),
                                             d3d::parameter("TEXCOORD", 0, 1)};
constexpr d3d::VariableDecl kVsVariables[] = {d3d::variable("wvp", 0, 64)};
constexpr d3d::ConstantBufferDecl kVsBuffers[] = {d3d::constantBuffer("$Globals", 64, 0, kVsVariables)};
// The declaration refers to its code by kPostVertexKernelId, so the id here and the one
// postVertexShaderBytecode registers must stay the same.
constexpr d3d::ShaderDecl kVsDecl =
    d3d::graphicsShader(d3d::kStageVertex, kPostVertexKernelId, kVsInputs, kVsOutputs, kVsBuffers);
constexpr auto kVsBlob = d3d::compileShaderBlob<kVsDecl>();

// Reads past the end give 0, so a constant buffer that is too short yields zero matrix elements
// instead of an overread. The memcpy also avoids any alignment demand on the bytes.
float floatAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  float value = 0.0f;
  if (offset + sizeof(float) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(float));
  return value;
}

bool postVertexKernel(d3d::KernelIo& io) {
  if (io.inputs.size() < 2 || io.outputs.size() < 2) return true;
  const float x = io.inputs[0].x;
  const float y = io.inputs[0].y;
  float row[3][4];
  // The position has no z and counts as (x, y, 0, 1), so row 2 drops out and row 3 is added whole;
  // the rows used start at bytes 0, 16 and 48. With unitQuadTransform, (1, 1) becomes (2 - 1, -2 +
  // 1, 0, 1) = (1, -1, 0, 1).
  const int rows[3] = {0, 1, 3};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) row[r][c] = floatAt(io.constants, static_cast<std::size_t>(rows[r] * 16 + c * 4));
  }
  io.outputs[0] = d3d::KernelFloat4{x * row[0][0] + y * row[1][0] + row[2][0], x * row[0][1] + y * row[1][1] + row[2][1],
                                    x * row[0][2] + y * row[1][2] + row[2][2], x * row[0][3] + y * row[1][3] + row[2][3]};
  const float u = io.inputs[1].x;
  const float v = io.inputs[1].y;
  // The shift in the last two components is fixed and does not follow the size of the target.
  io.outputs[1] = d3d::KernelFloat4{u, v, u - 0.000390625f, v - 0.000694444f};
  return true;
}

// Takes the pointer by reference to null the owner's member, so that later bind and begin calls
// find no shader instead of a dangling one.
template <class T>
void deleteShader(T*& shader) {
  delete shader;
  shader = nullptr;
}

}  // namespace

ShaderBytecode postVertexShaderBytecode() {
  // Registration takes the stand-in's lock; every user of the blob passes
  // here before it draws, so the kernel is there when the draw runs.
  if (d3d::findShaderKernel(kPostVertexKernelId) != &postVertexKernel) {
    d3d::registerShaderKernel(kPostVertexKernelId, &postVertexKernel);
  }
  // The blob is a constant with static storage, so the pointer stays valid for as long as any
  // shader built on it.
  return ShaderBytecode{kVsBlob.data(), static_cast<std::uint32_t>(kVsBlob.size())};
}

// Texture v grows downwards while clip y grows upwards, hence the negative y scale: the quad's
// corner (0, 0) goes to (-1, 1), the top left of the target.
m::Matrix4 unitQuadTransform() {
  m::Matrix4 t;
  t.row[0] = m::Vector4{2.0f, 0.0f, 0.0f, 0.0f};
  t.row[1] = m::Vector4{0.0f, -2.0f, 0.0f, 0.0f};
  t.row[2] = m::Vector4{0.0f, 0.0f, -1.0f, 0.0f};
  t.row[3] = m::Vector4{-1.0f, 1.0f, 0.0f, 1.0f};
  return t;
}

// ---- ShaderConstantStage ----

void ShaderConstantStage::index(ShaderObject* shader) {
  // Cleared before the null test, so indexing again never mixes in names from an earlier shader.
  variables_.clear();
  if (!shader) return;
  std::uint64_t constantBytes = 0;
  // The staging block holds the shader's constant buffers end to end, so a variable's offset is
  // checked against the sum of their sizes, not against one buffer.
  for (const ShaderObject::ConstantBufferSlot& slot : shader->constantBuffers()) constantBytes += slot.bufferDesc_.size;
  ShaderVariableInfo info;
  for (std::uint32_t i = 0; shader->getVariableByIndex(i, &info); ++i) {
    if ((info.flags & d3d::kVariableUsed) == 0 || !info.name) continue;
    // With buffers of 64 and 32 bytes the total is 96: a 16-byte variable at offset 80 just fits,
    // one at 84 is left out. The 64-bit sum cannot wrap.
    if (std::uint64_t{info.offset} + info.size > constantBytes) continue;
    variables_.push_back(Variable{info.name, info.offset, info.size, info.flags});
  }
  // find needs the order by name for its binary search. The sort must be stable: equal names stay
  // in declaration order, which lets the removal below keep the first.
  std::stable_sort(variables_.begin(), variables_.end(),
                   [](const Variable& a, const Variable& b) { return a.name < b.name; });
  // Two buffers may declare one name: the first keeps it, as a lookup by
  // name would find it.
  variables_.erase(std::unique(variables_.begin(), variables_.end(),
                               [](const Variable& a, const Variable& b) { return a.name == b.name; }),
                   variables_.end());
}

void ShaderConstantStage::clear() { variables_.clear(); }

// lower_bound stops at the first name not less than the one asked for, so the equality test is
// what tells a hit from a neighbour. The result points into variables_ and is valid until the next
// index or clear.
const ShaderConstantStage::Variable* ShaderConstantStage::find(const char* name) const {
  if (!name) return nullptr;
  const auto at = std::lower_bound(variables_.begin(), variables_.end(), name,
                                   [](const Variable& v, const char* n) { return v.name.compare(n) < 0; });
  return at != variables_.end() && at->name == name ? &*at : nullptr;
}

bool ShaderConstantStage::begin(ShaderObject* shader, RenderContext& context) {
  if (!shader) return false;
  // A block begun but not committed is freed on the context that allocated it, which may differ
  // from the new one; its values are lost.
  if (block_) drop(shader, blockContext_);
  // Kept so that set can check each write against the size of the block on this context.
  blockSize_ = shader->constantBlockSize(context);
  block_ = shader->allocConstantBlock(context);
  blockContext_ = block_ ? &context : nullptr;
  return block_ != nullptr;
}

void ShaderConstantStage::set(const char* name, std::int32_t count, const void* value) {
  if (!block_ || !value || count <= 0) return;
  const Variable* variable = find(name);
  if (!variable || std::uint64_t{variable->offset} + variable->size > blockSize_) return;
  auto* at = static_cast<std::uint8_t*>(block_) + variable->offset;
  const std::uint64_t given = std::uint64_t{static_cast<std::uint32_t>(count)} * 4u;
  // For a 12-byte variable, a count of 4 copies 12 of the 16 bytes given; a count of 2 copies 8
  // and the last 4 are zeroed below. The value must be readable for the copied bytes.
  const std::uint64_t copied = std::min<std::uint64_t>(variable->size, given);
  std::memcpy(at, value, copied);
  // A short value leaves no stale bytes behind it.
  if (copied < variable->size) std::memset(at + copied, 0, variable->size - copied);
}

// Entries are applied in order, so the later of two with one name wins; names the shader does not
// use are skipped by set.
void ShaderConstantStage::setAll(std::span<const ShaderParam> params) {
  for (const ShaderParam& p : params) set(p.name, p.count, p.value);
}

// The context must be the one given to begin, as the block is freed on it. Clearing the fields
// afterwards makes a second commit do nothing.
void ShaderConstantStage::commit(ShaderObject* shader, RenderContext& context) {
  if (!block_ || !shader) return;
  shader->upload(context, block_);
  shader->freeConstantBlock(context, block_);
  block_ = nullptr;
  blockContext_ = nullptr;
  blockSize_ = 0;
}

void ShaderConstantStage::drop(ShaderObject* shader, RenderContext* context) {
  if (!block_) return;
  if (shader && context) {
    shader->freeConstantBlock(*context, block_);
  } else {
    memory::release(block_);
  }
  block_ = nullptr;
  blockContext_ = nullptr;
  blockSize_ = 0;
}

// ---- PostComputeShader ----

PostComputeShader::~PostComputeShader() {
  release();
  constants_.clear();
}

bool PostComputeShader::create(const void* bytecode, std::uint32_t size) {
  release();
  if (!GraphicsContext::currentDevice()) return false;
  shader_ = new ComputeShader(bytecode, size);
  if (!shader_->create()) {
    deleteShader(shader_);
    return false;
  }
  constants_.index(shader_);
  // Set last, because release acts only when it is true; the failure path above therefore has to
  // delete the shader itself.
  created_ = true;
  return true;
}

void PostComputeShader::release() {
  if (!created_) return;
  // The block goes before the shader, since freeing it is a call on that shader.
  constants_.drop(shader_, constants_.blockContext());
  deleteShader(shader_);
  created_ = false;
}

bool PostComputeShader::bind(RenderContext& context) {
  d3d::DeviceContext* device = context.getContext();
  device->vsSetShader(nullptr);
  device->psSetShader(nullptr);
  context.shaderProgram_ = nullptr;
  if (shader_) shader_->bind(context);
  return true;
}

bool PostComputeShader::beginConstants(RenderContext& context) { return constants_.begin(shader_, context); }

void PostComputeShader::setConstant(const char* name, std::int32_t count, const void* value) {
  constants_.set(name, count, value);
}

void PostComputeShader::commit(RenderContext& context) { constants_.commit(shader_, context); }

// ---- PostShader ----

PostShader::~PostShader() {
  release();
  vertex_.clear();
  pixel_.clear();
}

bool PostShader::create(const void* vertexBytecode, std::uint32_t vertexSize, const void* pixelBytecode,
                        std::uint32_t pixelSize) {
  release();
  if (!GraphicsContext::currentDevice()) return false;
  vertexShader_ = new VertexShader(vertexBytecode, vertexSize);
  fragmentShader_ = new FragmentShader(pixelBytecode, pixelSize);
  // A vertex shader that fails skips the pixel shader's create, yet both objects exist by now and
  // both are deleted.
  if (!vertexShader_->create() || !fragmentShader_->create()) {
    deleteShader(vertexShader_);
    deleteShader(fragmentShader_);
    return false;
  }
  vertex_.index(vertexShader_);
  pixel_.index(fragmentShader_);
  created_ = true;
  return true;
}

// The variable lists stay filled after this; they do no harm, as begin refuses a null shader, and
// the next successful create rebuilds them.
void PostShader::release() {
  if (!created_) return;
  vertex_.drop(vertexShader_, vertex_.blockContext());
  pixel_.drop(fragmentShader_, pixel_.blockContext());
  deleteShader(vertexShader_);
  deleteShader(fragmentShader_);
  created_ = false;
}

// For a quad pass the layout may be null here, because PostFxResource::draw sets the quad's own
// before drawing.
bool PostShader::bind(RenderContext& context, d3d::InputLayout* layout) {
  d3d::DeviceContext* device = context.getContext();
  device->csSetShader(nullptr);
  device->gsSetShader(nullptr);
  context.shaderProgram_ = nullptr;
  if (vertexShader_) vertexShader_->bind(context, layout);
  if (fragmentShader_) fragmentShader_->bind(context);
  return true;
}

bool PostShader::beginVertexConstants(RenderContext& context) { return vertex_.begin(vertexShader_, context); }
bool PostShader::beginPixelConstants(RenderContext& context) { return pixel_.begin(fragmentShader_, context); }

void PostShader::setVertexConstant(const char* name, std::int32_t count, const void* value) {
  vertex_.set(name, count, value);
}

void PostShader::setPixelConstant(const char* name, std::int32_t count, const void* value) {
  pixel_.set(name, count, value);
}

// A stage without an open block is skipped, so a pass that staged only pixel constants uploads
// just those.
void PostShader::commit(RenderContext& context) {
  vertex_.commit(vertexShader_, context);
  pixel_.commit(fragmentShader_, context);
}

void PostShader::copyParams(RenderContext& context, std::span<const ShaderParam> vertexParams,
                            std::span<const ShaderParam> pixelParams) {
  // The stages are independent: when one cannot begin, the other is still filled. As begin
  // discards an open block, values staged earlier for a stage with a non-empty list are lost
  // unless they were committed.
  if (!vertexParams.empty() && beginVertexConstants(context)) vertex_.setAll(vertexParams);
  if (!pixelParams.empty() && beginPixelConstants(context)) pixel_.setAll(pixelParams);
}

// ---- PostFxResource ----

PostFxResource::~PostFxResource() { releaseQuad(); }

// Also called by create with only part of the set made; nulling all three lets the next create
// start afresh.
void PostFxResource::releaseQuad() {
  GraphicsDevice::destroyVertexBuffer(quadVertices_);
  GraphicsDevice::releaseIndexBuffer(quadIndices_);
  GraphicsDevice::releaseInputLayout(quadLayout_);
  quadVertices_ = nullptr;
  quadIndices_ = nullptr;
  quadLayout_ = nullptr;
}

bool PostFxResource::create() {
  // A complete quad is kept, so repeated calls cost nothing; a partial one is released and
  // rebuilt.
  if (quadVertices_ && quadIndices_ && quadLayout_) return true;
  releaseQuad();
  // The layout is checked against this bytecode's input signature, and fetching it also registers
  // the kernel that the draw will need.
  const ShaderBytecode vs = postVertexShaderBytecode();
  quadVertices_ = GraphicsDevice::createVertexBuffer(kQuad, 4 * sizeof(float), 4);
  quadIndices_ = GraphicsDevice::createIndexBuffer16(kPostShaderQuadIndices, 6);
  quadLayout_ = GraphicsDevice::createInputLayout(kQuadLayout, 2, vs.data, vs.size);
  if (quadVertices_ && quadIndices_ && quadLayout_) return true;
  releaseQuad();
  return false;
}

void PostFxResource::draw(RenderContext& context, PostShader* pair) {
  // Committed before the quad is tested, so staged blocks are uploaded and freed even when nothing
  // is drawn.
  if (pair) pair->commit(context);
  if (!quadVertices_ || !quadIndices_ || !quadLayout_) return;
  GraphicsDevice::setVertexBuffers(context, quadVertices_);
  // The format has to match the 16-bit indices the buffer was created from.
  GraphicsDevice::setIndexBuffer(context, quadIndices_, d3d::kFormatR16Uint);
  GraphicsDevice::setInputLayout(context, quadLayout_);
  GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, 6);
}

}  // namespace ovn
