#pragma once
// MinimapVersusMarker: the clashing blades a sector icon of the minimap shows
// while its sector is contested: two pairs of crossed blades (base icon 13 of
// the pool), each looping through ten phases (fade in, blade 0 swings, a
// pause, blade 1 swings back and forth, a pause, fade out) and moving to a
// new random point of the sector's rectangle on each loop; the second pair
// joins when the first leaves its phase 4, 0.5 s later.
//
// The random points come from the marker's own generator (the engine's
// formula), seeded from the sector's centre: the engine's process-wide
// generator is also stepped from the minimap's parallel phase, so draws
// from it would make a marker's points depend on timing.
//
// Threads: its icon's (the task tree's thread).

#include <cstdint>

#include "game/ui/progress_timer.h"

namespace ovn {
class Texture;
}

namespace vask {

struct VersusBladeSet {
  bool active = false;
  float vertexPositions[12][4] = {};
  float vertexUvs[12][4] = {};
  std::uint32_t vertexColors[12] = {};
  ProgressTimer timer;
  float pivot0[2] = {};
  float pivot1[2] = {};
  float angle0 = 0.0f;  // degrees
  float angle1 = 0.0f;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::int32_t phase = 0;  // 0 idle, 1 to 10
};

class MinimapVersusMarker {
public:
  static constexpr float kColor[4] = {1.0f, 0.39215690f, 0.31372550f, 1.0f};
  static constexpr std::int32_t kPhaseCount = 10;

  // Idle, white, angles 0; with the minimap: its pool's blades and setRect.
  MinimapVersusMarker(const float center[2], const float size[2]);

  // position_ = center, the rectangle of that centre and size, then place.
  void setRect(const float center[2], const float size[2]);
  // Each set at its own random point of the rectangle, blades at -45 and
  // 45 degrees, in the marker's colour.
  void place();
  void start();
  void stop();
  void update(float dt);
  // Queues 12 vertices a set that is active; returns how many (0 while
  // inactive or without a DrawHelper).
  std::int32_t draw() const;

  // A phase's duration in seconds; 0 outside 1..10.
  static float phaseDuration(std::int32_t phase);

  bool isActive() const { return active_; }
  // The centre of the last setRect.
  const float* getCentre() const { return position_; }
  // The blades' scale (the minimap's display scale).
  void setScale(float scale) { scale_ = scale; }
  float getScale() const { return scale_; }
  const VersusBladeSet& getSet(std::int32_t index) const { return sets_[index == 1 ? 1 : 0]; }
  const float* getRect() const { return rect_; }

private:
  void placeSet(VersusBladeSet& set);
  // One set's frame; true when it left its phase 4.
  bool updateSet(VersusBladeSet& set, float dt);
  void buildPositions(VersusBladeSet& set) const;
  static void buildColors(VersusBladeSet& set);

  const ovn::Texture* texture_ = nullptr;
  float position_[2] = {};
  float offset_[2] = {};
  float rect_[4] = {};
  VersusBladeSet sets_[2];
  float scale_ = 1.0f;
  bool active_ = false;
  std::uint32_t random_ = 1;
};

}  // namespace vask
