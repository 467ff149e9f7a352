/*
 * Tests the render settings record RenderConfig: its construction values, the screen layout, the
 * effect operations, the debug window items and its lifetime. Hook functions take the place of the
 * rest of the renderer and write what they receive into variables of this file, which the tests
 * then compare. Creating the record already computes the layout and builds the debug folders, so a
 * graphics context or debug window that a test needs at that point has to be installed before
 * makeConfig(). The record, the graphics context and both hook tables are global, so the fixture
 * clears the hooks before a test and tears everything down after it.
 */
#include "engine/render/config/render_config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/frame/render_manager.h"
#include "tests/platform/d3d11/validation_check.h"

namespace ovn {
namespace {

// What the installed hooks saw, in call order.
std::vector<std::string> calls;
// -1 stands for "hook not called"; the tests only apply positive exposures, so a call can't be
// mistaken for it.
float sceneExposure = -1.0f;
// The record's own member as it stood while resetExposure ran. It shows whether setAutoExposure()
// calls the hook before or after it stores the new value.
bool autoExposureAtReset = false;
// What the worldToScreen hook answers, whatever point it is asked about: x and y in pixels of the
// 2D size, z the depth.
math::Vector4 projected;

// Stand-ins for textures: the record only passes the pointers on.
int sceneTableObject = 0;
// A second object gives the two tables different addresses, so a test can tell which one was
// returned.
int drawHelperTableObject = 0;
// The pointer really addresses an int. It may be compared and handed on, but must not be
// dereferenced as a Texture.
Texture* const sceneTable = reinterpret_cast<Texture*>(&sceneTableObject);
Texture* const drawHelperTable = reinterpret_cast<Texture*>(&drawHelperTableObject);

// The lambdas capture nothing, so all they record goes into the variables above. The debug window
// hooks are not touched, which lets a test combine this with installDebugWindow() in either order.
void installRecordingHooks() {
  RenderConfig::hooks.resetExposure = [](bool autoExposure) {
    calls.push_back(autoExposure ? "resetExposure(true)" : "resetExposure(false)");
    // Reads the singleton without a check, so this hook may only run while a record exists.
    autoExposureAtReset = RenderConfig::getInstance()->autoExposure;
  };
  RenderConfig::hooks.requestColorFilterClear = [] { calls.push_back("requestColorFilterClear"); };
  // The log gets the name without the number; the value goes into sceneExposure, so call order can
  // be compared as plain strings and the float separately.
  RenderConfig::hooks.setSceneExposure = [](float exposure) {
    calls.push_back("setSceneExposure");
    sceneExposure = exposure;
  };
  RenderConfig::hooks.worldToScreen = [](const math::Vector4&) { return projected; };
  RenderConfig::hooks.colorGradingTable = [] { return drawHelperTable; };
}

// gtest makes a new fixture object for each test, but the singletons and hook tables outlive it.
// SetUp() and TearDown() are what keep one test's hooks, sizes and settings out of the next.
class RenderConfigTest : public ::testing::Test {
protected:
  // Begins with the fixture object, before SetUp(), and is evaluated at the end of TearDown(), so
  // it spans the whole test including the destruction of both singletons.
  platform::d3d11::ValidationWatch validation_;

  void SetUp() override {
    // Emptied before a record can exist, since creation uses the hooks at once to build folders
    // and register for resizes.
    RenderConfig::hooks = {};
    GraphicsContext::resizeHooks = {};
    calls.clear();
    sceneExposure = -1.0f;
    projected = {};
  }
  void TearDown() override {
    // The record goes first, while the hooks are still installed: destroying it deletes its debug
    // folder through deleteFolder and takes back its resize notification. With the hooks emptied
    // earlier, that path would not be exercised. Destroying when no record exists is allowed, so
    // tests may destroy it themselves.
    RenderConfig::destroy();
    GraphicsContext::destroy();
    RenderConfig::hooks = {};
    GraphicsContext::resizeHooks = {};
    // Comes last so that errors raised during the destruction above are looked at too.
    d3d11_test::expectOnlyExpectedErrors(validation_);
  }

  // A graphics context holding only the sizes the record reads.
  static GraphicsContext* makeContext(std::uint32_t width, std::uint32_t height, std::uint32_t width2D,
                                      std::uint32_t height2D) {
    // Tests may keep the returned pointer and change the sizes later. Writing them does not by
    // itself update a record's layout; that takes a new record, updateScreenLayout() or the resize
    // notification.
    GraphicsContext::create();
    GraphicsContext* context = GraphicsContext::getInstance();
    context->renderWidth_ = width;
    context->renderHeight_ = height;
    context->width2D_ = width2D;
    context->height2D_ = height2D;
    return context;
  }
  // create() keeps a record that already exists, so a second call returns the same one with its
  // changed values. A test that wants fresh defaults must destroy the old record first.
  static RenderConfig* makeConfig() {
    RenderConfig::create();
    return RenderConfig::getInstance();
  }
};

// Compares as many floats as the list holds and no more, so a shorter list checks just the front
// of an array. The array must have at least that many elements.
void expectFloats(const float* actual, std::initializer_list<float> expected, const char* what) {
  int i = 0;
  // The macro evaluates actual[i++] once, before the message is built, so i has already moved on
  // and i - 1 names the element that was compared.
  for (float value : expected) EXPECT_FLOAT_EQ(actual[i++], value) << what << " [" << i - 1 << "]";
}

// ---------------------------------------------------------------- without the rest of the renderer

void installDebugWindow();

TEST_F(RenderConfigTest, FolderOperationsWithoutTheDebugWindowDoNothing) {
  // No debug window, then one that cannot make the "Render" folder.
  for (bool window : {false, true}) {
    // The first pass runs with the empty table from SetUp(); the second has a window whose
    // addFolder fails.
    if (window) {
      installDebugWindow();
      // Only addFolder is replaced. The recording addItem stays installed and would dereference
      // the null folder, so an attempt to add items after the failure does not pass unnoticed.
      RenderConfig::hooks.debugWindow.addFolder = [](MindowsFolder*, const char*) -> MindowsFolder* {
        return nullptr;
      };
    }
    RenderConfig* config = makeConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->debugFolder, nullptr) << window;
    EXPECT_EQ(config->layerFolder, nullptr) << window;
    // Starts at 1 so that a write of 0 by a layer call without a folder would be seen below.
    std::uint8_t flag = 1;
    config->addLayerSwitch(&flag, "3D Object", nullptr, nullptr);
    config->addLayerSwitch(nullptr, "3D Object", nullptr, nullptr);
    config->clearLayerFolder();
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(config->layerFolder, nullptr);
    // Needed inside the loop: create() would otherwise keep this record, and the second pass would
    // never construct one under the changed hooks.
    RenderConfig::destroy();
  }
}

TEST_F(RenderConfigTest, WithoutGraphicsContextTheLayoutStaysZero) {
  RenderConfig* config = makeConfig();
  for (float value : config->screenLayout) EXPECT_EQ(value, 0.0f);
  // Construction skipped the layout for lack of a context; the explicit call must take the same
  // way out and not write either.
  config->updateScreenLayout();
  for (float value : config->screenLayout) EXPECT_EQ(value, 0.0f);
}

TEST_F(RenderConfigTest, RadialBlurThatCannotBeProjectedChangesNothing) {
  RenderConfig* config = makeConfig();
  // A point on screen with a depth below 1, so the projection itself gives no reason to refuse.
  // What stops the blur is first the missing hook and then the missing context.
  projected = {100.0f, 100.0f, 0.5f, 1.0f};
  // No screen projection installed.
  makeContext(1920, 1080, 1920, 1080);
  config->startRadialBlur({}, 5.0f, 1.0f, 2.0f, 0.5f);
  EXPECT_FALSE(config->radialBlurEnable);
  // A projection, but no graphics context for the 2D size.
  installRecordingHooks();
  // The projected pixels are divided by the 2D size, which comes from the context; without one no
  // centre can be computed.
  GraphicsContext::destroy();
  config->startRadialBlur({}, 5.0f, 1.0f, 2.0f, 0.5f);
  EXPECT_FALSE(config->radialBlurEnable);
  EXPECT_FLOAT_EQ(config->radialBlurCenter[0], 0.5f);
}

TEST_F(RenderConfigTest, HooksNotInstalledAreSkipped) {
  RenderConfig* config = makeConfig();
  config->exposure = 2.0f;
  // Auto exposure is off, so the callback gets as far as applying the exposure and meets the hook
  // that isn't there.
  config->onExposureChanged();
  config->setAutoExposure(true);
  // With both arguments true the reset covers exposure, so autoExposure has to be off afterwards
  // despite the setAutoExposure(true) before it.
  config->resetEffects(true, true);
  EXPECT_FALSE(config->autoExposure);
  // No scene table is set, so the lookup falls through to the colorGradingTable hook, and without
  // that hook the answer is null.
  EXPECT_EQ(config->getColorGradingLut(), nullptr);
}

TEST_F(RenderConfigTest, NullDamageParametersLeaveTheirMembers) {
  RenderConfig* config = makeConfig();
  // Null for the parameters or the colour means "keep the present value"; here these are the
  // construction values. The switch, weight and fade are stored regardless.
  config->setDamageEffect(true, 0.25f, nullptr, nullptr, 3.0f);
  EXPECT_TRUE(config->damageEnable);
  EXPECT_FLOAT_EQ(config->damageWeight, 0.25f);
  expectFloats(config->damageParam, {0.0f, 0.7f}, "DamageParam");
  expectFloats(config->damageColor, {0.0f, 0.0f, 0.0f, 1.0f}, "DamageColor");
  // The single fade argument fills both floats.
  expectFloats(config->damageFade, {3.0f, 3.0f}, "fade");
}

// ---------------------------------------------------------------- defaults

TEST_F(RenderConfigTest, DefaultSwitches) {
  const RenderConfig* c = makeConfig();
  // Each row carries its label, and the loop below uses EXPECT, so one run reports all members
  // that differ and not just the first.
  struct Case {
    const char* label;
    bool actual;
    bool expected;
  };
  const Case cases[] = {
      {"FlustumCulling", c->flustumCulling, true},
      {"ReductionBuffer", c->reductionBuffer, false},
      {"ForceReductEffect", c->forceReductEffect, false},
      {"EnablePostFx", c->enablePostFx, false},
      {"postFxSuppressed", c->postFxSuppressed, false},
      {"EnableFXAA", c->enableFXAA, true},
      {"BloomEnable", c->bloomEnable, false},
      {"GaussEnable", c->gaussEnable, true},
      {"AutoExposure", c->autoExposure, false},
      {"ColorFilterEnable", c->colorFilterEnable, true},
      {"GodrayEnable", c->godrayEnable, false},
      {"EdgeBloom Enable", c->edgeBloomEnable, false},
      {"SSLR Enable", c->sslrEnable, true},
      {"EZDOF Enable", c->ezdofEnable, false},
      {"2D BLUR Enable", c->blur2DEnable, false},
      {"NegaPosi Enable", c->negaPosiEnable, false},
      {"ColorShift Enable", c->colorShiftEnable, false},
      {"ColorMtxEnable", c->colorMtxEnable, true},
      {"HazeEnable", c->hazeEnable, false},
      {"DamageEnable", c->damageEnable, false},
      {"RADIAL BLUR Enable", c->radialBlurEnable, false},
      {"HIT BLUR Enable", c->hitBlurEnable, false},
      {"Silhouette Enable", c->silhouetteEnable, true},
      {"Silhouette Blink", c->silhouetteBlink, true},
      {"Silhouette MaskBlink", c->silhouetteMaskBlink, true},
      {"Silhouette MaskOnlyHidden", c->silhouetteMaskOnlyHidden, false},
      {"Silhouette DrawAlphaOutline", c->silhouetteDrawAlphaOutline, false},
      {"ColorGrading Enable", c->colorGradingEnable, true},
      {"EnableFootShadow", c->enableFootShadow, true},
      {"ForwardMaterial", c->forwardMaterial, false},
      {"viewportOverride", c->viewportOverride, false},
      {"MagFilterLinear", c->magFilterLinear, false},
      {"MinFilterLinear", c->minFilterLinear, false},
      {"MipFilterEnable", c->mipFilterEnable, false},
      {"LodBiasMax", c->lodBiasMax, false},
      {"HwFogEnable", c->hwFogEnable, true},
      {"sunChanged", c->sunChanged, true},
      {"AllProbe", c->allProbe, false},
      {"ChromaKey enable", c->chromaKeyEnable, true},
      {"EffectFogEnable", c->effectFogEnable, true},
      {"EffectFogFixCoef", c->effectFogFixCoef, false},
      {"EffectSHEnable", c->effectSHEnable, true},
  };
  for (const Case& k : cases) EXPECT_EQ(k.actual, k.expected) << k.label;
}

TEST_F(RenderConfigTest, DefaultNumbers) {
  const RenderConfig* c = makeConfig();
  struct Case {
    const char* label;
    float actual;
    float expected;
  };
  // These are the construction values. resetEffects() brings back some of them, such as
  // FogParameter 0.001, while a full reset gives the silhouette numbers of its own, for example
  // BlinkTime 1.6 where construction has 2.
  const Case cases[] = {
      {"BloomWeight", c->bloomWeight, 0.3f},
      {"BloomThershold", c->bloomThershold, 2.9f},
      {"BloomScale", c->bloomScale, 2.0f},
      {"GaussVariance", c->gaussVariance, 12.0f},
      {"ExposureSpeed", c->exposureSpeed, 0.1f},
      {"Exposure", c->exposure, 1.0f},
      {"ExposureDelay", c->exposureDelay, 0.2f},
      {"GlowBright", c->glowBright, 0.6f},
      {"TrailDrop", c->trailDrop, 0.8f},
      {"Glowness2", c->glowness2, 2.5f},
      {"Cutoff", c->cutoff, 0.9f},
      {"CharaMask", c->charaMask, 0.6f},
      {"GodrayWeight", c->godrayWeight, 0.3f},
      {"GodrayScale", c->godrayScale, 1.0f},
      {"GodrayLerpSpeed", c->godrayLerpSpeed, 1.0f},
      {"EdgeBloom Scale", c->edgeBloomScale, 1.0f},
      {"SSLR DepthThr", c->sslrDepthThr, 1.0f},
      {"EZDOF BlurPower", c->ezdofBlurPower, 1.0f},
      {"EZDOF Near", c->ezdofNear, 1.0f},
      {"EZDOF Focal", c->ezdofFocal, 100.0f},
      {"EZDOF Far", c->ezdofFar, 1000.0f},
      {"EZDOF FocalRange", c->ezdofFocalRange, 10.0f},
      {"2D BLUR BlendAlpha", c->blur2DBlendAlpha, 1.0f},
      {"2D BLUR BlurPower", c->blur2DBlurPower, 0.5f},
      {"ColorShift Offset", c->colorShiftOffset, 0.001f},
      {"FogParameter", c->fogParameter, 0.001f},
      {"SKY FOG FogBias", c->fogBias, 1.0f},
      {"FogDensity", c->fogDensity, 0.001f},
      {"SKY COLOR FogBias", c->skyColorFogBias, 1.0f},
      {"Whiteness", c->whiteness, 1.0f},
      {"MaxLuminance", c->maxLuminance, 1.0f},
      {"IllumBias", c->illumBias, 1.0f},
      {"IllumBlend", c->illumBlend, 1.0f},
      {"ProjBlend", c->projBlend, 1.0f},
      {"CharaLightPower", c->charaLightPower, 1.0f},
      {"MagicMaskAlpha", c->magicMaskAlpha, 0.8f},
      {"HazeWeight", c->hazeWeight, 0.03f},
      {"DamageWeight", c->damageWeight, 1.0f},
      {"second layer strength", c->damageLayer2.strength, 1.0f},
      {"Silhouette BlendRate", c->silhouetteBlendRate, 0.7f},
      {"Silhouette IntensityMax", c->silhouetteIntensityMax, 10.0f},
      {"Silhouette BlinkTime", c->silhouetteBlinkTime, 2.0f},
      {"Silhouette OutlineWidth", c->silhouetteOutlineWidth, 0.1f},
      {"ColorGrading BlendRate", c->colorGradingBlendRate, 1.0f},
      {"ShadowDarkness", c->shadowDarkness, 1.0f},
      {"ShadowAperture", c->shadowAperture, 500.0f},
      {"exposure override value", c->exposureOverrideValue, 1.0f},
      {"ClipTime", c->clipTime, 0.2f},
      {"ClipCamOffset", c->clipCamOffset, 1.0f},
      {"ClipTestLen", c->clipTestLen, 0.3f},
      {"VisiLen1", c->visiLen1, 50.0f},
      {"VisiLen2", c->visiLen2, 100.0f},
      {"VisiLen3", c->visiLen3, 250.0f},
      {"VisiLen4", c->visiLen4, 40.0f},
      {"PS4ModeCameraHeight", c->ps4ModeCameraHeight, 0.6f},
      {"ExpHeight Density", c->expHeightDensity, 2.0f},
      {"ExpHeight Falloff", c->expHeightFalloff, 20.0f},
      {"ExpHeight CutoffDistance", c->expHeightCutoffDistance, 1e8f},
      {"DirectionalInscattering Exponent", c->inscatteringExponent, 4.0f},
      {"DirectionalInscattering StartDistance", c->inscatteringStartDistance, 1e8f},
      {"SunScale", c->sunScale, 1.0f},
      {"EffectFogCoef", c->effectFogCoef, 1.0f},
      {"EffectDirectionalLightCoef", c->effectDirectionalLightCoef, 1.0f},
  };
  for (const Case& k : cases) EXPECT_FLOAT_EQ(k.actual, k.expected) << k.label;

  // The table above holds floats, so the integer and pointer members are checked one by one with
  // exact comparison.
  EXPECT_EQ(c->sslrMaxSamples, 128u);
  EXPECT_EQ(c->shadowNumSlices, 3);
  EXPECT_EQ(c->vertexCount2D, 256);
  EXPECT_EQ(c->captureDataType, 3);
  EXPECT_EQ(c->colorGradingLut, nullptr);
  for (float value : {c->effectIntervalScale, c->effectCountScale, c->effectLifeScale, c->effectDistanceScale,
                      c->effectSoftParticle, c->effectEmissiveTone[0], c->effectEmissiveTone[1]}) {
    EXPECT_FLOAT_EQ(value, 1.0f);
  }
}

TEST_F(RenderConfigTest, DefaultVectors) {
  const RenderConfig* c = makeConfig();
  // Most of these arrays have a fourth float even where three are meant for editing, so all four
  // are listed. Members with two floats are listed with two.
  expectFloats(c->clearColor, {0.0f, 0.0f, 0.0f, 0.0f}, "clearColor");
  expectFloats(c->exposureLimit, {0.0f, 10.0f}, "ExposureLimit");
  expectFloats(c->colorFilterMultiply, {1.0f, 1.0f, 1.0f, 0.0f}, "ColorFilter(multiply)");
  expectFloats(c->cmtxYCbCrMult, {1.0f, 1.0f, 1.0f, 1.0f}, "CMTX: YCbCr(mult)");
  expectFloats(c->godrayColor, {1.0f, 1.0f, 1.0f, 1.0f}, "GodrayColor");
  expectFloats(c->godrayDir, {0.0f, 1.0f, 0.0f, 0.0f}, "GodrayDir");
  expectFloats(c->hitBlurDebugColor, {1.0f, 1.0f, 1.0f, 0.0f}, "HIT BLUR DebugColor");
  expectFloats(c->fogColor, {1.0f, 1.0f, 1.0f, 0.0f}, "FogColor");
  expectFloats(c->charaSpecularLightDir, {1.0f, 1.0f, 1.0f, 1.0f}, "CHARA LIGHT SpecularLightDir");
  expectFloats(c->bgSpecularLightCol, {1.0f, 1.0f, 1.0f, 1.0f}, "BG LIGHT SpecularLightCol");
  expectFloats(c->heightFog, {-1000.0f, 0.1f, 1.0f, 0.0f}, "HeightFog");
  expectFloats(c->skyColor, {1.0f, 1.0f, 1.0f, 0.0f}, "SkyColor");
  expectFloats(c->damageParam, {0.0f, 0.7f}, "DamageParam");
  expectFloats(c->damageColor, {0.0f, 0.0f, 0.0f, 1.0f}, "DamageColor");
  expectFloats(c->hazePreset, {0.03f, 0.03f}, "haze preset");
  expectFloats(c->radialBlurCenter, {0.5f, 0.5f}, "RADIAL BLUR Center");
  expectFloats(c->hitBlurCenter, {0.5f, 0.5f}, "HIT BLUR Center");
  expectFloats(c->silhouetteColor, {1.0f, 0.0f, 0.0f, 1.0f}, "Silhouette Color");
  expectFloats(c->silhouetteColor2, {1.0f, 0.0f, 0.0f, 1.0f}, "second silhouette colour");
  expectFloats(c->shadowColor, {0.5f, 0.5f, 0.5f, 0.0f}, "ShadowColor");
  expectFloats(c->expHeightColor, {0.5647f, 0.8431f, 0.9255f, 1.0f}, "ExpHeight Color");
  expectFloats(c->inscatteringColor, {0.45f, 0.4f, 0.3f, 1.0f}, "DirectionalInscattering Color");
  expectFloats(c->sunColor, {3.0f, 2.88f, 2.847f, 0.0f}, "SunColor");
  expectFloats(c->keyColor, {0.23f, 0.68f, 0.11f, 0.0f}, "KeyColor");
  expectFloats(c->hsvThreshold, {0.1f, 0.5f, 0.4f, 0.0f}, "HSVThreshold");
  expectFloats(c->effectIndirectLight, {1.0f, 1.0f, 1.0f, 0.0f}, "EffectIndirectLight");

  // The light direction is normalised, its fourth component kept.
  EXPECT_NEAR(c->lightDir[0], -0.301511f, 1e-6f);
  // The expected values match (-1, -3, -1) divided by its length, the square root of 11 or about
  // 3.3166: 1 / 3.3166 is 0.3015 and 3 / 3.3166 is 0.9045.
  EXPECT_NEAR(c->lightDir[1], -0.904534f, 1e-6f);
  EXPECT_NEAR(c->lightDir[2], -0.301511f, 1e-6f);
  EXPECT_EQ(c->lightDir[3], 0.0f);

  // The colour matrix and its row copies start as the identity.
  for (int row = 0; row < 4; ++row) {
    // Reads the row as an array starting at x, which relies on the row's four floats lying next to
    // each other in memory.
    const float* m = &c->colorMatrix.row[row].x;
    for (int col = 0; col < 4; ++col) {
      const float expected = row == col ? 1.0f : 0.0f;
      EXPECT_EQ(m[col], expected) << row << "," << col;
      // The settings keep the matrix twice: colorMatrix, and the row arrays that the debug items
      // edit. Both have to agree from the start, or the first edit of one row would change the
      // others too.
      EXPECT_EQ(c->colorMatrixRows[row][col], expected) << row << "," << col;
    }
  }
  // Both 27-float blocks: 0.5 at 3, 7 and 11, zero elsewhere.
  for (const auto& block : c->ambientSH) {
    for (int i = 0; i < 27; ++i) EXPECT_EQ(block[i], (i == 3 || i == 7 || i == 11) ? 0.5f : 0.0f) << i;
  }
  // The damage presets are not in use and carry the construction layer.
  EXPECT_FALSE(c->damagePreset.enable);
  // Strength 1 is the constructed layer. It is carried even though the preset is off, so switching
  // the preset on without filling it in would use that layer.
  EXPECT_FLOAT_EQ(c->damagePreset.layer.strength, 1.0f);
  expectFloats(c->damagePreset2.layer.param, {0.0f, 0.7f}, "second preset param");
}

// ---------------------------------------------------------------- screen layout

TEST_F(RenderConfigTest, ScreenLayoutHalvesRenderAndTwoDSizes) {
  // The context comes before the record because construction reads the sizes; no update call
  // follows.
  makeContext(1920, 1080, 1280, 720);
  RenderConfig* config = makeConfig();
  // Two groups of six, the first from the render size and the second from the 2D size. Each holds
  // half the width twice, half the height, its negative, and 0.5 twice: 1920 x 1080 gives 960,
  // 960, 540, -540 and 1280 x 720 gives 640, 640, 360, -360.
  const float expected[12] = {960, 960, 540, -540, 0.5f, 0.5f, 640, 640, 360, -360, 0.5f, 0.5f};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(config->screenLayout[i], expected[i]) << i;
}

TEST_F(RenderConfigTest, BackBufferResizeRecomputesTheLayout) {
  GraphicsContext* context = makeContext(1920, 1080, 1920, 1080);
  RenderConfig* config = makeConfig();
  // Creating the record registers its own function here. ASSERT stops the test before the null
  // pointer would be called below.
  ASSERT_NE(GraphicsContext::resizeHooks.updateScreenLayout, nullptr);
  // New sizes alone leave the layout as it was; the call of the notification is what makes the
  // record read them.
  context->renderWidth_ = 1280;
  context->renderHeight_ = 721;  // odd sizes keep their half pixel
  GraphicsContext::resizeHooks.updateScreenLayout();
  // 721 / 2 is 360.5, so the halving must happen in floating point. The second group still shows
  // 1920 x 1080, as the 2D size was not changed.
  const float expected[12] = {640, 640, 360.5f, -360.5f, 0.5f, 0.5f, 960, 960, 540, -540, 0.5f, 0.5f};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(config->screenLayout[i], expected[i]) << i;
  RenderConfig::destroy();
  // A pointer left behind would let the next resize call into a record that is gone.
  EXPECT_EQ(GraphicsContext::resizeHooks.updateScreenLayout, nullptr);
}

TEST_F(RenderConfigTest, DestroyKeepsAResizeNotificationItDidNotInstall) {
  makeConfig();
  void (*other)() = [] {};
  // Takes the place of the function that the record registered. destroy() must therefore check
  // that the entry is still its own before clearing it.
  GraphicsContext::resizeHooks.updateScreenLayout = other;
  RenderConfig::destroy();
  EXPECT_EQ(GraphicsContext::resizeHooks.updateScreenLayout, other);
}

// ---------------------------------------------------------------- item callbacks

TEST_F(RenderConfigTest, ExposureItemAppliesUnlessAutoExposureRuns) {
  installRecordingHooks();
  RenderConfig* config = makeConfig();
  struct Case {
    bool autoExposure;
    bool suppressed;
    bool applied;
  };
  // Only auto exposure that really runs blocks the value: on and not suppressed. With post effects
  // suppressed the value set by hand is applied even when autoExposure is true.
  const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}, {false, true, true}};
  for (const Case& k : cases) {
    config->autoExposure = k.autoExposure;
    config->postFxSuppressed = k.suppressed;
    config->exposure = 2.5f;
    // Set back in each round, or the 2.5 applied in an earlier case would still be there when a
    // blocked case is checked.
    sceneExposure = -1.0f;
    config->onExposureChanged();
    EXPECT_EQ(sceneExposure, k.applied ? 2.5f : -1.0f) << k.autoExposure << k.suppressed;
  }
}

TEST_F(RenderConfigTest, ColorMatrixItemsRebuildTheMatrixWithUnitTranslationWeight) {
  RenderConfig* config = makeConfig();
  // The fourth column holds values that differ from each other and from 0 and 1, so a component
  // that is overwritten or swapped shows up.
  const float rows[4][4] = {{0.5f, 0.1f, 0.2f, 7.0f}, {0.3f, 0.6f, 0.0f, 8.0f}, {0.0f, 0.2f, 0.9f, 9.0f},
                            {0.05f, 0.1f, 0.15f, 4.0f}};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) config->colorMatrixRows[r][k] = rows[r][k];
  // The row arrays are the input and the matrix the result. For the last component the callback
  // overrides the input: the 4 becomes 1 in the matrix and is written back to the row array, so
  // both copies still agree.
  config->onColorMatrixRowChanged();
  for (int r = 0; r < 4; ++r) {
    const float* m = &config->colorMatrix.row[r].x;
    for (int k = 0; k < 4; ++k) {
      // Rows 0 to 2 keep their fourth component; row 3's becomes 1.
      const float expected = (r == 3 && k == 3) ? 1.0f : rows[r][k];
      EXPECT_EQ(m[k], expected) << r << "," << k;
      EXPECT_EQ(config->colorMatrixRows[r][k], expected) << r << "," << k;
    }
  }
}

TEST_F(RenderConfigTest, SwitchingABlurOffRestartsItsTimers) {
  RenderConfig* config = makeConfig();
  // The members are written directly because a debug item does the same: it changes the value
  // first and then runs the callback, which reads the new switch from the record.
  config->radialBlurEnable = true;
  config->radialBlurElapsed = 1.5f;
  config->radialBlurPower = 3.0f;
  config->onRadialBlurEnableChanged();  // switched on: kept
  EXPECT_FLOAT_EQ(config->radialBlurElapsed, 1.5f);
  config->radialBlurEnable = false;
  config->onRadialBlurEnableChanged();
  EXPECT_EQ(config->radialBlurElapsed, 0.0f);
  EXPECT_EQ(config->radialBlurPower, 0.0f);

  config->hitBlurEnable = true;
  config->hitBlurElapsed = 0.7f;
  // Reset together with the hit blur's timer, and like it only when the switch is found off.
  config->hitBlurDebugValue = 42;
  config->onHitBlurEnableChanged();
  EXPECT_EQ(config->hitBlurDebugValue, 42u);
  config->hitBlurEnable = false;
  config->onHitBlurEnableChanged();
  EXPECT_EQ(config->hitBlurElapsed, 0.0f);
  EXPECT_EQ(config->hitBlurDebugValue, 0u);

  // Construction leaves this flag true, so it has to be cleared before the callback can be seen to
  // set it.
  config->sunChanged = false;
  config->onSunAzimuthChanged();
  EXPECT_TRUE(config->sunChanged);
}

// ---------------------------------------------------------------- operations

TEST_F(RenderConfigTest, RadialBlurStartsAtTheProjectedPoint) {
  installRecordingHooks();
  // The render size is twice the 2D size on purpose. 480 / 1920 and 810 / 1080 give 0.25 and 0.75;
  // dividing by the render size would give 0.125 and 0.375.
  makeContext(3840, 2160, 1920, 1080);
  RenderConfig* config = makeConfig();
  projected = {480.0f, 810.0f, 0.25f, 1.0f};
  // Left over from an imagined earlier blur. A new start has to clear both, or it would begin in
  // the middle of its course.
  config->radialBlurElapsed = 9.0f;
  config->radialBlurPower = 9.0f;
  config->startRadialBlur({1.0f, 2.0f, 3.0f, 1.0f}, 40.0f, 0.8f, 0.3f, 0.2f);
  EXPECT_TRUE(config->radialBlurEnable);
  expectFloats(config->radialBlurCenter, {0.25f, 0.75f}, "Center");
  EXPECT_FLOAT_EQ(config->radialBlurMaxPower, 40.0f);
  // The three times passed in are stored as points on one clock that starts at 0, in rising order:
  // 0.3, then 0.5, then 0.8.
  EXPECT_FLOAT_EQ(config->radialBlurStopMagTime, 0.3f);
  EXPECT_FLOAT_EQ(config->radialBlurStartMinTime, 0.5f);
  EXPECT_FLOAT_EQ(config->radialBlurStopMinTime, 0.8f);
  EXPECT_EQ(config->radialBlurElapsed, 0.0f);
  EXPECT_EQ(config->radialBlurPower, 0.0f);
}

TEST_F(RenderConfigTest, RadialBlurBehindTheFarPlaneLeavesTheBlurUntouched) {
  installRecordingHooks();
  makeContext(1920, 1080, 1920, 1080);
  RenderConfig* config = makeConfig();
  // Exactly 1 already counts as beyond the far plane. NaN makes every ordered comparison false, so
  // the code must ask for a depth below 1; refusing depths of 1 or more would let NaN through.
  for (float depth : {1.0f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) {
    projected = {100.0f, 200.0f, depth, 1.0f};
    config->startRadialBlur({}, 40.0f, 0.8f, 0.3f, 0.2f);
    EXPECT_FALSE(config->radialBlurEnable) << depth;
    expectFloats(config->radialBlurCenter, {0.5f, 0.5f}, "Center");
    // Still zero, which shows that the depth is checked before parameters are stored, not just
    // before the switch is set.
    EXPECT_EQ(config->radialBlurMaxPower, 0.0f);
  }
}

TEST_F(RenderConfigTest, ColorGradingTableFallsBackToTheDrawHelpers) {
  installRecordingHooks();
  RenderConfig* config = makeConfig();
  struct Case {
    bool enable;
    Texture* scene;
    Texture* expected;
  };
  // The scene's table is used only when grading is on and a table is set. The other three
  // combinations yield the draw helpers' table, so with the hook installed the result is never
  // null.
  const Case cases[] = {{true, sceneTable, sceneTable},
                        {false, sceneTable, drawHelperTable},
                        {true, nullptr, drawHelperTable},
                        {false, nullptr, drawHelperTable}};
  for (const Case& k : cases) {
    config->colorGradingEnable = k.enable;
    config->colorGradingLut = k.scene;
    EXPECT_EQ(config->getColorGradingLut(), k.expected) << k.enable << (k.scene != nullptr);
  }
}

TEST_F(RenderConfigTest, DamageEffectSecondLayerComesFromThePresetInUse) {
  RenderConfig* config = makeConfig();
  const float param[2] = {0.2f, 0.8f};
  const float color[4] = {1.0f, 0.0f, 0.0f, 0.5f};

  // No preset is in use yet. The second layer then gets strength 0 but keeps the default
  // parameters and colour; its constructed strength is 1, so the 0 is a real change made by this
  // call.
  config->setDamageEffect(true, 0.6f, param, color, 2.0f);
  EXPECT_TRUE(config->damageEnable);
  EXPECT_FLOAT_EQ(config->damageWeight, 0.6f);
  expectFloats(config->damageParam, {0.2f, 0.8f}, "DamageParam");
  expectFloats(config->damageColor, {1.0f, 0.0f, 0.0f, 0.5f}, "DamageColor");
  expectFloats(config->damageFade, {2.0f, 2.0f}, "fade");
  EXPECT_EQ(config->damageLayer2.strength, 0.0f);
  expectFloats(config->damageLayer2.param, {0.0f, 0.7f}, "layer param");
  expectFloats(config->damageLayer2.color, {0.0f, 0.0f, 0.0f, 1.0f}, "layer colour");

  config->damagePreset.enable = true;
  // None of these values is a default, so finding them in damageLayer2 proves that the whole layer
  // was taken from the preset.
  config->damagePreset.layer = DamageLayer{0.4f, {0.1f, 0.9f}, {0.0f, 0.0f, 1.0f, 1.0f}};
  // Switching the effect off still copies the preset's layer. The second layer follows the
  // preset's own switch, not the first argument.
  config->setDamageEffect(false, 1.0f, param, color, 0.0f);
  EXPECT_FALSE(config->damageEnable);
  EXPECT_FLOAT_EQ(config->damageLayer2.strength, 0.4f);
  expectFloats(config->damageLayer2.param, {0.1f, 0.9f}, "layer param");
  expectFloats(config->damageLayer2.color, {0.0f, 0.0f, 1.0f, 1.0f}, "layer colour");
}

TEST_F(RenderConfigTest, AutoExposureResetsTheAdaptationBeforeStoring) {
  installRecordingHooks();
  RenderConfig* config = makeConfig();
  config->setAutoExposure(true);
  EXPECT_TRUE(config->autoExposure);
  // Exactly one call with the new value as its argument. The hook has to be told, because the
  // member still holds the old value at that moment.
  ASSERT_EQ(calls, std::vector<std::string>{"resetExposure(true)"});
  EXPECT_FALSE(autoExposureAtReset);
}

TEST_F(RenderConfigTest, ChromaKeyAccessorsCopyAllFourFloats) {
  RenderConfig* config = makeConfig();
  // The fourth floats are 0 after construction, so they are changed here; otherwise an accessor
  // that copied only three could go unnoticed.
  config->keyColor[3] = 0.75f;
  config->hsvThreshold[3] = 0.25f;
  const math::Vector4 key = config->getKeyColor();
  const math::Vector4 hsv = config->getHsvThreshold();
  EXPECT_FLOAT_EQ(key.x, 0.23f);
  EXPECT_FLOAT_EQ(key.y, 0.68f);
  EXPECT_FLOAT_EQ(key.z, 0.11f);
  EXPECT_FLOAT_EQ(key.w, 0.75f);
  EXPECT_FLOAT_EQ(hsv.x, 0.1f);
  EXPECT_FLOAT_EQ(hsv.w, 0.25f);
  EXPECT_TRUE(config->isChromaKeyEnabled());
  config->chromaKeyEnable = false;
  EXPECT_FALSE(config->isChromaKeyEnabled());
}

// Scene effects as an effect area leaves them: every effect on, parameters
// moved off their construction values.
void dirty(RenderConfig* c) {
  c->bloomEnable = c->godrayEnable = c->damageEnable = c->hazeEnable = true;
  c->hitBlurEnable = c->radialBlurEnable = c->ezdofEnable = true;
  // A float used as a switch, which is why the reset test compares it with 0 and not with false.
  c->secondDamageSwitch = 1.0f;
  c->autoExposure = true;
  c->colorFilterMultiply[0] = 3.0f;
  // The fourth component of this colour, the fog colour and the height fog colour is moved as
  // well, because the reset writes only the first three of each and must leave these alone.
  c->colorFilterMultiply[3] = 0.5f;
  c->colorMatrix.row[1].x = 4.0f;
  // Matrix and row copy are changed together, as an edit would leave them, so the reset has to
  // restore both.
  c->colorMatrixRows[1][0] = 4.0f;
  c->colorFilterBytes[0] = c->colorFilterBytes[1] = 1;
  c->fogColor[1] = 0.2f;
  c->fogColor[3] = 0.6f;
  c->fogParameter = 0.5f;
  c->fogBias = 3.0f;
  c->fogNear = 12.0f;
  c->whiteness = c->maxLuminance = 6.0f;
  c->exposureOverrideValue = 3.0f;
  c->hazeWeight = c->hazeFadeStart = 0.5f;
  c->hazeFade[1] = 2.0f;
  c->damageWeight = 0.1f;
  c->damageParam[1] = 0.1f;
  c->damageColor[0] = 1.0f;
  c->damageLayer2.strength = 0.2f;
  c->damageFade[0] = 1.0f;
  c->damagePreset.enable = true;
  c->damagePreset.layer.strength = 0.3f;
  c->radialBlurMaxPower = c->radialBlurPower = 9.0f;
  c->radialBlurCenter[0] = 0.1f;
  c->hitBlurEndTime = c->hitBlurStartScale = 5.0f;
  c->hitBlurCenter[1] = 0.9f;
  // Only the third component is moved. The full reset does not write it, so 0.4 must still be
  // there afterwards.
  c->silhouetteColor[2] = 0.4f;
  c->silhouetteBlendRate = 0.2f;
  c->heightFog[0] = 5.0f;
  // Unlike in the colours, the reset does restore the fourth component here, back to 0.
  c->heightFog[3] = 5.0f;
  c->heightFogColor[0] = 0.1f;
  c->heightFogColor[3] = 0.8f;
  c->charaLightPower = 4.0f;
  c->bloomWeight = 0.9f;  // not an effect area parameter: kept
}

TEST_F(RenderConfigTest, ResetEffectsSwitchesEffectsOffAndRestoresSceneParameters) {
  installRecordingHooks();
  RenderConfig* c = makeConfig();
  dirty(c);
  c->resetEffects(false, false);

  // The colour filter is cleared by a request through the hook. The absence of other entries shows
  // that neither the adaptation nor the scene exposure was touched.
  EXPECT_EQ(calls, std::vector<std::string>{"requestColorFilterClear"});
  for (bool on : {c->bloomEnable, c->godrayEnable, c->damageEnable, c->hazeEnable, c->hitBlurEnable,
                  c->radialBlurEnable, c->ezdofEnable}) {
    EXPECT_FALSE(on);
  }
  EXPECT_EQ(c->secondDamageSwitch, 0.0f);
  EXPECT_TRUE(c->autoExposure);  // exposure not reset
  // The first component went from 3 back to 1, while the 0.5 set by dirty() stays in the fourth.
  expectFloats(c->colorFilterMultiply, {1.0f, 1.0f, 1.0f, 0.5f}, "ColorFilter(multiply)");
  EXPECT_EQ(c->colorMatrix.row[1].x, 0.0f);
  EXPECT_EQ(c->colorMatrixRows[1][0], 0.0f);
  // The OR is 0 only if both bytes are 0.
  EXPECT_EQ(c->colorFilterBytes[0] | c->colorFilterBytes[1], 0);
  expectFloats(c->fogColor, {1.0f, 1.0f, 1.0f, 0.6f}, "FogColor");
  EXPECT_FLOAT_EQ(c->fogParameter, 0.001f);
  EXPECT_FLOAT_EQ(c->fogBias, 1.0f);
  EXPECT_EQ(c->fogNear, 0.0f);
  EXPECT_FLOAT_EQ(c->whiteness, 1.0f);
  EXPECT_FLOAT_EQ(c->maxLuminance, 1.0f);
  EXPECT_FLOAT_EQ(c->exposureOverrideValue, 1.0f);
  EXPECT_FLOAT_EQ(c->hazeWeight, 0.03f);
  EXPECT_FLOAT_EQ(c->hazeFadeStart, 0.0f);
  EXPECT_EQ(c->hazeFade[1], 0.0f);
  EXPECT_FLOAT_EQ(c->damageWeight, 1.0f);
  expectFloats(c->damageParam, {0.0f, 0.7f}, "DamageParam");
  expectFloats(c->damageColor, {0.0f, 0.0f, 0.0f, 1.0f}, "DamageColor");
  // The reset puts the second damage layer back to its constructed strength 1, not to the 0 that
  // setDamageEffect() stores when no preset is in use.
  EXPECT_FLOAT_EQ(c->damageLayer2.strength, 1.0f);
  EXPECT_EQ(c->damageFade[0], 0.0f);
  expectFloats(c->heightFog, {-1000.0f, 0.1f, 1.0f, 0.0f}, "HeightFog");
  expectFloats(c->heightFogColor, {1.0f, 1.0f, 1.0f, 0.8f}, "HeightFogColor");
  EXPECT_FLOAT_EQ(c->charaLightPower, 1.0f);
  EXPECT_FLOAT_EQ(c->bloomWeight, 0.9f);
  // Kept unless the reset is full.
  EXPECT_TRUE(c->damagePreset.enable);
  EXPECT_FLOAT_EQ(c->radialBlurMaxPower, 9.0f);
  EXPECT_FLOAT_EQ(c->hitBlurEndTime, 5.0f);
  EXPECT_FLOAT_EQ(c->silhouetteBlendRate, 0.2f);
  // Still the construction value. A full reset turns this switch on, so false here means the
  // silhouette part was not run.
  EXPECT_FALSE(c->silhouetteMaskOnlyHidden);
}

TEST_F(RenderConfigTest, FullResetWithExposureAlsoRestoresBlursPresetAndSceneSilhouette) {
  installRecordingHooks();
  RenderConfig* c = makeConfig();
  dirty(c);
  c->resetEffects(true, true);

  // The order counts: auto exposure is reset first and the fixed scene exposure set after it, so
  // the adaptation reset cannot undo the new value.
  const std::vector<std::string> expected = {"requestColorFilterClear", "resetExposure(false)", "setSceneExposure"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(sceneExposure, 1.0f);
  EXPECT_FALSE(c->autoExposure);
  EXPECT_FALSE(c->damagePreset.enable);
  EXPECT_FLOAT_EQ(c->damagePreset.layer.strength, 1.0f);
  EXPECT_EQ(c->radialBlurMaxPower, 0.0f);
  EXPECT_EQ(c->radialBlurPower, 0.0f);
  expectFloats(c->radialBlurCenter, {0.5f, 0.5f}, "RADIAL BLUR Center");
  EXPECT_EQ(c->hitBlurEndTime, 0.0f);
  EXPECT_EQ(c->hitBlurStartScale, 0.0f);
  expectFloats(c->hitBlurCenter, {0.5f, 0.5f}, "HIT BLUR Center");
  // A full reset does not return the silhouette to its construction values but to a set for the
  // scene. The last two switches here are false in a new record and true after the reset.
  for (bool on : {c->silhouetteEnable, c->silhouetteBlink, c->silhouetteMaskBlink, c->silhouetteMaskOnlyHidden,
                  c->silhouetteDrawAlphaOutline}) {
    EXPECT_TRUE(on);
  }
  // Components 0, 1 and 3 are written and the third is kept: 0.4 from dirty() in this colour, the
  // constructed 0 in the second one.
  expectFloats(c->silhouetteColor, {1.0f, 1.0f, 0.4f, 3.0f}, "Silhouette Color");
  expectFloats(c->silhouetteColor2, {1.0f, 1.0f, 0.0f, 3.0f}, "second silhouette colour");
  EXPECT_FLOAT_EQ(c->silhouetteBlendRate, 1.0f);
  EXPECT_FLOAT_EQ(c->silhouetteIntensityMin, 2.0f);
  EXPECT_FLOAT_EQ(c->silhouetteIntensityMax, 10.0f);
  EXPECT_FLOAT_EQ(c->silhouetteBlinkTime, 1.6f);
  EXPECT_FLOAT_EQ(c->silhouetteOutlineWidth, 0.3f);
}

// ---------------------------------------------------------------- debug window

// A debug window that records its folders and items. Folder handles point at
// the records, which the deque keeps in place.
struct FakeFolder {
  // Names from the root down, joined by slashes, so folders with the same name under different
  // parents stay distinct.
  std::string path;
  std::vector<DebugItem> items;
  int clears = 0;
  // A flag in place of removal, so that a handle can still be read after the record has deleted
  // its folder.
  bool deleted = false;
};
// In order of creation; the folder test relies on this and takes the front entry as "Render".
std::deque<FakeFolder> fakeFolders;

// Undoes the cast made in addFolder. The handles never point at a real MindowsFolder, so only this
// function may be used to look behind them.
FakeFolder* fake(MindowsFolder* folder) { return reinterpret_cast<FakeFolder*>(folder); }

void installDebugWindow() {
  // This makes handles from an earlier window invalid, so no record that still holds folders may
  // be alive when it is called.
  fakeFolders.clear();
  RenderConfig::Hooks::DebugWindow& window = RenderConfig::hooks.debugWindow;
  window.addFolder = [](MindowsFolder* parent, const char* name) {
    // A null parent means the top level and gives the bare name. Below "Render/PostFx", the name
    // "BLOOM" becomes "Render/PostFx/BLOOM".
    fakeFolders.push_back({parent ? fake(parent)->path + "/" + name : std::string(name), {}, 0, false});
    return reinterpret_cast<MindowsFolder*>(&fakeFolders.back());
  };
  window.addItem = [](MindowsFolder* folder, const DebugItem& item) { fake(folder)->items.push_back(item); };
  window.deleteFolder = [](MindowsFolder* folder) { fake(folder)->deleted = true; };
  window.clearFolder = [](MindowsFolder* folder) {
    // Drops the items of this one folder; subfolders are separate records and remain. The counter
    // tells a clear of an empty folder from no clear at all.
    fake(folder)->items.clear();
    ++fake(folder)->clears;
  };
}

// Needs the path as well as the label, since labels such as "Enable", "Center" and "FogBias" occur
// in several folders. Returns null if nothing matches. The pointer leads into the folder's vector
// and is good only until items are added or cleared.
const DebugItem* findItem(const char* path, const char* label) {
  for (const FakeFolder& folder : fakeFolders) {
    if (folder.path != path) continue;
    for (const DebugItem& item : folder.items) {
      // Compares the text; two equal labels need not have the same address.
      if (std::strcmp(item.label, label) == 0) return &item;
    }
  }
  return nullptr;
}

TEST_F(RenderConfigTest, DebugWindowGetsTheRenderFolderInTheStatedOrder) {
  installDebugWindow();
  RenderConfig* config = makeConfig();
  ASSERT_NE(config->debugFolder, nullptr);
  EXPECT_EQ(fake(config->debugFolder)->path, "Render");
  ASSERT_NE(config->layerFolder, nullptr);
  EXPECT_EQ(fake(config->layerFolder)->path, "Render/LAYER");
  // Created empty with the record; its items come later, through addLayerSwitch().
  EXPECT_TRUE(fake(config->layerFolder)->items.empty());

  std::vector<std::string> paths;
  for (const FakeFolder& folder : fakeFolders) paths.push_back(folder.path);
  // The order of creation, each parent before its children. A folder that is added, renamed or
  // moved in the record has to be changed here too.
  const std::vector<std::string> expected = {
      "Render", "Render/PostFx", "Render/PostFx/BLOOM", "Render/PostFx/GODRAY", "Render/PostFx/EdgeBloom",
      "Render/PostFx/SSLR", "Render/PostFx/EXPOSURE", "Render/PostFx/COLOR_SETTINGS",
      "Render/PostFx/CUSTOM FILTER", "Render/PostFx/HAZE", "Render/PostFx/DAMAGE", "Render/PostFx/RADIAL BLUR",
      "Render/PostFx/HIT BLUR", "Render/PostFx/EZDOF", "Render/PostFx/2D BLUR", "Render/PostFx/Silhouette",
      "Render/PostFx/ColorGrading", "Render/Enlighten", "Render/GlobalMaterial", "Render/GlobalMaterial/SKY COLOR",
      "Render/GlobalMaterial/SKY FOG", "Render/GlobalMaterial/COLOR BALANCE", "Render/GlobalMaterial/CHARA LIGHT",
      "Render/GlobalMaterial/BG LIGHT", "Render/GlobalMaterial/PROJ MAP", "Render/LAYER", "Render/Culling",
      "Render/Fog", "Render/Fog/ExpHeight", "Render/Fog/DirectionalInscattering", "Render/Sun", "Render/Shadow",
      "Render/ClipParam", "Render/Debug", "Render/ScreenCapture", "Render/ChromaKey", "Render/Effect",
      "Render/NegaPosi", "Render/ColorShift"};
  EXPECT_EQ(paths, expected);

  // Every item edits its own member of the record, and no label repeats
  // within a folder.
  std::set<const void*> values;
  const auto* begin = reinterpret_cast<const std::uint8_t*>(config);
  for (const FakeFolder& folder : fakeFolders) {
    std::set<std::string> labels;
    for (const DebugItem& item : folder.items) {
      const auto* value = static_cast<const std::uint8_t*>(item.value);
      // The address must lie inside the record's own bytes, from its start up to but not including
      // start + sizeof(RenderConfig). This catches items bound to a local or to another object.
      EXPECT_TRUE(value >= begin && value < begin + sizeof(RenderConfig)) << folder.path << " " << item.label;
      // insert() reports false when the address is already in the set, which means two items would
      // edit the same member.
      EXPECT_TRUE(values.insert(item.value).second) << folder.path << " " << item.label;
      EXPECT_TRUE(labels.insert(item.label).second) << folder.path << " " << item.label;
    }
  }
  EXPECT_EQ(values.size(), 169u);  // every item the folder lists
  std::vector<std::string> renderLabels;
  for (const DebugItem& item : fakeFolders.front().items) renderLabels.push_back(item.label);
  EXPECT_EQ(renderLabels, (std::vector<std::string>{"ReductionBuffer", "ForceReductEffect"}));
}

TEST_F(RenderConfigTest, DebugItemsCarryTheirMemberRangeAndStep) {
  installDebugWindow();
  RenderConfig* c = makeConfig();
  struct Case {
    const char* path;
    const char* label;
    DebugItemKind kind;
    const void* value;
    float minimum, maximum, step;
  };
  // One or more samples from most folders, chosen where a mix-up is easy: "FogBias" and "Center"
  // each exist twice with different members, and the two centres differ only in their step, 0.1
  // and 0.01.
  const Case cases[] = {
      {"Render/PostFx", "EnableFXAA", kDebugItemBool, &c->enableFXAA, 0, 0, 0},
      {"Render/PostFx/BLOOM", "BloomThershold", kDebugItemFloat, &c->bloomThershold, -10000, 10000, 0.01f},
      {"Render/PostFx/GODRAY", "GodrayColor", kDebugItemColorRGBA, c->godrayColor, 0, 1, 0.01f},
      {"Render/PostFx/GODRAY", "GodrayDir", kDebugItemVector3, c->godrayDir, -100, 100, 0.01f},
      {"Render/PostFx/SSLR", "MaxSamples", kDebugItemUInt, &c->sslrMaxSamples, 16, 512, 1},
      {"Render/PostFx/EXPOSURE", "ExposureLimit", kDebugItemVector2, c->exposureLimit, 0, 10, 0.01f},
      {"Render/PostFx/COLOR_SETTINGS", "CMTX: AddColor", kDebugItemColorRGB, c->colorMatrixRows[3], -10000, 10000,
       0.01f},
      {"Render/PostFx/HIT BLUR", "Center", kDebugItemVector2, c->hitBlurCenter, 0, 1, 0.01f},
      {"Render/PostFx/RADIAL BLUR", "Center", kDebugItemVector2, c->radialBlurCenter, 0, 1, 0.1f},
      {"Render/PostFx/EZDOF", "Far", kDebugItemFloat, &c->ezdofFar, 0, 100000, 1},
      {"Render/PostFx/Silhouette", "IntensityMin", kDebugItemFloat, &c->silhouetteIntensityMin, -50, 50, 0.01f},
      {"Render/GlobalMaterial/SKY COLOR", "FogBias", kDebugItemFloat, &c->skyColorFogBias, -10000, 10000, 0.1f},
      {"Render/GlobalMaterial/SKY FOG", "FogBias", kDebugItemFloat, &c->fogBias, -10000, 10000, 0.1f},
      {"Render/GlobalMaterial/BG LIGHT", "SpecularLightDir", kDebugItemVector3, c->bgSpecularLightDir, -10000,
       10000, 0.1f},
      {"Render/Fog/ExpHeight", "Falloff", kDebugItemFloat, &c->expHeightFalloff, 0.1f, 200, 0.1f},
      {"Render/Fog/DirectionalInscattering", "Color", kDebugItemVector4, c->inscatteringColor, 0, 10, 0.001f},
      {"Render/Shadow", "ShadowColor", kDebugItemVector3, c->shadowColor, -1000, 100000, 0.01f},
      {"Render/Shadow", "ShadowNumSlices", kDebugItemInt, &c->shadowNumSlices, 0, 7, 1},
      {"Render/Debug", "2DVertexCount", kDebugItemInt, &c->vertexCount2D, 16, 1024, 16},
      {"Render/ScreenCapture", "CaptureDataType", kDebugItemInt, &c->captureDataType, 0, 3, 1},
      {"Render/ChromaKey", "HSVThreshold", kDebugItemVector3, c->hsvThreshold, 0, 1, 0.001f},
      {"Render/ColorShift", "Offset", kDebugItemFloat, &c->colorShiftOffset, -1, 1, 0.001f},
  };
  for (const Case& k : cases) {
    const DebugItem* item = findItem(k.path, k.label);
    // ASSERT, because the lines below dereference the item.
    ASSERT_NE(item, nullptr) << k.path << " " << k.label;
    EXPECT_EQ(item->kind, k.kind) << k.label;
    EXPECT_EQ(item->value, k.value) << k.label;
    EXPECT_FLOAT_EQ(item->minimum, k.minimum) << k.label;
    EXPECT_FLOAT_EQ(item->maximum, k.maximum) << k.label;
    EXPECT_FLOAT_EQ(item->step, k.step) << k.label;
  }
}

TEST_F(RenderConfigTest, DebugItemCallbacksReachTheRecord) {
  installDebugWindow();
  installRecordingHooks();
  RenderConfig* c = makeConfig();
  int withCallback = 0;
  for (const FakeFolder& folder : fakeFolders) {
    for (const DebugItem& item : folder.items) {
      if (!item.callback) continue;
      ++withCallback;
      // The callback gets its record only through userData, so a wrong pointer here would make it
      // work on something else.
      EXPECT_EQ(item.userData, c) << item.label;
    }
  }
  // "Exposure", the four "CMTX" rows, the two blur switches and "SunAzimuth".
  EXPECT_EQ(withCallback, 8);

  const DebugItem* exposure = findItem("Render/PostFx/EXPOSURE", "Exposure");
  ASSERT_NE(exposure, nullptr);
  c->exposure = 3.0f;
  // Runs the callback by hand, as the window would after an edit. The second argument may be null.
  exposure->callback(exposure->userData, nullptr);
  EXPECT_EQ(sceneExposure, 3.0f);

  const DebugItem* green = findItem("Render/PostFx/COLOR_SETTINGS", "CMTX: G to RGB");
  ASSERT_NE(green, nullptr);
  // Edits the second row's array just as the item would; the matrix follows only once the callback
  // has run.
  c->colorMatrixRows[1][0] = 0.5f;
  green->callback(green->userData, nullptr);
  EXPECT_EQ(c->colorMatrix.row[1].x, 0.5f);

  const DebugItem* radial = findItem("Render/PostFx/RADIAL BLUR", "Enable");
  ASSERT_NE(radial, nullptr);
  // The switch is still off from construction, so the callback takes the branch that clears the
  // power.
  c->radialBlurPower = 4.0f;
  radial->callback(radial->userData, nullptr);
  EXPECT_EQ(c->radialBlurPower, 0.0f);

  const DebugItem* hit = findItem("Render/PostFx/HIT BLUR", "Enable");
  ASSERT_NE(hit, nullptr);
  c->hitBlurElapsed = 4.0f;
  hit->callback(hit->userData, nullptr);
  EXPECT_EQ(c->hitBlurElapsed, 0.0f);

  const DebugItem* sun = findItem("Render/Sun", "SunAzimuth");
  ASSERT_NE(sun, nullptr);
  c->sunChanged = false;
  sun->callback(sun->userData, nullptr);
  EXPECT_TRUE(c->sunChanged);
}

TEST_F(RenderConfigTest, EveryLayerSwitchBringsAnotherClearColorItem) {
  installDebugWindow();
  RenderConfig* config = makeConfig();
  // The flags belong to the caller and lie outside the record; the layer items only point at them.
  std::uint8_t flags[3] = {1, 1, 1};
  void (*callback)(void*, void*) = [](void*, void*) {};
  int userData = 0;
  config->addLayerSwitch(&flags[0], "LayerShadow", callback, &userData);
  config->addLayerSwitch(nullptr, "LightCulling", callback, &userData);  // no flag: nothing
  config->addLayerSwitch(&flags[1], "3D Object", nullptr, nullptr);
  config->addLayerSwitch(&flags[2], "Debug", nullptr, nullptr);

  const std::vector<DebugItem>& items = fake(config->layerFolder)->items;
  // Three calls with a flag add two items each, the switch and a "ClearColor"; the call without a
  // flag adds neither of the two.
  ASSERT_EQ(items.size(), 6u);
  const char* const labels[] = {"LayerShadow", "ClearColor", "3D Object", "ClearColor", "Debug", "ClearColor"};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_STREQ(items[i].label, labels[i]) << i;
    // Even positions hold the switches, so index 4 belongs to flags[2]. Odd positions all edit the
    // same clearColor of the record.
    if (i % 2 == 0) {
      EXPECT_EQ(items[i].kind, kDebugItemBool);
      EXPECT_EQ(items[i].value, &flags[i / 2]);
    } else {
      EXPECT_EQ(items[i].kind, kDebugItemColorRGB);
      EXPECT_EQ(items[i].value, config->clearColor);
      EXPECT_FLOAT_EQ(items[i].maximum, 1.0f);
      EXPECT_FLOAT_EQ(items[i].step, 0.01f);
    }
  }
  // The caller's callback and user data are passed through unchanged, not replaced by the record's
  // own.
  EXPECT_EQ(items[0].callback, callback);
  EXPECT_EQ(items[0].userData, &userData);

  config->clearLayerFolder();
  EXPECT_TRUE(fake(config->layerFolder)->items.empty());
  EXPECT_EQ(fake(config->layerFolder)->clears, 1);
}

TEST_F(RenderConfigTest, DestroyRemovesTheRenderFolder) {
  installDebugWindow();
  // The handle is taken before destroy(), since the record that holds it is gone afterwards.
  FakeFolder* render = fake(makeConfig()->debugFolder);
  ASSERT_NE(render, nullptr);
  EXPECT_FALSE(render->deleted);
  RenderConfig::destroy();
  EXPECT_TRUE(render->deleted);
}

// ---------------------------------------------------------------- lifetime

TEST(RenderConfigLifetime, CreateKeepsTheOneRecordAndDestroyClearsIt) {
  EXPECT_EQ(RenderConfig::getInstance(), nullptr);
  RenderConfig::destroy();  // nothing to destroy
  RenderConfig::create();
  RenderConfig* first = RenderConfig::getInstance();
  ASSERT_NE(first, nullptr);
  // Off after construction, so finding it still on after the second create() proves that the
  // record was neither replaced nor set up again.
  first->bloomEnable = true;
  RenderConfig::create();
  EXPECT_EQ(RenderConfig::getInstance(), first);
  EXPECT_TRUE(first->bloomEnable);
  RenderConfig::destroy();
  EXPECT_EQ(RenderConfig::getInstance(), nullptr);
}

// The manager owns the settings: its create() makes the record and its destroy() removes it, so
// code that runs under a manager does not have to do either.
TEST(RenderConfigLifetime, TheRenderManagerCreatesAndDestroysTheSettings) {
  RenderManager::create();
  EXPECT_NE(RenderConfig::getInstance(), nullptr);
  EXPECT_NE(RenderManager::getInstance(), nullptr);
  RenderManager::destroy();
  EXPECT_EQ(RenderConfig::getInstance(), nullptr);
  EXPECT_EQ(RenderManager::getInstance(), nullptr);
  // There is no fixture to empty the resize hooks here, so it is done by hand to keep later tests
  // independent of this one.
  GraphicsContext::resizeHooks = {};
}

}  // namespace
}  // namespace ovn
