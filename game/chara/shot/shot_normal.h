#pragma once
// Shot_Normal: the shot that flies straight along its forward at its speed
// and faces where it goes. The shot factory makes it for kind codes 0, 6
// and 10 (what 6 and 10 change is the base's business). Everything but the
// move step is ShotBase's.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "engine/core/last_result.h"
#include "game/chara/shot/shot_base.h"

namespace vask {

class Shot_Normal : public ShotBase {
public:
  static constexpr std::int32_t kType = 8;

  // tag: the allocation tag (the class name).
  Shot_Normal(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  ~Shot_Normal() override;

  std::int32_t getType() const override { return kType; }
  // displacement_ = forward_ x dt x speed_; the rotation turns to the
  // displacement when it is longer than about 0.03 (a standing shot keeps
  // its launch rotation).
  void move(float dt) override;

private:
  // The angles of the last step: a straight flight steps the same each
  // frame.
  ovn::math::LastResult<ovn::math::Vector4> stepAngles_;
};

}  // namespace vask
