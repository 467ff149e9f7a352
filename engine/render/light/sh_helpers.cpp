/*
 * Works on nine-coefficient SH lights lane by lane: builds them from a direction or a colour, adds
 * and scales them, and packs the sum into the seven constants the model shaders read. Light values
 * are linear, so several lights can be summed with shAdd before one conversion at the end. The
 * coefficient order set in shEvalDirection is the one shToShaderConstants relies on, so the two
 * must change together.
 */
#include "engine/render/light/sh_helpers.h"

namespace ovn {
namespace {

// Irradiance convolution factors of bands 0 to 2.
constexpr float kK0 = 0.28209478f;
// This is the band 1 basis factor times 2/3: 0.488603 x 2/3 = 0.325735. Band 2 factors are scaled
// by 1/4, band 0 by 1.
constexpr float kK1 = 0.32573497f;
constexpr float kK2 = 0.07884789f;
constexpr float kK3 = 0.2731371f;
constexpr float kK4 = 0.13656855f;
// Three times kK2, because the basis term 3z^2 - 1 is split: the z^2 part goes here and the -1
// part is subtracted in the constant term.
constexpr float kK5 = 0.23654369f;

// Lane 0, 1 or 2 (red, green, blue) of a coefficient.
float channel(const math::Vector4& v, int index) { return index == 0 ? v.x : (index == 1 ? v.y : v.z); }

}  // namespace

SHCoefficients& shAdd(SHCoefficients& a, const SHCoefficients& b) {
  for (int i = 0; i < SHCoefficients::kCount; ++i) a.c[i] = a.c[i] + b.c[i];
  return a;
}

SHCoefficients& shAddCopy(SHCoefficients& out, const SHCoefficients& a, const SHCoefficients& b) {
  for (int i = 0; i < SHCoefficients::kCount; ++i) out.c[i] = a.c[i] + b.c[i];
  return out;
}

SHCoefficients& shScale(SHCoefficients& a, float s) {
  for (int i = 0; i < SHCoefficients::kCount; ++i) a.c[i] = a.c[i] * s;
  return a;
}

SHCoefficients& shEvalDirection(SHCoefficients& out, const math::Vector4& direction) {
  const float x = direction.x, y = direction.y, z = direction.z;
  const float basis[SHCoefficients::kCount] = {0.282095f,
                                               -0.488603f * y,
                                               0.488603f * z,
                                               -0.488603f * x,
                                               1.092548f * x * y,
                                               -1.092548f * y * z,
                                               0.315392f * (3.0f * z * z - 1.0f),
                                               -1.092548f * x * z,
                                               0.546274f * (x * x - y * y)};
  for (int i = 0; i < SHCoefficients::kCount; ++i) out.c[i] = math::broadcast(basis[i]);
  return out;
}

SHCoefficients& shDirectionalLight(SHCoefficients& out, const math::Vector4& direction, const math::Vector4& color) {
  // Light arriving along direction lights the surfaces facing -direction.
  constexpr float kDirectional = 2.9567912f;  // 16 pi / 17
  // out is overwritten before color is read, so color must not be one of its coefficients.
  shEvalDirection(out, math::Vector4{-direction.x, -direction.y, -direction.z, -direction.w});
  const math::Vector4 scaled = color * kDirectional;
  for (int i = 0; i < SHCoefficients::kCount; ++i) out.c[i] = out.c[i] * scaled;
  return out;
}

SHCoefficients& shCopy(SHCoefficients& out, const SHCoefficients& in) {
  for (int i = 0; i < SHCoefficients::kCount; ++i) out.c[i] = in.c[i];
  return out;
}

SHCoefficients& shFromColor(SHCoefficients& out, const math::Vector4& color) {
  // Inverse of the factor in shAmbientColor: 3.5449076 x 0.2820948 = 1, so a colour passed through
  // both comes back unchanged.
  constexpr float kBand0 = 3.5449076f;
  out.c[0] = color * kBand0;
  for (int i = 1; i < SHCoefficients::kCount; ++i) out.c[i] = {};
  return out;
}

math::Vector4& shAmbientColor(const SHCoefficients& in, math::Vector4& out) {
  constexpr float kBand0 = 0.2820948f;
  out = {in.c[0].x * kBand0, in.c[0].y * kBand0, in.c[0].z * kBand0, 1.0f};
  return out;
}

void shToShaderConstants(const SHCoefficients& in, math::Vector4 out[7]) {
  const math::Vector4* c = in.c;
  for (int ch = 0; ch < 3; ++ch) {
    // The minus signs cancel those of the basis in shEvalDirection. in is read again after out is
    // written, so they must not overlap.
    out[ch] = {-kK1 * channel(c[3], ch), -kK1 * channel(c[1], ch), kK1 * channel(c[2], ch),
               kK0 * channel(c[0], ch) - kK2 * channel(c[6], ch)};
    out[3 + ch] = {kK3 * channel(c[4], ch), -kK3 * channel(c[5], ch), kK5 * channel(c[6], ch),
                   -kK3 * channel(c[7], ch)};
  }
  out[6] = {kK4 * c[8].x, kK4 * c[8].y, kK4 * c[8].z, 1.0f};
}

void shWriteShaderConstants(const SHCoefficients& in, math::Vector4 out[7]) {
  math::Vector4 constants[7];
  shToShaderConstants(in, constants);
  for (int i = 0; i < 7; ++i) out[i] = constants[i];
}

float shLuminance(const SHCoefficients& in) {
  // The weights add up to 1, but the band 0 scale remains: white from shFromColor gives 3.5449.
  return 0.222015f * in.c[0].x + 0.706655f * in.c[0].y + 0.07133f * in.c[0].z;
}

}  // namespace ovn
