// Each screen effect's Render over arbitrary render settings. The first
// byte picks the effect; then records of a field index and 4 value bytes
// write the settings it reads (NaN, infinities, 0, negatives and huge
// values alike); then the swap step's copy and one Render on screen 0 with
// the draws executed. Here the effects' fixed-size targets are 8 x 8 (the
// render size is 64 x 36), so that one input renders in well under a
// millisecond.
// Checked: every constant the passes were given is a number, every draw of
// the effect writes one of its own targets, no other target of the screen
// changes, and what the effect's targets hold reads back as numbers.
// Heavy input: each input executes the effect's draws, up to six passes
// over its targets and the screen's sub-buffer (about 900 a second under
// the sanitizers).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/texture.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "tests/support/post_effect_renderer.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"

namespace {

namespace d3d = platform::d3d11;
using ovn::fuzz::require;

// Side in texels handed to the constructors of blur, colour filter, god rays, depth of field and
// edge bloom. Haze and reflections belong to the chain and do not take it.
constexpr std::uint32_t kSmall = 8;

// One NaN or infinity fails the whole list. Huge but finite values pass, so a setting of 1e30 is
// acceptable as long as what is derived from it stays finite.
bool finite(std::initializer_list<float> values) {
  for (float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// One effect: the settings its records write, its swap-step copy and
// Render, the views of its targets and its constants' check.
struct Effect {
  // Selects the recorded draws that the checks look at, so it has to match the marker under which
  // the effect's Render records them.
  const char16_t* marker;
  // Pointers into live objects (the configuration, the camera, Services), not copies: a write
  // takes effect at once and stays until it is undone. A record's index counts through this list
  // first, so adding, removing or reordering entries changes what existing inputs and the seeds'
  // field counts mean.
  std::vector<float*> fields;
  // Does the prepare step and then Render, in that order, so that the settings written by this
  // input reach the shader before it draws.
  std::function<void(ovn::RenderContext&)> render;
  // A function rather than a stored list: the views are looked up for each input instead of once
  // at set-up.
  std::function<std::vector<d3d::RenderTargetView*>()> targets;
  // Reads the values back from the shader object, so it says something about an input only after
  // render has run for it.
  std::function<bool()> constantsFinite;
  // Integer settings and switches, numbered after the float fields.
  std::vector<std::uint32_t*> counts = {};
  // Each takes only the lowest bit of its record's value: 6 switches it off, 7 switches it on.
  std::vector<bool*> switches = {};
  // The unordered-access views its dispatches may write.
  std::function<std::vector<d3d::UnorderedAccessView*>()> unordered = {};
};

// The views are borrowed, with no reference taken. A surface pointer must not be null, but a null
// view is passed on and fails the check at the end of the input.
std::vector<d3d::RenderTargetView*> viewsOf(std::initializer_list<const ovn::TextureSurface*> surfaces) {
  std::vector<d3d::RenderTargetView*> out;
  for (const ovn::TextureSurface* s : surfaces) out.push_back(s->renderTargetView_);
  return out;
}

// The effects' lambdas capture this object's address, and some settings point at its own
// frameTime, so it must stay where it was built and not be copied or moved.
struct Services : ovn::test::PostEffectRenderer {
  Services() : PostEffectRenderer(64, 36) {
    screen = manager->getScreen(0);
    device = ovn::GraphicsContext::getInstance()->getDevice();
    immediate = ovn::GraphicsContext::getInstance()->getImmediateContext();
    // The checks read pixels back and compare content versions, which only mean something if the
    // draws are really executed.
    d3d::setExecution(device, true, 1);
    d3d::setRecordLevel(device, d3d::RecordLevel::Full);
    // Haze is given the address of a member, which lives as long as the effect does.
    chain->haze().init(&hazeTexture);
    // After the device: their set-up makes their targets.
    blurEffect = new ovn::PostFxBlur(kSmall);
    cFilterEffect = new ovn::PostFxCFilter(kSmall);
    godrayEffect = new ovn::PostFxGodray(kSmall);
    ezDofEffect = new ovn::PostFxEzDof(kSmall, kSmall);
    edgeBloomEffect = new ovn::PostFxEdgeBloom(kSmall, kSmall);
    // Needs the screen set already, since it takes addresses inside that screen's camera. The
    // effect pointers are used only later, when the lambdas run.
    makeEffects();
  }

  // The order of the entries is the numbering that an input's first byte picks from, and the seeds
  // rely on it: 0 is haze, 6 is edge bloom, and with seven entries a first byte of 9 gives 9 % 7 =
  // 2, the colour filter.
  void makeEffects() {
    ovn::RenderConfig& c = *config;
    ovn::RenderCamera& camera = screen->getRenderCamera(0);
    // Haze takes its time step directly from frameTime rather than from the render configuration,
    // so that member is its one setting.
    effects.push_back(Effect{
        u"PostFxHaze",
        {&frameTime},
        [this](ovn::RenderContext& context) {
          chain->haze().prepareFrame(frameTime);
          chain->haze().Render(context);
        },
        [this] { return viewsOf({chain->haze().getOutput()}); },
        [this] {
          const float* s = chain->haze().shader()->gScaleScroll_;
          return finite({s[0], s[1], s[2], s[3]});
        }});
    effects.push_back(Effect{
        u"PostFxBlur",
        {&c.blur2DBlendAlpha, &c.blur2DBlurPower},
        [this](ovn::RenderContext& context) {
          blurEffect->prepareFrame(*config);
          blurEffect->Render(context);
        },
        [this] {
          const ovn::BlurShader& s = *blurEffect->shader();
          std::vector<d3d::RenderTargetView*> out = viewsOf({&s.level(0), &s.level(1), &s.level(2), &s.level(3)});
          // Blur's list includes this screen buffer besides its own four levels. Being listed, it
          // is accepted as a draw's target and left out of the buffers that must stay unchanged.
          out.push_back(screen->getSubBufferTarget(ovn::Screen::kFinalBuffer));
          return out;
        },
        [this] {
          const ovn::BlurShader& s = *blurEffect->shader();
          return finite({s.blendAlpha_, s.blurPower_, s.blurOffset_[0], s.blurOffset_[1]});
        }});
    effects.push_back(Effect{
        u"PostFxCFilter",
        {&c.glowBright, &c.trailDrop, &c.glowness2, &c.cutoff},
        [this](ovn::RenderContext& context) {
          cFilterEffect->prepareFrame(*config);
          cFilterEffect->Render(context);
        },
        [this] {
          const ovn::CFilterShader& s = *cFilterEffect->shader();
          return viewsOf({&s.target(0), &s.target(1), &s.target(2), &s.target(3), &s.target(4), &s.target(5)});
        },
        [this] {
          const ovn::CFilterShader& s = *cFilterEffect->shader();
          return finite({s.glowBright_, s.trailDrop_, s.glowness2_, s.clampValue_});
        }});
    effects.push_back(Effect{
        u"PostFxGodray",
        {&c.godrayColor[0], &c.godrayColor[1], &c.godrayColor[2], &c.godrayColor[3], &c.godrayScale,
         &c.godrayDir[0], &c.godrayDir[1], &c.godrayDir[2], &c.godrayDir[3], &c.godrayLerpSpeed, &frameTime,
         &camera.eye_.x, &camera.eye_.y, &camera.eye_.z, &camera.target_.x, &camera.target_.y, &camera.target_.z,
         &camera.viewMatrix_.row[0].x, &camera.viewMatrix_.row[2].z, &camera.viewMatrix_.row[3].z,
         &camera.projMatrix_.row[0].x, &camera.projMatrix_.row[2].w, &camera.projMatrix_.row[3].z},
        [this](ovn::RenderContext& context) {
          godrayEffect->prepareFrame(*config);
          godrayEffect->Render(context);
          // Runs after Render, so any state it changes is seen by the next input that picks god
          // rays: the effect object is kept between inputs, and only the settings are put back.
          // The two intensities checked below are read after this step.
          godrayEffect->update(frameTime);
        },
        [this] {
          const ovn::GodrayShader& s = *godrayEffect->shader();
          return viewsOf({&s.target(0), &s.target(1), &s.target(2), &s.target(3)});
        },
        [this] {
          const ovn::GodrayShader& s = *godrayEffect->shader();
          return finite({s.gBlurColor_[0], s.gBlurColor_[1], s.gBlurColor_[2], s.gBlurColor_[3], s.gBlurCenter_[0],
                         s.gBlurCenter_[1], s.gBlurScale_[0], s.gBlurScale_[1], s.targetIntensity(),
                         s.currentIntensity()});
        }});
    effects.push_back(Effect{
        u"PostFxEzDof",
        {&c.ezdofBlurPower, &c.ezdofNear, &c.ezdofFocal, &c.ezdofFocalRange, &c.ezdofFar, &camera.near_, &camera.far_},
        [this](ovn::RenderContext& context) {
          ezDofEffect->prepareFrame(*config);
          ezDofEffect->Render(context);
        },
        [this] {
          const ovn::EzDofShader& s = *ezDofEffect->shader();
          std::vector<d3d::RenderTargetView*> out;
          for (std::uint32_t i = 0; i < ovn::EzDofShader::kLevelCount; ++i) out.push_back(s.level(i).renderTargetView_);
          // Sub-buffer 4 is a second view of this texture. The comparison by resource in the entry
          // point therefore counts both as the effect's own.
          out.push_back(screen->getSubBufferTarget(2));
          return out;
        },
        [this] {
          const ovn::EzDofShader& s = *ezDofEffect->shader();
          return finite({s.blurPower(), s.blurOffset_[0], s.blurOffset_[1], s.gEzDofCoeff_[0], s.gEzDofCoeff_[1],
                         s.gEzDofCoeff_[2], s.gEzDofCoeff_[3], s.gEzDofEnable_[0], s.gEzDofEnable_[1]});
        },
        {&c.ezdofNearTexLv, &c.ezdofFarTexLv},
        {&c.ezdofLiteMode}});
    effects.push_back(Effect{
        u"PostFxSSLR",
        {&c.sslrDepthThr, &c.expHeightColor[0], &c.expHeightColor[1], &c.expHeightColor[2], &c.expHeightColor[3],
         &camera.near_, &camera.far_, &camera.fov_, &camera.aspect_, &camera.projMatrix_.row[0].x,
         &camera.projMatrix_.row[1].y},
        [this](ovn::RenderContext& context) {
          chain->sslr_.prepareFrame(*config);
          chain->sslr_.Render(context);
        },
        [this] {
          const ovn::SSLRShader& s = *chain->sslr_.shader();
          // Built by hand because the pyramid levels and the screen buffer are already views,
          // whereas viewsOf takes surfaces.
          return std::vector<d3d::RenderTargetView*>{s.sceneNormalDepth().renderTargetView_,
                                                     s.colorMips().renderTargetView_,
                                                     s.halfNormalDepth().renderTargetView_,
                                                     s.surfaceWeights().renderTargetView_,
                                                     s.pyramidLevel(0),
                                                     s.pyramidLevel(1),
                                                     s.pyramidLevel(2),
                                                     s.reflection().renderTargetView_,
                                                     screen->getSubBufferTarget(ovn::Screen::kSceneBuffer)};
        },
        [this] {
          const ovn::SSLRShader& s = *chain->sslr_.shader();
          return finite({s.g_cameraParams[0], s.g_cameraParams[1], s.g_cameraParams[2], s.g_cameraParams[3],
                         s.g_screenParam[0], s.g_screenParam[1], s.g_mtxProjScale[0], s.g_mtxProjScale[1],
                         s.g_frustumCorner[0], s.g_frustumCorner[1], s.g_rlrDepthThreshold, s.g_rlrMaxSamples,
                         s.ExpFogColor[0], s.ExpFogColor[1], s.ExpFogColor[2], s.MaxMipCount, s.g_depthTexel[0],
                         s.g_depthTexel[1]});
        },
        {&c.sslrMaxSamples}});
    effects.push_back(Effect{
        u"PostFxEdgeBloom",
        {&c.edgeBloomScale},
        [this](ovn::RenderContext& context) {
          edgeBloomEffect->prepareFrame(*config);
          edgeBloomEffect->Render(context);
        },
        [this] {
          const ovn::EdgeBloomShader& s = *edgeBloomEffect->shader();
          // Only target 0 is listed for draws. Levels 1 to 3 are covered by the unordered-access
          // list below, which is what dispatches are checked against.
          return viewsOf({&s.target(0)});
        },
        [this] {
          const ovn::EdgeBloomShader& s = *edgeBloomEffect->shader();
          return finite({edgeBloomEffect->scale(), s.maskParam_[0], s.maskParam_[1], s.maskParam_[2], s.exposure_[0],
                         s.exposure_[1]});
        },
        {},
        {},
        [this] {
          const ovn::EdgeBloomShader& s = *edgeBloomEffect->shader();
          return std::vector<d3d::UnorderedAccessView*>{s.unorderedView(1), s.unorderedView(2), s.unorderedView(3)};
        }});
  }

  ovn::Screen* screen = nullptr;
  d3d::Device* device = nullptr;
  d3d::DeviceContext* immediate = nullptr;
  ovn::Texture hazeTexture;
  // Kept for the process's run, as the services are.
  ovn::PostFxBlur* blurEffect = nullptr;
  ovn::PostFxCFilter* cFilterEffect = nullptr;
  ovn::PostFxGodray* godrayEffect = nullptr;
  ovn::PostFxEzDof* ezDofEffect = nullptr;
  ovn::PostFxEdgeBloom* edgeBloomEffect = nullptr;
  // Shared by haze and god rays as a setting. Either may overwrite it during an input, and the
  // entry point restores it afterwards.
  float frameTime = 1.0f / 30.0f;
  std::vector<Effect> effects;
};

// Built on the first call and never deleted, so the pointers held by the effects stay valid for
// every later input.
Services& services() {
  static Services* s = new Services();
  return *s;
}

// Every value of a target's first mip is a number (8-bit formats always
// are; the check reads them back all the same).
OVN_FUZZ_UNTRACED bool holdsNumbers(d3d::RenderTargetView* view) {
  d3d::Resource* resource = nullptr;
  // Hands out a counted reference, which is released below once the description and the bytes have
  // been read.
  view->getResource(&resource);
  if (!resource) return false;
  d3d::Texture2DDesc desc;
  static_cast<d3d::Texture2D*>(resource)->getDesc(&desc);
  const std::vector<std::uint8_t> bytes = d3d::readSubresource(resource, 0);
  resource->release();
  // Only the 32-bit float format is decoded. For any other format it is enough that the read
  // returned some bytes.
  if (desc.format != d3d::kFormatR32G32B32A32Float) return !bytes.empty();
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    float v = 0.0f;
    std::memcpy(&v, bytes.data() + i, 4);
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Lets the caller see whether a texture was written without reading its pixels. A null view gives
// 0 both before and after the render, so it compares as unchanged.
std::uint64_t versionOf(d3d::View* view) {
  d3d::Resource* resource = nullptr;
  if (view) view->getResource(&resource);
  if (!resource) return 0;
  const std::uint64_t version = d3d::contentVersion(resource);
  resource->release();
  return version;
}

// Two different views of one texture count as the same. Two null views also match, through the
// first test, while a null and a real view do not.
bool sameResource(d3d::View* a, d3d::View* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  d3d::Resource* ra = nullptr;
  d3d::Resource* rb = nullptr;
  a->getResource(&ra);
  b->getResource(&rb);
  // Compared while both references are still held; they are released only afterwards.
  const bool same = ra && ra == rb;
  if (ra) ra->release();
  if (rb) rb->release();
  return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Services& s = services();
  ovn::fuzz::ByteReader in(data, size);
  if (!in.has(1)) return 0;
  Effect& effect = s.effects[in.byte() % s.effects.size()];
  // The settings are shared by the whole process. Without saving and restoring them, an input's
  // result would depend on the inputs run before it.
  std::vector<float> saved;
  for (float* field : effect.fields) saved.push_back(*field);
  std::vector<std::uint32_t> savedCounts;
  for (std::uint32_t* count : effect.counts) savedCounts.push_back(*count);
  std::vector<bool> savedSwitches;
  for (bool* on : effect.switches) savedSwitches.push_back(*on);
  const std::size_t settings = effect.fields.size() + effect.counts.size() + effect.switches.size();
  // A record is one index byte and four value bytes; a tail of one to four bytes is ignored. When
  // a setting is named twice, the last record wins.
  while (in.has(5)) {
    // Floats come first, then counts, then switches. Depth of field has 7 + 2 + 1 = 10 settings:
    // byte 18 gives 8, and 8 - 7 = 1 is the second count; byte 9 gives 2 after the floats, past
    // both counts, so it is switch 0.
    std::size_t field = in.byte() % settings;
    if (field < effect.fields.size()) {
      ovn::writeSetting(*effect.fields[field], in.value<float>());
      continue;
    }
    field -= effect.fields.size();
    const std::uint32_t value = in.value<std::uint32_t>();
    if (field < effect.counts.size()) {
      ovn::writeSetting(*effect.counts[field], value);
    } else {
      ovn::writeSetting(*effect.switches[field - effect.counts.size()], (value & 1u) != 0);
    }
  }
  // Fetched before the render, because the list of foreign targets and their versions has to be
  // settled before anything is drawn.
  const std::vector<d3d::RenderTargetView*> targets = effect.targets();
  // The screen's targets that are not the effect's own (sub-buffer 4
  // shares sub-buffer 2's texture).
  std::vector<d3d::View*> others;
  for (std::int32_t i = 0; i < ovn::Screen::kSubBufferCount; ++i) {
    d3d::RenderTargetView* view = s.screen->getSubBufferTarget(i);
    bool own = false;
    for (d3d::RenderTargetView* target : targets) own = own || sameResource(target, view);
    if (view && !own) others.push_back(view);
  }
  // Added without an ownership test: no effect here lists the depth buffer among its targets, so
  // it must come through unchanged.
  others.push_back(s.screen->getDepthBufferTarget());
  std::vector<std::uint64_t> before;
  for (d3d::View* view : others) before.push_back(versionOf(view));

  // Drops what earlier inputs recorded, so that the checks below see this render's draws only.
  d3d::clearDrawLog(s.immediate);
  {
    ovn::RenderContext context(s.immediate, s.screen);
    context.reset();
    effect.render(context);
  }
  require(effect.constantsFinite());
  // An effect without this function gets an empty list, so a dispatch of its that binds any
  // unordered-access view fails.
  const std::vector<d3d::UnorderedAccessView*> unordered =
      effect.unordered ? effect.unordered() : std::vector<d3d::UnorderedAccessView*>{};
  for (const d3d::DrawRecord& draw : d3d::drawsInMarker(s.immediate, effect.marker)) {
    if (draw.kind == d3d::DrawKind::Dispatch) {
      // A dispatch must have no render target bound, and each view it binds for writing has to be
      // one of the effect's. Views are matched by object id, since the log keeps ids.
      require(draw.renderTargets.empty());
      for (const auto& bound : draw.unorderedAccess) {
        bool own = false;
        for (d3d::UnorderedAccessView* view : unordered) own = own || bound.second.id == d3d::objectId(view);
        require(own);
      }
      continue;
    }
    // Exactly one target is allowed: a draw with none or with several bound fails even if they all
    // belong to the effect.
    require(draw.renderTargets.size() == 1);
    bool own = false;
    for (d3d::RenderTargetView* target : targets) own = own || draw.renderTargets[0].second.id == d3d::objectId(target);
    require(own);
  }
  for (std::size_t i = 0; i < others.size(); ++i) require(versionOf(others[i]) == before[i]);
  // Also catches a missing view, which would otherwise slip through the collecting functions
  // unnoticed.
  for (d3d::RenderTargetView* target : targets) require(target && holdsNumbers(target));
  // Each list is restored in the order it was saved, index for index, which works because the
  // effect's lists do not change during an input.
  for (std::size_t i = 0; i < effect.fields.size(); ++i) ovn::writeSetting(*effect.fields[i], saved[i]);
  for (std::size_t i = 0; i < effect.counts.size(); ++i) ovn::writeSetting(*effect.counts[i], savedCounts[i]);
  for (std::size_t i = 0; i < effect.switches.size(); ++i) ovn::writeSetting(*effect.switches[i], savedSwitches[i]);
  return 0;
}
