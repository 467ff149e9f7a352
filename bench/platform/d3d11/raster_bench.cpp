// One 1920 x 1080 frame through the device stand-in's rasteriser and through
// Mesa's software OpenGL (llvmpipe, by OSMesa) at the same thread count:
// 50,000 depth-tested shaded triangles, then 2,000 alpha-blended textured
// quads. Both sides get the same vertices (clip space), the same 64 x 64
// texture with linear filtering, and a colour and depth target cleared at
// the start of each frame.
//
// Each iteration draws one frame on each side, one after the other, so both
// see the same machine. The benchmark reports per side the median
// wall-clock time of a frame ("standin_ms", "llvmpipe_ms") and the median
// processor time of a frame over all the process's threads
// ("standin_cpu_ms", "llvmpipe_cpu_ms"), their ratios ("ratio", stand-in
// over llvmpipe by wall clock, and "cpu_ratio"), and the load average while
// it ran ("load"): on a busy machine threads wait for a core, which the
// wall-clock figures show and the processor times do not. Besides the whole
// frame ("frame"), each of its two draws is timed alone ("triangles",
// "quads", the quads over the cleared target; "quads_pixels" the quads
// through their pixel kernel alone, without its span kernel; "quads_mips"
// the quads with the texture's whole chain of levels, sampled through the
// nearest level, so that each pixel takes its level from its quad's
// derivatives; "quads_hud" the texture drawn as a HUD draws its small
// textures: a few panels of 704 x 704 pixels, 11 a texel, over the cleared
// target). RASTER_THREADS sets the thread count (default 4).
//
// "post" is the game's own frame after its scene: the full-screen passes of
// its post chain at its window's 1600 x 900, through the renderer's own
// shaders on our side (the exposure copy of the 16-bit float scene colour,
// then the final composite with its outline filter: tone mapping, gamma,
// colour matrix and filter, outline, colour grading through a 16^3 volume),
// and the same computation in GLSL on llvmpipe, from a 16-bit float texture
// into a 16-bit float target and then into the 8-bit frame.
//
// "game" is the game's whole frame at 1600 x 900 (the battle's meshes, then
// the main menu's post chain: depth of field, exposure copies, bloom, final
// composite; see GameScene), "game_post" its post chain alone and
// "game_meshes" its meshes alone, with the engine's shaders and constants on
// our side and the same passes in GLSL on llvmpipe. Their "picture_diff" is
// the mean difference of the two sides' 8-bit frames per channel (0 to
// 255): a pass one side skipped or computed otherwise shows there;
// "standin_dropped" counts the draws of a frame the stand-in left unrun
// because nothing read their targets (on llvmpipe every pass runs).

#include <benchmark/benchmark.h>

// glext.h declares the prototypes of functions such as glCreateShader and glGenFramebuffers only
// when this is defined, so it must stand before the GL headers. Moved below them, the GLSL and
// framebuffer calls further down would have no declaration and the file would not compile.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/value_packing.h"
#include "engine/postfx/post_fx_bloom.h"
#include "engine/postfx/post_fx_ez_dof.h"
#include "engine/postfx/post_fx_godray.h"
#include "engine/postfx/post_fx_targets.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/postfx/shaders/scene_effect_shaders.h"
#include "engine/render/resource/builtin_shaders.h"
#include "engine/render/resource/post_shader.h"
#include "engine/render/resource/shader_kernels.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/support/raster_scene.h"

namespace {

namespace d3d = platform::d3d11;
using ovn::test::RasterVertex;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kWidth = 1920;
constexpr std::uint32_t kHeight = 1080;
constexpr int kTriangles = 50000;
constexpr int kQuads = 2000;
// Both the pixel patterns and the level chain lean on this value: a texel's coordinate times 4
// still fits a byte (63 x 4 = 252), and halving 64 down to 1 gives seven levels (64, 32, 16, 8, 4,
// 2, 1). A larger size would wrap the red and green ramps.
constexpr int kTextureSize = 64;

// What a frame draws: the whole scene, or one of its two draws alone, or the
// game's full-screen passes.
enum class Parts { Both, Triangles, Quads, Post, Hud };

constexpr std::uint32_t kPostWidth = 1600;
constexpr std::uint32_t kPostHeight = 900;
// Sixteen entries an axis let a channel step by 17 from 0 to 255 exactly (15 x 17 = 255), which is
// how the volume below is filled.
constexpr std::uint32_t kLutSize = 16;
// The variant chooses both the composite's pixel shader and the layout of its constant block, so
// finalConstants and makePost must name the same one.
constexpr std::uint32_t kFinalVariant = ovn::postfx_shaders::kFinalOutline;

// The post passes' values, shared by both sides.
constexpr float kExposure[2] = {1.25f, 0.0f};    // the copy: rgb x 1.25, alpha + 0
// Only x and y enter the GLSL curve: mapped = lum * x * (1 + lum * y) / (1 + lum * x). A luminance
// of 1 gives 1.1 * 1.05 / 2.1 = 0.55.
constexpr float kToneMap[4] = {1.1f, 0.05f, 0.0f, 0.0f};
// Multiplied into the colour after gamma and the colour matrix, so it scales display values and
// not the linear scene.
constexpr float kColorFilter[3] = {1.0f, 0.95f, 0.9f};
constexpr float kOutlineWeight = 0.8f;
// The fourth component is the blend amount, not an opacity written to the frame: a marked pixel
// moves halfway from its own colour towards rgb x kOutlineWeight, here (0.16, 0.48, 0.8).
constexpr float kOutlineColor[4] = {0.2f, 0.6f, 1.0f, 0.5f};
constexpr float kGradingBlend = 0.5f;

// An unset variable gives 4, and so does anything outside 1 to 64: atoi turns text such as "many"
// into 0, which falls back to 4, as do "-2" and "65". Both sides get this one number, without
// which their times could not be compared.
std::uint32_t threadCount() {
  const char* value = std::getenv("RASTER_THREADS");
  const int n = value != nullptr ? std::atoi(value) : 4;
  return n > 0 && n <= 64 ? static_cast<std::uint32_t>(n) : 4;
}

struct Scene {
  std::vector<RasterVertex> triangles;
  std::vector<RasterVertex> quads;
  std::vector<RasterVertex> panels;
  std::vector<std::uint8_t> texture;
  // The texture's levels, each texel the rounded mean of the four above it
  // (levels[0] the texture, down to 1 x 1).
  std::vector<std::vector<std::uint8_t>> levels;
  // The post passes' inputs: the scene colour (16-bit float RGBA, values
  // from 0 to 2), the outline mask (8-bit RGBA: red without green marks an
  // outline) and the grading volume (8-bit RGBA).
  std::vector<std::uint16_t> postScene;
  std::vector<std::uint8_t> outlineMask;
  std::vector<std::uint8_t> lut;
  // The full-screen quad (two triangles, uv from the top left).
  std::vector<RasterVertex> screenQuad;

  Scene() {
    std::uint32_t seed = 2024;
    // A linear congruential step whose upper 24 bits are divided by 2^24, giving a value from 0 up
    // to but not including 1; 24 bits fit a float exactly. Each call advances the one seed, so
    // adding, dropping or reordering a call changes every triangle and quad made after it.
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // Triangles up to 24 pixels across (about 12 on average), anywhere on the screen, at random
    // depths.
    for (int i = 0; i < kTriangles; ++i) {
      // Centres lie anywhere in clip space from -1 to 1, so triangles near an edge are partly
      // clipped. The three corners share one depth from 0.1 to 0.9 and one colour, which makes
      // each triangle flat and parallel to the screen.
      const float cx = next() * 2.0f - 1.0f;
      const float cy = next() * 2.0f - 1.0f;
      const float z = 0.1f + 0.8f * next();
      const float r = next();
      const float g = next();
      const float b = next();
      for (int k = 0; k < 3; ++k) {
        // The spread is given in clip units, where the screen is 2 wide and 2 high: 0.025 x 960 is
        // 24 pixels across and 0.045 x 540 is about 24 pixels down. The braces evaluate their
        // values from left to right, which keeps the order of the random numbers fixed.
        triangles.push_back(RasterVertex{cx + (next() - 0.5f) * 0.025f, cy + (next() - 0.5f) * 0.045f, z, 1.0f, r, g,
                                         b, 1.0f, 0.0f, 0.0f});
      }
    }
    // Quads of 32 x 32 pixels, translucent.
    const float w = 32.0f / kWidth * 2.0f;
    // Clip space spans 2 units over the whole height, so 32 pixels become 32 / 1080 x 2, about
    // 0.059. The lower corners subtract it, since y points up in clip space while the texture's v
    // grows downwards.
    const float h = 32.0f / kHeight * 2.0f;
    for (int i = 0; i < kQuads; ++i) {
      const float x = next() * 2.0f - 1.0f;
      const float y = next() * 2.0f - 1.0f;
      const float r = 0.5f + 0.5f * next();
      const float a = 0.3f + 0.5f * next();
      // x and y are the top left corner and may lie anywhere on the screen, so some quads run off
      // the right or bottom edge. Alpha ranges from 0.3 to 0.8, so every quad lets what is below
      // it show and the order of the quads matters.
      const RasterVertex c[4] = {{x, y, 0.5f, 1, r, 1, 1, a, 0, 0},
                                 {x + w, y, 0.5f, 1, r, 1, 1, a, 1, 0},
                                 {x, y - h, 0.5f, 1, r, 1, 1, a, 0, 1},
                                 {x + w, y - h, 0.5f, 1, r, 1, 1, a, 1, 1}};
      for (int k : {0, 1, 2, 1, 3, 2}) quads.push_back(c[k]);
    }
    // Panels of 704 x 704 pixels, overlapping, translucent.
    const float pw = 704.0f / kWidth * 2.0f;
    const float ph = 704.0f / kHeight * 2.0f;
    // The four panels step right by 0.35 and alternate between two heights, so that they overlap
    // while staying on the screen: the last starts at x = 0.05 and ends near 0.78. Their alphas
    // rise from 0.4 to 0.7. Each panel shows the 64 texels over 704 pixels, hence 11 pixels a
    // texel.
    for (int i = 0; i < 4; ++i) {
      const float x = -1.0f + static_cast<float>(i) * 0.35f;
      const float y = 1.0f - static_cast<float>(i % 2) * 0.3f;
      const float a = 0.4f + 0.1f * static_cast<float>(i);
      const RasterVertex c[4] = {{x, y, 0.5f, 1, 1, 1, 1, a, 0, 0},
                                 {x + pw, y, 0.5f, 1, 1, 1, 1, a, 1, 0},
                                 {x, y - ph, 0.5f, 1, 1, 1, 1, a, 0, 1},
                                 {x + pw, y - ph, 0.5f, 1, 1, 1, 1, a, 1, 1}};
      for (int k : {0, 1, 2, 1, 3, 2}) panels.push_back(c[k]);
    }
    texture.resize(kTextureSize * kTextureSize * 4);
    for (int y = 0; y < kTextureSize; ++y) {
      for (int x = 0; x < kTextureSize; ++x) {
        // Red ramps along x, green along y, and blue is a checkerboard of 8 x 8 texel fields, so
        // filtering has both smooth and sharp content to work on. Alpha is full, which leaves a
        // quad's transparency to its vertex colour.
        std::uint8_t* t = &texture[(y * kTextureSize + x) * 4];
        t[0] = static_cast<std::uint8_t>(x * 4);
        t[1] = static_cast<std::uint8_t>(y * 4);
        t[2] = static_cast<std::uint8_t>(((x / 8 + y / 8) % 2) * 255);
        t[3] = 255;
      }
    }
    // Level 0 is a copy of the texture, so uploads can walk levels alone, whether they want one
    // level or the whole chain. The loop adds the sizes 32, 16, 8, 4, 2 and 1.
    levels.push_back(texture);
    for (int size = kTextureSize / 2; size >= 1; size /= 2) {
      // This refers to an element inside levels, and the push_back at the end of the round may
      // move the elements. It is therefore taken anew each round and must not be used after that
      // push_back.
      const std::vector<std::uint8_t>& above = levels.back();
      std::vector<std::uint8_t> level(static_cast<std::size_t>(size) * size * 4);
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          for (int c = 0; c < 4; ++c) {
            // The level above is twice as wide, so its row stride is size * 2 texels. The bytes
            // are added as int and cannot overflow, and the added 2 rounds to nearest: texels 1,
            // 2, 2, 2 give (7 + 2) / 4 = 2, where plain division would give 1.
            const auto at = [&](int ax, int ay) { return above[(static_cast<std::size_t>(ay) * size * 2 + ax) * 4 + c]; };
            level[(static_cast<std::size_t>(y) * size + x) * 4 + c] = static_cast<std::uint8_t>(
                (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) / 4);
          }
        }
      }
      levels.push_back(std::move(level));
    }
    postScene.resize(static_cast<std::size_t>(kPostWidth) * kPostHeight * 4);
    outlineMask.resize(static_cast<std::size_t>(kPostWidth) * kPostHeight * 4);
    for (std::uint32_t y = 0; y < kPostHeight; ++y) {
      for (std::uint32_t x = 0; x < kPostWidth; ++x) {
        // Index of the pixel's first channel, in elements and not bytes: it serves both the
        // half-float scene and the byte mask, as both have four channels a pixel.
        const std::size_t i = (static_cast<std::size_t>(y) * kPostWidth + x) * 4;
        const float fx = static_cast<float>(x) / kPostWidth;
        const float fy = static_cast<float>(y) / kPostHeight;
        // Red and green reach towards 2, above what an 8-bit frame can hold, so that the tone
        // mapping has bright values to bring down. The values are stored as half floats, the
        // format both sides upload.
        const float c[4] = {2.0f * fx, 2.0f * fy, 1.0f - fx * fy, 1.0f};
        for (int k = 0; k < 4; ++k) postScene[i + k] = static_cast<std::uint16_t>(ovn::math::floatToHalf(c[k]));
        // The screen is split into cells of 7 x 5 pixels and every ninth cell along a row or
        // column is marked, giving diagonal stripes. Only red and alpha are written; green keeps
        // the zero from resize, and the shader's test needs it to be zero.
        const bool edge = (x / 7 + y / 5) % 9 == 0;
        outlineMask[i] = edge ? 255 : 0;
        outlineMask[i + 3] = 255;
      }
    }
    lut.resize(kLutSize * kLutSize * kLutSize * 4);
    for (std::uint32_t b = 0; b < kLutSize; ++b) {
      for (std::uint32_t g = 0; g < kLutSize; ++g) {
        for (std::uint32_t r = 0; r < kLutSize; ++r) {
          // Red varies fastest, then green, then blue, which is the order of x, y and z in a
          // volume texture. The upload pitches of kLutSize * 4 bytes a row and kLutSize * kLutSize
          // * 4 bytes a slice rest on it.
          std::uint8_t* t = &lut[((b * kLutSize + g) * kLutSize + r) * 4];
          // Red is inverted, so red 0 grades to 255 and red 15 to 0, and blue mixes in red and
          // wraps round at 256 (b = 15, r = 15 gives 330, stored as 74). The grading thus changes
          // colours visibly and is no identity.
          t[0] = static_cast<std::uint8_t>(255 - r * 17);
          t[1] = static_cast<std::uint8_t>(g * 17);
          t[2] = static_cast<std::uint8_t>((b * 17 + r * 5) & 255);
          t[3] = 255;
        }
      }
    }
    // Positions are already in clip space and cover it whole, so the passes need no transform.
    // Both post benchmarks take this quad, and the game's GL side uses it for its passes too.
    const RasterVertex corners[4] = {{-1, 1, 0.5f, 1, 1, 1, 1, 1, 0, 0},
                                     {1, 1, 0.5f, 1, 1, 1, 1, 1, 1, 0},
                                     {-1, -1, 0.5f, 1, 1, 1, 1, 1, 0, 1},
                                     {1, -1, 0.5f, 1, 1, 1, 1, 1, 1, 1}};
    for (int k : {0, 1, 2, 1, 3, 2}) screenQuad.push_back(corners[k]);
  }
};

// The final composite's constants ("$Globals" of the variant).
std::vector<std::uint8_t> finalConstants() {
  namespace shaders = ovn::postfx_shaders;
  // Where each constant lies, and how large the block is, depends on the variant, so the bytes are
  // placed by the layout's offsets and not by a fixed struct. Bytes not written stay zero.
  const shaders::FinalConstantLayout layout = shaders::finalConstantLayout(kFinalVariant);
  std::vector<std::uint8_t> bytes(layout.size, 0);
  const auto put = [&](shaders::FinalConstant c, const float* values, std::size_t count) {
    // A negative offset means that this variant has no such constant; it is then skipped, and
    // callers may offer all values without asking first.
    if (layout.offset[c] >= 0) std::memcpy(bytes.data() + layout.offset[c], values, count * sizeof(float));
  };
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  put(shaders::kColorMatrix, identity, 16);
  put(shaders::kColorFilter, kColorFilter, 3);
  put(shaders::kExposure, kToneMap, 4);
  put(shaders::kCFilterWeight, &kOutlineWeight, 1);
  put(shaders::kCFilterColor, kOutlineColor, 4);
  put(shaders::kColorGradingBlend, &kGradingBlend, 1);
  return bytes;
}

// Built on the first call and shared from then on. The constructors of both sides call it, so its
// cost falls before the timed loop.
const Scene& scene() {
  static const Scene s;
  return s;
}

// A buffer of bytes bytes holding data.
d3d::Buffer* makeBuffer(d3d::Device* device, std::uint32_t bind, const void* data, std::uint32_t bytes) {
  // The caller owns the reference that comes back: it must be handed to a keep method or released
  // by hand. The data is given at creation and there is no later write here, so the buffers hold
  // the same bytes for their whole life.
  d3d::BufferDesc bd;
  bd.byteWidth = bytes;
  bd.bindFlags = bind;
  const d3d::SubresourceData init{data, 0, 0};
  d3d::Buffer* b = nullptr;
  device->createBuffer(bd, &init, &b);
  return b;
}

// A 1 x 1 8-bit texture that takes one texel of a frame.
d3d::Texture2D* probeTexture(d3d::Device* device) {
  d3d::Texture2DDesc td;
  td.width = td.height = 1;
  td.format = d3d::kFormatR8G8B8A8Unorm;
  td.bindFlags = d3d::kBindShaderResource;
  d3d::Texture2D* t = nullptr;
  device->createTexture2D(td, nullptr, &t);
  return t;
}

// Copies the frame's first texel into probe, as a present reads the whole
// frame: the stand-in keeps a draw that replaces its whole target until
// something reads it, and drops it unrun when the target is replaced first.
void readFrame(d3d::DeviceContext* context, d3d::RenderTargetView* frame, d3d::Texture2D* probe) {
  // getResource hands out a reference of its own, which is given back at the end. Only the box's
  // right edge is set, its other edges keeping their defaults, so the copy takes a single texel; a
  // copy of the whole frame would add its own cost to the timed pass.
  d3d::Resource* resource = nullptr;
  frame->getResource(&resource);
  d3d::Box texel;
  texel.right = 1;
  context->copySubresourceRegion(probe, 0, 0, 0, 0, resource, 0, &texel);
  resource->release();
}

// The first texel of a 16-bit float scene as frame number frame leaves it:
// a different small grey each frame, so that the passes reading the scene
// are new work each time (the stand-in takes the bytes of work it has done
// over the same contents the last time it ran; llvmpipe keeps none).
std::array<std::uint16_t, 4> sceneTexel(std::uint32_t frame) {
  // 0x2000 is 2^-7 as a half float, and each frame adds one step of the mantissa. The mask makes
  // the pattern repeat after 256 frames, which does no harm as only neighbouring frames need to
  // differ. 0x3C00 is 1.0, an opaque alpha.
  const auto grey = static_cast<std::uint16_t>(0x2000u + (frame & 0xFFu));  // about 0.008 to 0.016
  return {grey, grey, grey, 0x3C00u};
}

// The view is enough to find the texture, so callers need not keep the texture itself. The pitch
// of 8 bytes is one texel of four half floats.
void writeSceneTexel(d3d::DeviceContext* context, d3d::View* scene, std::uint32_t frame) {
  d3d::Resource* resource = nullptr;
  scene->getResource(&resource);
  const std::array<std::uint16_t, 4> texel = sceneTexel(frame);
  d3d::Box box;
  box.right = 1;
  context->updateSubresource(resource, 0, &box, texel.data(), 8, 0);
  resource->release();
}

// The GL twin writes the same texel, so both sides read equal scenes as long as their frame
// counters advance together. It leaves unit 0 active with the scene bound to it, and its callers
// bind what they need afterwards.
void writeSceneTexel(GLuint scene, std::uint32_t frame) {
  const std::array<std::uint16_t, 4> texel = sceneTexel(frame);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_HALF_FLOAT, texel.data());
}

class StandIn {
public:
  // spans: the textured quads take the span kernel of their pixel kernel;
  // mips: their texture has its levels.
  StandIn(std::uint32_t threads, bool spans, bool mips) {
    ovn::test::registerRasterKernels(true, spans);
    // The textured span kernel never reads the position register, which
    // it says as the game's span kernels say it of theirs.
    d3d::KernelTraits traits;
    // The registration names a kernel and no device, so it outlasts this object. It is therefore
    // written for either value of spans: a benchmark without the span kernel must not inherit the
    // claim from one that ran before it.
    traits.spanPositionUnread = spans;
    d3d::registerShaderKernelTraits(ovn::test::kTexturePsKernel, traits);
    d3d::createDevice(nullptr, d3d::kDriverTypeHardware, 0, nullptr, 0, d3d::kSdkVersion, &device_, nullptr, &context_);
    // Turns on the running of draws and gives the device its thread count, the same number the GL
    // side passes to llvmpipe.
    d3d::setExecution(device_, true, threads);
    const Scene& s = scene();
    device_->createVertexShader(ovn::test::kPassVsBlob.data(), ovn::test::kPassVsBlob.size(), &vs_);
    device_->createPixelShader(ovn::test::kColorPsDeclBlob.data(), ovn::test::kColorPsDeclBlob.size(), &colorPs_);
    device_->createPixelShader(ovn::test::kTexturePsBlob.data(), ovn::test::kTexturePsBlob.size(), &texturePs_);
    device_->createInputLayout(ovn::test::kRasterLayout, 3, ovn::test::kPassVsBlob.data(),
                               ovn::test::kPassVsBlob.size(), &layout_);
    triangles_ = buffer(s.triangles);
    quads_ = buffer(s.quads);
    panels_ = buffer(s.panels);
    // One description serves three textures in turn, and each step changes only what differs: the
    // depth target keeps the size of the colour target, and the sampled texture then sets its own
    // size and level count. Moving one of the blocks would carry the wrong values along.
    d3d::Texture2DDesc td;
    td.width = kWidth;
    td.height = kHeight;
    td.format = d3d::kFormatR8G8B8A8Unorm;
    td.bindFlags = d3d::kBindRenderTarget;
    device_->createTexture2D(td, nullptr, &target_);
    device_->createRenderTargetView(target_, nullptr, &rtv_);
    td.format = d3d::kFormatD32Float;
    td.bindFlags = d3d::kBindDepthStencil;
    device_->createTexture2D(td, nullptr, &depth_);
    device_->createDepthStencilView(depth_, nullptr, &dsv_);
    td.width = td.height = kTextureSize;
    td.mipLevels = mips ? static_cast<std::uint32_t>(s.levels.size()) : 1;
    td.format = d3d::kFormatR8G8B8A8Unorm;
    td.bindFlags = d3d::kBindShaderResource;
    std::vector<d3d::SubresourceData> init;
    // One entry a level, in order from the largest. The row pitch halves with the size: 256 bytes
    // for 64 texels, 128 for 32, down to 4 for the last.
    for (std::uint32_t m = 0; m < td.mipLevels; ++m) {
      init.push_back(d3d::SubresourceData{s.levels[m].data(), static_cast<std::uint32_t>(kTextureSize >> m) * 4, 0});
    }
    device_->createTexture2D(td, init.data(), &texture_);
    device_->createShaderResourceView(texture_, nullptr, &srv_);
    d3d::SamplerDesc sd;
    // Linear within a level and nearest between levels, the counterpart of
    // GL_LINEAR_MIPMAP_NEAREST on the GL side. Changing one without the other would have the two
    // sides do different work.
    sd.filter = d3d::kFilterMinMagLinearMipPoint;
    device_->createSamplerState(sd, &sampler_);
    d3d::BlendDesc bd;
    // Ordinary transparency for the colour, while alpha adds the source whole and the target by
    // what the source lets through. The GL side states the same four factors in
    // glBlendFuncSeparate.
    bd.renderTarget[0].blendEnable = true;
    bd.renderTarget[0].srcBlend = d3d::kBlendSrcAlpha;
    bd.renderTarget[0].destBlend = d3d::kBlendInvSrcAlpha;
    bd.renderTarget[0].srcBlendAlpha = d3d::kBlendOne;
    bd.renderTarget[0].destBlendAlpha = d3d::kBlendInvSrcAlpha;
    device_->createBlendState(bd, &blend_);
    d3d::DepthStencilDesc off;
    // The quads lie at depth 0.5, among triangles from 0.1 to 0.9. With the test on, many of their
    // pixels would be rejected and the blending cost would depend on the triangles beneath.
    off.depthEnable = false;
    device_->createDepthStencilState(off, &noDepth_);
    d3d::RasterizerDesc rd;
    // The random triangles wind either way, so culling would drop about half of them. The GL side
    // never enables culling, and the two must agree.
    rd.cullMode = d3d::kCullNone;
    device_->createRasterizerState(rd, &noCull_);
    makePost();
  }

  ~StandIn() {
    // Clearing the state first makes the context let go of what is still bound. After that the
    // objects are released, and the context and device come last, since everything else was made
    // from them.
    context_->clearState();
    for (d3d::Unknown* o : post_) o->release();
    // These are the objects that did not go through keep. A new member belongs either here or in
    // post_, and never in both, as that would release it twice.
    for (d3d::Unknown* o : std::initializer_list<d3d::Unknown*>{noCull_, noDepth_, blend_, sampler_, srv_, texture_, dsv_,
                                                                 depth_, rtv_, target_, panels_, quads_, triangles_, layout_,
                                                                 texturePs_, colorPs_, vs_}) {
      o->release();
    }
    context_->release();
    device_->release();
  }

  // Draws the triangles depth tested and opaque, then the quads or panels blended with no depth
  // test, over targets cleared each time. The state for the second draw is set even when only the
  // triangles are wanted; only the draws and the texel write depend on parts.
  void frame(Parts parts) {
    const float clear[4] = {0.1f, 0.1f, 0.2f, 1.0f};
    context_->clearRenderTargetView(rtv_, clear);
    context_->clearDepthStencilView(dsv_, d3d::kClearDepth, 1.0f, 0);
    context_->omSetRenderTargets(1, &rtv_, dsv_);
    d3d::Viewport vp;
    vp.width = kWidth;
    vp.height = kHeight;
    context_->rsSetViewports(1, &vp);
    context_->rsSetState(noCull_);
    context_->iaSetInputLayout(layout_);
    context_->iaSetPrimitiveTopology(d3d::kTopologyTriangleList);
    context_->vsSetShader(vs_);
    const std::uint32_t stride = sizeof(RasterVertex);
    const std::uint32_t offset = 0;
    context_->iaSetVertexBuffers(0, 1, &triangles_, &stride, &offset);
    context_->psSetShader(colorPs_);
    // Null takes the default states: depth test on with writes, and no blending. They are set
    // explicitly because the previous frame ended with noDepth_ and blend_ bound.
    context_->omSetDepthStencilState(nullptr, 0);
    context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    if (parts != Parts::Quads && parts != Parts::Hud) context_->draw(kTriangles * 3, 0);
    // A texel of the texture changes each frame, so that the quads are new
    // work each time (the stand-in takes the bytes of work it has done over
    // the same contents from the last time it ran; llvmpipe has none).
    if (parts != Parts::Triangles) {
      // The counter is cut to a byte, so red repeats after 256 frames. Only one texel of level 0
      // changes; the smaller levels keep the means made from the first contents. The GL side
      // writes the same texel.
      const std::uint8_t texel[4] = {static_cast<std::uint8_t>(frames_++), 0, 0, 255};
      d3d::Box box;
      box.right = 1;
      context_->updateSubresource(texture_, 0, &box, texel, 4, 0);
    }
    // The vertex layout and stride are the same for panels and quads, so choosing the buffer is
    // all the HUD case needs besides its own vertex count.
    context_->iaSetVertexBuffers(0, 1, parts == Parts::Hud ? &panels_ : &quads_, &stride, &offset);
    context_->psSetShader(texturePs_);
    context_->psSetShaderResources(0, 1, &srv_);
    context_->psSetSamplers(0, 1, &sampler_);
    context_->omSetDepthStencilState(noDepth_, 0);
    context_->omSetBlendState(blend_, nullptr, 0xFFFFFFFFu);
    if (parts == Parts::Hud) {
      context_->draw(static_cast<std::uint32_t>(scene().panels.size()), 0);
    } else if (parts != Parts::Triangles) {
      context_->draw(kQuads * 6, 0);
    }
  }

  // The exposure copy into the 16-bit float target, then the final
  // composite into the 8-bit frame.
  void postFrame() {
    // Both frame kinds share frames_, which only has to change from call to call.
    writeSceneTexel(context_, sceneSrv_, frames_++);
    d3d::Viewport vp;
    vp.width = kPostWidth;
    vp.height = kPostHeight;
    context_->rsSetViewports(1, &vp);
    context_->rsSetState(noCull_);
    context_->omSetDepthStencilState(noDepth_, 0);
    context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    context_->iaSetInputLayout(layout_);
    context_->iaSetPrimitiveTopology(d3d::kTopologyTriangleList);
    const std::uint32_t stride = sizeof(RasterVertex);
    const std::uint32_t offset = 0;
    context_->iaSetVertexBuffers(0, 1, &screenQuad_, &stride, &offset);
    context_->vsSetShader(vs_);
    context_->psSetSamplers(0, 1, &sampler_);
    // The copy target is bound alone, with no depth view, and the draw covers it whole, so it
    // needs no clear.
    context_->omSetRenderTargets(1, &copyRtv_, nullptr);
    context_->psSetShader(exposurePs_);
    context_->psSetConstantBuffers(0, 1, &exposureCb_);
    context_->psSetShaderResources(0, 1, &sceneSrv_);
    context_->draw(6, 0);
    // The scene input is unbound before the next pass. In the same way the copy leaves the output,
    // through the new render target below, before it is bound as an input: a texture must not be
    // bound as target and input at once.
    d3d::ShaderResourceView* none = nullptr;
    context_->psSetShaderResources(0, 1, &none);
    context_->omSetRenderTargets(1, &frameRtv_, nullptr);
    context_->psSetShader(finalPs_);
    context_->psSetConstantBuffers(0, 1, &finalCb_);
    // The position in this array is the slot the composite reads: 0 the exposed scene, 4 the
    // outline mask, 8 the grading volume. The slots between belong to features this variant does
    // not use and stay null.
    d3d::ShaderResourceView* views[9] = {copySrv_, nullptr, nullptr, nullptr, maskSrv_, nullptr, nullptr, nullptr, lutSrv_};
    context_->psSetShaderResources(0, 9, views);
    context_->draw(6, 0);
    // All nine slots are cleared, so that the next frame can bind the copy as a render target
    // again.
    d3d::ShaderResourceView* nones[9] = {};
    context_->psSetShaderResources(0, 9, nones);
    readFrame(context_, frameRtv_, probe_);
  }

private:
  template <class T>
  T* keep(T* object) {
    // Null is passed through without being recorded, so the destructor can release every entry
    // without a test. Returning the same pointer lets calls be nested, as in keep(buffer(...))
    // below.
    if (object != nullptr) post_.push_back(object);
    return object;
  }

  // Makes what postFrame needs, with everything going through keep so that post_ owns it. The
  // kernels are registered before the shaders that stand for them are created. It runs last in the
  // constructor, as it needs the device.
  void makePost() {
    ovn::shader_kernels::registerKernels();
    ovn::postfx_shaders::registerPostFxKernels();
    const Scene& s = scene();
    const ovn::builtin_shaders::Bytecode exposure = ovn::builtin_shaders::fragmentShader(1);
    device_->createPixelShader(exposure.data, exposure.size, &exposurePs_);
    keep(exposurePs_);
    const ovn::ShaderBytecode composite = ovn::postfx_shaders::finalPixelShader(kFinalVariant);
    device_->createPixelShader(composite.data, composite.size, &finalPs_);
    keep(finalPs_);
    screenQuad_ = keep(buffer(s.screenQuad));
    // All of these are of the window's post size, so only format, use and contents vary. Null data
    // makes a texture with no initial contents, for targets that are drawn whole before they are
    // read.
    const auto texture = [&](std::uint32_t format, std::uint32_t bind, const void* data, std::uint32_t pitch) {
      d3d::Texture2DDesc td;
      td.width = kPostWidth;
      td.height = kPostHeight;
      td.format = format;
      td.bindFlags = bind;
      const d3d::SubresourceData init{data, pitch, 0};
      d3d::Texture2D* t = nullptr;
      device_->createTexture2D(td, data != nullptr ? &init : nullptr, &t);
      return keep(t);
    };
    const auto view = [&](d3d::Resource* r) {
      d3d::ShaderResourceView* v = nullptr;
      device_->createShaderResourceView(r, nullptr, &v);
      return keep(v);
    };
    const auto target = [&](d3d::Resource* r) {
      d3d::RenderTargetView* v = nullptr;
      device_->createRenderTargetView(r, nullptr, &v);
      return keep(v);
    };
    // Eight bytes a pixel: four half floats. The texture is reached later through its view alone,
    // which is why no member holds it.
    sceneSrv_ = view(texture(d3d::kFormatR16G16B16A16Float, d3d::kBindShaderResource, s.postScene.data(), kPostWidth * 8));
    // Bound both ways because postFrame first draws into it and then samples it; hence the two
    // views that follow.
    d3d::Texture2D* copy = texture(d3d::kFormatR16G16B16A16Float, d3d::kBindRenderTarget | d3d::kBindShaderResource,
                                   nullptr, 0);
    copyRtv_ = target(copy);
    copySrv_ = view(copy);
    frameRtv_ = target(texture(d3d::kFormatR8G8B8A8Unorm, d3d::kBindRenderTarget, nullptr, 0));
    probe_ = keep(probeTexture(device_));
    maskSrv_ = view(texture(d3d::kFormatR8G8B8A8Unorm, d3d::kBindShaderResource, s.outlineMask.data(), kPostWidth * 4));
    d3d::Texture3DDesc ld;
    ld.width = ld.height = ld.depth = kLutSize;
    ld.format = d3d::kFormatR8G8B8A8Unorm;
    ld.bindFlags = d3d::kBindShaderResource;
    // Row and slice pitch in bytes: 16 texels x 4 = 64 for a row, and 16 such rows = 1024 for a
    // slice.
    const d3d::SubresourceData lutInit{s.lut.data(), kLutSize * 4, kLutSize * kLutSize * 4};
    d3d::Texture3D* lut = nullptr;
    device_->createTexture3D(ld, &lutInit, &lut);
    lutSrv_ = view(keep(lut));
    const auto constants = [&](const void* data, std::uint32_t bytes) {
      return keep(makeBuffer(device_, d3d::kBindConstantBuffer, data, bytes));
    };
    // Constant buffers come in multiples of 16 bytes, so the two exposure values are padded to
    // four floats.
    const float exposureBlock[4] = {kExposure[0], kExposure[1], 0.0f, 0.0f};
    exposureCb_ = constants(exposureBlock, sizeof exposureBlock);
    const std::vector<std::uint8_t> finals = finalConstants();
    finalCb_ = constants(finals.data(), static_cast<std::uint32_t>(finals.size()));
  }

  // Returns a buffer that is not recorded yet: the constructor's three are released by the
  // destructor's list, and makePost wraps its own in keep.
  d3d::Buffer* buffer(const std::vector<RasterVertex>& v) {
    return makeBuffer(device_, d3d::kBindVertexBuffer, v.data(), static_cast<std::uint32_t>(v.size() * sizeof(RasterVertex)));
  }

  d3d::Device* device_ = nullptr;
  d3d::DeviceContext* context_ = nullptr;
  d3d::VertexShader* vs_ = nullptr;
  d3d::PixelShader* colorPs_ = nullptr;
  d3d::PixelShader* texturePs_ = nullptr;
  d3d::InputLayout* layout_ = nullptr;
  d3d::Buffer* triangles_ = nullptr;
  d3d::Buffer* quads_ = nullptr;
  d3d::Buffer* panels_ = nullptr;
  d3d::Texture2D* target_ = nullptr;
  d3d::RenderTargetView* rtv_ = nullptr;
  d3d::Texture2D* depth_ = nullptr;
  d3d::DepthStencilView* dsv_ = nullptr;
  d3d::Texture2D* texture_ = nullptr;
  d3d::ShaderResourceView* srv_ = nullptr;
  // Advanced by frame (when it draws quads or panels) and by postFrame, to vary the texel each of
  // them writes.
  std::uint32_t frames_ = 0;
  d3d::SamplerState* sampler_ = nullptr;
  d3d::BlendState* blend_ = nullptr;
  d3d::DepthStencilState* noDepth_ = nullptr;
  d3d::RasterizerState* noCull_ = nullptr;
  // One reference to each object that went through keep, released by the destructor in the order
  // of creation.
  std::vector<d3d::Unknown*> post_;
  d3d::PixelShader* exposurePs_ = nullptr;
  d3d::PixelShader* finalPs_ = nullptr;
  d3d::Buffer* screenQuad_ = nullptr;
  d3d::ShaderResourceView* sceneSrv_ = nullptr;
  d3d::RenderTargetView* copyRtv_ = nullptr;
  d3d::ShaderResourceView* copySrv_ = nullptr;
  d3d::RenderTargetView* frameRtv_ = nullptr;
  d3d::ShaderResourceView* maskSrv_ = nullptr;
  d3d::ShaderResourceView* lutSrv_ = nullptr;
  d3d::Buffer* exposureCb_ = nullptr;
  d3d::Buffer* finalCb_ = nullptr;
  d3d::Texture2D* probe_ = nullptr;
};

// The post passes in GLSL, as the renderer's kernels compute them.
constexpr const char* kPostVertexGlsl = R"(#version 120
varying vec2 uv;
void main() { gl_Position = gl_Vertex; uv = gl_MultiTexCoord0.xy; }
)";
// Scales the colour and offsets the alpha. With kExposure a scene value of 2.0 becomes 2.5, which
// the 16-bit float target can hold and an 8-bit one would cut to 1.
constexpr const char* kExposureGlsl = R"(#version 120
uniform sampler2D colorMap;
uniform vec2 exposure;
varying vec2 uv;
void main() {
  vec4 c = texture2D(colorMap, uv);
  gl_FragColor = vec4(c.rgb * exposure.x, c.a + exposure.y);
}
)";
// The order of the steps matters: tone map on the luminance, gamma (0.454545 is 1 / 2.2), matrix
// and filter, outline, grading. The colour is scaled by mapped / lum, which keeps its hue; the
// small addend of 1 / 16384 makes black 0 instead of 0 / 0. A grey of 1.0 maps to 0.55 and leaves
// gamma at about 0.76. The graded colour serves as the coordinate into the volume, so values above
// 1 clamp to its edge.
constexpr const char* kFinalGlsl = R"(#version 120
uniform sampler2D scene;
uniform sampler2D outline;
uniform sampler3D grading;
uniform vec4 toneMap;
uniform mat4 colorMatrix;
uniform vec3 colorFilter;
uniform float outlineWeight;
uniform vec4 outlineColor;
uniform float gradingBlend;
varying vec2 uv;
void main() {
  vec4 c = texture2D(scene, uv);
  vec3 color = max(c.rgb, 0.0);
  float lum = dot(color, vec3(0.299, 0.587, 0.114));
  float mapped = lum * toneMap.x * (1.0 + lum * toneMap.y) / (1.0 + lum * toneMap.x);
  color = max(color * (mapped / (lum + 1.0 / 16384.0)), 0.0);
  color = pow(color, vec3(0.454545));
  color = (colorMatrix * vec4(color, 1.0)).rgb * colorFilter;
  vec4 s = texture2D(outline, uv);
  if (s.x > 0.0 && s.y == 0.0) color += outlineColor.w * (outlineColor.rgb * outlineWeight - color);
  color = mix(color, texture3D(grading, color).rgb, gradingBlend);
  gl_FragColor = vec4(color, c.a);
}
)";

// A linked program of the two shaders; 0 when one does not compile or
// they do not link.
GLuint glProgram(const char* vertex, const char* fragment) {
  // Gives 0 for a shader that did not compile, which glCreateShader never returns for a shader it
  // made; so 0 can stand for failure all the way up to ready().
  const auto compile = [](GLenum kind, const char* text) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0u;
  };
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  // Without both shaders there is nothing to link. Callers test for 0 and give up the benchmark
  // with an error instead of timing draws that do nothing.
  if (vs == 0 || fs == 0) return 0;
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  return ok ? p : 0u;
}

// Linear filtering and clamped addressing for the bound texture of target.
void linearClamp(GLenum target) {
  // Works on whatever is bound to target on the active unit, so the texture must be bound first.
  // The minifying filter has to be set: GL's default wants a chain of levels, and these textures
  // have one level, which would make them incomplete and sample as black.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

// A framebuffer of the colour texture (and the depth texture when given);
// 0 when incomplete.
GLuint framebufferOf(GLuint texture, GLuint depth = 0) {
  // Attaches level 0 of the texture and asks GL whether the result can be drawn to. It leaves the
  // default framebuffer bound, so callers must bind the returned one before drawing.
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  // Depth and stencil go on in one attachment, so the texture given must have the combined format;
  // make passes one of GL_DEPTH24_STENCIL8.
  if (depth != 0) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete ? fb : 0u;
}

// The llvmpipe side of StandIn: same vertices, texture, blending and passes, with fixed-function
// GL for frame and GLSL for postFrame. GL state lives on between calls, so postFrame restores what
// frame takes for granted. Callers must check ready() before drawing.
class Llvmpipe {
public:
  // mips: the quads' texture has its levels.
  explicit Llvmpipe(std::uint32_t threads, bool mips = false) : pixels_(static_cast<std::size_t>(kWidth) * kHeight * 4) {
    // llvmpipe reads its thread count when its first context is made.
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    // 24 bits of depth, and neither stencil nor accumulation buffer, which these frames do not
    // use.
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    // Mesa draws the default framebuffer straight into pixels_, so the vector must keep its size
    // and outlive the context. The destructor's body destroys the context before the members go.
    ready_ = context_ != nullptr && OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, kWidth, kHeight);
    if (!ready_) return;
    const Scene& s = scene();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Uploads every level with mips and only level 0 without. The count must fit the filter chosen
    // above: a mipmapping filter over a lone level would leave the texture incomplete.
    for (std::size_t m = 0; m < (mips ? s.levels.size() : 1); ++m) {
      const GLsizei size = kTextureSize >> m;
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(m), GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   s.levels[m].data());
    }
    // The texel is multiplied by the vertex colour, so the quads' alpha, which lies in their
    // vertices, decides the blending.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glViewport(0, 0, kWidth, kHeight);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Comes last, as it needs the current context, and it ends with texture_ bound again for
    // frame.
    ready_ = makePost();
  }
  ~Llvmpipe() {
    if (context_ != nullptr) OSMesaDestroyContext(context_);
  }
  bool ready() const { return ready_; }

  // Draws without shaders: the matrices are left at identity, so the clip-space vertices pass
  // through unchanged. The steps follow StandIn::frame, down to which draws each value of parts
  // leaves out.
  void frame(Parts parts) {
    const Scene& s = scene();
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLsizei stride = sizeof(RasterVertex);
    // These pointers go into the shared Scene, and GL reads the vertices from there at each draw.
    // The stride steps over the whole vertex, so position, colour and texture coordinate come from
    // one array.
    glVertexPointer(4, GL_FLOAT, stride, &s.triangles[0].x);
    glColorPointer(4, GL_FLOAT, stride, &s.triangles[0].r);
    if (parts != Parts::Quads && parts != Parts::Hud) glDrawArrays(GL_TRIANGLES, 0, kTriangles * 3);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    if (parts != Parts::Triangles) {
      // Goes to whatever is bound on the active unit. That is texture_, because the constructor
      // left it so and postFrame binds it again at its end.
      const std::uint8_t texel[4] = {static_cast<std::uint8_t>(frames_++), 0, 0, 255};
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const std::vector<RasterVertex>& drawn = parts == Parts::Hud ? s.panels : s.quads;
    glVertexPointer(4, GL_FLOAT, stride, &drawn[0].x);
    glColorPointer(4, GL_FLOAT, stride, &drawn[0].r);
    glTexCoordPointer(2, GL_FLOAT, stride, &drawn[0].u);
    if (parts != Parts::Triangles) glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(drawn.size()));
    // GL may return before the pixels are drawn. Waiting here puts the whole frame's work inside
    // the measured time.
    glFinish();
  }

  // The GL twin of StandIn::postFrame: the exposure copy into a float texture, then the composite
  // from it, with the mask and the volume on units 1 and 2. It finishes by undoing its changes,
  // since frame does not set program, framebuffer or viewport itself.
  void postFrame() {
    const Scene& s = scene();
    writeSceneTexel(sceneTexture_, frames_++);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    // The passes read position and texture coordinate only. The colour array still points at
    // vertices from another draw, so it is turned off and turned on again below.
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLsizei stride = sizeof(RasterVertex);
    glVertexPointer(4, GL_FLOAT, stride, &s.screenQuad[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &s.screenQuad[0].u);
    glViewport(0, 0, kPostWidth, kPostHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, copyFramebuffer_);
    glUseProgram(exposure_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer_);
    glUseProgram(final_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, copyTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, maskTexture_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_3D, lutTexture_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glFinish();
    // Back to the fixed-function pipeline and the default framebuffer, then unit 0 with texture_,
    // the colour array and the 1920 x 1080 viewport. If one of these were missed, a later frame
    // would draw with the wrong shader, texture or size.
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glViewport(0, 0, kWidth, kHeight);
  }

private:
  static GLuint program(const char* fragment) { return glProgram(kPostVertexGlsl, fragment); }

  // False when a program does not build, a framebuffer is incomplete or GL has recorded an error,
  // and ready() reports that. The check of the programs comes first, before any texture is made.
  bool makePost() {
    const Scene& s = scene();
    exposure_ = program(kExposureGlsl);
    final_ = program(kFinalGlsl);
    if (exposure_ == 0 || final_ == 0) return false;
    GLuint textures[5];
    glGenTextures(5, textures);
    sceneTexture_ = textures[0];
    copyTexture_ = textures[1];
    frameTexture_ = textures[2];
    maskTexture_ = textures[3];
    lutTexture_ = textures[4];
    glBindTexture(GL_TEXTURE_2D, sceneTexture_);
    linearClamp(GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, kPostWidth, kPostHeight, 0, GL_RGBA, GL_HALF_FLOAT, s.postScene.data());
    glBindTexture(GL_TEXTURE_2D, copyTexture_);
    linearClamp(GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, kPostWidth, kPostHeight, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, frameTexture_);
    // No filter is set for this one: it is only drawn into and never sampled.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPostWidth, kPostHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, maskTexture_);
    linearClamp(GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPostWidth, kPostHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, s.outlineMask.data());
    glBindTexture(GL_TEXTURE_3D, lutTexture_);
    linearClamp(GL_TEXTURE_3D);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA8, kLutSize, kLutSize, kLutSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, s.lut.data());
    // Creating the textures changed the binding of unit 0, and frame expects texture_ there.
    glBindTexture(GL_TEXTURE_2D, texture_);
    copyFramebuffer_ = framebufferOf(copyTexture_);
    frameFramebuffer_ = framebufferOf(frameTexture_);
    if (copyFramebuffer_ == 0 || frameFramebuffer_ == 0) return false;
    // glUniform calls act on the program in use, so each block of them follows its glUseProgram.
    // The values stay with the program, so this once is enough. Units 0, 1 and 2 are those
    // postFrame binds.
    glUseProgram(exposure_);
    glUniform1i(glGetUniformLocation(exposure_, "colorMap"), 0);
    glUniform2f(glGetUniformLocation(exposure_, "exposure"), kExposure[0], kExposure[1]);
    glUseProgram(final_);
    glUniform1i(glGetUniformLocation(final_, "scene"), 0);
    glUniform1i(glGetUniformLocation(final_, "outline"), 1);
    glUniform1i(glGetUniformLocation(final_, "grading"), 2);
    glUniform4fv(glGetUniformLocation(final_, "toneMap"), 1, kToneMap);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(final_, "colorMatrix"), 1, GL_FALSE, identity);
    glUniform3fv(glGetUniformLocation(final_, "colorFilter"), 1, kColorFilter);
    glUniform1f(glGetUniformLocation(final_, "outlineWeight"), kOutlineWeight);
    glUniform4fv(glGetUniformLocation(final_, "outlineColor"), 1, kOutlineColor);
    glUniform1f(glGetUniformLocation(final_, "gradingBlend"), kGradingBlend);
    glUseProgram(0);
    // GL keeps an error until it is asked for, so this one question covers the constructor's
    // texture setup and all of this method.
    return glGetError() == GL_NO_ERROR;
  }

  // The memory behind the default framebuffer: four bytes a pixel at the full 1920 x 1080, used by
  // frame. The post passes draw into textures instead.
  std::vector<std::uint8_t> pixels_;
  OSMesaContext context_ = nullptr;
  GLuint texture_ = 0;
  std::uint32_t frames_ = 0;
  bool ready_ = false;
  GLuint exposure_ = 0;
  GLuint final_ = 0;
  GLuint sceneTexture_ = 0;
  GLuint copyTexture_ = 0;
  GLuint frameTexture_ = 0;
  GLuint maskTexture_ = 0;
  GLuint lutTexture_ = 0;
  GLuint copyFramebuffer_ = 0;
  GLuint frameFramebuffer_ = 0;
};

// ---------------------------------------------------------------------------
// The game's own frame at its window's 1600 x 900: the battle's meshes (two
// ground pieces of 600 and 300 triangles and two crates of 12, vertex
// coloured, alpha blended and depth tested into the 16-bit float scene over
// a 24-bit depth target, through the renderer's mesh shaders), then the main
// menu's post chain as the engine runs it, with its shaders and the sample
// tree's main menu settings: the lite depth of field (a copy into a
// 960 x 540 level, seven box blurs of four taps along the chain, the
// composite blended over the scene from the depth), the two exposure copies
// of the scene, the bloom in box mode (mask into 400 x 225, six box blurs,
// the resolve of six levels into 1600 x 900) and the final composite with
// the edge filter, god rays, outline, bloom and colour grading into the
// 8-bit frame. llvmpipe runs the same passes in GLSL with the same sizes,
// formats, taps and blending.

constexpr std::uint32_t kGameWidth = 1600;
constexpr std::uint32_t kGameHeight = 900;
constexpr std::uint32_t kDofWidth = ovn::EzDofShader::kWidth;
constexpr std::uint32_t kDofHeight = ovn::EzDofShader::kHeight;
// The copy and the blurs after it together: level 0 is the copy, levels 1 and up are one blur
// each.
constexpr std::uint32_t kDofLevels = ovn::EzDofShader::kLevelCount;
constexpr std::uint32_t kBloomTargets = ovn::BloomShader::kTargetCount;
constexpr std::uint32_t kOutlineSize = 256;  // the colour filter's trail target
constexpr std::uint32_t kGodraySize = ovn::GodrayShader::kTargetSize;
// The game's composite adds bloom and god rays to the outline. Selecting another variant changes
// the constants' offsets, and the GLSL below would have to follow by hand.
constexpr std::uint32_t kGameVariant =
    ovn::postfx_shaders::kFinalBloom | ovn::postfx_shaders::kFinalOutline | ovn::postfx_shaders::kFinalGodray;

// The sample tree's main menu settings.
constexpr float kBloomThreshold = 0.262f;
constexpr float kBloomScale = 1.562f;
constexpr float kBloomWeight = 1.062f;
constexpr float kGodrayWeight = 0.162f;
constexpr float kDofBlurPower = 1.062f;
constexpr float kDofNear = 2.062f;
constexpr float kDofFocal = 50.062f;
constexpr float kDofFocalRange = 10.062f;
constexpr float kDofFar = 500.062f;
// These are settings for the depth of field and not indices into the targets: compositeLevel turns
// them into the level of the chain that is read.
constexpr std::uint16_t kDofNearLevel = 1;
constexpr std::uint16_t kDofFarLevel = 2;
constexpr float kCameraNear = 1.0f;
constexpr float kCameraFar = 1000.0f;
constexpr float kSceneExposure = 1.062f;
constexpr float kMaxLuminance = 1.062f;
constexpr float kWhiteness = 1.062f;
constexpr float kGameColorFilter[3] = {1.0f, 0.9f, 0.8f};
constexpr float kSilhouette[4] = {1.0f, 1.0f, 0.0f, 1.0f};
constexpr float kOutlineCurrentWeight = 1.0f;
constexpr float kGameGradingBlend = 0.562f;

// What a game frame draws: all of it, the post chain alone (over the scene
// and depth the meshes left), or the meshes alone.
enum class GameParts { Whole, Post, Meshes };

struct MeshVertex {
  float x, y, z;
  float r, g, b, a;
};

// The input data of the game benchmarks, shared by both sides: meshes, camera, the two effect
// textures and the constants worked out from the settings. Like Scene it comes from a fixed seed,
// and the GL side reads its vertices in place, so it must stay unchanged once built.
struct GameScene {
  // The battle's meshes in world space, by draw, and the camera's
  // view-projection (row vectors).
  std::vector<MeshVertex> vertices;
  // Each mesh is a run within the one vertex array, so a single bound buffer serves all the draws,
  // which keep the order in which they were added.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> draws;  // first vertex, count
  float viewProjection[16] = {};
  std::vector<std::uint8_t> outline;  // 256 x 256 BGRA
  std::vector<std::uint8_t> godray;   // 512 x 512 BGRA
  float dofCoeff[4] = {};
  // Near, far, near x far and far - near: 1, 1000, 1000 and 999. The composite uses the last three
  // to turn a stored depth back into a distance.
  float cameraParams[4] = {};

  GameScene() {
    std::uint32_t seed = 77;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // A ground of columns x rows quads over [x0, x1] x [z0, z1], its height
    // rolling a little, its colours varying.
    const auto ground = [&](int columns, int rows, float x0, float x1, float z0, float z1) {
      const std::uint32_t first = static_cast<std::uint32_t>(vertices.size());
      // The position depends only on i and j, so neighbouring quads meet without gaps. The colour
      // takes new random numbers at each call, so a corner shared by four quads gets four colours,
      // and every call moves the sequence on.
      const auto at = [&](int i, int j) {
        const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(columns);
        const float z = z0 + (z1 - z0) * static_cast<float>(j) / static_cast<float>(rows);
        const float y = 0.3f * std::sin(x * 0.7f) * std::cos(z * 0.5f);
        return MeshVertex{x, y, z, 0.2f + 0.3f * next(), 0.5f + 0.4f * next(), 0.1f + 0.2f * next(), 1.0f};
      };
      for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
          const MeshVertex a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
          // Two triangles over the shared diagonal from b to c, six vertices a quad: 20 x 15 quads
          // give 1800 vertices, the 600 triangles of the first ground piece.
          for (const MeshVertex& v : {a, b, c, b, d, c}) vertices.push_back(v);
        }
      }
      draws.emplace_back(first, static_cast<std::uint32_t>(vertices.size()) - first);
    };
    ground(20, 15, -30.0f, 30.0f, 2.0f, 40.0f);   // 600 triangles
    ground(15, 10, -45.0f, 45.0f, 40.0f, 90.0f);  // 300 triangles
    // A crate: a box of 12 triangles.
    const auto crate = [&](float cx, float cz, float size) {
      const std::uint32_t first = static_cast<std::uint32_t>(vertices.size());
      const float h = size * 0.5f;
      const float p[8][3] = {{cx - h, 0, cz - h}, {cx + h, 0, cz - h}, {cx - h, size, cz - h}, {cx + h, size, cz - h},
                             {cx - h, 0, cz + h}, {cx + h, 0, cz + h}, {cx - h, size, cz + h}, {cx + h, size, cz + h}};
      // Each row lists a face's corners so that the index pattern 0, 1, 2, 1, 3, 2 fills it: the
      // second and third corners must lie on a diagonal. The box stands on y = 0 and reaches up to
      // size.
      const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 6, 2}, {1, 5, 3, 7}, {2, 3, 6, 7}, {4, 5, 0, 1}};
      for (int f = 0; f < 6; ++f) {
        // Each face has its own brightness, from 0.5 to 0.9, so the edges show although there is
        // no lighting.
        const float shade = 0.5f + 0.08f * static_cast<float>(f);
        for (int k : {0, 1, 2, 1, 3, 2}) {
          const float* q = p[faces[f][k]];
          vertices.push_back(MeshVertex{q[0], q[1], q[2], 0.6f * shade, 0.4f * shade, 0.2f * shade, 1.0f});
        }
      }
      draws.emplace_back(first, static_cast<std::uint32_t>(vertices.size()) - first);
    };
    crate(-2.0f, 8.0f, 1.5f);
    crate(3.0f, 12.0f, 2.0f);
    // The camera 3 units up at z = -2, looking down the ground a little,
    // 60 degrees high, depth 0 at kCameraNear and 1 at kCameraFar.
    const float pitch = 0.2f;
    const float cy = std::cos(pitch), sy = std::sin(pitch);
    const float view[16] = {1, 0, 0, 0, 0, cy, sy, 0, 0, -sy, cy, 0, 0, -3.0f * cy - 2.0f * -sy, -3.0f * sy - 2.0f * cy, 1};
    // A half angle of 30 degrees gives f of about 1.732; dividing x by the aspect of 16 / 9 keeps
    // shapes undistorted. With q = 1000 / 999, a view distance of 1 gives depth 0 and one of 1000
    // gives depth 1.
    const float f = 1.0f / std::tan(0.5f * 1.0471976f);
    const float aspect = static_cast<float>(kGameWidth) / static_cast<float>(kGameHeight);
    const float q = kCameraFar / (kCameraFar - kCameraNear);
    const float projection[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, q, 1, 0, 0, -q * kCameraNear, 0};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        float sum = 0.0f;
        // View first, then projection, as points are row vectors on the left. Stored row by row,
        // the same 16 floats read by GL column by column form the transposed matrix, which is what
        // its column vectors need, so both sides can take them unchanged.
        for (int k = 0; k < 4; ++k) sum += view[r * 4 + k] * projection[k * 4 + c];
        viewProjection[r * 4 + c] = sum;
      }
    }
    outline.resize(kOutlineSize * kOutlineSize * 4);
    for (std::uint32_t y = 0; y < kOutlineSize; ++y) {
      for (std::uint32_t x = 0; x < kOutlineSize; ++x) {
        std::uint8_t* t = &outline[(y * kOutlineSize + x) * 4];
        const bool edge = (x / 5 + y / 3) % 47 == 0;
        // Channels are stored blue, green, red, alpha, so index 2 is red. Blue and green keep the
        // zero from resize.
        t[2] = edge ? 255 : 0;  // red without green marks an outline
        t[3] = 255;
      }
    }
    godray.resize(kGodraySize * kGodraySize * 4);
    for (std::uint32_t y = 0; y < kGodraySize; ++y) {
      for (std::uint32_t x = 0; x < kGodraySize; ++x) {
        std::uint8_t* t = &godray[(y * kGodraySize + x) * 4];
        // The sum wraps at 256, which makes diagonal ramps with a sharp edge: x = 85 in row 0
        // gives 255 and x = 86 gives 2.
        const auto level = static_cast<std::uint8_t>((x * 3 + y * 5) & 255);
        t[0] = level;
        t[1] = static_cast<std::uint8_t>(level / 2);
        t[2] = static_cast<std::uint8_t>(255 - level);
        t[3] = 255;
      }
    }
    // The engine's own code turns the settings into coefficients, and both sides receive the
    // result. Neither repeats the formula, so they cannot drift apart here.
    ovn::EzDofShader dof;
    ovn::EzDofSettings settings;
    settings.liteMode = true;
    settings.nearLevel = kDofNearLevel;
    settings.farLevel = kDofFarLevel;
    settings.blurPower = kDofBlurPower;
    settings.nearDistance = kDofNear;
    settings.focal = kDofFocal;
    settings.focalRange = kDofFocalRange;
    settings.farDistance = kDofFar;
    dof.applySettings(settings);
    std::memcpy(dofCoeff, dof.gEzDofCoeff_, sizeof dofCoeff);
    const float camera[4] = {kCameraNear, kCameraFar, kCameraNear * kCameraFar, kCameraFar - kCameraNear};
    std::memcpy(cameraParams, camera, sizeof cameraParams);
  }
};

// Built at the first call, which comes from the constructor of GameStandIn, before any timing
// starts.
const GameScene& gameScene() {
  static const GameScene s;
  return s;
}

// The final composite's constants as the engine sets them for the main
// menu: the edge filter on, the scene's exposure through the tone map.
std::vector<std::uint8_t> gameFinalConstants() {
  namespace shaders = ovn::postfx_shaders;
  const shaders::FinalConstantLayout layout = shaders::finalConstantLayout(kGameVariant);
  std::vector<std::uint8_t> bytes(layout.size, 0);
  // Sizes are in bytes here, as the flags are an integer while the other constants are floats.
  const auto put = [&](shaders::FinalConstant c, const void* values, std::size_t size) {
    if (layout.offset[c] >= 0) std::memcpy(bytes.data() + layout.offset[c], values, size);
  };
  const std::int32_t flags = 1;
  put(shaders::kFuncFlags, &flags, sizeof flags);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  put(shaders::kColorMatrix, identity, sizeof identity);
  put(shaders::kColorFilter, kGameColorFilter, sizeof kGameColorFilter);
  // With these settings x is 1.062 / 1.062 = 1 and y is 1 / 1.062^2, about 0.887.
  // GameLlvmpipe::make works out the same two values for its toneMap, so a change must be made in
  // both places.
  const float exposure[4] = {kMaxLuminance / kSceneExposure, kMaxLuminance / (kWhiteness * kWhiteness * kSceneExposure), 0, 0};
  put(shaders::kExposure, exposure, sizeof exposure);
  put(shaders::kBloomWeight, &kBloomWeight, sizeof kBloomWeight);
  put(shaders::kGodrayWeight, &kGodrayWeight, sizeof kGodrayWeight);
  put(shaders::kCFilterWeight, &kOutlineCurrentWeight, sizeof kOutlineCurrentWeight);
  put(shaders::kCFilterColor, kSilhouette, sizeof kSilhouette);
  put(shaders::kColorGradingBlend, &kGameGradingBlend, sizeof kGameGradingBlend);
  return bytes;
}

// The blur offset of pass `pass` of a chain over w x h targets.
void dofOffset(std::uint32_t pass, float out[2]) {
  // The step grows with the pass, so each blur reaches further than the one before: 1.062 texels
  // in pass 1 and 7.434 in pass 7. Dividing by the target's size turns texels into texture
  // coordinates.
  out[0] = static_cast<float>(pass) * kDofBlurPower / static_cast<float>(kDofWidth);
  out[1] = static_cast<float>(pass) * kDofBlurPower / static_cast<float>(kDofHeight);
}
void bloomOffset(std::uint32_t pass, std::uint32_t w, std::uint32_t h, float out[2]) {
  // Half a texel more with each pass: pass 1 moves its taps by 0.5 texels and pass 4 by 2. Pass 0
  // gives zero.
  out[0] = static_cast<float>(pass) * 0.5f / static_cast<float>(w);
  out[1] = static_cast<float>(pass) * 0.5f / static_cast<float>(h);
}
void bloomSize(std::uint32_t index, std::uint32_t* w, std::uint32_t* h) {
  // Both sides ask the engine for the size, so their bloom targets agree by construction.
  ovn::BloomShader::targetSize(index, kGameWidth, kGameHeight, w, h);
}

class GameStandIn {
public:
  explicit GameStandIn(std::uint32_t threads) {
    namespace shaders = ovn::postfx_shaders;
    ovn::test::registerRasterKernels(true);
    ovn::shader_kernels::registerKernels();
    shaders::registerPostFxKernels();
    shaders::registerSceneEffectKernels();
    d3d::createDevice(nullptr, d3d::kDriverTypeHardware, 0, nullptr, 0, d3d::kSdkVersion, &device_, nullptr, &context_);
    d3d::setExecution(device_, true, threads);
    const GameScene& s = gameScene();
    const Scene& base = scene();
    // Shaders: the renderer's mesh pair, the exposure copy, the common
    // post vertex shader and the effects' own.
    const auto vs = [&](const void* data, std::size_t size) {
      d3d::VertexShader* v = nullptr;
      device_->createVertexShader(data, size, &v);
      return keep(v);
    };
    const auto ps = [&](const void* data, std::size_t size) {
      d3d::PixelShader* p = nullptr;
      device_->createPixelShader(data, size, &p);
      return keep(p);
    };
    const ovn::builtin_shaders::Bytecode meshVs = ovn::builtin_shaders::vertexShader(3);
    const ovn::builtin_shaders::Bytecode meshPs = ovn::builtin_shaders::fragmentShader(4);
    const ovn::builtin_shaders::Bytecode exposure = ovn::builtin_shaders::fragmentShader(1);
    const ovn::ShaderBytecode common = ovn::postVertexShaderBytecode();
    const ovn::ShaderBytecode boxVs = shaders::shaderBytecode(shaders::Shader::BloomBoxVs);
    meshVs_ = vs(meshVs.data, meshVs.size);
    meshPs_ = ps(meshPs.data, meshPs.size);
    passVs_ = vs(ovn::test::kPassVsBlob.data(), ovn::test::kPassVsBlob.size());
    exposurePs_ = ps(exposure.data, exposure.size);
    commonVs_ = vs(common.data, common.size);
    boxVs_ = vs(boxVs.data, boxVs.size);
    const auto postPs = [&](shaders::Shader shader) {
      const ovn::ShaderBytecode b = shaders::shaderBytecode(shader);
      return ps(b.data, b.size);
    };
    copyPs_ = postPs(shaders::Shader::BlurCopyPs);
    boxPs_ = postPs(shaders::Shader::BloomBoxPs);
    maskPs_ = postPs(shaders::Shader::BloomMaskPs);
    resolvePs_ = postPs(shaders::Shader::BloomResolvePs);
    const ovn::ShaderBytecode composite = shaders::sceneShaderBytecode(shaders::SceneShader::EzDofLiteCompositePs);
    compositePs_ = ps(composite.data, composite.size);
    const ovn::ShaderBytecode final = shaders::finalPixelShader(kGameVariant);
    finalPs_ = ps(final.data, final.size);
    // Input layouts and vertices.
    const d3d::InputElementDesc meshLayout[2] = {
        {"POSITION", 0, d3d::kFormatR32G32B32Float, 0, 0, d3d::kInputPerVertexData, 0},
        {"COLOR", 0, d3d::kFormatR32G32B32A32Float, 0, 12, d3d::kInputPerVertexData, 0}};
    device_->createInputLayout(meshLayout, 2, meshVs.data, meshVs.size, &meshLayout_);
    keep(meshLayout_);
    device_->createInputLayout(ovn::test::kRasterLayout, 3, ovn::test::kPassVsBlob.data(),
                               ovn::test::kPassVsBlob.size(), &passLayout_);
    keep(passLayout_);
    const d3d::InputElementDesc quadLayout[2] = {
        {"POSITION", 0, d3d::kFormatR32G32Float, 0, 0, d3d::kInputPerVertexData, 0},
        {"TEXCOORD", 0, d3d::kFormatR32G32Float, 0, 8, d3d::kInputPerVertexData, 0}};
    // The engine's quad has a two-float position and a two-float coordinate, 16 bytes a vertex.
    // The layout is made with the common vertex shader's bytecode, and the box shader's passes use
    // it as well.
    device_->createInputLayout(quadLayout, 2, common.data, common.size, &quadLayout_);
    keep(quadLayout_);
    meshes_ = buffer(d3d::kBindVertexBuffer, s.vertices.data(),
                     static_cast<std::uint32_t>(s.vertices.size() * sizeof(MeshVertex)));
    screenQuad_ = buffer(d3d::kBindVertexBuffer, base.screenQuad.data(),
                         static_cast<std::uint32_t>(base.screenQuad.size() * sizeof(RasterVertex)));
    // Corners of a unit square, each as x, y, u, v. They are not in clip space: the matrix from
    // quadTransform in each pass's constants places them over the target.
    const float unitQuad[16] = {0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1};
    const std::uint16_t indices[6] = {0, 3, 1, 3, 2, 1};
    quad_ = buffer(d3d::kBindVertexBuffer, unitQuad, sizeof unitQuad);
    quadIndices_ = buffer(d3d::kBindIndexBuffer, indices, sizeof indices);
    // Targets.
    scene_ = target2D(kGameWidth, kGameHeight, d3d::kFormatR16G16B16A16Float, true, nullptr, 0);
    sub0_ = target2D(kGameWidth, kGameHeight, d3d::kFormatR16G16B16A16Float, true, nullptr, 0);
    sub1_ = target2D(kGameWidth, kGameHeight, d3d::kFormatR16G16B16A16Float, true, nullptr, 0);
    frame_ = target2D(kGameWidth, kGameHeight, d3d::kFormatR8G8B8A8Unorm, true, nullptr, 0);
    // Level 0 receives the copy and each later level the blur of the one before, so all levels
    // must exist side by side: the composite reads some of the middle ones as well as the last.
    for (std::uint32_t i = 0; i < kDofLevels; ++i) {
      dof_[i] = target2D(kDofWidth, kDofHeight, d3d::kFormatR16G16B16A16Float, true, nullptr, 0);
    }
    for (std::uint32_t i = 0; i < kBloomTargets; ++i) {
      std::uint32_t w = 0, h = 0;
      bloomSize(i, &w, &h);
      bloom_[i] = target2D(w, h, d3d::kFormatR16G16B16A16Float, true, nullptr, 0);
    }
    outline_ = target2D(kOutlineSize, kOutlineSize, d3d::kFormatB8G8R8A8Unorm, false, s.outline.data(), kOutlineSize * 4);
    godray_ = target2D(kGodraySize, kGodraySize, d3d::kFormatB8G8R8A8Unorm, false, s.godray.data(), kGodraySize * 4);
    d3d::Texture2DDesc dd;
    dd.width = kGameWidth;
    dd.height = kGameHeight;
    // A typeless format, because the same memory is seen in two ways: as depth and stencil when
    // the meshes draw and as a readable channel in the composite. The two views below each name
    // their own format, which a typed texture would not allow.
    dd.format = d3d::kFormatR24G8Typeless;
    dd.bindFlags = d3d::kBindDepthStencil | d3d::kBindShaderResource;
    d3d::Texture2D* depth = nullptr;
    device_->createTexture2D(dd, nullptr, &depth);
    keep(depth);
    d3d::DepthStencilViewDesc dsvd;
    dsvd.format = d3d::kFormatD24UnormS8Uint;
    dsvd.viewDimension = d3d::kDsvDimensionTexture2D;
    device_->createDepthStencilView(depth, &dsvd, &depthDsv_);
    keep(depthDsv_);
    d3d::ShaderResourceViewDesc srvd;
    srvd.format = d3d::kFormatR24UnormX8Typeless;
    srvd.viewDimension = d3d::kSrvDimensionTexture2D;
    srvd.mipLevels = 1;
    device_->createShaderResourceView(depth, &srvd, &depthSrv_);
    keep(depthSrv_);
    d3d::Texture3DDesc ld;
    ld.width = ld.height = ld.depth = kLutSize;
    ld.format = d3d::kFormatR8G8B8A8Unorm;
    ld.bindFlags = d3d::kBindShaderResource;
    const d3d::SubresourceData lutInit{base.lut.data(), kLutSize * 4, kLutSize * kLutSize * 4};
    d3d::Texture3D* lut = nullptr;
    device_->createTexture3D(ld, &lutInit, &lut);
    keep(lut);
    device_->createShaderResourceView(lut, nullptr, &lutSrv_);
    keep(lutSrv_);
    // States.
    d3d::SamplerDesc sd;
    sd.filter = d3d::kFilterMinMagLinearMipPoint;
    device_->createSamplerState(sd, &sampler_);
    keep(sampler_);
    d3d::BlendDesc meshBlend;
    meshBlend.renderTarget[0].blendEnable = true;
    meshBlend.renderTarget[0].srcBlend = d3d::kBlendSrcAlpha;
    meshBlend.renderTarget[0].destBlend = d3d::kBlendInvSrcAlpha;
    meshBlend.renderTarget[0].srcBlendAlpha = d3d::kBlendOne;
    meshBlend.renderTarget[0].destBlendAlpha = d3d::kBlendInvSrcAlpha;
    device_->createBlendState(meshBlend, &meshBlend_);
    keep(meshBlend_);
    d3d::BlendDesc compositeBlend = meshBlend;
    // The composite's alpha says how much of the blur to mix in and must not end up in the scene,
    // so the target's alpha is kept: zero times the source plus one times the target.
    compositeBlend.renderTarget[0].srcBlendAlpha = d3d::kBlendZero;
    compositeBlend.renderTarget[0].destBlendAlpha = d3d::kBlendOne;
    device_->createBlendState(compositeBlend, &compositeBlend_);
    keep(compositeBlend_);
    d3d::DepthStencilDesc off;
    off.depthEnable = false;
    device_->createDepthStencilState(off, &noDepth_);
    keep(noDepth_);
    d3d::RasterizerDesc rd;
    rd.cullMode = d3d::kCullNone;
    device_->createRasterizerState(rd, &noCull_);
    keep(noCull_);
    // Constants: each pass has its own block, written once.
    meshCb_ = buffer(d3d::kBindConstantBuffer, s.viewProjection, sizeof s.viewProjection);
    const float exposureBlock[4] = {kSceneExposure, 0.0f, 0.0f, 0.0f};
    exposureCb_ = buffer(d3d::kBindConstantBuffer, exposureBlock, sizeof exposureBlock);
    // Sixteen floats of matrix, followed, when there is an offset, by the blur offset padded to
    // four floats: 80 bytes against 64. The box vertex shader needs the offset; the passes without
    // one get the short block.
    const auto wvp = [&](std::uint32_t w, std::uint32_t h, const float* offset) {
      float block[20] = {};
      const ovn::math::Matrix4 m = ovn::postfx::quadTransform(w, h);
      std::memcpy(block, &m, 64);
      if (offset != nullptr) {
        block[16] = offset[0];
        block[17] = offset[1];
      }
      return buffer(d3d::kBindConstantBuffer, block, offset != nullptr ? 80 : 64);
    };
    dofWvp_ = wvp(kDofWidth, kDofHeight, nullptr);
    screenWvp_ = wvp(kGameWidth, kGameHeight, nullptr);
    // Starts at 1, as level 0 is the plain copy and uses dofWvp_; dofBoxCb_[0] stays null and is
    // never bound.
    for (std::uint32_t pass = 1; pass < kDofLevels; ++pass) {
      float offset[2];
      dofOffset(pass, offset);
      dofBoxCb_[pass] = wvp(kDofWidth, kDofHeight, offset);
    }
    // Every target gets a block, the mask's and the resolve's too. Their shader is the common one,
    // but they still need the matrix for their own target size.
    for (std::uint32_t pass = 0; pass < kBloomTargets; ++pass) {
      std::uint32_t w = 0, h = 0;
      bloomSize(pass, &w, &h);
      float offset[2];
      bloomOffset(pass, w, h, offset);
      bloomCb_[pass] = wvp(w, h, offset);
    }
    const float maskBlock[4] = {kBloomThreshold, kBloomScale, 0.0f, 0.0f};
    maskCb_ = buffer(d3d::kBindConstantBuffer, maskBlock, sizeof maskBlock);
    // The weight of the odd bloom levels in the resolve, 1 for an even mix; the GL side sets
    // oddLevelWeight to the same value.
    const float resolveBlock[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    resolveCb_ = buffer(d3d::kBindConstantBuffer, resolveBlock, sizeof resolveBlock);
    // Two groups of four floats in the shader's order, the depth of field's coefficients first and
    // then the camera's values.
    float compositeBlock[8];
    std::memcpy(compositeBlock, s.dofCoeff, 16);
    std::memcpy(compositeBlock + 4, s.cameraParams, 16);
    compositeCb_ = buffer(d3d::kBindConstantBuffer, compositeBlock, sizeof compositeBlock);
    const std::vector<std::uint8_t> finals = gameFinalConstants();
    finalCb_ = buffer(d3d::kBindConstantBuffer, finals.data(), static_cast<std::uint32_t>(finals.size()));
    probe_ = keep(probeTexture(device_));
    // The post chain alone reads the scene and depth of one frame of meshes.
    frame(GameParts::Meshes);
  }

  ~GameStandIn() {
    // The context gives up its bindings before the objects are released; the context and the
    // device go last. A single list is enough here, as every creation passes through keep.
    context_->clearState();
    for (d3d::Unknown* o : objects_) o->release();
    context_->release();
    device_->release();
  }

  void frame(GameParts parts) {
    // Post alone works on whatever scene and depth are there, which the constructor's first frame
    // of meshes has filled. The frame is read only after the chain has written it.
    if (parts != GameParts::Post) meshes();
    if (parts != GameParts::Meshes) {
      post();
      readFrame(context_, frame_.rtv, probe_);
    }
  }

  // The draws of the last frame the stand-in dropped unrun (their targets
  // replaced whole before anything read them).
  std::uint64_t dropped() {
    // The device's counter only grows, so this returns what was added since the previous call. To
    // count one frame, call it once to move the mark, draw the frame and call it again, as the
    // benchmark does.
    const d3d::RasterStats now = d3d::rasterStats(device_);
    const std::uint64_t n = now.dropped - dropped_;
    dropped_ = now.dropped;
    return n;
  }

  // The 8-bit frame, rows from the top; empty when a call was refused.
  std::vector<std::uint8_t> picture() {
    // An empty result tells the caller that the device recorded a validation error, and the
    // benchmark then stops with a message instead of comparing a picture that was drawn only in
    // part.
    if (!d3d::validationErrors(device_).empty()) return {};
    d3d::Resource* resource = nullptr;
    frame_.rtv->getResource(&resource);
    std::vector<std::uint8_t> bytes = d3d::readSubresource(resource, 0);
    std::uint32_t pitch = 0, slice = 0;
    d3d::subresourcePitches(resource, 0, &pitch, &slice);
    resource->release();
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(kGameWidth) * kGameHeight * 4);
    // The rows of a subresource may be padded, so they are copied one by one from pitch to tight
    // rows of 1600 x 4 bytes. Should fewer bytes come back than the pitch promises, the loop does
    // not run and the picture stays black.
    for (std::uint32_t y = 0; y < kGameHeight && bytes.size() >= static_cast<std::size_t>(pitch) * kGameHeight; ++y) {
      std::memcpy(&rows[static_cast<std::size_t>(y) * kGameWidth * 4], &bytes[static_cast<std::size_t>(y) * pitch],
                  kGameWidth * 4);
    }
    return rows;
  }

private:
  // A texture's views along with its size, so that a pass can set the viewport from its target.
  // The pointers own nothing. rtv stays null for textures that are only read.
  struct Target {
    d3d::RenderTargetView* rtv = nullptr;
    d3d::ShaderResourceView* srv = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
  };

  template <class T>
  T* keep(T* object) {
    // Records the reference for the destructor and hands the pointer back. Null is not recorded,
    // so the views that target2D does not make can be passed without a test.
    if (object != nullptr) objects_.push_back(object);
    return object;
  }

  d3d::Buffer* buffer(std::uint32_t bind, const void* data, std::uint32_t bytes) {
    // Already recorded, unlike the method of the same name in StandIn; wrapping the result in keep
    // again would release it twice.
    return keep(makeBuffer(device_, bind, data, bytes));
  }

  Target target2D(std::uint32_t w, std::uint32_t h, std::uint32_t format, bool renderTarget, const void* data,
                  std::uint32_t pitch) {
    d3d::Texture2DDesc td;
    td.width = w;
    td.height = h;
    td.format = format;
    // Every texture made here can be read by a shader; only those that passes draw into also get
    // the render target flag and view.
    td.bindFlags = d3d::kBindShaderResource | (renderTarget ? d3d::kBindRenderTarget : 0u);
    const d3d::SubresourceData init{data, pitch, 0};
    d3d::Texture2D* t = nullptr;
    device_->createTexture2D(td, data != nullptr ? &init : nullptr, &t);
    keep(t);
    Target out;
    out.width = w;
    out.height = h;
    if (renderTarget) device_->createRenderTargetView(t, nullptr, &out.rtv);
    device_->createShaderResourceView(t, nullptr, &out.srv);
    keep(out.rtv);
    keep(out.srv);
    return out;
  }

  void viewport(std::uint32_t w, std::uint32_t h) {
    d3d::Viewport vp;
    vp.width = static_cast<float>(w);
    vp.height = static_cast<float>(h);
    context_->rsSetViewports(1, &vp);
  }

  void meshes() {
    // Clears the scene colour and depth and draws the four meshes in order, blended and depth
    // tested. Their alpha is 1, so the blending runs at full cost while leaving the colours as
    // drawn.
    const GameScene& s = gameScene();
    const float clear[4] = {0.05f, 0.08f, 0.15f, 1.0f};
    context_->clearRenderTargetView(scene_.rtv, clear);
    context_->clearDepthStencilView(depthDsv_, d3d::kClearDepth | d3d::kClearStencil, 1.0f, 0);
    context_->omSetRenderTargets(1, &scene_.rtv, depthDsv_);
    viewport(kGameWidth, kGameHeight);
    context_->rsSetState(noCull_);
    context_->omSetDepthStencilState(nullptr, 0);
    context_->omSetBlendState(meshBlend_, nullptr, 0xFFFFFFFFu);
    context_->iaSetInputLayout(meshLayout_);
    context_->iaSetPrimitiveTopology(d3d::kTopologyTriangleList);
    const std::uint32_t stride = sizeof(MeshVertex);
    const std::uint32_t offset = 0;
    context_->iaSetVertexBuffers(0, 1, &meshes_, &stride, &offset);
    context_->vsSetShader(meshVs_);
    context_->vsSetConstantBuffers(0, 1, &meshCb_);
    context_->psSetShader(meshPs_);
    for (const auto& [first, count] : s.draws) context_->draw(count, first);
    // The scene and depth are let go as outputs, because the post chain binds both as inputs.
    context_->omSetRenderTargets(0, nullptr, nullptr);
  }

  // One full-screen pass of the engine's quad into target.
  void pass(const Target& target, d3d::VertexShader* vs, d3d::Buffer* vsCb, d3d::PixelShader* ps, d3d::Buffer* psCb,
            std::initializer_list<d3d::ShaderResourceView*> inputs) {
    // The inputs take the slots from 0 in the order given, nine at most, and a null leaves its
    // slot empty. The caller has already set the quad's layout and buffers, the samplers and the
    // blending. Targets and inputs are unbound at the end, so the next pass may read what this one
    // wrote.
    context_->omSetRenderTargets(1, &target.rtv, nullptr);
    viewport(target.width, target.height);
    context_->vsSetShader(vs);
    context_->vsSetConstantBuffers(0, 1, &vsCb);
    context_->psSetShader(ps);
    // Shaders without constants pass null, and the earlier binding then simply stays.
    if (psCb != nullptr) context_->psSetConstantBuffers(0, 1, &psCb);
    d3d::ShaderResourceView* views[9] = {};
    std::uint32_t n = 0;
    for (d3d::ShaderResourceView* v : inputs) views[n++] = v;
    context_->psSetShaderResources(0, n, views);
    context_->drawIndexed(6, 0, 0);
    d3d::ShaderResourceView* none[9] = {};
    context_->psSetShaderResources(0, n, none);
    context_->omSetRenderTargets(0, nullptr, nullptr);
  }

  // Runs the whole chain, each step reading what the one before it left: depth of field into the
  // scene, exposure copies, bloom, composite. The depth of field blends onto scene_ in place, so
  // repeated frames of Post alone go on from the scene the last one left; the GL side does the
  // same.
  void post() {
    writeSceneTexel(context_, scene_.srv, frames_++);
    context_->rsSetState(noCull_);
    context_->omSetDepthStencilState(noDepth_, 0);
    context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    // One sampler for all nine slots a pass can fill.
    d3d::SamplerState* samplers[9] = {sampler_, sampler_, sampler_, sampler_, sampler_,
                                      sampler_, sampler_, sampler_, sampler_};
    context_->psSetSamplers(0, 9, samplers);
    context_->iaSetPrimitiveTopology(d3d::kTopologyTriangleList);
    const std::uint32_t quadStride = 16;
    const std::uint32_t offset = 0;
    context_->iaSetInputLayout(quadLayout_);
    context_->iaSetVertexBuffers(0, 1, &quad_, &quadStride, &offset);
    context_->iaSetIndexBuffer(quadIndices_, d3d::kFormatR16Uint, 0);
    // The lite depth of field.
    pass(dof_[0], commonVs_, dofWvp_, copyPs_, nullptr, {scene_.srv});
    // Each blur reads the previous level and writes its own, so the order is fixed and no target
    // is read while it is written.
    for (std::uint32_t i = 1; i < kDofLevels; ++i) pass(dof_[i], boxVs_, dofBoxCb_[i], boxPs_, nullptr, {dof_[i - 1].srv});
    context_->omSetBlendState(compositeBlend_, nullptr, 0xFFFFFFFFu);
    pass(scene_, commonVs_, screenWvp_, compositePs_, compositeCb_,
         {dof_[kDofLevels - 1].srv, depthSrv_, dof_[ovn::EzDofShader::compositeLevel(kDofNearLevel)].srv,
          dof_[ovn::EzDofShader::compositeLevel(kDofFarLevel)].srv});
    context_->omSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    // The two exposure copies of the scene.
    const std::uint32_t passStride = sizeof(RasterVertex);
    // The exposure copies use the clip-space quad, with its own vertex shader, layout and longer
    // stride, and a plain draw without indices. That is why they do not go through pass, and why
    // the engine's quad has to be bound again before the bloom.
    context_->iaSetInputLayout(passLayout_);
    context_->iaSetVertexBuffers(0, 1, &screenQuad_, &passStride, &offset);
    context_->vsSetShader(passVs_);
    context_->psSetShader(exposurePs_);
    context_->psSetConstantBuffers(0, 1, &exposureCb_);
    viewport(kGameWidth, kGameHeight);
    // Both copies get the same picture, but the later passes read only sub1_. Nothing here reads
    // sub0_ before the next frame replaces it, which is the kind of draw that dropped() counts.
    for (const Target* copy : {&sub0_, &sub1_}) {
      context_->omSetRenderTargets(1, &copy->rtv, nullptr);
      context_->psSetShaderResources(0, 1, &scene_.srv);
      context_->draw(6, 0);
      d3d::ShaderResourceView* none = nullptr;
      context_->psSetShaderResources(0, 1, &none);
    }
    context_->omSetRenderTargets(0, nullptr, nullptr);
    // The bloom, box mode.
    context_->iaSetInputLayout(quadLayout_);
    context_->iaSetVertexBuffers(0, 1, &quad_, &quadStride, &offset);
    pass(bloom_[0], commonVs_, bloomCb_[0], maskPs_, maskCb_, {sub1_.srv});
    // Blurs targets 1 to 6, each from its predecessor; the last target is left for the resolve.
    for (std::uint32_t i = 1; i + 1 < kBloomTargets; ++i) pass(bloom_[i], boxVs_, bloomCb_[i], boxPs_, nullptr, {bloom_[i - 1].srv});
    // Level 6 comes first and then 1 to 5, the slot order of the resolve shader, which the GL side
    // repeats with its sampler names. The fixed index 7 means that kBloomTargets has to be 8.
    pass(bloom_[7], commonVs_, bloomCb_[7], resolvePs_, resolveCb_,
         {bloom_[6].srv, bloom_[1].srv, bloom_[2].srv, bloom_[3].srv, bloom_[4].srv, bloom_[5].srv});
    // The final composite.
    pass(frame_, commonVs_, screenWvp_, finalPs_, finalCb_,
         {sub1_.srv, bloom_[7].srv, nullptr, nullptr, outline_.srv, godray_.srv, nullptr, nullptr, lutSrv_});
  }

  d3d::Device* device_ = nullptr;
  d3d::DeviceContext* context_ = nullptr;
  // Holds one reference for every object made by this class apart from the device and the context.
  std::vector<d3d::Unknown*> objects_;
  d3d::VertexShader* meshVs_ = nullptr;
  d3d::PixelShader* meshPs_ = nullptr;
  d3d::VertexShader* passVs_ = nullptr;
  d3d::PixelShader* exposurePs_ = nullptr;
  d3d::VertexShader* commonVs_ = nullptr;
  d3d::VertexShader* boxVs_ = nullptr;
  d3d::PixelShader* copyPs_ = nullptr;
  d3d::PixelShader* boxPs_ = nullptr;
  d3d::PixelShader* maskPs_ = nullptr;
  d3d::PixelShader* resolvePs_ = nullptr;
  d3d::PixelShader* compositePs_ = nullptr;
  d3d::PixelShader* finalPs_ = nullptr;
  d3d::InputLayout* meshLayout_ = nullptr;
  d3d::InputLayout* passLayout_ = nullptr;
  d3d::InputLayout* quadLayout_ = nullptr;
  d3d::Buffer* meshes_ = nullptr;
  d3d::Buffer* screenQuad_ = nullptr;
  d3d::Buffer* quad_ = nullptr;
  d3d::Buffer* quadIndices_ = nullptr;
  Target scene_, sub0_, sub1_, frame_, outline_, godray_;
  Target dof_[kDofLevels];
  Target bloom_[kBloomTargets];
  d3d::DepthStencilView* depthDsv_ = nullptr;
  d3d::ShaderResourceView* depthSrv_ = nullptr;
  d3d::ShaderResourceView* lutSrv_ = nullptr;
  d3d::SamplerState* sampler_ = nullptr;
  d3d::BlendState* meshBlend_ = nullptr;
  d3d::BlendState* compositeBlend_ = nullptr;
  d3d::DepthStencilState* noDepth_ = nullptr;
  d3d::RasterizerState* noCull_ = nullptr;
  d3d::Buffer* meshCb_ = nullptr;
  d3d::Buffer* exposureCb_ = nullptr;
  d3d::Buffer* dofWvp_ = nullptr;
  d3d::Buffer* screenWvp_ = nullptr;
  // Indexed by the level a blur writes; entry 0 is unused.
  d3d::Buffer* dofBoxCb_[kDofLevels] = {};
  d3d::Buffer* bloomCb_[kBloomTargets] = {};
  d3d::Buffer* maskCb_ = nullptr;
  d3d::Buffer* resolveCb_ = nullptr;
  d3d::Buffer* compositeCb_ = nullptr;
  d3d::Buffer* finalCb_ = nullptr;
  d3d::Texture2D* probe_ = nullptr;
  // The device's count at the last call of dropped(), from which the next difference is taken.
  std::uint64_t dropped_ = 0;
  std::uint32_t frames_ = 0;
};

// The game frame's passes in GLSL, as the engine's kernels compute them.
// Their positions are mirrored in y and their depth taken to 0..1 as the
// stand-in's, so that the rows of every target and the depths the
// composite reads are those of the stand-in's targets.
constexpr const char* kMeshVertexGlsl = R"(#version 120
uniform mat4 viewProjection;
varying vec4 color;
void main() {
  vec4 p = viewProjection * vec4(gl_Vertex.xyz, 1.0);
  gl_Position = vec4(p.x, -p.y, 2.0 * p.z - p.w, p.w);
  color = gl_Color;
}
)";
constexpr const char* kMeshGlsl = R"(#version 120
varying vec4 color;
void main() { gl_FragColor = color; }
)";
// The common vertex shader: uv and the edge filter's corner.
constexpr const char* kQuadVertexGlsl = R"(#version 120
varying vec4 uv;
void main() {
  gl_Position = vec4(gl_Vertex.x, -gl_Vertex.y, gl_Vertex.zw);
  uv = vec4(gl_MultiTexCoord0.xy, gl_MultiTexCoord0.xy - vec2(0.000390625, 0.000694444));
}
)";
// The box blur's vertex shader: four diagonal taps.
constexpr const char* kBoxVertexGlsl = R"(#version 120
uniform vec2 blurOffset;
varying vec2 tap0, tap1, tap2, tap3;
void main() {
  gl_Position = vec4(gl_Vertex.x, -gl_Vertex.y, gl_Vertex.zw);
  vec2 uv = gl_MultiTexCoord0.xy;
  tap0 = uv - blurOffset;
  tap1 = uv + vec2(blurOffset.x, -blurOffset.y);
  tap2 = uv + vec2(-blurOffset.x, blurOffset.y);
  tap3 = uv + blurOffset;
}
)";
// The mean of four taps. At an offset of half a texel each tap falls between texels, and linear
// filtering makes it an average of four itself, so four reads cover a wider area than four texels.
constexpr const char* kBoxGlsl = R"(#version 120
uniform sampler2D colorMap;
varying vec2 tap0, tap1, tap2, tap3;
void main() {
  gl_FragColor = (texture2D(colorMap, tap0) + texture2D(colorMap, tap1) + texture2D(colorMap, tap2) +
                  texture2D(colorMap, tap3)) * 0.25;
}
)";
constexpr const char* kCopyGlsl = R"(#version 120
uniform sampler2D colorMap;
varying vec4 uv;
void main() { gl_FragColor = texture2D(colorMap, uv.xy); }
)";
// Turns the stored depth into a distance: camera.z / (camera.y - d * camera.w) gives 1000 / 1000 =
// 1 at d = 0 and 1000 / 1 = 1000 at d = 1. The alpha is the share of blur: zero in front of the
// focal distance, zero within the focal range behind it, and then rising to 1.
constexpr const char* kLiteCompositeGlsl = R"(#version 120
uniform sampler2D sharp;
uniform sampler2D depthMap;
uniform vec4 coeff;
uniform vec4 camera;
varying vec4 uv;
void main() {
  float z = camera.z / (camera.y - texture2D(depthMap, uv.xy).x * camera.w);
  vec4 c = texture2D(sharp, uv.xy);
  float a = z - coeff.y < 0.0 ? 0.0 : clamp((abs(z - coeff.y) - coeff.w) * coeff.z, 0.0, 1.0);
  gl_FragColor = vec4(c.rgb, a);
}
)";
constexpr const char* kGameExposureGlsl = R"(#version 120
uniform sampler2D colorMap;
uniform vec2 exposure;
varying vec4 uv;
void main() {
  vec4 c = texture2D(colorMap, uv.xy);
  gl_FragColor = vec4(c.rgb * exposure.x, c.a + exposure.y);
}
)";
constexpr const char* kMaskGlsl = R"(#version 120
uniform sampler2D colorMap;
uniform vec2 bloomParam;
varying vec4 uv;
void main() {
  vec4 c = texture2D(colorMap, uv.xy);
  float t = clamp((dot(c.rgb, vec3(0.299, 0.587, 0.114)) - bloomParam.x) * 0.5, 0.0, 1.0);
  gl_FragColor = vec4(c.rgb * bloomParam.y * t, c.a);
}
)";
// A weighted mean of the six blurred levels. The divisor follows the weight, so the brightness
// stays the same: with a weight of 1 it is the sum of all six over 6.
constexpr const char* kResolveGlsl = R"(#version 120
uniform sampler2D level6, level1, level2, level3, level4, level5;
uniform float oddLevelWeight;
varying vec4 uv;
void main() {
  vec4 even = texture2D(level6, uv.xy) + texture2D(level2, uv.xy) + texture2D(level4, uv.xy);
  vec4 odd = texture2D(level1, uv.xy) + texture2D(level3, uv.xy) + texture2D(level5, uv.xy);
  gl_FragColor = (even + odd * oddLevelWeight) / (3.0 + 3.0 * oddLevelWeight);
}
)";
// Adds to the post shader an edge filter, god rays and bloom, the last two before the tone mapping
// so that they are compressed with the scene. The filter works in steps of 1 / 1920 and 1 / 1080
// whatever the target's size, and its corner q lies 0.75 of such a step up and left (0.75 / 1920 =
// 0.000390625). It blurs along the edge with two taps, then four, and falls back to two when the
// wider result leaves the range of luminance around the pixel.
constexpr const char* kGameFinalGlsl = R"(#version 120
uniform sampler2D scene;
uniform sampler2D bloom;
uniform sampler2D outline;
uniform sampler2D godray;
uniform sampler3D grading;
uniform vec4 toneMap;
uniform mat4 colorMatrix;
uniform vec3 colorFilter;
uniform float bloomWeight;
uniform float godrayWeight;
uniform float outlineWeight;
uniform vec4 outlineColor;
uniform float gradingBlend;
varying vec4 uv;
float luma(vec4 c) { return dot(c.rgb, vec3(0.299, 0.587, 0.114)); }
vec4 fxaa(vec2 p, vec2 q) {
  vec2 rcp = vec2(1.0 / 1920.0, 1.0 / 1080.0);
  float nw = luma(texture2D(scene, q));
  float ne = luma(texture2D(scene, q + vec2(rcp.x, 0.0)));
  float sw = luma(texture2D(scene, q + vec2(0.0, rcp.y)));
  float se = luma(texture2D(scene, q + rcp));
  vec4 mc = texture2D(scene, p);
  float m = luma(mc);
  float lumaMin = min(m, min(min(nw, ne), min(sw, se)));
  float lumaMax = max(m, max(max(nw, ne), max(sw, se)));
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * (1.0 / 32.0), 1.0 / 128.0);
  float rcpDirMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcpDirMin, -8.0, 8.0) * rcp;
  vec4 a = 0.5 * (texture2D(scene, p - dir / 6.0) + texture2D(scene, p + dir / 6.0));
  vec4 b = a * 0.5 + 0.25 * (texture2D(scene, p - dir * 0.5) + texture2D(scene, p + dir * 0.5));
  float lb = luma(b);
  vec4 o = (lb < lumaMin || lb >= lumaMax) ? a : b;
  return vec4(o.rgb, mc.a);
}
void main() {
  vec4 c = fxaa(uv.xy, uv.zw);
  vec3 color = max(c.rgb, 0.0);
  color += godrayWeight * texture2D(godray, uv.xy).rgb;
  vec4 b = texture2D(bloom, uv.xy);
  color += b.rgb * (bloomWeight * (b.a + 1.0));
  float lum = luma(vec4(color, 0.0));
  float mapped = lum * toneMap.x * (1.0 + lum * toneMap.y) / (1.0 + lum * toneMap.x);
  color = max(color * (mapped / (lum + 1.0 / 16384.0)), 0.0);
  color = pow(color, vec3(0.454545));
  color = (colorMatrix * vec4(color, 1.0)).rgb * colorFilter;
  vec4 s = texture2D(outline, uv.xy);
  if (s.x > 0.0 && s.y == 0.0) color += outlineColor.w * (outlineColor.rgb * outlineWeight - color);
  color = mix(color, texture3D(grading, color).rgb, gradingBlend);
  gl_FragColor = vec4(color, c.a);
}
)";

// The llvmpipe side of the game benchmarks, pass for pass like GameStandIn and with the same data
// and constants. All passes draw into textures; the context's own buffer is only there because
// OSMesa needs one. Callers must check ready() before frame or picture.
class GameLlvmpipe {
public:
  explicit GameLlvmpipe(std::uint32_t threads)
      : pixels_(static_cast<std::size_t>(kGameWidth) * kGameHeight * 4) {
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    // The order of the tests matters: make issues GL calls, which need a current context, so it
    // runs only once the first two have succeeded.
    ready_ = context_ != nullptr &&
             OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, kGameWidth, kGameHeight) && make();
    if (ready_) frame(GameParts::Meshes);
  }
  ~GameLlvmpipe() {
    if (context_ != nullptr) OSMesaDestroyContext(context_);
  }
  bool ready() const { return ready_; }

  void frame(GameParts parts) {
    // GL calls go to the context that is current on the thread, so each frame makes its own
    // current before drawing.
    OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, kGameWidth, kGameHeight);
    if (parts != GameParts::Post) meshes();
    if (parts != GameParts::Meshes) post();
    glFinish();
  }

  // The 8-bit frame, rows in the stand-in's order.
  std::vector<std::uint8_t> picture() {
    // GL returns the bottom row first. The shaders have mirrored y, so that row holds the top of
    // the picture and no reversal is needed. Rows are 6400 bytes, a multiple of GL's default
    // alignment of 4, and come without padding.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(kGameWidth) * kGameHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.framebuffer);
    glReadPixels(0, 0, kGameWidth, kGameHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return rows;
  }

private:
  struct Target {
    GLuint texture = 0;
    GLuint framebuffer = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
  };

  static GLuint texture(GLenum target, GLint internal, std::uint32_t w, std::uint32_t h, GLenum format, GLenum type,
                        const void* data) {
    // Makes a texture with one level, leaves it bound and sets its filter. For a volume h also
    // serves as the depth, so only cubes can be made here.
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(target, t);
    linearClamp(target);
    if (target == GL_TEXTURE_3D) {
      glTexImage3D(target, 0, internal, w, h, h, 0, format, type, data);
    } else {
      glTexImage2D(target, 0, internal, w, h, 0, format, type, data);
    }
    return t;
  }

  Target target(std::uint32_t w, std::uint32_t h, GLint internal, bool withDepth) {
    Target out;
    out.width = w;
    out.height = h;
    // GL wants a valid pair of format and type even when no data is given, so the type follows the
    // internal format: bytes for the 8-bit frame, half floats for the others.
    out.texture = texture(GL_TEXTURE_2D, internal, w, h, GL_RGBA, internal == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_HALF_FLOAT,
                          nullptr);
    // The depth texture is taken from depth_, which must therefore exist before a target with
    // depth is asked for.
    out.framebuffer = framebufferOf(out.texture, withDepth ? depth_ : 0u);
    return out;
  }

  // Builds programs, textures and framebuffers and sets the uniforms that never change. It returns
  // false at the first group that fails, so ready() stays false and the benchmark reports an error
  // instead of numbers.
  bool make() {
    const GameScene& s = gameScene();
    const Scene& base = scene();
    mesh_ = glProgram(kMeshVertexGlsl, kMeshGlsl);
    copy_ = glProgram(kQuadVertexGlsl, kCopyGlsl);
    box_ = glProgram(kBoxVertexGlsl, kBoxGlsl);
    composite_ = glProgram(kQuadVertexGlsl, kLiteCompositeGlsl);
    exposure_ = glProgram(kQuadVertexGlsl, kGameExposureGlsl);
    mask_ = glProgram(kQuadVertexGlsl, kMaskGlsl);
    resolve_ = glProgram(kQuadVertexGlsl, kResolveGlsl);
    final_ = glProgram(kQuadVertexGlsl, kGameFinalGlsl);
    for (GLuint p : {mesh_, copy_, box_, composite_, exposure_, mask_, resolve_, final_}) {
      if (p == 0) return false;
    }
    depth_ = texture(GL_TEXTURE_2D, GL_DEPTH24_STENCIL8, kGameWidth, kGameHeight, GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
    scene_ = target(kGameWidth, kGameHeight, GL_RGBA16F, true);
    // The same colour texture behind a second framebuffer without depth. The depth of field's
    // composite draws into the scene while it samples depth_, and with the first framebuffer that
    // texture would be attached and read at once, which GL leaves undefined.
    sceneColor_ = scene_;
    sceneColor_.framebuffer = framebufferOf(scene_.texture);
    sub0_ = target(kGameWidth, kGameHeight, GL_RGBA16F, false);
    sub1_ = target(kGameWidth, kGameHeight, GL_RGBA16F, false);
    frame_ = target(kGameWidth, kGameHeight, GL_RGBA8, false);
    bool complete = scene_.framebuffer && sceneColor_.framebuffer && sub0_.framebuffer && sub1_.framebuffer && frame_.framebuffer;
    for (Target& level : dof_) {
      level = target(kDofWidth, kDofHeight, GL_RGBA16F, false);
      complete = complete && level.framebuffer != 0;
    }
    for (std::uint32_t i = 0; i < kBloomTargets; ++i) {
      std::uint32_t w = 0, h = 0;
      bloomSize(i, &w, &h);
      bloom_[i] = target(w, h, GL_RGBA16F, false);
      complete = complete && bloom_[i].framebuffer != 0;
    }
    if (!complete) return false;
    outline_ = texture(GL_TEXTURE_2D, GL_RGBA8, kOutlineSize, kOutlineSize, GL_BGRA, GL_UNSIGNED_BYTE, s.outline.data());
    godray_ = texture(GL_TEXTURE_2D, GL_RGBA8, kGodraySize, kGodraySize, GL_BGRA, GL_UNSIGNED_BYTE, s.godray.data());
    lut_ = texture(GL_TEXTURE_3D, GL_RGBA8, kLutSize, kLutSize, GL_RGBA, GL_UNSIGNED_BYTE, base.lut.data());
    const auto uniform = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
    glUseProgram(mesh_);
    // Passed without transposing: see the product in GameScene, whose row order is what GL's
    // column vectors need.
    glUniformMatrix4fv(uniform(mesh_, "viewProjection"), 1, GL_FALSE, s.viewProjection);
    for (GLuint p : {copy_, box_, exposure_, mask_}) {
      glUseProgram(p);
      glUniform1i(uniform(p, "colorMap"), 0);
    }
    // The only uniform that changes during a frame, so its location is looked up once and kept.
    blurOffset_ = uniform(box_, "blurOffset");
    glUseProgram(composite_);
    glUniform1i(uniform(composite_, "sharp"), 0);
    glUniform1i(uniform(composite_, "depthMap"), 1);
    glUniform4fv(uniform(composite_, "coeff"), 1, s.dofCoeff);
    glUniform4fv(uniform(composite_, "camera"), 1, s.cameraParams);
    glUseProgram(exposure_);
    glUniform2f(uniform(exposure_, "exposure"), kSceneExposure, 0.0f);
    glUseProgram(mask_);
    glUniform2f(uniform(mask_, "bloomParam"), kBloomThreshold, kBloomScale);
    glUseProgram(resolve_);
    // Position in this list is the texture unit, in the same order as the inputs of the resolve
    // pass in post.
    const char* levels[6] = {"level6", "level1", "level2", "level3", "level4", "level5"};
    for (int i = 0; i < 6; ++i) glUniform1i(uniform(resolve_, levels[i]), i);
    glUniform1f(uniform(resolve_, "oddLevelWeight"), 1.0f);
    glUseProgram(final_);
    glUniform1i(uniform(final_, "scene"), 0);
    glUniform1i(uniform(final_, "bloom"), 1);
    glUniform1i(uniform(final_, "outline"), 4);
    glUniform1i(uniform(final_, "godray"), 5);
    glUniform1i(uniform(final_, "grading"), 8);
    const float toneMap[4] = {kMaxLuminance / kSceneExposure, kMaxLuminance / (kWhiteness * kWhiteness * kSceneExposure),
                              0, 0};
    glUniform4fv(uniform(final_, "toneMap"), 1, toneMap);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(uniform(final_, "colorMatrix"), 1, GL_FALSE, identity);
    glUniform3fv(uniform(final_, "colorFilter"), 1, kGameColorFilter);
    glUniform1f(uniform(final_, "bloomWeight"), kBloomWeight);
    glUniform1f(uniform(final_, "godrayWeight"), kGodrayWeight);
    glUniform1f(uniform(final_, "outlineWeight"), kOutlineCurrentWeight);
    glUniform4fv(uniform(final_, "outlineColor"), 1, kSilhouette);
    glUniform1f(uniform(final_, "gradingBlend"), kGameGradingBlend);
    glUseProgram(0);
    return glGetError() == GL_NO_ERROR;
  }

  // Sets everything it depends on, because post leaves the colour array off, the coordinate array
  // on and other pointers in place. Ends with depth test and blending off, which is what the
  // full-screen passes expect.
  void meshes() {
    const GameScene& s = gameScene();
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer);
    glViewport(0, 0, kGameWidth, kGameHeight);
    glClearColor(0.05f, 0.08f, 0.15f, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    // Clearing obeys the depth mask, so writes have to be on before glClear reaches the depth
    // buffer.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(mesh_);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), &s.vertices[0].x);
    glColorPointer(4, GL_FLOAT, sizeof(MeshVertex), &s.vertices[0].r);
    for (const auto& [first, count] : s.draws) glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
  }

  // One full-screen draw with each texture on its stated unit. Unit 8 is bound as a volume and
  // every other unit as a flat texture. The vertex pointers and the blending are the caller's.
  // Textures stay bound afterwards, so a target must not be left among the units that the program
  // drawing into it samples.
  void pass(const Target& into, GLuint program, std::initializer_list<std::pair<int, GLuint>> inputs) {
    glBindFramebuffer(GL_FRAMEBUFFER, into.framebuffer);
    glViewport(0, 0, into.width, into.height);
    glUseProgram(program);
    for (const auto& [unit, t] : inputs) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(unit == 8 ? GL_TEXTURE_3D : GL_TEXTURE_2D, t);
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }

  // The same chain as GameStandIn::post. It sets the vertex arrays once, since here every pass
  // uses the one clip-space quad, and the size comes from the viewport alone.
  void post() {
    const Scene& base = scene();
    writeSceneTexel(scene_.texture, frames_++);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLsizei stride = sizeof(RasterVertex);
    glVertexPointer(4, GL_FLOAT, stride, &base.screenQuad[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &base.screenQuad[0].u);
    // The lite depth of field.
    pass(dof_[0], copy_, {{0, scene_.texture}});
    for (std::uint32_t i = 1; i < kDofLevels; ++i) {
      float offset[2];
      dofOffset(i, offset);
      // The program must be in use before glUniform2fv, which writes to the current one; pass then
      // selects it again. The offset has to be set before each blur because all of them share one
      // program.
      glUseProgram(box_);
      glUniform2fv(blurOffset_, 1, offset);
      pass(dof_[i], box_, {{0, dof_[i - 1].texture}});
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // The composite reads the depth the meshes wrote: drawn into the
    // scene's colour alone.
    pass(sceneColor_, composite_, {{0, dof_[kDofLevels - 1].texture}, {1, depth_}});
    glDisable(GL_BLEND);
    // The two exposure copies.
    pass(sub0_, exposure_, {{0, scene_.texture}});
    pass(sub1_, exposure_, {{0, scene_.texture}});
    // The bloom, box mode.
    pass(bloom_[0], mask_, {{0, sub1_.texture}});
    for (std::uint32_t i = 1; i + 1 < kBloomTargets; ++i) {
      float offset[2];
      bloomOffset(i, bloom_[i].width, bloom_[i].height, offset);
      glUseProgram(box_);
      glUniform2fv(blurOffset_, 1, offset);
      pass(bloom_[i], box_, {{0, bloom_[i - 1].texture}});
    }
    pass(bloom_[7], resolve_,
         {{0, bloom_[6].texture}, {1, bloom_[1].texture}, {2, bloom_[2].texture}, {3, bloom_[3].texture},
          {4, bloom_[4].texture}, {5, bloom_[5].texture}});
    // The final composite.
    pass(frame_, final_,
         {{0, sub1_.texture}, {1, bloom_[7].texture}, {4, outline_}, {5, godray_}, {8, lut_}});
    // Leaves no program or framebuffer bound and unit 0 active, the state in which make left the
    // context.
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
  }

  std::vector<std::uint8_t> pixels_;
  OSMesaContext context_ = nullptr;
  bool ready_ = false;
  GLuint mesh_ = 0, copy_ = 0, box_ = 0, composite_ = 0, exposure_ = 0, mask_ = 0, resolve_ = 0, final_ = 0;
  GLint blurOffset_ = -1;
  GLuint depth_ = 0, outline_ = 0, godray_ = 0, lut_ = 0;
  Target scene_, sceneColor_, sub0_, sub1_, frame_;
  Target dof_[kDofLevels];
  Target bloom_[kBloomTargets];
  std::uint32_t frames_ = 0;
};

struct Times {
  double wall = 0.0;  // ms
  double cpu = 0.0;   // ms, every thread of the process
};

double cpuMillis() {
  // The clock counts the time of all threads of the process, so worker threads are included: four
  // threads busy for 5 ms each add about 20 ms, while the wall clock shows 5.
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// Runs f once between two readings of both clocks. The wall time is read before the processor time
// at the end, as the braces are evaluated in order, so the cost of the processor clock's last
// reading stays out of the wall time.
template <class F>
Times measure(F&& f) {
  const double cpu = cpuMillis();
  const auto begin = Clock::now();
  f();
  return Times{std::chrono::duration<double, std::milli>(Clock::now() - begin).count(), cpuMillis() - cpu};
}

// Takes its own copy, as sorting would disturb the caller's list. An odd count gives the middle
// value, an even one the mean of the two middle ones: 1, 2, 3, 10 give 2.5, where the mean would
// be pulled up to 4. One disturbed frame therefore hardly matters.
double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
}

// The system's load over the last minute, or 0 when it cannot be had.
double loadAverage() {
  double load = 0.0;
  return getloadavg(&load, 1) == 1 ? load : 0.0;
}

// Runs ours and theirs once each per iteration and sets the counters.
template <class Ours, class Theirs>
void compare(benchmark::State& state, std::uint32_t threads, Ours&& ours, Theirs&& theirs) {
  // One untimed frame on each side first, so that what happens only at first use does not count.
  // Inside the loop the two take turns, so a slow spell of the machine hits both.
  ours();
  theirs();
  std::vector<double> oursWall, oursCpu, theirsWall, theirsCpu;
  double load = 0.0;
  for (auto _ : state) {
    const Times a = measure(ours);
    const Times b = measure(theirs);
    oursWall.push_back(a.wall);
    oursCpu.push_back(a.cpu);
    theirsWall.push_back(b.wall);
    theirsCpu.push_back(b.cpu);
    load += loadAverage();
  }
  const double ourMs = median(oursWall);
  const double theirMs = median(theirsWall);
  const double ourCpu = median(oursCpu);
  const double theirCpu = median(theirsCpu);
  state.counters["threads"] = threads;
  state.counters["standin_ms"] = ourMs;
  state.counters["llvmpipe_ms"] = theirMs;
  // A side that took no measurable time gives a ratio of 0 instead of a division by zero.
  state.counters["ratio"] = theirMs > 0.0 ? ourMs / theirMs : 0.0;
  state.counters["standin_cpu_ms"] = ourCpu;
  state.counters["llvmpipe_cpu_ms"] = theirCpu;
  state.counters["cpu_ratio"] = theirCpu > 0.0 ? ourCpu / theirCpu : 0.0;
  state.counters["load"] = load / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

// Builds both sides with the same settings and hands their frames to compare. parts picks between
// frame and postFrame on both sides at once. mips must reach both constructors, or one side would
// sample a single level and the other the chain.
void BM_FrameAgainstLlvmpipe(benchmark::State& state, Parts parts, bool spans, bool mips = false) {
  const std::uint32_t threads = threadCount();
  StandIn standIn(threads, spans, mips);
  Llvmpipe llvmpipe(threads, mips);
  if (!llvmpipe.ready()) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  compare(
      state, threads, [&] { parts == Parts::Post ? standIn.postFrame() : standIn.frame(parts); },
      [&] { parts == Parts::Post ? llvmpipe.postFrame() : llvmpipe.frame(parts); });
}

// RASTER_STANDIN_ONLY=1 draws the game benchmarks' stand-in side alone: under
// valgrind, llvmpipe's JIT makes a run take many times as long as ours does.
bool standInOnly() {
  // Unset, empty or anything that begins with 0 means no; every other text means yes.
  const char* value = std::getenv("RASTER_STANDIN_ONLY");
  return value != nullptr && value[0] != '\0' && value[0] != '0';
}

void BM_GameAgainstLlvmpipe(benchmark::State& state, GameParts parts) {
  const std::uint32_t threads = threadCount();
  GameStandIn standIn(threads);
  if (standInOnly()) {
    // A whole frame first, so that the one counted next starts from the state of a running game
    // and not from the constructor. The first call of dropped() discards what has been counted so
    // far, and the second holds one frame of parts.
    standIn.frame(GameParts::Whole);
    standIn.dropped();
    standIn.frame(parts);
    const std::uint64_t dropped = standIn.dropped();
    compare(state, threads, [&] { standIn.frame(parts); }, [] {});
    // The empty function on the other side gives times and ratios without meaning, so those
    // counters are taken out again and not reported.
    for (const char* name : {"llvmpipe_ms", "llvmpipe_cpu_ms", "ratio", "cpu_ratio"}) state.counters.erase(name);
    state.counters["standin_dropped"] = static_cast<double>(dropped);
    return;
  }
  GameLlvmpipe llvmpipe(threads);
  if (!llvmpipe.ready()) {
    state.SkipWithError("no OSMesa context or a GLSL pass failed");
    return;
  }
  // Both sides draw the same picture: the mean difference of its 8-bit
  // channels (half floats, rounding and filtering differ in the last bits).
  standIn.frame(GameParts::Whole);
  // Both pictures are taken after one whole frame each, with equal frame counters, whatever parts
  // is timed afterwards. picture_diff is therefore about the whole frame in the post and mesh
  // benchmarks too.
  llvmpipe.frame(GameParts::Whole);
  const std::vector<std::uint8_t> ours = standIn.picture();
  const std::vector<std::uint8_t> theirs = llvmpipe.picture();
  if (ours.size() != theirs.size()) {
    state.SkipWithError("the stand-in refused a call of the game frame");
    return;
  }
  double difference = 0.0;
  // The bytes are widened to int before subtracting, so the difference may be negative and abs can
  // work on it. The sum is later divided by the number of channels: a difference of 1 in every
  // fourth byte would give 0.25.
  for (std::size_t i = 0; i < ours.size(); ++i) difference += std::abs(static_cast<int>(ours[i]) - static_cast<int>(theirs[i]));
  standIn.dropped();
  standIn.frame(parts);
  const std::uint64_t dropped = standIn.dropped();
  // The pictures and the counts are settled before this, so neither reading back nor comparing
  // falls into the timed frames.
  compare(state, threads, [&] { standIn.frame(parts); }, [&] { llvmpipe.frame(parts); });
  state.counters["standin_dropped"] = static_cast<double>(dropped);
  state.counters["picture_diff"] = ours.empty() ? 0.0 : difference / static_cast<double>(ours.size());
}
// Fifteen iterations make the median the eighth value in order. Real time is used because the work
// is done by several threads, and the calling thread's own processor time would miss most of it.
// The last argument turns the span kernel on.
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, frame, Parts::Both, true)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, triangles, Parts::Triangles, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, quads, Parts::Quads, true)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
// The quads through the pixel kernel, as a kernel without a span kernel draws.
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, quads_pixels, Parts::Quads, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseRealTime();
// The quads with their texture's levels (no span kernel takes a draw whose
// textures need derivatives).
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, quads_mips, Parts::Quads, true, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseRealTime();
// The texture magnified as a HUD's panels draw it.
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, quads_hud, Parts::Hud, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseRealTime();
// The span argument has no bearing on this one's passes, which draw with the renderer's shaders
// and not with the textured quad's.
BENCHMARK_CAPTURE(BM_FrameAgainstLlvmpipe, post, Parts::Post, true)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
BENCHMARK_CAPTURE(BM_GameAgainstLlvmpipe, game, GameParts::Whole)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
// Timed over the scene and depth already drawn, so the meshes' cost is left out.
BENCHMARK_CAPTURE(BM_GameAgainstLlvmpipe, game_post, GameParts::Post)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseRealTime();
// Only the meshes are drawn in the timed frames; the whole frame is still drawn once beforehand
// for the comparison of the pictures.
BENCHMARK_CAPTURE(BM_GameAgainstLlvmpipe, game_meshes, GameParts::Meshes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15)
    ->UseRealTime();

}  // namespace
