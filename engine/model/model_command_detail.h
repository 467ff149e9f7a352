#pragma once
// Internal to the model draw commands (model_commands.cpp, chara_mask.cpp):
// the steps the commands share when they run on a layer sub-thread.

#include <cstdint>

#include "engine/core/matrix.h"

namespace ovn {

class MaterialBase;
class Model;
class MultiMaterial;
class RenderCamera;
class RenderContext;
class ShaderProgram;
struct Primitive;

namespace model_command_detail {

// Pixel-shader texture slots of the mesh pass.
inline constexpr std::uint32_t kPrimitiveTextureASlot = 0;
inline constexpr std::uint32_t kModelTextureSlot = 1;
inline constexpr std::uint32_t kPrimitiveTextureBSlot = 6;
inline constexpr std::uint32_t kShadowMapSlot = 13;
inline constexpr std::uint32_t kOffsetShadowSlot = 14;
inline constexpr std::uint32_t kOverrideTextureSlot = 15;
// Vertex-shader sampler slot 6 always gets the device's linear wrap sampler.
inline constexpr std::uint32_t kVertexSamplerSlot = 6;
inline constexpr std::uint32_t kLinearWrapSampler = 1;
// The material feature bit of "shadowOffset".
inline constexpr std::int32_t kShadowOffsetFeature = 64;
// The pack pair of the depth and shadow programs.
inline constexpr std::uint32_t kDepthPair = 2;

// The model's material when the model can be drawn with it: a main scene
// graph with a variation and a material whose parameter table is not empty.
MaterialBase* drawableMaterial(const Model* model);

// The model's debug marker for one scope.
class ModelMarker {
public:
  ModelMarker(RenderContext& context, const Model& model);
  ~ModelMarker();
  ModelMarker(const ModelMarker&) = delete;
  ModelMarker& operator=(const ModelMarker&) = delete;

private:
  RenderContext& context_;
};

// Camera kind 0 of the context's screen as the render side sees it.
const RenderCamera* renderCamera(RenderContext& context);
// The primitives a command may visit: its own count, never more than the
// model has now.
std::uint32_t visiblePrimitives(std::uint32_t commandCount, const Model& model);
void setVertexSampler(RenderContext& context);
void unbindPixelShader(RenderContext& context);
// setMeshMatrix (view, projection, M x world) when the primitive has its
// own matrix M.
void matrixStep(RenderContext& context, MaterialBase& material, const Model& model, std::uint32_t index,
                const math::Matrix4* joints, std::uint32_t jointCount, const math::Matrix4& world,
                const math::Matrix4& view, const math::Matrix4& projection);
// The joint table of a skinned draw (count x 12 floats, model_commands.h)
// in the calling thread's scratch, valid until its next call; null
// without joints.
const float* jointTableOf(const math::Matrix4* joints, std::uint32_t count);
// Skin kinds 1 and 2: the primitives the shadow and mask passes draw.
bool drawnInShadow(const Primitive& primitive);
// A built-in program gets the material's update data buffers (assigned to
// the slots of their names, such as "jointTable").
void applyUpdateBuffers(RenderContext& context, const MaterialBase& material, ShaderProgram& program);
// After begin: the joint table (count x 12 floats; nothing for null) into
// the begun program's "jointTable", uploaded with its constants at the
// draw.
void setJointTable(RenderContext& context, ShaderProgram& program, const float* table, std::uint32_t jointCount);

// The programs of one primitive and their constant blocks: a compiled
// pack's pair (multi given) or the material's own shaders.
struct ProgramBinding {
  // select, fill and upload of primitive index of the model; false, with
  // nothing left open, when select fails.
  bool bind(RenderContext& context, MaterialBase& material, const Model& model, std::uint32_t index,
            const MultiMaterial* multi, std::uint32_t pair, const void* vertex, bool needPixel,
            std::uint32_t blendMode, bool packConstants);
  // Binds the programs and opens their blocks; false (nothing left open)
  // when the vertex block, or the pixel block that needPixel asks for, is
  // missing. vertex, when given, is the pack program already chosen.
  bool select(RenderContext& context, MaterialBase& material, const Primitive& primitive, const MultiMaterial* multi,
              std::uint32_t pair, const void* vertex, bool needPixel, std::uint32_t blendMode);
  // The material's parameters and overrides, the primitive material's own
  // constants (a pack's placement when packConstants) and its textures.
  void fill(RenderContext& context, MaterialBase& material, const Primitive& primitive, std::uint32_t index,
            bool packConstants, const Model& model);
  // Uploads the blocks and closes them.
  void upload(RenderContext& context, const Primitive& primitive, const MultiMaterial* multi);
  void release(RenderContext& context, const Primitive& primitive, const MultiMaterial* multi = nullptr);

  const void* vertexBinding = nullptr;
  const void* pixelBinding = nullptr;
  void* vertexData = nullptr;
  void* pixelData = nullptr;
  std::uint32_t id = 0xFFFFFFFFu;
  std::uint32_t pair = 0;
  bool variants = false;
};

// The end of a depth or shadow draw with the material's programs: an
// alpha-tested primitive's texture replacements, endMeshDraw, the vertex
// sampler, no pixel shader unless alpha-tested, the draw (from this frame's
// blend buffer when the primitive has one).
void drawDepthOnly(RenderContext& context, MaterialBase& material, const Model& model, std::uint32_t index,
                   const ProgramBinding& binding, bool alphaTest);

}  // namespace model_command_detail
}  // namespace ovn
