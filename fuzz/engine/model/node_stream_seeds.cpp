// Seeds of the node-stream fuzz target: a whole condition tree (nodes with
// matrices, meshes and clusters naming the fuzz graph's primitives, groups
// of the three kinds with references of the four kinds, annotations and
// boxes), a tree whose numbers would make cycles, and damaged streams.
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/scene_stream_writer.h"

OVN_FUZZ_SEEDS(node_stream) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;

  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.openNode(kNoNode, 1, s("root"), translation(1, 0, 0), 3);
  w.body.open("ANNR").words({0});
  w.body.chunk("ANNO", {0, 1, kNoNode, s("kind"), s("prop")});
  w.body.chunk("ANNO", {1, kNoNode, kNoNode, s("hp"), s("10")});
  w.body.close();
  w.body.open("INST").open("MESC").words({0, s("main")}).chunk("CLUS", {0, s("leg"), 1}).close().close();
  w.body.close();
  w.openNode(2, 3, s("child"), {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  w.body.open("INST");
  w.body.open("GRP").words({0, s("visible")}).chunk("GRPC", {0}).chunk("GRPN", {2}).close();
  w.body.open("GRPS").words({0, s("select"), 1}).chunk("GRPG", {0}).chunk("GRPM", {1}).close();
  w.body.open("GRPT").words({0, s("typed"), 4}).chunk("GRPC", {1}).close();
  w.body.close();
  w.body.close();
  w.node(kNoNode, kNoNode, s("sibling"), translation(0, 3, 0));
  w.openNode(kNoNode, kNoNode, s("grandchild"), translation(0, 0, 5));
  w.body.open("INST").open("MESC").words({0, s("alt")}).chunk("CLUS", {0, s("arm"), 2}).close().close();
  w.body.close();
  w.box(0, translation(0, 1, 0));
  w.box(7, kIdentityMatrix);
  seeds.push_back(w.bytes());

  // Numbers that would link nodes into cycles.
  SceneStreamWriter cyclic;
  cyclic.node(0, 1, cyclic.str("a"));
  cyclic.node(kNoNode, 2, cyclic.str("b"));
  cyclic.node(1, 0, cyclic.str("c"));
  seeds.push_back(cyclic.bytes());

  // Short heads and payloads, a box too short to place, no strings.
  SceneStreamWriter damaged;
  damaged.body.open("NODE").words({0, 1}).open("INST").open("GRPS").words({0}).close().close().close();
  damaged.body.chunk("BBOX", {0, 0, 0});
  damaged.body.open("NODE").words({0, kNoNode, kNoNode, damaged.str("x")}).close();
  seeds.push_back(damaged.bytes());
  damaged.writeStrings = false;
  seeds.push_back(damaged.bytes());
  return seeds;
}
