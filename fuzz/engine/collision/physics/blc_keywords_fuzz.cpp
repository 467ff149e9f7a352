// Collision mesh files, keyword table: the input is the file up to the end
// of its keyword entries (header, entry count, entries); the padding and a
// valid Bullet part with three shapes (two meshes and a sphere) follow, so
// that the keyword walk, the padding rule and the per-shape filter words
// are what varies.
//
// Heavy input: Bullet's file reader parses the file's whole type description
// (its DNA) for every file.
#include <cstdint>
#include <vector>

#include "fuzz/engine/collision/physics/blc_exercise.h"
#include "tests/support/collision_mesh_writer.h"

namespace {

const std::vector<std::uint8_t>& bulletPart() {
  static const std::vector<std::uint8_t> bytes = [] {
    ovn::test::CollisionMeshSpec sphere;
    sphere.sphereRadius = 1.0f;
    return ovn::test::writeBulletShapes({ovn::test::gridFloor(4, 2, 0.0f), sphere, ovn::test::gridFloor(2, 1, 1.0f)});
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file(data, data + size);
  file.resize(file.size() + 16 - file.size() % 16, 0);
  file.insert(file.end(), bulletPart().begin(), bulletPart().end());
  ovn::fuzz::exerciseCollisionMeshFile(file.data(), file.size());
  return 0;
}
