#pragma once
// What the 3D cut-scene action fuzz targets share: the bounds of an input,
// the check that a value handed on is a number, and the play of a prepared
// scene: at (1, 2, 3), frame by frame, a wait going on every third frame
// (so the actions are paused and resumed), then stopped.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/core/vector_math.h"
#include "fuzz/check.h"
#include "game/event/event3d/event3d_task.h"

namespace event3d_fuzz {

// Documents of the game stay far below this; a longer input only costs time.
constexpr std::size_t kMaxDocument = 1u << 18;
constexpr std::int32_t kMaxFrames = 150;

inline void requireFinite(float v) { ovn::fuzz::require(std::isfinite(v)); }
inline void requireFinite(const ovn::math::Vector4& v) {
  requireFinite(v.x);
  requireFinite(v.y);
  requireFinite(v.z);
  requireFinite(v.w);
}

// afterFrame() runs after every frame of the play.
template <class AfterFrame>
void playScene(vask::Event3dTask& task, AfterFrame&& afterFrame) {
  if (!task.play(ovn::math::Vector4{1.0f, 2.0f, 3.0f, 0.0f}, ovn::math::Vector4{}, 0, 0, "", "", "", -1)) return;
  const float dt = 1.0f / 30.0f;
  std::int32_t waited = 0;
  for (std::int32_t frame = 0; frame < kMaxFrames; ++frame) {
    task.execute(dt);
    task.update(dt);
    task.lateUpdate(dt);
    afterFrame();
    if (task.isWaiting() && ++waited % 3 == 0) task.continueFromWait();
    if (!task.isPlaying() && !task.isWaiting()) break;
  }
  task.stop(true);
  task.execute(dt);
}

}  // namespace event3d_fuzz
