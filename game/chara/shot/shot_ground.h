#pragma once
// Shot_Ground: a straight shot that hugs the ground. Each frame it looks
// for the stage surface up to 20 below it and sits 0.1 above it; over a
// deeper gap it keeps its height and flies on straight. The factory makes
// it for kind code 19.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "game/chara/shot/shot_normal.h"

namespace vask {

class Shot_Ground : public Shot_Normal {
public:
  static constexpr std::int32_t kType = 28;

  Shot_Ground(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  ~Shot_Ground() override;

  std::int32_t getType() const override { return kType; }
  void move(float dt) override;
};

}  // namespace vask
