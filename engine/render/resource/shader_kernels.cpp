/*
 * Runs the built-in vertex and pixel shaders as ordinary C++ functions. A kernel reads input
 * registers, constant bytes and textures through a KernelIo, writes output registers, and returns
 * false to discard its pixel. Access goes through bounds-checked helpers, so an absent register,
 * constant or texture reads as zero. Some pixel kernels also have a span form that handles a run
 * of pixels per call and has to give the same bits. Tables indexed by shader number hold the
 * kernels and their traits; registerKernels hands them to the platform layer, and findKernel looks
 * one up by id.
 */
#include "engine/render/resource/shader_kernels.h"

#include <cmath>
#include <cstring>

#include "engine/render/resource/builtin_shaders.h"

namespace ovn::shader_kernels {
namespace {

// ---- Vector helpers ----

Float4 operator+(const Float4& a, const Float4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
Float4 operator-(const Float4& a, const Float4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
Float4 operator*(const Float4& a, const Float4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
Float4 operator*(const Float4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
// The w lanes take no part, so colours and four-float constants can be passed without clearing
// their last lane.
float dot3(const Float4& a, const Float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float dot4(const Float4& a, const Float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Whatever w the input carried is replaced by 1, so that the translation row or column counts in
// full.
Float4 point(const Float4& p) { return {p.x, p.y, p.z, 1.0f}; }
Float4 withAlpha(const Float4& c, float a) { return {c.x, c.y, c.z, a}; }
// NaN fails both comparisons and comes back unchanged, unlike in saturate, which turns it into 0.
float clampTo(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
Float4 saturate4(const Float4& v) { return {saturate(v.x), saturate(v.y), saturate(v.z), saturate(v.w)}; }

Float4 normalize3(const Float4& v) {
  const float length = std::sqrt(dot3(v, v));
  // Written as a negated test so that a NaN length also gives the zero vector, as a zero length
  // does, instead of a division.
  if (!(length > 0.0f)) return {};
  return {v.x / length, v.y / length, v.z / length, 0.0f};
}

// The rows as they lie in the constants. Vectors multiply from the left in mul, so row[3] is the
// translation.
struct Matrix {
  Float4 row[4];
};

// p.x * row0 + p.y * row1 + p.z * row2 + p.w * row3.
Float4 mul(const Float4& p, const Matrix& m) {
  return m.row[0] * p.x + m.row[1] * p.y + m.row[2] * p.z + m.row[3] * p.w;
}
// The upper 3 x 3 only (w of the result 0).
Float4 mul3(const Float4& v, const Matrix& m) {
  // row[3] is left out, so directions and normals turn and scale but do not move.
  const Float4 r = m.row[0] * v.x + m.row[1] * v.y + m.row[2] * v.z;
  return {r.x, r.y, r.z, 0.0f};
}

// ---- Register and constant access (bounds-checked) ----

Float4 in(const KernelIo& io, std::size_t reg) { return reg < io.inputs.size() ? io.inputs[reg] : Float4{}; }

// A write to a register the shader does not have is dropped, which lets one kernel serve
// signatures with fewer outputs.
void out(KernelIo& io, std::size_t reg, const Float4& v) {
  if (reg < io.outputs.size()) io.outputs[reg] = v;
}

float constFloat(const KernelIo& io, std::size_t offset) {
  float value = 0.0f;
  // The first test keeps the unsigned subtraction from wrapping. With 12 bytes, offset 8 leaves 4
  // and is read, offset 12 leaves 0 and gives 0, and offset 16 fails at once.
  if (offset <= io.constants.size() && io.constants.size() - offset >= sizeof(float)) {
    std::memcpy(&value, io.constants.data() + offset, sizeof(float));
  }
  return value;
}

// The same read as constFloat but with the bits untouched, for constants that are tested as flags.
std::uint32_t constBits(const KernelIo& io, std::size_t offset) {
  std::uint32_t value = 0;
  if (offset <= io.constants.size() && io.constants.size() - offset >= sizeof(value)) {
    std::memcpy(&value, io.constants.data() + offset, sizeof(value));
  }
  return value;
}

// count floats from offset; the other lanes 0.
Float4 constVector(const KernelIo& io, std::size_t offset, std::size_t count = 4) {
  float lanes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // Each lane is checked by itself, so a vector crossing the end keeps its inner lanes: with 72
  // bytes, offset 64 yields x and y, and z and w are 0.
  for (std::size_t i = 0; i < count && i < 4; ++i) lanes[i] = constFloat(io, offset + 4 * i);
  return {lanes[0], lanes[1], lanes[2], lanes[3]};
}

Matrix constMatrix(const KernelIo& io, std::size_t offset) {
  Matrix m;
  // A matrix takes 64 bytes, which is why the constant after a matrix at offset 0 sits at 64.
  for (std::size_t r = 0; r < 4; ++r) m.row[r] = constVector(io, offset + 16 * r);
  return m;
}

Float4 sample(const KernelIo& io, std::uint32_t slot, float u, float v, float w = 0.0f) {
  return io.textures ? io.textures->sample(slot, u, v, w) : Float4{};
}
Float4 sample(const KernelIo& io, std::uint32_t slot, const Float4& uv) { return sample(io, slot, uv.x, uv.y); }

// ---- Skinning ----

// The joint row at index row of the data buffer, 0 outside it.
Float4 jointRow(const KernelIo& io, float jointIndex, std::uint32_t rowInJoint) {
  // Indices arrive as floats; anything that is not a small whole number
  // names no joint.
  if (!(jointIndex >= 0.0f && jointIndex < 16777216.0f)) return {};
  // The cast drops any fraction, so 2.7 reads joint 2. Joint 2 with rowInJoint 1 is entry 2 * 3 +
  // 1 = 7 of the data buffer.
  const std::uint64_t row = static_cast<std::uint64_t>(jointIndex) * 3 + rowInJoint;
  return row < io.dataBuffer.size() ? io.dataBuffer[row] : Float4{};
}

// Three rows per joint, summed weighted by the four blend weights.
struct SkinRows {
  // Each row is dotted with the point, so the translation sits in the w lanes here, not in a
  // fourth row as in Matrix.
  Float4 row[3];
};

// Indices come before weights in the arguments, and both are plain Float4, so a swapped call still
// compiles. The weights are used as given: nothing scales them to a sum of 1, and a joint outside
// the buffer adds zero.
SkinRows blendJoints(const KernelIo& io, const Float4& indices, const Float4& weights) {
  const float index[4] = {indices.x, indices.y, indices.z, indices.w};
  const float weight[4] = {weights.x, weights.y, weights.z, weights.w};
  SkinRows s;
  for (std::uint32_t k = 0; k < 4; ++k) {
    for (std::uint32_t r = 0; r < 3; ++r) s.row[r] = s.row[r] + jointRow(io, index[k], r) * weight[k];
  }
  return s;
}

Float4 skinPoint(const SkinRows& s, const Float4& p) {
  const Float4 q = point(p);
  return {dot4(s.row[0], q), dot4(s.row[1], q), dot4(s.row[2], q), 1.0f};
}
// dot3 leaves out the translation lanes. The length is not restored, so scaling joints or weights
// that do not sum to 1 change how far a vertex moves along this normal.
Float4 skinNormal(const SkinRows& s, const Float4& n) {
  return {dot3(s.row[0], n), dot3(s.row[1], n), dot3(s.row[2], n), 0.0f};
}

// ---- Vertex kernels ----

bool vsScreenPosition(KernelIo& io) {
  const Float4 p = in(io, 0);
  // x and y are taken as clip coordinates already; z 0 and w 1 put the vertex on the near plane
  // with no perspective.
  out(io, 0, {p.x, p.y, 0.0f, 1.0f});
  return true;
}

bool vsFullScreenUv(KernelIo& io) {
  const Float4 p = in(io, 0);
  out(io, 0, {p.x, p.y, 0.0f, 1.0f});
  // Clip space runs upwards and texture space downwards, hence the negative factor: (-1, 1)
  // becomes (0, 0) and (1, -1) becomes (1, 1).
  out(io, 1, {0.5f * p.x + 0.5f, -0.5f * p.y + 0.5f, 0.0f, 0.0f});
  return true;
}

// Sky: the view ray of the screen position, in world space.
bool vsSky(KernelIo& io) {
  const Float4 p = in(io, 0);
  const Matrix viewToWorld = constMatrix(io, 0);
  const Float4 cameraParam = constVector(io, 64, 3);
  out(io, 0, {p.x, p.y, 0.0f, 1.0f});
  // The ray is made in view space with z 1 before scaling by cameraParam, normalised, then turned
  // by the matrix without its translation. Registers 1 and 2 hold ray and colour in the order
  // psCube reads them.
  out(io, 1, mul3(normalize3(Float4{p.x, p.y, 1.0f, 0.0f} * cameraParam), viewToWorld));
  out(io, 2, in(io, 1));
  return true;
}

// clip = pos x the matrix at offset 0; the other inputs passed on.
bool vsTransformPassOn(KernelIo& io) {
  out(io, 0, mul(point(in(io, 0)), constMatrix(io, 0)));
  // The loop runs over the outputs, not the inputs, so the same kernel fits several vertex
  // layouts; an output with no matching input becomes zero.
  for (std::size_t r = 1; r < io.outputs.size(); ++r) out(io, r, in(io, r));
  return true;
}

// x, y, z of pos x "gD2VPMatrix" with w = 1; the other inputs passed on.
bool vs2DFlatW(KernelIo& io) {
  const Float4 q = mul(point(in(io, 0)), constMatrix(io, 0));
  // Dropping q.w cancels the perspective divide: with x 4 and w 2 the vertex stays at 4 instead of
  // landing at 2.
  out(io, 0, {q.x, q.y, q.z, 1.0f});
  for (std::size_t r = 1; r < io.outputs.size(); ++r) out(io, r, in(io, r));
  return true;
}

// Four texture coordinates split into TEXCOORD0 and TEXCOORD1.
bool vs2DTwoUv(KernelIo& io) {
  out(io, 0, mul(point(in(io, 0)), constMatrix(io, 0)));
  out(io, 1, in(io, 1));
  // One input register carries both pairs. The second pair goes to register 3, the kUv1 that the
  // masked pixel kernels read their mask with.
  const Float4 uv = in(io, 2);
  out(io, 2, {uv.x, uv.y, 0.0f, 0.0f});
  out(io, 3, {uv.z, uv.w, 0.0f, 0.0f});
  return true;
}

// Pre-transformed vertices.
bool vsPreTransformed(KernelIo& io) {
  const Float4 p = in(io, 0);
  out(io, 0, {p.x, p.y, 0.0f, 1.0f});
  out(io, 1, in(io, 1));
  out(io, 2, in(io, 2));
  return true;
}

// "gVPMatrix" 0, "gWorldMatrix" 64, "gBaseColor" 128.
bool vsTexturedMesh(KernelIo& io) {
  // The inner product applies the world matrix from offset 64, the outer one the view-projection
  // from offset 0. The order matters, since matrix products do not commute.
  out(io, 0, mul(mul(point(in(io, 0)), constMatrix(io, 64)), constMatrix(io, 0)));
  out(io, 1, in(io, 1) * constVector(io, 128));
  out(io, 2, in(io, 2));
  return true;
}

// "gWorldMatrix" 0, "gVPMatrix" 64, "gLightDir" 128, "gLightColor" 144,
// "gAmbientColor" 160, "gBaseColor" 176.
bool vsLitMesh(KernelIo& io) {
  const Matrix world = constMatrix(io, 0);
  const Float4 worldPos = mul(point(in(io, 0)), world);
  out(io, 0, mul(worldPos, constMatrix(io, 64)));
  // The normal is not normalised after the transform, so a scale in the world matrix also scales
  // the diffuse term.
  const Float4 n = mul3(in(io, 1), world);
  const Float4 lightDir = constVector(io, 128);
  // The light direction points away from the light, hence the minus: direction (0, -1, 0) on
  // normal (0, 1, 0) gives 1, and a surface facing away is held at 0.
  const float diffuse = std::fmax(-dot3(lightDir, n), 0.0f);
  // Light alpha is fixed at 1, so the output alpha is the vertex alpha times that of gBaseColor.
  const Float4 light = withAlpha(constVector(io, 144) * diffuse + constVector(io, 160), 1.0f);
  out(io, 1, light * in(io, 2) * constVector(io, 176));
  return true;
}

// "gWorldMatrix" 0, "gVPMatrix" 64, "gBaseColor" 128.
bool vsColorMesh(KernelIo& io) {
  // World lies at 0 and view-projection at 64 here, the reverse of vsTexturedMesh and
  // vsOneColorMesh, so these offsets cannot be copied between them.
  out(io, 0, mul(mul(point(in(io, 0)), constMatrix(io, 0)), constMatrix(io, 64)));
  out(io, 1, in(io, 1) * constVector(io, 128));
  return true;
}

// "gVPMatrix" 0, "L2W" 64, "color" 128.
bool vsOneColorMesh(KernelIo& io) {
  out(io, 0, mul(mul(point(in(io, 0)), constMatrix(io, 64)), constMatrix(io, 0)));
  out(io, 1, constVector(io, 128));
  return true;
}

// The expanded outline mesh of 14 and 15: "wvpMatrix" 0, "diffuseColor" 64,
// "depthTexRatio" 80, "expandScale" 96. TEXCOORD1 carries the clip position.
void writeExpanded(KernelIo& io, const Float4& position, const Float4& normal, float k) {
  const Matrix wvp = constMatrix(io, 0);
  // The shift happens before the transform, in the space of the incoming position, so its length
  // on screen still depends on wvp.
  const Float4 moved = position + normal * (constFloat(io, 96) * k);
  const Float4 clip = mul(point(moved), wvp);
  const Float4 ratio = constVector(io, 80);
  out(io, 0, clip);
  out(io, 1, constVector(io, 64));
  // Turns the clip position into a texture coordinate and scales it by depthTexRatio: x / w of 0.5
  // gives 0.75, and with a ratio of 0.5 it becomes 0.375. z keeps the undivided clip depth.
  out(io, 2, {(0.5f * clip.x / clip.w + 0.5f) * ratio.x, (-0.5f * clip.y / clip.w + 0.5f) * ratio.y, clip.z, 0.0f});
  out(io, 3, clip);
}

bool vsExpand(KernelIo& io) {
  const Float4 p = in(io, 0);
  const Matrix wvp = constMatrix(io, 0);
  const float k = clampTo(0.01f * dot4(point(p), wvp.row[2]), 0.05f, 0.2f);
  writeExpanded(io, p, in(io, 1), k);
  return true;
}

bool vsExpandSkinned(KernelIo& io) {
  const SkinRows s = blendJoints(io, in(io, 3), in(io, 4));
  const Float4 skinned = skinPoint(s, in(io, 0));
  const float clipZ = mul(skinned, constMatrix(io, 0)).z;
  // The shift grows with clip depth within fixed limits: a depth of 3 gives 0.03, raised to 0.05;
  // 10 gives 0.1; 50 gives 0.5, cut to 0.2.
  writeExpanded(io, skinned, in(io, 1), clampTo(0.01f * clipZ, 0.05f, 0.2f));
  return true;
}

// "wvp" 0, "ForceNearWidthWeight" 64, "NearDistance" 68, "FarDistance" 72,
// "NearWidth" 76, "FarWidth" 80, "diffuseColor" 96.
bool vsWidthSkinned(KernelIo& io) {
  // Register 4 holds the indices and 3 the weights, the other way round from vsExpandSkinned.
  const SkinRows s = blendJoints(io, in(io, 4), in(io, 3));
  const Float4 position = skinPoint(s, in(io, 0));
  const Float4 normal = skinNormal(s, in(io, 2));
  const Matrix wvp = constMatrix(io, 0);
  const float nearDistance = constFloat(io, 68);
  const float farDistance = constFloat(io, 72);
  const float nearWidth = constFloat(io, 76);
  const float farWidth = constFloat(io, 80);
  // Clamping first keeps the fraction below between 0 and 1, so the width never runs past either
  // end. farDistance has to be greater than nearDistance.
  const float d = clampTo(mul(position, wvp).z, nearDistance, farDistance);
  const float t = constFloat(io, 64) * (d - nearDistance) / (farDistance - nearDistance);
  // Widths are in hundredths. With weight 1, distances 10 and 110 and depth 60, t is 0.5, and
  // widths 2 and 6 give 0.02 + 0.02 = 0.04. Weight 0 keeps the near width at every depth.
  const float width = nearWidth / 100.0f + t * (farWidth - nearWidth) / 100.0f;
  // w of register 1 steers the side: 0 moves the vertex inwards by width, 0.5 leaves it in place
  // and 1 moves it outwards.
  const Float4 moved = position + normal * (width * (2.0f * in(io, 1).w - 1.0f));
  out(io, 0, mul(point(moved), wvp));
  out(io, 1, constVector(io, 96));
  out(io, 2, Float4{});
  return true;
}

bool vsSkinnedUv(KernelIo& io) {
  // This layout has the indices in register 2 and the weights in 3, unlike both outline kernels.
  const SkinRows s = blendJoints(io, in(io, 2), in(io, 3));
  out(io, 0, mul(skinPoint(s, in(io, 0)), constMatrix(io, 0)));
  out(io, 1, in(io, 1));
  return true;
}

// ---- Pixel kernels ----
// Registers: 0 is SV_POSITION; the others follow the pixel shader's
// signature (builtin_shaders.cpp).

constexpr std::size_t kColor = 1;  // COLOR of the colour-first signatures
constexpr std::size_t kUv = 2;     // TEXCOORD0 after COLOR
constexpr std::size_t kUv1 = 3;    // TEXCOORD1

bool psClear(KernelIo& io) {
  out(io, 0, constVector(io, 0));
  return true;
}

// TEXCOORD0 at register 1: c.rgb x exposure.x, c.a + exposure.y.
Float4 exposed(const KernelIo& io) {
  const Float4 c = sample(io, 0, in(io, 1));
  // Just two floats are wanted, because in the chroma-key layout the bytes from offset 8 on belong
  // to enableKeying.
  const Float4 e = constVector(io, 0, 2);
  return {c.x * e.x, c.y * e.x, c.z * e.x, c.w + e.y};
}

bool psExposure(KernelIo& io) {
  out(io, 0, exposed(io));
  return true;
}

// "exposure" 0, "enableKeying" 8, "keyColor" 16, "hsvThreshold" 32.
bool psChromaKey(KernelIo& io) {
  Float4 c = exposed(io);
  // The mask drops the sign bit, so a float -0 counts as false along with 0, while integer 1 and
  // float 1.0 both count as true.
  if ((constBits(io, 8) & 0x7FFFFFFFu) != 0) {
    // Keying compares the colour after exposure, so a change of exposure.x can move a pixel in or
    // out of the key range.
    const Float4 pixel = rgbToHsv(c.x, c.y, c.z);
    const Float4 key = constVector(io, 16, 3);
    const Float4 keyHsv = rgbToHsv(key.x, key.y, key.z);
    const Float4 threshold = constVector(io, 32, 3);
    float dh = std::fabs(pixel.x - keyHsv.x);
    // Hue is a circle of length 1, so the shorter way round counts: 0.95 and 0.05 differ by 0.9,
    // which becomes 0.1.
    if (dh > 0.5f) dh = 1.0f - dh;
    if (dh <= threshold.x && std::fabs(pixel.y - keyHsv.y) <= threshold.y &&
        std::fabs(pixel.z - keyHsv.z) <= threshold.z) {
      // A keyed pixel is not discarded: it is still written, with its rgb kept and only alpha set
      // to 0.
      c.w = 0.0f;
    }
  }
  out(io, 0, c);
  return true;
}

bool psCube(KernelIo& io) {
  const Float4 d = in(io, 1);
  // The three-component direction goes to the sampler as it is, without being normalised again
  // after interpolation.
  out(io, 0, sample(io, 0, d.x, d.y, d.z) * in(io, 2));
  return true;
}

bool psVertexColor(KernelIo& io) {
  out(io, 0, in(io, kColor));
  return true;
}

bool psTextured(KernelIo& io) {
  out(io, 0, sample(io, 0, in(io, kUv)) * in(io, kColor));
  return true;
}

bool psTexturedAlphaTest(KernelIo& io) {
  const Float4 c = sample(io, 0, in(io, kUv)) * in(io, kColor);
  // The product with the vertex alpha is tested: texel alpha 0.8 under vertex alpha 0.5 gives 0.4
  // and is dropped, though psTexturedTexelAlphaTest would keep it. Exactly 0.5 passes.
  if (c.w < 0.5f) return false;
  out(io, 0, c);
  return true;
}

// rgb = vc.rgb, alpha = the red channel of "alphaMap" x vc.a.
Float4 alphaMapped(const KernelIo& io) {
  const Float4 vc = in(io, kColor);
  return withAlpha(vc, sample(io, 0, in(io, kUv)).x * vc.w);
}

bool psAlphaMap(KernelIo& io) {
  out(io, 0, alphaMapped(io));
  return true;
}

bool psAlphaMapTest(KernelIo& io) {
  const Float4 c = alphaMapped(io);
  if (c.w < 0.5f) return false;
  out(io, 0, c);
  return true;
}

bool psAlphaMapMaskTest(KernelIo& io) {
  // Only the map is tested, not the product. Red 0.6 under vertex alpha 0.5 passes here and is
  // written with alpha 0.3, while psAlphaMapTest drops it.
  if (sample(io, 0, in(io, kUv)).x < 0.5f) return false;
  out(io, 0, alphaMapped(io));
  return true;
}

// c x vc with alpha x the mask's red channel at maskUv.
Float4 masked(const KernelIo& io, const Float4& color, std::size_t maskUv) {
  // The mask comes from texture slot 1 and changes alpha alone; rgb is not premultiplied by it.
  return withAlpha(color, color.w * sample(io, 1, in(io, maskUv)).x);
}

bool psMasked(KernelIo& io) {
  out(io, 0, masked(io, sample(io, 0, in(io, kUv)) * in(io, kColor), kUv1));
  return true;
}

bool psMaskedTest(KernelIo& io) {
  // The test comes after masking, so texture, vertex colour and mask together decide whether the
  // pixel survives.
  const Float4 c = masked(io, sample(io, 0, in(io, kUv)) * in(io, kColor), kUv1);
  if (c.w < 0.5f) return false;
  out(io, 0, c);
  return true;
}

// The masked 3D triangles have one coordinate set: the mask uses it too.
bool psMaskedOneUv(KernelIo& io) {
  out(io, 0, masked(io, sample(io, 0, in(io, kUv)) * in(io, kColor), kUv));
  return true;
}

// (g, g, g, c.a) x vc with g = dot(c.rgb, monoRate.xyz).
Float4 monochrome(const KernelIo& io, std::size_t monoOffset) {
  const Float4 c = sample(io, 0, in(io, kUv));
  // The weights come from the constants and need not sum to 1: weights (0.3, 0.6, 0.1) turn pure
  // red into a grey of 0.3. The vertex colour then tints that grey.
  const float g = dot3(c, constVector(io, monoOffset));
  return Float4{g, g, g, c.w} * in(io, kColor);
}

bool psMonochrome(KernelIo& io) {
  out(io, 0, monochrome(io, 0));
  return true;
}

bool psMonochromeMasked(KernelIo& io) {
  out(io, 0, masked(io, monochrome(io, 0), kUv1));
  return true;
}

bool psDepth(KernelIo& io) {
  // The depth is taken from a constant, not from the interpolated position, and is repeated in the
  // red output.
  io.depth = constFloat(io, 0);
  out(io, 0, {io.depth, 0.0f, 0.0f, 0.0f});
  return true;
}

Float4 yCbCrToRgb(float y, float cb, float cr) {
  // y 0.0625 with both chroma values at 0.5 gives black, and a y of about 0.92 gives white.
  // Nothing is clamped here, so values beyond these leave the 0 to 1 range.
  const float luma = 1.1644f * (y - 0.0625f);
  return {luma + 1.7927f * (cr - 0.5f), luma - 0.2133f * (cb - 0.5f) - 0.5329f * (cr - 0.5f),
          luma + 2.1124f * (cb - 0.5f), 1.0f};
}

bool psYuvTwoPlanes(KernelIo& io) {
  const Float4 uv = in(io, kUv);
  // Both chroma values share the second texture, cb in red and cr in green; psYuvThreePlanes reads
  // each from the red of its own texture.
  const Float4 cbcr = sample(io, 1, uv);
  out(io, 0, yCbCrToRgb(sample(io, 0, uv).x, cbcr.x, cbcr.y) * in(io, kColor));
  return true;
}

bool psYuvThreePlanes(KernelIo& io) {
  const Float4 uv = in(io, kUv);
  out(io, 0, yCbCrToRgb(sample(io, 0, uv).x, sample(io, 1, uv).x, sample(io, 2, uv).x) * in(io, kColor));
  return true;
}

// The distance of a glyph texel: red x alpha.
float glyphDistance(const Float4& c) { return c.x * c.w; }

bool psDistanceField(KernelIo& io) {
  const float d = glyphDistance(sample(io, 0, in(io, kUv)));
  // The edge is a ramp 0.1 wide: distance 0.45 gives alpha 0, 0.5 gives 0.5 and 0.55 gives 1.
  const float alpha = smooth(saturate((d - 0.45f) * 10.0f));
  out(io, 0, Float4{1.0f, 1.0f, 1.0f, alpha} * in(io, kColor));
  return true;
}

// COLOR0 1, COLOR1 2, TEXCOORD0 3 (z: the outline threshold).
bool psDistanceFieldOutline(KernelIo& io) {
  const Float4 fill = in(io, 1);
  const Float4 outline = in(io, 2);
  const Float4 uv = in(io, 3);
  const float d = glyphDistance(sample(io, 0, uv));
  const float t = uv.z;
  // The outline ramp starts at t, which must be below 0.55. With t 0.25 and d 0.4, a is 0.5 and o
  // about 0.74, while f is still 0, so the pixel has the pure outline colour.
  const float a = smooth(saturate((d - t) / (0.55f - t)));
  const float o = smooth(saturate((a - 0.4f) * 6.66667f));
  const float f = smooth(saturate((d - 0.45f) * 10.0f));
  const Float4 rgb = outline + (fill - outline) * f;
  // The two coverages are added, not blended, and the sum is not clamped here.
  out(io, 0, withAlpha(rgb, o * outline.w + f * fill.w));
  return true;
}

// (rgb' x filter, c.a), rgb' the first three rows of the colour matrix
// dotted with (c.rgb, 1).
Float4 colorMatrix(const KernelIo& io, const Float4& c, std::size_t filterOffset, std::size_t matrixOffset) {
  // The rows are dotted with the colour, so the w lane of each is a constant added to that
  // channel. This is the opposite layout to the matrices used with mul.
  const Matrix m = constMatrix(io, matrixOffset);
  const Float4 rgb1 = point(c);
  const Float4 filtered =
      Float4{dot4(rgb1, m.row[0]), dot4(rgb1, m.row[1]), dot4(rgb1, m.row[2]), 0.0f} * constVector(io, filterOffset, 3);
  // The incoming alpha is put back, since neither the matrix nor the filter is meant for it.
  return withAlpha(filtered, c.w);
}

// "gColorFilter" 0, "gColorMatrix" 16.
bool psColorMatrix(KernelIo& io) {
  out(io, 0, colorMatrix(io, sample(io, 0, in(io, kUv)) * in(io, kColor), 0, 16));
  return true;
}

bool psColorMatrixMasked(KernelIo& io) {
  out(io, 0, masked(io, colorMatrix(io, sample(io, 0, in(io, kUv)) * in(io, kColor), 0, 16), kUv1));
  return true;
}

// "gMonoRate" 0, "gColorFilter" 16, "gColorMatrix" 32.
bool psMonoColorMatrix(KernelIo& io) {
  out(io, 0, colorMatrix(io, monochrome(io, 0), 16, 32));
  return true;
}

// "gColorFilter" 0, "gColorMatrix" 16, "gMonoRate" 80.
bool psMonoColorMatrixMasked(KernelIo& io) {
  // gMonoRate follows the matrix here, at 16 + 64 = 80, whereas psMonoColorMatrix has it at 0 and
  // the other two constants 16 bytes later.
  out(io, 0, masked(io, colorMatrix(io, monochrome(io, 80), 0, 16), kUv1));
  return true;
}

bool psTexturedTexelAlphaTest(KernelIo& io) {
  const Float4 c = sample(io, 0, in(io, kUv));
  // The texel is tested before the vertex colour is applied, so fading an object through its
  // vertex alpha does not make holes in it.
  if (c.w < 0.5f) return false;
  out(io, 0, c * in(io, kColor));
  return true;
}

// A separable blur of n x n taps with the binomial weights w / sum, at steps
// of step; each sample x vc.
template <std::size_t N>
Float4 blur(const KernelIo& io, const float (&weights)[N], float sum, const Float4& step) {
  const Float4 uv = in(io, kUv);
  const Float4 vc = in(io, kColor);
  // N has to be odd for a middle tap: 5 gives 2, so the offsets run from -2 to 2 steps.
  const float centre = static_cast<float>(N / 2);
  Float4 total;
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = 0; j < N; ++j) {
      const float du = (static_cast<float>(j) - centre) * step.x;
      const float dv = (static_cast<float>(i) - centre) * step.y;
      // sum must be the square of the weights' total, otherwise the blur brightens or darkens. The
      // work grows with N squared: 25 samples for 5 taps, 49 for 7.
      total = total + sample(io, 0, uv.x + du, uv.y + dv) * vc * (weights[i] * weights[j] / sum);
    }
  }
  return total;
}

// These total 16, so the two-dimensional weights total 256, the sum passed with them; the middle
// tap counts 36 / 256.
constexpr float kWeights5[5] = {1.0f, 4.0f, 6.0f, 4.0f, 1.0f};
// These total 64, and 64 * 64 is the 4096 that psBlur passes.
constexpr float kWeights7[7] = {1.0f, 6.0f, 15.0f, 20.0f, 15.0f, 6.0f, 1.0f};

// blurColor is a mixing factor for each channel, alpha included: 0 keeps the sharp value, 1 takes
// the blurred one, and 0.25 takes a quarter of the blur.
Float4 mixBlur(const Float4& blurred, const Float4& centre, const Float4& blurColor) {
  return blurred * blurColor + centre * (Float4{1.0f, 1.0f, 1.0f, 1.0f} - blurColor);
}

// "thresholdW" 0, "thresholdB" 4, "blurOffset" 8, "blurColor" 16.
bool psLevelsBlur(KernelIo& io) {
  const Float4 centre = sample(io, 0, in(io, kUv)) * in(io, kColor);
  const Float4 mixed = mixBlur(blur(io, kWeights5, 256.0f, constVector(io, 8, 2)), centre, constVector(io, 16));
  const float white = constFloat(io, 0);
  const float black = constFloat(io, 4);
  // The small addend keeps the divisor above zero when white equals black. With black 0.2 and
  // white 0.8, a value of 0.5 maps to 0.3 / 0.601, about 0.5.
  const float range = white - black + 0.001f;
  const Float4 levels{saturate((mixed.x - black) / range), saturate((mixed.y - black) / range),
                      saturate((mixed.z - black) / range), 0.0f};
  // The levels multiply the sharp colour instead of replacing it, and alpha comes from the sharp
  // sample alone.
  out(io, 0, withAlpha(saturate4(levels * centre), centre.w));
  return true;
}

// "blurOffset" 0, "blurColor" 16, "blurPower" 32.
bool psBlur(KernelIo& io) {
  const Float4 centre = sample(io, 0, in(io, kUv)) * in(io, kColor);
  // blurPower stretches the distance between taps, not their weights; at 0 all taps fall on the
  // centre and the blur has no effect.
  const Float4 blurred = blur(io, kWeights7, 4096.0f, constVector(io, 0, 2) * constFloat(io, 32));
  out(io, 0, mixBlur(blurred, centre, constVector(io, 16)));
  return true;
}

// "gBlurOffset" 0, "gBlurPower" 8, "gThreshold" 12.
bool psGlow(KernelIo& io) {
  const Float4 uv = in(io, kUv);
  const Float4 vc = in(io, kColor);
  const Float4 step = constVector(io, 0, 2) * constFloat(io, 8);
  const float threshold = constFloat(io, 12);
  // A threshold of 1 or more leaves only the small addend, which avoids a division by zero.
  const float scale = saturate(1.0f - threshold) + 0.000001f;
  Float4 glow;
  for (std::size_t i = 0; i < 5; ++i) {
    for (std::size_t j = 0; j < 5; ++j) {
      const Float4 s =
          sample(io, 0, uv.x + (static_cast<float>(j) - 2.0f) * step.x, uv.y + (static_cast<float>(i) - 2.0f) * step.y);
      const float alpha = s.w * vc.w;
      // Each channel keeps what exceeds the threshold, stretched back to full range: 0.8 at alpha
      // 1 over a threshold of 0.6 gives 0.2 / 0.4 = 0.5. Clamping each tap before weighting keeps
      // the total glow within 1.
      const Float4 reduced{saturate((s.x * vc.x - threshold) * alpha / scale),
                           saturate((s.y * vc.y - threshold) * alpha / scale),
                           saturate((s.z * vc.z - threshold) * alpha / scale), 0.0f};
      glow = glow + reduced * (kWeights5[i] * kWeights5[j] / 256.0f);
    }
  }
  const Float4 c = sample(io, 0, uv) * vc;
  // A screen blend, which brightens without running past 1 for inputs in range: 0.5 with 0.5 gives
  // 0.75. glow.w stays 0, so alpha is unaffected by the glow.
  out(io, 0, saturate4(c + glow - c * glow));
  return true;
}

// "gDistortionPower" 0, "gDistortionPhase" 4, "gDistortionCenterPos" 8,
// "gDistOffset" 16. 3.14195 is the factor the shader was written with.
bool psDistortion(KernelIo& io) {
  const Float4 uv = in(io, kUv);
  const float power = constFloat(io, 0);
  const float phase = constFloat(io, 4);
  const Float4 offset = constVector(io, 16, 2);
  // The centre is multiplied by gDistOffset before the subtraction, so it is given in units of
  // that offset, not directly in texture coordinates.
  const Float4 toCentre = uv - constVector(io, 8, 2) * offset;
  // The effect fades with distance from the centre: full at 0, and gone from distance 1 on.
  const float f = 1.0f - std::fmin(std::sqrt(toCentre.x * toCentre.x + toCentre.y * toCentre.y), 1.0f);
  const float u = uv.x + std::sin(uv.y * phase * 3.14195f) * offset.x * power * f;
  // Uses the original uv.x, not the u shifted just above, so the two shifts do not feed into each
  // other.
  const float v = uv.y + std::cos(uv.x * phase * 3.14195f) * offset.y * power * f;
  out(io, 0, sample(io, 0, u, v) * in(io, kColor));
  return true;
}

// TEXCOORD0 at register 1; no colour output.
bool psDepthAlphaTest(KernelIo& io) {
  const Float4 uv = in(io, 1);
  // The result only decides between keeping and discarding. v is flipped here, so the coordinates
  // run the other way vertically from those of the other kernels.
  return sample(io, 0, uv.x, 1.0f - uv.y).w >= 0.5f;
}

bool psSwizzledBgra(KernelIo& io) {
  const Float4 c = sample(io, 0, in(io, kUv));
  const Float4 vc = in(io, kColor);
  // The products are swapped, not just the texel, so red and blue of the vertex colour change
  // places as well.
  out(io, 0, {c.z * vc.z, c.y * vc.y, c.x * vc.x, c.w * vc.w});
  return true;
}

bool psCopy(KernelIo& io) {
  out(io, 0, sample(io, 0, in(io, 1)));
  return true;
}

// ---- Span kernels: the pixels of a row at once (raster.h), each pixel's
// result the pixel kernel's, to the bit ----

using platform::d3d11::KernelSpanIo;
// The local buffers of the span kernels have this many entries, so io.count must not exceed it.
constexpr std::uint32_t kSpan = platform::d3d11::kKernelSpanPixels;

const Float4* spanIn(const KernelSpanIo& io, std::uint32_t reg) {
  // An absent register reads as a whole span of zeros, as in() gives zero for a single pixel.
  static constexpr Float4 kZeros[kSpan] = {};
  return reg < io.inputRegisters ? io.inputs[reg] : kZeros;
}

// Texture slot at the (x, y) of register reg of every pixel.
void spanSample(const KernelSpanIo& io, std::uint32_t slot, std::uint32_t reg, Float4* texels) {
  if (io.textures == nullptr) {
    for (std::uint32_t i = 0; i < io.count; ++i) texels[i] = Float4{};
    return;
  }
  io.textures->sampleSpanAt(slot, spanIn(io, reg), io.count, texels);
}

// A span's taps, unwritten until sampled: an array of Float4 would be
// zeroed first, at the cost of a pass over it.
struct SpanTaps {
  // The union member is not constructed, so entries from io.count on hold no value and must not be
  // read.
  SpanTaps() {}
  union {
    Float4 at[kSpan];
  };
};

void spanSample(const KernelSpanIo& io, std::uint32_t reg, Float4* texels) { spanSample(io, 0, reg, texels); }

// What constVector reads: count floats from offset, the other lanes 0.
Float4 spanConstVector(const KernelSpanIo& io, std::size_t offset, std::size_t count) {
  // Wraps the constants in a KernelIo so that span and pixel kernels share the same bounds checks
  // and cannot drift apart.
  KernelIo one;
  one.constants = io.constants;
  return constVector(one, offset, count);
}

void spanExposure(KernelSpanIo& io) {
  if (io.outputRegisters == 0) return;
  // Each pixel's output is made from its own tap, sampled into it.
  Float4* out = io.outputs[0];
  spanSample(io, 1, out);
  const Float4 e = spanConstVector(io, 0, 2);
  for (std::uint32_t i = 0; i < io.count; ++i) {
    const Float4 c = out[i];
    // The factors stand in the same order as in exposed. Regrouping float arithmetic can change
    // the last bit and break the match with the pixel kernel.
    out[i] = {c.x * e.x, c.y * e.x, c.z * e.x, c.w + e.y};
  }
}

void spanCopy(KernelSpanIo& io) {
  if (io.outputRegisters == 0) return;
  spanSample(io, 1, io.outputs[0]);
}

void spanVertexColor(KernelSpanIo& io) {
  if (io.outputRegisters == 0) return;
  const Float4* color = spanIn(io, kColor);
  for (std::uint32_t i = 0; i < io.count; ++i) io.outputs[0][i] = color[i];
}

// The kernels below sample each pixel's tap into its output and make the
// output from it there.
void spanTextured(KernelSpanIo& io) {
  if (io.outputRegisters == 0) return;
  Float4* out = io.outputs[0];
  spanSample(io, kUv, out);
  const Float4* color = spanIn(io, kColor);
  for (std::uint32_t i = 0; i < io.count; ++i) out[i] = out[i] * color[i];
}

void spanAlphaMap(KernelSpanIo& io) {
  if (io.outputRegisters == 0) return;
  Float4* out = io.outputs[0];
  spanSample(io, kUv, out);
  const Float4* color = spanIn(io, kColor);
  for (std::uint32_t i = 0; i < io.count; ++i) out[i] = withAlpha(color[i], out[i].x * color[i].w);
}

void spanMasked(KernelSpanIo& io) {
  if (io.outputRegisters == 0) return;
  Float4* out = io.outputs[0];
  // The output already holds the texels of slot 0, so the mask needs a buffer of its own.
  SpanTaps mask;
  spanSample(io, 0, kUv, out);
  spanSample(io, 1, kUv1, mask.at);
  const Float4* color = spanIn(io, kColor);
  for (std::uint32_t i = 0; i < io.count; ++i) {
    const Float4 c = out[i] * color[i];
    out[i] = withAlpha(c, c.w * mask.at[i].x);
  }
}

void spanMonochrome(KernelSpanIo& io) {
  if (io.outputRegisters == 0) return;
  Float4* out = io.outputs[0];
  spanSample(io, kUv, out);
  // Fetched once for the span, since constants do not vary between its pixels. dot3 ignores the
  // fourth weight.
  const Float4 weights = spanConstVector(io, 0, 4);
  const Float4* color = spanIn(io, kColor);
  for (std::uint32_t i = 0; i < io.count; ++i) {
    const Float4 t = out[i];
    const float g = dot3(t, weights);
    out[i] = Float4{g, g, g, t.w} * color[i];
  }
}

void spanDistanceField(KernelSpanIo& io) {
  if (io.outputRegisters == 0) return;
  Float4* out = io.outputs[0];
  spanSample(io, kUv, out);
  const Float4* color = spanIn(io, kColor);
  for (std::uint32_t i = 0; i < io.count; ++i) {
    const float alpha = smooth(saturate((glyphDistance(out[i]) - 0.45f) * 10.0f));
    out[i] = Float4{1.0f, 1.0f, 1.0f, alpha} * color[i];
  }
}

// The span kernels by pixel shader index (null: none).
constexpr platform::d3d11::ShaderSpanKernel spanKernelOf(std::uint32_t index) {
  // These cases have to follow kPixelKernels: a shader whose pixel kernel changes needs its case
  // changed too. The kernels that can discard have no span form, as a span kernel returns nothing
  // to report a dropped pixel with.
  switch (index) {
    case 1: return spanExposure;
    case 4: case 30: case 33: case 34: case 35: case 36: case 37: return spanVertexColor;
    case 5: case 7: case 8: case 31: return spanTextured;
    case 9: return spanAlphaMap;
    case 11: return spanMasked;
    case 13: return spanMonochrome;
    case 18: return spanDistanceField;
    case 40: return spanCopy;
    default: return nullptr;
  }
}

// The position is the shader's number, counted from kVertexKernelBase in the ids. A list that is
// too short still compiles and leaves null entries at the end.
constexpr ShaderKernel kVertexKernels[builtin_shaders::kVertexShaderCount] = {
    vsScreenPosition,  vsFullScreenUv, vsSky,
    vsTransformPassOn, vs2DFlatW,      vs2DTwoUv,
    vsTransformPassOn, vs2DFlatW,      vsPreTransformed,
    vsTransformPassOn, vsTexturedMesh, vsLitMesh,
    vsColorMesh,       vsOneColorMesh, vsExpand,
    vsExpandSkinned,   vsWidthSkinned, vsTransformPassOn,
    vsSkinnedUv,
};

// The order must agree with kPixelTraits and spanKernelOf, which use the same numbers.
constexpr ShaderKernel kPixelKernels[builtin_shaders::kFragmentShaderCount] = {
    psClear,                   // 0
    psExposure,                // 1
    psChromaKey,               // 2
    psCube,                    // 3
    psVertexColor,             // 4
    psTextured,                // 5
    psTexturedAlphaTest,       // 6
    psTextured,                // 7
    psTextured,                // 8
    psAlphaMap,                // 9
    psAlphaMapTest,            // 10
    psMasked,                  // 11
    psMaskedTest,              // 12
    psMonochrome,              // 13
    psMonochromeMasked,        // 14
    psDepth,                   // 15
    psYuvTwoPlanes,            // 16
    psYuvThreePlanes,          // 17
    psDistanceField,           // 18
    psDistanceFieldOutline,    // 19
    psColorMatrix,             // 20
    psColorMatrixMasked,       // 21
    psMonoColorMatrix,         // 22
    psMonoColorMatrixMasked,   // 23
    psTexturedTexelAlphaTest,  // 24
    psAlphaMapMaskTest,        // 25
    psLevelsBlur,              // 26
    psBlur,                    // 27
    psGlow,                    // 28
    psDistortion,              // 29
    psVertexColor,             // 30
    psTextured,                // 31
    psMaskedOneUv,             // 32
    psVertexColor,             // 33
    psVertexColor,             // 34
    psVertexColor,             // 35
    psVertexColor,             // 36
    psVertexColor,             // 37
    psDepthAlphaTest,          // 38
    psSwizzledBgra,            // 39
    psCopy,                    // 40
};

// What the rasteriser may assume of each pixel kernel: the copies and the
// clear compute one colour from one-colour sources (their coordinates are
// all they read of their inputs); the alpha tests discard.
constexpr platform::d3d11::KernelTraits kPlain{true, false, 0, 0};
// Differs from kPlain only in its first flag, false for kernels that may return false.
constexpr platform::d3d11::KernelTraits kDiscards{false, false, 0, 0};
constexpr platform::d3d11::KernelTraits kUniformOverT0{true, true, 0x1, 0, 0};  // its one tap at the coordinate
// One colour from the vertex colour (register 1), and from t0 read at the
// coordinates.
constexpr platform::d3d11::KernelTraits kColorOnly{true, true, 0, 1u << kColor};
// 0x1 is the bit of texture slot 0, and 1u << kColor, which is 2, the bit of input register 1.
constexpr platform::d3d11::KernelTraits kTexturedColor{true, true, 0x1, 1u << kColor};
// A row is a promise about its kernel's code: if a kernel gains a discard, another texture or
// another input, its row has to change with it.
constexpr platform::d3d11::KernelTraits kPixelTraits[builtin_shaders::kFragmentShaderCount] = {
    {true, true, 0, 0},  // 0: psClear
    kUniformOverT0,      // 1: psExposure
    kUniformOverT0,      // 2: psChromaKey
    kPlain,              // 3
    kColorOnly,          // 4: psVertexColor
    kTexturedColor,      // 5: psTextured
    kDiscards,                           // 6: psTexturedAlphaTest
    kTexturedColor, kTexturedColor,      // 7, 8: psTextured
    kPlain,                              // 9
    kDiscards,                           // 10: psAlphaMapTest
    kPlain,                              // 11
    kDiscards,                           // 12: psMaskedTest
    kPlain,     kPlain,     kPlain,      // 13 to 15
    kPlain,     kPlain,     kPlain,      // 16 to 18
    kPlain,     kPlain,     kPlain,      // 19 to 21
    kPlain,     kPlain,                  // 22, 23
    kDiscards,                           // 24: psTexturedTexelAlphaTest
    kDiscards,                           // 25: psAlphaMapMaskTest
    kPlain,     kPlain,     kPlain,      // 26 to 28
    kPlain,                              // 29
    kColorOnly,                          // 30: psVertexColor
    kTexturedColor,                      // 31: psTextured
    kPlain,                              // 32
    kColorOnly, kColorOnly, kColorOnly,  // 33 to 35: psVertexColor
    kColorOnly, kColorOnly,              // 36, 37: psVertexColor
    kDiscards,                           // 38: psDepthAlphaTest
    kPlain,                              // 39
    kUniformOverT0,                      // 40: psCopy
};

}  // namespace

// Meant for 0 to 1, and the callers saturate first: 0.25 gives about 0.156, 0.5 stays 0.5, and the
// slope is flat at both ends.
float smooth(float s) { return s * s * (3.0f - 2.0f * s); }

// NaN fails the first comparison and becomes 0.
float saturate(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

// Hue is returned as a fraction of the circle, not in degrees. Grey has no hue and gets 0, and
// black also gets saturation 0.
Float4 rgbToHsv(float r, float g, float b) {
  const float high = std::fmax(r, std::fmax(g, b));
  const float low = std::fmin(r, std::fmin(g, b));
  const float delta = high - low;
  float h = 0.0f;
  if (delta > 0.0f) {
    if (high == r) {
      h = (g - b) / delta;
      // Happens when red is highest and blue exceeds green: (1, 0, 0.5) gives -0.5, wrapped to 5.5
      // and divided by 6 to about 0.917.
      if (h < 0.0f) h += 6.0f;
    } else if (high == g) {
      h = (b - r) / delta + 2.0f;
    } else {
      h = (r - g) / delta + 4.0f;
    }
    h /= 6.0f;
  }
  const float s = high > 0.0f ? delta / high : 0.0f;
  return {h, s, high, 0.0f};
}

ShaderKernel findKernel(std::uint32_t kernelId) {
  using builtin_shaders::kPixelKernelBase;
  using builtin_shaders::kVertexKernelBase;
  // The lower bound is tested first because the ids are unsigned and the subtraction would
  // otherwise wrap for smaller ones.
  if (kernelId >= kVertexKernelBase && kernelId - kVertexKernelBase < builtin_shaders::kVertexShaderCount) {
    return kVertexKernels[kernelId - kVertexKernelBase];
  }
  if (kernelId >= kPixelKernelBase && kernelId - kPixelKernelBase < builtin_shaders::kFragmentShaderCount) {
    return kPixelKernels[kernelId - kPixelKernelBase];
  }
  return nullptr;
}

void registerKernels() {
  for (std::uint32_t i = 0; i < builtin_shaders::kVertexShaderCount; ++i) {
    platform::d3d11::registerShaderKernel(builtin_shaders::kVertexKernelBase + i, kVertexKernels[i]);
  }
  for (std::uint32_t i = 0; i < builtin_shaders::kFragmentShaderCount; ++i) {
    platform::d3d11::registerShaderKernel(builtin_shaders::kPixelKernelBase + i, kPixelKernels[i]);
    // A copy, since the table is constant and the span fields below are worked out from
    // spanKernelOf.
    platform::d3d11::KernelTraits traits = kPixelTraits[i];
    // None of the span kernels reads the position register, and each writes
    // its one output whole at every pixel.
    traits.spanPositionUnread = spanKernelOf(i) != nullptr;
    traits.spanWritesOutputs = spanKernelOf(i) != nullptr;
    // The vertex colour's span kernel is its colour input, copied.
    if (spanKernelOf(i) == spanVertexColor) traits.spanOutputIsInput = static_cast<std::int32_t>(kColor);
    // The textured and monochrome ones' alpha is their texel's times the
    // colour's: 0, -0 or NaN over texels of alpha 0.
    if (spanKernelOf(i) == spanTextured || spanKernelOf(i) == spanMonochrome) {
      // Names the texture slot whose alpha decides, with the register holding its coordinates
      // below.
      traits.spanClearSlot = 0;
      traits.spanClearCoordinates = kUv;
    }
    // The textured one's outputs are its one tap times the colour: texels
    // of one value under one colour give one colour.
    if (spanKernelOf(i) == spanTextured && traits.uniformOverSources && traits.sourceSlots == 0x1) {
      traits.spanUniformOverTexels = true;
    }
    // The traits go in only once their span fields are complete. Shaders without a span form are
    // registered with a null one.
    platform::d3d11::registerShaderKernelTraits(builtin_shaders::kPixelKernelBase + i, traits);
    platform::d3d11::registerShaderSpanKernel(builtin_shaders::kPixelKernelBase + i, spanKernelOf(i));
  }
}

}  // namespace ovn::shader_kernels
