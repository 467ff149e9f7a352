/*
 * Owns the GPU side of tiled light culling: it sizes a grid of tiles to the render size, fills the
 * light buffers and records two compute passes. ComForwardPlus::prepare retries an unfinished
 * create and fits the light buffers to the snapshot, so it has to run before Render. Render then
 * uploads the lights, redoes the tile frustums when their flag is down and culls, in that order,
 * since culling reads both earlier results. The two atomic flags carry invalidate's requests to
 * the next render. Draws later pick up the lists through bindForDraw. A tile count of zero turns
 * both passes off.
 */
#include "engine/render/light/forward_plus.h"

#include <algorithm>
#include <new>

#include "engine/core/memory.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/light/forward_plus_kernels.h"
#include "engine/render/light/light_manager.h"
#include "engine/render/resource/gpu_buffer.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace m = math;

namespace {

constexpr std::uint32_t kFrustumGroup = 8;
constexpr std::uint32_t kUnbindCount = 8;

// A structured buffer held only through its two views. False (nothing kept)
// when any part cannot be made.
bool createStructured(std::uint32_t stride, std::uint32_t count, d3d::ShaderResourceView** srv,
                      d3d::UnorderedAccessView** uav) {
  *srv = nullptr;
  *uav = nullptr;
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!device || count == 0) return false;
  d3d::BufferDesc desc;
  // The product fits 32 bits at the largest grid: 1024 x 1024 tiles x 100 entries x 4 bytes is
  // 419,430,400.
  desc.byteWidth = stride * count;
  desc.usage = d3d::kUsageDefault;
  desc.bindFlags = d3d::kBindShaderResource | d3d::kBindUnorderedAccess;
  desc.miscFlags = d3d::kMiscBufferStructured;
  desc.structureByteStride = stride;
  d3d::Buffer* buffer = nullptr;
  if (d3d::failed(device->createBuffer(desc, nullptr, &buffer))) return false;
  d3d::ShaderResourceViewDesc srvDesc;
  srvDesc.format = d3d::kFormatUnknown;
  srvDesc.viewDimension = d3d::kSrvDimensionBuffer;
  srvDesc.numElements = count;
  if (d3d::failed(device->createShaderResourceView(buffer, &srvDesc, srv))) {
    *srv = nullptr;
    buffer->release();
    return false;
  }
  d3d::UnorderedAccessViewDesc uavDesc;
  uavDesc.format = d3d::kFormatUnknown;
  uavDesc.viewDimension = d3d::kUavDimensionBuffer;
  uavDesc.numElements = count;
  if (d3d::failed(device->createUnorderedAccessView(buffer, &uavDesc, uav))) {
    *uav = nullptr;
    // The finished shader view holds its own reference to the buffer, so both must go or the
    // buffer would stay alive.
    d3d::releaseAndNull(*srv);
    buffer->release();
    return false;
  }
  buffer->release();  // the views keep it
  return true;
}

// The light buffer of count records and its view.
bool createLightBuffer(std::uint32_t count, d3d::Buffer** buffer, d3d::ShaderResourceView** view) {
  *buffer = nullptr;
  *view = nullptr;
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!device) return false;
  d3d::BufferDesc desc;
  // The caller passes at least 1, because Direct3D cannot make a buffer of zero bytes.
  desc.byteWidth = count * sizeof(LightRecord);
  desc.bindFlags = d3d::kBindShaderResource | d3d::kBindUnorderedAccess;
  desc.miscFlags = d3d::kMiscBufferStructured;
  desc.structureByteStride = sizeof(LightRecord);
  if (d3d::failed(device->createBuffer(desc, nullptr, buffer))) {
    *buffer = nullptr;
    return false;
  }
  d3d::ShaderResourceViewDesc srvDesc;
  srvDesc.viewDimension = d3d::kSrvDimensionBuffer;
  srvDesc.numElements = count;
  if (d3d::failed(device->createShaderResourceView(*buffer, &srvDesc, view))) {
    *view = nullptr;
    // Unlike createStructured, this leaves the buffer with the caller; releaseLightBuffers drops
    // it.
    return false;
  }
  return true;
}

// The camera the grid is built for: the recording screen's render-side 3D
// camera.
const RenderCamera* renderCamera(const RenderContext& context) {
  // The context's own screen wins over the manager's camera. With neither the result is null, and
  // callers keep an identity view or the last inverse projection.
  if (Screen* screen = context.getScreen()) return &screen->getRenderCamera(0);
  RenderManager* manager = RenderManager::getInstance();
  return manager ? manager->getRenderCamera(0, -1) : nullptr;
}

}  // namespace

// ---- ForwardPlusShader ----

ForwardPlusShader::~ForwardPlusShader() { release(); }

// May be called again after a failure: finished parts are kept and the rest is tried anew, which
// is how prepare recovers when the device came late.
bool ForwardPlusShader::create() {
  if (shaderCreated_) return true;
  for (ShaderParamList& table : constants_) {
    // A table filled by an earlier attempt is left alone, otherwise a retry would add its three
    // parameters twice.
    if (!table.empty()) continue;
    // The tables get the addresses of members that later steps overwrite in place, so those
    // members must hold the frame's values before setConstants runs.
    table.add("InverseProjection", 16, &inverseProjection_);
    table.add("ScreenDimensions", 2, screenDimensions_);
    table.add("numComputeGrids", 2, numComputeGrids_);
  }
  if (!createComputeShaders()) return false;
  if (!createGridResources()) return false;
  shaderCreated_ = true;
  return true;
}

bool ForwardPlusShader::createComputeShaders() {
  memory::MemoryAllocatorVirtual* heap = graphics::getAllocator();
  if (!heap) return false;
  forward_plus::registerKernels();
  // The order matches shaders_: index 0 is the frustum pass, index 1 the culling pass.
  const forward_plus::Blob blobs[2] = {forward_plus::frustumShaderBlob(), forward_plus::cullShaderBlob()};
  for (int i = 0; i < 2; ++i) {
    // The object and its device shader are checked separately, so an object whose create failed is
    // reused on the next attempt instead of being allocated again.
    if (!shaders_[i]) {
      void* block = memory::allocateAlignedFrom(alignof(PostComputeShader), sizeof(PostComputeShader), "FPLUS Shader",
                                                heap);
      if (!block) return false;
      shaders_[i] = new (block) PostComputeShader();
    }
    if (!shaders_[i]->shader() && !shaders_[i]->create(blobs[i].data, blobs[i].size)) return false;
  }
  return true;
}

// Overwrites the view and grid pointers without releasing them, so the old ones must already be
// gone: render calls releaseGridResources first, and a failed attempt cleans up after itself.
bool ForwardPlusShader::createGridResources() {
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  d3d::Device* device = GraphicsContext::currentDevice();
  if (!graphics || !device) return false;
  const std::uint32_t width = std::min(graphics->renderWidth_.load(), kMaxGridPixels);
  const std::uint32_t height = std::min(graphics->renderHeight_.load(), kMaxGridPixels);
  screenDimensions_[0] = static_cast<float>(width);
  screenDimensions_[1] = static_cast<float>(height);
  // Rounds up so that a partial tile at the right or bottom edge still counts: 1920 x 1080 gives
  // 1935 >> 4 = 120 and 1095 >> 4 = 68 tiles, the last row covering only 8 pixels.
  tilesX_ = (width + kTileSize - 1) >> 4;
  tilesY_ = (height + kTileSize - 1) >> 4;
  numComputeGrids_[0] = tilesX_;
  numComputeGrids_[1] = tilesY_;
  const std::uint32_t tiles = tilesX_ * tilesY_;
  // The results are not looked at here; a failed call leaves both of its pointers null, which the
  // loop below finds.
  createStructured(sizeof(forward_plus::Frustum), tiles, &bufferViews_[kFrustums], &bufferUavs_[kFrustums]);
  createStructured(4, 1, &bufferViews_[kOpaqueCounter], &bufferUavs_[kOpaqueCounter]);
  createStructured(4, 1, &bufferViews_[kTransparentCounter], &bufferUavs_[kTransparentCounter]);
  // The list is shared by the whole grid, so 100 entries is an average per tile: 120 x 68 tiles
  // share 816,000, and a crowded tile can use more than 100 while others use less.
  createStructured(4, tiles * kListEntriesPerTile, &bufferViews_[kOpaqueIndexList], &bufferUavs_[kOpaqueIndexList]);
  createStructured(4, tiles * kListEntriesPerTile, &bufferViews_[kTransparentIndexList],
                   &bufferUavs_[kTransparentIndexList]);
  bool ok = tiles != 0;
  for (std::uint32_t i = 0; i < kBufferCount; ++i) ok = ok && bufferViews_[i] && bufferUavs_[i];
  for (int i = 0; i < 2 && ok; ++i) {
    d3d::Texture2DDesc desc;
    desc.width = tilesX_;
    desc.height = tilesY_;
    // Two 32-bit values per texel match the 8-byte (offset, count) pair that the culling kernel
    // stores; it skips the write for another element size.
    desc.format = d3d::kFormatR32G32Uint;
    desc.bindFlags = d3d::kBindShaderResource | d3d::kBindUnorderedAccess;
    if (d3d::failed(device->createTexture2D(desc, nullptr, &grids_[i]))) {
      grids_[i] = nullptr;
      ok = false;
      break;
    }
    d3d::ShaderResourceViewDesc srvDesc;
    srvDesc.format = d3d::kFormatR32G32Uint;
    srvDesc.viewDimension = d3d::kSrvDimensionTexture2D;
    if (d3d::failed(device->createShaderResourceView(grids_[i], &srvDesc, &gridViews_[i]))) gridViews_[i] = nullptr;
    d3d::UnorderedAccessViewDesc uavDesc;
    uavDesc.format = d3d::kFormatR32G32Uint;
    uavDesc.viewDimension = d3d::kUavDimensionTexture2D;
    if (d3d::failed(device->createUnorderedAccessView(grids_[i], &uavDesc, &gridUavs_[i]))) {
      gridUavs_[i] = nullptr;
      ok = false;
    }
  }
  if (!ok) {
    // Dispatches sized by a grid that was not made would run over views
    // that are missing or too small.
    releaseGridResources();
    // computeFrustums and cullLights both return early on zero tiles.
    tilesX_ = tilesY_ = 0;
    numComputeGrids_[0] = numComputeGrids_[1] = 0;
  }
  return ok;
}

void ForwardPlusShader::releaseGridResources() {
  for (std::uint32_t i = 0; i < kBufferCount; ++i) {
    d3d::releaseAndNull(bufferViews_[i]);
    d3d::releaseAndNull(bufferUavs_[i]);
  }
  for (int i = 0; i < 2; ++i) {
    d3d::releaseAndNull(gridViews_[i]);
    d3d::releaseAndNull(gridUavs_[i]);
    d3d::releaseAndNull(grids_[i]);
  }
}

// Leaves staging_ null, which prepareLightBuffers takes as a reason to build again and
// uploadLights as nothing to do.
void ForwardPlusShader::releaseLightBuffers() {
  for (int i = 0; i < 2; ++i) {
    d3d::releaseAndNull(lightViews_[i]);
    d3d::releaseAndNull(lightBuffers_[i]);
  }
  memory::release(staging_);
  staging_ = nullptr;
}

// Can run twice in a row, as it does when ComForwardPlus is destroyed, because each pointer is
// nulled once released. The constant tables stay filled, and a later create skips them.
void ForwardPlusShader::release() {
  for (PostComputeShader*& shader : shaders_) {
    if (!shader) continue;
    // The object was built by placement new in allocator memory, so its destructor is called by
    // hand before the block is given back.
    shader->~PostComputeShader();
    memory::release(shader);
    shader = nullptr;
  }
  releaseGridResources();
  releaseLightBuffers();
  lightCount_ = 0;
  shaderCreated_ = false;
}

// Touches flags alone and frees nothing, since the render side may still be using the resources;
// the release stores pair with the acquire loads in render.
void ForwardPlusShader::invalidate(bool resized) {
  frustumsValid_.store(false, std::memory_order_release);
  if (resized) resourcesValid_.store(false, std::memory_order_release);
}

d3d::ShaderResourceView* ForwardPlusShader::bufferView(std::uint32_t index) const {
  return index < kBufferCount ? bufferViews_[index] : nullptr;
}

void ForwardPlusShader::prepareLightBuffers() {
  const auto count = static_cast<std::uint32_t>(lights_.getRenderLightCount());
  // Any change of count rebuilds, a smaller one too, so the buffer's length follows the light
  // count the kernel derives from it. Testing staging_ as well retries after a failed allocation.
  if (count == lightCount_ && staging_) return;
  releaseLightBuffers();
  lightCount_ = count;
  const std::uint32_t records = count > 0 ? count : 1;
  staging_ = static_cast<LightRecord*>(memory::allocateAlignedFrom(
      alignof(LightRecord), std::uint64_t{records} * sizeof(LightRecord), "LightsBuffer", memory::getCurrentAllocator()));
  if (staging_) {
    for (std::uint32_t i = 0; i < records; ++i) new (&staging_[i]) LightRecord{};
  }
  for (int i = 0; i < 2; ++i) createLightBuffer(records, &lightBuffers_[i], &lightViews_[i]);
}

void ForwardPlusShader::render(RenderContext& context) {
  if (!resourcesValid_.load(std::memory_order_acquire)) {
    // Has to precede the creation, which would otherwise overwrite live pointers and leak them.
    releaseGridResources();
    createGridResources();
    resourcesValid_.store(true, std::memory_order_release);
    // The new frustum buffer has no contents yet, and the tile counts may differ, so the frustum
    // pass must run again.
    frustumsValid_.store(false, std::memory_order_release);
  }
  if (GraphicsDevice* device = GraphicsDevice::getInstance()) {
    // Direct3D does not let a resource be a depth target and a shader input at once, and culling
    // may read the depth buffer.
    device->unbindRenderTargets(context);
  } else {
    context.setColorTarget(0, nullptr);
    context.setDepthTarget(nullptr);
  }
  uploadLights(context);
  if (!frustumsValid_.load(std::memory_order_acquire)) {
    computeFrustums(context);
    frustumsValid_.store(true, std::memory_order_release);
  }
  cullLights(context);
}

void ForwardPlusShader::uploadLights(RenderContext& context) {
  if (!staging_) return;
  // The staging array holds max(lightCount_, 1) records: never copy more,
  // even when the snapshot grew after prepare.
  const std::uint32_t capacity = lightCount_ > 0 ? lightCount_ : 1;
  const std::int32_t written = lights_.copyRenderLights(staging_, static_cast<std::int32_t>(capacity));
  // With no lights the buffer still has one record, which the kernel would visit; this type
  // matches none of the kinds it lists.
  if (written == 0) staging_[0].Type = LIGHT_TYPE_NONE;
  d3d::DeviceContext* device = context.getContext();
  // The world-space copy must go out before the loop below turns the same array into view space.
  // updateSubresource has taken the data by the time it returns, so the array can be changed at
  // once.
  if (lightBuffers_[0]) device->updateSubresource(lightBuffers_[0], 0, nullptr, staging_, 0, 0);
  m::Matrix4 view = m::matrixIdentity();
  if (const RenderCamera* camera = renderCamera(context)) view = camera->viewMatrix_;
  depthNeeded_ = false;
  for (std::uint32_t i = 0; i < capacity; ++i) {
    staging_[i].Position = m::transform(staging_[i].Position, view);
    // Only the 3x3 part is applied, as the camera's translation must not bend a direction.
    staging_[i].Direction = m::transform3x3(staging_[i].Direction, view);
    const std::int32_t type = staging_[i].Type;
    // Directional lights are listed without a depth test, so a scene with nothing else leaves this
    // false.
    depthNeeded_ = depthNeeded_ || type == LIGHT_TYPE_POINT || type == LIGHT_TYPE_SPOT || type == LIGHT_TYPE_SPOT_NO_SHADOW;
  }
  if (lightBuffers_[1]) device->updateSubresource(lightBuffers_[1], 0, nullptr, staging_, 0, 0);
}

// A resource cannot stay bound for writing while another stage reads it: the frustum buffer goes
// from output to input between the passes, and the lists and grids are read by draws. Eight slots
// cover the highest one used here, output slot 6.
void ForwardPlusShader::unbindCompute(RenderContext& context) {
  d3d::DeviceContext* device = context.getContext();
  d3d::ShaderResourceView* noViews[kUnbindCount] = {};
  d3d::UnorderedAccessView* noUavs[kUnbindCount] = {};
  device->csSetShaderResources(0, kUnbindCount, noViews);
  device->csSetUnorderedAccessViews(0, kUnbindCount, noUavs, nullptr);
}

void ForwardPlusShader::computeFrustums(RenderContext& context) {
  PostComputeShader* shader = shaders_[0];
  if (!shader || !bufferUavs_[kFrustums] || tilesX_ == 0 || tilesY_ == 0) return;
  // Without a camera the previous inverse stays, which is identity at first.
  if (const RenderCamera* camera = renderCamera(context)) inverseProjection_ = m::matrixInverse(camera->projMatrix_);
  shader->bind(context);
  if (shader->beginConstants(context)) {
    shader->setConstants(constants_[0].entries());
    shader->commit(context);
  }
  context.getContext()->csSetUnorderedAccessViews(0, 1, &bufferUavs_[kFrustums], nullptr);
  // Each group handles 8 x 8 tiles, rounded up: 120 x 68 tiles need 15 x 9 groups, and the kernel
  // skips the positions past row 67.
  frustumGroups_[0] = (tilesX_ + kFrustumGroup - 1) >> 3;
  frustumGroups_[1] = (tilesY_ + kFrustumGroup - 1) >> 3;
  frustumGroups_[2] = 1;
  context.getContext()->dispatch(frustumGroups_[0], frustumGroups_[1], frustumGroups_[2]);
  unbindCompute(context);
}

void ForwardPlusShader::cullLights(RenderContext& context) {
  PostComputeShader* shader = shaders_[1];
  if (!shader || tilesX_ == 0 || tilesY_ == 0) return;
  // Computed here as well because the frustum pass is skipped while its results are valid, yet
  // culling needs the inverse each frame to turn depth into view-space z.
  if (const RenderCamera* camera = renderCamera(context)) inverseProjection_ = m::matrixInverse(camera->projMatrix_);
  shader->bind(context);
  if (shader->beginConstants(context)) {
    shader->setConstants(constants_[1].entries());
    shader->commit(context);
  }
  d3d::DeviceContext* device = context.getContext();
  const std::uint32_t zeros[4] = {0, 0, 0, 0};
  // The counters hand out list space: a tile with 3 lights takes offset 0 and moves the counter to
  // 3, the next one starts there. Unless they restart at zero, offsets would grow from frame to
  // frame until no tile found room.
  if (bufferUavs_[kOpaqueCounter]) device->clearUnorderedAccessViewUint(bufferUavs_[kOpaqueCounter], zeros);
  if (bufferUavs_[kTransparentCounter]) device->clearUnorderedAccessViewUint(bufferUavs_[kTransparentCounter], zeros);
  // Only point and spot lights are tested against the tiles' depth: without
  // them the depth buffer is left unread (its clear is then never written
  // out on the device stand-in).
  Screen* screen = context.getScreen();
  d3d::ShaderResourceView* depth = screen && depthNeeded_ ? screen->getDepthBufferView() : nullptr;
  // The order is the kernel's slot order: 0 lights in view space, 1 depth, 2 frustums.
  d3d::ShaderResourceView* views[3] = {lightViews_[1], depth, bufferViews_[kFrustums]};
  device->csSetShaderResources(0, 3, views);
  d3d::UnorderedAccessView* uavs[6] = {bufferUavs_[kOpaqueCounter],     bufferUavs_[kTransparentCounter],
                                       bufferUavs_[kOpaqueIndexList],   bufferUavs_[kTransparentIndexList],
                                       gridUavs_[0],                    gridUavs_[1]};
  // Binding starts at slot 1, so the first array entry lands where the kernel expects the opaque
  // counter; slot 0 is the frustum pass's output.
  device->csSetUnorderedAccessViews(1, 6, uavs, nullptr);
  cullGroups_[0] = tilesX_;
  cullGroups_[1] = tilesY_;
  cullGroups_[2] = 1;
  // One group per tile, so the group's coordinates are also its texel in the grid textures.
  device->dispatch(tilesX_, tilesY_, 1);
  unbindCompute(context);
}

void ForwardPlusShader::bindForDraw(RenderContext& context, const DataBufferParam& lights,
                                    const DataBufferParam& indexList, std::int32_t gridRegister, bool transparent) {
  // Takes the world-space buffer, while culling used the view-space one; both hold the records in
  // the same order, so the listed indices fit either.
  lights.bind(context, lightViews_[0]);
  // The transparent list keeps lights lying in front of the tile's nearest depth, which the opaque
  // list drops, because a see-through surface may be there. List and grid must come from the same
  // kind, as the offsets in one point into the other.
  indexList.bind(context, bufferViews_[transparent ? kTransparentIndexList : kOpaqueIndexList]);
  // A negative register means that the draw has no grid slot to fill.
  if (gridRegister >= 0) {
    d3d::ShaderResourceView* grid = gridViews_[transparent ? 1 : 0];
    context.getContext()->psSetShaderResources(static_cast<std::uint32_t>(gridRegister), 1, &grid);
  }
}

// ---- ComForwardPlus ----

ComForwardPlus::ComForwardPlus(const LightManager& lights) {
  void* block = memory::allocateAlignedFrom(alignof(ForwardPlusShader), sizeof(ForwardPlusShader), "Forward+ SHADER",
                                            memory::getCurrentAllocator());
  // A failed allocation leaves shader_ null, and the other methods then skip their work.
  if (!block) return;
  shader_ = new (block) ForwardPlusShader(lights);
  // The result can be ignored, since prepare checks isCreated and tries again.
  shader_->create();
}

ComForwardPlus::~ComForwardPlus() {
  if (!shader_) return;
  shader_->release();
  shader_->~ForwardPlusShader();
  memory::release(shader_);
  shader_ = nullptr;
}

void ComForwardPlus::prepare(RenderContext&) {
  if (!shader_) return;
  // Made with the light manager, which may come before the device.
  if (!shader_->isCreated()) shader_->create();
  // Runs even if create failed. It must come before render, which fills the staging array but
  // never resizes it.
  shader_->prepareLightBuffers();
}

void ComForwardPlus::Render(RenderContext& context) {
  context.beginEvent(u"ComForwardPlus");
  if (shader_) shader_->render(context);
  context.endEvent();
}

}  // namespace ovn
