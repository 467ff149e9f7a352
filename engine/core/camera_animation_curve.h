#pragma once
// Numerical helpers behind camera animation curves: the float machine
// epsilon and the real roots of a polynomial of degree up to 3 on an
// interval. Both allocate nothing and may be called from any thread.

namespace ovn::xsca {

constexpr int kMaxPolynomialDegree = 3;

// The single-precision machine epsilon (2^-23), found once by halving in
// float arithmetic and kept for the process.
float machineEpsilon();

// Real roots of p0 + p1·t + ... + pn·t^n (coefficients[0..degree]) on the
// interval [a, b]; includeA and includeB say whether each end may itself be
// a root. Writes the roots in ascending order into roots, which must have
// room for degree + 1 values, and returns their number, or -1 when the
// polynomial is zero within the interval's tolerance. Near-equal roots are
// merged. degree must be 0..3 (others give 0).
int findPolynomialRoots(const float* coefficients, int degree, float a, float b, bool includeA, bool includeB,
                        float* roots);

}  // namespace ovn::xsca
