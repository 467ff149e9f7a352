// The render family's interpolation: 1,000 records as its commands queue
// them through the post-effect and material sub-tasks (a third single
// values, a third masked four-component colour-matrix rows, a third
// three-component colours, each over one second), advanced frame by frame
// at 1/30 s until every one has arrived, each frame writing every record's
// value into the scene effect area's overrides; side by side with tweeny
// tweens of the same components over the same time, stepped by the same
// frames, whose step callbacks write the same values into a plain set of
// floats. Both report the frames a play took (the same count) and the time
// of a whole play, queueing included; "ours/peer" is the ratio.

#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdint>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/app/task_base.h"
#include "engine/render/config/render_config.h"
#include "game/event/subtask/event_render.h"
#include "game/stage/scene_effect_area.h"

namespace {

using ovn::math::Vector4;

constexpr int kRecords = 1000;
constexpr float kTime = 1.0f;
constexpr float kFrame = 1.0f / 30.0f;

// Queues the records as the commands' starts do.
void queueOurs(int round) {
  const float t = static_cast<float>(round % 2);
  for (int i = 0; i < kRecords; ++i) {
    const float v = t + static_cast<float>(i) * 0.001f;
    switch (i % 3) {
      case 0: vask::EventRenderPostFx::setBloomWeight(v, kTime, false); break;
      case 1: vask::EventRenderPostFx::setColorMtxR2rgb(Vector4{v, 1.0f - v, 0.5f, 0.0f}, kTime, 5u); break;
      default: vask::EventRenderMaterial::setFogColor(Vector4{v, 0.5f, 1.0f - v, 0.0f}, kTime, false); break;
    }
  }
}

int playOurs(vask::EventRenderPostFx& postFx, vask::EventRenderMaterial& material, int round) {
  queueOurs(round);
  int frames = 0;
  while ((postFx.chunkCount() > 0 || material.chunkCount() > 0) && frames < 1000) {
    postFx.update(kFrame);
    material.update(kFrame);
    ++frames;
  }
  return frames;
}

// What the peer's callbacks write: the same components.
struct PeerValues {
  float bloomWeight = 0.0f;
  float row[3] = {};
  float fog[3] = {};
};

using Scalar = tweeny::tween<float>;
using Triple = tweeny::tween<float, float, float>;
using Quad = tweeny::tween<float, float, float, float>;

struct PeerTweens {
  std::vector<Scalar> scalars;
  std::vector<Quad> rows;
  std::vector<Triple> colours;
};

PeerValues peerValues;

void queuePeer(PeerTweens& tweens, int round) {
  const float t = static_cast<float>(round % 2);
  const int ms = static_cast<int>(kTime * 1000.0f);
  tweens.scalars.clear();
  tweens.rows.clear();
  tweens.colours.clear();
  for (int i = 0; i < kRecords; ++i) {
    const float v = t + static_cast<float>(i) * 0.001f;
    switch (i % 3) {
      case 0:
        tweens.scalars.push_back(tweeny::from(peerValues.bloomWeight).to(v).during(ms));
        tweens.scalars.back().onStep([](float x) {
          peerValues.bloomWeight = x;
          return false;
        });
        break;
      case 1:
        // The mask travels as a fourth, constant component.
        tweens.rows.push_back(tweeny::from(peerValues.row[0], peerValues.row[1], peerValues.row[2], 5.0f)
                                  .to(v, 1.0f - v, 0.5f, 5.0f)
                                  .during(ms));
        tweens.rows.back().onStep([](float x, float y, float z, float mask) {
          const auto bits = static_cast<std::uint32_t>(mask);
          if (bits & 1u) peerValues.row[0] = x;
          if (bits & 2u) peerValues.row[1] = y;
          if (bits & 4u) peerValues.row[2] = z;
          return false;
        });
        break;
      default:
        tweens.colours.push_back(
            tweeny::from(peerValues.fog[0], peerValues.fog[1], peerValues.fog[2]).to(v, 0.5f, 1.0f - v).during(ms));
        tweens.colours.back().onStep([](float r, float g, float b) {
          peerValues.fog[0] = r;
          peerValues.fog[1] = g;
          peerValues.fog[2] = b;
          return false;
        });
        break;
    }
  }
}

template <class Tween>
bool stepAll(std::vector<Tween>& tweens) {
  bool running = false;
  for (Tween& tween : tweens) {
    if (tween.progress() >= 1.0f) continue;
    tween.step(kFrame / kTime);  // the frame's share of the time
    running = running || tween.progress() < 1.0f;
  }
  return running;
}

int playPeer(PeerTweens& tweens, int round) {
  queuePeer(tweens, round);
  int frames = 0;
  bool running = true;
  while (running && frames < 1000) {
    running = false;
    running = stepAll(tweens.scalars) || running;
    running = stepAll(tweens.rows) || running;
    running = stepAll(tweens.colours) || running;
    ++frames;
  }
  return frames;
}

void BM_RenderInterpolation(benchmark::State& state) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  ovn::RenderConfig::create();
  vask::SceneEffectArea::createInstance(&root);
  vask::EventRenderPostFx* postFx = vask::EventRenderPostFx::setTask();
  vask::EventRenderMaterial* material = vask::EventRenderMaterial::setTask();
  postFx->update(0.0f);  // started: the render configuration exists
  material->update(0.0f);
  PeerTweens tweens;
  int ours = playOurs(*postFx, *material, 0);  // untimed, as each side's first call
  int peer = playPeer(tweens, 0);
  double seconds[2] = {0.0, 0.0};
  int round = 1;
  for (auto _ : state) {
    seconds[0] += ovn::bench::seconds([&] { ours = playOurs(*postFx, *material, round); });
    seconds[1] += ovn::bench::seconds([&] { peer = playPeer(tweens, round); });
    ++round;
  }
  const double total = static_cast<double>(state.iterations());
  state.counters["ns per op"] = seconds[0] * 1e9 / total;
  state.counters["peer ns per op"] = seconds[1] * 1e9 / total;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
  state.counters["frames"] = ours;
  state.counters["peer frames"] = peer;
  benchmark::DoNotOptimize(peerValues);
  vask::EventRenderPostFx::destroyInstance();
  vask::EventRenderMaterial::destroyInstance();
  root.destroyChildren();
  ovn::RenderConfig::destroy();
}
BENCHMARK(BM_RenderInterpolation)->Unit(benchmark::kMillisecond);

}  // namespace
