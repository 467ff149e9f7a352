// The post-effect chain's costs:
// - "queue": one frame's queueing with every switch on (the flag word, the
//   swap-step copies and eleven commands); a frame that takes a block from
//   the heap fails the benchmark ("allocations/frame" stays 0);
// - "bloom" and "luminance" at 1920 x 1080 through the device stand-in's
//   rasteriser (RASTER_THREADS threads, default 4), each beside the same
//   work done with OpenCV on the CPU over float RGBA images (with the same
//   number of threads): the bloom's mask and six blur levels on the pyramid
//   with pyrDown and GaussianBlur (15 taps, the bloom's variance)
//   recombined with resize and addWeighted; the luminance as the log of
//   every texel's luma reduced with resize to 16 x 16 and averaged;
// - "depth of field", "2D blur" and "edge bloom" the same way at their
//   target sizes (960 x 540, 512 x 512, 1024 x 512) from a 1920 x 1080
//   picture: resize down, the blur passes (GaussianBlur, the depth of
//   field's spread near amount by dilate) and the blend or difference at
//   the end.
//   Without OpenCV (the package is optional) only our side runs.
// Each iteration runs both sides one after the other, each timed as the CPU
// time of every thread of the process (ratio_clock.h: both sides run their
// work on threads of their own), and reports the median milliseconds of
// each ("ovn_ms", "opencv_ms") and their ratio ("ratio", ours over
// OpenCV's).

#include <benchmark/benchmark.h>

#if OVN_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/heap_blocks.h"
#include "bench/ratio_clock.h"
#include "bench/steady_heap.h"
#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/core/value_packing.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/raster.h"
#include "tests/support/post_effect_renderer.h"

namespace {

namespace d3d = platform::d3d11;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::uint32_t rasterThreads() {
  const char* text = std::getenv("RASTER_THREADS");
  const int n = text ? std::atoi(text) : 4;
  return static_cast<std::uint32_t>(n > 0 ? n : 4);
}

// The renderer at 1920 x 1080 and the chain, made once; the scene colour
// (sub-buffer 1) holds a gradient with a few bright spots, the same picture
// as scene (float RGBA, row after row).
struct Services : ovn::test::PostEffectRenderer {
  Services() : PostEffectRenderer(kWidth, kHeight) {
    device = ovn::GraphicsContext::currentDevice();
    d3d::setExecution(device, true, rasterThreads());
#if OVN_BENCH_OPENCV
    cv::setNumThreads(static_cast<int>(rasterThreads()));
#endif
    scene.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
    std::vector<std::uint16_t> half(scene.size());
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool spot = (x / 64 + y / 64) % 7 == 0;
        const float v = spot ? 6.0f : static_cast<float>(x) / kWidth;
        const float texel[4] = {v, v * 0.5f, 1.0f - v * 0.1f, 1.0f};
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        for (int c = 0; c < 4; ++c) {
          scene[at + static_cast<std::size_t>(c)] = texel[c];
          half[at + static_cast<std::size_t>(c)] = ovn::math::floatToHalf(texel[c]);
        }
      }
    }
    ovn::Screen* screen = manager->getScreen(0);
    d3d::Resource* resource = nullptr;
    screen->getSubBufferView(1)->getResource(&resource);
    ovn::GraphicsContext::getInstance()->getImmediateContext()->updateSubresource(
        resource, 0, nullptr, half.data(), static_cast<std::uint32_t>(kWidth * 4 * sizeof(std::uint16_t)), 0);
    resource->release();
  }
  d3d::Device* device = nullptr;
  std::vector<float> scene;
};

Services& services() {
  static Services* s = new Services();
  return *s;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void report(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& theirs) {
  const double a = median(ours);
  state.counters["ovn_ms"] = a;
  if (theirs.empty()) return;
  const double b = median(theirs);
  state.counters["opencv_ms"] = b;
  state.counters["ratio"] = b > 0.0 ? a / b : 0.0;
}

void BM_QueueEverythingOn(benchmark::State& state) {
  Services& s = services();
  ovn::RenderConfig& c = *ovn::RenderConfig::getInstance();
  for (bool* on : {&c.enablePostFx, &c.bloomEnable, &c.hazeActive_, &c.damageActive_, &c.radialBlurEnable,
                   &c.godrayEnable, &c.hitBlurEnable, &c.ezdofEnable, &c.sslrEnable, &c.edgeBloomEnable,
                   &c.silhouetteEnable, &c.blur2DEnable, &c.autoExposure, &c.negaPosiEnable, &c.colorShiftEnable,
                   &c.postFx2DEnable_}) {
    ovn::writeSetting(*on, true);
  }
  ovn::writeSetting(c.outlineMode_, 1);
  ovn::LayerManager* layers = s.manager->getLayerManager();
  std::uint32_t slot = s.manager->frameSlot();
  std::int64_t queued = 0;
  std::uint64_t blocks = 0;
  for (auto _ : state) {
    const std::uint64_t before = ovn::bench::heapBlocks.load(std::memory_order_relaxed);
    s.chain->queueCommands();
    blocks += ovn::bench::heapBlocks.load(std::memory_order_relaxed) - before;
    // A frame's command buffer holds 1280 entries: start the next one in
    // time (untimed).
    if (++queued % 64 == 0) {
      state.PauseTiming();
      slot = (slot + 1) % ovn::LayerManager::kFrameSlots;
      layers->rotateFrame(slot);
      state.ResumeTiming();
    }
  }
  ovn::writeSetting(c.enablePostFx, false);
  state.counters["allocations/frame"] = static_cast<double>(blocks) / static_cast<double>(state.iterations());
  if (blocks != 0) state.SkipWithError("queueing a frame took blocks from the heap");
}
BENCHMARK(BM_QueueEverythingOn);

#if OVN_BENCH_OPENCV
// The bloom's CPU counterpart: the same levels, taps and weights.
void openCvBloom(const cv::Mat& scene, float threshold, float gain, cv::Mat* out) {
  cv::Mat quarter;
  cv::resize(scene, quarter, cv::Size(kWidth / 4, kHeight / 4), 0, 0, cv::INTER_AREA);
  cv::Mat gray;
  cv::transform(quarter, gray, cv::Matx14f(0.299f, 0.587f, 0.114f, 0.0f));
  cv::Mat t;
  cv::subtract(gray, cv::Scalar(threshold), t);
  t *= 0.5f;
  cv::max(t, 0.0, t);
  cv::min(t, 1.0, t);
  cv::Mat t4;
  const cv::Mat keepAlpha(cv::Mat::ones(t.size(), CV_32F) / gain);
  cv::merge(std::vector<cv::Mat>{t, t, t, keepAlpha}, t4);
  cv::Mat level = quarter.mul(t4, gain);
  const double sigma = std::sqrt(12.0);
  std::vector<cv::Mat> levels;
  for (int i = 1; i <= 6; ++i) {
    cv::Mat next;
    if (level.cols / 2 >= 64 && level.rows / 2 >= 64 && i >= 2) {
      cv::pyrDown(level, next);
    } else {
      next = level;
    }
    cv::Mat blurred;
    if (i % 2) {
      cv::GaussianBlur(next, blurred, cv::Size(15, 1), sigma, 0);
    } else {
      cv::GaussianBlur(next, blurred, cv::Size(1, 15), 0, sigma);
    }
    levels.push_back(blurred);
    level = blurred;
  }
  cv::Mat sum = cv::Mat::zeros(kHeight, kWidth, CV_32FC4);
  for (int i : {1, 3, 5}) {
    cv::Mat up;
    cv::resize(levels[static_cast<std::size_t>(i)], up, sum.size(), 0, 0, cv::INTER_LINEAR);
    cv::addWeighted(sum, 1.0, up, 1.0 / 3.0, 0.0, sum);
  }
  *out = sum;
}

// The luminance's: the log of every texel's luma, averaged over 2 x 2 into
// the half-size level, then reduced to 16 x 16 and averaged.
void openCvLuminance(const cv::Mat& scene, float* out) {
  cv::Mat gray;
  cv::transform(scene, gray, cv::Matx14f(0.299f, 0.587f, 0.114f, 0.0f));
  gray += 1e-8f;
  cv::log(gray, gray);
  cv::Mat level;
  cv::resize(gray, level, cv::Size(kWidth / 2, kHeight / 2), 0, 0, cv::INTER_AREA);
  while (level.cols > 16 || level.rows > 16) {
    cv::Mat next;
    cv::resize(level, next, cv::Size(std::max(16, level.cols / 4), std::max(16, level.rows / 4)), 0, 0,
               cv::INTER_AREA);
    level = next;
  }
  *out = static_cast<float>(std::exp(cv::mean(level)[0]));
}

cv::Mat sceneMat(Services& s) { return cv::Mat(kHeight, kWidth, CV_32FC4, s.scene.data()); }
#endif

void BM_BloomBesideOpenCv(benchmark::State& state) {
  Services& s = services();
  ovn::BloomShader* bloom = s.chain->bloom_.shader();
  ovn::Screen* screen = s.manager->getScreen(0);
  ovn::RenderContext context(ovn::GraphicsContext::getInstance()->getImmediateContext(), screen);
  context.reset();
  bloom->bloomParam_[0] = 2.9f;
  bloom->bloomParam_[1] = 2.0f;
  bloom->gaussMode_ = true;
  bloom->variance_ = 12.0f;
  std::vector<double> ours, theirs;
#if OVN_BENCH_OPENCV
  const cv::Mat scene = sceneMat(s);
  cv::Mat result;
#endif
  for (auto _ : state) {
    ours.push_back(1e3 * ovn::bench::allThreadsSeconds([&] { bloom->render(context, screen->getSubBufferView(1)); }));
#if OVN_BENCH_OPENCV
    theirs.push_back(1e3 * ovn::bench::allThreadsSeconds([&] { openCvBloom(scene, 2.9f, 2.0f, &result); }));
    benchmark::DoNotOptimize(result.data);
#endif
  }
  report(state, ours, theirs);
}
BENCHMARK(BM_BloomBesideOpenCv)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_LuminanceBesideOpenCv(benchmark::State& state) {
  Services& s = services();
  ovn::LuminanceShader* luminance = s.chain->calcLuminance_.shader();
  ovn::Screen* screen = s.manager->getScreen(0);
  ovn::RenderContext context(ovn::GraphicsContext::getInstance()->getImmediateContext(), screen);
  context.reset();
  std::vector<double> ours, theirs;
#if OVN_BENCH_OPENCV
  const cv::Mat scene = sceneMat(s);
  float value = 0.0f;
#endif
  for (auto _ : state) {
    ours.push_back(
        1e3 * ovn::bench::allThreadsSeconds([&] { luminance->render(context, screen->getSubBufferView(1)); }));
#if OVN_BENCH_OPENCV
    theirs.push_back(1e3 * ovn::bench::allThreadsSeconds([&] { openCvLuminance(scene, &value); }));
    benchmark::DoNotOptimize(value);
#endif
  }
  state.counters["luminance"] = luminance->currentLuminance();
#if OVN_BENCH_OPENCV
  state.counters["opencv_luminance"] = value;
#endif
  report(state, ours, theirs);
}
BENCHMARK(BM_LuminanceBesideOpenCv)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

#if OVN_BENCH_OPENCV
// The depth of field's counterpart: the scene at 960 x 540, seven 3 x 3
// Gaussian blurs with a 3 x 3 dilation of the near amount beside each, and
// the last level blended back over the full-size picture by its alpha.
void openCvDof(const cv::Mat& scene, const cv::Mat& nearAmount, cv::Mat* picture) {
  cv::Mat level;
  cv::resize(scene, level, cv::Size(960, 540), 0, 0, cv::INTER_LINEAR);
  cv::Mat amount;
  cv::resize(nearAmount, amount, cv::Size(960, 540), 0, 0, cv::INTER_LINEAR);
  const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
  for (int i = 1; i < 8; ++i) {
    cv::Mat next;
    cv::GaussianBlur(level, next, cv::Size(3, 3), 0.0);
    level = next;
    cv::Mat spread;
    cv::dilate(amount, spread, kernel);
    cv::blur(spread, amount, cv::Size(2, 2));
  }
  cv::Mat up;
  cv::resize(level, up, picture->size(), 0, 0, cv::INTER_LINEAR);
  cv::Mat alpha;
  cv::resize(amount, alpha, picture->size(), 0, 0, cv::INTER_LINEAR);
  cv::Mat alpha4;
  cv::merge(std::vector<cv::Mat>{alpha, alpha, alpha, alpha}, alpha4);
  cv::Mat blended = picture->mul(cv::Scalar::all(1.0) - alpha4) + up.mul(alpha4);
  *picture = blended;
}

// The 2D blur's: the 8-bit picture at 512 x 512, three 3 x 3 Gaussian
// blurs, blended back at full size.
void openCvBlur2D(const cv::Mat& picture, cv::Mat* out) {
  cv::Mat level;
  cv::resize(picture, level, cv::Size(512, 512), 0, 0, cv::INTER_LINEAR);
  for (int i = 1; i < 4; ++i) {
    cv::Mat next;
    cv::GaussianBlur(level, next, cv::Size(3, 3), 0.0);
    level = next;
  }
  cv::Mat up;
  cv::resize(level, up, picture.size(), 0, 0, cv::INTER_LINEAR);
  cv::addWeighted(picture, 0.5, up, 0.5, 0.0, *out);
}

// The edge bloom's: the 8-bit mask at 1024 x 512, four 5 x 5 Gaussian
// blurs, and the difference from the sharp mask.
void openCvEdgeBloom(const cv::Mat& mask, cv::Mat* out) {
  cv::Mat sharp;
  cv::resize(mask, sharp, cv::Size(1024, 512), 0, 0, cv::INTER_LINEAR);
  cv::Mat level = sharp;
  for (int i = 0; i < 4; ++i) {
    cv::Mat next;
    cv::GaussianBlur(level, next, cv::Size(5, 5), 0.0);
    level = next;
  }
  cv::absdiff(level, sharp, *out);
}
#endif

// Bytes of a screen sub-buffer's texture, filled from texel(x, y, channel).
void fillSubBuffer(Services& s, std::int32_t index, std::uint32_t texelBytes,
                   const std::function<void(std::uint8_t*, int, int)>& texel) {
  ovn::Screen* screen = s.manager->getScreen(0);
  d3d::Resource* resource = nullptr;
  screen->getSubBufferView(index)->getResource(&resource);
  if (!resource) return;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kWidth) * kHeight * texelBytes);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) texel(bytes.data() + (static_cast<std::size_t>(y) * kWidth + x) * texelBytes, x, y);
  }
  ovn::GraphicsContext::getInstance()->getImmediateContext()->updateSubresource(resource, 0, nullptr, bytes.data(),
                                                                                kWidth * texelBytes, 0);
  resource->release();
}

void BM_DepthOfFieldBesideOpenCv(benchmark::State& state) {
  Services& s = services();
  ovn::EzDofShader* dof = s.chain->ezDof_.shader();
  ovn::Screen* screen = s.manager->getScreen(0);
  ovn::RenderContext context(ovn::GraphicsContext::getInstance()->getImmediateContext(), screen);
  context.reset();
  dof->applySettings(ovn::EzDofSettings{});
  std::vector<double> ours, theirs;
#if OVN_BENCH_OPENCV
  const cv::Mat scene = sceneMat(s);
  const cv::Mat nearAmount(kHeight, kWidth, CV_32F, cv::Scalar(0.5));
  cv::Mat picture = scene.clone();
#endif
  for (auto _ : state) {
    ours.push_back(1e3 * ovn::bench::allThreadsSeconds([&] {
      dof->render(context, screen->getSubBufferView(1), screen->getDepthBufferView(), nullptr,
                  screen->getSubBufferTarget(2), kWidth, kHeight);
    }));
#if OVN_BENCH_OPENCV
    theirs.push_back(1e3 * ovn::bench::allThreadsSeconds([&] { openCvDof(scene, nearAmount, &picture); }));
    benchmark::DoNotOptimize(picture.data);
#endif
  }
  report(state, ours, theirs);
}
BENCHMARK(BM_DepthOfFieldBesideOpenCv)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_Blur2DBesideOpenCv(benchmark::State& state) {
  Services& s = services();
  ovn::BlurShader* blur = s.chain->blur_.shader();
  ovn::Screen* screen = s.manager->getScreen(0);
  ovn::RenderContext context(ovn::GraphicsContext::getInstance()->getImmediateContext(), screen);
  context.reset();
  blur->blendAlpha_ = 0.5f;
  blur->blurPower_ = 0.5f;
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(kWidth) * kHeight * 4);
  fillSubBuffer(s, ovn::Screen::kFinalBuffer, 4, [&](std::uint8_t* t, int x, int y) {
    const std::uint8_t v = static_cast<std::uint8_t>((x / 8 + y / 8) % 2 ? 230 : x * 255 / kWidth);
    t[0] = v;
    t[1] = static_cast<std::uint8_t>(255 - v);
    t[2] = static_cast<std::uint8_t>(v / 2);
    t[3] = 255;
    std::memcpy(picture.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4, t, 4);
  });
  std::vector<double> ours, theirs;
#if OVN_BENCH_OPENCV
  const cv::Mat source(kHeight, kWidth, CV_8UC4, picture.data());
  cv::Mat result;
#endif
  for (auto _ : state) {
    ours.push_back(1e3 * ovn::bench::allThreadsSeconds([&] {
      blur->render(context, screen->getSubBufferView(ovn::Screen::kFinalBuffer),
                   screen->getSubBufferTarget(ovn::Screen::kFinalBuffer), kWidth, kHeight);
    }));
#if OVN_BENCH_OPENCV
    theirs.push_back(1e3 * ovn::bench::allThreadsSeconds([&] { openCvBlur2D(source, &result); }));
    benchmark::DoNotOptimize(result.data);
#endif
  }
  report(state, ours, theirs);
}
BENCHMARK(BM_Blur2DBesideOpenCv)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_EdgeBloomBesideOpenCv(benchmark::State& state) {
  Services& s = services();
  ovn::EdgeBloomShader* edge = s.chain->edgeBloom_.shader();
  ovn::Screen* screen = s.manager->getScreen(0);
  ovn::RenderContext context(ovn::GraphicsContext::getInstance()->getImmediateContext(), screen);
  context.reset();
  // Sub-buffer 3, the mask (R8G8): discs over a fine pattern, so that no
  // 8 x 8 block of the copy is one colour.
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(kWidth) * kHeight * 4);
  fillSubBuffer(s, ovn::Screen::kMaskBuffer, 2, [&](std::uint8_t* t, int x, int y) {
    const int dx = x % 128 - 64;
    const int dy = y % 128 - 64;
    const std::uint8_t v =
        dx * dx + dy * dy < 40 * 40 ? 255 : static_cast<std::uint8_t>(((x * 7 + y * 3) % 17) * 15);
    t[0] = v;
    t[1] = v / 2;
    std::uint8_t* m = mask.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
    m[0] = v;
    m[1] = v / 2;
    m[2] = 0;
    m[3] = 255;
  });
  std::vector<double> ours, theirs;
#if OVN_BENCH_OPENCV
  const cv::Mat source(kHeight, kWidth, CV_8UC4, mask.data());
  cv::Mat result;
#endif
  for (auto _ : state) {
    ours.push_back(1e3 * ovn::bench::allThreadsSeconds(
                             [&] { edge->render(context, screen->getSubBufferView(ovn::Screen::kMaskBuffer), kWidth, kHeight, 1.0f); }));
#if OVN_BENCH_OPENCV
    theirs.push_back(1e3 * ovn::bench::allThreadsSeconds([&] { openCvEdgeBloom(source, &result); }));
    benchmark::DoNotOptimize(result.data);
#endif
  }
  report(state, ours, theirs);
}
BENCHMARK(BM_EdgeBloomBesideOpenCv)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
