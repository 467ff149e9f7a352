#include "engine/model/model_draw.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/render/config/render_config.h"

namespace ovn {
namespace {

ModelDraw* instance = nullptr;

}  // namespace

void ModelDraw::create(bool captureMode) {
  if (instance) return;
  void* block = memory::allocateFrom(sizeof(ModelDraw), "ModelDraw", memory::getCurrentAllocator());
  if (!block) return;
  instance = new (block) ModelDraw();
  // Captured frames are filtered at full quality: linear magnification and
  // minification, mip filtering and no LOD bias on every model texture.
  RenderConfig* config = RenderConfig::getInstance();
  if (captureMode && config) {
    writeSetting(config->magFilterLinear, true);
    writeSetting(config->minFilterLinear, true);
    writeSetting(config->mipFilterEnable, true);
    writeSetting(config->lodBiasMax, true);
  }
}

void ModelDraw::destroy() {
  if (!instance) return;
  instance->~ModelDraw();
  memory::release(instance);
  instance = nullptr;
}

ModelDraw* ModelDraw::getInstance() { return instance; }

ModelDraw::~ModelDraw() { freeSlots(); }

void ModelDraw::freeSlots() {
  for (Slot& slot : slots_) {
    memory::release(slot.buffer);
    slot.buffer = nullptr;
    slot.used.store(0, std::memory_order_relaxed);
  }
  capacity_ = 0;
}

bool ModelDraw::initCommandBuffer(std::int32_t bytesPerSlot) {
  freeSlots();
  slotIndex_ = 0;
  if (bytesPerSlot <= 0) return false;
  for (Slot& slot : slots_) {
    slot.buffer = static_cast<std::uint8_t*>(memory::allocateFrom(static_cast<std::uint64_t>(bytesPerSlot),
                                                                  "CommandBuffer", memory::getCurrentAllocator()));
    if (!slot.buffer) {
      freeSlots();
      return false;
    }
  }
  capacity_ = bytesPerSlot;
  return true;
}

void ModelDraw::swap() {
  slotIndex_ = (slotIndex_ + 1) % kSlotCount;
  slots_[slotIndex_].used.store(0, std::memory_order_relaxed);
  drawnModels_.exchange(0);
  drawnClusters_.exchange(0);
  countedModels_.exchange(0);
  countedMeshes_.exchange(0);
}

}  // namespace ovn
