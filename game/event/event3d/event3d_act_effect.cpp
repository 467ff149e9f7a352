/*
 * Plays one effect on the sequence's actor for as long as the action's window lasts. readXml fills
 * the settings, start asks the actor to play the file and keeps the handle, and update, pause,
 * resume and end pass that handle back to the actor. The playing flag ties start to end, so that
 * an effect is stopped once. Without an actor these calls do nothing to an effect.
 */
#include "game/event/event3d/event3d_act_effect.h"

#include <atomic>
#include <cmath>
#include <string>

#include "engine/render/device/graphics_context.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_manager.h"

namespace vask {

// Stops an effect that is still playing. This goes through the section to the actor, so both must
// still be valid when a playing action is destroyed.
Event3dActEffect::~Event3dActEffect() { end(); }

void Event3dActEffect::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    const std::string& value = r.attribute("value");
    if (tag == "file") {
      Event3dManager::makeResourceName(4, file, ovn::SimpleString(value.c_str()));
    } else if (tag == "scale") {
      scale = floatAttribute(r, "value");
    } else if (tag == "nodeName") {
      nodeName.assignCStr(value.c_str());
    } else if (tag == "position") {
      position = readVector(value);
    } else if (tag == "rotation") {
      // Documents give degrees: "0,90,0" becomes about 1.571 in y.
      rotation = readVector(value) * kDegreesToRadians;
      rotation.w = 0.0f;
    } else if (tag == "startFrame") {
      effectStartFrame = floatAttribute(r, "value");
    } else if (tag == "oneShotFlag") {
      oneShot = readFlag(value);
    } else if (tag == "pauseStopFlag") {
      pauseStop = readFlag(value);
    } else if (tag == "clearParticleStop") {
      clearParticleStop = readFlag(value);
    } else if (tag == "overrideEfpNodeName") {
      overrideNode = readFlag(value) ? 1 : 0;
    } else if (tag == "is2dEffect") {
      is2d = readFlag(value);
    }
  });
  // A number past the float range reads as the field's default.
  if (!std::isfinite(scale)) scale = 1.0f;
  if (!std::isfinite(effectStartFrame)) effectStartFrame = 0.0f;
  // One bad lane resets the whole vector, not just that lane.
  if (!isFinite(position)) position = ovn::math::Vector4{};
  if (!isFinite(rotation)) rotation = ovn::math::Vector4{};
  if (Event3dActor* actor = getActor()) actor->setHasEffects(true);
}

const char* Event3dActEffect::getEffectFile(bool& flag) const {
  // The returned pointer leads into the action's own string and lasts no longer than it.
  flag = is2d;
  return file.c_str();
}

void Event3dActEffect::start() {
  Event3dActor* actor = getActor();
  if (!actor) return;
  // A start inside the window skips ahead to match: start frame 10, entered 5 frames late, plays
  // from 15. Two finite numbers can still sum to infinity, hence the test below.
  float first = effectStartFrame + elapsedFrames();
  if (!std::isfinite(first)) first = 0.0f;
  // A 2D effect takes the node path whatever the override says. Mode 0 passes the scale but blank
  // vectors; the node path passes position and rotation but no scale.
  const std::int32_t mode = is2d ? 1 : overrideNode;
  if (mode == 0) {
    handle = actor->playEffect(file.c_str(), ovn::math::Vector4{}, ovn::math::Vector4{}, scale, oneShot, first);
  } else {
    ovn::math::Vector4 at = position;
    if (is2d) {
      if (const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance()) {
        // Makes the document's position relative to the screen's centre: at a width of 1280, x 100
        // becomes 740. The shift is made on a copy, so a restart does not add it again.
        at.x += static_cast<float>(graphics->renderWidth_.load(std::memory_order_relaxed)) * 0.5f;
        at.y += static_cast<float>(graphics->renderHeight_.load(std::memory_order_relaxed)) * 0.5f;
      }
    }
    handle = actor->playEffectAtNode(file.c_str(), (nodeName.c_str()[0] == '\0') ? nullptr : nodeName.c_str(), at, rotation,
                                     first, oneShot);
  }
  playing = true;
}

void Event3dActEffect::update(float /*dt*/) {
  // Only a 3D effect bound to a named node follows it each frame.
  if (is2d || overrideNode != 1 || (nodeName.c_str()[0] == '\0') || !playing) return;
  if (Event3dActor* actor = getActor()) actor->moveEffectToNode(handle, nodeName.c_str(), position, rotation);
}

void Event3dActEffect::end() {
  if (!playing) return;
  // Cleared before the stop, so the destructor's call after a normal end does nothing.
  playing = false;
  if (Event3dActor* actor = getActor()) actor->stopEffect(handle, clearParticleStop);
}

void Event3dActEffect::pause(std::uint32_t reason) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  // A looping effect keeps running under a pause whose reason has this bit.
  if ((reason & kPauseKeepsLoops) != 0 && actor->isEffectLooping(file.c_str())) return;
  actor->setEffectPaused(handle, true);
}

void Event3dActEffect::resume(std::uint32_t /*reason*/) {
  if (Event3dActor* actor = getActor()) actor->setEffectPaused(handle, false);
}

}  // namespace vask
