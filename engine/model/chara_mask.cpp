// The character mask and outline command: a character drawn a second time
// into the character-mask layer with built-in programs 37 to 41, once as an
// outline (its no-shadow primitives pushed out along their normals by
// "OutlineWidth") and once as a flat mask. The post effects that need a
// per-character mask (outline filter, hit blur, edge bloom, silhouette) read
// the result.

#include "engine/core/name_id.h"
#include "engine/model/material_base.h"
#include "engine/model/model.h"
#include "engine/model/model_command_detail.h"
#include "engine/model/model_commands.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_pack.h"
#include "engine/model/shadow_vertex_buffer.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/types.h"

namespace ovn {

namespace d3d = platform::d3d11;
using namespace model_command_detail;

// Later cases override earlier ones: the model's own colour gives way to the hit-blur debug
// colour, and both give way to the silhouette colours. With silhouette on, the outline pass of a
// mode 0 model is red, and every other draw is green.
math::Vector4 model_commands::maskColor(const Model& model, bool outlinePass) {
  math::Vector4 colour{model.maskColor_[0], model.maskColor_[1], model.maskColor_[2], 0.0f};
  if (const RenderConfig* config = RenderConfig::getInstance()) {
    if (readSetting(config->hitBlurDebugDraw)) {
      colour = math::Vector4{readSetting(config->hitBlurDebugColor[0]), readSetting(config->hitBlurDebugColor[1]),
                             readSetting(config->hitBlurDebugColor[2]), 0.0f};
    }
    if (readSetting(config->silhouetteEnable)) {
      colour = outlinePass && model.maskMode_ == 0 ? math::Vector4{1.0f, 0.0f, 0.0f, 0.0f}
                                                   : math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    }
  }
  // Set last because each colour chosen above carries a placeholder 0 in w.
  colour.w = maskAlpha(model.maskAlpha_, model.maskOpaque_);
  return colour;
}

namespace {

// The per-primitive width constants of program 41, in the order they are
// looked up.
constexpr const char* kWidthConstants[] = {"ForceNearWidthWeight", "NearDistance", "FarDistance", "NearWidth",
                                           "FarWidth"};

// Without a material or effect the result is all ones, which then serves as the id in the pack
// comparison and the program lookups.
std::uint32_t packIdOf(const Primitive& primitive) {
  const ShaderEffect* effect = primitive.material ? primitive.material->effect : nullptr;
  return effect ? effect->packId : 0xFFFFFFFFu;
}

const PassState* passStateOf(const Primitive& primitive) {
  return primitive.material ? primitive.material->passState() : nullptr;
}

}  // namespace

// Draws in two loops over the same primitive indices, first the outline and then the mask, with
// drawMaskPrimitive issuing each draw. The index i must stay the same for meshExcluded, the
// model's flags and the shadow buffers, since all of them are addressed by it.
void ModelDraw::ComDrawCharaMask::Render(RenderContext& context) {
  // Later code relies on this test: the scene graph and the material are dereferenced further down
  // without being checked again.
  if (!model || !model->sceneGraph_ || model->sceneGraph_->variationCount == 0 || !model->material_) return;
  ModelMarker marker(context, *model);
  const RenderCamera* camera = renderCamera(context);
  if (!camera) return;
  const math::Matrix4 viewProjection = math::matrixMultiply(camera->viewMatrix_, camera->projMatrix_);
  // Null for a model that is not skinned; the value is handed on unchanged to setJointTable.
  const float* table = model->skinned_ ? jointTableOf(jointMatrices, jointCount) : nullptr;
  const math::Vector4 depthTexRatio{1.0f, 1.0f, 0.0f, 0.0f};
  // For near 0.1 and far 100 this holds 0.1, 100, 10 and 99.9. It is the same for every primitive,
  // so it is built once.
  const math::Vector4 cameraParams{camera->near_, camera->far_, camera->near_ * camera->far_,
                                   camera->far_ - camera->near_};
  const std::int32_t mode = model->maskMode_;
  const RenderConfig* config = RenderConfig::getInstance();
  const bool silhouette = config && readSetting(config->silhouetteEnable);
  const bool alphaOutline = config && readSetting(config->silhouetteDrawAlphaOutline);
  // Applies from the outline loop on; the mask loop chooses a depth state again only while
  // silhouette is on.
  context.setDepthState(false, d3d::kComparisonAlways, false);

  const std::uint32_t count = visiblePrimitives(primitiveCount, *model);
  // The primitive's world matrix comes first in the product and the shared view-projection second;
  // swapping them would give a different transform.
  const auto wvpOf = [&](std::uint32_t i) {
    math::Matrix4 m;
    model_commands::primitiveWorld(*model, i, jointMatrices, jointCount, world, m);
    return math::matrixMultiply(m, viewProjection);
  };

  // Outline pass: the no-shadow primitives, pushed out.
  for (std::uint32_t i = 0; i < count; ++i) {
    const Primitive& primitive = *model->primitive(i);
    // A primitive must pass every test: not excluded, flagged no-shadow, selected if trigger
    // selection is on, and accepted by drawnInShadow.
    if (meshExcluded[i] || !model->isPrimitiveNoShadow(i) ||
        (model->triggerSelectOn_ && !model->isPrimitiveTriggerSelected(i)) || !drawnInShadow(primitive))
      continue;
    const math::Matrix4 wvp = wvpOf(i);
    // With silhouette on, only mode 0 models get an outline, which is also the one case where
    // maskColor returns red.
    if (silhouette && mode != 0) continue;
    if (const PassState* state = passStateOf(primitive)) state->applyCullMode(context);
    drawMaskPrimitive(context, true, primitive, i, shaderIndex, wvp, cameraParams, depthTexRatio, table);
  }

  // Mask pass.
  static const std::uint32_t kOutlinePackId = crc32String("MainOutline_SKIN_");
  bool begun = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Primitive& primitive = *model->primitive(i);
    const PassState* state = passStateOf(primitive);
    std::int32_t program = shaderIndex;
    // A nonzero mode consults neither the exclusion list, the trigger selection nor the blend
    // mode; drawnInShadow is its only filter. It may change the program, though: a primitive of
    // the outline pack moves from the skinned program to the width program, while the others keep
    // shaderIndex.
    if (mode != 0) {
      if (packIdOf(primitive) == kOutlinePackId && shaderIndex == kSkinnedProgram) program = kWidthProgram;
    } else {
      if (meshExcluded[i]) continue;
      // The no-shadow flag matters here only while trigger selection is on. With it off, a
      // no-shadow primitive can be drawn by both loops.
      if (model->triggerSelectOn_ && !(model->isPrimitiveTriggerSelected(i) &&
                                       (model->drawNoShadowPrimitives_ || !model->isPrimitiveNoShadow(i))))
        continue;
      // Blended primitives are left out unless the alpha outline setting is on; a primitive
      // without a pass state is let through.
      if (!alphaOutline && state && state->blendMode != 0) continue;
    }
    if (!drawnInShadow(primitive)) continue;
    // Delayed until a primitive has passed all filters, so the material is set up at most once,
    // and not at all when nothing is drawn.
    if (!begun) {
      model->material_->beginDepthDraw(context, model, &world, jointMatrices, camera);
      begun = true;
    }
    const math::Matrix4 wvp = wvpOf(i);
    // Mode 0 draws regardless of depth, while mode 1 compares less-or-equal against the depth
    // buffer. Other modes keep the state already in place.
    if (silhouette && mode == 0) context.setDepthState(false, d3d::kComparisonAlways, false);
    if (silhouette && mode == 1) context.setDepthState(true, d3d::kComparisonLessEqual, false);
    if (state) state->applyCullMode(context);
    drawMaskPrimitive(context, false, primitive, i, program, wvp, cameraParams, depthTexRatio, table);
  }
}

// Binds one program, fills its constants and issues one draw. The early return comes before begin,
// so each begin is matched by the end at the bottom. Constants are set by name, and the names
// differ between programs ("wvp" here, "wvpMatrix" there), so a new program needs its names
// checked against both branches.
void ModelDraw::ComDrawCharaMask::drawMaskPrimitive(RenderContext& context, bool outline, const Primitive& primitive,
                                                    std::uint32_t index, std::int32_t programIndex,
                                                    const math::Matrix4& wvp, const math::Vector4& cameraParams,
                                                    const math::Vector4& depthTexRatio,
                                                    const float* jointTable) const {
  const math::Vector4 colour = model_commands::maskColor(*model, outline);
  RenderManager* render = RenderManager::getInstance();
  ShaderManager* shaders = render ? render->getShaderManager() : nullptr;
  ShaderProgram* program = shaders ? shaders->getShader(programIndex) : nullptr;
  MaterialBase* material = model->material_;
  if (!program || !material) return;
  constexpr std::uint32_t kVertex = ShaderProgram::kStageVertex;
  applyUpdateBuffers(context, *material, *program);
  program->begin(context);
  setJointTable(context, *program, jointTable, jointCount);
  if (programIndex == kWidthProgram) {
    program->setMatrix(context, kVertex, "wvp", &wvp);
    const std::uint32_t id = packIdOf(primitive);
    // Without a multiMaterial both programs are null, and the parameter lookup below still runs
    // with those nulls.
    const void* vertexProgram = multiMaterial ? multiMaterial->getVertexProgram(id, kDepthPair) : nullptr;
    const void* pixelProgram = multiMaterial ? multiMaterial->getPixelProgram(id, kDepthPair) : nullptr;
    for (const char* name : kWidthConstants) {
      const std::uint32_t nameId = crc32String(name);
      const void* value = material->findParameter(context, nameId, vertexProgram, pixelProgram);
      // The model's material has priority and the primitive's own constant is the fallback. If
      // neither has the value, nothing is set for that name.
      if (!value && primitive.material) value = primitive.material->findConstant(nameId);
      if (value) program->setFloats(context, kVertex, name, 0, 1, static_cast<const float*>(value));
    }
    program->setVector4(context, kVertex, "diffuseColor", &colour);
  } else {
    const RenderConfig* config = RenderConfig::getInstance();
    // The mask pass gets 0 here, so the same program serves both passes and only the outline
    // receives the configured width.
    const float expand = outline && config ? readSetting(config->silhouetteOutlineWidth) : 0.0f;
    program->setMatrix(context, kVertex, "wvpMatrix", &wvp);
    program->setVector4(context, kVertex, "diffuseColor", &colour);
    program->setVector4(context, kVertex, "depthTexRatio", &depthTexRatio);
    program->setVector4(context, ShaderProgram::kStageFragment, "CameraParams", &cameraParams);
    program->setFloats(context, kVertex, "expandScale", 0, 1, &expand);
  }
  if (!edgeBloom) {
    if (const Screen* screen = context.getScreen()) {
      if (d3d::ShaderResourceView* depth = screen->getDepthCopyView()) program->setView(context, 0, depth);
    }
  }
  if (primitive.material) {
    const ShaderCodeRecord* vs = primitive.material->vertexShaderBinding();
    const ShaderCodeRecord* ps = primitive.material->pixelShaderBinding();
    // Despite its name, this call comes before the draw, between the program's constants and the
    // draw itself.
    material->endMeshDraw(context, primitive.material, vs ? vs->bytecode : nullptr, ps ? ps->bytecode : nullptr);
  }
  // The width program draws through the primitive itself. The others use the shadow vertex buffers
  // with the matching shadow index count; those two belong together and must be taken for the same
  // index.
  if (programIndex == kWidthProgram) {
    primitive.drawPrimitive(context, nullptr);
  } else {
    bindShadowVertexBuffers(*model->sceneGraph_, context, index);
    GraphicsDevice::drawIndexed(context, primitive.vertexStreamTopology(), 0,
                                shadowIndexCount(*model->sceneGraph_, index));
  }
  program->end(context);
}

}  // namespace ovn
