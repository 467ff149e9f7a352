// The model lighting material: its 992-byte block and parameter table, the
// joint table, the per-draw fill with and without a scene-effect area, SH
// from a probe grid or from CharaLight, the IBL bindings and the pixel
// slots bound for the resource layers.
#include "game/resource/model_lighting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

#include "engine/app/root_task.h"
#include "engine/core/name_id.h"
#include "engine/model/model.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/light/chara_light.h"
#include "game/resource/ibl_data_loader.h"
#include "game/resource/sh_light_data.h"
#include "game/stage/scene_effect_area.h"
#include "platform/d3d11/inspect.h"
#include "tests/game/resource/light_data_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/sh_light_image_writer.h"

namespace vask {
namespace {

namespace d3d = platform::d3d11;
using ovn::SharedRef;
using ovn::math::Matrix4;
using ovn::math::Vector4;

// Fixture for the material tests. A test changes the area, the probe volumes or the material,
// calls apply, then reads the uniform block back by parameter name. The material is a member
// initialiser, so it is built before SetUp has started the device. The context needs the immediate
// context and is therefore emplaced in SetUp.
class ModelLightingTest : public test::LightDataTest {
protected:
  void SetUp() override {
    test::LightDataTest::SetUp();
    context_.emplace(immediate_, nullptr);
  }
  // The order matters: the material and the context go while the device, the loader and the render
  // config still exist, since the base TearDown destroys those. The model drops its texture
  // pointers, and the root task is destroyed if a test made one. CharaLight is reached through a
  // static instance, so its registrations are cleared here.
  void TearDown() override {
    material_.reset();
    context_.reset();
    model_.clearSamplerTextures();
    if (root_) root_->destroyNow();
    if (ovn::CharaLight::instance_) ovn::CharaLight::instance_->unregisterAll();
    test::LightDataTest::TearDown();
  }

  // The root is kept in root_ so that TearDown can destroy it. Call this once per test: a second
  // call would overwrite root_. The returned pointer is not owned by the caller.
  SceneEffectArea* makeArea() {
    root_ = ovn::RootTask::create();
    return SceneEffectArea::createInstance(root_);
  }
  // Needs context_, so it works from SetUp until TearDown. The pointer is fetched again for each
  // read instead of being kept across an apply.
  std::uint8_t* block() { return static_cast<std::uint8_t*>(material_->uniformParam(*context_)); }
  // Copying the bytes avoids reading a float through a byte pointer, which would break the
  // aliasing rules.
  float floatAt(const char* name) {
    float v;
    std::memcpy(&v, block() + ModelLighting::offsetOf(name), 4);
    return v;
  }
  // Also serves to see the raw bits of a field, whatever its type, as when a test looks for its
  // fill pattern.
  std::uint32_t uintAt(const char* name) {
    std::uint32_t v;
    std::memcpy(&v, block() + ModelLighting::offsetOf(name), 4);
    return v;
  }
  // Reads 16 bytes. For a matrix parameter that is row 0, so a test that needs another row copies
  // all 64 bytes itself.
  Vector4 vectorAt(const char* name) {
    Vector4 v;
    std::memcpy(&v, block() + ModelLighting::offsetOf(name), 16);
    return v;
  }
  // Commit comes first because the setters change game-side values and the fill works from the
  // committed ones. Without a camera or joints, null is passed on to the material.
  void apply(const Matrix4& world, const ovn::RenderCamera* camera = nullptr, const Matrix4* joints = nullptr) {
    material_->commit();
    material_->apply(*context_, &model_, world, joints, camera, nullptr);
  }
  enum class SHProbeBlockKind { Grid3D, Flat };
  // A volume of 2 x 1 x 3 cells (a 3D grid, or a 2D one that makes no
  // buffer) with half extents 2, centred at the origin, created and enabled.
  SharedRef gridVolume(SHProbeBlockKind kind = SHProbeBlockKind::Grid3D);
  std::optional<ovn::RenderContext> context_;
  std::unique_ptr<ModelLighting> material_ = std::make_unique<ModelLighting>();
  ovn::Model model_;
  ovn::RootTask* root_ = nullptr;
};

// Writes a one-block volume image to a memory file, loads it and creates its resource. The load
// finishes in settle, so createResource must come after it. The caller holds the returned
// reference, and the volume can be found for as long as a reference lives.
SharedRef ModelLightingTest::gridVolume(SHProbeBlockKind kind) {
  ovn::test::SHProbeBlockSpec grid;
  grid.kind = kind == SHProbeBlockKind::Grid3D ? 2 : 1;
  grid.extents[0] = grid.extents[1] = grid.extents[2] = 2.0f;
  grid.cells[0] = 2;
  grid.cells[1] = 1;
  grid.cells[2] = 3;
  ovn::test::SHVolumeSpec volume;
  volume.blocks.push_back(grid);
  const char* path = kind == SHProbeBlockKind::Grid3D ? "shdata/grid.shlt" : "shdata/flat.shlt";
  addFile(path, ovn::test::writeSHLightImage({volume}));
  SharedRef ref;
  SHLightLoader::create(ref);
  auto* data = ref.get<SHLightData>();
  data->load(path);
  settle();
  // The result differs by kind: a 3D grid yields a probe buffer and true, the flat one false. The
  // flat volume is still enabled, so it can be chosen without having a buffer.
  EXPECT_EQ(data->createResource(0), kind == SHProbeBlockKind::Grid3D);
  data->setEnabled(true);
  data->setMatrix(ovn::math::matrixIdentity());
  return ref;
}

TEST_F(ModelLightingTest, TheBlockHoldsItsFiftyOneParametersAtTheirOffsets) {
  EXPECT_EQ(material_->uniformSize, 992u);
  ASSERT_EQ(material_->params.size(), 51u);
  struct Case {
    const char* name;
    std::uint64_t offset;
    std::uint32_t size;
  };
  // The last entry closes the block: jointTable starts at 976 and takes 16 bytes, which ends at
  // 992.
  const Case cases[] = {{"viewI", 0, 64},        {"world", 256, 64},   {"wvp", 320, 64},
                        {"SHCoefficientsC", 496, 16}, {"LightDir", 960, 16}, {"jointTable", 976, 16}};
  for (const Case& c : cases) {
    const std::uint32_t id = ovn::crc32String(c.name);
    const auto it = std::find_if(material_->params.begin(), material_->params.end(),
                                 [id](const ovn::MaterialBase::MaterialParam& p) { return p.nameId == id; });
    ASSERT_NE(it, material_->params.end()) << c.name;
    EXPECT_EQ(it->location, c.offset) << c.name;
    EXPECT_EQ(it->size, c.size) << c.name;
    // With external 0 the location is a byte offset into the block. Once a joint table is
    // allocated, that entry turns to external 1 and its location becomes an address.
    EXPECT_EQ(it->external, 0) << c.name;
  }
  for (const ModelLighting::ParameterSpec& p : ModelLighting::kParameters) EXPECT_LE(p.offset + p.size, 992u) << p.name;
  const auto& perObject = material_->parameterNameMap();
  EXPECT_EQ(perObject.size(), 3u);
  EXPECT_EQ(perObject.count(ovn::crc32String("ClampDynamicLights")), 1u);
}

TEST_F(ModelLightingTest, TheJointTableIsAllocatedOncePerCountAndFilledTransposed) {
  const std::uint8_t* shared = material_->jointTable_;
  material_->resizeJointTable(8);  // the shared table is in use: allocates
  const std::uint8_t* owned = material_->jointTable_;
  EXPECT_NE(owned, shared);
  material_->resizeJointTable(8);
  EXPECT_EQ(material_->jointTable_, owned);
  material_->resizeJointTable(2);
  // Each joint takes three rows of four floats, 48 bytes, so two joints need 96.
  EXPECT_EQ(material_->jointTableBytes_, 96u);
  const std::uint32_t id = ovn::crc32String("jointTable");
  for (const auto& p : material_->params) {
    if (p.nameId != id) continue;
    EXPECT_EQ(p.external, 1);
    EXPECT_EQ(p.size, 96u);
    EXPECT_EQ(p.location, reinterpret_cast<std::uint64_t>(material_->jointTable_));
  }
  model_.jointCount_ = 2;
  Matrix4 joints[2];
  for (int j = 0; j < 2; ++j) {
    // Each element encodes its origin as joint x 100 + row x 10 + column, so a value found in the
    // table tells where it came from: 132 is joint 1, row 3, column 2.
    for (int r = 0; r < 4; ++r) joints[j].row[r] = Vector4{j * 100.0f + r * 10.0f, j * 100.0f + r * 10.0f + 1.0f,
                                                          j * 100.0f + r * 10.0f + 2.0f, 0.0f};
  }
  apply(ovn::math::matrixIdentity(), nullptr, joints);
  const auto* table = reinterpret_cast<const float*>(material_->jointTable_);
  // Joint 1, row 2 (column z of the matrix): (102, 112, 122, 132).
  EXPECT_FLOAT_EQ(table[(3 * 1 + 2) * 4 + 0], 102.0f);
  EXPECT_FLOAT_EQ(table[(3 * 1 + 2) * 4 + 3], 132.0f);
  // Joint 0, table row 1, element 2 comes from matrix row 2, column 1, hence 21. An untransposed
  // copy would give 12.
  EXPECT_FLOAT_EQ(table[(3 * 0 + 1) * 4 + 2], 21.0f);
}

TEST_F(ModelLightingTest, WithoutAnAreaTheNeutralValuesAndTheCameraAreWritten) {
  material_->lightingMode_ = 1;
  // Fills the block with a known pattern, so a field that apply leaves alone still reads
  // 0x7F7F7F7F afterwards.
  std::memset(block(), 0x7F, 992);
  ovn::RenderCamera camera;
  // The view moves points by +5 in z, which puts the eye at z = -5. The projection doubles x, so a
  // missing or misplaced factor shows up in wvp.
  camera.viewMatrix_ = ovn::math::translationMatrix(Vector4{0.0f, 0.0f, 5.0f, 0.0f});
  camera.projMatrix_ = ovn::math::matrixIdentity();
  camera.projMatrix_.row[0].x = 2.0f;
  const Matrix4 world = ovn::math::translationMatrix(Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  apply(world, &camera);
  EXPECT_FLOAT_EQ(floatAt("IBLIntensity"), 1.0f);
  EXPECT_FLOAT_EQ(floatAt("SkinLightIntensity"), 0.4f);
  EXPECT_FLOAT_EQ(vectorAt("LightDir").y, -1.0f);
  const Vector4 ajust = vectorAt("AppAjustColor");
  EXPECT_FLOAT_EQ(ajust.x, 1.0f);
  EXPECT_FLOAT_EQ(ajust.w, 0.0f);
  EXPECT_EQ(uintAt("ClampDynamicLights"), 1u);
  EXPECT_EQ(uintAt("MayaHwFogEnabled"), 1u);
  EXPECT_EQ(uintAt("MayaHwFogMode"), 2u);
  EXPECT_EQ(uintAt("MayaHwFogStart"), 0x7F7F7F7Fu);  // not written
  EXPECT_EQ(uintAt("SHProbeCountX"), 0x7F7F7F7Fu);   // no area: no SH part
  EXPECT_FLOAT_EQ(floatAt("ForceNearWidthWeight"), 0.0f);
  // wvp = world x view x projection: the point (0, 0, 0) goes to (2, 2, 8).
  Matrix4 wvp;
  // Translation sits in row 3, as vectors are rows. Traced: x = 1 x 2 = 2 and z = 3 + 5 = 8.
  std::memcpy(&wvp, block() + ModelLighting::offsetOf("wvp"), 64);
  EXPECT_FLOAT_EQ(wvp.row[3].x, 2.0f);
  EXPECT_FLOAT_EQ(wvp.row[3].z, 8.0f);
  // viewI holds the eye: (0, 0, -5).
  EXPECT_FLOAT_EQ(vectorAt("viewI").x, 1.0f);
  Matrix4 viewI;
  std::memcpy(&viewI, block() + ModelLighting::offsetOf("viewI"), 64);
  EXPECT_FLOAT_EQ(viewI.row[3].z, -5.0f);
}

TEST_F(ModelLightingTest, AreaPresetsScaleTheSkyNoLowerThanHalf) {
  SceneEffectArea* area = makeArea();
  ASSERT_NE(area, nullptr);
  // Lies below one half on purpose, so that the lower bound on the sky multiplier takes effect.
  area->charaDimmingFactor_ = 0.2f;
  area->publishedLightIntensities_[1] = 3.0f;
  area->publishedLightIntensities_[2] = 2.0f;
  area->publishedCharaLightColor_ = Vector4{0.5f, 0.25f, 0.125f, 0.0f};
  const ovn::RenderConfig& defaults = *ovn::RenderConfig::getInstance();
  struct Case {
    std::int32_t mode;
    float ibl;
    float sky;  // multiplier of the sky colour
    float ajustX;
  };
  // Mode 0 shows light intensity 1 unchanged. In mode 1 the IBL value 0.4 equals intensity 2 times
  // the dimming factor, 2 x 0.2, while the sky stops at 0.5 instead of 0.2 and the colour is the
  // published one. Mode 2 gives neutral values although an area exists.
  const Case cases[] = {{0, 3.0f, 1.0f, 1.0f}, {1, 0.4f, 0.5f, 0.5f}, {2, 1.0f, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    material_->lightingMode_ = c.mode;
    apply(ovn::math::matrixIdentity());
    EXPECT_FLOAT_EQ(floatAt("IBLIntensity"), c.ibl) << c.mode;
    EXPECT_FLOAT_EQ(vectorAt("SkyColor").x, defaults.skyColor[0] * c.sky) << c.mode;
    EXPECT_FLOAT_EQ(vectorAt("AppAjustColor").x, c.ajustX) << c.mode;
  }
}

TEST_F(ModelLightingTest, OutsideEveryVolumeTheSceneDefaultSHIsWritten) {
  // The published intensity differs from 1, so the SHPower check below shows that it is not
  // applied to the scene default.
  makeArea()->publishedLightIntensities_[0] = 3.0f;
  apply(ovn::math::matrixIdentity());
  EXPECT_EQ(uintAt("SHProbeCountX"), 0u);
  EXPECT_FLOAT_EQ(floatAt("SHPower"), 1.0f);
  const ovn::RenderConfig& defaults = *ovn::RenderConfig::getInstance();
  // Checks the first and the last of the seven constant rows, which catches a copy that is shifted
  // or too short.
  EXPECT_FLOAT_EQ(vectorAt("SHCoefficientsAR").w, defaults.defaultSHConstants[0][3]);
  EXPECT_FLOAT_EQ(vectorAt("SHCoefficientsC").w, defaults.defaultSHConstants[6][3]);
}

TEST_F(ModelLightingTest, AVolumeWithAGridFeedsTheProbeConstantsAndBuffer) {
  makeArea()->publishedLightIntensities_[0] = 3.0f;
  SharedRef volume = gridVolume();
  // The volume spans -2 to 2 on each axis, so a model at x = 0.5 lies inside it.
  apply(ovn::math::translationMatrix(Vector4{0.5f, 0.0f, 0.0f, 0.0f}));
  // Probes sit on the cell corners, one more than the cells per axis: 2 x 1 x 3 cells give 3 x 2 x
  // 4 probes, the 24 entries of the buffer.
  EXPECT_EQ(uintAt("SHProbeCountX"), 3u);
  EXPECT_EQ(uintAt("SHProbeCountY"), 2u);
  EXPECT_EQ(uintAt("SHProbeCountZ"), 4u);
  // The full size, twice the half extent of 2.
  EXPECT_FLOAT_EQ(vectorAt("SHAreaSize").x, 4.0f);
  EXPECT_FLOAT_EQ(floatAt("SHPower"), 3.0f);
  EXPECT_FLOAT_EQ(floatAt("SHCullRange"), 200.0f);
  EXPECT_FLOAT_EQ(floatAt("SHInvFadeOutRange"), 0.025f);
  ASSERT_NE(material_->probeBuffer(), nullptr);
  EXPECT_EQ(material_->probeBuffer()->count_, 24u);
  SharedRef chosen;
  material_->currentSHLight(chosen);
  EXPECT_EQ(chosen.get<SHLightData>(), volume.get<SHLightData>());

  // A chosen volume without a buffer: only the X count changes.
  volume.release();
  // This reference also keeps the grid volume alive, so releasing the first one is not enough.
  chosen.release();
  SharedRef flat = gridVolume(SHProbeBlockKind::Flat);
  // With the lookup off, apply keeps the volume handed over by setSHLight instead of searching by
  // position.
  material_->probeLookup_ = false;
  material_->setSHLight(flat);
  apply(ovn::math::matrixIdentity());
  EXPECT_EQ(uintAt("SHProbeCountX"), 0u);
  // Left over from the grid's apply above, so this check depends on both parts sharing one
  // material.
  EXPECT_EQ(uintAt("SHProbeCountY"), 2u);
  EXPECT_FLOAT_EQ(floatAt("SHPower"), 3.0f);
}

TEST_F(ModelLightingTest, LowQualityModelTakesTheCoefficientsFromCharaLight) {
  setLowQualityModel(true);
  makeArea()->publishedLightIntensities_[0] = 2.0f;
  ovn::test::SHProbeBlockSpec probe;
  probe.probes = ovn::test::shConstantProbe(1.0f, 0.5f, 0.25f);
  ovn::test::SHVolumeSpec volume;
  volume.extents[0] = volume.extents[1] = volume.extents[2] = 10.0f;
  volume.blocks.push_back(probe);
  probe.extents[0] = probe.extents[1] = probe.extents[2] = 10.0f;
  // push_back stored a copy, so the extents set afterwards reach the volume through this second
  // assignment.
  volume.blocks[0] = probe;
  addFile("shdata/cpu.shlt", ovn::test::writeSHLightImage({volume}));
  SharedRef ref;
  SHLightLoader::create(ref);
  ref.get<SHLightData>()->load("shdata/cpu.shlt");
  settle();
  ASSERT_TRUE(ref.get<SHLightData>()->createResource(0));
  ref.get<SHLightData>()->setEnabled(true);

  ovn::CharaLight* light = ovn::CharaLight::instance_;
  Vector4 expected[7];
  // Uses the inputs the material is expected to use: the world origin, the model's light mask and
  // the published intensity of 2.
  ASSERT_TRUE(light->evaluateConstants(expected, nullptr, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, model_.charaLightMask_, 2.0f));
  apply(ovn::math::matrixIdentity());
  EXPECT_EQ(uintAt("SHProbeCountX"), 0u);
  EXPECT_FLOAT_EQ(vectorAt("SHCoefficientsAR").w, expected[0].w);
  EXPECT_FLOAT_EQ(vectorAt("SHCoefficientsAB").w, expected[2].w);
  // Guards the checks above: if CharaLight's result equalled the scene default, they would pass
  // without its coefficients being used.
  EXPECT_NE(expected[0].w, ovn::RenderConfig::getInstance()->defaultSHConstants[0][3]);

  // Switching the light off on the model brings back the scene default, though the volume is still
  // there.
  model_.charaLightEnabled_ = false;
  apply(ovn::math::matrixIdentity());
  EXPECT_FLOAT_EQ(vectorAt("SHCoefficientsAR").w, ovn::RenderConfig::getInstance()->defaultSHConstants[0][3]);
}

TEST_F(ModelLightingTest, TheAreaIblIsBoundToTheModelAndDroppedWhenItGoes) {
  addFile("ibl/spe.mds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
  addFile("ibl/irr.mds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
  SharedRef ibl;
  IBLDataLoader::create(ibl);
  auto* data = ibl.get<IBLDataLoader>();
  data->load("ibl/spe.mds", "ibl/irr.mds");
  settle();
  // A box of size 4 around the origin contains the model, whose world matrix is the identity.
  data->setArea(Vector4{4.0f, 4.0f, 4.0f, 0.0f}, ovn::math::matrixIdentity());
  data->setActive(true);
  const std::uint32_t specular = ovn::crc32String("ibl_spe_common");
  const std::uint32_t irradiance = ovn::crc32String("ibl_irr_common");

  apply(ovn::math::matrixIdentity());
  EXPECT_EQ(model_.samplerTexture(specular), &data->specular());
  EXPECT_EQ(model_.samplerTexture(irradiance), &data->irradiance());
  material_->commit();
  EXPECT_TRUE(material_->iblChanged_.load());

  // The material's own reference keeps the bound data alive.
  ibl.release();
  EXPECT_EQ(model_.samplerTexture(specular), &data->specular());
  // Last use of data: the next apply drops the material's reference, which destroys the loader
  // object. The registry count of zero below confirms it.
  data->setActive(false);
  apply(ovn::math::matrixIdentity());
  EXPECT_EQ(model_.samplerTexture(specular), nullptr);
  EXPECT_EQ(model_.samplerTexture(irradiance), nullptr);
  EXPECT_EQ(IBLDataLoader::registryCount(), 0u);
}

TEST_F(ModelLightingTest, ResourceLayersGetTheSceneTexturesInSlotsFourteenAndSix) {
  SceneEffectArea* area = makeArea();
  ovn::Texture spe, fog;
  addFile("scene/spe.dds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
  addFile("scene/fog.dds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
  spe.load("scene/spe.dds");
  fog.load("scene/fog.dds");
  settle();
  // The textures take their loaded state here, so this has to follow settle.
  spe.updateWhenLoaded();
  fog.updateWhenLoaded();
  area->specularIblInUse_ = &spe;
  area->fogIblInUse_ = &fog;
  ovn::LayerListElement layer;
  // Issues a draw in order to read which pixel slots were bound at that moment. No vertex shader
  // is set, so the resulting error is declared as expected. Clearing the state afterwards keeps
  // one case's bindings out of the next.
  auto boundSlots = [&] {
    d3d::ExpectErrors probe({d3d::ErrorCode::DrawWithoutVertexShader});
    immediate_->draw(3, 0);
    std::vector<std::uint32_t> slots;
    if (const auto draw = d3d::lastDraw(immediate_)) {
      for (const auto& [s, view] : draw->ps.resources) slots.push_back(s);
    }
    immediate_->clearState();
    return slots;
  };
  struct Case {
    std::int32_t layer;
    bool lowQuality;
    std::vector<std::uint32_t> slots;
  };
  // The expected slots grow with the layer: none for 10, slot 14 for 11, both for 12. Layer 12
  // runs with low quality on, so that setting does not suppress its bindings.
  const Case cases[] = {{10, true, {}}, {11, false, {14}}, {12, true, {6, 14}}};
  for (const Case& c : cases) {
    layer.id = c.layer;
    context_->currentLayer_ = &layer;
    setLowQualityModel(c.lowQuality);
    material_->bindResources(*context_);
    EXPECT_EQ(boundSlots(), c.slots) << c.layer;
  }
  // The layer and both textures are locals, while the context and the area live until TearDown, so
  // the pointers to them are cleared first.
  context_->currentLayer_ = nullptr;
  area->specularIblInUse_ = nullptr;
  area->fogIblInUse_ = nullptr;
}

// The render thread commits a frame's values while the game side steps the
// next: the game-side time, tints and wind are never copied half written.
TEST_F(ModelLightingTest, TheRendererCommitsWhileTheGameSideSteps) {
  constexpr int kSteps = 2000;
  std::atomic<int> torn{0};
  std::thread game([this] {
    for (int i = 0; i < kSteps; ++i) {
      material_->update(1.0f / 30.0f);
      const float v = static_cast<float>(i);
      // Equal components make a torn copy visible: a commit that mixed two steps would hold
      // different numbers in x and z.
      material_->setRim(Vector4{v, v, v, 0.0f});
      material_->setEmissive(Vector4{v, v, v, v});
      material_->setAlbedoAlpha(Vector4{v, v, v, v});
    }
  });
  for (int i = 0; i < kSteps; ++i) {
    material_->commit();
    const Vector4 rim = material_->committedRim_;
    const Vector4 emissive = material_->committedEmissive_;
    // The rim is set with w = 0, yet the committed w must be at least 1e-6, so a rim whose w was
    // not raised is counted as well.
    if (rim.x != rim.z || rim.w < 1e-6f || emissive.x != emissive.w) torn.fetch_add(1);
  }
  game.join();
  // After the join no writer is left, so this commit picks up the last step: 1999 for the rim, and
  // 2000 / 30, about 66.67, for the time. The time is a sum of rounded floats, hence the
  // tolerance.
  material_->commit();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_FLOAT_EQ(material_->committedRim_.x, static_cast<float>(kSteps - 1));
  EXPECT_NEAR(material_->committedTime_, kSteps / 30.0f, 1e-2f);
}

}  // namespace
}  // namespace vask
