#pragma once
// Camera units and their handles. Every camera of a stage is a camera unit
// (CameraUnitBase): where a camera should look from and to, and whether it
// is switched on. Code outside the camera subsystem holds a unit only
// through a CameraUnitPtr, a shared handle, and calls the free helpers
// below on it; every helper accepts an empty handle and then does nothing.
//
// Built so far: the unit's active switch with the blend it starts, the
// handle and the activate and release helpers. The controller, its list of
// units, the unit kinds and their records come with the camera controller.
//
// Threads: the task tree's thread.

#include <memory>

namespace vask {

class CameraUnitBase {
public:
  CameraUnitBase() = default;
  virtual ~CameraUnitBase() = default;
  CameraUnitBase(const CameraUnitBase&) = delete;
  CameraUnitBase& operator=(const CameraUnitBase&) = delete;

  bool isActive() const { return active_; }
  // Seconds of the blend from the view's camera started when the unit was
  // last switched on.
  float blendDuration() const { return blendDuration_; }

  // Sets the active flag; onActivate hears true only when an inactive unit
  // is switched on. Returns onActivate's answer.
  bool setActive(bool on);
  // Starts the blend from the view's current camera over seconds (negative
  // counts as 0); true.
  bool startBlendFromView(float seconds);

protected:
  virtual bool onActivate(bool switchedOn) { return switchedOn; }

private:
  bool active_ = false;
  float blendDuration_ = 0.0f;
};

// Shared ownership of one unit; empty by default.
class CameraUnitPtr {
public:
  CameraUnitPtr() = default;
  explicit CameraUnitPtr(std::shared_ptr<CameraUnitBase> unit) : unit_(std::move(unit)) {}

  CameraUnitBase* get() const { return unit_.get(); }
  long useCount() const { return unit_.use_count(); }
  explicit operator bool() const { return unit_ != nullptr; }
  void reset() { unit_.reset(); }

private:
  std::shared_ptr<CameraUnitBase> unit_;
};

// Switches the handle's unit on (blending from the current view over
// seconds) or off. False for an empty handle; else, switching off, the
// unit's onActivate answer, switching on, the blend's.
bool activateCameraUnit(const CameraUnitPtr& handle, bool on, float seconds);
// Drops the handle's share of its unit; the handle becomes empty.
void releaseCameraUnit(CameraUnitPtr& handle);

}  // namespace vask
