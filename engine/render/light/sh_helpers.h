#pragma once
// Spherical-harmonic (SH) light values and the helpers that add, copy and
// convert them.
//
// An SH value is nine float4 coefficients (bands 0 to 2); x, y and z hold the
// red, green and blue channels, w is carried along but not read by the
// conversions. The character lights blend SH probes with these helpers and
// hand the result to the model shaders as irradiance constants.
//
// Pure functions of their operands: any thread.

#include "engine/core/vector_math.h"

namespace ovn {

struct SHCoefficients {
  static constexpr int kCount = 9;
  math::Vector4 c[kCount];
};

// a[i] += b[i] for the nine coefficients (all four lanes); returns a.
SHCoefficients& shAdd(SHCoefficients& a, const SHCoefficients& b);
// out = a + b coefficient-wise (out may be a or b); returns out.
SHCoefficients& shAddCopy(SHCoefficients& out, const SHCoefficients& a, const SHCoefficients& b);
// a[i] *= s for the nine coefficients (all four lanes); returns a.
SHCoefficients& shScale(SHCoefficients& a, float s);
// The nine basis values of a unit direction (x, y, z), each in all four
// lanes: 0.282095, -0.488603 y, 0.488603 z, -0.488603 x, 1.092548 x y,
// -1.092548 y z, 0.315392 (3 z^2 - 1), -1.092548 x z, 0.546274 (x^2 - y^2).
// Returns out.
SHCoefficients& shEvalDirection(SHCoefficients& out, const math::Vector4& direction);
// A directional light shining along direction (unit): the basis of the
// negated direction times 2.9567912 (16 pi / 17), times colour lane by lane.
// Returns out.
SHCoefficients& shDirectionalLight(SHCoefficients& out, const math::Vector4& direction, const math::Vector4& color);
// Copies the nine coefficients; returns out.
SHCoefficients& shCopy(SHCoefficients& out, const SHCoefficients& in);
// The SH of a constant colour: coefficient 0 = colour x 3.5449076 (all four
// lanes), coefficients 1 to 8 zero; returns out.
SHCoefficients& shFromColor(SHCoefficients& out, const math::Vector4& color);
// The ambient colour of the SH: coefficient 0 x 0.2820948 in x, y, z, and
// w = 1; returns out.
math::Vector4& shAmbientColor(const SHCoefficients& in, math::Vector4& out);
// The seven irradiance constants of the model shaders: out[0..2] one float4
// per channel R, G, B of (-K1 c3, -K1 c1, K1 c2, K0 c0 - K2 c6); out[3..5]
// per channel (K3 c4, -K3 c5, K5 c6, -K3 c7); out[6] (K4 c8.r, K4 c8.g,
// K4 c8.b, 1). cN is coefficient N of that channel.
void shToShaderConstants(const SHCoefficients& in, math::Vector4 out[7]);
// The same seven constants, computed into a temporary first, so out may lie
// inside in.
void shWriteShaderConstants(const SHCoefficients& in, math::Vector4 out[7]);
// 0.222015 c0.r + 0.706655 c0.g + 0.07133 c0.b.
float shLuminance(const SHCoefficients& in);

}  // namespace ovn
