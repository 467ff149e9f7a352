#pragma once
// ModelObject: the interface of the game's model objects. Every operation
// does nothing here (update answers false: never busy); AnimatedModel
// (animated_model.h) is the one that does the work.

#include <cstdint>

#include "engine/core/matrix.h"

namespace vask {

class ModelObject {
public:
  ModelObject() = default;
  virtual ~ModelObject() = default;
  ModelObject(const ModelObject&) = delete;
  ModelObject& operator=(const ModelObject&) = delete;

  // True while the object is still busy loading.
  virtual bool update() { return false; }
  virtual void load(const char* /*path*/) {}
  // Queues this frame's draw commands; the sort key orders them in their
  // layers.
  virtual void draw(float /*sortKey*/) {}
  virtual void setWorldMatrix(const ovn::math::Matrix4& /*matrix*/) {}
  virtual void computeJointMatrices() {}
  virtual void forwardToMaterial(std::int32_t /*a*/, const ovn::math::Vector4& /*value*/, std::int32_t /*b*/) {}
};

}  // namespace vask
