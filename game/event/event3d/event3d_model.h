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
  Event3dModel(Event3dTask* task, const char* file, std::int32_t id);

  bool matches(const char* kindWord, const char* /*target*/, const char* file, const char* /*file2*/,
               const char* /*file3*/, std::int32_t id) const override {
    return event3dTextEquals(kindWord, "Model") && event3dTextEquals(file, file_.c_str()) && id == id_;
  }
  // The model's world matrix; identity without a model.
  virtual Matrix4 getWorldMatrix() const { return ovn::math::matrixIdentity(); }

  // The model of "attach.mdl" (any extension or none) is its cut's stage
  // model: updated first, its motion is the cut's, the cut places actors
  // at its joints.
  bool isStageModel() const { return isStageModel_; }
  // It has a motion of that name id to pose with.
  virtual bool hasMotion(std::uint32_t /*nameId*/) const { return false; }
  // Plays motion and answers the matrix of the joint after one update;
  // null without a model, controller or joint.
  virtual const Matrix4* poseAtJoint(const char* /*motion*/, const char* /*joint*/) { return nullptr; }

  const ovn::SimpleString& file() const { return file_; }
  std::int32_t id() const { return id_; }

protected:
  ovn::SimpleString file_;
  std::int32_t id_ = 0;
  bool isStageModel_ = false;
};

}  // namespace vask
