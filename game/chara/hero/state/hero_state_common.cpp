/*
 * Answers questions the hero's states ask about motions and events, and starts motions and model
 * effects by name. Missing players and managers are tolerated throughout: a start does nothing and
 * a test gives a fixed answer.
 */
#include "game/chara/hero/state/hero_state_common.h"

#include "engine/core/name_id.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/hero/hero.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/event_manager.h"

namespace vask::hero {

bool motionFinished(const Hero& hero) {
  const MotionCommandRuntime* motion = hero.getMotionCommand();
  // Without a player the motion counts as finished, so a state waiting for its end goes on instead
  // of hanging.
  return !motion || motion->isEnded();
}

void playMotion(Hero& hero, const char* label) {
  if (MotionCommandRuntime* motion = hero.getMotionCommand()) motion->playByName(label, 0, true, false);
}

bool hasMotion(const Hero& hero, const char* label) {
  const MotionCommandRuntime* motion = hero.getMotionCommand();
  return motion && motion->rowHasList(ovn::crc32String(label), 0);
}

void playModelEffect(Hero& hero, const char* name, std::uint32_t key) {
  EffectRequest request;
  request.effect = ovn::crc32String(name);
  request.key = key;
  request.attach = EffectRequest::kAttachModel;
  request.requestFlags = EffectRequest::kRequestPlay;
  hero.playAttachedEffect(request);
}

bool eventRuns() {
  const EventManager* events = EventManager::getInstance();
  // A missing manager counts as no event. The 3D scenes are asked separately below, so either
  // source alone is enough.
  if (events && (events->isEventModeActive() || events->isEventPlayingByMode(0) || events->isEventPlayingByMode(2))) {
    return true;
  }
  const Event3dManager* scenes = Event3dManager::getInstance();
  return scenes && scenes->isPlaying();
}

}  // namespace vask::hero
