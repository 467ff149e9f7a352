// The screen's shadow slice cameras: the per-frame fit of the three slices
// to the 3D camera and the light, and the readers the shadow layer and the
// shading code use.

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/render/config/render_config.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/frame/shadow_fit.h"
#include "engine/render/light/light_manager.h"

namespace ovn {

namespace m = math;

namespace {

// Compared with the absolute cosine between sight and light, so light from ahead and from behind
// both count. Below it the sine stays above about 0.0175, which keeps the division by sinGamma in
// the perspective fit bounded.
constexpr float kCosOneDegree = 0.9998477f;
constexpr float kSplitLogWeight = 0.99f;
// Start value of the bounding boxes, positive for the minimum and negative for the maximum, so the
// first corner replaces both. Corner coordinates must stay below it in magnitude.
constexpr float kLightSpaceStart = 1.0e16f;
// Below this squared length (sine of about 0.06 degrees) the cross product
// of two unit directions gives no usable axis.
constexpr float kParallelCrossSquared = 1.0e-6f;

// The eight corners of the view-space frustum of a perspective camera with
// the field of view and aspect of camera, near and far given.
std::vector<m::Vector4> sliceCorners(const RenderCamera& camera, float nearSplit, float farSplit) {
  // The identity matrix stands in for the view, so the corners come out in view space and callers
  // must bring the light direction there too.
  m::ViewFrustum frustum{};
  frustum.setPerspective(camera.fov_, camera.aspect_, nearSplit, farSplit, m::matrixIdentity());
  std::vector<m::Vector4> corners;
  corners.reserve(8);
  for (int depth = 0; depth < 2; ++depth) {
    for (int side = 2; side < 4; ++side) {
      for (int vertical = 4; vertical < 6; ++vertical) {
        m::Vector4 corner;
        // Each corner is the meeting point of one depth, one side and one vertical plane. A triple
        // without such a point is left out, so callers loop over what they get instead of counting
        // on eight.
        if (intersectThreePlanes(corner, frustum.planes[depth], frustum.planes[side], frustum.planes[vertical])) {
          corners.push_back(corner);
        }
      }
    }
  }
  return corners;
}

m::Vector4 normalizedOrSelf(const m::Vector4& v) {
  // A zero vector comes back as zero rather than being divided by its own length.
  return m::dot3Scalar(v, v) > 0.0f ? m::normalize3(m::clearW(v)) : m::clearW(v);
}

}  // namespace

std::atomic<std::uint32_t> Screen::shadowFitWarnings{0};
void (*Screen::shadowDiagnostic)(const char* line) = nullptr;

void Screen::setShadowCameraDefaults() {
  for (RenderCamera& camera : shadowCameras_) {
    camera.projMode_ = RenderCamera::kOrthographic;
    camera.viewMode_ = RenderCamera::kLookAt;
    camera.eye_ = m::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    camera.target_ = m::Vector4{};
    camera.up_ = m::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    // 10 degrees in radians.
    camera.fov_ = 0.17453292f;
    camera.aspect_ = 1.0f;
    camera.near_ = 10.0f;
    camera.far_ = 500.0f;
    camera.update();
  }
}

void Screen::updateShadowCameras() {
  const RenderConfig* config = RenderConfig::getInstance();
  // Directions run from the light into the scene, hence the negative y. Later sources override
  // earlier ones: this constant, then the settings, then the scene's directional light.
  m::Vector4 light{-0.3015f, -0.9045f, -0.3015f, 0.0f};
  float aperture = 500.0f;
  if (config) {
    light = m::Vector4{config->lightDir[0], config->lightDir[1], config->lightDir[2], 0.0f};
    aperture = config->shadowAperture;
  }
  light = normalizedOrSelf(light);
  const RenderManager* manager = RenderManager::getInstance();
  if (manager && manager->lightManager_) {
    m::Vector4 direction, color;
    if (manager->lightManager_->getDirectionalLight(direction, color)) light = m::clearW(direction);
  }
  fitShadowSlices(light, aperture, !manager || manager->cascadedShadows_ != 0);
}

void Screen::fitShadowSlices(const m::Vector4& light, float aperture, bool cascaded) {
  const RenderCamera& view = cameras_[0];
  const float n = view.near_;
  // The cascaded fit reads aperture as a percentage of the far plane: 500 puts the last split at
  // five times far_. The single map reads the same number as the width of its box in world units.
  const float f = view.far_ * aperture / 100.0f;
  float splits[4];
  for (int i = 0; i < 4; ++i) {
    // Four boundaries make three slices, and slice s spans splits[s] to splits[s + 1], so
    // neighbours share a boundary. The small uniform share shifts the logarithmic boundaries
    // slightly toward even spacing.
    splits[i] = logSplit(n, f, i) * kSplitLogWeight + uniformSplit(n, f, i) * (1.0f - kSplitLogWeight);
  }
  if (!cascaded) {
    // Only slice 0 is refitted here; slices 1 and 2 keep whatever they held before.
    fitSingleShadowMap(shadowCameras_[0], light, aperture);
    shadowCameras_[0].update();
    return;
  }
  const m::Vector4 sight = normalizedOrSelf(view.target_ - view.eye_);
  // The perspective fit needs an angle between sight and light, so within one degree of parallel
  // all three slices use the orthographic box instead.
  const bool alongLight = std::fabs(m::dot3Scalar(sight, light)) >= kCosOneDegree;
  for (int s = 0; s < kShadowSlices; ++s) {
    if (alongLight) {
      fitOrthoShadowSlice(shadowCameras_[s], light, splits[s], splits[s + 1]);
    } else {
      fitPerspectiveShadowSlice(shadowCameras_[s], light, splits[s], splits[s + 1]);
    }
    shadowCameras_[s].update();
  }
}

void Screen::fitSingleShadowMap(RenderCamera& camera, const m::Vector4& light, float aperture) {
  camera.projMode_ = RenderCamera::kOrthographic;
  // An aperture of 500 gives a box from -250 to 250; zero or a negative one falls back to 50, so
  // -25 to 25.
  const float h = (aperture > 0.0f ? aperture : 50.0f) * 0.5f;
  camera.top_ = h;
  camera.right_ = h;
  camera.bottom_ = -h;
  camera.left_ = -h;
  camera.target_ = cameras_[0].target_;
  // The eye sits 1000 units back against the light, so the 600 to 1400 range covers 400 units on
  // either side of the target along the light.
  camera.eye_ = m::clearW(camera.target_ - light * 1000.0f);
  camera.near_ = 600.0f;
  camera.far_ = 1400.0f;
}

void Screen::fitOrthoShadowSlice(RenderCamera& camera, const m::Vector4& light, float nearSplit, float farSplit) {
  const RenderCamera& view = cameras_[0];
  camera.projMode_ = RenderCamera::kOrthographic;
  camera.viewMode_ = RenderCamera::kLookAt;
  // Reached when a small aperture pulls the far end in front of the near plane: near 10, far 500
  // and aperture 1 give 5. The slice then becomes one unit deep.
  if (nearSplit > farSplit) farSplit = nearSplit + 1.0f;
  // Direction toward the light in view space. The 3x3 transform leaves out the view's translation,
  // which must not affect a direction. The 3D camera's view matrix has to be current by now.
  const m::Vector4 c = m::transform3x3(m::clearW(light) * -1.0f, view.viewMatrix_);
  // The box's up points back along the view (the view's z axis). A view
  // exactly along the light leaves no axis across it: the view's own up
  // (its y axis) takes that place, for the box and the slice camera alike.
  m::Vector4 f = m::cross3(m::Vector4{0.0f, 0.0f, 1.0f, 0.0f}, c);
  m::Vector4 up = normalizedOrSelf(view.target_ - view.eye_) * -1.0f;
  if (m::dot3Scalar(f, f) < kParallelCrossSquared) {
    f = m::cross3(m::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, c);
    // The second column of the view matrix is the view's y axis in world space. It must match the
    // axis crossed with c just above, or the measured extents would belong to a differently rolled
    // box.
    up = m::Vector4{view.viewMatrix_.row[0].y, view.viewMatrix_.row[1].y, view.viewMatrix_.row[2].y, 0.0f};
  }
  f = m::normalize3(f);
  const m::Vector4 g = m::normalize3(m::cross3(c, f));
  m::Vector4 lo{kLightSpaceStart, kLightSpaceStart, kLightSpaceStart, 0.0f};
  m::Vector4 hi{-kLightSpaceStart, -kLightSpaceStart, -kLightSpaceStart, 0.0f};
  for (const m::Vector4& p : sliceCorners(view, nearSplit, farSplit)) {
    // Extents are measured from the view's eye, the origin of view space, which is why the slice
    // camera is placed at that same eye.
    const m::Vector4 q{m::dot3Scalar(p, f), m::dot3Scalar(p, g), m::dot3Scalar(p, c), 0.0f};
    lo = m::minimum(lo, q);
    hi = m::maximum(hi, q);
  }
  camera.eye_ = view.eye_;
  camera.target_ = m::clearW(view.eye_ + light);
  camera.up_ = up;
  camera.left_ = lo.x;
  camera.right_ = hi.x;
  camera.bottom_ = lo.y;
  camera.top_ = hi.y;
  const float margin = 0.05f * (hi.z - lo.z);
  // c points back toward the light while the camera looks away from it, so the largest z is the
  // nearest. With z from -100 to 20 the margin is 6, near is -26 and far is 106; a negative near
  // keeps corners behind the eye inside the box.
  camera.near_ = -hi.z - margin;
  camera.far_ = -lo.z + margin;
}

void Screen::fitPerspectiveShadowSlice(RenderCamera& camera, const m::Vector4& light, float nearSplit,
                                       float farSplit) {
  const RenderCamera& view = cameras_[0];
  camera.projMode_ = RenderCamera::kProjectionGiven;
  // The slice keeps the 3D camera's own view. The turn into light space goes into the projection
  // matrix instead, which therefore starts from view-space positions.
  camera.viewMode_ = view.viewMode_;
  camera.eye_ = view.eye_;
  camera.target_ = view.target_;
  camera.up_ = view.up_;
  if (nearSplit > farSplit) farSplit = nearSplit + 1.0f;

  const m::Vector4 h = m::transform3x3(m::clearW(light) * -1.0f, view.viewMatrix_);
  const m::Vector4 o = m::normalize3(m::cross3(h, m::Vector4{0.0f, 0.0f, 1.0f, 0.0f}));
  const m::Vector4 a = m::normalize3(m::cross3(o, h));
  // The axes fill the columns, so a row vector times basis yields its dot products with o, h and
  // a: y runs toward the light, and z is the view's backward axis made perpendicular to it.
  m::Matrix4 basis = m::matrixIdentity();
  basis.row[0] = m::Vector4{o.x, h.x, a.x, 0.0f};
  basis.row[1] = m::Vector4{o.y, h.y, a.y, 0.0f};
  basis.row[2] = m::Vector4{o.z, h.z, a.z, 0.0f};

  std::vector<m::Vector4> points;
  points.reserve(8);
  m::Vector4 lo{kLightSpaceStart, kLightSpaceStart, kLightSpaceStart, 0.0f};
  m::Vector4 hi{-kLightSpaceStart, -kLightSpaceStart, -kLightSpaceStart, 0.0f};
  for (const m::Vector4& p : sliceCorners(view, nearSplit, farSplit)) {
    const m::Vector4 q = m::clearW(m::transform(p, basis));
    lo = m::minimum(lo, q);
    hi = m::maximum(hi, q);
    points.push_back(q);
  }
  const float depth = hi.z - lo.z;
  const m::Vector4 centre = (lo + hi) * 0.5f;
  const float cosGamma = m::dot3Scalar(normalizedOrSelf(view.target_ - view.eye_), light);
  const float sinGamma = std::sqrt(std::max(0.0f, 1.0f - cosGamma * cosGamma));
  // Distance from the projection centre to the slice's near side, which sets how strongly the map
  // favours nearby ground. With nearSplit 1, depth 8 and sinGamma 1 it is (1 + sqrt(9)) / 1 = 4,
  // so the planes lie at 4 and 12. A smaller sinGamma moves the centre away and weakens the warp.
  const float nOpt = (nearSplit + std::sqrt(nearSplit * (nearSplit + depth * sinGamma))) / sinGamma;
  // Placed beyond hi.z, the viewer's side, so the corners lie at negative z from it, as the
  // projection expects.
  const m::Vector4 projectionCentre{centre.x, centre.y, hi.z + nOpt, 0.0f};

  float sx = 0.0f;
  float sy = 0.0f;
  bool degenerate = hi.z == lo.z;
  for (const m::Vector4& q : points) {
    const m::Vector4 r = q - projectionCentre;
    // A corner level with or behind the projection centre cannot be projected in front of it. The
    // flag leads to a count and a report; the matrix is still built.
    if (q.z - projectionCentre.z >= 0.0f) degenerate = true;
    sx = std::max(sx, std::fabs(r.x / r.z));
    sy = std::max(sy, std::fabs(r.y / r.z));
  }
  if (degenerate) {
    // Relaxed order is enough, as the count orders no other data.
    shadowFitWarnings.fetch_add(1, std::memory_order_relaxed);
    // The pointer is read once, so the null test and the four calls use the same function.
    if (void (*report)(const char*) = shadowDiagnostic) {
      for (int i = 0; i < 4; ++i) {
        const m::Vector4& row = view.viewMatrix_.row[i];
        char line[128];
        std::snprintf(line, sizeof line, "matView%d x::%f y::%f z::%f w::%f\n", i, row.x, row.y, row.z, row.w);
        report(line);
      }
    }
  }
  // sy is the largest height-to-distance ratio among the corners, so the angle is just wide enough
  // for them: a ratio of 1 gives 90 degrees.
  const float fovY = 2.0f * std::atan(sy);
  const m::Matrix4 projection = perspectiveMatrix(fovY, std::atan(sx) / std::atan(sy), nOpt, nOpt + depth);
  const m::Matrix4 toCentre = m::translationMatrix(projectionCentre * -1.0f);
  // Exchanges the axes after projection: (x, y, z, w) becomes (x, z, (w - y) / 2, w). The map's
  // vertical axis thus follows the view's depth, and its depth follows the light: y = w, the side
  // toward the light, gives 0, and y = -w gives 1 after the divide.
  m::Matrix4 warp{};
  warp.row[0] = m::Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  warp.row[1] = m::Vector4{0.0f, 0.0f, -0.5f, 0.0f};
  warp.row[2] = m::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  warp.row[3] = m::Vector4{0.0f, 0.0f, 0.5f, 1.0f};
  // Row vectors meet the leftmost matrix first: turn into light space, move to the projection
  // centre, project, then swap axes. Changing the order breaks the fit.
  camera.projMatrix_ = m::matrixMultiply(m::matrixMultiply(m::matrixMultiply(basis, toCentre), projection), warp);
}

bool Screen::getShadowMatrix(m::Matrix4& out, std::int32_t slot) {
  RenderCamera camera;
  if (!getShadowCamera(camera, slot)) return false;
  // View comes first for row vectors. This holds for perspective slices as well, since their
  // projection takes view-space input.
  out = m::matrixMultiply(camera.viewMatrix_, camera.projMatrix_);
  return true;
}

bool Screen::getShadowCamera(RenderCamera& out, std::int32_t slot) {
  if (slot < 0) {
    // The 3D camera comes from the per-frame ring, so the render side does not read cameras_[0]
    // while the main side changes it.
    out = renderCameras_[renderedFrameCount.load(std::memory_order_acquire) % RenderManager::kFrameSlots];
    return true;
  }
  if (slot < kShadowSlices) {
    out = shadowCameras_[slot];
    return true;
  }
  const RenderManager* manager = RenderManager::getInstance();
  m::Matrix4 matrix;
  // Spot slots start at 3, and the number is passed on unchanged, not rebased to zero.
  if (!manager || !manager->lightManager_ || !manager->lightManager_->getSpotShadowMatrix(slot, matrix)) return false;
  RenderCamera spot(true, RenderCamera::kViewGiven, RenderCamera::kProjectionGiven);
  // The light's matrix goes in whole as the projection with an identity view, so the product
  // formed in getShadowMatrix is that matrix itself.
  spot.viewMatrix_ = m::matrixIdentity();
  spot.projMatrix_ = matrix;
  spot.update();
  out = spot;
  return true;
}

}  // namespace ovn
