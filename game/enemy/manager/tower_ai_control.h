#pragma once
// TowerAiControl: what the enemy manager holds of the side commanders of
// an online battle (ControlTowerAi, which orders the computer-driven heroes
// of one camp). The commanders sit above the enemy side with the hero AI
// they order; the game installs their maker at start-up
// (EnemyManager::setTowerAiMaker) and the manager owns what it makes.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class TowerAiControl {
public:
  virtual ~TowerAiControl() = default;
  // One frame: nothing while disabled; otherwise counts the timer down and,
  // at 0 or below, restarts it at the interval and decides.
  virtual void update(float dt) = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() const = 0;
  virtual std::int32_t getCamp() const = 0;
};

}  // namespace vask
