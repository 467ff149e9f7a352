/*
 * Blends the scene-effect area's light power, colour and direction over an action's window, and
 * switches the area's light sync mode for another action's window. Power and colour travel through
 * the interpolated base as a list of optional values, while the direction runs beside it: start
 * resolves both ends and the vector to restore, update mixes the two ends, and end puts the saved
 * one back. The base step runs first in each of the three.
 */
#include "game/event/event3d/event3d_act_light.h"

#include "engine/core/matrix.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_task.h"
#include "game/stage/scene_effect_area.h"

namespace vask {

using ovn::math::Vector4;

namespace {

Vector4 event3dActLightFiniteOrZero(const Vector4& v) { return Event3dAct::isFinite(v) ? v : Vector4{}; }

}  // namespace

// ---- Light ----

void Event3dActLight::readEx(ovn::XmlReader& reader) {
  dirTypeStart = intAttribute(reader, "dirTypeStart");
  dirStart = event3dActLightFiniteOrZero(readVector(reader.attribute("dirStart")));
  dirTypeEnd = intAttribute(reader, "dirTypeEnd");
  dirEnd = event3dActLightFiniteOrZero(readVector(reader.attribute("dirEnd")));
}

Vector4 Event3dActLight::resolveDirection(std::int32_t rule, const Vector4& written) const {
  const Event3dCut* cut = getCut();
  const Event3dTask* task = cut ? cut->getTask() : nullptr;
  // Starting from the written vector gives every rule its fallback: a case whose task, area or
  // camera is missing simply leaves it in place.
  Vector4 direction = written;
  switch (rule) {
    case kRuleSavedLook:
      if (task) direction = task->getSavedSceneEffect().lightDir;
      break;
    case kRuleBaseLook:
      if (task && SceneEffectArea::getInstance()) direction = task->getSceneEffectBase().lightDir;
      break;
    case kRuleCamera:
      if (ovn::RenderManager* render = ovn::RenderManager::getInstance()) {
        if (const ovn::RenderCamera* camera = render->getCamera(0, -1)) {
          // The view direction runs from the eye to the target: an eye at (0, 0, 0) and a target
          // at (0, 0, 5) end up as (0, 0, 1) after normalising.
          direction = ovn::math::clearW(camera->target_ - camera->eye_);
        }
      }
      break;
    case kRuleScene:
      if (task) {
        direction = ovn::math::transform3x3(written, ovn::math::makeRotationFromAngles(task->getPlayRotation()));
        direction.w = 0.0f;
      }
      break;
    default:
      break;
  }
  // Checked on both sides of the normalising: a bad source vector becomes zero before it, and a
  // result that is not finite becomes zero after it. A written (0, 3, 4) comes out as (0, 0.6,
  // 0.8).
  return event3dActLightFiniteOrZero(ovn::math::normalize3(event3dActLightFiniteOrZero(direction)));
}

// Reads the area's look at the moment of the call, so savedValues plays no part in this class. The
// colour is converted to RGB because applyValues converts it back to HSV.
void Event3dActLight::getRestoreValues(Event3dOptionalValue* out) const {
  const SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area) return;
  const Vector4 colour = SceneEffectArea::hsvToRgb(area->current_.lightColor);
  out[0] = {area->current_.shLightPower, true};
  out[1] = {colour.x, true};
  out[2] = {colour.y, true};
  out[3] = {colour.z, true};
}

void Event3dActLight::applyValues(const Event3dOptionalValue* values) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area) return;
  Vector4 colour{};
  for (std::int32_t i = 0; i < kValueCount; ++i) {
    // For the list 0.8, 1, absent, 1 the power 0.8 has already been set, but the colour is never
    // handed over.
    if (!values[i].present) return;
    if (i == 0) {
      area->setLightPower(values[0].value);
    } else {
      (i == 1 ? colour.x : i == 2 ? colour.y : colour.z) = values[i].value;
    }
  }
  area->setDirectionalLightColor(SceneEffectArea::rgbToHsv(colour));
}

void Event3dActLight::start() {
  Event3dActInterpolated::start();
  // The previous savedDirection is passed as the written vector, so when the base look cannot be
  // read it is kept; on a first run that is the zero vector.
  savedDirection = resolveDirection(kRuleBaseLook, savedDirection);
  dirFrom = resolveDirection(dirTypeStart, dirStart);
  dirTo = resolveDirection(dirTypeEnd, dirEnd);
}

void Event3dActLight::update(float dt) {
  Event3dActInterpolated::update(dt);
  const float f = windowFraction();
  // A plain linear mix: halfway from (1, 0, 0) to (0, 1, 0) the area is given (0.5, 0.5, 0).
  Vector4 direction = dirFrom * (1.0f - f) + dirTo * f;
  direction.w = 0.0f;
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->setDirectionalLightDirection(direction);
}

void Event3dActLight::end() {
  Event3dActInterpolated::end();
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->setDirectionalLightDirection(savedDirection);
}

// ---- Light sync mode ----

void Event3dActSetSyncLightMode::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& name) {
    // Without a "param" child the mode stays 0, and start then sets the area's mode 1, not the
    // unsynced 0.
    if (name == "param") syncMode = intAttribute(r, "value");
  });
}

void Event3dActSetSyncLightMode::start() {
  // The document's mode counts from 0, the area's from 1 (0: not synced);
  // the document's largest number wraps rather than overflows.
  const auto mode = static_cast<std::int32_t>(static_cast<std::uint32_t>(syncMode) + 1u);
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->setLightSyncMode(mode);
}

void Event3dActSetSyncLightMode::end() {
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->setLightSyncMode(0);
}

}  // namespace vask
