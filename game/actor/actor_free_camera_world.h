#pragma once
// ActorFreeCameraWorld: what the free camera (game/camera) reads and does to
// the characters, over the actor manager's lists and the actors behind
// their handles: kind, area, task name, yaw, the warp, and the joints of the
// model in the current model slot. The gadget list is empty: no gadget is
// spawned as an actor. The game installs one instance.
//
// Threads: the camera pass's thread.

#include "game/camera/camera_unit_free.h"

namespace vask {

class ActorFreeCameraWorld final : public CameraUnitFREE::World {
public:
  std::int32_t getActorCount(std::int32_t category) const override;
  void getActorHandle(ovn::WeakHandle& out, std::int32_t category, std::int32_t index) const override;
  std::int32_t getKindId(const ovn::WeakHandle& actor) const override;
  std::int32_t getAreaIndex(const ovn::WeakHandle& actor) const override;
  const char* getName(const ovn::WeakHandle& actor) const override;
  float getYaw(const ovn::WeakHandle& actor) const override;
  void setYaw(const ovn::WeakHandle& actor, float yaw) override;
  // The actor warps there.
  void place(const ovn::WeakHandle& actor, const ovn::math::Vector4& position) override;
  std::int32_t getNodeCount(const ovn::WeakHandle& actor) const override;
  const char* getNodeName(const ovn::WeakHandle& actor, std::int32_t node) const override;
  bool getNodePosition(const ovn::WeakHandle& actor, std::int32_t node, ovn::math::Vector4& out) const override;
  std::int32_t findNode(const ovn::WeakHandle& actor, const char* name) const override;
  void getGadgets(std::int32_t areaIndex, std::int32_t kind, ovn::SimpleVector<CameraUnitFREE::Gadget>& out) const override;
};

}  // namespace vask
