#pragma once
// The effect action: a particle effect played through the sequence's actor
// for the action's window, either the way the actor plays its own effects
// (the document's placement unused), or at a node of its model with an
// offset position and rotation (the instance follows the node every
// frame), or as a 2D effect placed from the screen centre. The effect file
// (its extension dropped) is loaded with the scene; the effect starts at
// its start frame plus the frames of the window already passed. A document
// number past the float range reads as its field's default.
//
// Writes nothing back; nothing in updateWhileWaiting or lateUpdate;
// nothing without an actor.
//
// Threads: as Event3dNode.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/event/event3d/event3d_act.h"

namespace vask {

class Event3dActEffect final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActEffect";
  static constexpr std::int32_t kKind = 11;
  // The pause reason whose looping effects keep running.
  static constexpr std::uint32_t kPauseKeepsLoops = 4;
  Event3dActEffect(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}
  // Stops the instance as end does.
  ~Event3dActEffect() override;

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  // At the action's end tag the sequence's actor is told it plays effects
  // (its model is then made animated).
  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  // Stops a started instance (at once with clearParticleStop).
  void end() override;
  // Pauses the instance, unless reason has kPauseKeepsLoops and the effect
  // loops.
  void pause(std::uint32_t reason) override;
  void resume(std::uint32_t reason) override;
  // An instance placed at a node follows it.
  void update(float dt) override;
  void lateUpdate(float /*dt*/, float /*rate*/) override {}
  // The file (empty when none); the flag is the 2D switch.
  const char* getEffectFile(bool& flag) const override;

  std::int32_t overrideNode = 0;
  ovn::SimpleString file;
  float scale = 1.0f;
  float effectStartFrame = 0.0f;
  bool oneShot = false;
  bool pauseStop = false;
  bool clearParticleStop = true;
  std::int32_t handle = -1;
  bool is2d = false;
  bool playing = false;
  ovn::SimpleString nodeName;
  ovn::math::Vector4 position{};
  ovn::math::Vector4 rotation{};  // radians
};

}  // namespace vask
