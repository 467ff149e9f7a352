/*
 * Groups the target primitives of a model's blend-target graph into one record per shape, and
 * finds the buffer that a deformed base is drawn from. buildBlendShapes matches targets to shapes
 * and bases by name id, creates the records and fills one slot per base. A weight change raises
 * the dirty flags, which are then read and cleared one frame slot at a time. A record with gaps
 * stays in the list, but blendVertexBuffer passes over it because isReady fails.
 * releaseBlendShapes destroys the records and, through them, their buffers.
 */
#include "engine/model/blend_shape.h"

#include <map>
#include <new>

#include "engine/core/memory.h"
#include "engine/model/model.h"
#include "engine/model/scene_graph.h"
#include "engine/model/vertex_stream.h"
#include "engine/render/frame/render_manager.h"

namespace ovn {

namespace {

// The object is built by placement new in an allocator block, so it must go back through
// destroyTagged; a plain delete would not match the allocation.
template <class T>
T* createTagged(const char* tag) {
  void* block = memory::allocateAlignedFrom(alignof(T), sizeof(T), tag, memory::getCurrentAllocator());
  return block ? new (block) T() : nullptr;
}

template <class T>
void destroyTagged(T* object) {
  if (!object) return;
  object->~T();
  memory::release(object);
}

// The remainder keeps the result a valid index into the dirty array for whatever slot number the
// manager reports.
std::uint32_t frameSlotBeingBuilt() {
  const RenderManager* manager = RenderManager::getInstance();
  return manager ? manager->frameSlot() % BlendShapeInfo::kFrameSlots : 0;
}

}  // namespace

// ---- BlendShapeInfo ----

BlendShapeInfo::~BlendShapeInfo() {
  for (BlendShapeSlot& s : slots) destroyTagged(s.buffer);
}

BlendShapeSlot* BlendShapeInfo::slot(std::uint32_t index) { return index < slots.count() ? &slots[index] : nullptr; }

void BlendShapeInfo::setWeight(std::uint32_t index, float weight) {
  if (index >= weightCount || index >= weights.count() || !(weight >= 0.0f && weight <= 1.0f)) return;
  weights[index] = weight;
  // clearDirty lowers one flag only, so a single change stays pending for the other two frame
  // slots until each has been handled in turn.
  for (std::uint8_t& flag : dirty) flag = 1;
}

void BlendShapeInfo::setWeights(const float* values, std::uint32_t count) {
  if (!values || count > weightCount) return;
  for (std::uint32_t i = 0; i < count; ++i) setWeight(i, values[i]);
}

bool BlendShapeInfo::isDirty() const { return dirty[frameSlotBeingBuilt()] != 0; }

void BlendShapeInfo::clearDirty() { dirty[frameSlotBeingBuilt()] = 0; }

bool BlendShapeInfo::isReady() const {
  if (!name || weightCount == 0 || slots.count() == 0 || weights.count() != weightCount) return false;
  for (const BlendShapeSlot& s : slots) {
    if (!s.base || !s.buffer || s.targets.count() != weightCount) return false;
  }
  return true;
}

// ---- Model ----

void Model::buildBlendShapes() {
  if (!blendTargetGraph_ || !blendTargetGraph_->variations || blendTargetGraph_->variationCount == 0) return;
  const Variation& targets = blendTargetGraph_->variations[0];

  // Targets per shape, and the targets of each (shape, base) pair in order.
  std::map<std::uint64_t, std::uint32_t> perShape;
  // The shape id fills the high half of the key: shape 5 with base 9 gives 0x0000000500000009. The
  // map therefore visits all bases of one shape together, and pushing in graph order fixes which
  // target goes with which weight index.
  std::map<std::uint64_t, SimpleVector<Primitive*>> groups;
  for (std::uint64_t t = 0; t < targets.primitiveCount; ++t) {
    Primitive& target = targets.primitives[t];
    ++perShape[target.nameId];
    groups[(std::uint64_t{target.nameId} << 32) | target.baseId].push(&target);
  }

  for (auto& [key, group] : groups) {
    const std::uint32_t shapeId = static_cast<std::uint32_t>(key >> 32);
    const std::uint32_t baseId = static_cast<std::uint32_t>(key);
    BlendShapeInfo* info = nullptr;
    for (BlendShapeInfo* candidate : blendShapes_) {
      if (static_cast<std::uint32_t>(candidate->shapeId) == shapeId) {
        info = candidate;
        break;
      }
    }
    if (!info) {
      info = createTagged<BlendShapeInfo>("BlendShapeInfo");
      if (!info) return;
      const std::uint32_t n = group.count();
      info->name = group[0]->name;
      info->shapeId = static_cast<std::int32_t>(group[0]->nameId);
      info->weightCount = n;
      info->weights.resize(n);
      for (float& w : info->weights) w = 0.0f;
      // With 6 targets over 2 bases, the first group holds n = 3, giving 3 weights and 6 / 3 = 2
      // slots. If the bases had 2 and 4 targets instead, the counts would not agree and isReady
      // would reject the record.
      info->slots.resize(perShape[shapeId] / n);
      blendShapes_.push(info);
    }
    BlendShapeSlot* empty = nullptr;
    for (BlendShapeSlot& s : info->slots) {
      if (!s.base) {
        empty = &s;
        break;
      }
    }
    if (!empty) continue;  // more bases than the shape has room for
    Primitive* base = nullptr;
    for (std::uint32_t i = 0; i < primitiveCount() && !base; ++i) {
      if (primitive(i)->nameId == baseId) base = primitive(i);
    }
    // The slot stays empty here, and the next base of the shape may take it.
    if (!base) continue;
    empty->name = base->name;
    empty->baseId = static_cast<std::int32_t>(base->nameId);
    empty->base = base;
    empty->targets = group;
    empty->buffer = createTagged<BlendVertexBuffer>("BlendVertexBuffer");
    if (empty->buffer) empty->buffer->create(*base);
  }
}

BlendShapeInfo* Model::blendShapeInfo(std::uint32_t index) const {
  return index < blendShapes_.count() ? blendShapes_[index] : nullptr;
}

BlendVertexBuffer* Model::blendVertexBuffer(std::uint32_t primitiveNameId) const {
  for (BlendShapeInfo* info : blendShapes_) {
    if (!info->isReady()) continue;
    for (const BlendShapeSlot& s : info->slots) {
      if (static_cast<std::uint32_t>(s.baseId) == primitiveNameId) return s.buffer;
    }
  }
  return nullptr;
}

void Model::releaseBlendShapes() {
  for (BlendShapeInfo* info : blendShapes_) destroyTagged(info);
  blendShapes_.clear();
}

}  // namespace ovn
