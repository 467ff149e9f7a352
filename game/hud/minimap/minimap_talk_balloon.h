#pragma once
// MinimapTalkBalloon: the speech balloon a character icon of the minimap
// shows above itself while its character speaks, with up to three dots
// that appear one after the other (0, 1, 2, 3, 0 ... every 0.26666668 s).
//
// States: hidden (0) -> show -> popping in (1: rises 16 units from the
// icon's (0, -32) to (0, -48) and fades in over 0.5 s) -> shown (2) -> hide
// -> popping out (3: sinks from (0, -48) and fades out over 0.5 s) ->
// hidden and inactive. show restarts the pop-in from any state; cancel
// hides at once. Only an active balloon updates and draws.
//
// Geometry: four quads of 6 vertices (the balloon, then the dots at -12, 0
// and +12 across), each a 64 x 64 square about the balloon's centre; the
// balloon uses cell 12 of the pool's icon atlas (base icon 0), the dots
// cell 13. It draws at the depth of "ICON_TALK_BALLOON" (0.0 without the
// minimap).
//
// Threads: its icon's (the task tree's thread).

#include <cstdint>

#include "game/ui/progress_timer.h"

namespace ovn {
class Texture;
}

namespace vask {

class MinimapTalkBalloon {
public:
  static constexpr std::int32_t kVertexCount = 24;
  static constexpr float kPopDuration = 0.5f;
  static constexpr float kDotDuration = 0.26666668f;
  static constexpr float kColors[3][4] = {{0.0f, 0.8627f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};

  // No texture, colour row 2 (white).
  MinimapTalkBalloon();
  // At the icon's position, with a row of kColors (row 2 for another); the
  // pool's atlas when the minimap exists.
  MinimapTalkBalloon(const float position[2], std::int32_t colorIndex);

  void show();
  // What the icon's hide does: state 3 with its timer reset. An inactive
  // balloon only changes its state and stays undrawn until show.
  void hide();
  void cancel();
  // dt in seconds; position the icon's screen position.
  void update(float dt, const float position[2]);
  // Queues the first getVertexCount() vertices; returns how many (0 while
  // inactive or without a DrawHelper).
  std::int32_t draw() const;

  void setActive(bool active) { active_ = active; }
  bool isActive() const { return active_; }
  std::int32_t getState() const { return state_; }
  std::int32_t getDotCount() const { return dotCount_; }
  std::int32_t getVertexCount() const { return (dotCount_ + 1) * 6; }
  std::int32_t nextDotCount() const { return dotCount_ + 1 >= 4 ? 0 : dotCount_ + 1; }
  // The balloon's offset from the icon as last built, and its alpha.
  const float* getOffset() const { return offset_; }
  float getAlpha() const { return color_[3]; }
  const float (*getPositions() const)[4] { return vertexPositions_; }
  const float (*getUvs() const)[4] { return vertexUvs_; }
  const std::uint32_t* getColors() const { return vertexColors_; }

private:
  void buildUvs();
  void buildVertices();

  const ovn::Texture* texture_ = nullptr;
  float position_[2] = {};
  float offset_[2] = {0.0f, -32.0f};
  float vertexPositions_[kVertexCount][4] = {};
  float vertexUvs_[kVertexCount][4] = {};
  std::uint32_t vertexColors_[kVertexCount] = {};
  float balloonUv_[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float dotUv_[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  ProgressTimer stateTimer_{kPopDuration};
  ProgressTimer dotTimer_{kDotDuration};
  std::int32_t colorIndex_ = 2;
  float color_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::int32_t dotCount_ = 0;
  std::int32_t state_ = 0;
  bool active_ = false;
};

}  // namespace vask
