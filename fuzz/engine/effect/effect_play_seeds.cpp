// Seeds of the effect play fuzz target: playable effects that emit plain,
// trail, bone-trail, physics and batched particles, node offsets on a model
// image, and the sample effect of an old and of the current version.
#include <cstddef>
#include <vector>

#include "engine/effect/effect_file.h"
#include "fuzz/seeds.h"
#include "tests/support/effect_file_writer.h"

// Builds four inputs for the play target: a plain playable effect, one writer filled with five
// differing emitters over two images, and two sample effects. The five share one file, so a single
// run starts them together and they compete for the same small pools. Emitters are known by the
// order they are added, and the later tables rely on that order.
OVN_FUZZ_SEEDS(effect_play) {
  using namespace ovn::test;
  using ovn::NB_EPM;
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(playableEffect().bytes());

  EffectFileWriter kinds;
  kinds.addImage().i32(offsetof(ovn::NB_IMAGE, colorFrames), 4).f32s(offsetof(ovn::NB_IMAGE, colorW), {0.25f, 1.0f});
  kinds.addImage().i32(offsetof(ovn::NB_IMAGE, kind), 4).text(offsetof(ovn::NB_IMAGE, modelName), "m_anm_001.mdl");
  const std::uint64_t trail = std::uint64_t{1} << 17 | std::uint64_t{1} << 54;
  // Emitter 0. The target's 30 steps add up to 42 (26 of 1 and 4 of 4), so a life of 12 can run
  // out before the final clean-up.
  addPlayableEpm(kinds, trail)
      .i32(offsetof(NB_EPM, lifeFrames), 12)
      .i32(offsetof(NB_EPM, substepLimit), 4)
      .f32s(offsetof(NB_EPM, scale), {1.0f, 8.0f, 2.0f})
      .f32s(offsetof(NB_EPM, speed), {1.0f, 0.5f, 0.0f});
  addPlayableEpm(kinds, std::uint64_t{1} << 16).i32(offsetof(NB_EPM, lifeFrames), 8).i32(offsetof(NB_EPM, emitInterval), 2);
  addPlayableEpm(kinds)
      .i32(offsetof(NB_EPM, lifeFrames), 20)
      .i32(offsetof(NB_EPM, physicsEnable), 1)
      .f32(offsetof(NB_EPM, physicsGravity), 0.1f)
      .f32(offsetof(NB_EPM, physicsRepellent), 0.5f)
      .f32s(offsetof(NB_EPM, speed), {0.3f, -2.0f, 0.1f});
  addPlayableEpm(kinds, std::uint64_t{1} << 60).i32(offsetof(NB_EPM, lifeFrames), 6).i32(offsetof(NB_EPM, emitFrames), 20);
  // Emitter 4 draws on image 1, the one with a model name; an index of 2 would be past the two
  // images and refused.
  addPlayableEpm(kinds, std::uint64_t{1})
      .u32(offsetof(NB_EPM, imageIndex), 1)
      .i32(offsetof(NB_EPM, lifeFrames), 5)
      .i32(offsetof(NB_EPM, scaleBaseMode), 2)
      .f32s(offsetof(NB_EPM, rotatePlusRandom), {0.1f, 0.2f, 0.3f});
  // One entry per emitter in order of adding, so a new emitter needs its own here and in graphs;
  // the last two belong to emitters 3 and 4.
  kinds.curveFlags = {0x0u, 0x0u, 0x0u, 0x100u, 0x3Fu};
  kinds.graphs.resize(5);
  kinds.graphs[4].resize(12);
  kinds.graphs[4][3].points = {{0.0f, 255.0f}, {1.0f, 0.0f}};
  kinds.graphs[4][6].points = {{0.0f, 255.0f}, {0.5f, 128.0f}, {1.0f, 0.0f}};
  // The 40 bytes are filled exactly: two integers up to 8, four floats up to 24, four more up to
  // 40.
  kinds.nodeOffsets.emplace_back(40);
  kinds.nodeOffsets.back().u32(0, 1).u32(4, 3).f32s(8, {1.0f, 2.0f, 3.0f, 0.0f}).f32s(24, {0.5f, 0.5f, 0.5f, 0.0f});
  seeds.push_back(kinds.bytes());

  // Version 0x45 has to pass the upgrade before set-up, while 0x66 is already current.
  seeds.push_back(sampleEffect(0x0045, 3).bytes());
  seeds.push_back(sampleEffect(0x0066, 2).bytes());
  return seeds;
}
