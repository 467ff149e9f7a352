#pragma once
// Keyed graphs of effect records read over time, the graph time of an age,
// and the texture animation that picks the frames of an image's four tracks
// (colour, alpha, distortion, model variant).
//
// Threads: pure reads of a set-up effect; TextureAnimation::start draws from
// the effects' random sequence (effect_random.h), so it runs where particles spawn.

#include <cstdint>

#include "engine/effect/effect_file.h"

namespace ovn::effect {

// The value of graph at time t: 0 without points; the first point's value
// for t < 0; the last point's for t >= 1; else the linear interpolation over
// the first pair i, i + 1 with time(i) <= t <= time(i + 1) and distinct
// times; 0 when no pair qualifies (a lone point between 0 and 1).
float readGraph(const EFF_GRAPH& graph, float t);

// readGraph of graph slot of EPM epmIndex at time, then x base when
// multiply, else + base.
float evalGraph(std::uint32_t slot, std::uint32_t epmIndex, float time, const EffectData& effect, float base,
                bool multiply);

// The frame timer's frames per second, which absolute graph time divides
// by. The application installs the query at start-up (null removes it);
// without one it is 30.
using FramesPerSecondQuery = std::int32_t (*)();
void setFramesPerSecondQuery(FramesPerSecondQuery query);
std::int32_t graphFramesPerSecond();

// The graph time of an age in frames, from the graph's timeMode and
// timeScale k: mode 0 fmod(age / (k x life), 1), 0 when k or life is within
// 2^-23 of 0; mode 1 fmod(age / fps, k) / k, 0 when k is; other modes 0.
// Lowered to 1 when above.
float graphTime(const EFF_GRAPH& graph, float age, float life);

// The graph time of slot of EPM epmIndex for a particle (or emitter) of
// that age and life: 1 when the EPM's flag1 bit 34 is set.
float graphTimeOf(std::uint32_t slot, std::uint32_t epmIndex, float age, float life, const EffectData& effect);

// evalGraph at graphTimeOf.
float evalGraphAtAge(std::uint32_t slot, std::uint32_t epmIndex, float age, float life, const EffectData& effect,
                     float base, bool multiply);

// Each of the four graphs of node graph nodeGraphIndex read at its own
// graph time (1 with flag1 bit 34 of EPM epmIndex), combined with base as
// evalGraph does, into out[0..3].
void evalNodeGraph(float out[4], std::uint32_t nodeGraphIndex, std::uint32_t epmIndex, float age, float life,
                   const EffectData& effect, float base, bool multiply);

// The texture animation of one particle (or batched emitter).
class TextureAnimation {
public:
  enum Track : std::uint32_t { kColor = 0, kAlpha = 1, kDistortion = 2, kModel = 3, kTrackCount = 4 };

  // Binds image, sets the colour, alpha and distortion UVs to their frame
  // origins and sizes (zero without an image), and draws the start offsets: a track whose random-start
  // field is 1 and that has 2 frames or more starts at randomInt(n - 1) mod
  // n (colour, then alpha, then model variant), others at 0; the current
  // frames are the start offsets.
  void start(const NB_IMAGE* image);
  // Recomputes the four tracks from their step counts (age x track speed,
  // truncated). A negative step wraps into the frame range.
  void update(std::int32_t colorStep, std::int32_t alphaStep, std::int32_t distortionStep, std::int32_t modelStep);

  const NB_IMAGE* image() const { return image_; }
  std::int32_t startOffset(Track track) const { return tracks_[track].start; }
  std::int32_t frame(Track track) const { return tracks_[track].frame; }
  // u, v, width, height of the colour, alpha or distortion frame.
  const float* uv(Track track) const { return uv_[track]; }

private:
  struct TrackState {
    std::int32_t start = 0;
    std::int32_t frame = 0;
  };
  void updateTrack(Track track, std::int32_t step);

  const NB_IMAGE* image_ = nullptr;
  TrackState tracks_[kTrackCount];
  float uv_[3][4] = {};
};

}  // namespace ovn::effect
