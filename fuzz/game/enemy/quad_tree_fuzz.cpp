// The enemy quad tree over fuzzed bounds and boxes (the layout is that of
// tests/support/quad_tree_input_writer.h): a depth byte, the bounds, then
// records that clear the tree, set new bounds or insert a box.
//
// A tree whose bounds were refused takes no box; a stored box lies inside
// the bounds and its cell is a real one; every pair names two different
// stored ids; and every two stored boxes that overlap are paired (checked
// while no more than 200 boxes are stored, to keep the check's cost down).
//
// Heavy input: a tree of the deepest level has 1.4 million cells, which the
// tree's own setDepth makes and its clear walks, once per input and again
// for every clearing record.
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/enemy/manager/enemy_quad_tree.h"

namespace {

using ovn::fuzz::require;
using vask::EnemyQuadTree;

struct Box {
  float minX, maxZ, maxX, minZ;
  std::uint16_t id;
};

void checkPairs(EnemyQuadTree& tree, const std::vector<Box>& stored, const std::set<std::uint16_t>& ids) {
  EnemyQuadTree::PairList list;
  const std::uint64_t count = tree.collectPairs(list);
  std::set<std::pair<std::uint16_t, std::uint16_t>> found;
  for (std::uint64_t i = 0; i < count; ++i) {
    const EnemyQuadTree::Pair pair = list.pairs[i];
    require(pair.first != pair.second && ids.count(pair.first) && ids.count(pair.second));
    found.emplace(std::min(pair.first, pair.second), std::max(pair.first, pair.second));
  }
  if (stored.size() > 200) return;
  for (std::size_t a = 0; a < stored.size(); ++a) {
    for (std::size_t b = a + 1; b < stored.size(); ++b) {
      const Box& p = stored[a];
      const Box& q = stored[b];
      if (p.id == q.id) continue;
      if (p.minX < q.maxX && q.minX < p.maxX && p.minZ < q.maxZ && q.minZ < p.maxZ) {
        require(found.count({std::min(p.id, q.id), std::max(p.id, q.id)}) == 1);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  if (!in.has(17)) return 0;
  static auto* tree = new EnemyQuadTree;
  tree->init();
  const std::uint8_t depth = in.byte();
  const bool depthTaken = tree->setDepth(depth);
  require(depthTaken == (depth <= EnemyQuadTree::kMaxDepth));
  float b[4];
  for (float& v : b) v = in.value<float>();
  bool bounded = tree->setBounds(b[0], b[1], b[2], b[3]);
  float bounds[4] = {b[0], b[1], b[2], b[3]};
  std::vector<Box> stored;
  std::set<std::uint16_t> ids;
  while (in.has(19)) {
    const std::uint8_t operation = in.byte();
    Box box;
    box.minX = in.value<float>();
    box.maxZ = in.value<float>();
    box.maxX = in.value<float>();
    box.minZ = in.value<float>();
    box.id = in.value<std::uint16_t>();
    if (operation & 1) {
      tree->clear();
      stored.clear();
      ids.clear();
    }
    if (operation & 2) {
      bounded = tree->setBounds(box.minX, box.maxZ, box.maxX, box.minZ);
      bounds[0] = box.minX, bounds[1] = box.maxZ, bounds[2] = box.maxX, bounds[3] = box.minZ;
      // Boxes stored under the old bounds stay in their cells: start over
      // so the overlap check speaks of one rectangle.
      tree->clear();
      stored.clear();
      ids.clear();
      continue;
    }
    const bool taken = tree->insert(box.minX, box.maxZ, box.maxX, box.minZ, box.id);
    if (!taken) continue;
    require(bounded && depthTaken);
    // The rectangle as the tree keeps it: a corner and the two sizes.
    const float width = bounds[2] - bounds[0];
    const float height = bounds[1] - bounds[3];
    require(box.minX >= bounds[0] && box.maxZ <= bounds[1] && box.maxX <= bounds[0] + width &&
            box.minZ >= bounds[1] - height);
    const std::int64_t cell = tree->cellOfBox(box.minX, box.maxZ, box.maxX, box.minZ);
    require(cell >= 0 && cell < static_cast<std::int64_t>(tree->cellCount()));
    ids.insert(box.id);
    if (box.minX <= box.maxX && box.minZ <= box.maxZ) stored.push_back(box);
  }
  checkPairs(*tree, stored, ids);
  return 0;
}
