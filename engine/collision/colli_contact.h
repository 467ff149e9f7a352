#pragma once
// Contact tests of the collision layer: a query sphere, a query segment or a
// swept sphere (a sphere moving from start to end, held in a capsule record)
// against a sphere, a capsule or a triangle.
//
// Each test returns true on contact. Given a result record it clears the
// record's kind on entry and, on contact, writes the kind, the contact point,
// the resolved position, the contact normal and (triangle tests) the face
// normal; nothing else of the record. A null result turns the test into a
// yes/no test.
//
// The Xf variants take the triangle under a matrix (rows x, y, z axes and
// translation; points map with the translation, the normal without it and is
// normalised again) and a factor for the bounding radius.
//
// Pure functions, any thread.

#include "engine/collision/colli_geometry.h"
#include "engine/collision/colli_result.h"

namespace ovn {

bool contactSphereSphere(ColliResult* result, const math::Vector4& sphere, const math::Vector4& other);
bool contactSphereCapsule(ColliResult* result, const math::Vector4& sphere, const ColliCapsuleRecord& capsule);
bool contactSphereTriangle(ColliResult* result, const math::Vector4& sphere, const ColliTriangle& triangle);
bool contactSphereTriangleXf(ColliResult* result, const math::Vector4& sphere, const ColliTriangle& triangle,
                             const math::Matrix4& matrix, float radiusFactor);
bool contactSegmentSphere(ColliResult* result, const ColliSegment& segment, const math::Vector4& sphere);
bool contactSegmentCapsule(ColliResult* result, const ColliSegment& segment, const ColliCapsuleRecord& capsule);
// Front side only: a segment running along the normal never hits.
bool contactSegmentTriangle(ColliResult* result, const ColliSegment& segment, const ColliTriangle& triangle);
// The contact normal is the transformed normal; the face normal is the
// triangle's own.
bool contactSegmentTriangleXf(ColliResult* result, const ColliSegment& segment, const ColliTriangle& triangle,
                              const math::Matrix4& matrix, float radiusFactor);
bool contactSweptSphereSphere(ColliResult* result, const ColliCapsuleRecord& swept, const math::Vector4& sphere);
bool contactSweptSphereCapsule(ColliResult* result, const ColliCapsuleRecord& swept,
                               const ColliCapsuleRecord& capsule);
bool contactSweptSphereTriangle(ColliResult* result, const ColliCapsuleRecord& swept, const ColliTriangle& triangle);
bool contactSweptSphereTriangleXf(ColliResult* result, const ColliCapsuleRecord& swept,
                                  const ColliTriangle& triangle, const math::Matrix4& matrix, float radiusFactor);

// The shared cores. p: sphere centre with radius r, h its signed distance
// from the triangle's plane (unit normal n).
bool sphereTriangleContact(ColliResult* result, const math::Vector4& p, float r, const math::Vector4& v0,
                           const math::Vector4& v1, const math::Vector4& v2, const math::Vector4& n, float h);
// A sphere of radius r moving from s0 to s1 along the unit direction u,
// against the triangle with normal n and bounding-sphere centre c.
bool sweptSphereTriangleContact(ColliResult* result, const math::Vector4& s0, const math::Vector4& s1, float r,
                                const math::Vector4& u, const math::Vector4& v0, const math::Vector4& v1,
                                const math::Vector4& v2, const math::Vector4& n, const math::Vector4& c);

// The triangle under the matrix: vertices and centre as points, the normal
// as a direction normalised again, the radius times the factor.
ColliTriangle transformTriangle(const ColliTriangle& triangle, const math::Matrix4& matrix, float radiusFactor);

}  // namespace ovn
