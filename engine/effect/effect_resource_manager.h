#pragma once
// EffectResourceManager: the graphics objects that effect drawing and GPU
// particles share (the three GPU particle shader pairs, the model-particle
// input layout, the update pass's blend state and four constant buffers),
// the frame-parity bit that GPU particle sets alternate on, and the queue of
// deferred releases.
//
// Deferred release: an emitter that ends still owns a per-emitter constant
// buffer (and maybe a GPU particle set) that frames already recorded may
// draw with. The retire pass hands such objects to enqueDeleter; each flush
// (once per frame, at the swap step) counts every queued one down and
// releases those that reach 0, so an object queued in one swap step goes
// four swap steps later, after the render thread has finished every frame
// that may still draw it.
//
// Threads: created and destroyed by the application; enqueDeleter (retire
// pass) and flush (post-update) run at the swap step while the render thread
// is idle, so the queue has no lock.

#include <cstdint>
#include <vector>

#include "engine/core/tagged_object.h"
#include "engine/effect/effect_gpu_resource.h"
#include "engine/render/resource/post_shader.h"

namespace platform::d3d11 {
class Buffer;
class BlendState;
class InputLayout;
}  // namespace platform::d3d11

namespace ovn::effect {

// A holder one pointer wide of an updatable constant buffer; releasing the
// holder drops its reference to the buffer.
class DynamicUpdateBuffer {
public:
  DynamicUpdateBuffer() = default;
  ~DynamicUpdateBuffer() { releaseResource(resource); }
  DynamicUpdateBuffer(const DynamicUpdateBuffer&) = delete;
  DynamicUpdateBuffer& operator=(const DynamicUpdateBuffer&) = delete;

  // The device buffer, null without one.
  platform::d3d11::Buffer* buffer() const { return resource ? resource->buffer : nullptr; }

  UpdatableBufferResource* resource = nullptr;
};

class EffectResourceManager {
public:
  static constexpr std::int32_t kDeferFrames = 5;
  // Byte sizes of the shared constant buffers.
  static constexpr std::uint32_t kSceneConstantsSize = 272;       // DataPerSceneBuffer
  static constexpr std::uint32_t kModelConstantsSize = 96;        // DataPerModelBuffer
  static constexpr std::uint32_t kModelDrawConstantsSize = 112;   // DataPerModelDrawBuffer
  static constexpr std::uint32_t kSpriteDrawConstantsSize = 144;  // DataPerSpriteDrawBuffer

  // One queued release: its destructor releases the object.
  struct Deleter {
    virtual ~Deleter() = default;
    std::int32_t framesLeft = kDeferFrames;
  };
  template <class T>
  struct HandleHolder : Deleter {
    explicit HandleHolder(T* o) : object(o) {}
    ~HandleHolder() override { memory::destroyTagged(object); }
    T* object;
  };

  // Creates the manager (tag "EffectResourceManager", current allocator)
  // unless it exists and returns it; first it starts effect drawing
  // (initEffectDraw) with the sizes of its draw buffers: sprite entries x 3,
  // model entries, pointer lists, vertices, extra lists and decals x 2, and
  // the doubling (the application's 2048, 2048, 256, 0x8000, 0, 256, 0
  // give 6,144, 4,096, 512, 65,536, 0, 512, false).
  static EffectResourceManager* create(std::uint32_t sprites, std::uint32_t models, std::uint32_t lists,
                                       std::uint32_t vertices, std::uint32_t extraLists, std::uint32_t decals,
                                       std::uint32_t doubled);
  static EffectResourceManager* getInstance();
  // Releases every queued object at once, then the manager, then effect
  // drawing.
  static void destroyInstance();

  // Queues object (allocated with memory::createTagged) for release
  // kDeferFrames flushes later; null queues nothing. The manager owns it
  // from here on.
  template <class T>
  void enqueDeleter(T* object) {
    if (!object) return;
    auto* holder = memory::createTagged<HandleHolder<T>>("Deleter", memory::getCurrentAllocator(), object);
    if (!holder) {
      // No room to defer: releasing now is the lesser harm than a leak.
      memory::destroyTagged(object);
      return;
    }
    deleters_.push_back(holder);
  }
  // Once per frame: flips the frame parity, counts every queued release
  // down and releases the ones that reach 0 (always the oldest).
  void flush();

  std::uint32_t frameParity() const { return frameParity_ & 1u; }
  // Flushes so far: an object set aside at count n may be reused once the
  // count reaches n + kDeferFrames, as a queued release would have gone.
  std::uint64_t flushCount() const { return flushCount_; }
  std::uint64_t pendingDeleters() const { return deleters_.size(); }

  // The GPU particle update pass, sprite draw and model draw.
  PostShader& updateShader() { return updateShader_; }
  PostShader& spriteShader() { return spriteShader_; }
  PostShader& modelShader() { return modelShader_; }
  platform::d3d11::InputLayout* modelInputLayout() const { return modelInputLayout_; }
  platform::d3d11::BlendState* updateBlendState() const { return updateBlendState_; }
  DynamicUpdateBuffer& sceneConstants() { return sceneConstants_; }
  DynamicUpdateBuffer& modelConstants() { return modelConstants_; }
  DynamicUpdateBuffer& modelDrawConstants() { return modelDrawConstants_; }
  DynamicUpdateBuffer& spriteDrawConstants() { return spriteDrawConstants_; }

private:
  EffectResourceManager();
  ~EffectResourceManager();
  EffectResourceManager(const EffectResourceManager&) = delete;
  EffectResourceManager& operator=(const EffectResourceManager&) = delete;

  PostShader updateShader_;
  PostShader spriteShader_;
  PostShader modelShader_;
  platform::d3d11::InputLayout* modelInputLayout_ = nullptr;
  platform::d3d11::BlendState* updateBlendState_ = nullptr;
  std::uint8_t frameParity_ = 0;
  std::uint64_t flushCount_ = 0;
  DynamicUpdateBuffer sceneConstants_;
  DynamicUpdateBuffer modelConstants_;
  DynamicUpdateBuffer modelDrawConstants_;
  DynamicUpdateBuffer spriteDrawConstants_;
  std::vector<Deleter*> deleters_;
};

}  // namespace ovn::effect
