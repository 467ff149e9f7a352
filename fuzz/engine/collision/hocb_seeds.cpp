// Seeds of the collision container fuzz target: a small tree, an octree
// over a generated terrain, a flagged (quiet) tree, and objects with a node
// hierarchy, transforms and a mesh without triangles.
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/collision_container_writer.h"

OVN_FUZZ_SEEDS(hocb) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;

  ColliTreeWriter tree;
  const int attribute = tree.addAttribute({3, 0x100, 0xFF00FF00u});
  const int root = tree.addNode({0, 0, 0}, {4, 1, 4});
  const int child = tree.addNode({0, 0, 2}, {4, 1, 4});
  tree.setChild(root, 4, child);
  tree.addToNode(root, tree.addTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, attribute));
  tree.addToNode(child, tree.addTriangle({0, 0, 2}, {0, 0, 3}, {1, 0, 2}));
  seeds.push_back(tree.bytes());
  tree.flags = 0x4;
  seeds.push_back(tree.bytes());

  seeds.push_back(treeOf(rollingTerrain(6, 5.0f), 4).bytes());

  ColliObjectWriter object;
  const int stone = object.addAttribute({1, 0x3, 0});
  const int mesh = object.addMesh({0.5f, 0, 0.5f}, 1);
  object.addMeshTriangle(mesh, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, stone);
  object.addMeshTriangle(mesh, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, stone);
  const int ball = object.addMesh({0, 2, 0}, 0.5f, false);
  ColliObjectWriter::Node top;
  top.mesh = mesh;
  top.flags = ColliObjectWriter::kTranslate | ColliObjectWriter::kRotate | ColliObjectWriter::kScale;
  top.translation = {1, 0, 0};
  top.rotation = {0, 0.5f, 0};
  top.scale = {2, 1, 2};
  ColliObjectWriter::Node under;
  under.mesh = ball;
  object.root = object.addNode(top);
  object.node(object.root).firstChild = object.addNode(under);
  object.node(object.root).nextSibling = object.addNode(top);
  seeds.push_back(object.bytes());
  return seeds;
}
