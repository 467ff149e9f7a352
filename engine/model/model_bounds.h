#pragma once
// The bounding-volume maths of models: spheres and oriented boxes taken
// through a matrix, and the axis-aligned box around an oriented one. The
// model's own bounds, view tests and debug bounds (members of ovn::Model)
// are defined in model_bounds.cpp on top of these.
//
// Conventions of engine/core/matrix.h: row vectors, row 3 the translation,
// A x B applies A first. A sphere is (centre x, y, z, radius). Pure
// functions; nothing allocates.

#include "engine/core/geometry.h"

namespace ovn {

// Centre = (centre, 1) x m; radius = radius x the square root of the largest
// squared length of m's first three rows (so a non-uniform scale grows the
// sphere by its largest factor).
math::Vector4 transformSphere(const math::Matrix4& m, const math::Vector4& sphere);

// The box's own matrix (rotation rows from the quaternion, translation the
// centre) then m: the result's centre is the combined translation, its
// rotation the quaternion of the combined rows once normalised, and its half
// extents the old ones times the lengths of those rows. A row of length 0
// gives half extent 0 on its axis and an identity row in the rotation.
math::OrientedBox transformOrientedBox(const math::Matrix4& m, const math::OrientedBox& box);

// The smallest axis-aligned box holding the oriented box: the centre minus
// and plus, on each axis, the largest absolute offset of a corner. The
// record's third vector is zero.
math::AlignedBox aabbOfOrientedBox(const math::OrientedBox& box);

}  // namespace ovn
