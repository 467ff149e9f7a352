// Collision mesh files, Bullet part: the input is the serialized Bullet file
// alone; a keyword table of two entries and its padding go in front of it.
// What varies is everything Bullet's reader and the mesh conversion see.
//
// Heavy input: Bullet's file reader parses the file's whole type description
// (its DNA) for every file.
#include <cstdint>
#include <vector>

#include "fuzz/engine/collision/physics/blc_exercise.h"
#include "tests/support/collision_mesh_writer.h"

namespace {

const std::vector<std::uint8_t>& keywordPart() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> file = ovn::test::writeCollisionMeshFile(
        {{"GROUND", "PLAYER_BODY", "STONE"}, {"ENEMY_BODY|PHYSICS", "GROUND", "WATER"}}, {});
    return file;
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file = keywordPart();
  file.insert(file.end(), data, data + size);
  ovn::fuzz::exerciseCollisionMeshFile(file.data(), file.size());
  return 0;
}
