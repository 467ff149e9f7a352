/*
 * Evaluates effect graphs over an age and steps the frame animation of an image's textures. A
 * graph read runs in stages: the age becomes a graph time, readGraph interpolates the value there,
 * and the result is multiplied by or added to a base. Animation state is kept per track; start
 * resets it and must come before update, which does nothing without an image. The frame-rate query
 * is the one shared global, an atomic that can be replaced while other threads evaluate.
 */
#include "engine/effect/effect_graph.h"

#include <atomic>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_random.h"

namespace ovn::effect {
namespace {

constexpr float kEpsilon = 1.1920929e-07f;  // 2^-23
constexpr std::uint32_t kFlag1FixedGraphTime = 34;
constexpr float kPi = 3.14159265f;

std::atomic<FramesPerSecondQuery> fpsQuery{nullptr};

bool nearZero(float x) { return std::fabs(x) < kEpsilon; }

float combine(float value, float base, bool multiply) { return multiply ? value * base : value + base; }

// a mod n in [0, n) for n > 0.
std::int64_t wrap(std::int64_t a, std::int64_t n) {
  // The remainder takes the sign of a, so -1 over 4 gives -1 and is moved up to 3.
  const std::int64_t r = a % n;
  return r < 0 ? r + n : r;
}

}  // namespace

float readGraph(const EFF_GRAPH& graph, float t) {
  const std::uint32_t count = graph.pointCount;
  const GRAPH_POINT* points = graph.points();
  if (count == 0 || !points) return 0.0f;
  // Times outside [0, 1) return an end point's value whatever time that point carries; inside, a
  // time that no segment covers gives 0.
  if (t < 0.0f) return points[0].value;
  if (t >= 1.0f) return points[count - 1].value;
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    const GRAPH_POINT& a = points[i];
    const GRAPH_POINT& b = points[i + 1];
    // Both ends are inclusive and the first match wins, so at a time shared by two points the
    // earlier one's value is returned.
    if (a.time <= t && t <= b.time && b.time != a.time) {
      return a.value + (t - a.time) / (b.time - a.time) * (b.value - a.value);
    }
  }
  return 0.0f;
}

float evalGraph(std::uint32_t slot, std::uint32_t epmIndex, float time, const EffectData& effect, float base,
                bool multiply) {
  return combine(readGraph(effect.graph(epmIndex, slot), time), base, multiply);
}

void setFramesPerSecondQuery(FramesPerSecondQuery query) { fpsQuery.store(query, std::memory_order_release); }

std::int32_t graphFramesPerSecond() {
  const FramesPerSecondQuery query = fpsQuery.load(std::memory_order_acquire);
  return query ? query() : 30;
}

// Mode 0 measures age against timeScale lifetimes: age 45, life 60 and scale 0.5 give 1.5, wrapped
// to 0.5. Mode 1 turns frames into seconds and repeats every timeScale seconds: age 45 at 30
// frames per second with scale 2 gives 0.75. Other modes stay at 0.
float graphTime(const EFF_GRAPH& graph, float age, float life) {
  const float k = graph.timeScale;
  float t = 0.0f;
  if (graph.timeMode == 0) {
    if (nearZero(k) || nearZero(life)) return 0.0f;
    t = std::fmod(age / (k * life), 1.0f);
  } else if (graph.timeMode == 1) {
    if (nearZero(k)) return 0.0f;
    t = std::fmod(age / static_cast<float>(graphFramesPerSecond()), k) / k;
  }
  return t > 1.0f ? 1.0f : t;
}

float graphTimeOf(std::uint32_t slot, std::uint32_t epmIndex, float age, float life, const EffectData& effect) {
  // Time 1 makes readGraph return the last point, so the flag holds the graph at its final value.
  if (effect.epms[epmIndex].flag1Bit(kFlag1FixedGraphTime)) return 1.0f;
  return graphTime(effect.graph(epmIndex, slot), age, life);
}

float evalGraphAtAge(std::uint32_t slot, std::uint32_t epmIndex, float age, float life, const EffectData& effect,
                     float base, bool multiply) {
  return evalGraph(slot, epmIndex, graphTimeOf(slot, epmIndex, age, life, effect), effect, base, multiply);
}

void evalNodeGraph(float out[4], std::uint32_t nodeGraphIndex, std::uint32_t epmIndex, float age, float life,
                   const EffectData& effect, float base, bool multiply) {
  const NB_NODE_GRAPH& node = effect.nodeGraphs[nodeGraphIndex];
  const bool fixed = effect.epms[epmIndex].flag1Bit(kFlag1FixedGraphTime);
  for (int i = 0; i < 4; ++i) {
    // Each of the four graphs has its own time mode and scale, so the time is worked out per
    // graph.
    const float t = fixed ? 1.0f : graphTime(node.graph[i], age, life);
    out[i] = combine(readGraph(node.graph[i], t), base, multiply);
  }
}

namespace {

struct TrackFields {
  std::int32_t frames;
  std::int32_t pattern;
  float loopLimit;
  bool randomStart;
  float uv[4];  // u, v, width, height (zero for the model track)
};

TrackFields trackFields(const NB_IMAGE& image, TextureAnimation::Track track) {
  switch (track) {
    case TextureAnimation::kColor:
      return {image.colorFrames, image.colorPattern, image.colorLoopLimit, image.colorRandomStart == 1,
              {image.colorU, image.colorV, image.colorW, image.colorH}};
    case TextureAnimation::kAlpha:
      return {image.alphaFrames, image.alphaPattern, image.alphaLoopLimit, image.alphaRandomStart == 1,
              {image.alphaU, image.alphaV, image.alphaW, image.alphaH}};
    case TextureAnimation::kDistortion:
      return {image.distortionFrames, image.distortionPattern, image.distortionLoopLimit, false,
              {image.distortionU, image.distortionV, image.distortionW, image.distortionH}};
    default: {
      const std::uint32_t count = image.modelVariantCount;
      // Capping the unsigned count keeps a huge one from turning negative and looking like a track
      // without animation.
      const std::int32_t frames = count > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(count);
      return {frames, image.modelPattern, image.modelLoopLimit, image.modelRandomStart == 1, {}};
    }
  }
}

}  // namespace

void TextureAnimation::start(const NB_IMAGE* image) {
  image_ = image;
  for (TrackState& track : tracks_) track = TrackState{};
  // The UVs start at the image's frame origins, as an update would leave a
  // track of fewer than two frames: a particle whose image has no frames is
  // never updated and would otherwise draw with what its slot last held.
  for (Track track : {kColor, kAlpha, kDistortion}) {
    const TrackFields f = image ? trackFields(*image, track) : TrackFields{};
    for (int i = 0; i < 4; ++i) uv_[track][i] = f.uv[i];
  }
  if (!image) return;
  for (Track track : {kColor, kAlpha, kModel}) {
    const TrackFields f = trackFields(*image, track);
    if (f.randomStart && f.frames >= 2) tracks_[track].start = effect::drawInt(f.frames - 1) % f.frames;
    tracks_[track].frame = tracks_[track].start;
  }
}

void TextureAnimation::update(std::int32_t colorStep, std::int32_t alphaStep, std::int32_t distortionStep,
                              std::int32_t modelStep) {
  if (!image_) return;
  updateTrack(kColor, colorStep);
  updateTrack(kAlpha, alphaStep);
  updateTrack(kDistortion, distortionStep);
  updateTrack(kModel, modelStep);
}

void TextureAnimation::updateTrack(Track track, std::int32_t step) {
  const TrackFields f = trackFields(*image_, track);
  // Relies on kModel being ordered after the three tracks that have UVs.
  float* uv = track < kModel ? uv_[track] : nullptr;
  if (uv) {
    // The frame offset is added onto these values below, so without this reset the offsets would
    // pile up from update to update.
    for (int i = 0; i < 4; ++i) uv[i] = f.uv[i];
  }
  TrackState& state = tracks_[track];
  const std::int64_t n = f.frames;
  if (n < 2) {
    state.frame = 0;
    return;
  }
  std::int64_t g = wrap(step, n);
  // After loopLimit whole loops the track holds its last frame.
  if (f.loopLimit > 0.0f && f.loopLimit <= static_cast<float>(step / n)) g = n - 1;
  const float m = static_cast<float>(g) / static_cast<float>(n);
  float p;
  // Pattern 1 eases from 0 to 1, 2 rises evenly to 1 at the midpoint and returns, 3 does so along
  // a cosine, and the default equals m. Over 4 frames with start 0, pattern 2 shows 0, 2, 3, 2.
  switch (f.pattern) {
    case 1: p = (std::cos((m + 1.0f) * kPi) + 1.0f) * 0.5f; break;
    case 2: p = 1.0f - std::fabs(1.0f - 2.0f * m); break;
    case 3: p = (std::cos((2.0f * m + 1.0f) * kPi) + 1.0f) * 0.5f; break;
    default: p = 1.0f - std::fabs(1.0f - m); break;
  }
  // The small bias keeps a product that rounding left just under a whole number from truncating to
  // the frame before.
  std::int64_t k = math::truncateSaturated(static_cast<float>(n) * p + 0.0005f);
  if (f.pattern == 6) k = n - k;
  if (f.pattern == 4) {
    state.start = static_cast<std::int32_t>(g);
    state.frame = static_cast<std::int32_t>(wrap(state.start, n));
  } else {
    // p reaches 1 at the midpoint of patterns 2 and 3, making k one past the last frame, so it is
    // pulled back before start is added. With 4 frames, k 3 and start 2 wrap to frame 1.
    state.frame = static_cast<std::int32_t>(wrap((k == n ? n - 1 : k) + state.start, n));
  }
  if (uv) {
    // The frames run along the atlas row, then on to the next row.
    uv[0] = static_cast<float>(state.frame) * uv[2] + uv[0];
    // With origin 0 and frames 0.25 wide and high, frame 5 gives u 1.25, which becomes 0.25 one
    // row further down.
    if (uv[0] >= 1.0f) {
      const float whole = std::floor(uv[0]);
      uv[0] -= whole;
      uv[1] += whole * uv[3];
    }
  }
}

}  // namespace ovn::effect
