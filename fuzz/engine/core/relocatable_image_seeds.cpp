// Seeds of the relocatable image fuzz target: a small collision-tree image
// (header, nodes, a triangle table, triangle records) and a plain one with
// named entries.
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/relocatable_image_writer.h"

// Builds two images with RelocatableImageWriter and returns their bytes as seeds. Each blob or
// node added gives back an index, and later calls name a place as {index, byte offset}, so both
// ends of a pointer must be added before the pointer itself.
OVN_FUZZ_SEEDS(relocatable_image) {
  using namespace ovn::test;
  std::vector<ovn::fuzz::Seed> seeds;

  RelocatableImageWriter tree;
  // Two records of 80 bytes: offset 80 starts the second, and {triangles, 40} lies inside the
  // first.
  const int triangles = tree.addBlob(std::vector<std::uint8_t>(2 * 80, 0));
  tree.setWord({triangles, 0}, 1);
  tree.addPointer({triangles, 80}, {triangles, 40}, false);
  const int header = tree.addBlob(std::vector<std::uint8_t>(24, 0));
  const int root = tree.addOctreeNode(1);
  const int child = tree.addOctreeNode(2);
  // One 8-byte slot here and two in the child's table match the counts 1 and 2 given to
  // addOctreeNode. Both tables point at record 0, so the image has a shared target.
  const int rootTable = tree.addBlob(std::vector<std::uint8_t>(8, 0));
  const int childTable = tree.addBlob(std::vector<std::uint8_t>(16, 0));
  tree.addPointer({header, 16}, {root, 0}, false);
  tree.linkChild(root, child, 4);
  tree.setTable(root, rootTable);
  tree.setTable(child, childTable);
  tree.addPointer({rootTable, 0}, {triangles, 0}, false);
  tree.addPointer({childTable, 0}, {triangles, 80}, false);
  tree.addPointer({childTable, 8}, {triangles, 0}, false);
  tree.addEntry(512, tree.addText("tree"), header);
  tree.addEntry(513, tree.addText("root"), root);
  tree.addEntry(513, RelocatableImageWriter::kNone, child);
  tree.addEntry(514, RelocatableImageWriter::kNone, rootTable);
  tree.addEntry(514, RelocatableImageWriter::kNone, childTable);
  tree.addEntry(515, RelocatableImageWriter::kNone, triangles);
  seeds.push_back(tree.bytes());

  RelocatableImageWriter plain;
  const int blob = plain.addBlob(std::vector<std::uint8_t>(32, 0));
  plain.addPointer({blob, 8}, {blob, 24}, true);
  plain.setWord({blob, 16}, 0);
  // Registers offset 16 as a slot although its word is 0, beside the slot at 8 that has a target.
  plain.addSlot({blob, 16});
  plain.addEntry(520, plain.addText("object"), blob);
  // An entry with neither a name nor a blob.
  plain.addEntry(7, RelocatableImageWriter::kNone, RelocatableImageWriter::kNone);
  seeds.push_back(plain.bytes());
  return seeds;
}
