/*
 * Runs four window effects on a cut or its actor: play rate, map display, animation and vibration.
 * What start switches on, end undoes, using state kept in the action between the two calls: the
 * saved rate or the shown flag. Vibration has no start step and is requested again on each update
 * until end clears it.
 */
#include "game/event/event3d/event3d_act_play.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_task.h"
#include "game/event/subtask/event_system.h"

namespace vask {

namespace {

// The C library's reading of a leading integer (blanks, a sign, digits),
// held to the 32-bit range instead of running past it.
std::int32_t readLeadingInt(const std::string& text) {
  // Text without leading digits gives 0 and "12ab" gives 12. Where long has 64 bits, "3000000000"
  // is cut to 2147483647; where it has 32, strtol already stops at the limits.
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

float event3dActPlayFiniteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

// ---- Play speed ----

void Event3dActPlaySpeed::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& name) {
    if (name == "speed") {
      // A speed past the float range reads as 0, which the cut refuses,
      // instead of an infinite time scale.
      const float speed = floatAttribute(r, "value");
      playRate = std::isfinite(speed) ? speed : 0.0f;
    }
  });
}

void Event3dActPlaySpeed::start() {
  Event3dCut* cut = getCut();
  if (!cut) return;
  // The old rate must be read before the new one is set, or end would restore this action's own
  // rate.
  savedPlayRate = cut->getPlayRate();
  cut->setPlayRate(playRate);
}

void Event3dActPlaySpeed::end() {
  if (Event3dCut* cut = getCut()) cut->setPlayRate(savedPlayRate);
}

// ---- Map ----

void Event3dActShowMap::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& name) {
    if (name == "filename") Event3dManager::makeResourceName(6, fileName, ovn::SimpleString(r.attribute("value").c_str()));
  });
}

// Computed anew for each message, so the file name and the task's key must stay the same between
// start and end for both to name the same map. Without a task the bare file name is hashed.
std::uint32_t Event3dActShowMap::mapId() const {
  const Event3dCut* cut = getCut();
  const Event3dTask* task = cut ? cut->getTask() : nullptr;
  if (!task) return ovn::crc32String(fileName.c_str());
  return ovn::crc32String(task->makeResourceKey(fileName.c_str()).c_str());
}

void Event3dActShowMap::post(std::int32_t code) const {
  message::appendData data;
  data.intsB.push(1);
  data.intsB.push(message::idToInt(mapId()));
  message::sendMessageCopy({kCategory, code, -1}, data);
}

void Event3dActShowMap::start() {
  if (!message::MessageSystem::getInstance() || !EventSystem::getInstance()) return;
  post(kCodeShow);
  // Set only once the show message is out, so end hides just what was shown.
  shown = true;
}

void Event3dActShowMap::end() {
  // Returning here leaves the flag set, so a later end can still post the hide message.
  if (!message::MessageSystem::getInstance()) return;
  if (shown && EventSystem::getInstance()) post(kCodeHide);
  shown = false;
}

// ---- Animation ----

void Event3dActAnimation::start() {
  // end stops with the same pair of arguments, so the two calls must be changed together.
  if (Event3dActor* actor = getActor()) actor->playAnimation(0, -1);
}

void Event3dActAnimation::end() {
  if (Event3dActor* actor = getActor()) actor->stopAnimation(0, -1);
}

// ---- Vibration ----

void Event3dActVibration::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& name) {
    // A power past the float range reads as 0.
    if (name == "start") {
      startPower = event3dActPlayFiniteOrZero(floatAttribute(r, "power"));
    } else if (name == "end") {
      endPower = event3dActPlayFiniteOrZero(floatAttribute(r, "power"));
    } else if (name == "id") {
      vibrationId = readLeadingInt(r.attribute("value"));
    }
  });
}

void Event3dActVibration::update(float) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  const float f = windowFraction();
  // The weights add up to 1 and give the exact powers at both ends. From 0.2 to 1.0 at f 0.25 the
  // power is 0.75 * 0.2 + 0.25 * 1.0 = 0.4.
  actor->requestVibration(vibrationId, (1.0f - f) * startPower + f * endPower);
}

void Event3dActVibration::end() {
  if (Event3dActor* actor = getActor()) actor->clearVibration(vibrationId);
}

}  // namespace vask
