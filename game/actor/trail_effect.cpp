#include "game/actor/trail_effect.h"

#include <algorithm>

#include "engine/core/memory.h"
#include "game/ui/pack_color.h"
#include "platform/d3d11/types.h"

namespace vask {

using ovn::math::Vector4;

trailEffect::trailEffect(ovn::TaskBase* parent, float halfWidth, const Vector4& colour, float fadeDelay,
                         std::int32_t sideMode, std::int32_t points)
    : TaskBase(parent, kTaskName, 0, 0),
      vertices_(ovn::memory::getHeap(0)),
      indices_(ovn::memory::getHeap(0)),
      halfWidth_(halfWidth),
      colour_(colour),
      fadeDelay_(fadeDelay),
      sideMode_(sideMode) {
  const std::int32_t room = std::clamp(points, 0, kMaxPoints);
  vertexLimit_ = static_cast<std::uint32_t>(kVerticesPerPoint * room);
  // A point adds up to 6 vertices while the limit counts 3 a point: one
  // point more of room keeps the last one inside.
  vertices_.resize(vertexLimit_ + 2 * kVerticesPerPoint);
  indices_.resize(vertexLimit_ + 2 * kVerticesPerPoint);
}

trailEffect::~trailEffect() = default;

void trailEffect::append(const Vector4& position, std::uint32_t colour) {
  TrailVertex& vertex = vertices_[usedVertices_];
  vertex = TrailVertex{position.x, position.y, position.z, colour, 0.0f, 0.0f};
  indices_[usedVertices_] = static_cast<std::uint16_t>(usedVertices_);
  ++usedVertices_;
}

void trailEffect::addPoint(const Vector4& position, const Vector4& direction) {
  if (usedVertices_ >= vertexLimit_ || fade_ <= 0.0f) return;
  const Vector4& d = direction;
  // side := direction x axis (the vertical axis, or z), at half the width.
  Vector4 side = sideMode_ == 0 ? Vector4{-d.z, 0.0f, d.x, 0.0f} : Vector4{d.y, -d.x, 0.0f, 0.0f};
  side = ovn::math::multiply(side, Vector4{halfWidth_, halfWidth_, halfWidth_, 0.0f});
  const Vector4 back = ovn::math::subtract(position, ovn::math::multiply(d, ovn::math::broadcast(0.1f)));
  const Vector4 left = ovn::math::add(back, side);
  const Vector4 right = ovn::math::subtract(back, side);
  const std::uint32_t colour = packColorRgba8(colour_.x, colour_.y, colour_.z, colour_.w * fade_);

  if (usedVertices_ > 0) {
    // The last triangle's tip moves to the new right edge, and the band
    // between the two points closes with a triangle of its own.
    TrailVertex& tip = vertices_[usedVertices_ - 3];
    tip.x = right.x;
    tip.y = right.y;
    tip.z = right.z;
    const TrailVertex previousLeft = vertices_[usedVertices_ - 2];
    append(left, colour);
    append(right, colour);
    append(Vector4{previousLeft.x, previousLeft.y, previousLeft.z, 1.0f}, colour);
  }
  append(position, colour);
  append(left, colour);
  append(right, colour);
}

void trailEffect::execute(float dt) {
  elapsed_ += dt;
  if (!(fade_ > 0.0f) || fadeDelay_ < 0.0f || elapsed_ < fadeDelay_) return;
  fade_ -= dt * fadeRate_;
  if (fade_ <= 0.0f) {
    fade_ = 0.0f;
    kill();
  }
  if (usedVertices_ == 0) return;
  // Every entry takes the colour the newest left edge holds when it is
  // reached, its alpha scaled by the fade (the newest left edge itself is
  // scaled on the way, so the entries after it are scaled twice).
  const TrailVertex& newestLeft = vertices_[usedVertices_ - 2];
  for (std::uint32_t i = 0; i < vertices_.count(); ++i) {
    const std::uint32_t source = newestLeft.color;
    const auto alpha = static_cast<std::int32_t>(static_cast<float>(source >> 24) * fade_);
    vertices_[i].color = (source & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::max(alpha, 0)) << 24);
  }
}

void trailEffect::draw(float) {
  if (usedVertices_ == 0) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  helper->drawD3TextureMaskMesh(vertices_.data(), usedVertices_, indices_.data(), usedVertices_,
                                platform::d3d11::kTopologyTriangleList, nullptr, nullptr, 1.0f, 0);
}

}  // namespace vask
