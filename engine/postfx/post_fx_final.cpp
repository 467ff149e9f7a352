/*
 * Draws the last full-screen pass in three stages. prepareFrame copies the live settings into a
 * frame struct, Render spreads that copy and the other effects' textures over the FinalShader, and
 * FinalShader::render derives the matrix, exposure and blur steps, draws one pixel-shader variant
 * and then moves the screen's exposure toward the measured luminance. The parameter lists are
 * registered once with the addresses of the shader's members, so a constant must be written before
 * the draw copies it. If the composite is not set up, the scene is copied instead, and the lens
 * flares are drawn on either path.
 */
#include "engine/postfx/post_fx_final.h"

#include <cmath>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/postfx/post_fx_targets.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/texture.h"
#include "engine/render/resource/texture_surface.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace m = math;
namespace shaders = postfx_shaders;

namespace {

// The screen's copy of the scene colour and its mask buffer.
constexpr std::int32_t kFxFinalSceneColorSubBuffer = 1;
// Read for two purposes: as the hit blur's mask, and as the outline source when the silhouette
// flag is chosen.
constexpr std::int32_t kMaskSubBuffer = 3;
// The smallest normal float: what separates an inner damage range from an
// equal outer one.
constexpr float kRangeSeparation = 1.1754944e-38f;
// The exposure the tone mapping divides by never goes below this.
constexpr float kMinimumExposure = 1.0e-4f;

// Builds a matrix from nested braces, so the constants below can be written one row per line.
m::Matrix4 rows(const float (&r)[4][4]) {
  m::Matrix4 out;
  for (int i = 0; i < 4; ++i) out.row[i] = m::Vector4{r[i][0], r[i][1], r[i][2], r[i][3]};
  return out;
}

// RGB to YCbCr and back, row-vector convention.
const m::Matrix4 kToYCbCr = rows({{0.29891f, -0.16874f, 0.5f, 0.0f},
                                  {0.58661f, -0.33126f, -0.41869f, 0.0f},
                                  {0.11448f, 0.5f, -0.08131f, 0.0f},
                                  {0.0f, 0.0f, 0.0f, 1.0f}});
// Undoes kToYCbCr up to rounding. White (1, 1, 1) goes to Y = 0.29891 + 0.58661 + 0.11448 = 1 with
// Cb and Cr 0, and comes back as (1, 1, 1), because the Y row feeds all three channels equally.
const m::Matrix4 kFromYCbCr = rows({{1.0f, 1.0f, 1.0f, 0.0f},
                                    {0.0f, -0.34414f, 1.772f, 0.0f},
                                    {1.402f, -0.71414f, 0.0f, 0.0f},
                                    {0.0f, 0.0f, 0.0f, 1.0f}});

// Null without a render manager, so callers need only one check.
Screen* screenAt(std::int32_t index) {
  RenderManager* manager = RenderManager::getInstance();
  return manager ? manager->getScreen(index) : nullptr;
}

// The count comes from the destination array, so the source must hold at least that many floats.
// Each element is read on its own through readSetting.
template <std::size_t N>
void copyFloats(float (&to)[N], const float* from) {
  for (std::size_t i = 0; i < N; ++i) to[i] = readSetting(from[i]);
}

// Null for a missing texture and also for one whose surface has no view yet; prepareFrame uses
// that null to switch the grading off.
d3d::ShaderResourceView* viewOf(const Texture* texture) {
  return texture ? texture->getSurface().shaderResourceView_ : nullptr;
}

// Lets an effect without an output pass through as a null view instead of needing a test at each
// input.
d3d::ShaderResourceView* surfaceView(const TextureSurface* surface) {
  return surface ? surface->shaderResourceView_ : nullptr;
}

}  // namespace

// ---- FinalShader ----

FinalShader::FinalShader()
    : wvp_(m::orthoOffCenter(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f)),
      settingsMatrix_(m::matrixIdentity()),
      settingsMatrixCopy_(m::matrixIdentity()),
      colorMatrix_(m::matrixIdentity()) {}

// After PostFxFinal's destructor has released the variants, this second call finds only null
// entries and does nothing.
FinalShader::~FinalShader() { releaseVariants(); }

// Lists the constants one variant reads. The matrix, filter, exposure, flags and grading blend go
// to every variant; the rest are added only when the variant's bit for that feature is set. Since
// addresses are stored, the FinalShader must stay where it was built.
void FinalShader::registerParams(std::uint32_t variant) {
  ShaderParamList& vertex = vertexLists_[variant];
  LargeShaderParamList& pixel = pixelLists_[variant];
  vertex.clear();
  pixel.clear();
  vertex.add("wvp", 16, &wvp_);
  pixel.add("g_FuncFlags", 1, &funcFlags_);
  pixel.add("gColorMatrix", 16, &colorMatrix_);
  pixel.add("gColorFilter", 3, colorFilter_);
  pixel.add("iExposure", 4, exposure_);
  if (variant & shaders::kFinalBloom) pixel.add("gBloomWeight", 1, &bloomWeight_);
  if (variant & shaders::kFinalHaze) pixel.add("gHazeWeight", 1, &hazeWeight_);
  if (variant & shaders::kFinalDamage) {
    pixel.add("gDamageParam", 4, damageParam_);
    pixel.add("gDamageColor", 4, damageColor_);
  }
  if (variant & shaders::kFinalRadialBlur) {
    pixel.add("gRBlurParam", 4, rblurParam_);
    pixel.add("gRBlurParam2", 4, rblurParam2_);
  }
  if (variant & shaders::kFinalOutline) {
    pixel.add("gCFilterWeight", 1, &cfilterWeight_);
    pixel.add("gCFilterColor", 4, cfilterColor_);
  }
  if (variant & shaders::kFinalGodray) pixel.add("gGodrayWeight", 1, &godrayWeight_);
  if (variant & shaders::kFinalHitBlur) {
    pixel.add("gHitBlurParam", 4, hitBlurParam_);
    pixel.add("gHitBlurAlpha", 1, &hitBlurAlpha_);
  }
  if (variant & shaders::kFinalNegative) pixel.add("gNegaposiWeight", 1, &negaposiWeight_);
  if (variant & shaders::kFinalColorShift) pixel.add("gColorShiftOffset", 1, &colorShiftOffset_);
  pixel.add("gColorGradingBlend", 1, &colorGradingBlend_);
}

bool FinalShader::setUp(std::uint32_t mask) {
  if (created_) return true;
  // The code table has to be filled before createVariants, which reads each variant's pixel shader
  // from it.
  for (std::uint32_t i = 0; i < kVariantCount; ++i) variantCode_[i] = shaders::finalPixelShader(i);
  variantMask_ = mask;
  for (std::uint32_t i = 0; i < kVariantCount; ++i) registerParams(i);
  if (!createVariants() || !create()) return false;
  created_ = true;
  return true;
}

bool FinalShader::createVariants() {
  memory::MemoryAllocatorVirtual* heap = graphics::getAllocator();
  if (!heap) return false;
  shaders::registerPostFxKernels();
  // All variants share this one vertex shader and differ only in their pixel shader.
  const ShaderBytecode vs = postVertexShaderBytecode();
  for (std::uint32_t i = 0; i < kVariantCount; ++i) {
    // A variant is made only when all its bits lie inside the mask: with mask 0x5, variants 0, 1,
    // 4 and 5 are made, while 2 is skipped because bit 1 is outside.
    if ((i & ~variantMask_) != 0 || variants_[i]) continue;
    void* block = memory::allocateAlignedFrom(alignof(PostShader), sizeof(PostShader), "FINAL SHADER", heap);
    if (!block) return false;
    variants_[i] = new (block) PostShader();
    if (!variants_[i]->create(vs.data, vs.size, variantCode_[i].data, variantCode_[i].size)) return false;
  }
  return true;
}

// The pairs were built in place in heap blocks, so each needs its destructor called and then its
// block released. Clearing created_ makes render return at once until setUp succeeds again.
void FinalShader::releaseVariants() {
  for (PostShader*& pair : variants_) {
    if (!pair) continue;
    pair->~PostShader();
    memory::release(pair);
    pair = nullptr;
  }
  created_ = false;
}

// Leaves slot 2, the weight, untouched; Render stores that separately.
void FinalShader::setDamageRange(float inner, float outer) {
  if (inner == outer) inner -= kRangeSeparation;
  damageParam_[0] = inner;
  damageParam_[1] = outer;
  damageParam_[3] = 0.0f;
}

// The comparison uses the live settings, so a caller must come here before writing the new state,
// or the two match and nothing is reset. With auto exposure on but post effects suppressed the
// current state counts as off, so a request for on does reset.
void FinalShader::resetExposure(bool requested, std::int32_t screenIndex) {
  RenderConfig* config = RenderConfig::getInstance();
  if (!config) return;
  const bool current = readSetting(config->autoExposure) && !readSetting(config->postFxSuppressed);
  if (requested == current) return;
  // Without a screen of that index the value goes to the scene exposure hook, if one is installed.
  if (Screen* screen = screenAt(screenIndex)) {
    screen->exposure_.store(1.0f, std::memory_order_relaxed);
  } else if (RenderConfig::hooks.setSceneExposure) {
    RenderConfig::hooks.setSceneExposure(1.0f);
  }
  for (int i = 0; i < 3; ++i) writeSetting(config->colorFilterMultiply[i], 1.0f);
  // With the timer at 0 and adapting off, a whole exposure delay has to pass before the exposure
  // moves again.
  adaptTimer_.store(0.0f, std::memory_order_relaxed);
  adapting_.store(false, std::memory_order_relaxed);
}

void FinalShader::render(RenderContext& context, float frameDelta, std::uint32_t flags) {
  // An early return here or below skips the exposure adaptation as well as the draw.
  if (!created_) return;
  // Bits outside the mask are dropped: flags 0x7 with mask 0x5 draw variant 0x5, which is one of
  // those createVariants makes.
  const std::uint32_t index = variantOf(flags);
  PostShader* pair = variants_[index];
  if (!pair) return;
  const FinalFrameSettings& f = frame_;

  // 1. The colour matrix: S, then into YCbCr, scaled and moved there, back.
  if (colorMatrixEnable_) {
    // Scale on the diagonal, offset in the last row, which is where a row-vector product picks up
    // a translation.
    m::Matrix4 d = m::matrixIdentity();
    d.row[0].x = ycbcrMult_[0];
    d.row[1].y = ycbcrMult_[1];
    d.row[2].z = ycbcrMult_[2];
    d.row[3] = m::Vector4{ycbcrAdd_[0], ycbcrAdd_[1], ycbcrAdd_[2], 1.0f};
    // With row vectors the leftmost matrix acts first. For example, with S the identity,
    // multipliers (1, 0, 0) and no offsets, red (1, 0, 0) keeps only Y = 0.29891 and comes back as
    // the grey (0.29891, 0.29891, 0.29891).
    colorMatrix_ = m::matrixMultiply(m::matrixMultiply(m::matrixMultiply(settingsMatrixCopy_, kToYCbCr), d), kFromYCbCr);
  } else {
    // Resetting the working values loses no setting, since Render fills them again from the frame
    // copy before each draw.
    colorMatrix_ = m::matrixIdentity();
    for (float& v : ycbcrMult_) v = 1.0f;
    for (float& v : ycbcrAdd_) v = 0.0f;
  }
  // 2. The colour filter.
  if (!f.colorFilterEnable || f.suppressed) colorFilter_[0] = colorFilter_[1] = colorFilter_[2] = 1.0f;
  // 3. The exposure of the screen drawn.
  Screen* screen = context.getScreen();
  float e = screen ? screen->exposure_.load(std::memory_order_relaxed) : 1.0f;
  // Written as a negated comparison so that an exposure that is not a number also becomes the
  // minimum.
  if (!(e >= kMinimumExposure)) e = kMinimumExposure;
  // The first value is the scale by exposure, the second the same scale divided by the squared
  // whiteness. With maximum luminance 1, exposure 0.5 and whiteness 2 they are 2 and 0.5.
  exposure_[0] = f.maxLuminance / e;
  exposure_[1] = f.maxLuminance / (f.whiteness * f.whiteness * e);
  exposure_[2] = exposure_[3] = 0.0f;
  // 4. The blurs' steps, in units of the render size.
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  const float w = graphics ? static_cast<float>(graphics->renderWidth_.load(std::memory_order_relaxed)) : 0.0f;
  const float h = graphics ? static_cast<float>(graphics->renderHeight_.load(std::memory_order_relaxed)) : 0.0f;
  const float kx = 1.0f / 1000.0f;
  // A width of 0, which a missing graphics context also gives, would divide by zero; both axes
  // then take the same step. At 1920 x 1080 ky is 0.0005625.
  const float ky = w > 0.0f ? h / w / 1000.0f : kx;
  rblurParam_[0] = rblurCenter_[0];
  rblurParam_[1] = rblurCenter_[1];
  rblurParam_[2] = rblurPower_ * kx;
  rblurParam_[3] = rblurPower_ * ky;
  hitBlurParam_[0] = hitBlurCenter_[0];
  hitBlurParam_[1] = hitBlurCenter_[1];
  hitBlurParam_[2] = hitBlurScale_ * kx;
  hitBlurParam_[3] = hitBlurScale_ * ky;

  // 5. The draw.
  pair->bind(context, quadLayout_);
  // Copies the members' present values, so every constant above must be final by now. The lists
  // must be those of the same index as the bound pair.
  pair->copyParams(context, vertexLists_[index].entries(), pixelLists_[index].entries());
  postfx::bindLinearClamp(context, shaders::kFinalTextureCount);
  d3d::ShaderResourceView* views[shaders::kFinalTextureCount] = {};
  // The feature bit each texture slot depends on, in slot order; 0 marks the scene and the grading
  // volume, which are bound for every variant. The hit blur appears twice, for its scene and its
  // mask.
  const std::uint32_t needed[shaders::kFinalTextureCount] = {
      0, shaders::kFinalBloom, shaders::kFinalHaze, shaders::kFinalRadialBlur, shaders::kFinalOutline,
      shaders::kFinalGodray, shaders::kFinalHitBlur, shaders::kFinalHitBlur, 0};
  for (std::uint32_t slot = 0; slot < shaders::kFinalTextureCount; ++slot) {
    // Slots of features the variant lacks stay null even when inputs_ holds a view for them.
    if (needed[slot] == 0 || (index & needed[slot]) != 0) views[slot] = inputs_[slot];
  }
  context.getContext()->psSetShaderResources(0, shaders::kFinalTextureCount, views);
  draw(context, pair);
  // Direct3D 11 does not allow a texture to be shader input and render target at once, so the
  // views are released before later passes draw to them.
  postfx::unbindPixelResources(context, shaders::kFinalTextureCount);

  // 6. The exposure adaptation.
  adaptExposure(context, frameDelta);
}

// Works as a wait followed by an ease: time adds up to the delay, then the exposure closes in on
// the luminance frame by frame until it is within 0.005, and the wait starts over.
void FinalShader::adaptExposure(RenderContext& context, float frameDelta) {
  const FinalFrameSettings& f = frame_;
  RenderConfig* config = RenderConfig::getInstance();
  // The request must stand both in the frame copy and in the live settings, so one already cleared
  // since the copy is not handled twice. The rest of this frame still goes by the copied
  // autoExposure; a change made here counts from the next prepareFrame.
  if (f.exposureReset && config && readSetting(config->exposureOverrideRequest)) {
    adapting_.store(false, std::memory_order_relaxed);
    adaptTimer_.store(0.0f, std::memory_order_relaxed);
    writeSetting(config->exposureOverrideRequest, false);
    config->setAutoExposure(true);
  }
  adaptSpeed_.store(f.exposureSpeed, std::memory_order_relaxed);
  if (!f.autoExposure || f.suppressed || f.fixedViewport) return;
  Screen* screen = context.getScreen();
  if (!screen) return;
  const PostEffect* chain = PostEffect::getInstance();
  // Without the effect chain there is no measurement, and the exposure drifts toward 1.
  const float target = chain ? chain->getCurrentLuminance() : 1.0f;
  const float lo = f.exposureLimit[0];
  const float hi = f.exposureLimit[1];
  float timer = adaptTimer_.load(std::memory_order_relaxed) + frameDelta;
  // With a delay of 0.2 and frames of 0.016 seconds, 12 frames give 0.192 and the 13th starts the
  // adaptation. Once started it runs on until the target is reached, while the timer merely keeps
  // wrapping.
  if (timer >= f.exposureDelay) {
    adapting_.store(true, std::memory_order_relaxed);
    timer = 0.0f;
  }
  adaptTimer_.store(timer, std::memory_order_relaxed);
  // The limits are not applied while waiting, so a changed limit takes hold only when the
  // adaptation runs.
  if (!adapting_.load(std::memory_order_relaxed)) return;
  float e = screen->exposure_.load(std::memory_order_relaxed);
  if (std::fabs(target - e) > 0.005f) {
    const float speed = adaptSpeed_.load(std::memory_order_relaxed);
    // The power makes the pace independent of the frame rate: at speed 1 a frame of 1/30 second
    // closes 2 percent of the gap, and two frames of 1/60 close the same. From 1 toward 2, the
    // first such step gives 1.02.
    e += (1.0f - std::pow(0.98f, frameDelta * 30.0f * speed)) * (target - e);
  } else {
    adapting_.store(false, std::memory_order_relaxed);
    adaptTimer_.store(0.0f, std::memory_order_relaxed);
    // The store at the end comes after this call, so the exposure reached is kept even if
    // switching off resets it to 1.
    if (f.exposureOneShot && config) config->setAutoExposure(false);
  }
  // Limits that are not numbers leave the exposure where it is.
  if (e < lo) e = lo;
  // Tested last, so the upper limit wins if the two are crossed: with limits 5 and 2, an exposure
  // of 3 becomes 5 and then 2.
  if (e > hi) e = hi;
  // The next frame starts from the stored value, so a result that is not finite would persist; the
  // old exposure is kept instead.
  if (std::isfinite(e)) screen->exposure_.store(e, std::memory_order_relaxed);
}

// ---- PostFxFinal ----

PostFxFinal::PostFxFinal(std::uint32_t variantMask) {
  memory::MemoryAllocatorVirtual* heap = memory::getCurrentAllocator();
  // A failed allocation leaves the pointer null, which Render treats like a failed setUp. The
  // result of setUp is not needed here because isSetUp is asked each frame.
  if (void* block = memory::allocateAlignedFrom(alignof(FinalShader), sizeof(FinalShader), "HAZE SHADER", heap)) {
    shader_ = new (block) FinalShader();
    shader_->setUp(variantMask);
  }
  if (void* block = memory::allocateAlignedFrom(alignof(LensFlareShader), sizeof(LensFlareShader), "LENSFLARE SHADER",
                                                heap)) {
    flares_ = new (block) LensFlareShader();
    flares_->setUp();
  }
}

// For each object its device resources go first, then its destructor runs, then its block is
// released.
PostFxFinal::~PostFxFinal() {
  if (shader_) {
    shader_->releaseVariants();
    shader_->~FinalShader();
    memory::release(shader_);
    shader_ = nullptr;
  }
  if (flares_) {
    flares_->release();
    flares_->~LensFlareShader();
    memory::release(flares_);
    flares_ = nullptr;
  }
}

void PostFxFinal::prepareFrame(const RenderConfig& c) {
  FinalFrameSettings& f = frame_;
  f.ready = true;
  f.suppressed = readSetting(c.postFxSuppressed);
  f.enableFxaa = readSetting(c.enableFXAA);
  f.autoExposure = readSetting(c.autoExposure);
  f.fixedViewport = readSetting(c.fixedViewport_);
  f.colorFilterEnable = readSetting(c.colorFilterEnable);
  f.colorMatrixEnable = readSetting(c.colorMtxEnable);
  f.exposureReset = readSetting(c.exposureOverrideRequest);
  f.exposureOneShot = readSetting(c.exposureOverrideEnable);
  f.exposureSpeed = readSetting(c.exposureSpeed);
  f.exposureDelay = readSetting(c.exposureDelay);
  copyFloats(f.exposureLimit, c.exposureLimit);
  f.maxLuminance = readSetting(c.maxLuminance);
  f.whiteness = readSetting(c.whiteness);
  copyFloats(f.colorFilter, c.colorFilterMultiply);
  for (int r = 0; r < 4; ++r) {
    const m::Vector4& row = c.colorMatrix.row[r];
    f.colorMatrix.row[r] = m::Vector4{readSetting(row.x), readSetting(row.y), readSetting(row.z), readSetting(row.w)};
  }
  copyFloats(f.ycbcrMult, c.cmtxYCbCrMult);
  copyFloats(f.ycbcrAdd, c.cmtxYCbCrAdd);
  f.bloomWeight = readSetting(c.bloomWeight);
  f.godrayWeight = readSetting(c.godrayWeight);
  f.radialPower = readSetting(c.radialBlurPower);
  copyFloats(f.radialCenter, c.radialBlurCenter);
  copyFloats(f.damageColor, c.damageCurrent.color);
  f.damageWeight = readSetting(c.damageCurrent.strength);
  copyFloats(f.damageRange, c.damageCurrent.param);
  f.hazeWeight = readSetting(c.hazeCurrentWeight);
  f.outlineWeight = readSetting(c.outlineCurrentWeight);
  copyFloats(f.silhouetteColor, c.silhouetteColor);
  f.silhouetteBlend = readSetting(c.silhouetteBlendRate);
  f.hitBlurAlpha = readSetting(c.hitBlurAlpha);
  f.hitBlurScale = readSetting(c.hitBlurScale);
  copyFloats(f.hitBlurCenter, c.hitBlurCenter);
  f.negaposiWeight = readSetting(c.negaPosiWeight);
  f.colorShiftOffset = readSetting(c.colorShiftOffset);
  f.colorGradingBlend = readSetting(c.colorGradingBlendRate);
  // Only the bare view is kept, without ownership, so the grading volume must live until this
  // frame has been rendered.
  f.colorGrading = viewOf(c.getColorGradingLut());
  // Without a grading volume (none set, or not loaded yet) the lookup would
  // read black: the picture stays ungraded instead.
  if (!f.colorGrading) f.colorGradingBlend = 0.0f;
  // A shader that could not be allocated counts as not set up too.
  if ((!shader_ || !shader_->isSetUp()) && !unreadyReported_) {
    unreadyReported_ = true;
    if (ErrorMessage* list = ErrorMessage::instance_) {
      list->add("PostFxFinal: the final composite is not set up; the scene is copied unchanged", true, false);
    }
  }
}

void PostFxFinal::Render(RenderContext& context) {
  context.beginEvent(u"PostFxFinal::Render()");
  Screen* screen = context.getScreen();
  GraphicsDevice* device = GraphicsDevice::getInstance();
  // A layer that binds no target (LayerPostFx) leaves the picture to "3D
  // Finalize", which copies the scene buffer.
  const bool bindOwn = !context.getColorTarget() && screen && device;
  // Bound only when the layer has no target of its own, and undone at the end under the same
  // condition, so a layer's own target is left bound.
  if (bindOwn) device->setRenderTargets(context, screen->getSubBufferTarget(Screen::kSceneBuffer), nullptr);
  // Set explicitly because earlier passes, such as the depth of field, leave blending on, and the
  // composite must replace the picture instead of mixing with it.
  context.setBlendEnable(false);
  context.setDepthState(false, d3d::kComparisonAlways, false);
  if (shader_ && shader_->isSetUp() && frame_.ready) {
    FinalShader& s = *shader_;
    const FinalFrameSettings& f = frame_;
    s.frame_ = f;
    s.funcFlags_ = f.enableFxaa && !f.suppressed ? 1 : 0;
    // Copied even when the filter is off; FinalShader::render then overwrites it with ones.
    s.colorFilter_[0] = f.colorFilter[0];
    s.colorFilter_[1] = f.colorFilter[1];
    s.colorFilter_[2] = f.colorFilter[2];
    s.settingsMatrix_ = f.colorMatrix;
    s.settingsMatrixCopy_ = f.colorMatrix;
    for (int i = 0; i < 4; ++i) {
      s.ycbcrMult_[i] = f.ycbcrMult[i];
      s.ycbcrAdd_[i] = f.ycbcrAdd[i];
    }
    s.bloomWeight_ = f.bloomWeight;
    // While effects are suppressed this is off, which makes render use the identity matrix.
    s.colorMatrixEnable_ = f.colorMatrixEnable && !f.suppressed;
    s.rblurPower_ = f.radialPower;
    s.rblurCenter_[0] = f.radialCenter[0];
    s.rblurCenter_[1] = f.radialCenter[1];
    for (int i = 0; i < 4; ++i) s.damageColor_[i] = f.damageColor[i];
    s.damageParam_[2] = f.damageWeight;
    s.setDamageRange(f.damageRange[0], f.damageRange[1]);
    s.hazeWeight_ = f.hazeWeight;
    s.cfilterWeight_ = f.outlineWeight;
    s.cfilterColor_[0] = f.silhouetteColor[0];
    s.cfilterColor_[1] = f.silhouetteColor[1];
    s.cfilterColor_[2] = f.silhouetteColor[2];
    // The blend rate travels as the fourth component of the outline colour.
    s.cfilterColor_[3] = f.silhouetteBlend;
    s.godrayWeight_ = f.godrayWeight;
    s.hitBlurAlpha_ = f.hitBlurAlpha;
    s.hitBlurScale_ = f.hitBlurScale;
    s.hitBlurCenter_[0] = f.hitBlurCenter[0];
    s.hitBlurCenter_[1] = f.hitBlurCenter[1];
    s.negaposiWeight_ = f.negaposiWeight;
    s.colorShiftOffset_ = f.colorShiftOffset;
    s.colorGradingBlend_ = f.colorGradingBlend;

    PostEffect* chain = PostEffect::getInstance();
    d3d::ShaderResourceView* scene = screen ? screen->getSubBufferView(kFxFinalSceneColorSubBuffer) : nullptr;
    d3d::ShaderResourceView* mask = screen ? screen->getSubBufferView(kMaskSubBuffer) : nullptr;
    // The same scene view also serves the radial and hit blur slots, which render leaves unbound
    // for variants without those features.
    s.inputs_[shaders::kFinalSceneTexture] = scene;
    s.inputs_[shaders::kFinalBloomTexture] = chain ? surfaceView(chain->bloom_.getOutput()) : nullptr;
    s.inputs_[shaders::kFinalHazeTexture] = chain ? surfaceView(chain->haze_.getOutput()) : nullptr;
    s.inputs_[shaders::kFinalRBlurTexture] = scene;
    // One outline input with a fixed precedence: edge bloom first, then the silhouette mask, then
    // the colour filter's trail. With both flags set, edge bloom wins.
    s.inputs_[shaders::kFinalCFilterTexture] = edgeBloomSource_     ? (chain ? surfaceView(chain->edgeBloom_.getOutput()) : nullptr)
                                               : silhouetteSource_ ? mask
                                                                   : (chain ? surfaceView(chain->cFilter_.getTrailTarget()) : nullptr);
    s.inputs_[shaders::kFinalGodrayTexture] = chain ? surfaceView(chain->godray_.getOutput()) : nullptr;
    s.inputs_[shaders::kFinalHitBlurTexture] = scene;
    s.inputs_[shaders::kFinalHitMaskTexture] = mask;
    s.inputs_[shaders::kFinalGradingTexture] = f.colorGrading;
    s.render(context, frameDelta_, flags_);
  } else {
    // No exposure adaptation runs on this path, so the screen's exposure stays as it was.
    if (RenderManager* manager = RenderManager::getInstance())
      manager->resolveSubbuffer(context, kFxFinalSceneColorSubBuffer);
  }
  // Drawn over the finished picture, so the flares get no tone mapping or grading from the
  // composite. This must come before the target is unbound.
  if (flares_) flares_->drawFlares(context);
  if (bindOwn) device->unbindRenderTargets(context);
  context.endEvent();
}

}  // namespace ovn
