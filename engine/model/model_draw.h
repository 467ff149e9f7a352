#pragma once
// ModelDraw: the singleton that turns visible models into the render commands
// of one frame.
//
// Commands are cut from a triple-buffered command buffer: the builders write
// into the slot of the frame being built while the render thread runs the
// commands of the previous frame from another slot; a slot is reused three
// frames after it was filled. A command is never destroyed: its memory is
// simply written over when its slot comes back. The queueing operations
// write the commands (model_commands.h) and queue them into the render
// layers: the meshes into "3D Object" (11), "3D AlphaTest" (12) and
// "3D Alpha" (13), their depth pre-pass into "Depth Buffer" (7), the
// shadows into "LayerShadow" (4) or "LayerOffsetShadow" (3), the character
// mask into "LayerCharaMask" (23) and the blend-shape mixing into
// "PreCompute" (0).
//
// Every allocation is one atomic add on the slot's used counter, rounded to
// 16 bytes (so every matrix is 16-byte aligned). An allocation that does not
// fit fails, and the counter stays advanced past the capacity, so every
// later allocation of that frame fails too: an exhausted slot queues nothing
// more that frame. The counter is 64 bits wide, so no number of failed
// allocations can wrap it back below the capacity.
//
// Threads: create, initCommandBuffer and destroy run on the application's
// first thread while no frame runs; the queueing operations on the main
// thread and the task tree's distribution threads at once (each command is
// filled by one thread before it is queued; the counters are atomic); swap
// runs in the render-thread swap step, while neither the builders nor the
// render thread touch the buffer.

#include <atomic>
#include <cstdint>

namespace ovn {

class Model;

class ModelDraw {
public:
  static constexpr std::int32_t kSlotCount = 3;

  // The commands (model_commands.h).
  class ComDrawMesh;
  class ComDrawDepth;
  class ComDrawShadowMulti;
  class ComDrawShadowSimple;
  class ComDrawCharaMask;
  class ComBlendShape;

  // Nothing when the instance exists; otherwise allocates it (tag
  // "ModelDraw"). captureMode is the boot configuration's "CaptureMode": when
  // it is set, the render settings' texture-sampling switches
  // "MagFilterLinear", "MinFilterLinear", "MipFilterEnable" and "LodBiasMax"
  // are switched on (the render settings exist by then; without them nothing
  // is switched).
  static void create(bool captureMode);
  // Deletes the instance (freeing the slot buffers); nothing when absent.
  static void destroy();
  // The instance, or null.
  static ModelDraw* getInstance();

  // Sets the capacity to bytesPerSlot, allocates the three slot buffers (tag
  // "CommandBuffer"), zeroes the used counters and makes slot 0 current.
  // Buffers from an earlier call are freed first. Returns false, with no
  // buffers and capacity 0, when the size is not positive or an allocation
  // fails.
  bool initCommandBuffer(std::int32_t bytesPerSlot);
  // Advances the current slot to (slot + 1) mod 3, zeroes that slot's used
  // counter and the four statistics counters.
  void swap();

  std::int32_t slotIndex() const { return slotIndex_; }
  std::int32_t capacity() const { return capacity_; }
  // Bytes cut from the given slot this frame (0 to 2), at most the capacity
  // plus one once the slot is exhausted; 0 for another slot.
  std::int32_t used(std::int32_t slot) const;

  // ---- Allocation from the current slot (any building thread) ----
  // bytes rounded up to 16; null when the slot cannot hold them.
  void* allocate(std::uint64_t bytes);
  // count matrices (64 bytes each), count floats, count pointer triples.
  void* allocateMatrices(std::uint64_t count) { return allocate(count * 64); }

  // ---- Queueing (Model::draw, on the building threads) ----
  // Statistics only: countedModels + 1 for a model with a main scene graph,
  // countedMeshes + its primitive count.
  void countModel(const Model* model);
  // The mesh command into layers 11 (always), 12 and 13 (as its primitives
  // need), its depth pre-pass copy into layer 7 and one blend-shape command
  // per ready, dirty blend shape into layer 0; nothing once modelLimit_
  // models were drawn this frame. Writes the model's culling
  // rate: the percentage of its shown primitives that the view test culled
  // (written into the model rather than kept here, because several threads
  // queue models at once).
  void drawModel(Model* model, float sortKey);
  // A shadow command into layer 4 (guarded by the model's shadow switch and
  // cast-shadow flag) or layer 3 (guarded by its offset-shadow switch).
  void drawShadow(Model* model, float sortKey);
  void drawOffsetShadow(Model* model, float sortKey);
  // The character-mask command into layer 23, when the model has its mask
  // switch set and the render settings ask for the mask (charaMaskWanted).
  void drawCharaMask(Model* model, float sortKey);

  // The render settings ask for the character mask this frame: the outline
  // filter is requested, "HIT BLUR" or "EdgeBloom" is enabled (each only
  // while post effects are not suppressed), or "Silhouette" is enabled.
  static bool charaMaskWanted();
  // Whether the post-effect chain's outline filter is on; installed by the
  // chain while it exists (null: not requested).
  static bool (*outlineFilterRequested)();

  // Models drawModel queues a frame at most (64 or 256, as the application's
  // setModelDrawLimit chooses); the models past it are not drawn that frame.
  std::atomic<std::int32_t> modelLimit_{256};

  std::uint32_t drawnModels() const { return drawnModels_.load(std::memory_order_relaxed); }
  std::uint32_t drawnClusters() const { return drawnClusters_.load(std::memory_order_relaxed); }
  std::uint32_t countedModels() const { return countedModels_.load(std::memory_order_relaxed); }
  std::uint32_t countedMeshes() const { return countedMeshes_.load(std::memory_order_relaxed); }
  // The mesh command counts each primitive it draws (render threads).
  void addDrawnCluster() { drawnClusters_.fetch_add(1, std::memory_order_relaxed); }

private:
  struct Slot {
    std::uint8_t* buffer = nullptr;
    // Advanced atomically by the builders' allocations; 64 bits so that
    // failed allocations cannot wrap it.
    std::atomic<std::int64_t> used{0};
  };

  ModelDraw() = default;
  ~ModelDraw();
  ModelDraw(const ModelDraw&) = delete;
  ModelDraw& operator=(const ModelDraw&) = delete;
  void freeSlots();
  void queueShadow(Model* model, float sortKey, std::int32_t layer);
  // One ComBlendShape per blend shape of the model that is ready and dirty
  // for this frame slot (its flag cleared once queued).
  void queueBlendShapes(Model* model, float sortKey);

  std::int32_t slotIndex_ = 0;
  Slot slots_[kSlotCount];
  std::int32_t capacity_ = 0;
  std::atomic<std::uint32_t> drawnModels_{0};
  std::atomic<std::uint32_t> drawnClusters_{0};
  std::atomic<std::uint32_t> countedModels_{0};
  std::atomic<std::uint32_t> countedMeshes_{0};
};

}  // namespace ovn
