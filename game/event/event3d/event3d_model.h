#pragma once
// Event3dModel: a model loaded for the scene only (kind 6), made from a
// "Model" sequence's file and id, or from a "Gimmick", "Gadget" or "Joint"
// sequence whose target is a ".mdl" file. Shared by the "Model" sequences
// of the same file and id.
//
// Threads: as Event3dActor.

#include "engine/core/simple_string.h"
#include "game/event/event3d/event3d_actor.h"

namespace vask {

class Event3dModel : public Event3dActor {
public:
  Event3dModel(Event3dTask* task, const char* file, std::int32_t id)
      : Event3dActor(task, kKindModel), file_(file), id_(id) {}

  bool matches(const char* kindWord, const char* /*target*/, const char* file, const char* /*file2*/,
               const char* /*file3*/, std::int32_t id) const override {
    return event3dTextEquals(kindWord, "Model") && event3dTextEquals(file, file_.c_str()) && id == id_;
  }
  // The model's world matrix; identity without a model.
  virtual Matrix4 getWorldMatrix() const { return ovn::math::matrixIdentity(); }

  const ovn::SimpleString& file() const { return file_; }
  std::int32_t id() const { return id_; }

protected:
  ovn::SimpleString file_;
  std::int32_t id_ = 0;
};

}  // namespace vask
