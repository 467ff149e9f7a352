#pragma once
// What the model tests share: a started graphics device with a render
// context and the shader registry, shader blobs of the stand-in, meshes
// written into GPU resource blocks, and a BoundModel (a scene graph with its
// resource table placed and bound as the loader does) that releases
// everything the binding passes made when it goes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/model/gpu_resource_table.h"
#include "engine/model/material_binding.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shadow_vertex_buffer.h"
#include "engine/model/vertex_stream.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/mesh_geometry.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/shader_manager.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/shader_blob.h"
#include "platform/file/file.h"
#include "tests/engine/render/resource/shader_test_fixture.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/gpu_resource_placement.h"
#include "tests/support/gpu_resource_writer.h"
#include "tests/support/scene_stream_writer.h"

namespace ovn::test {

namespace d3d = platform::d3d11;

// DXGI formats the meshes use.
inline constexpr std::uint32_t kFloat4 = 2;
inline constexpr std::uint32_t kFloat3 = 6;
inline constexpr std::uint32_t kHalf4 = 10;
inline constexpr std::uint32_t kFloat2 = 16;
inline constexpr std::uint32_t kUnorm4 = 28;
inline constexpr std::uint32_t kIndex16 = 57;
inline constexpr std::uint32_t kIndex32 = 42;

template <class T>
std::vector<std::uint8_t> bytesOf(const std::vector<T>& values) {
  std::vector<std::uint8_t> out(values.size() * sizeof(T));
  if (!out.empty()) std::memcpy(out.data(), values.data(), out.size());
  return out;
}

// A vertex shader blob with these inputs (registers as given), when
// constants are given one "$Globals" buffer holding them, and the bindings.
inline std::vector<std::uint8_t> vertexShaderBlob(std::initializer_list<d3d::SignatureDecl> inputs,
                                                  std::initializer_list<d3d::VariableDecl> constants = {},
                                                  std::uint32_t kernel = 100,
                                                  std::initializer_list<d3d::BindingDecl> bindings = {}) {
  static constexpr d3d::SignatureDecl kOutputs[] = {d3d::parameter("SV_Position", 0, 0, d3d::kSystemValuePosition)};
  std::vector<d3d::SignatureDecl> in(inputs);
  std::vector<d3d::VariableDecl> variables(constants);
  std::vector<d3d::BindingDecl> binds(bindings);
  std::uint32_t size = 16;
  for (const d3d::VariableDecl& v : variables) size = std::max(size, (v.offset + v.size + 15) / 16 * 16);
  std::vector<d3d::ConstantBufferDecl> buffers;
  if (!variables.empty()) buffers.push_back(d3d::constantBuffer("$Globals", size, 0, variables));
  return d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStageVertex, kernel, in, kOutputs, buffers, binds));
}

// A pixel shader blob with one "$Globals" buffer of constants (when given)
// and the bindings.
inline std::vector<std::uint8_t> pixelShaderBlob(std::initializer_list<d3d::VariableDecl> constants = {},
                                                 std::initializer_list<d3d::BindingDecl> bindings = {},
                                                 std::uint32_t kernel = 200) {
  static constexpr d3d::SignatureDecl kInputs[] = {d3d::parameter("SV_Position", 0, 0, d3d::kSystemValuePosition)};
  static constexpr d3d::SignatureDecl kOutputs[] = {d3d::parameter("SV_Target", 0, 0, d3d::kSystemValueTarget)};
  std::vector<d3d::VariableDecl> variables(constants);
  std::vector<d3d::BindingDecl> binds(bindings);
  std::uint32_t size = 16;
  for (const d3d::VariableDecl& v : variables) size = std::max(size, (v.offset + v.size + 15) / 16 * 16);
  std::vector<d3d::ConstantBufferDecl> buffers;
  if (!variables.empty()) buffers.push_back(d3d::constantBuffer("$Globals", size, 0, variables));
  return d3d::writeShaderBlob(d3d::graphicsShader(d3d::kStagePixel, kernel, kInputs, kOutputs, buffers, binds));
}

// One mesh of a GPU resource block: one vertex stream (or two) with its
// elements, and 16- or 32-bit indices (none when indices is empty and
// withIndexBuffer is false).
struct MeshSpec {
  std::vector<GpuElement> elements;
  std::vector<std::uint8_t> vertices;
  std::uint32_t vertexCount = 0;
  std::uint32_t stride = 0;
  std::vector<std::uint8_t> indices;
  std::uint32_t indexFormat = kIndex16;
  std::uint32_t indexCount = 0;
  bool withIndexBuffer = true;
  std::uint32_t topology = 4;
  // A second stream (slot 1), when secondStride is not 0.
  std::vector<std::uint8_t> secondVertices;
  std::uint32_t secondStride = 0;
};

// One triangle of three zero POSITION vertices with 16-bit indices.
inline MeshSpec triangleMesh() {
  MeshSpec mesh;
  mesh.elements = {{0, 0, 12, kFloat3}};
  mesh.vertexCount = 3;
  mesh.stride = 12;
  mesh.vertices.assign(36, 0);
  mesh.indices = bytesOf<std::uint16_t>({0, 1, 2});
  mesh.indexCount = 3;
  return mesh;
}

// Adds the mesh's records (named name) and returns the stream record.
inline std::uint32_t addMesh(GpuResourceWriter& w, const char* name, const MeshSpec& mesh) {
  const std::uint32_t list = w.elementList(mesh.elements);
  std::vector<GpuResourceWriter::Stream> streams = {
      {list, w.vertexBuffer(mesh.vertices, mesh.vertexCount, mesh.stride)}};
  if (mesh.secondStride) {
    streams.push_back({list, w.vertexBuffer(mesh.secondVertices, mesh.vertexCount, mesh.secondStride)});
  }
  const std::uint32_t indices = mesh.withIndexBuffer ? w.indexBuffer(mesh.indices, mesh.indexFormat) : kGpuNoOffset;
  return w.vertexStream(name, mesh.topology, mesh.indexCount, indices, streams);
}

// A resource block of the "vs" and "ps" bindings and the triangle mesh
// "tri" that the pack tests' materials and primitives name.
inline std::vector<std::uint8_t> triangleResources() {
  GpuResourceWriter w;
  const std::vector<std::uint8_t> code(64, 0x5A);
  w.shaderBinding("VXSB", "vs", w.shaderCode("VXSH", "vs_code", code), kGpuNoOffset, kGpuNoOffset);
  w.shaderBinding("PXSB", "ps", w.shaderCode("PXSH", "ps_code", code), kGpuNoOffset, kGpuNoOffset);
  addMesh(w, "tri", triangleMesh());
  return w.bytes();
}

// Releases the registry's sets of blob (every reference).
inline void drainShaderSets(const void* blob) {
  ShaderManager* manager = ShaderManager::getInstance();
  if (!manager || !blob) return;
  while (manager->findVertexEntry(blob)) manager->releaseVertexEntry(blob);
  while (manager->findPixelEntry(blob)) manager->releasePixelEntry(blob);
}

// A scene graph built from an exact-size copy of its stream, with its GPU
// resource block placed and bound and a search list over the one table.
class BoundModel {
public:
  BoundModel(const std::vector<std::uint8_t>& scene, const std::vector<std::uint8_t>& resources)
      : stream_(scene), placed_(resources) {
    bindResult = placed_.bind(table);
    tables_[0] = &table;
    searchList = GpuResourceSearchList(tables_, 1);
    size_ = SceneGraph::computeSize(stream_.data(), stream_.size());
    memory_ = std::aligned_alloc(16, size_);
    graph = SceneGraph::build(memory_, size_, stream_.data(), stream_.size());
  }
  ~BoundModel() {
    if (graph) {
      releaseShadowVertexBuffers(*graph);
      std::set<void*> merged;
      std::set<const void*> blobs;
      for (std::uint64_t v = 0; v < graph->variationCount; ++v) {
        for (std::uint64_t p = 0; p < graph->variations[v].primitiveCount; ++p) {
          Primitive& primitive = graph->variations[v].primitives[p];
          primitive.setVertexBuffers(nullptr);
          primitive.setIndexBuffer(nullptr);
          if (primitive.vertexStream) forgetLayoutKey(*primitive.vertexStream);
          const Material* material = primitive.material;
          if (!material) continue;
          for (const ConstantSet* set : {material->vertexConstants, material->pixelConstants}) {
            for (std::uint64_t i = 0; set && i < set->count; ++i) {
              if (set->values[i].data && set->values[i].data != kMergedValue) merged.insert(set->values[i].data);
            }
          }
          if (const ShaderEffect* effect = material->effect) {
            if (effect->vertexCode) blobs.insert(effect->vertexCode->bytecode);
            if (effect->pixelCode) blobs.insert(effect->pixelCode->bytecode);
          }
        }
      }
      for (void* buffer : merged) std::free(buffer);
      for (const void* blob : blobs) drainShaderSets(blob);
      releasePrimitiveBufferMaps(*graph);
    }
    table.release();
    std::free(memory_);
  }
  BoundModel(const BoundModel&) = delete;
  BoundModel& operator=(const BoundModel&) = delete;

  Primitive& primitive(std::uint32_t v, std::uint32_t p) { return graph->variations[v].primitives[p]; }

  std::uint32_t bindResult = 0;
  GpuResourceTable table;
  GpuResourceSearchList searchList;
  SceneGraph* graph = nullptr;

private:
  ExactBuffer stream_;
  PlacedGpuResources placed_;
  const GpuResourceTable* tables_[1] = {};
  std::uint64_t size_ = 0;
  void* memory_ = nullptr;
};

// A started device and render context (ShaderTest, which expects a clean
// validation log) with the shader registry; restores the rendered-frame
// counter.
class ModelTest : public ShaderTest {
protected:
  void SetUp() override {
    ShaderTest::SetUp();
    savedFrameCount_ = renderedFrameCount.load();
    ASSERT_NE(ShaderManager::create(), nullptr);
  }
  void TearDown() override {
    ShaderManager::destroy();
    renderedFrameCount.store(savedFrameCount_);
    ShaderTest::TearDown();
  }

private:
  std::uint32_t savedFrameCount_ = 0;
};

// ModelTest with the render settings, the error list and the loader, packs
// given as memory files. A fixture that holds load handles drops them in
// dropLoads, which runs before the loader collects its cores.
class ModelLoaderTest : public ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    RenderConfig::create();
    ErrorMessage::create();
    Loader::create();
    loader_ = Loader::getInstance();
    ASSERT_NE(loader_, nullptr);
  }
  void TearDown() override {
    dropLoads();
    if (loader_) {
      loader_->collect(true);
      loader_->collect(true);
    }
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    RenderConfig::destroy();
    ModelTest::TearDown();
  }
  virtual void dropLoads() {}

  static void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
  }
  void settle() {
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }

  Loader* loader_ = nullptr;
};

}  // namespace ovn::test
