// Seeds of the effect model fuzz target: a triangle, a node tree with a
// linked cycle and textures, an old version, and each damage the checks
// refuse.
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/effect_model_writer.h"

OVN_FUZZ_SEEDS(effect_model) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(triangleModel().bytes());
  EffectModelSpec tree = triangleModel("glow.png");
  tree.nodes.resize(3);
  tree.nodes[0].firstChild = 1;
  tree.nodes[1].nextSibling = 2;
  tree.nodes[2].firstChild = 0;
  tree.nodes[2].pairs.push_back({0, 0});
  seeds.push_back(tree.bytes());
  EffectModelSpec old = triangleModel();
  old.version = 2;
  seeds.push_back(old.bytes());
  EffectModelSpec damaged = triangleModel();
  damaged.indices[1] = 9;
  seeds.push_back(damaged.bytes());
  damaged = triangleModel();
  damaged.nodes[0].pairCount = 9;
  seeds.push_back(damaged.bytes());
  damaged = triangleModel();
  damaged.materials[0].unterminated = true;
  seeds.push_back(damaged.bytes());
  return seeds;
}
