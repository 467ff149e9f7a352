/*
 * Passes one sound element from the document to the actor. readXml fills the fields, start
 * resolves the point and calls the subclass's playSound, and end calls its stopSound; the
 * subclasses choose which of the actor's sound calls to use. The effect subclass also shares the
 * remembered cue name, its elapsed time and the may-play flag with fast forward.
 */
#include "game/event/event3d/event3d_act_sound.h"

#include <cmath>

#include "game/event/event3d/event3d_actor.h"
#include "game/event/service/event_fast_forward_manager.h"

namespace vask {

void Event3dActSound::readXml(ovn::XmlReader& reader) {
  readChildren(reader, [this](ovn::XmlReader& r, const std::string& tag) {
    if (tag == "file") {
      file.assignCStr(r.attribute("value").c_str());
    } else if (tag == "position") {
      point.read(r);
    } else if (tag == "play_system_type") {
      playSystemType = intAttribute(r, "value");
    } else if (tag == "play_pos_type") {
      playPosType = intAttribute(r, "value");
    } else if (tag == "fade_in") {
      // 15 frames become 0.5 seconds.
      fadeInSeconds = floatAttribute(r, "value") / 30.0f;
    } else if (tag == "fade_out") {
      fadeOutSeconds = floatAttribute(r, "value") / 30.0f;
    }
  });
  // An infinite fade would pass the >= 0 tests in start and end, so it is replaced here: 0 plays
  // without a fade, -1 leaves the sound unstopped.
  if (!std::isfinite(fadeInSeconds)) fadeInSeconds = 0.0f;
  if (!std::isfinite(fadeOutSeconds)) fadeOutSeconds = -1.0f;
  if (!isFinite(point.position)) point.position = ovn::math::Vector4{};
}

void Event3dActSound::start() {
  // Written as a negation so that NaN is refused as well.
  if (!(fadeInSeconds >= 0.0f)) return;
  resolvedPosition = point.resolve();
  if (!isFinite(resolvedPosition)) resolvedPosition = ovn::math::Vector4{};
  playSound(file.c_str(), fadeInSeconds);
}

void Event3dActSound::end() {
  if (fadeOutSeconds >= 0.0f) stopSound(fadeOutSeconds);
}

bool Event3dActSe::playSound(const char* name, float fadeIn) {
  Event3dActor* actor = getActor();
  if (!actor) return false;
  const ovn::math::Vector4* at = playPosType == 1 ? &resolvedPosition : nullptr;
  if (playSystemType != 0) return actor->playSe(name, fadeIn, at);
  // Remembered before the test below, so the name is kept even when nothing sounds and false is
  // returned.
  eventBgmElapsed = 0.0f;
  eventBgmCueName.assignCStr(name ? name : "");
  // Fast forward starts the remembered sound itself when it ends.
  if (!eventBgmMayPlay) return false;
  return actor->playSeLayer(name, fadeIn, at);
}

void Event3dActSe::stopSound(float fadeOut) {
  Event3dActor* actor = getActor();
  if (!actor) return;
  // Must split on the type as playSound does, or the other channel would be stopped.
  if (playSystemType == 0) {
    actor->stopSeLayer(fadeOut);
  } else {
    actor->stopSe(fadeOut);
  }
}

bool Event3dActBgm::playSound(const char* name, float fadeIn) {
  Event3dActor* actor = getActor();
  return actor && actor->playBgm(name, fadeIn);
}

void Event3dActBgm::stopSound(float fadeOut) {
  if (Event3dActor* actor = getActor()) actor->stopBgm(fadeOut);
}

bool Event3dActVoice::playSound(const char* name, float fadeIn) {
  Event3dActor* actor = getActor();
  return actor && actor->playVoice(name, fadeIn, &resolvedPosition);
}

void Event3dActVoice::stopSound(float fadeOut) {
  if (Event3dActor* actor = getActor()) actor->stopVoice(fadeOut);
}

}  // namespace vask
