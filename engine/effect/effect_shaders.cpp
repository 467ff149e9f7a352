/*
 * Compiles the shader blobs of sprite, trail and model drawing at build time and supplies the C++
 * functions that compute them. For each family, a template indexed by variant number K joins
 * signatures, constant blocks and texture bindings into a declaration whose kernel id is the
 * family's base id plus K; table turns a family's declarations into an array of blobs, and the
 * public accessors look them up by that number. registerKernels attaches a function to each of the
 * same ids, so blob and kernel meet only through the id. The kernels address registers, slots and
 * byte offsets by plain numbers, so a change to a signature or constant block has to be carried
 * into the kernels that read it.
 */
#include "engine/effect/effect_shaders.h"

#include <array>
#include <cstring>
#include <span>
#include <utility>

#include "platform/d3d11/raster.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn::effect_shaders {
namespace {

namespace d3d = platform::d3d11;

// ---- Signatures ----
constexpr std::uint8_t kXYZ = 0x7;
constexpr std::uint8_t kXY = 0x3;
// An ordinary parameter without a system value. The register given here is the index by which the
// kernels' input and output calls reach the value.
constexpr d3d::SignatureDecl in(const char* semantic, std::uint32_t index, std::uint32_t reg, std::uint8_t mask = 0xF) {
  return d3d::parameter(semantic, index, reg, d3d::kSystemValueUndefined, mask);
}
constexpr d3d::SignatureDecl kSvPosition = d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition);
constexpr d3d::SignatureDecl kSvTarget[] = {d3d::parameter("SV_TARGET", 0, 0, d3d::kSystemValueTarget)};

// The effect vertex in the order of its layout; the life value last.
constexpr d3d::SignatureDecl kSpriteIn[] = {in("POSITION", 0, 0, kXYZ), in("COLOR", 0, 1),     in("TEXCOORD", 0, 2, kXY),
                                            in("TEXCOORD", 1, 3, kXY),  in("NORMAL", 0, 4),    in("TEXCOORD", 2, 5, kXY),
                                            in("TEXCOORD", 3, 6, 0x1)};
// The first six entries, which drops TEXCOORD 3; this works only while the life value stays last
// in kSpriteIn. The trails use this form too.
constexpr std::span<const d3d::SignatureDecl> kSpriteInNoLife(kSpriteIn, 6);
// Colour; colour and alpha UVs; distortion UV and life.
constexpr d3d::SignatureDecl kSpriteOut[] = {kSvPosition, in("COLOR", 0, 1), in("TEXCOORD", 0, 2),
                                             in("TEXCOORD", 1, 3)};
// Registers follow kModelLayout's order, so colour is register 2 and the UV register 3, unlike the
// sprite vertex, where colour is register 1.
constexpr d3d::SignatureDecl kModelIn[] = {in("POSITION", 0, 0, kXYZ), in("NORMAL", 0, 1), in("COLOR", 0, 2),
                                           in("TEXCOORD", 0, 3, kXY)};
constexpr d3d::SignatureDecl kModelOut[] = {kSvPosition, in("COLOR", 0, 1), in("TEXCOORD", 0, 2)};

// ---- Constant blocks ----
constexpr d3d::VariableDecl kSceneVars[] = {
    d3d::variable("uResolution", 0, 16),       d3d::variable("uVP", 16, 128),
    d3d::variable("uCameraPos", 144, 16),      d3d::variable("uCameraRay", 160, 16),
    d3d::variable("uCameraParams", 176, 16),   d3d::variable("uMayaHwFogColor", 192, 16),
    d3d::variable("uMayaHwFogDensity", 208, 16), d3d::variable("uLightAmbient", 224, 16),
    d3d::variable("uLightDir", 240, 16),       d3d::variable("uLightColor", 256, 16)};
// Sixteen 4-byte values fill the 64 bytes exactly; _p holds the last place.
constexpr d3d::VariableDecl kEpmVars[] = {
    d3d::variable("uFlag1_Hi", 0, 4),         d3d::variable("uFlag1_Low", 4, 4),
    d3d::variable("uFlag2_Hi", 8, 4),         d3d::variable("uFlag2_Low", 12, 4),
    d3d::variable("uNormalAlphaMin", 16, 4),  d3d::variable("uNormalAlphaMax", 20, 4),
    d3d::variable("uNormalAlphaStrength", 24, 4), d3d::variable("uSoftness", 28, 4),
    d3d::variable("uFogCoef", 32, 4),         d3d::variable("uSHCoef", 36, 4),
    d3d::variable("uUseAlphaTexture", 40, 4), d3d::variable("uUseDistortionTexture", 44, 4),
    d3d::variable("uUVRotateType", 48, 4),    d3d::variable("uUVAlphaRotateType", 52, 4),
    d3d::variable("uUVDistortionRotateType", 56, 4), d3d::variable("_p", 60, 4)};
constexpr d3d::VariableDecl kEmitVars[] = {d3d::variable("uEmitData", 0, 128)};
// _p1 to _p3 fill bytes 20 to 31 so that the matrix starts on a 16-byte boundary, at 32.
constexpr d3d::VariableDecl kSpriteDrawVars[] = {
    d3d::variable("uBaseColor", 0, 16),     d3d::variable("uDistortionPower", 16, 4), d3d::variable("_p1", 20, 4),
    d3d::variable("_p2", 24, 4),            d3d::variable("_p3", 28, 4),              d3d::variable("uScreenToLocal", 32, 64),
    d3d::variable("uUV", 96, 16),           d3d::variable("uAUV", 112, 16),           d3d::variable("uDUV", 128, 16)};
// modelVertex reads gUvOffset at byte 0 and modelPixel reads gBaseColor at byte 80 as literal
// offsets, so moving either variable means changing its kernel.
constexpr d3d::VariableDecl kModelVars[] = {
    d3d::variable("gUvOffset", 0, 8),          d3d::variable("gUvOffsetAlpha", 8, 8),
    d3d::variable("gUvOffsetDistortion", 16, 8), d3d::variable("gDistortionPower", 24, 4),
    d3d::variable("gAnimFrame", 28, 4),        d3d::variable("gUvScale", 32, 16),
    d3d::variable("gUvScaleAlpha", 48, 16),    d3d::variable("gUvScaleDistortion", 64, 16),
    d3d::variable("gBaseColor", 80, 16)};
constexpr d3d::VariableDecl kModelDrawVars[] = {d3d::variable("uNodeMatrix", 0, 64),
                                                d3d::variable("uMaterialDiffuse", 64, 16),
                                                d3d::variable("uMaterialSpecular", 80, 16),
                                                d3d::variable("uMaterialAmbient", 96, 16)};

// The size equals EffectResourceManager::kSceneConstantsSize; the 144, 96 and 112 bytes of the
// sprite draw, model and model draw blocks below likewise match its constants. Change each pair
// together.
constexpr d3d::ConstantBufferDecl kSceneBuffer = d3d::constantBuffer("DataPerSceneBuffer", 272, 1, kSceneVars);
constexpr d3d::ConstantBufferDecl kEpmBuffer = d3d::constantBuffer("DataPerEpmBuffer", 64, 2, kEpmVars);
constexpr d3d::ConstantBufferDecl kEmitBuffer = d3d::constantBuffer("DataPerEmitBuffer", 128, 3, kEmitVars);
constexpr d3d::ConstantBufferDecl kSpriteBuffers[] = {
    kSceneBuffer, kEpmBuffer, kEmitBuffer, d3d::constantBuffer("DataPerSpriteDrawBuffer", 144, 4, kSpriteDrawVars)};
constexpr d3d::ConstantBufferDecl kModelBuffers[] = {
    kSceneBuffer, kEpmBuffer, kEmitBuffer, d3d::constantBuffer("DataPerModelBuffer", 96, 4, kModelVars),
    d3d::constantBuffer("DataPerModelDrawBuffer", 112, 5, kModelDrawVars)};
// The first four blocks only: the pixel stage does without DataPerModelDrawBuffer, which must
// therefore stay last in kModelBuffers.
constexpr std::span<const d3d::ConstantBufferDecl> kModelPixelBuffers(kModelBuffers, 4);

// The trail units' "$Globals".
constexpr d3d::VariableDecl kTrailVsVars0[] = {d3d::variable("gVPMatrix", 0, 64)};
constexpr d3d::VariableDecl kTrailVsVars1[] = {d3d::variable("gVPMatrix", 0, 64), d3d::variable("gEffCenter", 64, 16)};
constexpr d3d::VariableDecl kTrailVsVars2[] = {d3d::variable("gVPMatrix", 0, 64), d3d::variable("gBlurOffset", 64, 8)};
constexpr d3d::ConstantBufferDecl kTrailVsBuffers0[] = {d3d::constantBuffer("$Globals", 64, 0, kTrailVsVars0)};
constexpr d3d::ConstantBufferDecl kTrailVsBuffers1[] = {d3d::constantBuffer("$Globals", 80, 0, kTrailVsVars1)};
// gBlurOffset ends at byte 72, but constant buffers are sized in multiples of 16, hence 80.
constexpr d3d::ConstantBufferDecl kTrailVsBuffers2[] = {d3d::constantBuffer("$Globals", 80, 0, kTrailVsVars2)};
constexpr d3d::VariableDecl kTrailPsVars[] = {d3d::variable("gBaseColor", 0, 16)};
constexpr d3d::ConstantBufferDecl kTrailPsBuffers[] = {d3d::constantBuffer("$Globals", 16, 0, kTrailPsVars)};
constexpr d3d::VariableDecl kBlurVars[] = {d3d::variable("gBlurOffset", 0, 8)};
// The five blocks of kModelBuffers at their usual slots, with "$Globals" added at the free slot 0.
constexpr d3d::ConstantBufferDecl kModelBlurBuffers[] = {
    d3d::constantBuffer("$Globals", 16, 0, kBlurVars), kSceneBuffer, kEpmBuffer, kEmitBuffer,
    d3d::constantBuffer("DataPerModelBuffer", 96, 4, kModelVars),
    d3d::constantBuffer("DataPerModelDrawBuffer", 112, 5, kModelDrawVars)};

// ---- Bindings by feature ----
struct Bindings {
  // Room for six texture and sampler pairs, which the fullest sprite variant uses up. The bindings
  // are built in constant expressions, so a seventh add would stop the build rather than write
  // past the end.
  std::array<d3d::BindingDecl, 12> items{};
  std::size_t count = 0;
  // A texture and its sampler always take the same slot number.
  constexpr void add(const char* texture, const char* sampler, std::uint32_t slot) {
    items[count++] = d3d::texture(texture, slot);
    items[count++] = d3d::sampler(sampler, slot);
  }
  // The span points into this object, so the object must outlive it. That is why the shader
  // templates keep their Bindings as a static member instead of passing a temporary.
  constexpr std::span<const d3d::BindingDecl> span() const { return {items.data(), count}; }
};

// Sprite variant k: colour and distortion always; bit 0 fog light, bit 1
// the alpha texture, bits 2 and 5 the depth texture, bits 3 and 4 the
// gradient.
constexpr Bindings spriteBindings(std::uint32_t k) {
  Bindings b;
  b.add("colorMap", "colorSamp", 0);
  // Slots belong to textures and are not packed: a missing texture leaves a gap. For k = 0x22, bit
  // 1 adds the alpha texture and bit 5 the depth texture, giving slots 0, 1, 2 and 3 and a count
  // of 8; k = 0x10 gives slots 0, 2 and 4.
  if (k & 0x2) b.add("alphaMap", "alphaSamp", 1);
  b.add("distortionMap", "distortionSamp", 2);
  if (k & 0x24) b.add("depthMap", "samp2", 3);
  if (k & 0x18) b.add("gradMap", "samp3", 4);
  if (k & 0x1) b.add("FogIBL", "FogIBLSampler", 5);
  return b;
}

// Model fragment shader f: bits 0 fog, 1 soft, 2 and 3 gradient (4
// variant bit 6 only); 32 to 34 the trail kinds with the frame texture.
constexpr Bindings modelBindings(std::uint32_t f) {
  Bindings b;
  b.add("colorMap", "colorSamp", 0);
  // The trail kinds have to leave before the bit tests: 33 has bit 0 set and 34 has bit 1 set,
  // which would otherwise bind the fog or depth texture. They end with slots 0 and 3 only.
  if (f >= 32) {
    b.add(f == 34 ? "blurMap" : "frameMap", "frameSamp", 3);
    return b;
  }
  b.add("alphaMap", "alphaSamp", 1);
  b.add("distortionMap", "distortionSamp", 2);
  if (f & 0x2) b.add("depthMap", "samp2", 3);
  if (f & 0xC) b.add("gradMap", "samp3", 4);
  if (f & 0x1) b.add("FogIBL", "FogIBLSampler", 5);
  return b;
}

constexpr Bindings trailBindings(std::uint32_t k) {
  Bindings b;
  b.add("colorMap", "colorSamp", 0);
  b.add("alphaMap", "alphaSamp", 1);
  // Trails take the frame texture at slot 2, whereas the model trail kinds take it at slot 3.
  b.add(k == 2 ? "blurMap" : "frameMap", "frameSamp", 2);
  return b;
}

// ---- The tables, compiled at build time ----
template <const d3d::ShaderDecl& Decl>
struct Compiled {
  // Static storage keeps the bytes alive for the whole program, so a Blob is a plain view that
  // nobody frees.
  static constexpr auto kBytes = d3d::compileShaderBlob<Decl>();
  static constexpr Blob blob() { return Blob{kBytes.data(), static_cast<std::uint32_t>(kBytes.size())}; }
};

// Bit 2 of K decides whether the life value is an input: K = 5 takes seven elements, K = 3 six. A
// shader with the bit needs the layout from spriteLayout(true), since an input layout must supply
// every element the vertex shader reads.
template <std::uint32_t K>
struct SpriteVs {
  static constexpr d3d::ShaderDecl kDecl =
      d3d::graphicsShader(d3d::kStageVertex, kSpriteVertexKernel + K,
                          (K & 0x4) ? std::span<const d3d::SignatureDecl>(kSpriteIn) : kSpriteInNoLife, kSpriteOut,
                          kSpriteBuffers);
};
// The vertex stage's output signature serves as the input signature here, which keeps the
// registers of both stages in step.
template <std::uint32_t K>
struct SpritePs {
  static constexpr Bindings kBindings = spriteBindings(K);
  static constexpr d3d::ShaderDecl kDecl = d3d::graphicsShader(d3d::kStagePixel, kSpriteFragmentKernel + K, kSpriteOut,
                                                               kSvTarget, kSpriteBuffers, kBindings.span());
};
template <std::uint32_t K>
struct ModelVs {
  // Only variants 20 and 21 get the blur offset's "$Globals". The two arrays differ in length, so
  // both arms are converted to spans to give the conditional one type.
  static constexpr d3d::ShaderDecl kDecl =
      d3d::graphicsShader(d3d::kStageVertex, kModelVertexKernel + K, kModelIn, kModelOut,
                          K >= 20 ? std::span<const d3d::ConstantBufferDecl>(kModelBlurBuffers)
                                  : std::span<const d3d::ConstantBufferDecl>(kModelBuffers));
};
template <std::uint32_t K>
struct ModelPs {
  static constexpr Bindings kBindings = modelBindings(K);
  static constexpr d3d::ShaderDecl kDecl = d3d::graphicsShader(d3d::kStagePixel, kModelFragmentKernel + K, kModelOut,
                                                               kSvTarget, kModelPixelBuffers, kBindings.span());
};
// K chooses the "$Globals" form: the matrix alone for 0, with gEffCenter for 1, with gBlurOffset
// for 2.
template <std::uint32_t K>
struct TrailVs {
  static constexpr d3d::ShaderDecl kDecl = d3d::graphicsShader(
      d3d::kStageVertex, kTrailVertexKernel + K, kSpriteInNoLife, kSpriteOut,
      K == 0 ? std::span<const d3d::ConstantBufferDecl>(kTrailVsBuffers0)
             : (K == 1 ? std::span<const d3d::ConstantBufferDecl>(kTrailVsBuffers1)
                       : std::span<const d3d::ConstantBufferDecl>(kTrailVsBuffers2)));
};
template <std::uint32_t K>
struct TrailPs {
  static constexpr Bindings kBindings = trailBindings(K);
  static constexpr d3d::ShaderDecl kDecl = d3d::graphicsShader(d3d::kStagePixel, kTrailFragmentKernel + K, kSpriteOut,
                                                               kSvTarget, kTrailPsBuffers, kBindings.span());
};

template <template <std::uint32_t> class Shader, std::size_t... I>
constexpr std::array<Blob, sizeof...(I)> table(std::index_sequence<I...>) {
  return {Compiled<Shader<static_cast<std::uint32_t>(I)>::kDecl>::blob()...};
}

// The counts also bound the kernel ids. Sprite vertex ids run from 0x700 to 0x71F and fragment ids
// from 0x720 to 0x81F, directly before the trails at 0x820, so raising a sprite count without
// moving the base ids would make two families share ids.
constexpr auto kSpriteVsTable = table<SpriteVs>(std::make_index_sequence<kSpriteVertexShaders>());
constexpr auto kSpritePsTable = table<SpritePs>(std::make_index_sequence<kSpriteFragmentShaders>());
constexpr auto kModelVsTable = table<ModelVs>(std::make_index_sequence<kModelVertexShaders>());
constexpr auto kModelPsTable = table<ModelPs>(std::make_index_sequence<kModelFragmentShaders>());
constexpr auto kTrailVsTable = table<TrailVs>(std::make_index_sequence<kTrailShaders>());
constexpr auto kTrailPsTable = table<TrailPs>(std::make_index_sequence<kTrailShaders>());

// An index past the end yields a null pointer and size 0, so callers have to test the result
// before creating a shader from it.
template <std::size_t N>
Blob at(const std::array<Blob, N>& blobs, std::uint32_t index) {
  return index < N ? blobs[index] : Blob{};
}

// ---- Layouts ----
constexpr std::uint32_t kFormatR8G8B8A8Snorm = 31;
// Slot 0 is tightly packed: 12 bytes of position, 8 of colour, two UVs of 4, a normal of 4 and a
// last UV of 4, 36 bytes in all. The life value comes from its own stream in slot 1 and stays last
// so that it can be left off by count.
constexpr d3d::InputElementDesc kSpriteLayout[] = {
    {"POSITION", 0, d3d::kFormatR32G32B32Float, 0, 0, d3d::kInputPerVertexData, 0},
    {"COLOR", 0, d3d::kFormatR16G16B16A16Float, 0, 12, d3d::kInputPerVertexData, 0},
    {"TEXCOORD", 0, d3d::kFormatR16G16Float, 0, 20, d3d::kInputPerVertexData, 0},
    {"TEXCOORD", 1, d3d::kFormatR16G16Float, 0, 24, d3d::kInputPerVertexData, 0},
    {"NORMAL", 0, kFormatR8G8B8A8Snorm, 0, 28, d3d::kInputPerVertexData, 0},
    {"TEXCOORD", 2, d3d::kFormatR16G16Float, 0, 32, d3d::kInputPerVertexData, 0},
    {"TEXCOORD", 3, d3d::kFormatR16Float, 1, 0, d3d::kInputPerVertexData, 0}};
constexpr d3d::InputElementDesc kModelLayout[] = {
    {"POSITION", 0, d3d::kFormatR32G32B32Float, 0, 0, d3d::kInputPerVertexData, 0},
    {"NORMAL", 0, kFormatR8G8B8A8Snorm, 0, 12, d3d::kInputPerVertexData, 0},
    {"COLOR", 0, d3d::kFormatR8G8B8A8Unorm, 0, 16, d3d::kInputPerVertexData, 0},
    {"TEXCOORD", 0, d3d::kFormatR16G16Float, 0, 20, d3d::kInputPerVertexData, 0}};

// ---- Kernels ----
using F4 = d3d::KernelFloat4;

// Multiplies component by component, as colours are modulated.
F4 operator*(const F4& a, const F4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

// A register the stage did not receive reads as zeros, so spriteVertex can ask for the life value
// in variants that have none.
F4 input(const d3d::KernelIo& io, std::size_t reg) { return reg < io.inputs.size() ? io.inputs[reg] : F4{}; }
void output(d3d::KernelIo& io, std::size_t reg, const F4& v) {
  if (reg < io.outputs.size()) io.outputs[reg] = v;
}

// count floats at offset of the block at slot (b0 for slot 0 when no slot
// table is given); 0 outside it.
F4 readVector(const d3d::KernelIo& io, std::uint32_t slot, std::size_t offset) {
  std::span<const std::uint8_t> block = io.constants;
  if (io.constantSlots && slot < d3d::kKernelConstantSlots) block = io.constantSlots[slot];
  float lanes[4] = {};
  // Testing the offset first keeps the unsigned subtraction from wrapping. A vector must fit
  // whole: in a block of 272 bytes, offset 256 is read, while 264 leaves only 8 bytes and gives
  // zeros, not half a vector.
  if (offset <= block.size() && block.size() - offset >= sizeof lanes) std::memcpy(lanes, block.data() + offset, sizeof lanes);
  return {lanes[0], lanes[1], lanes[2], lanes[3]};
}

// The row vector p through the matrix at offset of slot (rows in order).
F4 transform(const d3d::KernelIo& io, std::uint32_t slot, std::size_t offset, const F4& p) {
  // Rows lie 16 bytes apart and the fourth holds the translation. With identity rows and r3 = (10,
  // 0, 0, 1), the point (1, 2, 3, 1) becomes (11, 2, 3, 1). If the block is absent, all rows are
  // zero and so is the result.
  const F4 r0 = readVector(io, slot, offset), r1 = readVector(io, slot, offset + 16);
  const F4 r2 = readVector(io, slot, offset + 32), r3 = readVector(io, slot, offset + 48);
  return {p.x * r0.x + p.y * r1.x + p.z * r2.x + p.w * r3.x, p.x * r0.y + p.y * r1.y + p.z * r2.y + p.w * r3.y,
          p.x * r0.z + p.y * r1.z + p.z * r2.z + p.w * r3.z, p.x * r0.w + p.y * r1.w + p.z * r2.w + p.w * r3.w};
}

// Positions carry three components; w must be 1 or the matrix's translation row would drop out.
F4 pointOf(const F4& p) { return {p.x, p.y, p.z, 1.0f}; }

constexpr std::size_t kSceneViewProjection = 16;  // uVP element 0 in DataPerSceneBuffer

// Sprites: the world position through the scene's view-projection.
bool spriteVertex(d3d::KernelIo& io) {
  output(io, 0, transform(io, 1, kSceneViewProjection, pointOf(input(io, 0))));
  output(io, 1, input(io, 1));
  // Two UV pairs share a register: colour in xy and alpha in zw of output 2, which is how
  // spritePixel takes them apart. Distortion and life share output 3.
  const F4 uv0 = input(io, 2), uv1 = input(io, 3), uv2 = input(io, 5), life = input(io, 6);
  output(io, 2, F4{uv0.x, uv0.y, uv1.x, uv1.y});
  output(io, 3, F4{uv2.x, uv2.y, life.x, 0.0f});
  return true;
}

// Trails: through "$Globals" gVPMatrix.
bool trailVertex(d3d::KernelIo& io) {
  // gVPMatrix is at byte 0 of slot 0 in all three "$Globals" forms, so one kernel serves every
  // trail variant.
  output(io, 0, transform(io, 0, 0, pointOf(input(io, 0))));
  output(io, 1, input(io, 1));
  const F4 uv0 = input(io, 2), uv1 = input(io, 3), uv2 = input(io, 5);
  output(io, 2, F4{uv0.x, uv0.y, uv1.x, uv1.y});
  // Trails have no life input, so its place is filled with 0 to keep the sprite output signature.
  output(io, 3, F4{uv2.x, uv2.y, 0.0f, 0.0f});
  return true;
}

// Models: through the node matrix (b5) and the scene's view-projection,
// the colour UV moved by gUvOffset (b4).
bool modelVertex(d3d::KernelIo& io) {
  // Node matrix first, then view-projection: with row vectors the leftmost transform applies
  // first.
  const F4 world = transform(io, 5, 0, pointOf(input(io, 0)));
  output(io, 0, transform(io, 1, kSceneViewProjection, world));
  output(io, 1, input(io, 2));
  // This reads 16 bytes, but only x and y are gUvOffset; z and w belong to gUvOffsetAlpha and are
  // left unused.
  const F4 uv = input(io, 3), offset = readVector(io, 4, 0);
  output(io, 2, F4{uv.x + offset.x, uv.y + offset.y, 0.0f, 0.0f});
  return true;
}

// White leaves a product unchanged, so drawing without textures shows the plain vertex or base
// colour.
const F4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

F4 sampleOr(const d3d::KernelIo& io, std::uint32_t slot, float u, float v) {
  return io.textures ? io.textures->sample(slot, u, v, 0.0f) : kWhite;
}

// Sprites: vertex colour x colour texture; with the alpha texture its red
// channel replaces the colour texture's alpha.
template <bool AlphaTexture>
bool spritePixel(d3d::KernelIo& io) {
  const F4 color = input(io, 1), uv = input(io, 2);
  F4 texel = sampleOr(io, 0, uv.x, uv.y);
  // Replaced, not multiplied: with a colour texture alpha of 0.5, an alpha texture red of 0.2 and
  // a vertex alpha of 1, the output alpha is 0.2.
  if constexpr (AlphaTexture) texel.w = sampleOr(io, 1, uv.z, uv.w).x;
  output(io, 0, color * texel);
  return true;
}

// Trails: gBaseColor x colour texture x the alpha texture's red channel.
bool trailPixel(d3d::KernelIo& io) {
  const F4 uv = input(io, 2);
  F4 texel = sampleOr(io, 0, uv.x, uv.y);
  // Here the two alphas multiply, unlike in spritePixel: 0.5 and 0.2 give 0.1 before the base
  // colour.
  texel.w *= sampleOr(io, 1, uv.z, uv.w).x;
  // Slot 0 is the pixel stage's own "$Globals", whose first 16 bytes are gBaseColor; it takes the
  // place of the interpolated vertex colour.
  output(io, 0, readVector(io, 0, 0) * texel);
  return true;
}

// Models: vertex colour x colour texture x gBaseColor (b4).
bool modelPixel(d3d::KernelIo& io) {
  const F4 uv = input(io, 2);
  // Byte 80 of b4 is gBaseColor. Without that block it reads as zeros and the pixel comes out
  // fully black and transparent.
  output(io, 0, input(io, 1) * sampleOr(io, 0, uv.x, uv.y) * readVector(io, 4, 80));
  return true;
}

}  // namespace

Blob spriteVertexShader(std::uint32_t index) { return at(kSpriteVsTable, index); }
Blob spriteFragmentShader(std::uint32_t index) { return at(kSpritePsTable, index); }
Blob trailVertexShader(std::uint32_t index) { return at(kTrailVsTable, index); }
Blob trailFragmentShader(std::uint32_t index) { return at(kTrailPsTable, index); }
Blob modelVertexShader(std::uint32_t index) { return at(kModelVsTable, index); }
Blob modelFragmentShader(std::uint32_t index) { return at(kModelPsTable, index); }

const d3d::InputElementDesc* spriteLayout(bool withLife, std::uint32_t* count) {
  // Both forms return the same array and differ only in the count, so a caller that passes null
  // must know the length itself.
  if (count) *count = withLife ? 7 : 6;
  return kSpriteLayout;
}

const d3d::InputElementDesc* modelLayout(std::uint32_t* count) {
  // Has to equal the number of entries in kModelLayout.
  if (count) *count = 4;
  return kModelLayout;
}

// Each loop runs over the same count as its table, so every id written into a blob gets a
// function.
void registerKernels() {
  for (std::uint32_t i = 0; i < kSpriteVertexShaders; ++i) d3d::registerShaderKernel(kSpriteVertexKernel + i, &spriteVertex);
  for (std::uint32_t i = 0; i < kSpriteFragmentShaders; ++i) {
    // Tests the same bit as spriteBindings, so slot 1 is sampled just in the variants that bind
    // the alpha texture: i = 6 does, i = 5 does not.
    d3d::registerShaderKernel(kSpriteFragmentKernel + i, (i & 0x2) ? &spritePixel<true> : &spritePixel<false>);
  }
  for (std::uint32_t i = 0; i < kTrailShaders; ++i) {
    d3d::registerShaderKernel(kTrailVertexKernel + i, &trailVertex);
    d3d::registerShaderKernel(kTrailFragmentKernel + i, &trailPixel);
  }
  for (std::uint32_t i = 0; i < kModelVertexShaders; ++i) d3d::registerShaderKernel(kModelVertexKernel + i, &modelVertex);
  for (std::uint32_t i = 0; i < kModelFragmentShaders; ++i) d3d::registerShaderKernel(kModelFragmentKernel + i, &modelPixel);
}

}  // namespace ovn::effect_shaders
