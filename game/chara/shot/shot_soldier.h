#pragma once
// Shot_Soldier: a straight shot that carries the soldier's flight effect on
// its pooled model and releases the row's child shot once, when the model's
// motion reaches the frame of kind parameter 0: at the model's joint
// "Null_R", or at the shot itself when the model lacks it. Nothing is
// released while the game stands still (dt 0). The flight effect lives
// until the shot is deleted. The factory makes it for kind code 11.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "game/chara/shot/shot_normal.h"

namespace vask {

class Shot_Soldier : public Shot_Normal {
public:
  static constexpr std::int32_t kType = 16;
  enum Phase : std::int32_t { kPhaseStart = 0, kPhaseWaiting = 1, kPhaseReleased = 2 };

  // Watches its own deletion (to stop the flight effect then).
  Shot_Soldier(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request);
  ~Shot_Soldier() override;

  std::int32_t getType() const override { return kType; }
  void move(float dt) override;
  // The deletion notice: stops the flight effect.
  void onOwnedTaskDeleted(ovn::TaskBase* task) override;

  std::int32_t getPhase() const { return phase_; }
  std::int32_t getEffectSerial() const { return effectSerial_; }

private:
  std::int32_t phase_ = kPhaseStart;
  std::int32_t effectSerial_ = 0;
  std::uint32_t effectHandle_ = 0;  // 0: none
};

}  // namespace vask
