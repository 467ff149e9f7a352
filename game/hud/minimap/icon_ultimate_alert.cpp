/*
 * Runs and draws an alert of three rings that open one after another around a fixed map place.
 * Update moves the ring timers and the delays between them, and draw derives size and alpha from
 * those timers without changing them. The rings live in a vector filled once by the constructor,
 * and both passes do nothing while it holds fewer than three.
 */
#include "game/hud/minimap/icon_ultimate_alert.h"

#include "engine/render/draw/draw_helper.h"
#include "game/hud/minimap/emphasis_marker.h"
#include "game/hud/minimap/minimap_hud.h"

namespace vask {

IconUltimateAlert::IconUltimateAlert(std::int32_t unitId, const float centre[2], const float colour[4])
    : MinimapIcon(kCategoryUltimateAlert, 0),
      unitId_(unitId),
      colour_{colour[0], colour[1], colour[2], colour[3]},
      centre_{centre[0], centre[1]} {
  const MinimapHud* hud = MinimapHud::getInstance();
  const MinimapResourcePool* pool = hud ? hud->getPool() : nullptr;
  texture_ = pool ? pool->getIconTexture(kTextureIndex) : nullptr;
  rings_.setGrowth(2.0f);
  for (std::uint32_t i = 0; i < kRingCount; ++i) rings_.push(RingTimer{});
}

void IconUltimateAlert::getScreenPosition(float out[2]) const {
  float origin[2];
  getOrigin(origin);
  const float s = getScale();
  out[0] = origin[0] + s * centre_[0];
  out[1] = origin[1] + s * centre_[1];
}

void IconUltimateAlert::advance(RingTimer& ring, float dt) {
  // Clamping to the duration keeps elapsed / duration at 1 or below, so the alpha can't turn
  // negative.
  ring.elapsed = ring.elapsed + dt < ring.duration ? ring.elapsed + dt : ring.duration;
}

void IconUltimateAlert::restart() {
  for (RingTimer& r : rings_) r.elapsed = 0.0f;
  ring2Delay_ = kRingDelay;
  ring3Delay_ = kRingDelay;
  restartPause_ = kRestartPause;
}

void IconUltimateAlert::update(float dt) {
  // The early returns chain the rings: while a delay is above 0, nothing after it moves. A spent
  // delay stays at or below 0, so its ring keeps advancing until restart() refills the delays.
  if (finished_ || rings_.count() < kRingCount) return;
  advance(rings_[0], dt);
  ring2Delay_ -= dt;
  if (ring2Delay_ > 0.0f) return;
  advance(rings_[1], dt);
  ring3Delay_ -= dt;
  if (ring3Delay_ > 0.0f) return;
  advance(rings_[2], dt);
  if (rings_[2].duration - rings_[2].elapsed > 1.1920929e-7f) return;
  restartPause_ -= dt;
  if (restartPause_ > 0.0f) return;
  restart();
}

float IconUltimateAlert::ringSize(std::uint32_t i) const {
  const RingTimer& r = ring(i);
  return r.elapsed / r.duration * kRingSize * strength_;
}

float IconUltimateAlert::ringAlpha(std::uint32_t i) const {
  const RingTimer& r = ring(i);
  const float rate = r.elapsed / r.duration;
  // At 0.75 of the duration this gives 2 x (1 - 0.75) = 0.5.
  return rate < 0.5f ? 1.0f : 2.0f * (1.0f - rate);
}

void IconUltimateAlert::draw(float) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::ClipRect clip = MinimapHud::windowClip();
  if (finished_ || !helper || rings_.count() < kRingCount) return;
  float p[2];
  getScreenPosition(p);
  for (std::uint32_t i = 0; i < kRingCount; ++i) {
    const float size = ringSize(i);
    // Overwrites the alpha given to the constructor, which therefore never reaches the screen.
    colour_[3] = ringAlpha(i);
    helper->drawTexture(p[0] - size * 0.5f, p[1] - size * 0.5f, kDepth, size, size,
                        EmphasisMarker::packColor(colour_), texture_, ovn::Draw2DOptions{}, &clip);
  }
}

}  // namespace vask
