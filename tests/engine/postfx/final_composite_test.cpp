/*
 * Checks the final composite at two levels. The kernel tests run its pixel shader variants on a
 * single pixel with hand-built constants, while the fixture tests draw a frame through the chain
 * and read the chosen variant and its constant bytes back from the draw log. A variant number is a
 * set of feature bits, and finalConstantLayout turns it into byte offsets, so offsets have to be
 * looked up with the same variant that is drawn. The last test builds the composite while no
 * device is current.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/postfx/post_fx_final.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "tests/engine/postfx/kernel_fixture.h"
#include "tests/engine/postfx/post_fx_fixture.h"
#include "tests/support/error_notice.h"

namespace ovn::test {
namespace {

namespace shaders = postfx_shaders;
using shaders::FinalConstant;

// The constants of a variant: exposure 1, identity matrix, white filter,
// no grading, FXAA off.
Constants finalConstants(std::uint32_t variant) {
  // A constant the variant lacks has offset -1, and Constants drops writes to negative offsets.
  // Callers can therefore set any constant without first testing the variant bits.
  const shaders::FinalConstantLayout l = shaders::finalConstantLayout(variant);
  Constants c(l.size);
  c.setInt(l.offset[shaders::kFuncFlags], 0);
  const std::int64_t m = l.offset[shaders::kColorMatrix];
  c.set(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  c.set(l.offset[shaders::kColorFilter], {1, 1, 1});
  c.set(l.offset[shaders::kExposure], {1, 1, 0, 0});
  return c;
}

TEST(FinalCompositeKernel, VariantsComputeTheirFeaturesOnly) {
  const float grey = 0.25f;
  // 0.25 to the power 0.454545 is about 0.5325, so the negative case expects about 0.4675. The
  // bloom case adds 0.5 x 0.3 x 2 = 0.3 before the gamma: 0.55 gives about 0.762.
  const float gamma = std::pow(grey, 0.454545f);
  struct Case {
    const char* name;
    std::uint32_t variant;
    float u, v;
    float expected;  // red of the result
  };
  const Case cases[] = {
      {"plain: tone map at exposure 1 keeps the colour, then gamma", 0, 0.5f, 0.5f, gamma},
      {"negative of weight 1", shaders::kFinalNegative, 0.5f, 0.5f, 1.0f - gamma},
      {"damage: nothing at the centre", shaders::kFinalDamage, 0.5f, 0.5f, gamma},
      {"damage: its colour in the corner", shaders::kFinalDamage, 0.0f, 0.0f, 1.0f},
      {"bloom adds its weighted colour", shaders::kFinalBloom, 0.5f, 0.5f, std::pow(grey + 0.5f * 0.3f * 2.0f, 0.454545f)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const shaders::FinalConstantLayout l = shaders::finalConstantLayout(k.variant);
    Constants c = finalConstants(k.variant);
    c.set(l.offset[shaders::kNegaposiWeight], {1.0f});
    // In uv units the corner (0, 0) lies sqrt(0.5) = 0.7071 from the centre, just past the 0.7
    // given here, which is why that case expects the full damage red and not a blend.
    c.set(l.offset[shaders::kDamageParam], {0.0f, 0.7f, 1.0f, 0.0f});
    c.set(l.offset[shaders::kDamageColor], {1.0f, 0.0f, 0.0f, 1.0f});
    c.set(l.offset[shaders::kBloomWeight], {0.3f});
    FixedTextures textures;
    textures.texel[shaders::kFinalSceneTexture] = F4{grey, grey, grey, 1.0f};
    textures.texel[shaders::kFinalBloomTexture] = F4{0.5f, 0.5f, 0.5f, 1.0f};
    // Input register 0 stays zero, and register 1 carries the coordinates twice, in xy and in zw.
    const F4 out = runKernel(shaders::finalPixelShader(k.variant), c, {F4{}, F4{k.u, k.v, k.u, k.v}}, &textures);
    // At a luminance of 0.25 the added 2^-14 is a relative change of about 2.4e-4, which the gamma
    // shrinks to about 6e-5 in the result, inside the tolerance.
    EXPECT_NEAR(out.x, k.expected, 2e-4f);  // the tone map divides by L + 2^-14
    EXPECT_EQ(out.w, 1.0f);
  }
}

// Pins the byte offsets against the packing rules. The matrix starts the row after the flags at 16
// and takes 64 bytes, which puts the filter at 80 and the exposure at 96. The size of 128 is a
// whole number of 16-byte rows, as a D3D11 constant buffer needs.
TEST(FinalCompositeKernel, EachVariantDeclaresOnlyTheConstantsOfItsFeatures) {
  const shaders::FinalConstantLayout plain = shaders::finalConstantLayout(0);
  EXPECT_EQ(plain.offset[shaders::kFuncFlags], 0);
  EXPECT_EQ(plain.offset[shaders::kColorMatrix], 16);
  EXPECT_EQ(plain.offset[shaders::kColorFilter], 80);
  EXPECT_EQ(plain.offset[shaders::kExposure], 96);
  EXPECT_EQ(plain.offset[shaders::kColorGradingBlend], 112);
  EXPECT_EQ(plain.offset[shaders::kBloomWeight], -1);
  EXPECT_EQ(plain.size, 128u);
  // With all nine feature bits set, each constant must have a place. Offsets move between
  // variants: 112 holds the grading blend in the plain layout but the bloom weight here, so bytes
  // of one variant cannot be read with the layout of another.
  const shaders::FinalConstantLayout all = shaders::finalConstantLayout(0x1FF);
  for (std::uint32_t i = 0; i < shaders::kFinalConstantCount; ++i) EXPECT_GE(all.offset[i], 0) << i;
  // Floats share a row; a float4 starts one.
  EXPECT_EQ(all.offset[shaders::kBloomWeight], 112);
  EXPECT_EQ(all.offset[shaders::kHazeWeight], 116);
  EXPECT_EQ(all.offset[shaders::kDamageParam], 128);
}

// Draws frames through the chain and reads what the composite bound. compositeDraws does not queue
// anything itself, so a test has to queue the effects before each call.
class FinalCompositeTest : public PostFxTest {
protected:
  // The composite's draws of one frame with the chain's settings.
  std::vector<d3d::DrawRecord> compositeDraws() {
    // The log is emptied first so that draws of an earlier frame are not counted with this one.
    d3d::clearDrawLog(immediate_);
    frame();
    std::vector<d3d::DrawRecord> out;
    for (const d3d::DrawRecord& draw : d3d::drawsInMarker(immediate_, u"PostFxFinal::Render()")) out.push_back(draw);
    return out;
  }
  // Gives the bytes of the buffer bound to pixel slot 0, or an empty vector if none is bound.
  // constant() then returns its preset value.
  std::vector<std::uint8_t> pixelConstants(const d3d::DrawRecord& draw) {
    for (const auto& [slot, buffer] : draw.ps.constantBuffers) {
      if (slot == 0) return d3d::contentsSeen(immediate_, buffer);
    }
    return {};
  }
  // index counts floats from the start of the constant, so index 13 of the matrix is 52 bytes in.
  // The preset of -12345 makes a read past the captured bytes fail the comparison, where 0 could
  // pass for a real value.
  float constant(const std::vector<std::uint8_t>& bytes, std::uint32_t variant, FinalConstant which, int index = 0) {
    const std::int32_t at = shaders::finalConstantLayout(variant).offset[which] + index * 4;
    float value = -12345.0f;
    if (at >= 0 && static_cast<std::size_t>(at) + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
    return value;
  }
};

TEST_F(FinalCompositeTest, TheFlagWordPicksTheVariantAndAMaskDropsWhatItLacks) {
  writeSetting(config_->enablePostFx, true);
  writeSetting(config_->sslrEnable, false);
  writeSetting(config_->silhouetteEnable, false);
  chain_->queueCommands();
  std::vector<d3d::DrawRecord> draws = compositeDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].ps.kernelId, shaders::kFinalKernelBase) << "flag word 0: the plain variant";
  // Scene colour and grading only.
  for (const auto& [slot, view] : draws[0].ps.resources) EXPECT_TRUE(slot == 0 || slot == 8) << slot;

  // A composite without the hit-blur variants draws a hit-blur frame
  // without it.
  PostFxFinal partial(0x1FFu & ~0x40u);
  ASSERT_NE(partial.shader(), nullptr);
  ASSERT_TRUE(partial.shader()->isSetUp());
  // The mask 0x1FF & ~0x40 is 0x1BF, so variant 0x40 was not made. A request for 0x241 loses both
  // 0x40 and 0x200, which lies above the nine feature bits, and ends at 0x1.
  EXPECT_EQ(partial.shader()->variant(0x40), nullptr);
  EXPECT_EQ(partial.shader()->variantOf(0x41 | 0x200), 0x1u);
  partial.prepareFrame(*config_);
  partial.setFlags(0x41);
  // Only partial is queued for this frame, so the single draw found below is its own. It is queued
  // by address and must stay alive until compositeDraws has run the frame.
  queue(&partial, LayerManager::k3DFinalize, PostFxFinal::kFinalizeKey);
  draws = compositeDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].ps.kernelId, shaders::kFinalKernelBase + 0x1);
}

TEST_F(FinalCompositeTest, AnEqualDamageRangeIsSeparatedAndTheMatrixSwitchGivesTheIdentity) {
  writeSetting(config_->enablePostFx, true);
  writeSetting(config_->sslrEnable, false);
  writeSetting(config_->silhouetteEnable, false);
  writeSetting(config_->damageActive_, true);
  // Setting all parameters alike makes the inner and outer radius equal, a fade range of zero
  // width. The composite must keep the outer value at 0.25 and move only the inner one.
  for (float& v : config_->damageCurrent.param) writeSetting(v, 0.25f);
  math::Matrix4 tint = math::matrixIdentity();
  // The two odd entries land at float 0 and float 3 x 4 + 1 = 13 of the constant. The second also
  // shows the row order, since a transposed matrix would have it at 7.
  tint.row[0].x = 0.5f;
  tint.row[3].y = 0.25f;
  config_->setColorMatrix(tint);
  const std::uint32_t variant = shaders::kFinalDamage;

  writeSetting(config_->colorMtxEnable, false);
  chain_->queueCommands();
  std::vector<d3d::DrawRecord> draws = compositeDraws();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].ps.kernelId, shaders::kFinalKernelBase + variant);
  std::vector<std::uint8_t> bytes = pixelConstants(draws[0]);
  EXPECT_EQ(constant(bytes, variant, shaders::kDamageParam, 1), 0.25f);
  // Floats 0, 5, 10 and 15 are the diagonal, so this asks for the identity although a tint is set
  // in the config.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(constant(bytes, variant, shaders::kColorMatrix, i), i % 5 == 0 ? 1.0f : 0.0f) << i;
  }

  // Inner and outer 0: the inner value is lowered below 0.
  for (float& v : config_->damageCurrent.param) writeSetting(v, 0.0f);
  writeSetting(config_->colorMtxEnable, true);
  chain_->queueCommands();
  draws = compositeDraws();
  ASSERT_EQ(draws.size(), 1u);
  bytes = pixelConstants(draws[0]);
  // This is minus the smallest normal float, the least step that puts the inner value below an
  // outer value of 0 without becoming denormal.
  EXPECT_EQ(constant(bytes, variant, shaders::kDamageParam, 0), -1.1754944e-38f);
  // On: the settings matrix through YCbCr and back, about the settings matrix.
  EXPECT_NEAR(constant(bytes, variant, shaders::kColorMatrix, 0), 0.5f, 1e-3f);
  EXPECT_NEAR(constant(bytes, variant, shaders::kColorMatrix, 13), 0.25f, 1e-3f);
}

// Without a device the composite's shaders cannot be made: its frames say
// so once on the error list, not once a frame.
TEST(FinalCompositeUnready, ACompositeWithoutItsShadersSaysSoOnce) {
  ASSERT_EQ(GraphicsContext::currentDevice(), nullptr);
  // The singletons are made only if absent, and the test destroys only those it made, in reverse
  // order, so instances owned by others survive it.
  const bool ownList = ErrorMessage::instance_ == nullptr;
  if (ownList) ErrorMessage::create();
  const bool ownConfig = RenderConfig::getInstance() == nullptr;
  if (ownConfig) RenderConfig::create();
  clearErrorNotices();
  {
    // The inner scope ends the composite's life before the config and the error list are
    // destroyed.
    PostFxFinal composite(0x1FFu);
    ASSERT_NE(composite.shader(), nullptr);
    EXPECT_FALSE(composite.shader()->isSetUp());
    // Three frames are prepared but one notice is expected, so the composite has to remember that
    // it has already reported the failure.
    for (int frame = 0; frame < 3; ++frame) composite.prepareFrame(*RenderConfig::getInstance());
    EXPECT_EQ(countErrorNotices("PostFxFinal: the final composite is not set up", true), 1);
  }
  clearErrorNotices();
  if (ownConfig) RenderConfig::destroy();
  if (ownList) ErrorMessage::destroy();
}

}  // namespace
}  // namespace ovn::test
