#pragma once
// The Forward+ light grid: ComForwardPlus, the command the light manager
// queues into layer 8 ("LightCulling", after the depth pre-pass) every
// frame, and ForwardPlusShader, its GPU resources. Per frame it uploads the
// light snapshot (world space for the model shaders, view space for
// culling), rebuilds the per-tile frustums when the projection or the render
// size changed, and culls the lights per 16 x 16-pixel tile against the
// tile's frustum and depth range into an opaque and a transparent index
// list, with a grid texture of (offset, count) per tile.
//
// Threads: create and release on the thread that owns the light manager;
// prepare on the render thread (it may make the light buffers); render and
// bindForDraw on the layer sub-threads while the snapshot stands still. The
// valid flags are atomics: the swap step and the resize path clear them,
// the render side sets them.

#include <atomic>
#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/render/frame/irender.h"
#include "engine/render/resource/post_shader.h"

namespace platform::d3d11 {
class Buffer;
class ShaderResourceView;
class Texture2D;
class UnorderedAccessView;
}  // namespace platform::d3d11

namespace ovn {

class DataBufferParam;
class LightManager;
struct LightRecord;

class ForwardPlusShader final : public PostFxResource {
public:
  static constexpr std::uint32_t kTileSize = 16;
  // Entries of each global index list per tile, and of one tile's list.
  static constexpr std::uint32_t kListEntriesPerTile = 100;
  static constexpr std::uint32_t kMaxLightsPerTile = 256;
  // The largest texture side: no render target is wider or taller, and no
  // grid texture of more tiles can be made. The grid covers at most this
  // many pixels each way, so a dispatch never passes 1024 x 1024 groups.
  static constexpr std::uint32_t kMaxGridPixels = 16384;
  // The views of the five structured buffers.
  enum BufferIndex : std::uint32_t {
    kFrustums = 0,
    kOpaqueCounter = 1,
    kTransparentCounter = 2,
    kOpaqueIndexList = 3,
    kTransparentIndexList = 4,
    kBufferCount = 5,
  };

  explicit ForwardPlusShader(const LightManager& lights) : lights_(lights) {}
  ~ForwardPlusShader() override;

  // Constant tables, both compute shaders and the tile-sized resources;
  // true when everything was made (shaderCreated_). Without the tile-sized
  // resources the grid has no tiles and nothing is dispatched.
  bool create() override;
  // Everything, back to the constructed state (lightCount_ 0).
  void release();
  // Render thread: the light buffers made again when the snapshot's light
  // count changed.
  void prepareLightBuffers();
  // Layer sub-thread: rebuild after a resize, upload, frustums when
  // invalid, culling.
  void render(RenderContext& context);
  // A model draw's bindings: the world-space lights, the opaque or
  // transparent index list, and the grid texture at the pixel register.
  void bindForDraw(RenderContext& context, const DataBufferParam& lights, const DataBufferParam& indexList,
                   std::int32_t gridRegister, bool transparent);
  // Frustums rebuilt on the next render; resized also rebuilds the
  // tile-sized resources.
  void invalidate(bool resized);

  std::uint32_t tilesX() const { return tilesX_; }
  std::uint32_t tilesY() const { return tilesY_; }
  std::uint32_t lightCount() const { return lightCount_; }
  bool isCreated() const { return shaderCreated_; }
  bool frustumsValid() const { return frustumsValid_.load(std::memory_order_acquire); }
  platform::d3d11::ShaderResourceView* lightView(std::uint32_t space) const { return lightViews_[space & 1]; }
  platform::d3d11::ShaderResourceView* bufferView(std::uint32_t index) const;
  platform::d3d11::ShaderResourceView* gridView(std::uint32_t index) const { return gridViews_[index & 1]; }
  // The last dispatch's group counts (frustum pass, culling pass).
  const std::uint32_t* frustumGroups() const { return frustumGroups_; }
  const std::uint32_t* cullGroups() const { return cullGroups_; }

private:
  bool createComputeShaders();
  bool createGridResources();
  void releaseGridResources();
  void releaseLightBuffers();
  void uploadLights(RenderContext& context);
  void computeFrustums(RenderContext& context);
  void cullLights(RenderContext& context);
  static void unbindCompute(RenderContext& context);

  const LightManager& lights_;
  std::uint32_t lightCount_ = 0;
  LightRecord* staging_ = nullptr;  // max(lightCount_, 1) records, "LightsBuffer"
  bool depthNeeded_ = false;        // the upload holds a point or spot light
  platform::d3d11::Buffer* lightBuffers_[2] = {};  // [0] world space, [1] view space
  platform::d3d11::ShaderResourceView* lightViews_[2] = {};
  platform::d3d11::ShaderResourceView* bufferViews_[kBufferCount] = {};
  platform::d3d11::UnorderedAccessView* bufferUavs_[kBufferCount] = {};
  platform::d3d11::Texture2D* grids_[2] = {};  // [0] opaque, [1] transparent
  platform::d3d11::ShaderResourceView* gridViews_[2] = {};
  platform::d3d11::UnorderedAccessView* gridUavs_[2] = {};
  bool shaderCreated_ = false;
  std::atomic<bool> frustumsValid_{false};
  std::atomic<bool> resourcesValid_{true};
  math::Matrix4 inverseProjection_ = math::matrixIdentity();
  float screenDimensions_[2] = {0.0f, 0.0f};
  std::uint32_t numComputeGrids_[2] = {0, 0};
  std::uint32_t tilesX_ = 0;
  std::uint32_t tilesY_ = 0;
  std::uint32_t frustumGroups_[3] = {0, 0, 0};
  std::uint32_t cullGroups_[3] = {0, 0, 0};
  PostComputeShader* shaders_[2] = {};  // [0] frustums, [1] culling; "FPLUS Shader"
  ShaderParamList constants_[2];
};

class ComForwardPlus final : public IRender {
public:
  // Creates the shader resource ("Forward+ SHADER") over the owner's light
  // snapshot and runs its create.
  explicit ComForwardPlus(const LightManager& lights);
  // Releases and deletes the shader resource.
  ~ComForwardPlus() override;

  void Render(RenderContext& context) override;
  void prepare(RenderContext& context) override;

  ForwardPlusShader* shader() const { return shader_; }

private:
  ForwardPlusShader* shader_ = nullptr;
};

}  // namespace ovn
