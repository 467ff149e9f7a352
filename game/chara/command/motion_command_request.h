#pragma once
// The two request records of the motion-command runtimes
// (MotionCommandRuntime::newSoundRequest, newEffectRequest): sounds and
// effects that commands and the actors' event handlers ask for during a
// step, executed by the runtime after it (postStep).
//
// Threads: plain records.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/actor/effect_request.h"

namespace vask {

struct MotionSoundRequest {
  // Set: the sound plays at position.
  std::uint8_t atPosition = 0;
  // Cue sheet: -1 the owner's first (sound effects), -2 its second (voices),
  // else a sheet index.
  std::int32_t bank = 0;
  // A cue named by text that outlives the request (the caller's own).
  const char* cueName = nullptr;
  // A cue named by a name index of the runtime's file (-1 none): resolved
  // when the request runs, so a file released in between silences it rather
  // than leaving a pointer into freed data.
  std::int32_t cueNameIndex = -1;
  // A cue by id (used when no name is given).
  std::int32_t cue = 0;
  ovn::math::Vector4 position;
};

struct MotionEffectRequest {
  enum Kind : std::int32_t {
    kPlay = 0,         // play request on the owner
    kResident = 1,     // a resident effect by name id (effect), without a model
    kStop = 2,         // stop the key with the stop mode in attach
    kSpeed = 3,        // speed of the key
    kTimeFactor = 4,   // time factor of the key (in speed)
    kForward = 5,      // forward the key by advance seconds (steps of speed)
    kUserBit = 6,      // user bit attach of the key
    kUserBitMask = 7,  // user bits attach (a mask) of the key
  };

  std::int32_t kind = kPlay;
  // Non-zero: a play does not add its key to the started keys.
  std::int32_t keepUntracked = 0;
  EffectRequest request;
  // Used while the queue runs.
  std::uint8_t handled = 0;

  MotionEffectRequest() { clear(); }
  // The defaults: kind 0, part and key -1 (all bits), value and speed 1,
  // advance -1, the rest 0.
  void clear();
};

inline void MotionEffectRequest::clear() {
  kind = kPlay;
  keepUntracked = 0;
  request = EffectRequest{};
  request.part = 0xFFFFFFFFu;
  request.key = 0xFFFFFFFFu;
  request.advance = -1.0f;
  handled = 0;
}

}  // namespace vask
