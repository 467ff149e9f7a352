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
// 0.222015 c0.r + 0.706655 c0.g + 0.07133 c0.b.
float shLuminance(const SHCoefficients& in);

}  // namespace ovn
