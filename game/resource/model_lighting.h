#pragma once
// ModelLighting: the material every animated model embeds. It owns the
// model's 992-byte shader constant block (one copy per draw context):
// camera and object matrices, fog, shadow matrices, sky, exposure, the
// model's colour tints, vertex wind, the skinning joint table and the
// model's indirect light, taken from the spherical-harmonic probe grid of
// the volume around it (SHLightLoader::find) or from SH coefficients
// evaluated on the CPU (CharaLight), plus the image-based-lighting cube maps
// of the area around it (IBLDataLoader::find).
//
// Material hooks: update advances time and fetches the wind; prepareRender
// commits the game-side values; beginMeshDraw is apply, beginDepthDraw is
// applyWithoutProbes, setMeshMatrix is applyWorld, endMeshDraw is
// bindResources.
//
// Threads: update and the setters on the owner's thread (game side); commit
// copies to the committed set on the render thread, which renders a frame
// while the game side makes the next, so the game-side time, tints and wind
// are written and copied under the material's mutex; the per-draw operations
// read only the committed set and write only their own context's block. The volume and IBL
// data chosen per draw, and the probe buffer parameter, are shared by the
// draw contexts and kept under the material's own mutex.

#include <atomic>
#include <cstdint>
#include <map>

#include "engine/core/matrix.h"
#include "engine/core/shared_block.h"
#include "engine/core/thread.h"
#include "engine/model/material_base.h"

namespace ovn {
class DataBufferParam;
class RenderCamera;
}  // namespace ovn

namespace vask {

class ModelLighting : public ovn::MaterialBase {
public:
  static constexpr std::uint32_t kUniformSize = 992;
  static constexpr std::uint32_t kJointBytes = 48;  // three float4 rows
  static constexpr std::uint32_t kParameterCount = 51;
  struct ParameterSpec {
    const char* name;
    std::uint32_t offset;
    std::uint32_t size;
  };
  // The block's parameters in registration order.
  static const ParameterSpec kParameters[kParameterCount];
  // Byte offset of a parameter of the block by name; -1 when unknown.
  static std::int32_t offsetOf(const char* name);

  ModelLighting();
  ~ModelLighting() override;

  // ---- Material hooks ----
  void update(float deltaTime) override;
  void prepareRender(ovn::RenderContext& context) override;
  void beginMeshDraw(ovn::RenderContext& context, const ovn::Model* model, const ovn::math::Matrix4* world,
                     const ovn::math::Matrix4* jointMatrices, const void* camera,
                     const ovn::math::Vector4* externalPosition) override;
  void beginDepthDraw(ovn::RenderContext& context, const ovn::Model* model, const ovn::math::Matrix4* world,
                      const ovn::math::Matrix4* jointMatrices, const void* camera) override;
  void setMeshMatrix(ovn::RenderContext& context, const ovn::math::Matrix4& view,
                     const ovn::math::Matrix4& projection, const ovn::math::Matrix4& meshWorld) override;
  void endMeshDraw(ovn::RenderContext& context, const ovn::Material* material, const void* vertexBinding,
                   const void* pixelBinding) override;
  // The per-object parameters: "world", "wvp" and "ClampDynamicLights".
  const std::map<std::uint32_t, std::uint32_t>& parameterNameMap() const override;

  // ---- The operations behind the hooks ----
  // Copies time, tints and wind to the committed set; marks an IBL change.
  void commit();
  // Fills the whole block of the context (camera may be null: the camera
  // part is then skipped).
  void apply(ovn::RenderContext& context, const ovn::Model* model, const ovn::math::Matrix4& world,
             const ovn::math::Matrix4* jointMatrices, const ovn::RenderCamera* camera,
             const ovn::math::Vector4* externalPosition);
  void applyWithoutProbes(ovn::RenderContext& context, const ovn::Model* model, const ovn::math::Matrix4& world,
                          const ovn::math::Matrix4* jointMatrices, const ovn::RenderCamera* camera);
  void applyWorld(ovn::RenderContext& context, const ovn::math::Matrix4& view, const ovn::math::Matrix4& projection,
                  const ovn::math::Matrix4& world);
  // Binds the probe buffer and the area's scene textures (slots 14, and 6
  // with "LowQualityModel" on) for draws on layers 11 and above.
  void bindResources(ovn::RenderContext& context);
  // The SH part of apply, into block (kUniformSize bytes); shPower is the
  // scene look's published SH light power.
  void applySHLight(std::uint8_t* block, const ovn::Model* model, const ovn::math::Matrix4& world,
                    const ovn::RenderCamera* camera, const ovn::math::Vector4* externalPosition, float shPower);

  // An owned table of n joints (tag "JOINT TABLE"); nothing when the table
  // is owned and already holds n. The "jointTable" parameter then lives in
  // the table.
  void resizeJointTable(std::uint32_t n);
  // The tints, under the material's mutex (commit may run meanwhile).
  void setAlbedoAlpha(const ovn::math::Vector4& v);
  void setEmissive(const ovn::math::Vector4& v);
  // A w below 1e-6 is raised to 1e-6.
  void setRim(const ovn::math::Vector4& v);

  // Game side (time_, the tints and the wind under drawMutex_ once a
  // renderer may commit).
  std::uint32_t jointCount_ = 8;
  float timeScale_ = 1.0f;
  std::uint8_t* jointTable_ = nullptr;  // the shared zeroed table until resized
  std::uint64_t jointTableBytes_ = 8 * kJointBytes;
  float time_ = 0.0f;
  ovn::math::Vector4 albedoAlpha_{1.0f, 1.0f, 1.0f, 1.0f};
  ovn::math::Vector4 emissive_{1.0f, 1.0f, 1.0f, 1.0f};
  ovn::math::Vector4 rim_{0.0f, 0.0f, 0.0f, 1.0f};
  float wind_[2] = {0.0f, 0.0f};
  ovn::math::Vector4 windDirection_{};
  // Committed (render side).
  float committedTime_ = 0.0f;
  ovn::math::Vector4 committedAlbedoAlpha_{1.0f, 1.0f, 1.0f, 1.0f};
  ovn::math::Vector4 committedEmissive_{1.0f, 1.0f, 1.0f, 1.0f};
  ovn::math::Vector4 committedRim_{0.0f, 0.0f, 0.0f, 1.0f};
  float committedWind_[2] = {0.0f, 0.0f};
  ovn::math::Vector4 committedWindDirection_{};

  // Look the SH volume up in each apply; the owning model clears it when it
  // hands the material a fixed volume (setSHLight).
  bool probeLookup_ = true;
  // 0 or 1 select the area's presets; any other value neutral values.
  std::int32_t lightingMode_ = 0;
  std::atomic<bool> forceIblBind_{false};
  std::atomic<bool> iblChanged_{false};

  // A fixed volume (weak: the map part owns it).
  void setSHLight(const ovn::SharedRef& volume);
  // The volume and IBL data last chosen (strong references; empty when
  // none or expired).
  void currentSHLight(ovn::SharedRef& out) const;
  void currentIbl(ovn::SharedRef& out) const;
  ovn::DataBufferParam* probeBuffer() const { return probeBuffer_; }

private:
  bool ownsJointTable() const;
  void applyObjectPart(std::uint8_t* block, const ovn::Model* model, const ovn::math::Matrix4& world,
                       const ovn::math::Matrix4* jointMatrices, const ovn::RenderCamera* camera);

  mutable ovn::thread::Mutex drawMutex_;
  ovn::WeakHandle shLight_;       // drawMutex_
  ovn::WeakHandle ibl_;           // drawMutex_
  ovn::WeakHandle committedIbl_;  // drawMutex_
  // Keeps the IBL data whose textures the model binds alive while bound.
  ovn::SharedRef boundIbl_;              // drawMutex_
  ovn::DataBufferParam* probeBuffer_ = nullptr;  // owned by MaterialBase; drawMutex_
};

}  // namespace vask
