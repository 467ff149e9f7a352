#pragma once
// RenderCamera: the camera record the renderer draws with. Placement (eye,
// target, up, or angles), projection parameters, and the matrices and view
// frustum one update derives from them. A plain value: copied whole, owns
// nothing.
//
// Conventions of the engine's math: row-major matrices multiplying row
// vectors, a right-handed view space looking down -z, angles in radians.
// Projections are built with clip depth -1..1 and then remapped to the
// device's 0..1 by the rows (1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 0.5, 0),
// (0, 0, 0.5, 1).
//
// Threads: none inside the record; a camera belongs to one thread at a time
// (the screens copy the main-side camera into the render side while the
// render thread is idle).

#include <cstdint>

#include "engine/core/geometry.h"
#include "engine/core/matrix.h"

namespace ovn {

namespace xsca {
class XSCameraAnimation;
}

class RenderCamera {
public:
  enum ViewMode : std::int32_t { kLookAt = 0, kFromAngles = 1, kLookAtRoll = 2, kViewGiven = 3 };
  enum ProjectionMode : std::int32_t { kPerspective = 0, kOrthographic = 1, kProjectionGiven = 2 };

  // The defaults: eye (1, 1, 1) looking at the origin, up (0, 1, 0), angles
  // (pi/4, pi/4, 0), orthographic bounds top 1, bottom -1, left -1, right 1,
  // distance 1, 30-degree field of view, aspect 1, near 1, far 10000. Runs
  // update unless deferUpdate.
  explicit RenderCamera(bool deferUpdate = false, std::int32_t viewMode = kLookAt,
                        std::int32_t projMode = kPerspective);

  // Rebuilds the view, the projection (with the depth remap for modes 0
  // and 1), invViewMatrix_ and frustum_ from the members. Look-at with the
  // eye on the target first moves the target by +0.1 in z.
  void update();
  // Rebuilds frustum_ only (view-space planes: depth, horizontal, vertical).
  void updateFrustum();

  // Places the camera from a camera animation at time: eye from channels 1-3
  // and target from 7-9, turned about the vertical axis by angleOffset.y
  // degrees and moved by positionOffset; the field of view from channel 0
  // (horizontal degrees, 45 degrees without keys); angles = radians of
  // scale x channels 4-6 + angleOffset; up from channels 10-12 when they have
  // keys, else from angleOffset. The caller runs update afterwards.
  void applyAnimation(const xsca::XSCameraAnimation& animation, float time, const math::Vector4& positionOffset,
                      const math::Vector4& angleOffset, float scale);
  // Tools' orbit: the eye turns around pivot (zoom < 0 moves it 5 % in,
  // > 0 5 % out; the elevation stays within -80 to 30 degrees by one step).
  void orbit(const math::Vector4& pivot, float yawInput, float pitchInput, float zoom, float speed);
  // Tools' free flight: eye and target move together, then the view turns.
  void flyMove(float strafe, float backward, float yawInput, float pitchInput, float rise, float speed);

  void setFov(float radians) { fov_ = radians; }
  const math::Vector4& getTarget() const { return target_; }
  void setAngles(const math::Vector4& angles) { angles_ = angles; }
  // Write projMatrix_ directly (no depth remap).
  void setOrthoProjection(float left, float right, float bottom, float top, float nearDistance, float farDistance);
  void setPerspectiveProjection(float fov, float aspect, float nearDistance, float farDistance);

  std::int32_t viewMode_;
  std::int32_t projMode_;
  math::Vector4 eye_{1.0f, 1.0f, 1.0f, 0.0f};
  math::Vector4 target_{0.0f, 0.0f, 0.0f, 0.0f};
  math::Vector4 up_{0.0f, 1.0f, 0.0f, 0.0f};
  math::Vector4 angles_{0.7853982f, 0.7853982f, 0.0f, 0.0f};  // pitch, yaw, roll
  float roll_ = 0.0f;                                          // view mode 2
  float top_ = 1.0f;
  float bottom_ = -1.0f;
  float left_ = -1.0f;
  float right_ = 1.0f;
  float distance_ = 1.0f;
  float fov_ = 0.5235988f;  // vertical
  float aspect_ = 1.0f;     // width / height
  math::Matrix4 viewMatrix_ = math::matrixIdentity();
  math::Matrix4 invViewMatrix_ = math::matrixIdentity();
  // View to clip, depth 0..1.
  math::Matrix4 projMatrix_ = math::matrixIdentity();
  float near_ = 1.0f;
  float far_ = 10000.0f;
  // A copy of viewMatrix_ and six view-space planes.
  math::ViewFrustum frustum_{};

private:
  void buildView();
  void buildProjection();
};

// Perspective projection with clip depth -1..1 (no depth remap): rows
// (c/aspect, 0, 0, 0), (0, c, 0, 0), (0, 0, (n+f)/(n-f), -1),
// (0, 0, 2nf/(n-f), 0) with c = cot(fov / 2).
math::Matrix4 perspectiveMatrix(float fov, float aspect, float nearDistance, float farDistance);
// The remap of clip depth -1..1 to 0..1: rows (1, 0, 0, 0), (0, 1, 0, 0),
// (0, 0, 0.5, 0), (0, 0, 0.5, 1).
math::Matrix4 depthRemapMatrix();

// 2 x atan(tan(fov / 2) / aspect): a horizontal field of view as the
// vertical one.
float convertFov(float aspect, float fov);

}  // namespace ovn
