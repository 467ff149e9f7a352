/*
 * Runs the event actions that change an actor for a window: its visibility, a weapon, model and
 * facial switches, the camera's view angle or shake, and reactions to a blow. Each takes its
 * settings from the document in readXml, acts in start and restores or finishes in end. Only those
 * that need work every frame use update. The actor is looked up at each step and the step is
 * skipped without it. Saved states are taken in start and written back in end, so end relies on
 * start having run.
 */
#include "game/event/event3d/event3d_act_setting.h"

#include <cmath>

#include "engine/core/xml_document.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_services.h"

namespace vask {

namespace {

using ovn::math::Vector4;

// The engine's frames per second of a scene's clock.
constexpr float kEvent3dActSettingFramesPerSecond = 30.0f;

}  // namespace

// ---- Event3dActVisible ----

void Event3dActVisible::writeXml(ovn::XmlElement* parent) const {
  ovn::XmlElement* element = writeActionElement(parent);
  if (!element) return;
  // The tag and attribute names must stay the ones readXml looks for, or a saved document would
  // lose the setting when it is read again.
  ovn::XmlElement* child = ovn::XmlElement::create("on");
  if (!child) return;
  child->appendAttribute(ovn::XmlAttribute::create("value", on ? "true" : "false"));
  element->appendChild(child);
}

void Event3dActVisible::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "on") on = readFlag(r.attribute("value"));
  });
}

void Event3dActVisible::start() {
  Event3dActor* actor = getActor();
  if (!actor) return;
  // Read before the setter, or end would put back this action's own value.
  savedVisible = actor->isVisible();
  actor->setVisible(on);
}

void Event3dActVisible::end() {
  if (Event3dActor* actor = getActor()) actor->setVisible(savedVisible);
}

// ---- Event3dAcWeaponConfig ----

void Event3dAcWeaponConfig::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    if (tag != "weapon_config") return;
    weapon = intAttribute(r, "weapon");
    visible = readFlag(r.attribute("visible"));
  });
}

void Event3dAcWeaponConfig::start() {
  Event3dActor* actor = getActor();
  if (!actor) return;
  // The saved state belongs to this weapon number. If weapon changed between start and end, the
  // state would be put on a different weapon.
  savedVisible = actor->isWeaponVisible(weapon);
  actor->setWeaponVisible(visible, weapon);
}

void Event3dAcWeaponConfig::end() {
  if (Event3dActor* actor = getActor()) actor->setWeaponVisible(savedVisible, weapon);
}

// ---- Event3dActModelConfig ----

void Event3dActModelConfig::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "type") {
      const std::int32_t type = intAttribute(r, "value");
      // A type of 7 becomes -1, which matches no case in start or end and is not the 0 that update
      // looks for, so the action does nothing.
      configType = type >= 0 && type <= 5 ? type : -1;
    } else if (tag == "targetName") {
      targetName = r.attribute("value");
    }
  });
}

void Event3dActModelConfig::start() {
  Event3dActor* actor = getActor();
  if (!actor) return;
  // Type 0 has no case here, since its work is the physics reset that update repeats every frame.
  switch (configType) {
    case 1:
      actor->setModelSwitch(true);
      break;
    case 2:
    case 3:
      // Type 2 hides the named node and type 3 shows it. The state is read first so that end can
      // put it back, and no other type uses savedState.
      savedState = actor->isNodeVisible(targetName.c_str());
      actor->setNodeVisible(targetName.c_str(), configType == 3);
      break;
    case 4:
      actor->stopMouth();
      // Facial flag 1 is the eyelid animation's switch.
      actor->setFacialFlag1(false);
      break;
    case 5:
      actor->setFacialFlag2(false);
      break;
    default:
      break;
  }
}

void Event3dActModelConfig::update(float /*dt*/) {
  if (configType != 0) return;
  if (Event3dActor* actor = getActor()) actor->resetPhysics();
}

void Event3dActModelConfig::end() {
  Event3dActor* actor = getActor();
  if (!actor) return;
  // Follows start's cases. Types 2 and 3 go back to what start found, while 1, 4 and 5 set a fixed
  // value whatever the state was before.
  switch (configType) {
    case 1:
      actor->setModelSwitch(false);
      break;
    case 2:
    case 3:
      actor->setNodeVisible(targetName.c_str(), savedState);
      break;
    case 4:
      actor->setFacialFlag1(true);
      break;
    case 5:
      actor->setFacialFlag2(true);
      break;
    default:
      break;
  }
}

// ---- Event3dActCameraParam ----

void Event3dActCameraParam::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "start" || tag == "end") {
      // The tag read last decides the mode: a "jolt" after "start" and "end" makes the action a
      // shake, and the angles already read go unused. Angles are kept in radians, so 90 becomes
      // about 1.57.
      mode = kModeFov;
      (tag == "start" ? startFov : endFov) = floatAttribute(r, "value") * kDegreesToRadians;
    } else if (tag == "jolt") {
      mode = kModeShake;
      power = floatAttribute(r, "power");
      speed[0] = floatAttribute(r, "speedX");
      speed[1] = floatAttribute(r, "speedY");
      // Overwritten only when the attribute is given, so a missing one does not replace the value
      // already held.
      if (hasValue(r, "fadein")) fadeIn = floatAttribute(r, "fadein");
      if (hasValue(r, "fadeout")) fadeOut = floatAttribute(r, "fadeout");
    }
  });
  for (float* value : {&startFov, &endFov, &power, &speed[0], &speed[1]}) {
    if (!std::isfinite(*value)) *value = 0.0f;
  }
  // The fades fall back to -1 and not to 0, which keeps a bad number apart from a fade of 0
  // frames.
  if (!std::isfinite(fadeIn)) fadeIn = -1.0f;
  if (!std::isfinite(fadeOut)) fadeOut = -1.0f;
}

// Start, update and end all get their actor here, so an actor of another kind receives neither a
// view angle nor a shake.
Event3dActor* Event3dActCameraParam::camera() const {
  Event3dActor* actor = getActor();
  return actor && actor->kind() == Event3dActor::kKindCamera ? actor : nullptr;
}

void Event3dActCameraParam::start() {
  Event3dActor* actor = camera();
  if (!actor) return;
  if (mode == kModeFov) {
    actor->setFov(startFov);
    return;
  }
  // The shake gets its whole length at once, and update and end leave it alone. A window of 90
  // frames lasts 3 seconds, and a fadeIn of 15 frames is passed as 0.5.
  const float duration = (endFrame_ - startFrame_) / kEvent3dActSettingFramesPerSecond;
  if (std::isfinite(duration))
    actor->startShake(speed, power, duration, fadeIn / kEvent3dActSettingFramesPerSecond,
                      fadeOut / kEvent3dActSettingFramesPerSecond);
}

void Event3dActCameraParam::update(float /*dt*/) {
  Event3dActor* actor = camera();
  if (!actor || mode != kModeFov) return;
  // From 0.5 to 1.0 radians at a fraction of 0.25 gives 0.625. If the sum leaves the float range,
  // the camera keeps its last angle for this frame.
  const float fov = startFov + (endFov - startFov) * windowFraction();
  if (std::isfinite(fov)) actor->setFov(fov);
}

void Event3dActCameraParam::end() {
  Event3dActor* actor = camera();
  // Sets the exact end angle, as the last update may have come before the window's fraction
  // reached 1. The angle from before the window is not put back.
  if (actor && mode == kModeFov) actor->setFov(endFov);
}

// ---- Event3dActReaction ----

void Event3dActReaction::readXml(ovn::XmlReader& reader) {
  Event3dCut* cut = getCut();
  readChildren(reader, [this, cut](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "type") {
      reactionType = intAttribute(r, "value");
    } else if (tag == "forceVector") {
      // One "value" serves as both forces and wins over "high" and "low" when all are given.
      if (hasValue(r, "value")) {
        param.forceHigh = readVector(r.attribute("value"));
        param.forceLow = param.forceHigh;
      } else {
        param.forceHigh = readVector(r.attribute("high"));
        param.forceLow = readVector(r.attribute("low"));
      }
    } else if (tag == "floatAngle") {
      const float angle = floatAttribute(r, "value");
      // Holds the angle within 0 to 180: 200 gives 180 and -5 gives 0. NaN fails the first
      // comparison and also gives 0, so this field needs no check after the loop.
      param.floatAngle = angle > 0.0f ? (angle < 180.0f ? angle : 180.0f) : 0.0f;
    } else if (tag == "gravity") {
      param.gravity = floatAttribute(r, "value");
    } else if (tag == "motionSpeed") {
      param.motionSpeed = floatAttribute(r, "value");
    } else if (tag == "spinModelFlag") {
      param.spinModel = readFlag(r.attribute("value"));
    }
    // Stands outside the if chain, so the reference is offered each tag, even one handled above.
    ref.readTag(cut, r, tag);
  });
  // A number past the float range reads as the field's default.
  if (!isFinite(param.forceHigh)) param.forceHigh = Vector4{};
  if (!isFinite(param.forceLow)) param.forceLow = Vector4{};
  if (!std::isfinite(param.gravity)) param.gravity = 0.0f;
  if (!std::isfinite(param.motionSpeed)) param.motionSpeed = 1.0f;
}

// Also decides whether reactions may run: without the services, without the hook, or when the hook
// answers false, the result is null and start, update and end do nothing.
Event3dActor* Event3dActReaction::reactor() const {
  const Event3dServices* services = getEvent3dServices();
  if (!services || !services->hasSpecialSkillControl || !services->hasSpecialSkillControl()) return nullptr;
  return getActor();
}

// Takes the position from the matrix's fourth row and the angles from its rotation. Both outputs
// are written even when the result is false, so callers may use them only after true.
bool Event3dActReaction::reference(Vector4& position, Vector4& angles) const {
  const ovn::math::Matrix4 m = ref.resolve(getCut(), false);
  position = Vector4{m.row[3].x, m.row[3].y, m.row[3].z, 0.0f};
  angles = ovn::math::matrixToEulerAngles(m);
  return isFinite(position) && isFinite(angles);
}

void Event3dActReaction::start() {
  Event3dActor* actor = reactor();
  if (!actor) return;
  Vector4 position;
  Vector4 angles;
  switch (reactionType) {
    case 0:
      actor->reactStagger();
      break;
    case 1:
      if (reference(position, angles)) actor->reactFromPoint(position, param);
      break;
    case 2:
      // Uses fixed numbers; neither param nor the reference affects this type.
      actor->reactBlowAway(720.0f, 0.5f, 15.0f, 5.0f, 5.0f, 1.3f);
      break;
    case 3:
      if (reference(position, angles)) actor->reactWave(position, angles);
      break;
    case 4:
      if (reference(position, angles)) actor->reactBehindPlane(position, angles, param);
      break;
    default:
      break;
  }
}

void Event3dActReaction::update(float /*dt*/) {
  // Type 4 alone follows its reference: it is resolved again each frame, so the plane can move
  // during the window. A frame whose reference is not finite is skipped.
  if (reactionType != 4) return;
  Event3dActor* actor = reactor();
  if (!actor) return;
  Vector4 position;
  Vector4 angles;
  if (reference(position, angles)) actor->updateReactBehindPlane(position, angles, param);
}

void Event3dActReaction::end() {
  Event3dActor* actor = reactor();
  if (!actor) return;
  // Types 3 and 4 have a closing call on the actor; types 0 to 2 are started once and get none
  // here.
  if (reactionType == 3) actor->endReactWave();
  else if (reactionType == 4) actor->endReactBehindPlane();
}

}  // namespace vask
