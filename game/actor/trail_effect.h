#pragma once
// trailEffect: a coloured ribbon behind a moving object. Every frame its
// owner adds the object's position and direction; the ribbon grows by
// triangles (the first point one, every later point two), draws them as an
// indexed triangle list and, once its fade delay has passed, fades out and
// kills itself. A negative fade delay never fades.
//
// The arrays are sized at construction for the point count the owner asks
// for; points past that room are ignored while the ribbon still draws and
// fades. Indices are 16-bit, so the room is limited to what they reach.
//
// Threads: addPoint and execute on the task tree's thread; draw on the
// thread the tree's draw phase gives it.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/render/draw/draw_helper.h"

namespace vask {

// x, y, z; colour (red in the low byte, alpha in the high byte); u, v (0).
using TrailVertex = ovn::ColorTexVertex;

class trailEffect final : public ovn::TaskBase {
public:
  static constexpr const char* kTaskName = "trailEffect";
  // Every point adds at most two triangles; the arrays keep one point more.
  static constexpr std::int32_t kVerticesPerPoint = 3;
  // The most points whose vertices 16-bit indices still reach.
  static constexpr std::int32_t kMaxPoints = (65536 - 2 * kVerticesPerPoint) / kVerticesPerPoint;

  // colour: r, g, b, a in 0..1. sideMode 0 takes the ribbon's side against
  // the vertical axis, any other against the z axis. points is clamped to
  // 0..kMaxPoints.
  trailEffect(ovn::TaskBase* parent, float halfWidth, const ovn::math::Vector4& colour, float fadeDelay,
              std::int32_t sideMode, std::int32_t points);
  ~trailEffect() override;

  // Adds the point at position moving along direction (any length): the
  // ribbon's edges sit halfWidth either side, 0.1 x direction behind it.
  // Nothing once the room is used up or the ribbon has faded out.
  void addPoint(const ovn::math::Vector4& position, const ovn::math::Vector4& direction);

  bool query() override { return true; }
  // The fade.
  void execute(float dt) override;
  void draw(float dt) override;

  std::uint32_t getUsedVertices() const { return usedVertices_; }
  const TrailVertex* getVertices() const { return vertices_.data(); }
  const std::uint16_t* getIndices() const { return indices_.data(); }
  float getFade() const { return fade_; }

private:
  void append(const ovn::math::Vector4& position, std::uint32_t colour);

  ovn::SimpleVector<TrailVertex> vertices_;
  ovn::SimpleVector<std::uint16_t> indices_;
  std::uint32_t usedVertices_ = 0;
  float halfWidth_ = 0.0f;
  ovn::math::Vector4 colour_;
  float elapsed_ = 0.0f;
  float fadeDelay_ = 0.0f;
  float fade_ = 1.0f;
  float fadeRate_ = 1.0f;
  std::int32_t sideMode_ = 0;
  std::uint32_t vertexLimit_ = 0;
};

}  // namespace vask
