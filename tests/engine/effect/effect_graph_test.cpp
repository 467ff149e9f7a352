// Keyed graphs, graph time and texture animation with the values their
// behaviour is stated by.
#include "engine/effect/effect_graph.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/random.h"

namespace ovn::effect {
namespace {

// Checks how keyed graphs are read, how a particle's age becomes graph time, and which frame and
// UVs a texture animation picks. The graph tests wrap a vector's storage in an EFF_GRAPH by
// address, so the vector must outlive the graph and keep its size. The animation tests fill an
// NB_IMAGE, pass its address to start, step with update and read frame or uv back. The frame rate
// query and the random seed are shared by the whole process, so the tests that change them put
// them back.
EFF_GRAPH graphOf(std::vector<GRAPH_POINT>& points) {
  EFF_GRAPH g{};
  g.pointCount = static_cast<std::uint32_t>(points.size());
  g.pointsOffset = reinterpret_cast<std::uintptr_t>(points.data());
  g.timeScale = 1.0f;
  return g;
}

TEST(EffectGraph, ReadsByTheFirstQualifyingPair) {
  std::vector<GRAPH_POINT> line = {{0.0f, 0.0f}, {1.0f, 10.0f}};
  std::vector<GRAPH_POINT> lone = {{0.5f, 3.0f}};
  std::vector<GRAPH_POINT> step = {{0.0f, 0.0f}, {0.5f, 1.0f}, {0.5f, 5.0f}, {1.0f, 1.0f}};
  std::vector<GRAPH_POINT> none;
  struct Case {
    std::vector<GRAPH_POINT>* points;
    float t;
    float value;
  };
  // Below 0 the first key's value is returned and from 1 up the last key's: lone gives 3 at -0.1
  // and at 1, but 0 at its own key time 0.5, since one point forms no pair. At 0.5 step has two
  // keys, and the pair that ends there is met first, giving 1 and not 5. At 0.75 it is half way
  // from (0.5, 5) to (1, 1): 5 - 4 * 0.5 = 3.
  const Case cases[] = {
      {&line, 0.25f, 2.5f}, {&line, -1.0f, 0.0f}, {&line, 1.0f, 10.0f}, {&line, 7.0f, 10.0f},
      {&lone, -0.1f, 3.0f}, {&lone, 0.0f, 0.0f},  {&lone, 0.5f, 0.0f},  {&lone, 1.0f, 3.0f},
      {&step, 0.5f, 1.0f},  {&step, 0.75f, 3.0f}, {&none, 0.5f, 0.0f},  {&none, 2.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(readGraph(graphOf(*c.points), c.t), c.value) << c.t;
}

TEST(EffectGraph, GraphTimeOfAnAge) {
  std::vector<GRAPH_POINT> none;
  EFF_GRAPH g = graphOf(none);
  g.timeMode = 0;
  g.timeScale = 0.5f;
  // Age 15 of 20 is 0.75 of the life; over the scale 0.5 that makes 1.5, which wraps to 0.5. Age 5
  // reaches 0.25 / 0.5 = 0.5 without wrapping.
  EXPECT_FLOAT_EQ(graphTime(g, 15.0f, 20.0f), 0.5f);
  EXPECT_FLOAT_EQ(graphTime(g, 5.0f, 20.0f), 0.5f);
  EXPECT_EQ(graphTime(g, 5.0f, 0.0f), 0.0f);  // no life
  g.timeScale = 1.0f;
  EXPECT_FLOAT_EQ(graphTime(g, 10.0f, 20.0f), 0.5f);
  // Absolute time: seconds at the frame timer's rate, looped over k.
  g.timeMode = 1;
  g.timeScale = 2.0f;
  EXPECT_FLOAT_EQ(graphTime(g, 45.0f, 20.0f), 0.75f);  // 1.5 s of 2 s at 30 frames a second
  setFramesPerSecondQuery([]() -> std::int32_t { return 60; });
  EXPECT_FLOAT_EQ(graphTime(g, 45.0f, 20.0f), 0.375f);
  setFramesPerSecondQuery(nullptr);
  g.timeScale = 0.0f;
  // A zero scale has no loop to divide by and reads as time 0; so does mode 2 below, even with a
  // usable scale.
  EXPECT_EQ(graphTime(g, 45.0f, 20.0f), 0.0f);
  g.timeMode = 2;
  g.timeScale = 1.0f;
  EXPECT_EQ(graphTime(g, 45.0f, 20.0f), 0.0f);
}

// Frames a quarter wide and half high make an atlas of four columns and two rows. The zeroed rest
// means no random start and no alpha, distortion or model frames.
NB_IMAGE colorImage(std::int32_t frames, std::int32_t pattern, float loopLimit) {
  NB_IMAGE image{};
  image.colorFrames = frames;
  image.colorPattern = pattern;
  image.colorLoopLimit = loopLimit;
  image.colorU = 0.0f;
  image.colorV = 0.0f;
  image.colorW = 0.25f;
  image.colorH = 0.5f;
  return image;
}

// The animation is started once and then stepped, so the list shows one continuous run. Callers
// may pass a temporary image: it lives until the call has returned.
std::vector<std::int32_t> colorFrames(const NB_IMAGE& image, std::int32_t first, std::int32_t last) {
  TextureAnimation animation;
  animation.start(&image);
  std::vector<std::int32_t> frames;
  for (std::int32_t step = first; step <= last; ++step) {
    animation.update(step, 0, 0, 0);
    frames.push_back(animation.frame(TextureAnimation::kColor));
  }
  return frames;
}

TEST(TextureAnimation, LoopsThenHoldsTheLastFrame) {
  const NB_IMAGE image = colorImage(8, 0, 2.0f);
  const std::vector<std::int32_t> frames = colorFrames(image, 0, 19);
  // Two loops of 8 frames cover steps 0 to 15; from step 16 on the limit holds frame 7.
  const std::vector<std::int32_t> expected = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7};
  EXPECT_EQ(frames, expected);
}

TEST(TextureAnimation, PatternsPickTheirFrames) {
  EXPECT_EQ(colorFrames(colorImage(4, 2, 0.0f), 0, 3), (std::vector<std::int32_t>{0, 2, 3, 2}));  // ping-pong
  EXPECT_EQ(colorFrames(colorImage(4, 6, 0.0f), 0, 3), (std::vector<std::int32_t>{3, 3, 2, 1}));  // reversed
  EXPECT_EQ(colorFrames(colorImage(4, 4, 0.0f), 0, 5), (std::vector<std::int32_t>{0, 1, 2, 3, 0, 1}));
  EXPECT_EQ(colorFrames(colorImage(1, 0, 0.0f), 0, 2), (std::vector<std::int32_t>{0, 0, 0}));
  // A negative step wraps into the frame range.
  EXPECT_EQ(colorFrames(colorImage(4, 0, 0.0f), -3, -1), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(TextureAnimation, FramesMoveAlongTheAtlasRows) {
  const NB_IMAGE image = colorImage(8, 0, 0.0f);
  TextureAnimation animation;
  animation.start(&image);
  animation.update(5, 0, 0, 0);
  const float* uv = animation.uv(TextureAnimation::kColor);
  EXPECT_FLOAT_EQ(uv[0], 0.25f);  // frame 5 of four a row: second row, second column
  EXPECT_FLOAT_EQ(uv[1], 0.5f);
  EXPECT_FLOAT_EQ(uv[2], 0.25f);
  EXPECT_FLOAT_EQ(uv[3], 0.5f);
}

// A particle whose image has no frames is never updated: its slot's last
// UVs must not carry over to it.
TEST(TextureAnimation, AStartTakesTheNewImagesOriginsNotTheLastOnesFrames) {
  const NB_IMAGE animated = colorImage(8, 0, 0.0f);
  TextureAnimation animation;
  animation.start(&animated);
  animation.update(5, 0, 0, 0);
  NB_IMAGE still{};
  still.colorU = 0.125f;
  still.colorV = 0.75f;
  still.colorW = 0.5f;
  still.colorH = 0.25f;
  still.alphaW = 1.0f;
  still.distortionH = 2.0f;
  animation.start(&still);
  const float* color = animation.uv(TextureAnimation::kColor);
  EXPECT_EQ((std::vector<float>{color[0], color[1], color[2], color[3]}), (std::vector<float>{0.125f, 0.75f, 0.5f, 0.25f}));
  EXPECT_EQ(animation.uv(TextureAnimation::kAlpha)[2], 1.0f);
  EXPECT_EQ(animation.uv(TextureAnimation::kDistortion)[3], 2.0f);
  animation.start(nullptr);
  EXPECT_EQ(animation.uv(TextureAnimation::kColor)[2], 0.0f);
}

TEST(TextureAnimation, RandomStartsDrawColourAlphaThenModel) {
  const std::uint32_t seed = randomSeed;
  NB_IMAGE image = colorImage(8, 0, 0.0f);
  image.colorRandomStart = 1;
  image.alphaFrames = 5;
  image.alphaRandomStart = 1;
  image.modelVariantCount = 1;  // fewer than 2 frames: no draw
  image.modelRandomStart = 1;
  setRandomSeed(1234);
  // The expected offsets are drawn here in the order start must use, colour before alpha, and the
  // seed is then set back so that start sees the same sequence.
  const std::int32_t color = randomInt(7) % 8;
  const std::int32_t alpha = randomInt(4) % 5;
  const std::uint32_t after = randomSeed;
  setRandomSeed(1234);
  TextureAnimation animation;
  animation.start(&image);
  EXPECT_EQ(animation.startOffset(TextureAnimation::kColor), color);
  EXPECT_EQ(animation.startOffset(TextureAnimation::kAlpha), alpha);
  EXPECT_EQ(animation.startOffset(TextureAnimation::kModel), 0);
  EXPECT_EQ(animation.frame(TextureAnimation::kColor), color);
  // An equal seed shows that start drew exactly twice, so the single model variant consumed no
  // random number.
  EXPECT_EQ(randomSeed.load(), after);
  randomSeed = seed;
}

}  // namespace
}  // namespace ovn::effect
