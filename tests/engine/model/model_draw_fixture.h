#pragma once
// What the draw-command tests share: the frame pipeline started as the
// application starts it (FrameTest: device, render manager, screens and
// layer threads) with ModelDraw and its command buffer, and a DrawnModel: a
// model of triangles with real shader blobs, bound, with shader sets and
// shadow vertex buffers, set up by hand into a ready ovn::Model with a
// material. Primitive i uses material kinds[i]: 0 opaque, 1 alpha-tested,
// 2 blended.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/model/blend_shape.h"
#include "engine/model/material_base.h"
#include "engine/model/model.h"
#include "engine/model/model_commands.h"
#include "engine/model/model_draw.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/model/shadow_vertex_buffer.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/engine/render/frame/frame_fixture.h"

namespace ovn::test {

// Triangles of three vertices: POSITION (1, 0, 0), (0, 1, 0), (0, 0, 1) and
// NORMAL (0, 0, 1).
inline MeshSpec litTriangle() {
  MeshSpec mesh;
  mesh.elements = {{0, 0, 12, kFloat3}, {12, 0, 12, kFloat3}};
  mesh.vertexCount = 3;
  mesh.stride = 24;
  mesh.vertices = bytesOf<float>({1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1});
  mesh.indices = bytesOf<std::uint16_t>({0, 1, 2});
  mesh.indexCount = 3;
  return mesh;
}

// Resources: the vertex binding "vs" (POSITION, NORMAL; a "gTint"
// constant), the pixel binding "ps" and the mesh "tri".
inline std::vector<std::uint8_t> drawResources(const std::vector<std::uint8_t>& vs, const std::vector<std::uint8_t>& ps) {
  GpuResourceWriter w;
  w.shaderBinding("VXSB", "vs", w.shaderCode("VXSH", "vs_code", vs), kGpuNoOffset, kGpuNoOffset);
  w.shaderBinding("PXSB", "ps", w.shaderCode("PXSH", "ps_code", ps), kGpuNoOffset, kGpuNoOffset);
  addMesh(w, "tri", litTriangle());
  return w.bytes();
}

// Primitives named names[i] of material kinds[i] (with base name ids
// baseIds[i] where given). Material 0 samples "body_d.dds".
inline std::vector<std::uint8_t> drawScene(const std::vector<std::string>& names, const std::vector<std::uint32_t>& kinds,
                                           const std::vector<std::uint32_t>& baseIds = {}) {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.names(s("hero"), kNoString);
  // TRSP: cull, flag bits 0 and 1 (alpha test), blend mode, flag bits 4, 3
  // (depth test), 2 (depth write).
  w.passState({0, 1, 0, 0, kNoString, 0, 1, 1});
  w.passState({0, 1, 0, 1, kNoString, 0, 1, 1});
  w.passState({0, 1, 0, 0, s("Normal"), 0, 1, 0});
  w.samplerSet({{s("diffuse"), s("body_d.dds"), kNoString}});
  for (std::uint32_t k = 0; k < 3; ++k) {
    w.effect(s(("e" + std::to_string(k)).c_str()), s("lit.fx"), kNoString, {kNoString, kNoString, k, s("vs"), s("ps"), kNoString});
    w.material(s(("m" + std::to_string(k)).c_str()), kNoString, k, kNoString, kNoString, kNoString, k == 0 ? 0 : kNoString);
  }
  std::vector<std::vector<std::uint32_t>> primitives;
  for (std::size_t i = 0; i < names.size(); ++i) {
    primitives.push_back({s(names[i].c_str()), kNoString, 0, s("tri"), i < kinds.size() ? kinds[i] : 0,
                          i < baseIds.size() ? baseIds[i] : 0});
  }
  w.variation(s("main"), primitives);
  return w.bytes();
}

// A material whose parameter table is not empty (the mesh passes need one).
class DrawMaterial : public MaterialBase {
public:
  DrawMaterial() { params.push_back({0x1234u, 16, 0, 0}); uniformSize = 16; }
  void prepareRender(RenderContext&) override { prepares.fetch_add(1); }
  std::atomic<int> prepares{0};
};

// A blend target: the shape it belongs to and the base primitive it deforms.
struct BlendTarget {
  std::string shape;
  std::string base;
};

struct DrawnModel {
  // The pixel shader "ps" has a "gColour" constant unless another blob is
  // given.
  DrawnModel(const std::vector<std::string>& names, const std::vector<std::uint32_t>& kinds,
             const std::vector<BlendTarget>& targets = {},
             std::vector<std::uint8_t> pixelShader = pixelShaderBlob({d3d::variable("gColour", 0, 16)}))
      : ps(std::move(pixelShader)), bound(drawScene(names, kinds), drawResources(vs, ps)) {
    prepare(bound);
    createShadowVertexBuffers(*bound.graph);
    model.sceneGraph_ = bound.graph;
    if (!targets.empty()) {
      std::vector<std::string> shapes;
      std::vector<std::uint32_t> baseIds;
      for (const BlendTarget& t : targets) {
        shapes.push_back(t.shape);
        baseIds.push_back(crc32String(t.base.c_str()));
      }
      blendTargets = std::make_unique<BoundModel>(drawScene(shapes, {}, baseIds), drawResources(vs, ps));
      prepare(*blendTargets);
      model.blendTargetGraph_ = blendTargets->graph;
      model.buildBlendShapes();
    }
    model.buildVisibilitySwitches();
    model.sizeTextureSlots();
    model.scanShadowNames();
    model.setupState_ = 3;
    model.material_ = &material;
  }
  ~DrawnModel() {
    model.release();
    model.material_ = nullptr;
  }

  // Binds the materials and makes the shader sets, as the loader does.
  static void prepare(BoundModel& built) {
    SceneGraph& graph = *built.graph;
    bindMaterials(graph, built.searchList);
    for (std::uint64_t p = 0; p < graph.variations[0].primitiveCount; ++p) {
      Primitive& primitive = graph.variations[0].primitives[p];
      createPrimitiveShaderSets(primitive);
      primitive.classifySkinning(primitive.material->effect->vertexCode);
    }
  }

  std::vector<std::uint8_t> vs =
      vertexShaderBlob({d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1)},
                       {d3d::variable("gTint", 0, 16)});
  std::vector<std::uint8_t> ps;
  BoundModel bound;
  std::unique_ptr<BoundModel> blendTargets;
  DrawMaterial material;
  Model model;
};

// Draws of the frame whose markers hold name.
inline std::vector<d3d::DrawRecord> drawsUnder(const std::vector<d3d::DrawRecord>& draws, const std::u16string& name) {
  std::vector<d3d::DrawRecord> out;
  for (const d3d::DrawRecord& d : draws) {
    for (const std::u16string& marker : d.markers) {
      if (marker == name) {
        out.push_back(d);
        break;
      }
    }
  }
  return out;
}

// FrameTest with ModelDraw made and given its command buffer.
class ModelDrawFrameTest : public FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    ModelDraw::create(false);
    draw_ = ModelDraw::getInstance();
    ASSERT_NE(draw_, nullptr);
    ASSERT_TRUE(draw_->initCommandBuffer(0x7E8000));
  }
  void TearDown() override {
    ModelDraw::destroy();
    FrameTest::TearDown();
  }

  // The entries of a layer's list in the slot being built.
  std::vector<RenderCommand> entries(std::int32_t layerId) const {
    std::vector<RenderCommand> out;
    for (RenderCommand* c = layers_->getCommandList(layers_->listSlot(), layers_->getPosition(layerId)); c; c = c->next)
      out.push_back(*c);
    return out;
  }
  // A frame with ModelDraw's swap where the frame loop runs it.
  void drawFrame() {
    manager_->waitForRenderIdle();
    manager_->swapFrame();
    draw_->swap();
    manager_->update(1.0f / 30.0f);
    manager_->submitFrame();
    manager_->waitForSubmit();
    manager_->Render();
  }
  // Camera kind 0 of the scene screen looking from eye at target.
  void placeCamera(const math::Vector4& eye, const math::Vector4& target = math::Vector4{}) {
    RenderCamera camera;
    camera.eye_ = eye;
    camera.target_ = target;
    camera.update();
    manager_->copyCamera(camera, -1);
  }

  ModelDraw* draw_ = nullptr;
};

}  // namespace ovn::test
