#pragma once
// Effect models: a small mesh drawn in place of a sprite for particles of
// images of the effect-model kind. EffectModel owns one model file
// (effect_model_file.h) and the draw values of the particle it is about to
// draw; the effect file loader makes one per model variant of such an image
// and polls it until the file is in (isLoading, through attachData). The
// sort-and-draw pass draws a model particle by copying the particle's
// values into the model and rendering it (drawParticleObject); GPU particles
// of the model kind draw its parts through the same object.
//
// EffectModelShaderList: the 22 vertex and 35 fragment shaders of effect
// models and their 134 units, made once with the effect manager.
//
// Threads: loading and attaching run where the effect loader runs; drawing
// runs inside the effect passes under the graphics device's draw lock, so
// one model draws one particle at a time.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/simple_array.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_model_file.h"
#include "engine/render/frame/irender.h"

namespace platform::d3d11 {
class InputLayout;
}

namespace ovn {

class FragmentShader;
class ShaderProgram;
class VertexShader;
struct EffectEmitter;
struct ParticleObject;

// The per-draw block of a model particle (96 bytes).
struct DataPerModelBuffer {
  float gUvOffset[2];
  float gUvOffsetAlpha[2];
  float gUvOffsetDistortion[2];
  float gDistortionPower;
  float gAnimFrame;
  float gUvScale[4];
  float gUvScaleAlpha[4];
  float gUvScaleDistortion[4];
  float gBaseColor[4];
};
static_assert(sizeof(DataPerModelBuffer) == 96);

// The per-part block (112 bytes).
struct DataPerModelDrawBuffer {
  math::Matrix4 uNodeMatrix;
  float uMaterialDiffuse[4];
  float uMaterialSpecular[4];
  float uMaterialAmbient[4];
};
static_assert(sizeof(DataPerModelDrawBuffer) == 112);

class EffectModelShaderList {
public:
  static constexpr std::int32_t kVertexShaders = 22;
  static constexpr std::int32_t kFragmentShaders = 35;
  static constexpr std::int32_t kUnits = 134;

  EffectModelShaderList() = default;
  ~EffectModelShaderList();
  EffectModelShaderList(const EffectModelShaderList&) = delete;
  EffectModelShaderList& operator=(const EffectModelShaderList&) = delete;

  bool create();
  // Unit i < 128: vertex shader i mod 16, fragment shader (i bit 0) + 2 (i
  // bit 2) + 4 (i bit 4) + 8 (i bit 5) + 16 (i bit 6); 128 to 133: vertex
  // shader 16 + (i - 128), fragment shader 32 + (i - 128) / 2.
  static std::int32_t vertexShaderOf(std::int32_t unit);
  static std::int32_t fragmentShaderOf(std::int32_t unit);
  // The unit of draw flags and kind: kind 0 bits 4, !2, 38, 29, 36, 37, 30;
  // kinds 1, 2, 3 the trail pairs (the odd one with draw flag 29); others 0.
  static std::int32_t selectUnit(std::uint64_t flags, std::int32_t kind);
  ShaderProgram* unit(std::int32_t index) const { return index >= 0 && index < kUnits ? units_[index] : nullptr; }

  VertexShader* vertexShaders_[kVertexShaders] = {};
  platform::d3d11::InputLayout* layouts_[kVertexShaders] = {};
  FragmentShader* fragmentShaders_[kFragmentShaders] = {};
  ShaderProgram* units_[kUnits] = {};
};

// Made when the effect manager is constructed (nothing without a graphics
// device), deleted when it is destroyed.
void createEffectModelShaderList();
void destroyEffectModelShaderList();
EffectModelShaderList* getEffectModelShaderList();

class EffectModel final : public EffectModelObject, public IRender {
public:
  EffectModel() = default;
  ~EffectModel() override;

  // Drops any data, stores the flag in the handle and starts loading path.
  void load(const char* path, bool flag);
  // True while the file still loads; once it is ready, takes its data (the
  // node matrices sized to its nodes, the header values copied) and
  // returns false (false too when it failed: no data then).
  bool attachData();
  void detachData();
  // world(n) = local(n) x parent, depth first from node 0 with parent root;
  // at most one visit per node, so a linked cycle cannot hang it.
  void updateNodeMatricesFrom(const math::Matrix4& root);
  void updateNodeMatricesIdentity();

  // IRender: draws the model for the particle whose values were set.
  void Render(RenderContext& context) override;

  // EffectModelObject.
  void load(const char* path) override { load(path, false); }
  bool isLoading() override { return attachData(); }
  EffectModel* effectModel() override { return this; }

  const EffectModelData* modelData() const { return modelData_; }
  const char* path() const { return handle_.getPath(); }
  const SimpleArray<math::Matrix4>& nodeMatrices() const { return nodeMatrices_; }
  const std::uint32_t* headerValues() const { return headerValues_; }
  // Draws one part of node with material at the context's bound state
  // (culling from the draw flags), as Render does for each pair.
  void renderImpl(RenderContext& context, ShaderProgram& unit, std::uint32_t node, const EffectModelPart& part,
                  const EffectModelMaterial& material);

  // The draw values of the particle about to be drawn.
  const EffectEmitter* emitter_ = nullptr;
  std::uint64_t flags_ = 0;
  std::int32_t blend_ = 0;
  std::int32_t samplers_[3] = {3, 3, 3};
  const MultiTexture* textures_ = nullptr;
  DataPerModelBuffer block_{};
  std::int32_t kind_ = 0;

private:
  void drawPart(RenderContext& context, const EffectModelPart& part);

  const EffectModelData* modelData_ = nullptr;
  LH_EffectModel handle_;
  SimpleArray<math::Matrix4> nodeMatrices_;
  std::uint32_t headerValues_[4] = {};
};

// Draws a model particle: its values into its model, the node matrices
// from its world matrix, the depth state, then the model. kind 0 normal,
// 1 line trail, 2 radiation trail, 3 blurred line trail.
void drawParticleObject(RenderContext& context, const ParticleObject& object, std::int32_t kind);

}  // namespace ovn
