#pragma once
// Model packs (".mdl"): LoadModel, the load core that turns a pack into a
// model's scene graphs and bound GPU resources, and LH_Model, its handle.
//
// The pack is a block table (pack_blocks.h) whose header starts "KPK":
//   0 main scene graph (chunk stream), required
//   1 GPU resource file (four segments, placed and bound)
//   2 scene-condition tree (node-only stream), bound to the main graph
//   3 joint tree (skeleton file), kept as a copy
//   4 animation skeleton, kept as a 16-byte-aligned copy when it checks
//   5 blend-target scene graph
// Further blocks are ignored. A pack whose magic, table or block 0 is
// damaged, or whose main graph has no variation, fails (state 4) with the
// notice "[LoadModel]<path>: <why>"; a block 4 that does not check is left
// out with the notice "[LoadModel]<path>: animation skeleton refused".
//
// Steps on the loader thread (process): 0 parse the pack; 1 bind the main
// graph's materials (five primitives a pass when stepwise); 2 the same for
// the blend-target graph; 3 request the shader packs; 4 wait for them; 5
// and 6 bind them to the two graphs; 7 shadow vertex buffers when asked;
// 8 free the file data and become ready, posting "MESH INCLUDE TEXTURE :
// <model name>" when a graph's first primitive carries a texture. A pack
// that needs no waiting is ready after one pass. Failed shader packs do not
// fail the model.
//
// Threads: requests from any thread; process on the loader's update pass;
// the owner reads the parts only once the state is 3.

#include <atomic>
#include <cstdint>
#include <map>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/thread.h"
#include "engine/model/gpu_resource_table.h"

namespace ovn {

class MultiMaterial;
class SceneConditions;
class Texture;
struct SceneGraph;

class LoadModel : public LoadCore {
public:
  static constexpr std::uint32_t kBlockCount = 6;

  explicit LoadModel(const char* path) : LoadCore(path) {}
  // Releases everything built, in the order the parts depend on each other.
  ~LoadModel() override;

  LoadState process() override;
  // Model packs are read into the "Graphics" heap.
  std::int32_t heapIndex() const override { return 1; }
  // A model with its GPU buffers: 48 MiB holds about a million vertices
  // and their indices.
  static constexpr std::uint64_t kMaxFileSize = 48ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // Sets the flags (before the first pass; a shared core takes the last
  // stepwise). Shadow buffers, once asked for, stay asked for: a later load
  // without them must not leave the earlier one's models without shadows.
  void setOptions(bool stepwise, bool shadowBuffers) {
    stepwise_.store(stepwise);
    if (shadowBuffers) shadowBuffers_.store(true);
  }
  bool shadowBuffers() const { return shadowBuffers_.load(); }
  // With shadowBuffers set, on a ready pack whose shadow vertex buffers
  // were never built (it was first loaded without them): builds them for
  // both graphs, once, under the core's lock, so the models of the pack
  // that set up at once on several threads build them together once.
  // Buffers that exist are never released here: other models of the pack
  // may be drawing them.
  void rebuildShadowBuffers();

  SceneGraph* sceneGraph() const { return sceneGraph_; }
  SceneGraph* blendTargetGraph() const { return blendTargetGraph_; }
  SceneConditions* sceneConditions() const { return sceneConditions_; }
  const std::uint8_t* boneTree() const { return boneTree_; }
  std::uint32_t boneTreeSize() const { return boneTreeSize_; }
  const std::uint8_t* animSkeleton() const { return animSkeleton_; }
  std::uint32_t animSkeletonSize() const { return animSkeletonSize_; }
  MultiMaterial* multiMaterial() const { return multiMaterial_; }
  std::uint32_t fileSize() const { return fileSize_; }
  bool includesTexture() const { return includesTexture_; }
  // The bound resource table, null when block 1 is absent or did not bind.
  const GpuResourceTable* resourceTable() const { return tableBound_ ? &table_ : nullptr; }
  std::uint32_t step() const { return step_; }

private:
  // Step 0; false when the pack is refused (the notice posted).
  bool parse();
  bool fail(const char* why);
  void placeResources(const std::uint8_t* block, std::uint32_t size);
  // One pass of material binding of graph; true when done.
  bool bindGraph(SceneGraph* graph, std::uint32_t progress[2]);
  void releaseGraph(SceneGraph*& graph, void*& memory);

  SceneGraph* sceneGraph_ = nullptr;
  SceneGraph* blendTargetGraph_ = nullptr;
  SceneConditions* sceneConditions_ = nullptr;
  std::uint8_t* boneTree_ = nullptr;
  std::uint32_t boneTreeSize_ = 0;
  std::uint8_t* animSkeleton_ = nullptr;
  std::uint32_t animSkeletonSize_ = 0;
  MultiMaterial* multiMaterial_ = nullptr;
  std::uint8_t* segments_[4] = {};  // by kind: table, VRAM, main, auxiliary
  void* sceneMemory_ = nullptr;
  void* blendMemory_ = nullptr;
  GpuResourceTable table_;
  bool tableBound_ = false;
  std::uint32_t step_ = 0;
  std::uint32_t mainProgress_[2] = {};
  std::uint32_t blendProgress_[2] = {};
  std::atomic<bool> stepwise_{false};
  std::atomic<bool> shadowBuffers_{false};
  // Step 7 or rebuildShadowBuffers has built (or tried to build) them.
  bool shadowBuffersTried_ = false;
  thread::Mutex shadowMutex_{"LoadModelShadow"};
  bool includesTexture_ = false;
  std::uint32_t fileSize_ = 0;
};

class LH_Model : public LoadHandle {
public:
  // load(path, false, false); flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  // Releases the current core, then a shared request with the flags.
  void load(const char* path, bool stepwise, bool shadowBuffers);
  // The same with the sharing chosen by the caller.
  void loadShared(const char* path, bool stepwise, bool shadowBuffers, bool shared);

  // The core's parts; null, 0 or false without a (model) core.
  SceneGraph* getSceneGraph() const;
  SceneGraph* getBlendTargetGraph() const;
  SceneConditions* getSceneConditions() const;
  const std::uint8_t* getBoneTree() const;
  const std::uint8_t* getAnimSkeleton() const;
  MultiMaterial* getMultiMaterial() const;
  std::uint32_t getFileSize() const;
  bool includesTexture() const;
  // Starts loading, into textures (keyed by name id), every texture the
  // main graph's sampler values name and have not got, that textures does
  // not hold yet: the name with the extension "mds", its file name kept
  // (RenderManager::resolveTexturePath), through the loader's path resolver.
  void loadExternalTextures(std::map<std::uint32_t, Texture>& textures) const;
  void rebuildShadowBuffers();
  LoadModel* model() const;
};

}  // namespace ovn
