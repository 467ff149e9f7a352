/*
 * Builds small coloured meshes and packs them, with the shaders that draw them, into byte blocks
 * held in memory. addQuad and the two addBox overloads grow a ColouredMesh; the resource functions
 * then flatten it into vertex and index bytes and hand them to a GpuResourceWriter. What the
 * writer returns for an element list or buffer is passed on to the vertex stream, so those parts
 * are written first. The shader functions describe inputs, outputs and constants around a built-in
 * kernel number, and these must agree with the vertex layout and with each other from stage to
 * stage.
 */
#include "tests/support/coloured_mesh_writer.h"

#include <cmath>
#include <cstring>

#include "engine/render/resource/builtin_shaders.h"
#include "platform/d3d11/shader_blob.h"
#include "tests/support/gpu_resource_writer.h"
#include "tests/support/pack_block_writer.h"

namespace ovn::test {
namespace {

namespace d3d = platform::d3d11;

// The built-in kernels: vertex shader 3 (the position times the matrix at
// offset 0 of "$Globals", the other inputs passed on) and pixel shader 4
// (the colour input as it is).
constexpr std::uint32_t kTransformKernel = builtin_shaders::kVertexKernelBase + 3;
constexpr std::uint32_t kVertexColourKernel = builtin_shaders::kPixelKernelBase + 4;
// Vertex shader 18: the position skinned by the joint rows at t0 (indices
// in register 2, weights in register 3), times the matrix at offset 0;
// register 1 passed on.
constexpr std::uint32_t kSkinKernel = builtin_shaders::kVertexKernelBase + 18;

// DXGI formats and the topology of the stream.
constexpr std::uint32_t kFloat3 = 6;
// Four bytes, each read as a fraction from 0 to 1, so 255 reads as 1.0. Used for colours and
// weights.
constexpr std::uint32_t kUnorm4 = 28;
// Four bytes read as whole numbers, which joint indices need: as kUnorm4, joint 3 would arrive as
// 3/255.
constexpr std::uint32_t kUint4 = 30;
constexpr std::uint32_t kIndex16 = 57;
constexpr std::uint32_t kTriangleList = 4;

// Scales red, green and blue and keeps alpha. percent must lie between 0 and 100, as a larger one
// could push a channel past 255 into its neighbour. Division rounds down: 0xFF0000C8 at 30 gives
// 0xFF00003C, since 200 becomes 60.
std::uint32_t darker(std::uint32_t colour, int percent) {
  std::uint32_t out = colour & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t channel = (colour >> shift & 0xFFu) * static_cast<std::uint32_t>(percent) / 100u;
    out |= channel << shift;
  }
  return out;
}

// The stream's bounds ("VXBO", 112 bytes): the sphere around the vertices'
// box, 48 bytes the model does not read, the box unturned, its centre and
// half extents.
std::vector<std::uint8_t> boundsRecord(const ColouredMesh& mesh) {
  // The zeros stand only for a mesh without vertices, which gets an empty box at the origin.
  float low[3] = {0.0f, 0.0f, 0.0f}, high[3] = {0.0f, 0.0f, 0.0f};
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const float at[3] = {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z};
    for (int axis = 0; axis < 3; ++axis) {
      // The first vertex replaces the starting zero, so x values from 2 to 6 give a low of 2 and
      // not 0.
      low[axis] = i == 0 || at[axis] < low[axis] ? at[axis] : low[axis];
      high[axis] = i == 0 || at[axis] > high[axis] ? at[axis] : high[axis];
    }
  }
  float centre[3], half[3];
  for (int axis = 0; axis < 3; ++axis) {
    centre[axis] = 0.5f * (low[axis] + high[axis]);
    half[axis] = 0.5f * (high[axis] - low[axis]);
  }
  // Half the box's diagonal, so the sphere reaches its corners: half sizes 1, 2 and 2 give a
  // radius of 3.
  const float radius = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
  // Words 0 to 3 are the sphere, 4 to 15 the unread part, 16 to 19 the identity rotation (0, 0, 0,
  // 1), 20 to 22 the centre and 24 to 26 the half extents. The order is the record's layout, so no
  // word can be moved or dropped.
  const float words[28] = {centre[0], centre[1], centre[2], radius, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, 1, centre[0], centre[1], centre[2], 0, half[0], half[1], half[2], 0};
  std::vector<std::uint8_t> bytes(sizeof words);
  std::memcpy(bytes.data(), words, sizeof words);
  return bytes;
}

// The effect "skin"'s shaders.
std::vector<std::uint8_t> skinVertexShader() {
  // The last number of each short entry is its register, and the kernel finds its inputs by
  // register: joints in 2, weights in 3. BLENDINDICES is declared as unsigned integers to match
  // the kUint4 element that feeds it.
  static constexpr d3d::SignatureDecl kVertexIn[] = {
      d3d::parameter("POSITION", 0, 0), d3d::parameter("COLOR", 0, 1),
      d3d::parameter("BLENDINDICES", 0, 2, d3d::kSystemValueUndefined, 0xF, d3d::kComponentUint32),
      d3d::parameter("BLENDWEIGHT", 0, 3), d3d::parameter("NORMAL", 0, 4)};
  static constexpr d3d::SignatureDecl kVertexOut[] = {d3d::parameter("SV_Position", 0, 0, d3d::kSystemValuePosition),
                                                      d3d::parameter("COLOR", 0, 1)};
  // A 4 x 4 matrix of floats, 64 bytes at offset 0, which fills the whole constant buffer and sits
  // where the kernel reads it.
  static constexpr d3d::VariableDecl kPlacement[] = {d3d::variable("wvp", 0, 64)};
  static constexpr d3d::ConstantBufferDecl kGlobals[] = {d3d::constantBuffer("$Globals", 64, 0, kPlacement)};
  // Slot 0 is the t0 from which the kernel takes the joint rows.
  static constexpr d3d::BindingDecl kJoints[] = {d3d::typedBuffer("jointTable", 0)};
  return d3d::writeShaderBlob(
      d3d::graphicsShader(d3d::kStageVertex, kSkinKernel, kVertexIn, kVertexOut, kGlobals, kJoints));
}
std::vector<std::uint8_t> skinPixelShader() {
  // Must repeat the names and registers of the vertex shader's outputs, or the colour would not
  // reach this stage.
  static constexpr d3d::SignatureDecl kPixelIn[] = {d3d::parameter("SV_Position", 0, 0, d3d::kSystemValuePosition),
                                                    d3d::parameter("COLOR", 0, 1)};
  static constexpr d3d::SignatureDecl kTarget[] = {d3d::parameter("SV_Target", 0, 0, d3d::kSystemValueTarget)};
  return d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStagePixel, kVertexColourKernel, kPixelIn, kTarget));
}

}  // namespace

ColouredMesh& ColouredMesh::addQuad(const math::Vector4& a, const math::Vector4& b, const math::Vector4& c,
                                    const math::Vector4& d, std::uint32_t ca, std::uint32_t cb, std::uint32_t cc,
                                    std::uint32_t cd) {
  // Indices are 16-bit, so first wraps once the mesh already holds 65536 vertices; a mesh has to
  // stay within that.
  const auto first = static_cast<std::uint16_t>(vertices.size());
  vertices.push_back({a.x, a.y, a.z, ca});
  vertices.push_back({b.x, b.y, b.z, cb});
  vertices.push_back({c.x, c.y, c.z, cc});
  vertices.push_back({d.x, d.y, d.z, cd});
  // Splits the quad along a to c, both halves keeping its winding. For a second quad first is 4,
  // giving 4, 5, 6 and 4, 6, 7.
  for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(first + i));
  return *this;
}

// Adds 24 vertices and 36 indices. The faces do not share corners, because each has its own shade.
// The half sizes must not be negative: one negative part mirrors the box and turns its faces
// inward. joints and normals are left alone here.
ColouredMesh& ColouredMesh::addBox(const math::Vector4& centre, const math::Vector4& half, std::uint32_t colour) {
  const float x0 = centre.x - half.x, x1 = centre.x + half.x;
  const float y0 = centre.y - half.y, y1 = centre.y + half.y;
  const float z0 = centre.z - half.z, z1 = centre.z + half.z;
  const auto v = [](float x, float y, float z) { return math::Vector4{x, y, z, 0.0f}; };
  const auto face = [this](const math::Vector4& a, const math::Vector4& b, const math::Vector4& c,
                           const math::Vector4& d, std::uint32_t shade) { addQuad(a, b, c, d, shade, shade, shade, shade); };
  face(v(x0, y1, z1), v(x1, y1, z1), v(x1, y1, z0), v(x0, y1, z0), colour);                // top (+y)
  face(v(x0, y0, z0), v(x1, y0, z0), v(x1, y0, z1), v(x0, y0, z1), darker(colour, 30));    // bottom (-y)
  face(v(x0, y0, z1), v(x1, y0, z1), v(x1, y1, z1), v(x0, y1, z1), darker(colour, 80));    // front (+z)
  face(v(x1, y0, z0), v(x0, y0, z0), v(x0, y1, z0), v(x1, y1, z0), darker(colour, 55));    // back (-z)
  face(v(x1, y0, z1), v(x1, y0, z0), v(x1, y1, z0), v(x1, y1, z1), darker(colour, 65));    // right (+x)
  face(v(x0, y0, z0), v(x0, y0, z1), v(x0, y1, z1), v(x0, y1, z0), darker(colour, 45));    // left (-x)
  return *this;
}

ColouredMesh& ColouredMesh::addBox(const math::Vector4& centre, const math::Vector4& half, std::uint32_t colour,
                                   std::uint8_t joint) {
  // Vertices added earlier without a joint get joint 0 and a zero normal, so that both lists line
  // up with the vertices before the new box goes in.
  joints.resize(vertices.size(), 0);
  normals.resize(vertices.size(), math::Vector4{});
  const std::size_t first = vertices.size();
  addBox(centre, half, colour);
  // resize leaves existing entries as they are, so only the box's 24 new vertices take this joint.
  joints.resize(vertices.size(), joint);
  // Brings a diagonal of three ones, whose length is the square root of 3, down to length 1.
  const float k = 1.0f / std::sqrt(3.0f);
  const auto side = [](float at, float middle) { return at < middle ? -1.0f : 1.0f; };
  for (std::size_t i = first; i < vertices.size(); ++i) {
    const ColouredVertex& v = vertices[i];
    // Only the side of the centre counts, not the distance: half sizes 3, 1, 1 give the same eight
    // normals as a cube. The three vertices that meet at a corner get equal normals, though they
    // belong to different faces.
    normals.push_back(math::Vector4{side(v.x, centre.x) * k, side(v.y, centre.y) * k, side(v.z, centre.z) * k, 0.0f});
  }
  return *this;
}

// Writes position and colour only; joints and normals in the mesh are ignored.
std::vector<std::uint8_t> colouredMeshResources(const std::string& streamName, const ColouredMesh& mesh) {
  std::vector<std::uint8_t> vertices(mesh.vertices.size() * sizeof(ColouredVertex));
  // An empty vector's data() may be null, which memcpy must not be given even for a size of 0.
  if (!vertices.empty()) std::memcpy(vertices.data(), mesh.vertices.data(), vertices.size());
  std::vector<std::uint8_t> indices(mesh.indices.size() * sizeof(std::uint16_t));
  if (!indices.empty()) std::memcpy(indices.data(), mesh.indices.data(), indices.size());
  GpuResourceWriter w;
  // Has to match ColouredVertex, which is copied byte for byte: three floats at 0, the colour at
  // 12, 16 bytes in all.
  const std::uint32_t list = w.elementList({{0, 0, 12, kFloat3}, {12, 0, 4, kUnorm4}});
  const std::uint32_t buffer =
      w.vertexBuffer(vertices, static_cast<std::uint32_t>(mesh.vertices.size()), sizeof(ColouredVertex));
  w.vertexStream(streamName.c_str(), kTriangleList, static_cast<std::uint32_t>(mesh.indices.size()),
                 w.indexBuffer(indices, kIndex16), {{list, buffer}});
  // Carries the same name as the stream whose bounds it holds.
  w.opaque("VXBO", streamName.c_str(), boundsRecord(mesh));
  return w.bytes();
}

// Goes through the list form with a single stream, so both overloads write the same layout.
std::vector<std::uint8_t> skinnedMeshResources(const std::string& streamName, const ColouredMesh& mesh) {
  return skinnedMeshResources({{streamName, mesh}});
}

std::vector<std::uint8_t> skinnedMeshResources(const std::vector<std::pair<std::string, ColouredMesh>>& streams) {
  // POSITION, COLOR, BLENDINDICES (the joint, then three zeros),
  // BLENDWEIGHT (255, 0, 0, 0) and NORMAL: 36 bytes a vertex.
  constexpr std::size_t kStride = 36;
  GpuResourceWriter w;
  // Written once and shared by all the streams. Its last element starts at 24 and takes 12 bytes,
  // which ends at kStride.
  const std::uint32_t list =
      w.elementList({{0, 0, 12, kFloat3}, {12, 0, 4, kUnorm4}, {16, 0, 4, kUint4}, {20, 0, 4, kUnorm4}, {24, 0, 12, kFloat3}});
  for (const auto& [streamName, mesh] : streams) {
    // Starting from zeros supplies the unused joint and weight bytes, and the normal of a vertex
    // that has none.
    std::vector<std::uint8_t> vertices(mesh.vertices.size() * kStride, 0);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
      // Vertex 2 starts at byte 72, so its joint is at 88, its weights at 92 and its normal at 96
      // to 107.
      std::uint8_t* at = vertices.data() + i * kStride;
      std::memcpy(at, &mesh.vertices[i], sizeof(ColouredVertex));
      // A vertex beyond the end of joints is bound to joint 0, so an unskinned mesh can be written
      // too.
      at[16] = i < mesh.joints.size() ? mesh.joints[i] : 0;
      // Reads as 1.0, so the first joint moves the vertex alone.
      at[20] = 255;
      if (i < mesh.normals.size()) {
        const float normal[3] = {mesh.normals[i].x, mesh.normals[i].y, mesh.normals[i].z};
        std::memcpy(at + 24, normal, sizeof normal);
      }
    }
    std::vector<std::uint8_t> indices(mesh.indices.size() * sizeof(std::uint16_t));
    if (!indices.empty()) std::memcpy(indices.data(), mesh.indices.data(), indices.size());
    const std::uint32_t buffer = w.vertexBuffer(vertices, static_cast<std::uint32_t>(mesh.vertices.size()), kStride);
    w.vertexStream(streamName.c_str(), kTriangleList, static_cast<std::uint32_t>(mesh.indices.size()),
                   w.indexBuffer(indices, kIndex16), {{list, buffer}});
    w.opaque("VXBO", streamName.c_str(), boundsRecord(mesh));
  }
  // The effect's own shader records, which its shader pack's first pair
  // takes the place of.
  w.shaderBinding("VXSB", "vs", w.shaderCode("VXSH", "vs_code", skinVertexShader()), kGpuNoOffset, kGpuNoOffset);
  // One shader pair serves every stream, which is why both records are written after the loop.
  w.shaderBinding("PXSB", "ps", w.shaderCode("PXSH", "ps_code", skinPixelShader()), kGpuNoOffset, kGpuNoOffset);
  return w.bytes();
}

// Uses the same two shader functions as skinnedMeshResources, so a change to the skinned vertex
// layout reaches both. Blocks alternate vertex and pixel shader, and the three pairs are the same.
std::vector<std::uint8_t> skinShaderPack() {
  const std::vector<std::uint8_t> vs = skinVertexShader();
  const std::vector<std::uint8_t> ps = skinPixelShader();
  return writePackBlocks({vs, ps, vs, ps, vs, ps});
}

std::vector<std::uint8_t> litShaderPack() {
  static constexpr d3d::SignatureDecl kVertexIn[] = {d3d::parameter("POSITION", 0, 0), d3d::parameter("COLOR", 0, 1)};
  // Given to the pixel shader below as its input as well, which keeps the two stages in agreement.
  static constexpr d3d::SignatureDecl kVertexOut[] = {d3d::parameter("SV_Position", 0, 0, d3d::kSystemValuePosition),
                                                      d3d::parameter("COLOR", 0, 1)};
  static constexpr d3d::SignatureDecl kTarget[] = {d3d::parameter("SV_Target", 0, 0, d3d::kSystemValueTarget)};
  static constexpr d3d::VariableDecl kPlacement[] = {d3d::variable("wvp", 0, 64)};
  static constexpr d3d::ConstantBufferDecl kGlobals[] = {d3d::constantBuffer("$Globals", 64, 0, kPlacement)};
  // Takes no joint buffer, unlike the skin shader: this kernel needs only the position, the colour
  // and the matrix.
  const std::vector<std::uint8_t> vs =
      d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStageVertex, kTransformKernel, kVertexIn, kVertexOut, kGlobals));
  const std::vector<std::uint8_t> ps =
      d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStagePixel, kVertexColourKernel, kVertexOut, kTarget));
  return writePackBlocks({vs, ps, vs, ps, vs, ps});
}

}  // namespace ovn::test
