#pragma once
// The actor setting actions: they switch a setting of the sequence's actor
// for their window and, where the setting had an earlier state, give it
// back at the end: visibility, a weapon's visibility, model options, the
// field of view or a shake of a camera, and the reactions of the battle's
// enemies. Only the visible action writes itself back; none acts in
// lateUpdate, and all do nothing without an actor.
//
// Threads: as Event3dNode.

#include <cstdint>
#include <string>

#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_act_placement.h"
#include "game/event/event3d/event3d_actor.h"

namespace vask {

// A camera actor's field of view (mode 0, radians, blended over the window)
// or shake (mode 1, started with the window's length); nothing on an actor
// that is not a camera.
class Event3dActCameraParam final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActCameraParam";
  static constexpr std::int32_t kKind = 9;
  static constexpr std::int32_t kModeFov = 0;
  static constexpr std::int32_t kModeShake = 1;
  Event3dActCameraParam(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  // "start" and "end" (degrees) choose mode 0, "jolt" mode 1: the last of
  // them decides.
  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void end() override;
  void update(float dt) override;
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  std::int32_t mode = kModeFov;
  // The field of view of the start and end camera records, radians.
  float startFov = 0.0f;
  float endFov = 0.0f;
  float power = 0.0f;
  float speed[2] = {0.0f, 0.0f};
  // Frames; -1 when not given.
  float fadeIn = -1.0f;
  float fadeOut = -1.0f;

private:
  Event3dActor* camera() const;
};

// A reaction of the battle's enemies (types 0 to 4), while the special-skill
// control exists; the reference is the attach reference's matrix.
class Event3dActReaction final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActReaction";
  static constexpr std::int32_t kKind = 10;
  Event3dActReaction(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  // "floatAngle" is kept within 0 to 180 degrees; a "forceVector" with a
  // "value" sets both forces to it; every start tag is also the
  // reference's.
  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void end() override;
  void update(float dt) override;
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  std::int32_t reactionType = 0;
  // floatAngle in degrees.
  Event3dReactionParam param;
  Event3dAttachRef ref;

private:
  // The actor while the special-skill control exists; null otherwise.
  Event3dActor* reactor() const;
  // The reference's translation (w 0) and angles; false when they are no
  // numbers (a joint and an offset of huge values): the reaction is left
  // out.
  bool reference(ovn::math::Vector4& position, ovn::math::Vector4& angles) const;
};

// Shows the actor (on) or hides it for the window, then gives back the
// visibility it had.
class Event3dActVisible final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActVisible";
  static constexpr std::int32_t kKind = 17;
  Event3dActVisible(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}

  // The "action" element with its common attributes and an "on" child.
  void writeXml(ovn::XmlElement* parent) const override;
  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void end() override;
  void update(float /*dt*/) override {}
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  bool on = false;
  bool savedVisible = false;
};

// Types: 0 the actor's physics reset every frame, 1 its model switch for
// the window, 2 and 3 a node hidden or shown for the window, 4 the mouth
// stopped and the eyelid animation off for the window, 5 facial flag 2 off
// for the window; -1 (any other value read) nothing.
class Event3dActModelConfig final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dActModelConfig";
  static constexpr std::int32_t kKind = 3;
  Event3dActModelConfig(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void end() override;
  void update(float dt) override;
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  std::int32_t configType = -1;
  std::string targetName;
  bool savedState = false;
};

// Shows or hides one weapon for the window, then gives back its visibility.
class Event3dAcWeaponConfig final : public Event3dAct {
public:
  static constexpr const char* kTag = "Event3dAcWeaponConfig";
  static constexpr std::int32_t kKind = 4;
  Event3dAcWeaponConfig(Event3dSection* section, const char* name, float startFrame, float endFrame)
      : Event3dAct(section, name, startFrame, endFrame, kKind) {}

  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  void readXml(ovn::XmlReader& reader) override;
  void start() override;
  void end() override;
  void update(float /*dt*/) override {}
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

  std::int32_t weapon = -1;
  bool visible = false;
  bool savedVisible = false;
};

}  // namespace vask
