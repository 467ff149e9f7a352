#pragma once
// CameraFader: a small task that owns a list of camera units for one owner
// (the event runtime's shared camera actor), creates them under one
// priority, follow target and view, and switches between them with blends.
// It never updates its units itself: the controller does.
//
// Threads: the main task thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "game/camera/camera_unit.h"

namespace vask {

struct CameraFaderEntry {
  CameraUnitPtr unit;  // released with releaseCameraUnit when the entry goes
};

class CameraFader : public ovn::TaskBase {
public:
  // A task "CameraFader" under parent; its query succeeds at once.
  explicit CameraFader(ovn::TaskBase* parent);
  ~CameraFader() override;

  bool query() override { return true; }

  // Without a controller drops target and returns false. Otherwise keeps the
  // four values and, unless skipDefaultUnits, adds an event unit (entry 0)
  // and an xsca unit (entry 1); current 0; true.
  bool setup(std::int32_t priority, const ovn::WeakHandle& target, float blendSeconds, std::int32_t viewIndex,
             bool skipDefaultUnits);
  // A unit "FADER" of kind with the fader's priority, view and target,
  // switched off; the new entry's index (-1 when the controller refused it).
  std::int32_t addUnit(std::int32_t kind, std::int32_t interpolationMode);
  // index < 0 means current; otherwise current = index. Past the entries: the
  // empty handle. With switchUnits and an index other than the previous
  // current, every other unit is switched off and this one on with a blend
  // over seconds.
  const CameraUnitPtr& selectUnit(std::int32_t index, float seconds, bool switchUnits);
  void setUnitWeight(std::int32_t index, float weight);
  // removeCameraUnit on every entry's unit, then the entries go.
  void clear();

  std::uint32_t entryCount() const { return entries_.count(); }
  std::int32_t current() const { return current_; }
  std::int32_t priority() const { return priority_; }
  float blendSeconds() const { return blendSeconds_; }

private:
  ovn::SimpleVector<CameraFaderEntry> entries_;
  CameraUnitPtr emptyUnit_;
  std::int32_t priority_ = 99999;
  ovn::WeakHandle target_;
  float blendSeconds_ = 0.0f;
  std::int32_t viewIndex_ = 0;
  std::int32_t current_ = 0;
};

}  // namespace vask
