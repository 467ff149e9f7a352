#pragma once
// ModelDraw: the singleton that turns visible models into the render commands
// of one frame.
//
// Commands are cut from a triple-buffered command buffer: the builders write
// into the slot of the frame being built while the render thread runs the
// commands of the previous frame from another slot; a slot is reused three
// frames after it was filled. So far it holds the buffer and its per-frame
// rotation; the queueing of commands comes with the model classes.
//
// Threads: create, initCommandBuffer and destroy run on the application's
// first thread while no frame runs; swap runs in the render-thread swap step,
// while neither the builders nor the render thread touch the buffer.

#include <atomic>
#include <cstdint>

namespace ovn {

class ModelDraw {
public:
  static constexpr std::int32_t kSlotCount = 3;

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
  // Bytes cut from the given slot this frame (0 to 2).
  std::int32_t used(std::int32_t slot) const { return slots_[slot].used.load(std::memory_order_relaxed); }

  // Texture fade of the frame's models, set by the colour fade task and read
  // when the frame is drawn: on/off, colour (r, g, b, a) and weight.
  bool textureFadeEnabled_ = false;
  float textureFadeColor_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float textureFadeWeight_ = 0.0f;

  std::uint32_t drawnModels() const { return drawnModels_.load(std::memory_order_relaxed); }
  std::uint32_t drawnClusters() const { return drawnClusters_.load(std::memory_order_relaxed); }
  std::uint32_t countedModels() const { return countedModels_.load(std::memory_order_relaxed); }
  std::uint32_t countedMeshes() const { return countedMeshes_.load(std::memory_order_relaxed); }

private:
  struct Slot {
    std::uint8_t* buffer = nullptr;
    // Advanced atomically by the builders' allocations.
    std::atomic<std::int32_t> used{0};
  };

  ModelDraw() = default;
  ~ModelDraw();
  ModelDraw(const ModelDraw&) = delete;
  ModelDraw& operator=(const ModelDraw&) = delete;
  void freeSlots();

  std::int32_t slotIndex_ = 0;
  Slot slots_[kSlotCount];
  std::int32_t capacity_ = 0;
  std::atomic<std::uint32_t> drawnModels_{0};
  std::atomic<std::uint32_t> drawnClusters_{0};
  std::atomic<std::uint32_t> countedModels_{0};
  std::atomic<std::uint32_t> countedMeshes_{0};
};

}  // namespace ovn
