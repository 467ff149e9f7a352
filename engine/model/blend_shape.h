#pragma once
// Blend shapes of a model: the targets of a pack's second scene graph
// grouped per shape, one weight per target shape and one slot per base
// primitive the shape deforms. Each slot owns the BlendVertexBuffer
// (vertex_stream.h) into which the blend command of ModelDraw mixes the
// base and its targets (blend_shape_mixing.h); the mesh pass then draws the
// base from that buffer.
//
// Every target carries the name id of its shape (the same for all targets
// of one shape) and the name id of the base primitive it deforms. The model
// builds its records at set-up (Model::buildBlendShapes) and deletes them
// in release.
//
// Threads: weights are written on the owner's thread, which also queues the
// draw; the blend command carries its own copy of the weights, so the
// render thread never reads a record's weights.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace ovn {

class BlendVertexBuffer;
struct Primitive;

// The targets of one base primitive. A slot is empty while it has no base.
struct BlendShapeSlot {
  const char* name = nullptr;  // the base primitive's name
  std::int32_t baseId = -1;    // the base primitive's name id
  Primitive* base = nullptr;
  SimpleVector<Primitive*> targets;     // in target-graph order
  BlendVertexBuffer* buffer = nullptr;  // owned by the record
};

class BlendShapeInfo {
public:
  static constexpr std::uint32_t kFrameSlots = 3;

  BlendShapeInfo() = default;
  // Destroys every slot's BlendVertexBuffer.
  ~BlendShapeInfo();
  BlendShapeInfo(const BlendShapeInfo&) = delete;
  BlendShapeInfo& operator=(const BlendShapeInfo&) = delete;

  // Slot index, null outside the slots.
  BlendShapeSlot* slot(std::uint32_t index);
  // Stores the weight and marks all three frame slots dirty when index is
  // below the weight count and 0 <= weight <= 1; anything else (NaN too) is
  // ignored, not clamped.
  void setWeight(std::uint32_t index, float weight);
  // setWeight for each of the first count values; nothing when count passes
  // the weight count.
  void setWeights(const float* values, std::uint32_t count);
  // The flag of the frame slot being built (the render manager's; 0 without
  // one).
  bool isDirty() const;
  void clearDirty();
  // A name, a weight count, at least one slot, weightCount weights, and
  // every slot with a base, a buffer and exactly weightCount targets.
  bool isReady() const;

  const char* name = nullptr;  // the first target's name
  std::int32_t shapeId = -1;
  SimpleVector<BlendShapeSlot> slots;
  SimpleVector<float> weights;
  std::uint32_t weightCount = 0;
  std::uint8_t dirty[kFrameSlots] = {};
};

}  // namespace ovn
