// Seeds of the model pack fuzz target: a pack of every block kind (scene
// graph, GPU resources with a mesh, scene conditions, joint tree bytes, an
// animation skeleton, a blend-target graph), a pack of block 0 alone, and
// packs with absent blocks and a damaged table.
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/animation_skeleton_writer.h"
#include "tests/support/gpu_resource_writer.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/scene_stream_writer.h"

// Builds one scene graph, one GPU resource block, one scene-conditions block and one skeleton,
// then joins them in different selections into four packs. The blocks refer to each other by name:
// the scene's primitives use the stream "tri" and its effect uses the bindings "vs" and "ps", so a
// name changed in one writer must change in the other. Position in the list given to
// writePackBlocks decides which block a writer's bytes become.
OVN_FUZZ_SEEDS(model_pack) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;

  SceneStreamWriter scene;
  const auto s = [&scene](const char* text) { return scene.str(text); };
  scene.names(s("hero"), kNoString);
  scene.passState({0, 1, 0, 1, s("Normal"), 0, 1, 1});
  scene.effect(s("lit"), s("chara_BONE48.cgfx"), kNoString, {kNoString, kNoString, 0, s("vs"), s("ps"), kNoString});
  scene.samplerSet({{s("diffuse"), s("tex_d.dds"), kNoString}});
  scene.material(s("skin"), kNoString, 0, kNoString, kNoString, kNoString, 0);
  scene.variation(s("main"), {{s("arm"), kNoString, 0, s("tri"), 0, 0}, {s("leg"), kNoString, 0, s("tri"), 0, 0}});

  GpuResourceWriter gpu;
  const std::vector<std::uint8_t> code(64, 0x5A);
  gpu.shaderBinding("VXSB", "vs", gpu.shaderCode("VXSH", "vs_code", code), kGpuNoOffset, kGpuNoOffset);
  gpu.shaderBinding("PXSB", "ps", gpu.shaderCode("PXSH", "ps_code", code), kGpuNoOffset, kGpuNoOffset);
  const std::uint32_t list = gpu.elementList({{0, 0, 12, 6}});
  // 36 bytes hold 3 vertices of 12 bytes each; the index bytes below are the 16-bit values 0, 1
  // and 2, so each index stays under the vertex count.
  const std::uint32_t vb = gpu.vertexBuffer(std::vector<std::uint8_t>(36, 0), 3, 12);
  const std::uint32_t ib = gpu.indexBuffer({0, 0, 1, 0, 2, 0}, 57);
  gpu.vertexStream("tri", 4, 3, ib, {{list, vb}});

  SceneStreamWriter conditions;
  // Strings here come from this writer's own str, since s is bound to the scene writer.
  conditions.openNode(kNoNode, kNoNode, conditions.str("root"));
  conditions.body.open("INST").open("MESC").words({0, conditions.str("main")});
  conditions.body.chunk("CLUS", {0, conditions.str("arm"), 1}).close().close();
  conditions.body.close();

  AnimationSkeletonSpec skeleton;
  skeleton.defaultPose.resize(3);
  skeleton.pairs = {{0, 0x4000}, {1, 0}, {2, 1}};

  seeds.push_back(writePackBlocks({scene.bytes(), gpu.bytes(), conditions.bytes(), std::vector<std::uint8_t>(40, 7),
                                   writeAnimationSkeleton(skeleton), scene.bytes()}));
  seeds.push_back(writePackBlocks({scene.bytes()}));
  // An empty optional keeps an absent block's place, so this pack has five entries where the one
  // before has a single entry.
  seeds.push_back(writePackBlocks({scene.bytes(), std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
  std::vector<std::uint8_t> damaged = writePackBlocks({scene.bytes(), gpu.bytes()});
  // The 2 must match the number of blocks written above; one byte changes and the rest stays as
  // written.
  damaged[packSizeWord(2, 1)] = 0xFF;
  seeds.push_back(damaged);
  return seeds;
}
