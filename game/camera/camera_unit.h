#pragma once
// Camera units: every camera of a stage is a unit derived from
// CameraUnitBase. A unit owns its CameraRecord (where the camera should look
// from and to), a blend state for switching in from the view's camera, and
// the move, shake and sway components. The CameraController creates the
// units (kinds 1 to 8), keeps them in its list and calls the per-frame
// operations below in the order of its pass; code outside the camera holds a
// unit only through a CameraUnitPtr and the free helpers of
// camera_handles.h.
//
// The virtual operations are the 45 slots every kind implements or
// inherits; the base answers as commented (nothing, false, 0 or true).
//
// Threads: the camera pass's thread; handle counts change atomically.

#include <cstdint>
#include <memory>

#include "engine/core/vector_math.h"
#include "game/camera/camera_components.h"
#include "game/camera/camera_params.h"

namespace vask {

// What an owner that places a unit itself asks of the unit's following:
// the follow flag (the unit eases toward the owner's placement), the rate
// it follows at, its roll (radians) and a blend with a zoom (seconds, the
// zoom value). Kept with the unit as given; no kind reads them.
struct CameraFollowSettings {
  bool follow = false;
  float followRate = 0.0f;
  float roll = 0.0f;
  float blendSeconds = 0.0f;
  float zoom = 0.0f;
};

class CameraUnitBase {
public:
  static constexpr std::uint32_t kNameCapacity = 64;

  // The record and blend at their defaults, inactive; name cut to 63
  // characters (null: empty).
  CameraUnitBase(const char* name, std::int32_t kind);
  // Releases the record's target reference and destroys the components.
  virtual ~CameraUnitBase();
  CameraUnitBase(const CameraUnitBase&) = delete;
  CameraUnitBase& operator=(const CameraUnitBase&) = delete;

  // ---- Virtual operations --------------------------------------------------------------------
  // The view's flag word contribution: 0 in every kind.
  virtual std::int32_t accumulateViewFlags(std::int32_t acc, float weight, std::int32_t extra);
  virtual bool setAnimationById(std::uint32_t nameId);  // true
  virtual bool setAnimation(const char* name);          // true
  virtual void update(float dt) = 0;
  virtual void postUpdate(float dt);  // nothing
  virtual void debugDraw() = 0;
  // The controller's pad (turn) switch and then acceptsPadControl
  // (acceptsTurnControl).
  virtual bool isPadControlEnabled() const;
  virtual bool isTurnControlEnabled() const;
  virtual void setPadControl(bool on);   // nothing
  virtual void setTurnControl(bool on);  // nothing
  virtual bool isFinished() const;       // false
  virtual void setLoop(bool on);         // nothing
  // Copies all eight values into the record.
  virtual void setParams(const CameraParams& params);
  virtual void reset();                              // nothing
  virtual void setAngles(float pitch, float yaw);    // nothing
  virtual bool isTurning() const;                    // false
  virtual void resetAngles();                        // nothing
  virtual float getPitch() const;                    // 0
  virtual float getYaw() const;                      // 0
  virtual void startTurn(float seconds, bool byButton);  // nothing
  virtual void resetAngle();                         // nothing
  // Called by setActive: switchedOn is true only when an inactive unit is
  // switched on; the base answers it back.
  virtual bool onActivate(bool switchedOn);
  virtual void onBlendStart(float seconds);  // nothing
  virtual void stop();                       // nothing
  virtual bool acceptsPadControl() const;    // false
  virtual bool acceptsTurnControl() const;   // false
  // The event camera's tagged channels; the base does nothing (false).
  virtual void cancelMove(std::int32_t channel);
  virtual void setEyeMoveGoal(const ovn::math::Vector4& goal, std::int32_t tag);
  virtual void setTargetMoveGoal(const ovn::math::Vector4& goal, std::int32_t tag);
  virtual void startOscillation(float amplitude, float seconds, float speed, float fadeIn, float fadeOut);
  virtual void stopOscillation();
  virtual void startEyeMove(const ovn::math::Vector4& goal, std::int32_t tag, float seconds, std::int32_t curve);
  virtual void startTargetMove(const ovn::math::Vector4& goal, std::int32_t tag, float seconds, std::int32_t curve);
  virtual bool isMoveTagged(std::int32_t channel, std::int32_t tag) const;
  virtual bool isMoving(std::int32_t channel) const;
  virtual void auxOperation(std::int32_t a, std::int32_t b, std::int32_t c);
  virtual void startRollChange(float angle, std::int32_t tag, float seconds, std::int32_t curve);
  virtual void startFovChange(float fov, std::int32_t tag, float seconds, std::int32_t curve);
  virtual void setFocus(const ovn::math::Vector4& focus);
  // The xsca animation player's; the base does nothing (0).
  virtual void setStartTime(float time);
  virtual float getTime() const;
  virtual void setStopTime(float time);
  virtual void setSpeed(float speed);
  virtual float getPlayTime() const;

  // ---- Switching and blending ----------------------------------------------------------------
  // Sets the active flag; onActivate hears true only when an inactive unit
  // is switched on. Returns onActivate's answer.
  bool setActive(bool on);
  // Starts the blend from the camera of the lowest view in the view mask
  // below the controller's view count over seconds (negative: 0); calls
  // onBlendStart. False (nothing done) without such a view or controller.
  bool startBlendFromView(float seconds);
  void setInterpolationMode(std::int32_t mode) { blend_.interpolationMode = mode; }

  // ---- Per-frame operations (the controller's pass) ------------------------------------------
  // Ticks the follow target, runs update unless manual, applies the move
  // component, remembers the eye.
  void frameUpdate(float dt);
  // Clears the target offset, then postUpdate unless manual.
  void lateFrameUpdate(float dt);
  // Shake and sway on the view's combined eye and target (moved in place,
  // unless the result would put them on one point).
  void applyShakeAndSway(float dt, ovn::math::Vector4& eye, ovn::math::Vector4& target);
  // The controller's execute step calls it for every listed unit: nothing.
  void executeStep() {}

  // ---- Accessors -----------------------------------------------------------------------------
  const char* name() const { return name_; }
  std::int32_t kindCode() const { return kindCode_; }
  CameraRecord& record() { return record_; }
  const CameraRecord& record() const { return record_; }
  CameraBlendState& blend() { return blend_; }
  const CameraBlendState& blend() const { return blend_; }
  std::int32_t id() const { return record_.id; }
  std::uint32_t viewMask() const { return record_.viewMask; }
  const ovn::math::Vector4& eye() const { return record_.params.eye; }
  const ovn::math::Vector4& target() const { return record_.params.target; }
  const ovn::math::Vector4& rememberedEye() const { return record_.rememberedEye; }
  void storeRememberedEye() { record_.rememberedEye = record_.params.eye; }
  std::int32_t interpolationMode() const { return blend_.interpolationMode; }
  const ovn::math::Vector4& blendEye() const { return blend_.current.eye; }
  const ovn::math::Vector4& blendTarget() const { return blend_.current.target; }
  float blendFar() const { return blend_.current.far; }
  float blendDuration() const { return blend_.duration; }
  float blendElapsed() const { return blend_.elapsed; }
  void setBlendElapsed(float seconds) { blend_.elapsed = seconds; }
  void stopBlend() { blend_.duration = blend_.elapsed = 0.0f; }
  // elapsed += dt; at or past the duration both become 0. Returns elapsed.
  float advanceBlend(float dt);
  bool isActive() const { return active_; }
  bool isHeld() const { return held_; }
  void setHeld(bool held) { held_ = held; }
  bool isManual() const { return manual_; }
  void setManual(bool on) { manual_ = on; }
  std::int32_t padIndex() const { return padIndex_; }
  void setPadIndex(std::int32_t pad) { padIndex_ = pad; }
  std::int32_t probeMode() const { return probeMode_; }
  void setProbeMode(std::int32_t mode) { probeMode_ = mode; }
  // The placement mode and flags of the last placement its owner gave it
  // (setCameraUnitMode, setCameraUnitEyeAndTarget); 0 until then. No kind
  // reads them.
  std::int32_t mode() const { return mode_; }
  void setMode(std::int32_t mode) { mode_ = mode; }
  std::uint32_t placeFlags() const { return placeFlags_; }
  void setPlaceFlags(std::uint32_t flags) { placeFlags_ = flags; }
  void setWeight(float weight) { record_.weight = weight; }
  float weightSquared() const { return record_.weight * record_.weight; }
  float fovRadians() const { return record_.params.fov * ovn::math::kTwoPi / 360.0f; }
  ovn::WeakHandle getTargetRef() const { return record_.targetRef; }
  void setTargetRef(const ovn::WeakHandle& ref) { record_.targetRef = ref; }

  CameraFollowSettings& followSettings() { return follow_; }
  const CameraFollowSettings& followSettings() const { return follow_; }

  CameraSway& sway() { return sway_; }
  CameraShake& shake() { return shake_; }
  CameraMoveComponent& moves() { return moves_; }
  const CameraMoveComponent& moves() const { return moves_; }

private:
  char name_[kNameCapacity] = {};
  std::int32_t kindCode_;
  CameraRecord record_;
  CameraBlendState blend_;
  bool held_ = false;
  std::int32_t padIndex_ = 0;
  std::int32_t probeMode_ = 0;
  bool active_ = false;
  CameraSway sway_;
  CameraShake shake_;
  CameraMoveComponent moves_;
  bool manual_ = false;
  CameraFollowSettings follow_;
  std::int32_t mode_ = 0;
  std::uint32_t placeFlags_ = 0;
};

// Shared ownership of one unit (the controller's list holds one share, each
// owner's handle another); empty by default. Releasing a handle goes through
// releaseCameraUnit (camera_handles.h), also in its destructor, so a unit
// leaves the controller's list together with its last outside handle.
class CameraUnitPtr {
public:
  CameraUnitPtr() = default;
  explicit CameraUnitPtr(std::shared_ptr<CameraUnitBase> unit) : unit_(std::move(unit)) {}
  CameraUnitPtr(const CameraUnitPtr& other) = default;
  CameraUnitPtr(CameraUnitPtr&& other) noexcept = default;
  CameraUnitPtr& operator=(const CameraUnitPtr& other);
  CameraUnitPtr& operator=(CameraUnitPtr&& other) noexcept;
  ~CameraUnitPtr();

  CameraUnitBase* get() const { return unit_.get(); }
  CameraUnitBase* operator->() const { return unit_.get(); }
  // The use count of the unit's reference block; 0 for an empty handle.
  long useCount() const { return unit_.use_count(); }
  explicit operator bool() const { return unit_ != nullptr; }
  std::weak_ptr<CameraUnitBase> weak() const { return unit_; }
  // Drops this share without the list check of releaseCameraUnit.
  void dropShare() { unit_.reset(); }

  // The unit's follow settings (CameraFollowSettings). Nothing for an empty
  // handle.
  void setFollowRate(float rate) const {
    if (unit_) unit_->followSettings().followRate = rate;
  }
  void setRoll(float radians) const {
    if (unit_) unit_->followSettings().roll = radians;
  }
  void setBlendAndZoom(float seconds, float zoom) const {
    if (!unit_) return;
    unit_->followSettings().blendSeconds = seconds;
    unit_->followSettings().zoom = zoom;
  }

private:
  std::shared_ptr<CameraUnitBase> unit_;
};

// A reference that looks a unit up without keeping it alive.
using CameraUnitRef = std::weak_ptr<CameraUnitBase>;

}  // namespace vask
