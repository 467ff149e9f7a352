#pragma once
// Coloured meshes for models the graphics device stand-in can draw: vertices
// of POSITION (three floats) and COLOR (RGBA8, red in the low byte) in one
// stream, 16-bit indices, a triangle list; written into the GPU resource
// block of a model pack (block 1) under the vertex stream's name a scene's
// primitive names ("tri" for onePrimitiveScene).
//
// A mesh whose vertices are each bound whole to a joint is written with
// BLENDINDICES (four bytes, the joint first), BLENDWEIGHT (RGBA8, the
// first weight 1) and NORMAL (three floats) after them: a skinned stream.
// Its boxes' normals point from each box's centre through its corners, so
// a shell pushed out along them (a character's outline) stays closed.
//
// litShaderPack is the compiled shader pack the sample tree's effect "lit"
// loads: three pairs of a vertex shader that places POSITION through "wvp"
// and passes COLOR on, and a pixel shader that writes that colour;
// skinShaderPack is the effect "skin"'s, whose vertex shader first skins
// POSITION by its joints' rows of "jointTable". They run as the renderer's
// built-in kernels of those computations
// (engine/render/resource/builtin_shaders.h), which the program registers.
//
// Faces are counter-clockwise seen from their front; the models' pass
// states cull the back faces.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/vector_math.h"

namespace ovn::test {

// Colours as the COLOR element stores them.
constexpr std::uint32_t rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
  return std::uint32_t{r} | std::uint32_t{g} << 8 | std::uint32_t{b} << 16 | std::uint32_t{a} << 24;
}

struct ColouredVertex {
  float x, y, z;
  std::uint32_t colour;
};

struct ColouredMesh {
  std::vector<ColouredVertex> vertices;
  std::vector<std::uint16_t> indices;
  // The joint of each vertex of a skinned mesh; empty for an unskinned one.
  std::vector<std::uint8_t> joints;
  // The normal of each vertex of a skinned mesh (x, y, z), beside joints.
  std::vector<math::Vector4> normals;

  // The quad a, b, c, d (counter-clockwise seen from its front) as two
  // triangles, each corner its colour.
  ColouredMesh& addQuad(const math::Vector4& a, const math::Vector4& b, const math::Vector4& c,
                        const math::Vector4& d, std::uint32_t ca, std::uint32_t cb, std::uint32_t cc,
                        std::uint32_t cd);
  // An axis-aligned box around centre with half sizes half, its faces facing
  // out: the top in colour, the sides and the bottom darker.
  ColouredMesh& addBox(const math::Vector4& centre, const math::Vector4& half, std::uint32_t colour);
  // The same box, its vertices bound to joint, each corner's normal
  // pointing out through it.
  ColouredMesh& addBox(const math::Vector4& centre, const math::Vector4& half, std::uint32_t colour,
                       std::uint8_t joint);
};

// The GPU resource block holding mesh as the vertex stream streamName.
std::vector<std::uint8_t> colouredMeshResources(const std::string& streamName, const ColouredMesh& mesh);

// The GPU resource block holding the skinned mesh (its joints one per
// vertex) as the vertex stream streamName.
std::vector<std::uint8_t> skinnedMeshResources(const std::string& streamName, const ColouredMesh& mesh);
// The same for several skinned meshes, each its own vertex stream of the
// name beside it.
std::vector<std::uint8_t> skinnedMeshResources(const std::vector<std::pair<std::string, ColouredMesh>>& streams);

// The shader packs of the effects "lit" and "skin" (".csp").
std::vector<std::uint8_t> litShaderPack();
std::vector<std::uint8_t> skinShaderPack();

}  // namespace ovn::test
