#pragma once
// CameraController: the one camera manager of the program, a permanent
// system task under the top-priority task and a global singleton. It owns
// every camera unit, keeps one view per render screen (at most four) and,
// once per frame before the draw phase (RootTask's draw control calls
// updateFrame), turns the active units into one camera per view: it updates
// the units, steps their blends, keeps their eyes out of walls, combines the
// units of each view by priority and weight, lets them add shake and sway,
// hands each view's camera to the renderer and moves the sound listener.
//
// It creates the camera database and reads the common camera parameters
// from it once loaded; its query step (the load) creates the default free
// unit "DEF_FREE".
//
// View masks use bit n for view n. Priorities: a smaller number wins a view;
// 99999 is the default. Unit ids start at 2 and are never 0.
//
// Threads: the main task thread (task steps and updateFrame).

#include <cstdint>
#include <memory>

#include "engine/app/root_task.h"
#include "engine/app/task_base.h"
#include "engine/core/load/json_core.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/render/frame/render_camera.h"
#include "game/camera/camera_command_list.h"
#include "game/camera/camera_params.h"
#include "game/camera/camera_unit.h"

namespace vask {

struct UserCameraOptions;
class CameraTargetOwner;
class CameraUnitFREE;

struct CameraView {
  // Eye and target before the units' shake and sway of this frame.
  ovn::math::Vector4 baseEye;
  ovn::math::Vector4 baseTarget;
  // The smallest priority among the active units bound to the view this
  // frame (99999 when none).
  std::int32_t topPriority = kCameraDefaultPriority;
  // Units that contributed to the view this frame.
  std::int32_t unitCount = 0;
  // The contributing units' flag words (every kind gives 0).
  std::int32_t flags = 0;
  ovn::RenderCamera camera{true};
};

// The common camera parameters: 35 consecutive 32-bit words. Words 0-2, 4,
// 5, 8 and 9 come from the camera database at load (0 when it lacks them);
// the others keep these defaults.
struct CameraCommonParameters {
  float defaultFov = 43.0f;      // 0: degrees
  float heroFov = 43.0f;         // 1: degrees
  float modeTwoFov = 43.0f;      // 2: degrees (resetCameraUnitUpAndFov mode 2)
  float eventWord = 0.0f;        // 3
  float maxPitch = 0.0f;         // 4: degrees
  float minPitch = 0.0f;         // 5: degrees
  float yawFollowSpeed = 40.0f;  // 6: degrees per second
  float unusedWord = 0.0f;       // 7
  float defaultPitch = 0.0f;     // 8: degrees
  float initialYaw = 0.0f;       // 9: degrees
  std::uint8_t pitchReturn = 1;  // 10: low byte
  std::uint8_t yawFollow = 0;    // 10: high byte
  std::uint8_t spare[2] = {0, 0};
  float eyeProbeRadius = 0.1f;  // 11
  float followFrameWidth = 0.0f;   // 12: fraction of the screen
  float followFrameHeight = 0.0f;  // 13
  float distanceFactor = 1.0f;     // 14
  float lookHeightLift = 1.1f;     // 15
  float followRate = 9.0f;         // 16
  float lookHeightNear = 3.0f;     // 17
  float springStiffness = 300.0f;  // 18
  float springDamping = 40.0f;     // 19
  float closeRadius = 3.0f;        // 20
  float lookReachRange = 0.0f;     // 21
  float lookLiftFactor = 0.45f;    // 22
  float nearDistanceFactor = 1.3f;     // 23
  float automaticTurnSeconds = 1.5f;   // 24
  float heightDifferenceFactor = 0.2f;     // 25
  float heightDifferenceThreshold = 1.5f;  // 26
  float eyeHeightPerDistance = 1.3f;       // 27
  float eyeFollowRate = 0.7f;              // 28
  float deadHoldTime = 2.0f;    // 29: seconds
  float deadSlowMotion = 0.1f;  // 30
  float shakeFalloffNear = 10.0f;  // 31
  float shakeFalloffFar = 50.0f;   // 32
  float eyeSmoothDistance = 0.0f;  // 33
  float eyeSmoothFactor = 0.2f;    // 34

  // Word n (0 to 34) as a float (word 10 as its raw bits); 0 outside.
  float word(std::int32_t n) const;
};
static_assert(sizeof(CameraCommonParameters) == 35 * 4);

// The user's camera options as the play and event units read them.
struct CameraControlOptions {
  std::uint8_t optionFlagA = 0;  // reverse horizontal camera input
  std::uint8_t optionFlagB = 0;  // reverse vertical camera input
  float optionValueA = 0.0f;     // horizontal mouse sensitivity
  float optionValueB = 0.0f;     // vertical mouse sensitivity
  std::uint8_t optionFlagC = 0;  // the mouse turns the camera
  float speedA = 3.0f;           // horizontal turn speed, radians per second
  float speedB = 2.5f;           // vertical turn speed, radians per second
  float optionValueC = 0.5f;     // stick sensitivity
  float optionValueD = 0.7f;     // camera distance option
  std::uint8_t actorFlag = 0;
};

// A blend interpolator: steps a unit's blend from the view's camera at the
// blend's start toward the unit's own params. The base only sets the
// elapsed time to 0.
class CameraInterpolator {
public:
  virtual ~CameraInterpolator() = default;
  virtual void step(CameraUnitBase& unit, float dt);
};

class CameraController final : public ovn::TaskBase, public ovn::RootTask::CameraControllerHook {
public:
  static constexpr std::int32_t kMaxViews = 4;
  static constexpr std::int32_t kInterpolatorLinear = 0;
  static constexpr std::int32_t kInterpolatorSphereLinear = 1;
  static constexpr std::int32_t kInterpolatorLinearUp = 2;

  // Does nothing when the instance exists or parent is null; else creates
  // it (tag "CameraController") and installs it as the root task's camera
  // controller. Its views are one per screen of the render manager (screens
  // < 0), or as many as screens says (tools without a renderer).
  static void createInstance(ovn::TaskBase* parent, std::int32_t screens = -1);
  static CameraController* getInstance();
  // The views for a render manager with screens screens: 1 to 4 (no render
  // manager, or none yet: 1).
  static std::int32_t viewCountForScreens(std::int32_t screens);
  // Advances an id counter; a counter that wraps to 0 becomes 1. Returns the
  // new value (the new unit's id).
  static std::uint32_t nextUnitId(std::uint32_t& counter);

  ~CameraController() override;

  // ---- Task steps ----------------------------------------------------------------------------
  // The load: waits for the camera database, reads the common parameters,
  // creates "DEF_FREE" (switched off), then answers true three queries later.
  bool query() override { return load(); }
  void execute(float dt) override;
  void postExecutePaused(float dt) override { pausedDeltaTime_ = dt; }
  // The camera pass; frozen by the pause state only free units move.
  void updateFrame(float dt) override;

  // ---- Units ---------------------------------------------------------------------------------
  // Creates a unit of kind (1 to 8) named name for view (0 to viewCount - 1),
  // switched off, with the view's camera as its record; appends it to the
  // list and copies the handle into out. False (out emptied) for a kind or
  // view outside those ranges.
  bool createUnit(CameraUnitPtr& out, const char* name, std::int32_t kind, std::int32_t priority,
                  std::int32_t interpolationMode, std::int32_t view);
  // Erases the first list item whose unit has the unit's id.
  void removeUnit(const CameraUnitRef& unit);
  // A weak reference to the first unit with id (empty when none).
  CameraUnitRef findUnit(std::int32_t id) const;
  void setUnitsHeld(std::uint32_t viewMask, bool held);
  // Switches on the units of the view's smallest priority (active or not),
  // each blending in over seconds.
  void restartViewBlend(std::int32_t view, float seconds);
  // The unit takes the camera of its first view.
  void copyViewToUnit(const CameraUnitPtr& handle);
  // Whether id is the unit of the smallest priority bound to the view (first
  // in list order on ties).
  bool isTopUnitOfView(std::int32_t view, std::int32_t id) const;
  // The current camera unit: the active unit of the smallest priority
  // bound to view 0 (first in list order on ties); empty when none is.
  CameraUnitPtr currentUnit() const;
  std::uint32_t unitCount() const { return units_.count(); }
  CameraUnitBase* unitAt(std::uint32_t index) const { return units_[index].get(); }

  // ---- The default free unit -----------------------------------------------------------------
  const CameraUnitPtr& defaultUnit() const { return defaultUnit_; }
  void deactivateDefaultUnit();
  bool activateDefaultUnit(bool copyView);
  bool getDefaultUnitRecord(CameraParams& out) const;
  // Sets params.fov2 = params.fov (in the caller's copy too) first.
  bool setDefaultUnitRecord(CameraParams& params);
  // Stores value in the default unit's mode word (for the debug tools; the
  // unit does not read it). The unit, null without one.
  CameraUnitFREE* setDefaultUnitMode(std::int32_t value);
  // The free unit's movement speed step (CameraUnitFREE::setSpeedStep);
  // nothing without the unit.
  void setFreeCameraSpeed(std::int32_t step);

  // ---- Control switches ----------------------------------------------------------------------
  // id 0: the controller's own switch; another id: that unit's.
  void setPadControl(bool on, std::int32_t id);
  void setTurnControl(bool on, std::int32_t id);
  // The player's own control of the camera: the controller's pad and turn
  // switches together (a scene switches them off while it steers the
  // player).
  void setPlayerControl(bool on) {
    setPadControl(on, 0);
    setTurnControl(on, 0);
  }
  bool isPadControlEnabled(std::int32_t id) const;
  bool isTurnControlEnabled(std::int32_t id) const;

  // ---- Views (an index outside 0 to viewCount - 1 is clamped) --------------------------------
  std::int32_t viewCount() const { return viewCount_; }
  const CameraView& view(std::int32_t n) const { return views_[clampView(n)]; }
  const ovn::math::Vector4& getViewEye(std::int32_t n) const { return view(n).camera.eye_; }
  const ovn::math::Vector4& getViewTarget(std::int32_t n) const { return view(n).camera.target_; }
  const ovn::RenderCamera& getViewCamera(std::int32_t n) const { return view(n).camera; }
  // Normalised (target - eye); (0, 0, 1) when they coincide.
  ovn::math::Vector4 getViewDirection(std::int32_t n) const;
  // Eye, target, up, field of view (degrees), near and far of the view;
  // target offset and second field of view are left as they are.
  void getViewRecord(std::int32_t n, CameraParams& out) const;
  void setViewRecord(std::int32_t n, const CameraParams& params);
  void setViewEyeAndTarget(const ovn::math::Vector4& eye, const ovn::math::Vector4& target, std::int32_t n);
  // False outside the views; else whether a unit contributed this frame.
  bool isViewActive(std::int32_t n) const;
  // The follow placement of the target behind reference: out points (eye,
  // target) at the target's camera distance behind its yaw, out angles
  // (pitch, yaw). Returns the distance with points asked, 0 without, -1
  // (nothing written) when the target is gone.
  float getFollowPlacement(const ovn::WeakHandle& reference, ovn::math::Vector4* outPoints,
                           ovn::math::Vector4* outAngles) const;

  // ---- Parameters and options ----------------------------------------------------------------
  // 43 degrees in radians.
  static float getDefaultFov();
  const CameraCommonParameters& commonParameters() const { return common_; }
  CameraCommonParameters& commonParameters() { return common_; }
  const CameraControlOptions& controlOptions() const { return options_; }
  // Maps the user's camera options; every value is clamped to 0..1 (NaN: 0).
  void applyCameraOptions(const UserCameraOptions& options);
  void resetCameraOptions();
  void readCommonParameters();

  // ---- Default xsca list ---------------------------------------------------------------------
  // The camera database's animation names, registered in the XscaPool as
  // "XscaCameraDefault" (one more use when it is there); nothing for none.
  static constexpr const char* kDefaultXscaList = "XscaCameraDefault";
  void loadDefaultXscaList();
  bool isDefaultXscaListLoading() const;
  void releaseDefaultXscaList();
  std::uint32_t xscaListId() const { return xscaListId_; }

  // ---- Camera command list ------------------------------------------------------------------
  // True while the list's handle loads; otherwise parses the loaded
  // document into the list (nothing without one) and releases the handle.
  // Who requests the file, and when, is the caller's: without a request the
  // list stays empty and command units find no programs.
  bool loadCommandList();
  ovn::LH_Json& commandListHandle() { return commandListHandle_; }
  CameraCommandList& commandList() { return commandList_; }
  // The first program named by nameId, or null.
  const CameraCommand* findCommand(std::uint32_t nameId) const { return vask::findCommand(commandList_, nameId); }

  // ---- Effects -------------------------------------------------------------------------------
  // Plays the effect named name on owner (no model) and runs it ahead by
  // preRoll seconds in steps of 1/30 s; its instance id, -1 when not found.
  std::int32_t playEffect(const void* owner, const char* name, std::int32_t unused, float preRoll);
  void pauseEffect(const void* owner, std::int32_t id, bool paused);
  void stopEffect(const void* owner, std::int32_t id, bool atOnce);

  std::int32_t loadState() const { return loadState_; }

private:
  CameraController(ovn::TaskBase* parent, std::int32_t screens);

  bool load();
  // Within the views in use and, whatever viewCount_ holds, within the array.
  std::int32_t clampView(std::int32_t n) const {
    const std::int32_t last = (viewCount_ < kMaxViews ? viewCount_ : kMaxViews) - 1;
    if (n > last) n = last;
    return n < 0 ? 0 : n;
  }
  CameraUnitBase* findUnitPtr(std::int32_t id) const;

  void updateUnits(float dt);
  void updateFrozen(float dt);
  void updateTopPriorities();
  void stepBlends(float dt);
  void correctEyes();
  void combineViews();
  void postProcessViews(float dt);
  void publishViews();

  CameraView views_[kMaxViews];
  std::int32_t viewCount_ = 1;
  std::uint32_t unitIdCounter_ = 1;
  CameraUnitPtr defaultUnit_;
  ovn::SimpleVector<std::shared_ptr<CameraUnitBase>> units_;
  ovn::SimpleVector<CameraInterpolator*> interpolators_;
  std::uint32_t controlSwitches_ = 0;
  std::uint32_t xscaListId_ = 0;
  ovn::LH_Json commandListHandle_;
  CameraCommandList commandList_;
  CameraUnitPtr emptyUnit_;
  CameraCommonParameters common_;
  CameraControlOptions options_;
  float pausedDeltaTime_ = 0.0f;
  std::int32_t loadState_ = 0;
};

// The controller's common parameters and camera options, or their defaults
// while no controller exists (what the unit kinds read every frame).
const CameraCommonParameters& currentCameraParameters();
const CameraControlOptions& currentCameraOptions();

}  // namespace vask
