#pragma once
// PauseMinimapDrawer: the pause minimap manager's drawing companion, made
// and destroyed with the manager (IngamePauseMinimapManager,
// game/menu/pause). Least form: it holds its two textures (empty) and its
// 1/3 s timer and draws nothing; the pause minimap views give it its
// pictures.
//
// pauseMinimapServices(): the table through which the manager, a floor
// below the HUD, reaches the minimap HUD, its outer-information panels and
// this companion; the game's start-up installs it.
//
// Threads: the pause screens' task thread.

#include "engine/render/resource/texture.h"
#include "game/ui/progress_timer.h"

namespace vask {

struct PauseMinimapServices;

class PauseMinimapDrawer {
public:
  static constexpr float kTimerSeconds = 1.0f / 3.0f;
  static constexpr int kTextureCount = 2;

  PauseMinimapDrawer() = default;
  PauseMinimapDrawer(const PauseMinimapDrawer&) = delete;
  PauseMinimapDrawer& operator=(const PauseMinimapDrawer&) = delete;

  // The timer advances by dt seconds, held at 1/3 s.
  void update(float dt) { timer_.update(dt); }
  const ProgressTimer& timer() const { return timer_; }
  const ovn::Texture& texture(int i) const { return textures_[i < 0 || i >= kTextureCount ? 0 : i]; }

private:
  ovn::Texture textures_[kTextureCount];
  ProgressTimer timer_{kTimerSeconds};
};

const PauseMinimapServices* pauseMinimapServices();

}  // namespace vask
