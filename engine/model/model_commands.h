#pragma once
// The render commands ModelDraw queues for a model, and what each does when
// the render thread runs it one frame later.
//
// Every command lives in ModelDraw's command buffer (model_draw.h), is
// filled by the thread that queues it and is never destroyed: its memory is
// reused three frames later. Each copies what the frame needs of the model
// when it is queued (world matrix, joint matrices, per-primitive flags and
// boxes, with the counts those arrays were sized by), and reads the rest of
// the model (scene graph, material, textures, replacement lists) when it
// runs. A per-primitive array is as long as the primitive count copied with
// it; a joint array as the joint count.
//
// - ComDrawMesh: the model's meshes; one object may sit in layers 11, 12 and
//   13 and draws, in each, only the primitives of that pass (opaque,
//   alpha-tested, blended).
// - ComDrawDepth: the depth pre-pass copy of a ComDrawMesh (layer 7), the
//   same per-primitive arrays shared.
// - ComDrawShadowMulti / ComDrawShadowSimple: the shadow map, with the
//   model's compiled shader packs or with built-in programs 42 and 43.
// - ComDrawCharaMask: the character mask and outline (chara_mask.cpp).
// - ComBlendShape: mixes blend-shape targets into this frame's vertex
//   buffers.
//
// Threads: Render runs on a layer sub-thread with its own context; the
// depth, colour, shadow and mask commands of one model may run at once, so
// Render only reads the command and the model. prepare runs on the render
// thread before the layers are recorded.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/model/model_draw.h"
#include "engine/render/frame/irender.h"

namespace ovn {

class BlendVertexBuffer;
class Model;
class MultiMaterial;
class RenderCamera;
class RenderContext;
class Texture;
struct Primitive;

// A primitive's axis-aligned box in world space: two corners (w unused).
struct alignas(16) MeshBounds {
  math::Vector4 min;
  math::Vector4 max;
};
static_assert(sizeof(MeshBounds) == 32);

// One slot of a blend shape as its command carries it.
struct BlendTargetEntry {
  const Primitive* base;
  const Primitive* const* targets;
  BlendVertexBuffer* buffer;
};
static_assert(sizeof(BlendTargetEntry) == 24);

class ModelDraw::ComDrawMesh : public IRender {
public:
  void Render(RenderContext& context) override;
  // The model material's prepareRender.
  void prepare(RenderContext& context) override;

  Model* model = nullptr;
  math::Matrix4 world;
  math::Matrix4* jointMatrices = nullptr;  // null without a palette
  std::uint32_t jointCount = 0;
  std::uint32_t primitiveCount = 0;
  std::uint8_t* meshShown = nullptr;
  std::uint8_t* meshInView = nullptr;
  Texture* overrideTexture = nullptr;
  bool hasAnchorOffset = false;
  math::Vector4 anchorOffset{};
  // The model has compiled shader packs.
  bool hasVariants = false;
  MultiMaterial* multiMaterial = nullptr;
  // The pack pair used for colour.
  std::int32_t pass = 0;
};

class ModelDraw::ComDrawDepth : public ComDrawMesh {
public:
  void Render(RenderContext& context) override;

  // Draws only the blended primitives (the alpha layer's own pre-pass);
  // clear, only the others.
  bool translucentOnly = false;
};

class ModelDraw::ComDrawShadowMulti : public IRender {
public:
  void Render(RenderContext& context) override;
  void prepare(RenderContext& context) override;

  Model* model = nullptr;
  math::Matrix4 world;
  math::Matrix4* jointMatrices = nullptr;
  std::uint32_t jointCount = 0;
  std::uint32_t primitiveCount = 0;
  std::uint8_t* meshShown = nullptr;
  bool hasVariants = true;
  MultiMaterial* multiMaterial = nullptr;
  std::int32_t pass = 0;
  MeshBounds* meshBounds = nullptr;
};

class ModelDraw::ComDrawShadowSimple : public IRender {
public:
  static constexpr std::int32_t kRigidProgram = 42;
  static constexpr std::int32_t kSkinnedProgram = 43;

  void Render(RenderContext& context) override;

  Model* model = nullptr;
  math::Matrix4 world;
  math::Matrix4* jointMatrices = nullptr;
  std::uint32_t jointCount = 0;
  std::uint32_t primitiveCount = 0;
  std::uint8_t* meshShown = nullptr;
  MeshBounds* meshBounds = nullptr;
  std::int32_t shaderIndex = kRigidProgram;
};

class ModelDraw::ComDrawCharaMask : public IRender {
public:
  // Programs by (skinned, edge bloom); 41 replaces 40 for the primitives of
  // the "MainOutline_SKIN_" pack while the model's mask mode is not 0.
  static constexpr std::int32_t kRigidBloomProgram = 37;
  static constexpr std::int32_t kSkinnedBloomProgram = 38;
  static constexpr std::int32_t kRigidProgram = 39;
  static constexpr std::int32_t kSkinnedProgram = 40;
  static constexpr std::int32_t kWidthProgram = 41;

  void Render(RenderContext& context) override;
  // One primitive with the program: the outline pass (outline true) pushes
  // it out by "OutlineWidth", the mask pass not at all.
  void drawMaskPrimitive(RenderContext& context, bool outline, const Primitive& primitive, std::uint32_t index,
                         std::int32_t program, const math::Matrix4& wvp, const math::Vector4& cameraParams,
                         const math::Vector4& depthTexRatio, const float* jointTable) const;

  Model* model = nullptr;
  math::Matrix4 world;
  math::Matrix4* jointMatrices = nullptr;
  std::uint32_t jointCount = 0;
  std::uint32_t primitiveCount = 0;
  std::uint8_t* meshExcluded = nullptr;
  std::int32_t shaderIndex = kRigidProgram;
  bool edgeBloom = false;
  MultiMaterial* multiMaterial = nullptr;
};

class ModelDraw::ComBlendShape : public IRender {
public:
  void Render(RenderContext& context) override;

  Model* model = nullptr;
  std::int32_t weightCount = 0;
  std::int64_t targetCount = 0;
  BlendTargetEntry* targets = nullptr;
  float* weights = nullptr;
};

namespace model_commands {

// The mask colour's alpha: 1 for an opaque mask, else the model's alpha
// held inside 0.1 .. 0.98.
float maskAlpha(float alpha, bool opaque);
// The mask colour of a primitive (rgb and alpha): the model's mask colour,
// the hit blur's debug colour while its debug drawing is on, and with
// "Silhouette" on red for the outline pass of a mask-mode-0 model, green
// for everything else.
math::Vector4 maskColor(const Model& model, bool outlinePass);
// A skinned model's joint table: per joint three float4 rows, row r holding
// column r of the joint's matrix (a transposed 3 x 4). out holds count x 12
// floats.
void buildJointTable(const math::Matrix4* joints, std::uint32_t count, float* out);
// The primitive's own matrix (scene condition, then the joint it is bound
// to) times world; false, with out = world, when it has none. A palette
// index past jointCount is not used.
bool primitiveWorld(const Model& model, std::uint32_t index, const math::Matrix4* joints, std::uint32_t jointCount,
                    const math::Matrix4& world, math::Matrix4& out);
// The debug marker of a model: its pack path after the last '/' or '\',
// at most 127 characters. out holds 128.
void markerName(const Model& model, char* out);

}  // namespace model_commands

}  // namespace ovn
