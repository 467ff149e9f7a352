/*
 * Shows one 3D model behind the menu pages, with a camera, a scene look and, for background 0, a
 * looping state of load and effect handling. showBackground records the wanted id and mode, and
 * apply passes them on, either at once or on the manager's next execute after a fade has been
 * started. The background task then moves through its load states, one per execute, until draw may
 * show the model. Camera settings of a page are held as a pointer and written only while their
 * background is current and no switch is pending. Hiding goes through the same state machine, so
 * the model is released a few calls later.
 */
#include "game/flow/menu_3d_background.h"

#include "engine/app/color_fade_task.h"
#include "engine/core/matrix.h"
#include "engine/core/tagged_object.h"
#include "engine/effect/effect_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/resource/animated_model.h"
#include "game/stage/scene_effect_area.h"

namespace vask {
namespace {

Menu3dBackGroundManager* instance = nullptr;

// Indexed by background id. Ids 1 and 2 share a file but still count as different backgrounds:
// switching between them reloads the model and selects different rows of kMenuCameras.
constexpr const char* kModels[Menu3dBackGroundManager::kModelCount] = {
    "ui_3dbg_mainmenu_00_00.mdl", "ui_3dbg_costume_00_00.mdl", "ui_3dbg_costume_00_00.mdl",
    "ui_3dbg_viewer_00_01.mdl"};
// The model's build flags (the menus' own).
constexpr std::uint32_t kModelFlags = 5;
// The looks of the scene-effect area: the viewer, the main menu, the rest.
constexpr std::int32_t kLookViewer = 5;
constexpr std::int32_t kLookMainMenu = 1;
constexpr std::int32_t kLookDefault = 0;
// The viewer camera: its name, kind, priority, blend and view.
constexpr const char* kCameraName = "GALLERY_CAMERA";
constexpr std::int32_t kCameraPriority = 9;
constexpr std::int32_t kCameraInterpolation = 1;
// Where the camera looks from outside the viewer.
const ovn::math::Vector4 kMenuEye{0.0f, 0.0f, 19.3f, 0.0f};

// The pages' camera settings. The gallery's own pages look at the stage of
// the costume background from the side their panels leave free: the top
// and its list pages from the right of its centre, the hero status page and
// its detail and voice pages from the left and higher (one view each, so
// that moving among them does not move the camera). The action page's list
// mode backs the viewer's home camera off a little and raises it, so that
// the hero stands clear of the lists; its free view keeps the viewer's own
// camera.
constexpr ovn::math::Vector4 kGalleryEye{1.5f, 0.8f, 18.0f, 0.0f};
// Eye and target share the same x, so the view is shifted sideways without being turned. It drops
// 1.3 over a depth of 18, about 4 degrees downwards; change both x values together to keep it
// straight.
constexpr ovn::math::Vector4 kGalleryTarget{1.5f, -0.5f, 0.0f, 0.0f};
constexpr float kGalleryFov = 45.0f;
constexpr ovn::math::Vector4 kHeroEye{-2.0f, 1.2f, 17.0f, 0.0f};
// Steeper than the gallery view: 2.2 down over a depth of 17, about 7 degrees.
constexpr ovn::math::Vector4 kHeroTarget{-2.0f, -1.0f, 0.0f, 0.0f};
constexpr float kHeroFov = 42.0f;
// Each row gives page id, background id, viewer mode, eye, target and field of view. A row applies
// when both background and mode match, so page 18 does not take effect on background 2 outside
// viewer mode. Pages without a row, such as 12, use the background's own camera. The manager keeps
// pointers into this table, which is why it has static storage.
constexpr Menu3dBackGroundManager::MenuCamera kMenuCameras[] = {
    {5, 1, false, kGalleryEye, kGalleryTarget, kGalleryFov},
    {9, 1, false, kGalleryEye, kGalleryTarget, kGalleryFov},
    {10, 1, false, kGalleryEye, kGalleryTarget, kGalleryFov},
    {11, 1, false, kGalleryEye, kGalleryTarget, kGalleryFov},
    {13, 1, false, kGalleryEye, kGalleryTarget, kGalleryFov},
    {14, 1, false, kGalleryEye, kGalleryTarget, kGalleryFov},
    {15, 2, false, kHeroEye, kHeroTarget, kHeroFov},
    {16, 2, false, kHeroEye, kHeroTarget, kHeroFov},
    {17, 2, false, kHeroEye, kHeroTarget, kHeroFov},
    {18, 2, true, {-0.72f, 0.25f, 4.3f, 0.0f}, {-0.72f, 0.0f, 0.0f, 0.0f}, 30.0f},
};

}  // namespace

// The x of -0.72 is also that of page 18's eye and target; changing one alone shifts the model
// sideways in that view.
const ovn::math::Vector4 Menu3dBackGround::kViewerPlacement{-0.72f, 0.0f, -15.3f, 0.0f};
const ovn::math::Vector4 Menu3dBackGround::kEffectPositions[kEffectVariants] = {
    {-0.15f, 1.7f, 3.0f, 0.0f}, {0.5f, 0.3f, 3.0f, 0.0f}, {0.0f, 0.3f, 3.0f, 0.0f}};

// ---------------------------------------------------------------- the background

Menu3dBackGround::Menu3dBackGround(ovn::TaskBase* parent) : TaskBase(parent, "Menu3dBackGround", 0, 0) {
  // Without a camera controller camera_ stays empty, which setCameraActive and resetCamera test
  // for.
  if (CameraController* cameras = CameraController::getInstance()) {
    cameras->createUnit(camera_, kCameraName, kCameraViewer, kCameraPriority, kCameraInterpolation, 0);
  }
  resetCamera();
}

Menu3dBackGround::~Menu3dBackGround() {
  // The effect plays from package_, a member of this object, so it is stopped here while the
  // package still exists.
  if (playEffect_) {
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, kEffectId, false);
  }
  deleteModel();
  releaseCameraUnit(camera_);
}

void Menu3dBackGround::deleteModel() {
  if (model_) ovn::memory::destroyTagged(model_);
}

// Records what to load and restarts the state machine from kRequested, whatever it was doing;
// execute does the loading. An unknown id changes nothing. The previous model stays allocated
// until kStartLoad but is no longer drawn, since draw requires kShown.
void Menu3dBackGround::request(std::int32_t id, bool viewerMode) {
  const char* file = Menu3dBackGroundManager::modelFileOf(id);
  if (!file) return;
  modelFile_.assignCStr(file);
  loadState_ = kRequested;
  if (id == 0) {
    packageName_.assignCStr(kEffectPackage);
    playEffect_ = true;
  } else {
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, kEffectId, false);
    playEffect_ = false;
  }
  placement_ = viewerMode ? kViewerPlacement : Vector4{};
  applyTransform();
}

// Drawing stops at once because the state leaves kShown, but the model goes on the second execute:
// the first moves to kUnloading, the next deletes it and ends in kIdle. A request made in between
// takes over, and kStartLoad then removes the old model.
void Menu3dBackGround::requestUnload() {
  loadState_ = kUnloadRequested;
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, kEffectId, false);
}

void Menu3dBackGround::applyTransform() {
  if (!model_) return;
  // Rotation zero: the scale on the diagonal, the placed position below.
  ovn::math::Matrix4 world;
  // The translation sits in the last row, with w = 1. With position_ at zero and the viewer
  // placement, that row is (-0.72, 0, -15.3, 1).
  world.row[0] = Vector4{scale_.x, 0.0f, 0.0f, 0.0f};
  world.row[1] = Vector4{0.0f, scale_.y, 0.0f, 0.0f};
  world.row[2] = Vector4{0.0f, 0.0f, scale_.z, 0.0f};
  world.row[3] = Vector4{position_.x + placement_.x, position_.y + placement_.y, position_.z + placement_.z, 1.0f};
  model_->setWorldMatrix(world);
}

void Menu3dBackGround::setPlacement(const Vector4& placement) {
  placement_ = placement;
  applyTransform();
}

void Menu3dBackGround::setEffectPosition(std::int32_t variant) {
  // Until the package has loaded, the call is dropped and not remembered: the effect starts at
  // variant 0, and the caller has to set its variant again afterwards.
  if (!packageLoaded_) return;
  if (variant < 0 || variant >= kEffectVariants) variant = 0;
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->setPosition(this, kEffectId, kEffectPositions[variant]);
  }
}

void Menu3dBackGround::execute(float) {
  // One state per call. After a request the first call moves to kStartLoad, the second creates the
  // model and starts loading, and the third is the earliest that can reach kShown.
  switch (loadState_) {
    case kRequested:
      loadState_ = kStartLoad;
      break;
    case kStartLoad:
      // The model of an earlier id goes first: one model at a time.
      deleteModel();
      model_ = ovn::memory::createTagged<AnimatedModel>("Menu3dBackGroundManager", ovn::memory::getHeap(0),
                                                       kModelFlags);
      // A failed allocation does not stall the sequence: a null model counts as not loading,
      // kShown is still reached and draw skips it.
      if (model_) model_->loadModel(modelFile_.c_str(), 0);
      packageLoaded_ = false;
      if (playEffect_) package_.load(packageName_.c_str());
      loadState_ = kLoading;
      break;
    case kLoading: {
      // update() is also what advances the model's load, so it is called on every pass, even when
      // only the package is still outstanding.
      const bool modelLoading = model_ && model_->update();
      const bool packageLoading = playEffect_ && package_.isLoading();
      // Waits for both, so the model and its effect appear together.
      if (modelLoading || packageLoading) break;
      // request() already applied the placement, but to the previous model or to none, so the new
      // one needs it here.
      applyTransform();
      if (playEffect_) {
        packageLoaded_ = package_.data() != nullptr;
        if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
          const Vector4& at = kEffectPositions[0];
          const float position[4] = {at.x, at.y, at.z, 0.0f};
          static constexpr float kZero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
          static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
          // this and kEffectId together identify the playing effect; stop, setPosition and
          // setDrawLayer find it by the same pair.
          effects->play(&package_, nullptr, nullptr, position, kZero, 1.0f, kWhite, 1, this, kEffectId, 0, -1, -1);
          effects->setDrawLayer(this, kEffectId, 0);
        }
      }
      loadState_ = kShown;
      break;
    }
    case kUnloadRequested:
      loadState_ = kUnloading;
      break;
    case kUnloading:
      deleteModel();
      if (playEffect_) {
        if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, kEffectId, false);
        playEffect_ = false;
      }
      packageLoaded_ = false;
      loadState_ = kIdle;
      break;
    default:
      break;
  }
}

void Menu3dBackGround::draw(float dt) {
  if (loadState_ == kShown && model_) model_->updateAndDraw(dt, 0.0f);
}

void Menu3dBackGround::setCameraActive(bool on) {
  if (camera_) activateCameraUnit(camera_, on, 0.0f);
}

void Menu3dBackGround::resetCamera() {
  cameraDefault_ = CameraParams{};
  if (camera_) setCameraUnitRecord(camera_, cameraDefault_);
}

// ---------------------------------------------------------------- the manager

Menu3dBackGroundManager* Menu3dBackGroundManager::create(ovn::TaskBase* parent) {
  // A second call returns the existing manager and ignores the parent. Without a parent and
  // without a manager the result is null.
  if (instance || !parent) return instance;
  instance = new ("Menu3dBackGroundManager::instance__") Menu3dBackGroundManager(parent);
  return instance;
}

Menu3dBackGroundManager* Menu3dBackGroundManager::getInstance() { return instance; }

const char* Menu3dBackGroundManager::modelFileOf(std::int32_t id) {
  // Ids outside the table give null, which request and apply treat as a reason to change nothing.
  return id >= 0 && id < kModelCount ? kModels[id] : nullptr;
}

const Menu3dBackGroundManager::MenuCamera* Menu3dBackGroundManager::findMenuCamera(std::int32_t pageId) {
  for (const MenuCamera& settings : kMenuCameras) {
    if (settings.pageId == pageId) return &settings;
  }
  return nullptr;
}

Menu3dBackGroundManager::Menu3dBackGroundManager(ovn::TaskBase* parent)
    : TaskBase(parent, "Menu3dBackGroundManagere", 0, 0) {
  background_ = new ("Menu3dBackGround") Menu3dBackGround(this);
}

Menu3dBackGroundManager::~Menu3dBackGroundManager() {
  if (instance == this) instance = nullptr;
}

bool Menu3dBackGroundManager::query() {
  if (!areChildrenActive()) return false;
  // Done once, when the children first become active. Without the flag a later query would switch
  // off the camera that showBackground had turned on.
  if (!cameraReleased_) {
    cameraReleased_ = true;
    setCameraActive(false);
  }
  return true;
}

void Menu3dBackGroundManager::execute(float) {
  // The delay of one execute lets the fade begun by showBackground start before the background
  // changes.
  if (!pending_) return;
  pending_ = false;
  apply();
}

void Menu3dBackGroundManager::setSceneLook(std::int32_t look) {
  SceneEffectArea* area = SceneEffectArea::getInstance();
  // Applying the area again is skipped when the look is already active.
  if (!area || area->activeBaseIndex_ == look) return;
  area->activeBaseIndex_ = look;
  area->applyArea();
}

void Menu3dBackGroundManager::showBackground(std::int32_t id, bool viewerMode, bool immediate) {
  // currentBackground_ holds the requested id, not the loaded one, so repeating a request that is
  // still pending returns here and leaves it pending. An immediate call goes through even when
  // nothing differs and reloads the model.
  if (id == currentBackground_ && viewerMode == viewerMode_ && !immediate) return;
  currentBackground_ = id;
  viewerMode_ = viewerMode;
  // Viewer mode wins over the id: background 0 gets the main menu look only outside the viewer,
  // and background 2 gets look 5 in viewer mode and look 0 otherwise.
  setSceneLook(viewerMode ? kLookViewer : id == 0 ? kLookMainMenu : kLookDefault);
  if (immediate) {
    pending_ = false;
    apply();
    return;
  }
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) fades->startCaptureFade(0, kFadeSeconds);
  pending_ = true;
}

void Menu3dBackGroundManager::apply() {
  if (!background_) return;
  // A negative id means no background: the camera settings are dropped and the model unloaded. An
  // id past the table's end falls through to the next test and leaves everything as it was.
  if (currentBackground_ < 0) {
    menuCamera_ = nullptr;
    background_->requestUnload();
    background_->setCameraActive(false);
    return;
  }
  if (!modelFileOf(currentBackground_)) return;
  background_->request(currentBackground_, viewerMode_);
  background_->setCameraActive(true);
  // The background's own camera goes first and the page's settings are written over it. If page 15
  // was set while background 1 showed, its settings wait; once background 2 is applied outside
  // viewer mode they match, and the eye ends at (-2, 1.2, 17). Had background 0 come instead, they
  // would be dropped.
  applyOwnCamera();
  // Settings held for another background do not carry over to this one.
  if (menuCamera_ && !isShowing(*menuCamera_)) menuCamera_ = nullptr;
  applyHeldCamera();
}

void Menu3dBackGroundManager::applyHeldCamera() {
  if (!background_ || !menuCamera_) return;
  const CameraUnitPtr& camera = background_->cameraUnit();
  setCameraUnitEye(camera, menuCamera_->eye);
  setCameraUnitTargetPosition(camera, menuCamera_->target);
  setCameraUnitFov(camera, menuCamera_->fov);
}

void Menu3dBackGroundManager::applyOwnCamera() {
  if (!background_) return;
  const CameraUnitPtr& camera = background_->cameraUnit();
  // The viewer returns to the unit's reset state; other backgrounds look at the origin from
  // kMenuEye.
  if (viewerMode_) {
    vask::resetCameraUnit(camera);
    return;
  }
  setCameraUnitEye(camera, kMenuEye);
  setCameraUnitTargetPosition(camera, Vector4{});
  setCameraUnitFov(camera, kMenuFov);
}

// Compares with the requested background, so this is already true while a switch is pending and
// the old model is still up. Callers outside apply therefore test pending_ as well.
bool Menu3dBackGroundManager::isShowing(const MenuCamera& settings) const {
  return settings.background == currentBackground_ && settings.viewerMode == viewerMode_;
}

void Menu3dBackGroundManager::setMenuCamera(std::int32_t pageId) {
  const MenuCamera* settings = findMenuCamera(pageId);
  if (!settings) {
    clearMenuCamera();
    return;
  }
  menuCamera_ = settings;
  // Another background's settings wait for theirs to show; a switch still
  // waiting for its fade applies them as it lands.
  if (isShowing(*settings) && !pending_) applyHeldCamera();
}

void Menu3dBackGroundManager::clearMenuCamera() {
  if (!menuCamera_) return;
  // Worked out before the pointer is cleared. The own camera is restored only if the held settings
  // were in force; during a pending switch apply will set it anyway.
  const bool shown = isShowing(*menuCamera_) && !pending_;
  menuCamera_ = nullptr;
  if (shown) applyOwnCamera();
}

void Menu3dBackGroundManager::hideBackground() {
  // Cancels a switch that has not landed, which would otherwise run on the next execute. No fade
  // is started here.
  pending_ = false;
  menuCamera_ = nullptr;
  // With the id at -1, showing the same background again is not mistaken for a repeat and loads it
  // anew.
  currentBackground_ = -1;
  viewerMode_ = false;
  if (background_) {
    background_->requestUnload();
    background_->setCameraActive(false);
  }
  setSceneLook(kLookDefault);
}

bool Menu3dBackGroundManager::isBusy() const {
  const std::int32_t state = background_ ? background_->loadState() : Menu3dBackGround::kIdle;
  // Relies on kRequested, kStartLoad and kLoading lying in this order in the enum, so a new
  // loading state belongs between them. A switch still waiting in pending_ is not counted until
  // apply has passed it on.
  return state >= Menu3dBackGround::kRequested && state <= Menu3dBackGround::kLoading;
}

void Menu3dBackGroundManager::setEffectPosition(std::int32_t variant) {
  if (background_) background_->setEffectPosition(variant);
}

void Menu3dBackGroundManager::setPlacement(const Vector4& placement) {
  // Lasts until the next request, which sets the placement again from the viewer mode.
  if (background_) background_->setPlacement(placement);
}

ovn::math::Vector4 Menu3dBackGroundManager::getCameraEye() const {
  // Without a background the result is the zero vector, which a caller cannot tell from a camera
  // at the origin.
  return background_ ? getCameraUnitEye(background_->cameraUnit()) : Vector4{};
}

ovn::math::Vector4 Menu3dBackGroundManager::getCameraTarget() const {
  return background_ ? getCameraUnitTarget(background_->cameraUnit()) : Vector4{};
}

void Menu3dBackGroundManager::setCameraEye(const Vector4& eye) {
  // Writes to the camera directly and leaves menuCamera_ held, so the next apply replaces this
  // value.
  if (background_) setCameraUnitEye(background_->cameraUnit(), eye);
}

void Menu3dBackGroundManager::setCameraTarget(const Vector4& target) {
  if (background_) setCameraUnitTargetPosition(background_->cameraUnit(), target);
}

void Menu3dBackGroundManager::resetCamera() {
  // The held settings are dropped too, otherwise the next apply could put them back over the
  // defaults.
  menuCamera_ = nullptr;
  if (background_) background_->resetCamera();
}

void Menu3dBackGroundManager::resetCameraUnit() {
  // Unlike resetCamera, this keeps the page's settings held, so a later apply can write them
  // again.
  if (background_) vask::resetCameraUnit(background_->cameraUnit());
}

void Menu3dBackGroundManager::setCameraActive(bool on) {
  if (background_) background_->setCameraActive(on);
}

}  // namespace vask
