#pragma once
// Views of the resource viewer for resources without a model of their own:
//   ViewMap (kind 12, ".map"): the map loads through a map task, a child
//     task of the view; the view is active once the whole map is built.
//     Its position and rotation (the detail panel edits them) place the
//     map's model parts.
//   ViewTexture (kind 5, ".dds" and ".mds"): the picture centred on the 2D
//     screen at a chosen scale, plain or monochrome.
//   ViewXsca (kind 16, ".xsca"): plays the file's first camera animation,
//     setting every screen's camera each frame (and the viewer's camera
//     unit, which the game's camera controller publishes to the screens);
//     a file without one gives a line in the tool window's error log once
//     (until restarted).
// None claims dropped files, has a model, writes settings of its own or
// draws the current-view label.
//
// Threads: the task tree's thread; ViewTexture::draw may run on a
// distribution thread (it reads only its own texture).

#include <cstdint>

#include "engine/core/load/load_xsca.h"
#include "engine/core/vector_math.h"
#include "engine/render/frame/render_camera.h"
#include "tools/debug/viewer/view_common.h"

namespace vask {
class MapTask;
}

namespace ovn {

class Texture;
class Viewer;
class XSCAObject;
namespace xsca {
class XSCameraAnimation;
}

class ViewMap final : public ViewCommon {
public:
  static constexpr const char* kTag = "ViewMap";
  static constexpr std::int32_t kKind = 12;

  // The view as a child of viewer; null for a null viewer.
  static ViewCommon* create(Viewer* viewer, const char* path);

  ViewMap(TaskBase* parent, const char* path);

  // Active once the map task and everything below it are.
  bool query() override { return areChildrenActive(); }

  void updateCurrent(std::int32_t) override {}
  void drawCurrent(std::int32_t) override {}
  math::Vector4 getPosition() const override { return position_; }
  // Stored, and the map's parts placed by it (rotation by
  // makeRotationFromAngles, then the position), loaded or not yet.
  void setPosition(const math::Vector4& position) override;
  math::Vector4 getRotation() const override { return rotation_; }
  void setRotation(const math::Vector4& rotation) override;

  vask::MapTask* mapTask() const { return mapTask_; }

private:
  void applyPlacement();

  vask::MapTask* mapTask_ = nullptr;
  math::Vector4 position_{};
  math::Vector4 rotation_{};
};

class ViewTexture final : public ViewCommon {
public:
  static constexpr const char* kTag = "ViewTexture";
  static constexpr std::int32_t kKind = 5;
  static constexpr std::uint32_t kModeMono = 7;
  static constexpr std::uint32_t kModePlain = 8;
  static constexpr float kLaterDepth = 10.0f;

  // Where and how the picture is drawn on a screen of width x height.
  struct Placement {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
    std::uint32_t mode = kModePlain;
    bool mono = false;
  };

  static ViewCommon* create(Viewer* viewer, const char* path);

  ViewTexture(TaskBase* parent, const char* path);
  ~ViewTexture() override;

  // Active once the texture has loaded or failed (then 0 x 0).
  bool query() override;
  // The picture at placement() on the 2D screen: the first frame at the
  // view's draw order, later ones at depth 10.
  void draw(float dt) override;

  void updateCurrent(std::int32_t) override {}
  void drawCurrent(std::int32_t) override {}
  // Only once the picture exists: its size, "mono", the scale.
  void showPanel() override;

  Placement placement(float screenWidth, float screenHeight) const;
  // The picture's size (0 x 0 while none is loaded).
  std::uint32_t pictureWidth() const;
  std::uint32_t pictureHeight() const;

  const Texture* texture() const { return texture_; }
  bool mono() const { return mono_ != 0; }
  void setMono(bool on) { mono_ = on ? 1 : 0; }
  float scale() const { return scale_; }
  void setScale(float scale) { scale_ = scale; }
  void resetScale() { scale_ = 1.0f; }

private:
  std::uint8_t mono_ = 0;
  Texture* texture_ = nullptr;
  float scale_ = 1.0f;
  std::uint8_t drawn_ = 0;
};

class ViewXsca final : public ViewCommon {
public:
  static constexpr const char* kTag = "ViewXsca";
  static constexpr std::int32_t kKind = 16;
  static constexpr std::int32_t kErrorKind = 3;
  static constexpr float kNearClip = 0.1f;

  static ViewCommon* create(Viewer* viewer, const char* path);

  ViewXsca(TaskBase* parent, const char* path);
  // Model culling back on, then the handle lets go of the file.
  ~ViewXsca() override;

  // Active once the file has loaded (or failed); the animations are taken.
  bool query() override;
  // Model culling off; the animation at the frame sets every screen's
  // camera, then the frame advances (wrapping once at the length). Without
  // an animation the error line is given once.
  void execute(float dt) override;

  void updateCurrent(std::int32_t) override {}
  void drawCurrent(std::int32_t) override {}
  // Frame 0, unpaused, the error line armed again.
  void restart() override;
  // Once a frame has been applied.
  void showPanel() override;

  // The animation played, or null (no file, no animation at the index).
  xsca::XSCameraAnimation* animation() const;
  // The panel's camera text: "fov: %.2f / %.2f" with radians and degrees.
  static void formatFov(char* out, std::size_t size, float radians);

  const RenderCamera& camera() const { return camera_; }
  float frame() const { return frame_; }
  void setFrame(float frame) { frame_ = frame; }
  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }
  void resetSpeed() { speed_ = 1.0f; }
  bool paused() const { return paused_ != 0; }
  void setPaused(bool on) { paused_ = on ? 1 : 0; }
  bool valid() const { return valid_ != 0; }
  bool errorShown() const { return errorShown_ != 0; }
  const math::Vector4& eye() const { return eye_; }
  const math::Vector4& target() const { return target_; }

private:
  LH_Xsca xscaHandle_;
  XSCAObject* xscaObject_ = nullptr;
  RenderCamera camera_;
  float frame_ = 0.0f;
  std::int32_t animationIndex_ = 0;
  float speed_ = 1.0f;
  std::uint8_t paused_ = 0;
  math::Vector4 eye_{};
  math::Vector4 target_{};
  std::uint8_t valid_ = 0;
  std::uint8_t errorShown_ = 0;
};

}  // namespace ovn
