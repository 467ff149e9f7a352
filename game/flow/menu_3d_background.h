#pragma once
// Menu3dBackGroundManager and Menu3dBackGround: the 3D background of the
// menus (a model with its own viewer camera, and on the main menu the
// particle effect "xu_mainmenu_000_00.efp"). The manager switches the
// background by id, at once or behind a 0.3 s fade of a captured screen
// (colour-fade channel 0); the background loads and unloads its model
// through its load states, so only one model exists at a time.
//
// Ids: 0 "ui_3dbg_mainmenu_00_00.mdl" (with the effect), 1 and 2
// "ui_3dbg_costume_00_00.mdl", 3 "ui_3dbg_viewer_00_01.mdl"; -1 none.
// The scene-effect area's look follows: 5 in viewer mode, 1 for id 0, else
// 0.
//
// Menu camera settings: a page may hold the camera of its id (a fixed
// table of eye, target and field of view, each for one background and
// mode). The held settings go over the background's own camera whenever
// their background shows, also after a later switch to it; a switch to
// another background drops them. Cleared, the camera is the background's
// own again (the viewer's home in viewer mode, else the menu view).
//
// Load states of the background: 0 idle, 1 requested, 2 loading starts,
// 3 loading, 4 shown, 5 unload requested, 6 unloading.
//
// One global manager, set by the creator and cleared by the destructor;
// the menu scenes create it (the title, the main menu, the basecamp).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "engine/effect/effect_handle.h"
#include "game/camera/camera_params.h"
#include "game/camera/camera_unit.h"

namespace vask {

class AnimatedModel;

class Menu3dBackGround final : public ovn::TaskBase {
public:
  using Vector4 = ovn::math::Vector4;

  enum LoadState : std::int32_t {
    kIdle = 0,
    kRequested = 1,
    kStartLoad = 2,
    kLoading = 3,
    kShown = 4,
    kUnloadRequested = 5,
    kUnloading = 6,
  };
  static constexpr const char* kEffectPackage = "xu_mainmenu_000_00.efp";
  static constexpr std::int32_t kEffectId = 0;
  static constexpr std::int32_t kEffectVariants = 3;
  static const Vector4 kViewerPlacement;
  static const Vector4 kEffectPositions[kEffectVariants];

  explicit Menu3dBackGround(ovn::TaskBase* parent);
  ~Menu3dBackGround() override;

  void execute(float dt) override;
  void draw(float dt) override;

  // The model of the id (nothing for an id outside the table): state 1.
  void request(std::int32_t id, bool viewerMode);
  // State 5: the model goes, the effect stops.
  void requestUnload();
  // The transform (position + placement, scale) into the model.
  void applyTransform();
  void setPlacement(const Vector4& placement);
  // The played effect to the main-menu position of the variant (above 2:
  // 0), once the package has loaded.
  void setEffectPosition(std::int32_t variant);

  // ---- The viewer camera "GALLERY_CAMERA" ----
  void setCameraActive(bool on);
  // The unit back to its default record.
  void resetCamera();
  const CameraUnitPtr& cameraUnit() const { return camera_; }

  std::int32_t loadState() const { return loadState_; }
  bool playsEffect() const { return playEffect_; }
  const ovn::SimpleString& modelFile() const { return modelFile_; }
  const Vector4& placement() const { return placement_; }
  const AnimatedModel* model() const { return model_; }
  const ovn::EfpHandle& package() const { return package_; }

private:
  void deleteModel();

  AnimatedModel* model_ = nullptr;
  ovn::EfpHandle package_;
  std::int32_t loadState_ = kIdle;
  ovn::SimpleString modelFile_;
  ovn::SimpleString packageName_;
  bool playEffect_ = false;
  bool packageLoaded_ = false;
  Vector4 placement_;
  Vector4 position_;
  Vector4 rotation_;
  Vector4 scale_{1.0f, 1.0f, 1.0f, 0.0f};
  CameraUnitPtr camera_;
  CameraParams cameraDefault_;
};

class Menu3dBackGroundManager final : public ovn::TaskBase {
public:
  using Vector4 = ovn::math::Vector4;
  static constexpr std::int32_t kModelCount = 4;
  static constexpr float kFadeSeconds = 0.3f;
  // The field of view of the menu view (outside the viewer), in degrees.
  static constexpr float kMenuFov = 45.0f;

  // The camera settings of a menu page, for one background in one mode.
  struct MenuCamera {
    std::int32_t pageId;
    std::int32_t background;
    bool viewerMode;
    Vector4 eye;
    Vector4 target;
    float fov;  // degrees
  };
  // The settings of a page id; null when the page has none.
  static const MenuCamera* findMenuCamera(std::int32_t pageId);

  // Creates the manager (task "Menu3dBackGroundManagere", tag
  // "Menu3dBackGroundManager::instance__") with its background under parent
  // unless one exists; returns it.
  static Menu3dBackGroundManager* create(ovn::TaskBase* parent);
  static Menu3dBackGroundManager* getInstance();
  // The model file of an id; null outside the table.
  static const char* modelFileOf(std::int32_t id);

  ~Menu3dBackGroundManager() override;
  // Ready once the background is active; the viewer camera is switched off
  // then.
  bool query() override;
  // Applies a change that waited for the fade.
  void execute(float dt) override;

  void showBackground(std::int32_t id, bool viewerMode, bool immediate);
  void hideBackground();
  // The background loads (load states 1 to 3).
  bool isBusy() const;
  void setEffectPosition(std::int32_t variant);
  void setPlacement(const Vector4& placement);

  // ---- The viewer camera ----
  Vector4 getCameraEye() const;
  Vector4 getCameraTarget() const;
  void setCameraEye(const Vector4& eye);
  void setCameraTarget(const Vector4& target);
  // The unit's default record; held menu camera settings are dropped.
  void resetCamera();
  // The camera's own reset (resetCameraUnit).
  void resetCameraUnit();
  void setCameraActive(bool on);

  // ---- The menu camera settings ----
  // Holds the settings of pageId (applied at once when their background is
  // the current one); a page without settings clears them.
  void setMenuCamera(std::int32_t pageId);
  // Nothing while none are held; else the background's own camera again.
  void clearMenuCamera();
  // The page whose settings are held; -1 none.
  std::int32_t menuCameraPage() const { return menuCamera_ ? menuCamera_->pageId : -1; }

  std::int32_t currentBackground() const { return currentBackground_; }
  bool isViewerMode() const { return viewerMode_; }
  bool isPending() const { return pending_; }
  Menu3dBackGround* background() const { return background_; }

private:
  explicit Menu3dBackGroundManager(ovn::TaskBase* parent);
  void apply();
  void setSceneLook(std::int32_t look);
  // The background's own camera for the current background and mode.
  void applyOwnCamera();
  void applyHeldCamera();
  bool isShowing(const MenuCamera& settings) const;

  Menu3dBackGround* background_ = nullptr;
  const MenuCamera* menuCamera_ = nullptr;
  std::int32_t currentBackground_ = -1;
  bool viewerMode_ = false;
  bool pending_ = false;
  bool cameraReleased_ = false;
};

}  // namespace vask
