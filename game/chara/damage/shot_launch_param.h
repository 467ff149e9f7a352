#pragma once
// ShotLaunchParam: the one request everything that fires projectiles fills
// (motion commands, heroes, enemies, gadgets, character parts and shots
// themselves): which shot to fire, for whom, where, and the attack values
// the shots carry into their attacks. launch() hands it to the shot
// launcher the shot side installs (it looks the shot's row up in the shot
// table and makes the shots). The shots are actors above this library, so
// the launcher is installed from there.
//
// Without an installed launcher, launch fires nothing, answers null and
// says so once on the error list.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

class ShotBase;

struct ShotLaunchParam {
  std::uint32_t shotId = 0;  // name id of the shot's name
  ovn::WeakHandle owner;     // the launching actor
  ovn::WeakHandle target;    // an actor the shot is attached to; may be empty
  ovn::math::Vector4 position;
  ovn::math::Vector4 rotation;  // angles (radians): pitch, yaw, roll
  std::uint32_t hitMask = 0;
  std::uint32_t hitSerial = 0;  // 0: the launch draws a new one
  std::uint32_t attackFlags = 0;
  float hitFloat4 = 0.0f;
  float hitFloat6 = 0.0f;
  float hitFloat5 = 0.0f;
  std::int32_t reserved = -1;
  std::int16_t alignmentId = 0;
  std::int8_t hitByte2 = 0;
  std::int32_t hitInt2 = 0;
  std::uint8_t hitByte3 = 0;
  std::int32_t extraWord = 0;
  std::int32_t modelSlot = -1;  // the owner's part holding nodeId; -1 the owner's model first
  std::uint32_t nodeId = 0;
  // Generations of child shots above the shots of this request (0 when an
  // actor fires); shots cap it so that rows naming each other end.
  std::int32_t childDepth = 0;

  // The last shot an immediate launch made; null for a burst, for a shot
  // without row, when nothing could be made, and without a launcher.
  ShotBase* launch() const;

  // The shot side's launch (null removes it).
  using Launcher = ShotBase* (*)(const ShotLaunchParam& request);
  static void setLauncher(Launcher launcher);
};

}  // namespace vask
