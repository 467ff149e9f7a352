/*
 * Fills the constant block of a model's lighting material for each draw and binds the textures and
 * probe buffer that go with it. Setters and update stage values on the game side, and commit, run
 * from prepareRender, copies them to the committed members the draws read. A colour draw goes
 * through beginMeshDraw to apply, which writes the lighting and then the object part; a depth draw
 * goes through beginDepthDraw and writes little more than the object part. setMeshMatrix then
 * replaces the matrices for a single mesh, and endMeshDraw binds the resources. drawMutex_ guards
 * the staged values, the light references and the joint table between the threads.
 */
#include "game/resource/model_lighting.h"

#include <algorithm>
#include <cstring>

#include "engine/app/window_settings.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/relaxed_access.h"
#include "engine/model/model.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/light/chara_light.h"
#include "engine/render/light/light_manager.h"
#include "engine/render/resource/gpu_buffer.h"
#include "engine/render/resource/texture.h"
#include "game/resource/ibl_data_loader.h"
#include "game/resource/sh_light_data.h"
#include "game/stage/scene_effect_area.h"

namespace vask {
namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

// The float machine epsilon, added to the fog density and to the sky fog bias so that a setting of
// 0 still gives a positive density and a finite reciprocal.
constexpr float kEpsilon = 1.1920929e-7f;
// bindResources does nothing on layers with a lower id.
constexpr std::int32_t kResourceLayerFirst = 11;
constexpr std::uint32_t kSceneTextureSlot = 14;
constexpr std::uint32_t kLowQualitySceneTextureSlot = 6;

// The table every material uses until its model's skeleton is known; never
// written (each model's joints go to its own table).
alignas(16) std::uint8_t sharedJointTable[8 * ModelLighting::kJointBytes] = {};

// Offsets of the block, by parameter.
enum : std::uint32_t {
  // These numbers repeat the offsets in kParameters, and nothing checks one against the other, so
  // a move must be made in both. The coefficient and light matrix groups are addressed by stride
  // from their first member: 400 + 16 * 6 = 496 is the last coefficient, 768 + 64 * 2 = 896 the
  // last matrix.
  kViewI = 0,
  kFogEnabled = 64,
  kFogMode = 68,
  kFogDensity = 80,
  kFogColor = 96,
  kViewPrj = 112,
  kView = 176,
  kForceNearWidthWeight = 240,
  kWorld = 256,
  kWvp = 320,
  kTime = 384,
  kIblIntensity = 388,
  kSkinLightIntensity = 392,
  kLightMapIntensity = 396,
  kSHCoefficientsAR = 400,
  kSHCoefficientsC = 496,
  kSHCenterPosition = 512,
  kSHAreaPosition = 528,
  kSHAreaSize = 544,
  kSHPower = 560,
  kSHCullRange = 564,
  kSHInvFadeOutRange = 568,
  kSHProbeCountX = 572,
  kSHProbeCountY = 576,
  kSHProbeCountZ = 580,
  kSHInvRotationY = 584,
  kExposure = 592,
  kWindIntensity = 608,
  kWindInverseDirection = 624,
  kAppAlbedoAlpha = 640,
  kAppEmissive = 656,
  kAppRim = 672,
  kAppAjustColor = 688,
  kSkyColor = 704,
  kSkyFogDensity = 720,
  kClampDynamicLights = 724,
  kShadowColor = 736,
  kShadowDarkness = 752,
  kLight0ShadowBias = 756,
  kLightViewPrj0 = 768,
  kLightDir = 960,
};

// Copies bytes, so the block needs no particular alignment here; the caller must keep offset +
// bytes within the block.
void put(std::uint8_t* block, std::uint32_t offset, const void* value, std::uint32_t bytes) {
  std::memcpy(block + offset, value, bytes);
}
void putFloat(std::uint8_t* block, std::uint32_t offset, float value) { put(block, offset, &value, 4); }
void putInt(std::uint8_t* block, std::uint32_t offset, std::int32_t value) { put(block, offset, &value, 4); }
void putUint(std::uint8_t* block, std::uint32_t offset, std::uint32_t value) { put(block, offset, &value, 4); }
void putVector(std::uint8_t* block, std::uint32_t offset, const Vector4& v) { put(block, offset, &v, 16); }
void putMatrix(std::uint8_t* block, std::uint32_t offset, const Matrix4& m) { put(block, offset, &m, 64); }

// Matrices follow the row-vector convention, so the translation sits in the fourth row.
Vector4 translationOf(const Matrix4& m) { return Vector4{m.row[3].x, m.row[3].y, m.row[3].z, 1.0f}; }

// Without window settings the answer is false.
bool lowQualityModel() {
  const ovn::WindowSettings* settings = ovn::WindowSettings::getInstance();
  return settings && settings->getLowQualityModel();
}

// The name is hashed on the first call and the id kept, since apply may need it on every draw.
std::uint32_t specularSamplerId() {
  static const std::uint32_t id = ovn::crc32String("ibl_spe_common");
  return id;
}
std::uint32_t irradianceSamplerId() {
  static const std::uint32_t id = ovn::crc32String("ibl_irr_common");
  return id;
}

}  // namespace

// Name, byte offset and size of each parameter, listed in no particular order of offset. The
// constructor turns every row into a material parameter. The 16 bytes of "jointTable" are only its
// entry until resizeJointTable points that parameter at a table outside the block.
const ModelLighting::ParameterSpec ModelLighting::kParameters[kParameterCount] = {
    {"viewI", 0, 64},
    {"time", 384, 4},
    {"MayaHwFogEnabled", 64, 4},
    {"MayaHwFogMode", 68, 4},
    {"MayaHwFogStart", 72, 4},
    {"MayaHwFogEnd", 76, 4},
    {"MayaHwFogDensity", 80, 4},
    {"MayaHwFogColor", 96, 16},
    {"viewPrj", 112, 64},
    {"view", 176, 64},
    {"ForceNearWidthWeight", 240, 4},
    {"world", 256, 64},
    {"wvp", 320, 64},
    {"ClampDynamicLights", 724, 4},
    {"ShadowColor", 736, 16},
    {"ShadowDarkness", 752, 4},
    {"IBLIntensity", 388, 4},
    {"SkinLightIntensity", 392, 4},
    {"LightMapIntensity", 396, 4},
    {"SHCoefficientsAR", 400, 16},
    {"SHCoefficientsAG", 416, 16},
    {"SHCoefficientsAB", 432, 16},
    {"SHCoefficientsBR", 448, 16},
    {"SHCoefficientsBG", 464, 16},
    {"SHCoefficientsBB", 480, 16},
    {"SHCoefficientsC", 496, 16},
    {"SHCenterPosition", 512, 16},
    {"SHAreaPosition", 528, 16},
    {"SHAreaSize", 544, 16},
    {"SHPower", 560, 4},
    {"SHCullRange", 564, 4},
    {"SHInvFadeOutRange", 568, 4},
    {"SHProbeCountX", 572, 4},
    {"SHProbeCountY", 576, 4},
    {"SHProbeCountZ", 580, 4},
    {"SHInvRotationY", 584, 4},
    {"exposure", 592, 16},
    {"AppAlbedoAlpha", 640, 16},
    {"AppEmissive", 656, 16},
    {"AppRim", 672, 16},
    {"AppAjustColor", 688, 16},
    {"VertexAnimWindIntensity", 608, 16},
    {"VertexAnimWindWorldInverseDirection", 624, 16},
    {"SkyColor", 704, 16},
    {"SkyFogDensity", 720, 4},
    {"Light0ShadowBias", 756, 4},
    {"LightViewPrj0", 768, 64},
    {"LightViewPrj1", 832, 64},
    {"LightViewPrj2", 896, 64},
    {"LightDir", 960, 16},
    {"jointTable", 976, 16},
};

// Exact, case-sensitive match by linear search; -1 for an unknown name.
std::int32_t ModelLighting::offsetOf(const char* name) {
  for (const ParameterSpec& p : kParameters)
    if (std::strcmp(p.name, name) == 0) return static_cast<std::int32_t>(p.offset);
  return -1;
}

// Each parameter starts as an offset into the block (external 0). The joint table starts as the
// shared zero table, so jointTable_ can be read before a skeleton is known.
ModelLighting::ModelLighting() : drawMutex_("ModelLighting") {
  params.reserve(kParameterCount);
  for (const ParameterSpec& p : kParameters) params.push_back({ovn::crc32String(p.name), p.size, 0, p.offset});
  uniformSize = kUniformSize;
  jointTable_ = sharedJointTable;
  probeBuffer_ = createDataBufferParamForApply("probeBuffer", ovn::DataBufferParam::kStagePixel);
}

ModelLighting::~ModelLighting() {
  shLight_.release();
  ibl_.release();
  committedIbl_.release();
  boundIbl_.release();
  // The shared table is static storage and must not reach the allocator, hence the ownership test.
  if (ownsJointTable()) ovn::memory::release(jointTable_);
  jointTable_ = nullptr;
}

const std::map<std::uint32_t, std::uint32_t>& ModelLighting::parameterNameMap() const {
  static const std::map<std::uint32_t, std::uint32_t> perObject = {
      {ovn::crc32String("world"), 1}, {ovn::crc32String("wvp"), 1}, {ovn::crc32String("ClampDynamicLights"), 1}};
  return perObject;
}

// False for the shared table as well as for null; both the release of a table and the writing of
// joints depend on this.
bool ModelLighting::ownsJointTable() const { return jointTable_ && jointTable_ != sharedJointTable; }

// Gives this material its own zeroed table for n joints. Old joints are not carried over; the next
// draw with joint matrices fills the new table. The same count again keeps the table that is
// there.
void ModelLighting::resizeJointTable(std::uint32_t n) {
  if (ownsJointTable() && n == jointCount_) return;
  const std::uint64_t bytes = static_cast<std::uint64_t>(n) * kJointBytes;
  // At least 16 bytes are allocated, so n = 0 still yields a table of its own, while the recorded
  // size stays 0. Allocating before the release is what lets a failure leave the old table in
  // place.
  auto* table = static_cast<std::uint8_t*>(
      ovn::memory::allocateZeroedFrom(1, std::max<std::uint64_t>(bytes, 16), "JOINT TABLE",
                                      ovn::memory::getCurrentAllocator()));
  if (!table) return;  // the old table stays in use
  if (ownsJointTable()) ovn::memory::release(jointTable_);
  jointTable_ = table;
  jointTableBytes_ = bytes;
  jointCount_ = n;
  const std::uint32_t id = ovn::crc32String("jointTable");
  // The parameter must follow the table: external 1 makes location an address instead of a block
  // offset, and the old address has just been released.
  for (MaterialParam& p : params) {
    if (p.nameId != id) continue;
    p.external = 1;
    p.size = static_cast<std::uint32_t>(bytes);
    p.location = reinterpret_cast<std::uint64_t>(table);
  }
}

void ModelLighting::setAlbedoAlpha(const Vector4& v) {
  ovn::thread::ScopedLock lock(drawMutex_);
  albedoAlpha_ = v;
}

void ModelLighting::setEmissive(const Vector4& v) {
  ovn::thread::ScopedLock lock(drawMutex_);
  emissive_ = v;
}

void ModelLighting::setRim(const Vector4& v) {
  ovn::thread::ScopedLock lock(drawMutex_);
  rim_ = v;
  // Keeps w above zero: a w of 0 or below is stored as 0.000001.
  if (rim_.w < 1e-6f) rim_.w = 1e-6f;
}

// Keeps a weak handle, so the volume lives only as long as its other owners hold it. The choice
// lasts while probeLookup_ is off; with it on, applySHLight replaces the handle at each colour
// draw that uses the probe buffer.
void ModelLighting::setSHLight(const ovn::SharedRef& volume) {
  ovn::thread::ScopedLock lock(drawMutex_);
  if (volume.block()) {
    volume.weakHandle(shLight_);
  } else {
    shLight_.release();
  }
}

void ModelLighting::currentSHLight(ovn::SharedRef& out) const {
  ovn::thread::ScopedLock lock(drawMutex_);
  out.assignFromWeak(shLight_);
}

void ModelLighting::currentIbl(ovn::SharedRef& out) const {
  ovn::thread::ScopedLock lock(drawMutex_);
  out.assignFromWeak(ibl_);
}

// ------------------------------------------------------------- game side

void ModelLighting::update(float deltaTime) {
  // Without settings, or while materials are paused, both the time and the wind keep their last
  // values.
  const ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config || config->pauseMaterial) return;
  const ovn::RenderConfig& p = *config;
  float step = deltaTime * timeScale_;
  // A fixed step replaces the scaled delta altogether, time scale included: 1/30 s while
  // stepMaterial is set, otherwise 0, which holds the time still but still refreshes the wind.
  if (p.fixedStepMaterial) step = p.stepMaterial ? 1.0f / 30.0f : 0.0f;
  // The render thread commits these while it renders the frame before.
  ovn::thread::ScopedLock lock(drawMutex_);
  time_ += step;
  if (const SceneEffectArea* area = SceneEffectArea::getInstance()) {
    wind_[0] = area->windCurveOffsetIntensity_;
    wind_[1] = area->windWaveIntensity_;
    windDirection_ = area->windDirection_;
  } else {
    // Without an area a light default wind blows along +x.
    wind_[0] = 0.2f;
    wind_[1] = 0.1f;
    windDirection_ = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  }
}

void ModelLighting::prepareRender(ovn::RenderContext&) { commit(); }

// Copies everything staged under one lock, so a draw does not see a setter's value before the next
// commit.
void ModelLighting::commit() {
  ovn::thread::ScopedLock lock(drawMutex_);
  committedTime_ = time_;
  committedAlbedoAlpha_ = albedoAlpha_;
  committedEmissive_ = emissive_;
  committedRim_ = rim_;
  committedWind_[0] = wind_[0];
  committedWind_[1] = wind_[1];
  committedWindDirection_ = windDirection_;
  // Compared before the assignment below, which would make the two equal and hide the change. A
  // handle that is no longer alive raises no flag; applyWithoutProbes tests for that itself.
  if (ibl_.block() != committedIbl_.block() && ibl_.isAlive()) iblChanged_.store(true);
  committedIbl_.assign(ibl_);
}

// ------------------------------------------------------------- draw side

void ModelLighting::beginMeshDraw(ovn::RenderContext& context, const ovn::Model* model, const Matrix4* world,
                                  const Matrix4* jointMatrices, const void* camera, const Vector4* externalPosition) {
  // Without a world matrix the block keeps its former contents.
  if (!world) return;
  // The camera arrives untyped and is cast without a check, so the caller must pass a RenderCamera
  // or null.
  apply(context, model, *world, jointMatrices, static_cast<const ovn::RenderCamera*>(camera), externalPosition);
}

void ModelLighting::beginDepthDraw(ovn::RenderContext& context, const ovn::Model* model, const Matrix4* world,
                                   const Matrix4* jointMatrices, const void* camera) {
  if (!world) return;
  applyWithoutProbes(context, model, *world, jointMatrices, static_cast<const ovn::RenderCamera*>(camera));
}

void ModelLighting::setMeshMatrix(ovn::RenderContext& context, const Matrix4& view, const Matrix4& projection,
                                  const Matrix4& meshWorld) {
  applyWorld(context, view, projection, meshWorld);
}

void ModelLighting::endMeshDraw(ovn::RenderContext& context, const ovn::Material*, const void*, const void*) {
  bindResources(context);
}

namespace {

// The render settings' colour (scaled, its w given), read as the scene's
// look may write it on the game's thread while the layer threads draw.
Vector4 colorSetting(const float (&color)[4], float scale, float w) {
  // The fourth component of the setting is not read; w comes from the caller.
  return Vector4{ovn::readSetting(color[0]) * scale, ovn::readSetting(color[1]) * scale,
                 ovn::readSetting(color[2]) * scale, w};
}

}  // namespace


namespace {

// The area's published look, copied under the look's lock: the swap writes it
// on the game thread while the layer threads fill their constants from it.
struct PublishedLook {
  // These values stand in when there is no area. By index, apply uses the intensities as probe
  // power, image lighting in mode 0, image lighting in mode 1, and skin light.
  float intensities[4] = {1.0f, 1.0f, 1.0f, 0.4f};
  Vector4 direction{0.0f, -1.0f, 0.0f, 0.0f};
  Vector4 bgColor{1.0f, 1.0f, 1.0f, 0.0f};
  Vector4 charaColor{1.0f, 1.0f, 1.0f, 0.0f};
  float charaDimming = 1.0f;
};

// Returns a copy, so the lock is held for the copying only and not while the block is filled.
PublishedLook readPublishedLook(const SceneEffectArea& area) {
  ovn::thread::ScopedLock lock(SceneEffectArea::lookLock());
  PublishedLook look;
  std::memcpy(look.intensities, area.publishedLightIntensities_, sizeof(look.intensities));
  look.direction = area.publishedLightDirection_;
  look.bgColor = area.publishedBgLightColor_;
  look.charaColor = area.publishedCharaLightColor_;
  look.charaDimming = area.charaDimmingFactor_;
  return look;
}

}  // namespace

// Writes the whole colour-draw block. The image lighting is chosen first, then one copy of the
// area's look feeds the probe, intensity, direction and colour values. The object part is written
// by the same function as in depth draws.
void ModelLighting::apply(ovn::RenderContext& context, const ovn::Model* model, const Matrix4& world,
                          const Matrix4* jointMatrices, const ovn::RenderCamera* camera,
                          const Vector4* externalPosition) {
  auto* block = static_cast<std::uint8_t*>(uniformParam(context));
  // Nothing is drawn without the render settings.
  const ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!block || !config) return;
  const ovn::RenderConfig& p = *config;
  const SceneEffectArea* area = SceneEffectArea::getInstance();

  putFloat(block, kShadowDarkness, ovn::readSetting(p.shadowDarkness));

  if (SHLightLoader::useProbeBuffer()) {
    ovn::SharedRef found;
    IBLDataLoader::find(found, translationOf(world));
    ovn::thread::ScopedLock lock(drawMutex_);
    if (auto* data = found.get<IBLDataLoader>()) {
      // The samplers are set again only when the chosen data differs from the last or when a depth
      // draw has cleared them, which forceIblBind_ records. An unchanged choice costs just the
      // lookup.
      if (found.block() != ibl_.block() || forceIblBind_.load()) {
        found.weakHandle(ibl_);
        forceIblBind_.store(false);
        if (model) {
          model->setSamplerTexture(specularSamplerId(), &data->specular());
          model->setSamplerTexture(irradianceSamplerId(), &data->irradiance());
        }
        // Replaced after the samplers point at the new pair, so the reference to the old pair is
        // not dropped while they still name its textures. The branch below keeps the same order.
        boundIbl_.assign(found);
      }
    } else {
      ibl_.release();
      if (model) {
        model->setSamplerTexture(specularSamplerId(), nullptr);
        model->setSamplerTexture(irradianceSamplerId(), nullptr);
      }
      boundIbl_.release();
    }
  }

  // One copy of the published look serves every part of the block.
  const PublishedLook look = area ? readPublishedLook(*area) : PublishedLook{};
  applySHLight(block, model, world, camera, externalPosition, look.intensities[0]);

  std::int32_t lights = 0;
  if (const ovn::RenderManager* manager = ovn::RenderManager::getInstance())
    if (manager->lightManager_) lights = manager->lightManager_->getRenderLightCount();
  // At least 1, also without a manager or lights: 0 gives 1, 3 gives 3.
  putInt(block, kClampDynamicLights, std::max(lights, 1));

  // Only mode 1 is dimmed. With intensities[2] = 0.8 and a dimming of 0.5 it gets 0.4; mode 0
  // takes intensities[1] undimmed, and any other mode, or no area, gets 1.
  const float m = area && lightingMode_ == 1 ? look.charaDimming : 1.0f;
  float intensity = 1.0f;
  if (area && lightingMode_ == 0) intensity = look.intensities[1];
  if (area && lightingMode_ == 1) intensity = look.intensities[2];
  putFloat(block, kIblIntensity, intensity * m);
  putFloat(block, kSkinLightIntensity, look.intensities[3]);
  putVector(block, kLightDir, look.direction);
  putFloat(block, kLightMapIntensity, ovn::readSetting(p.lightMapIntensity));
  putFloat(block, kLight0ShadowBias, 0.01f);

  if (features & 1) {
    ovn::Screen* screen = context.getScreen();
    const ovn::RenderManager* manager = ovn::RenderManager::getInstance();
    const bool textureSpace = manager && manager->shadowMatrixInTextureSpace_;
    // Maps clip x and y from -1..1 to texture 0..1 with y turned over: (-1, 1) goes to (0, 0) and
    // (1, -1) to (1, 1). It is multiplied last, and left out when the manager says the matrices
    // are in texture space already.
    const Matrix4 bias{{Vector4{0.5f, 0.0f, 0.0f, 0.0f}, Vector4{0.0f, -0.5f, 0.0f, 0.0f},
                        Vector4{0.0f, 0.0f, 1.0f, 0.0f}, Vector4{0.5f, 0.5f, 0.0f, 1.0f}}};
    for (std::uint32_t i = 0; i < 3; ++i) {
      // Identity remains when the context has no screen, so the block still receives defined
      // matrices.
      Matrix4 lightViewPrj = ovn::math::matrixIdentity();
      if (screen) screen->getShadowMatrix(lightViewPrj, static_cast<std::int32_t>(i));
      if (!textureSpace) lightViewPrj = ovn::math::matrixMultiply(lightViewPrj, bias);
      putMatrix(block, kLightViewPrj0 + 64 * i, lightViewPrj);
    }
    putVector(block, kShadowColor, colorSetting(p.shadowColor, 1.0f, 0.0f));
  }

  putInt(block, kFogEnabled, 1);
  putInt(block, kFogMode, 2);
  putVector(block, kFogColor, colorSetting(p.fogColor, 1.0f, 1.0f));
  putFloat(block, kFogDensity, ovn::readSetting(p.fogDensity) + kEpsilon);

  // The sky colour is dimmed with the model but not below half: a factor of 0.3 becomes 0.5, while
  // 0.8 stays.
  const float sky = std::max(m, 0.5f);
  putVector(block, kSkyColor, colorSetting(p.skyColor, sky, 0.0f));
  // Stored as a reciprocal. A bias of 0 gives 1 / 1.1920929e-7, about 8.4 million, instead of a
  // division by zero.
  putFloat(block, kSkyFogDensity, 1.0f / (ovn::readSetting(p.skyColorFogBias) + kEpsilon));

  const ovn::Screen* screen = context.getScreen();
  const float s = screen ? screen->exposure_.load(std::memory_order_relaxed) : 1.0f;
  const float a = ovn::readSetting(p.exposure);
  const float b = ovn::readSetting(p.maxLuminance);
  // With a = 2, s = 4 and b = 5 the block gets x = 2 / 4 = 0.5 and y = 2 / (4 * 25) = 0.02.
  // Without a screen s is 1.
  putVector(block, kExposure, Vector4{a / s, a / (s * b * b), 0.0f, 0.0f});

  applyObjectPart(block, model, world, jointMatrices, camera);

  // The committed copies are written, not the staged members, which the game side may be changing
  // for the next frame.
  putVector(block, kAppAlbedoAlpha, committedAlbedoAlpha_);
  putVector(block, kAppEmissive, committedEmissive_);
  putVector(block, kAppRim, committedRim_);
  // White for modes other than 0 and 1 and when there is no area.
  Vector4 ajust{1.0f, 1.0f, 1.0f, 0.0f};
  if (area && lightingMode_ == 0) ajust = look.bgColor;
  if (area && lightingMode_ == 1) ajust = look.charaColor;
  putVector(block, kAppAjustColor, ajust);
}

// The part that colour and depth draws share: time, matrices, joints and wind. Both must get it
// from here so that a model stands and bends alike in its shadow and in its colour pass.
void ModelLighting::applyObjectPart(std::uint8_t* block, const ovn::Model* model, const Matrix4& world,
                                    const Matrix4* jointMatrices, const ovn::RenderCamera* camera) {
  putFloat(block, kTime, committedTime_);
  putMatrix(block, kWorld, world);
  // Each model writes its own table; the shared one stays zero. A model's
  // shadow and its colour draw record on two layer threads at once, and
  // each reads the one table as it binds its parameters: the first draw of
  // a frame fills it under the lock, the second finds the same joints there
  // and writes nothing, so no draw reads a row while another writes it.
  if ((features & 4) && jointMatrices && model && ownsJointTable()) {
    ovn::thread::ScopedLock lock(drawMutex_);
    // The smaller count bounds the loop, as the model's joints and the table are sized separately;
    // joints beyond the table are not written.
    const std::uint32_t n = std::min(model->jointCount_, jointCount_);
    auto* out = reinterpret_cast<float*>(jointTable_);
    for (std::uint32_t i = 0; i < n; ++i) {
      const Matrix4& j = jointMatrices[i];
      for (int c = 0; c < 3; ++c) {
        // Stores each joint as three rows of four floats, the transpose of its matrix without the
        // constant fourth column, so the translation ends up in the fourth float of each row. For
        // joint 2 and c = 1 the row index is 3 * 2 + 1 = 7, which starts at float 28.
        const float values[4] = {(&j.row[0].x)[c], (&j.row[1].x)[c], (&j.row[2].x)[c], (&j.row[3].x)[c]};
        float* row = out + (3 * i + c) * 4;
        if (std::memcmp(row, values, sizeof values) != 0) std::memcpy(row, values, sizeof values);
      }
    }
  }
  // Without a camera the view, projection and combined matrices in the block are left as they
  // were.
  if (camera) {
    const Matrix4& view = camera->viewMatrix_;
    const Matrix4& projection = camera->projMatrix_;
    putMatrix(block, kViewI, ovn::math::matrixInverse(view));
    putMatrix(block, kViewPrj, ovn::math::matrixMultiply(view, projection));
    putMatrix(block, kView, view);
    putMatrix(block, kWvp, ovn::math::matrixMultiply(ovn::math::matrixMultiply(world, view), projection));
  }
  putVector(block, kWindIntensity, Vector4{committedWind_[0], committedWind_[1], 0.0f, 0.0f});
  // Turns the world wind direction into the model's own space through the inverse of world. Only
  // the 3x3 part applies, since a direction has no position.
  Vector4 direction = ovn::math::transform3x3(committedWindDirection_, ovn::math::matrixInverse(world));
  direction.w = 0.0f;
  putVector(block, kWindInverseDirection, direction);
  const SceneEffectArea* area = SceneEffectArea::getInstance();
  putFloat(block, kForceNearWidthWeight, area ? area->fovFactor_ : 0.0f);
}

// Writes the ambient light in one of two ways: from a probe volume, whose buffer bindResources
// binds later, or as seven constant vectors with the probe counts at zero. Without an area it
// writes nothing.
void ModelLighting::applySHLight(std::uint8_t* block, const ovn::Model* model, const Matrix4& world,
                                 const ovn::RenderCamera* camera, const Vector4* externalPosition, float shPower) {
  const SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area) return;
  if (SHLightLoader::useProbeBuffer()) {
    ovn::SharedRef volume;
    // With lookup on, the volume follows the model's position and is remembered for bindResources;
    // otherwise the one given to setSHLight is used. Either way volume holds a strong reference
    // while its data is read.
    if (probeLookup_) {
      SHLightLoader::find(volume, translationOf(world));
      ovn::thread::ScopedLock lock(drawMutex_);
      if (volume.block()) {
        volume.weakHandle(shLight_);
      } else {
        shLight_.release();
      }
    } else {
      currentSHLight(volume);
    }
    // Stays open until the function leaves, so position, size, counts and rotation below are all
    // read within one scope.
    SHLightLoader::ReadScope placement;
    if (const auto* data = volume.get<SHLightData>()) {
      const ovn::GpuBuffer* buffer = data->bufferResource();
      if (!buffer) {
        // A volume without a buffer counts as no probes. The function returns at once, so the
        // constant vectors are not written for this draw either.
        putUint(block, kSHProbeCountX, 0);
        return;
      }
      Vector4 centre{};
      if (camera) {
        const Matrix4 viewI = ovn::math::matrixInverse(camera->viewMatrix_);
        const Vector4& z = camera->viewMatrix_.row[2];
        centre = Vector4{viewI.row[3].x - 100.0f * z.x, viewI.row[3].y - 100.0f * z.y, viewI.row[3].z - 100.0f * z.z,
                         0.0f};
      }
      putVector(block, kSHCenterPosition, centre);
      putVector(block, kSHAreaPosition, *data->areaPosition());
      putVector(block, kSHAreaSize, *data->areaSize());
      putUint(block, kSHProbeCountX, data->probeCountX());
      putUint(block, kSHProbeCountY, data->probeCountY());
      putUint(block, kSHProbeCountZ, data->probeCountZ());
      putFloat(block, kSHInvRotationY, data->invRotationY());
      putFloat(block, kSHPower, shPower);
      putFloat(block, kSHCullRange, 200.0f);
      putFloat(block, kSHInvFadeOutRange, 0.025f);
      ovn::thread::ScopedLock lock(drawMutex_);
      if (probeBuffer_) {
        // The element count is the whole grid: 4 x 3 x 2 probes give 24. It is set together with
        // the buffer under the lock that bindResources takes to bind them.
        probeBuffer_->count_ = data->probeCountX() * data->probeCountY() * data->probeCountZ();
        probeBuffer_->buffer_ = *buffer;
      }
      return;
    }
  }

  const Vector4 zero{};
  putVector(block, kSHCenterPosition, zero);
  putVector(block, kSHAreaPosition, zero);
  putVector(block, kSHAreaSize, zero);
  putUint(block, kSHProbeCountX, 0);
  putUint(block, kSHProbeCountY, 0);
  putUint(block, kSHProbeCountZ, 0);
  putFloat(block, kSHInvRotationY, 0.0f);
  // Power is 1 here because shPower is handed to evaluateConstants below and so is already part of
  // the coefficients.
  putFloat(block, kSHPower, 1.0f);
  putFloat(block, kSHCullRange, 0.0f);
  putFloat(block, kSHInvFadeOutRange, 0.0f);
  // Materials without this feature bit get the zeroed probe values and no coefficients.
  if (!(features & 8)) return;

  // The configured defaults, or zeros without settings, stay in force unless the character light
  // gives a valid result.
  Vector4 constants[7] = {};
  if (const ovn::RenderConfig* config = ovn::RenderConfig::getInstance())
    std::memcpy(constants, config->defaultSHConstants, sizeof constants);
  const ovn::CharaLight* light = ovn::CharaLight::instance_;
  if (model && model->charaLightEnabled_ && light && light->getImageCount() > 0) {
    Vector4 position = translationOf(world);
    if (model->charaLightUseCenterJoint_) {
      const Vector4& o = model->charaLightJointOffset_;
      position = ovn::math::transform(Vector4{o.x, o.y, o.z, 1.0f}, world);
    }
    // An external position takes precedence over both the model's origin and the joint offset
    // computed above.
    if (model->charaLightUseExternalPosition_ && externalPosition) position = *externalPosition;
    const float power = shPower;
    Vector4 evaluated[7];
    bool ok = light->evaluateConstants(evaluated, nullptr, position, model->charaLightMask_, power);
    // When the position itself yields nothing, a second try is made at the point clampToVolumes
    // returns. Results go to a separate array, so a failure of both tries leaves the defaults
    // untouched.
    if (!ok) {
      Vector4 nearest;
      light->clampToVolumes(nearest, position);
      ok = light->evaluateConstants(evaluated, nullptr, nearest, model->charaLightMask_, power);
    }
    if (ok) std::memcpy(constants, evaluated, sizeof constants);
  }
  for (std::uint32_t i = 0; i < 7; ++i) putVector(block, kSHCoefficientsAR + 16 * i, constants[i]);
}

// The depth-draw variant: it looks up no image lighting and no probes, and it needs no render
// settings to fill the block.
void ModelLighting::applyWithoutProbes(ovn::RenderContext& context, const ovn::Model* model, const Matrix4& world,
                                       const Matrix4* jointMatrices, const ovn::RenderCamera* camera) {
  auto* block = static_cast<std::uint8_t*>(uniformParam(context));
  if (!block) return;
  {
    ovn::thread::ScopedLock lock(drawMutex_);
    // The textures stay bound only while the committed and the current data are both alive and no
    // change is flagged. Otherwise they are cleared and the change flag is consumed; forceIblBind_
    // then makes the next colour draw that finds data set them again, even if its choice is the
    // same.
    if (!(committedIbl_.isAlive() && ibl_.isAlive() && !iblChanged_.load())) {
      if (model) model->clearSamplerTextures();
      boundIbl_.release();
      iblChanged_.store(false);
      forceIblBind_.store(true);
    }
  }
  // A zero count alone marks the probes as absent; the other probe values in the block are not
  // refreshed here.
  putUint(block, kSHProbeCountX, 0);
  applyObjectPart(block, model, world, jointMatrices, camera);
}

void ModelLighting::applyWorld(ovn::RenderContext& context, const Matrix4& view, const Matrix4& projection,
                               const Matrix4& world) {
  auto* block = static_cast<std::uint8_t*>(uniformParam(context));
  if (!block) return;
  // Only these two matrices change per mesh. Every other constant, the wind direction in model
  // space included, stays as the model's draw wrote it.
  putMatrix(block, kWorld, world);
  putMatrix(block, kWvp, ovn::math::matrixMultiply(ovn::math::matrixMultiply(world, view), projection));
}

void ModelLighting::bindResources(ovn::RenderContext& context) {
  // Depends on apply having run first for this draw, since that is where the probe buffer's count
  // and buffer are set.
  if (!context.currentLayer_ || ovn::LayerManager::getIdOf(context.currentLayer_) < kResourceLayerFirst) return;
  {
    ovn::thread::ScopedLock lock(drawMutex_);
    // Skipped once the volume is gone, even though probeBuffer_ still holds the last buffer copied
    // into it. This lock ends before the look's lock is taken, so the two are not held together.
    if (shLight_.isAlive() && probeBuffer_) probeBuffer_->bind(context, probeBuffer_->buffer_.view_);
  }
  const SceneEffectArea* area = SceneEffectArea::getInstance();
  if (!area) return;
  // The hand-over swaps the textures in use on the game thread.
  ovn::thread::ScopedLock lock(SceneEffectArea::lookLock());
  if (area->specularIblInUse_) area->specularIblInUse_->bindPixelStage(context.getContext(), kSceneTextureSlot);
  // The fog map is an addition for low-quality models, in a slot of its own; the specular map
  // above is bound regardless of that setting.
  if (lowQualityModel() && area->fogIblInUse_)
    area->fogIblInUse_->bindPixelStage(context.getContext(), kLowQualitySceneTextureSlot);
}

}  // namespace vask
