#include "tests/support/sky_ball_writer.h"

#include <cmath>

#include "engine/core/vector_math.h"
#include "tests/support/coloured_mesh_writer.h"
#include "tests/support/figure_writer.h"

namespace ovn::test {
namespace {

constexpr float kDegree = 3.14159265358979f / 180.0f;
// Cells of the ball's surface: bands of latitude, and steps round each.
constexpr int kBands = 36;
constexpr int kSteps = 72;
constexpr float kMarkerHalf = 0.045f;  // of the radius

math::Vector4 surfacePoint(float latitude, float longitude, float radius) {
  const float la = latitude * kDegree, lo = longitude * kDegree;
  return {radius * std::cos(la) * std::sin(lo), radius * std::sin(la), radius * std::cos(la) * std::cos(lo), 0.0f};
}

std::uint32_t scaled(std::uint32_t colour, float factor) {
  std::uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const float c = static_cast<float>(colour >> shift & 0xFFu) * factor;
    out |= static_cast<std::uint32_t>(c > 255.0f ? 255.0f : c) << shift;
  }
  return out;
}

// The cell's colour: sea, land where a few waves over the ball add up high
// enough (higher land browner), ice near the poles; every cell darker
// towards the poles, so that the ball reads round as it spins.
std::uint32_t cellColour(float latitude, float longitude) {
  const float la = latitude * kDegree, lo = longitude * kDegree;
  const float height = std::sin(2.0f * lo + 1.0f) * std::cos(3.0f * la) + 0.6f * std::sin(5.0f * lo - 2.0f * la + 0.5f) +
                       0.4f * std::cos(3.0f * lo + 4.0f * la);
  std::uint32_t colour = rgba(24, 58, 128);
  if (std::fabs(latitude) > 72.0f) {
    colour = rgba(150, 170, 190);
  } else if (height > 1.1f) {
    colour = rgba(110, 96, 62);
  } else if (height > 0.55f) {
    colour = rgba(46, 110, 56);
  } else if (height > 0.4f) {
    colour = rgba(34, 82, 150);  // shallows
  }
  return scaled(colour, 1.0f - 0.35f * std::fabs(std::sin(la)));
}

}  // namespace

std::vector<float> skyBallAreaOffset(const SkyBallArea& area, float radius) {
  const math::Vector4 at = surfacePoint(area.latitude, area.longitude, radius);
  return {at.x, at.y, at.z};
}

std::vector<std::uint8_t> skyBallModelPack(const char* name, float radius, const std::vector<SkyBallArea>& areas) {
  Figure figure;
  figure.joint("ball", "", {0.0f, 0.0f, 0.0f});
  const float half = kMarkerHalf * radius;
  for (const SkyBallArea& area : areas) {
    const std::vector<float> at = skyBallAreaOffset(area, radius);
    figure.joint(area.name, "ball", {at[0], at[1], at[2]});
    figure.box(area.name, {0.0f, 0.0f, 0.0f}, {half, half, half}, area.colour);
  }
  ColouredMesh ball;
  const float bandDegrees = 180.0f / kBands, stepDegrees = 360.0f / kSteps;
  for (int band = 0; band < kBands; ++band) {
    const float south = -90.0f + bandDegrees * static_cast<float>(band), north = south + bandDegrees;
    for (int step = 0; step < kSteps; ++step) {
      const float west = stepDegrees * static_cast<float>(step), east = west + stepDegrees;
      const std::uint32_t colour = cellColour(0.5f * (south + north), 0.5f * (west + east));
      // Counter-clockwise seen from outside: east is to the right, north up.
      ball.addQuad(surfacePoint(south, west, radius), surfacePoint(south, east, radius),
                   surfacePoint(north, east, radius), surfacePoint(north, west, radius), colour, colour, colour, colour);
    }
  }
  ball.joints.assign(ball.vertices.size(), 0);
  return figureModelPack(name, figure, ball);
}

}  // namespace ovn::test
