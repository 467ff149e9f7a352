#pragma once
// Builds effect model files (version 3 unless told): a 104-byte header,
// then the materials (208 bytes each), nodes (224), parts (120), the vertex
// pool (24-byte vertices) and the 16-bit index pool, in that order.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct EffectModelSpec {
  struct Material {
    std::string texture;  // empty: none
    std::array<float, 4> diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    std::uint8_t addressU = 1;
    std::uint8_t addressV = 1;
    bool unterminated = false;  // the name field filled without a terminator
  };
  struct Node {
    std::int32_t firstChild = -1;
    std::int32_t nextSibling = -1;
    std::array<float, 16> local = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<std::array<std::uint32_t, 2>> pairs;  // (material, part)
    std::int32_t pairCount = -1;                       // -1: the pairs' count
  };
  struct Part {
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
  };

  std::vector<Material> materials;
  std::vector<Node> nodes;
  std::vector<Part> parts;
  std::vector<std::array<float, 3>> vertices;  // positions; normal, colour white, UV (0, 0)
  std::vector<std::uint16_t> indices;
  std::uint32_t version = 3;
  std::array<std::uint32_t, 4> values = {0, 0, 0, 0};

  std::vector<std::uint8_t> bytes() const;
};

// One material (texture given or none), one node drawing one part: a
// triangle in the x-y plane around the origin.
EffectModelSpec triangleModel(const std::string& texture = "");

}  // namespace ovn::test
