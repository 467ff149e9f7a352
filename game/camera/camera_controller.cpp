/*
 * Keeps the game's camera units in one list and turns them each frame into one render camera per
 * view. updateFrame drives the pass: units update themselves, running blends advance, eyes are
 * corrected into finalEye, and each view then sums its top-priority active units by weight, adds
 * shake and sway, and goes out to the renderer, with view 0 also placing the sound listener. The
 * steps share the unit records, the blend states and each view's topPriority, so their order
 * matters. Records hold the field of view in degrees while render cameras hold radians, so copies
 * between them convert. load() has to be called repeatedly until it returns true.
 */
#include "game/camera/camera_controller.h"

#include <cmath>
#include <cstring>

#include "engine/app/boot_pools.h"
#include "engine/core/matrix.h"
#include "engine/core/tagged_object.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "game/camera/camera_animation_list.h"
#include "game/camera/camera_ease.h"
#include "game/camera/camera_geometry.h"
#include "game/camera/camera_handles.h"
#include "game/camera/camera_unit_kinds.h"
#include "game/camera/target_point.h"
#include "game/database/camera_db.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/save/user_camera_options.h"
#include "game/sound/sound_manager.h"

namespace vask {

using ovn::math::kPi;
using ovn::math::kTwoPi;
using ovn::math::Vector4;

namespace {

// Set by createInstance and cleared by the destructor. The free functions below test it, so they
// can be called while no controller exists.
CameraController* instance = nullptr;

using ovn::math::kDegreesToRadians;
using ovn::math::kRadiansToDegrees;
constexpr std::uint32_t kPadSwitch = 1;
constexpr std::uint32_t kTurnSwitch = 2;

float controllerClamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN gives 0

Vector4 xyz(const Vector4& v) { return Vector4{v.x, v.y, v.z, 0.0f}; }

// Begins every interpolator's step: advances the blend and reports the time
// x and the (possibly ended, so zeroed) duration D the values are computed
// with.
void advance(CameraBlendState& blend, float dt, float& x, float& d) {
  // x keeps the unclamped time even when the blend ends. With elapsed 0.98, dt 0.04 and duration
  // 1.0, x is 1.02, so duration and elapsed become 0 and d is reported as 0.
  x = blend.elapsed + dt;
  if (blend.duration <= x) {
    // A zero duration is how the rest of the pass recognises a finished blend: correctEyes and
    // combineViews then read the record's own params instead of blend.current.
    blend.duration = 0.0f;
    blend.elapsed = 0.0f;
  } else {
    blend.elapsed = x;
  }
  d = blend.duration;
}

// Eases eye, target, up and field of view separately, so the eye travels in a straight line. One
// class serves two list entries, which differ in whether up is blended.
class LinearInterpolator final : public CameraInterpolator {
public:
  explicit LinearInterpolator(bool keepUp) : keepUp_(keepUp) {}
  void step(CameraUnitBase& unit, float dt) override {
    CameraBlendState& blend = unit.blend();
    float x = 0.0f, d = 0.0f;
    advance(blend, dt, x, d);
    // The end pose is read from the record on each step, not stored when the blend starts, so a
    // unit that keeps moving is followed to wherever it is now.
    const CameraParams& end = unit.record().params;
    blend.current.eye = easeVector(kEaseQuadInOut, blend.start.eye, end.eye, x, d);
    blend.current.target = easeVector(kEaseQuadInOut, blend.start.target, end.target, x, d);
    // With keepUp_ set, blend.current.up is left as it was before this step.
    if (!keepUp_) blend.current.up = easeVector(kEaseQuadInOut, blend.start.up, end.up, x, d);
    blend.current.fov = easeScalarQuadInOut(blend.start.fov, end.fov, x, d);
  }

private:
  bool keepUp_;
};

// The eye swings around the moving target instead of cutting through it.
class SphereLinearInterpolator final : public CameraInterpolator {
public:
  void step(CameraUnitBase& unit, float dt) override {
    CameraBlendState& blend = unit.blend();
    float x = 0.0f, d = 0.0f;
    advance(blend, dt, x, d);
    const CameraParams& end = unit.record().params;
    // Only the direction is turned here. The length is eased separately below, so the eye can
    // swing and change its distance at the same time.
    const Vector4 startDir = xyz(blend.start.target - blend.start.eye);
    const Vector4 endDir = xyz(end.target - end.eye);
    const float ls = std::sqrt(ovn::math::dot3Scalar(startDir, startDir));
    const float le = std::sqrt(ovn::math::dot3Scalar(endDir, endDir));
    const Vector4 dir = slerpDirection(startDir, endDir, x, d);
    const Vector4 up = slerpDirection(blend.start.up, end.up, x, d);
    // The double cross product removes the part of up that lies along dir, leaving up at right
    // angles to the view. The two slerps run independently and do not guarantee that by
    // themselves.
    blend.current.up = ovn::math::cross3(dir, ovn::math::cross3(up, dir));
    blend.current.target = easeVector(kEaseQuadInOut, blend.start.target, end.target, x, d);
    blend.current.fov = easeScalarQuadInOut(blend.start.fov, end.fov, x, d);
    // The eye-to-target distance is eased as a number: going from 4 to 8, an eased fraction of one
    // half gives 6. Easing the two eye points instead would shorten the distance in the middle of
    // a wide turn.
    const float distance = easeScalarQuadInOut(ls, le, x, d);
    const Vector4& t = blend.current.target;
    // The eye is rebuilt backwards from the eased target, so target and distance must be computed
    // first.
    blend.current.eye = Vector4{t.x - distance * dir.x, t.y - distance * dir.y, t.z - distance * dir.z, t.w};
  }
};

}  // namespace

// The base step computes no pose; it just puts the unit's elapsed blend time back to zero.
void CameraInterpolator::step(CameraUnitBase& unit, float) { unit.setBlendElapsed(0.0f); }

float CameraCommonParameters::word(std::int32_t n) const {
  // The block is read as 35 four-byte words, so valid indices are 0 to 34 and the last one covers
  // bytes 136 to 139. Any other index gives 0 instead of reading past the object.
  if (n < 0 || n >= 35) return 0.0f;
  float value = 0.0f;
  // The copy reads the bytes as a float without breaking the aliasing rules.
  std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(this) + 4 * n, 4);
  return value;
}

// ---- Creation --------------------------------------------------------------------------------------

void CameraController::createInstance(ovn::TaskBase* parent, std::int32_t screens) {
  // A second call changes nothing, even with another parent or screen count.
  if (instance || !parent) return;
  instance = new ("CameraController") CameraController(parent, screens);
  ovn::RootTask::setCameraController(instance);
}

CameraController* CameraController::getInstance() { return instance; }

const CameraCommonParameters& currentCameraParameters() {
  // The static object lets the function return a valid reference before the controller is created
  // and after it is destroyed.
  static const CameraCommonParameters defaults;
  return instance ? instance->commonParameters() : defaults;
}

const CameraControlOptions& currentCameraOptions() {
  static const CameraControlOptions defaults;
  return instance ? instance->controlOptions() : defaults;
}

std::int32_t CameraController::viewCountForScreens(std::int32_t screens) {
  // There is at least one view, so view 0 can be used without a check: 0 screens give 1 view, and
  // anything above kMaxViews gives kMaxViews.
  return screens < 1 ? 1 : (screens > kMaxViews ? kMaxViews : screens);
}

std::uint32_t CameraController::nextUnitId(std::uint32_t& counter) {
  ++counter;
  // Zero is skipped on wrap-around because the pad and turn switches use id 0 to mean the
  // controller itself, not a unit.
  if (counter == 0) counter = 1;
  return counter;
}

float CameraController::getDefaultFov() { return 43.0f * kDegreesToRadians; }

CameraController::CameraController(ovn::TaskBase* parent, std::int32_t screens)
    : ovn::TaskBase(parent, "CameraController", 0, 0) {
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  // A negative count means that the render manager is asked. Without one the count is 0, which
  // viewCountForScreens raises to a single view.
  if (screens < 0) screens = render ? render->getScreenCount() : 0;
  viewCount_ = viewCountForScreens(screens);
  ovn::Screen* screen = render ? render->getCurrentScreen() : nullptr;
  for (std::int32_t n = 0; n < viewCount_; ++n) {
    CameraView& view = views_[n];
    // Each view begins as a copy of the current screen's camera 0, and the fields set below then
    // replace part of it.
    if (screen) view.camera = screen->getCamera(0);
    view.camera.viewMode_ = ovn::RenderCamera::kLookAt;
    view.camera.near_ = 0.2f;
    view.camera.far_ = 1500.0f;
    view.camera.setFov(getDefaultFov());
    view.camera.eye_ = Vector4{0.0f, 1.0f, -1.0f, view.camera.eye_.w};
    view.camera.target_ = Vector4{};
    view.unitCount = 0;
  }
  controlSwitches_ |= kPadSwitch | kTurnSwitch;
  ovn::memory::MemoryAllocator* heap = ovn::memory::getHeap(0);
  // The push order is part of the interface: stepBlends uses a unit's interpolation mode directly
  // as an index into this list. Inserting or reordering entries would change the blend of existing
  // units.
  interpolators_.push(ovn::memory::createTagged<LinearInterpolator>("LINEAR", heap, false));
  interpolators_.push(ovn::memory::createTagged<SphereLinearInterpolator>("SphereLINEAR", heap));
  interpolators_.push(ovn::memory::createTagged<LinearInterpolator>("LINEARUp", heap, true));
  CameraDB::createInstance();
  ovn::XscaPool::setListCreator(&createCameraAnimationList);
}

CameraController::~CameraController() {
  // eraseAt lowers the count but leaves the old last slot filled, so that slot is reset by hand.
  // With three units, the first round brings the count to 2 and clears slot 2.
  while (units_.count() > 0) {
    units_.eraseAt(0);
    units_[units_.count()].reset();
  }
  CameraDB::destroyInstance();
  releaseDefaultXscaList();
  // Both global pointers are cleared only if they still point to this object, so destroying one
  // controller cannot unregister another.
  if (instance == this) instance = nullptr;
  if (ovn::RootTask::cameraController() == this) ovn::RootTask::setCameraController(nullptr);
  for (CameraInterpolator*& interpolator : interpolators_) ovn::memory::destroyTagged(interpolator);
}

// ---- Load ------------------------------------------------------------------------------------------

bool CameraController::load() {
  // Each call does at most one step and returns false until state 3 is reached. Even with nothing
  // to wait for, the first three calls return false and the fourth returns true.
  switch (loadState_) {
    case 0: {
      CameraDB* db = CameraDB::getInstance();
      // The database has to finish first, because the common parameters and the list of names
      // below are read from it.
      if (db && db->updateLoading()) return false;
      readCommonParameters();
      // The default unit starts with priority 2 on view 0. It is switched off straight away and
      // waits for activateDefaultUnit.
      createUnit(defaultUnit_, "DEF_FREE", kCameraFree, 2, kInterpolatorLinear, 0);
      deactivateDefaultUnit();
      loadDefaultXscaList();
      loadState_ = 1;
      return false;
    }
    case 1:
      // An id of 0 means no list was requested, so there is nothing to wait for.
      if (xscaListId_ != 0 && isDefaultXscaListLoading()) return false;
      loadState_ = 2;
      return false;
    case 2:
      loadState_ = 3;
      return false;
    default:
      return true;
  }
}

void CameraController::readCommonParameters() {
  const CameraDB* db = CameraDB::getInstance();
  // Without a database the fields keep the values they already had.
  if (!db) return;
  common_.defaultFov = db->getCommonParameter(0);
  common_.heroFov = db->getCommonParameter(1);
  common_.modeTwoFov = db->getCommonParameter(2);
  common_.maxPitch = db->getCommonParameter(3);
  common_.minPitch = db->getCommonParameter(4);
  common_.defaultPitch = db->getCommonParameter(8);
  common_.initialYaw = db->getCommonParameter(9);
}

void CameraController::loadDefaultXscaList() {
  const CameraDB* db = CameraDB::getInstance();
  ovn::XscaPool* pool = ovn::XscaPool::getInstance();
  if (!db || !pool) return;
  ovn::SimpleVector<const char*> names;
  // The names end at the first null, so a gap in the table would hide the entries after it.
  for (std::int32_t i = 0; const char* name = db->getXscaName(i); ++i) names.push(name);
  // With no names xscaListId_ stays as it was, normally 0, and the loading and release code then
  // treats the list as absent.
  if (names.count() == 0) return;
  xscaListId_ = pool->add(kDefaultXscaList, names.data(), names.count());
}

bool CameraController::isDefaultXscaListLoading() const {
  const ovn::XscaPool* pool = ovn::XscaPool::getInstance();
  return xscaListId_ != 0 && pool && pool->isLoading(xscaListId_);
}

void CameraController::releaseDefaultXscaList() {
  if (xscaListId_ != 0) {
    if (ovn::XscaPool* pool = ovn::XscaPool::getInstance()) pool->release(xscaListId_);
  }
  // Clearing the id makes a second release do nothing.
  xscaListId_ = 0;
}

bool CameraController::loadCommandList() {
  // The result is the reverse of load(): true means still loading, false means the list has been
  // parsed.
  if (commandListHandle_.isLoading()) return true;
  // Parsing must come before the release, since root() is obtained through the handle that is
  // given up on the next line.
  parseCommandList(commandList_, commandListHandle_.root());
  commandListHandle_.release(false);
  return false;
}

void CameraController::execute(float) {
  // This step reaches every unit, including inactive and held ones, and ignores the time argument.
  // The camera work of a frame runs separately in updateFrame.
  for (std::uint32_t i = 0; i < units_.count(); ++i) units_[i]->executeStep();
}

// ---- Units -----------------------------------------------------------------------------------------

bool CameraController::createUnit(CameraUnitPtr& out, const char* name, std::int32_t kind, std::int32_t priority,
                                  std::int32_t interpolationMode, std::int32_t view) {
  // A kind without a class or a view the controller does not keep would
  // make a unit no pass can serve: refused.
  if (kind < kCameraFree || kind > kCameraViewer || view < 0 || view >= viewCount_) {
    // The caller's handle is emptied on refusal, so it cannot go on naming an earlier unit.
    out = CameraUnitPtr();
    return false;
  }
  CameraUnitBase* made = createCameraUnitOfKind(kind, name);
  if (!made) {
    out = CameraUnitPtr();
    return false;
  }
  // The custom deleter sends the unit to destroyCameraUnit when the last share goes, rather than
  // to plain delete.
  std::shared_ptr<CameraUnitBase> unit(made, &destroyCameraUnit);
  CameraRecord& record = unit->record();
  record.id = static_cast<std::int32_t>(nextUnitId(unitIdCounter_));
  // The bit is added to the mask, not assigned, so bits that the unit's own construction set
  // remain.
  record.viewMask |= 1u << view;
  record.kind = kind;
  record.priority = priority;
  // The unit starts from the pose its view has now, so it does not jump if it is activated before
  // receiving one of its own.
  const ovn::RenderCamera& camera = views_[view].camera;
  record.params.eye = camera.eye_;
  record.params.target = camera.target_;
  record.params.up = camera.up_;
  record.params.fov = camera.fov_ * kRadiansToDegrees;
  record.params.near = camera.near_;
  record.params.far = camera.far_;
  unit->setInterpolationMode(interpolationMode);
  // The list takes its share before the local pointer is moved into out; the other order would
  // push an empty pointer. The list's share keeps the unit alive after the caller drops its
  // handle, until removeUnit.
  units_.push(unit);
  out = CameraUnitPtr(std::move(unit));
  return true;
}

void CameraController::removeUnit(const CameraUnitRef& ref) {
  // The locked copy keeps the unit alive through the search, even once the list has dropped its
  // share.
  const std::shared_ptr<CameraUnitBase> unit = ref.lock();
  if (!unit) return;
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    if (units_[i]->id() != unit->id()) continue;
    units_.eraseAt(i);
    // eraseAt leaves the old last slot as it was: drop that share.
    units_[units_.count()].reset();
    return;
  }
}

// The raw pointer carries no ownership. Use it at once and do not keep it across a call that may
// remove units.
CameraUnitBase* CameraController::findUnitPtr(std::int32_t id) const {
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    if (units_[i]->id() == id) return units_[i].get();
  }
  return nullptr;
}

CameraUnitRef CameraController::findUnit(std::int32_t id) const {
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    if (units_[i]->id() == id) return units_[i];
  }
  return CameraUnitRef();
}

// Mask bits at or above viewCount_ are ignored. A unit that belongs to several selected views is
// set more than once to the same value.
void CameraController::setUnitsHeld(std::uint32_t viewMask, bool held) {
  for (std::int32_t n = 0; n < viewCount_; ++n) {
    if (!(viewMask & (1u << n))) continue;
    for (std::uint32_t i = 0; i < units_.count(); ++i) {
      if (units_[i]->viewMask() & (1u << n)) units_[i]->setHeld(held);
    }
  }
}

// The first pass finds the lowest priority number among the view's units, the second restarts each
// unit that has it. Priorities 5, 3 and 3 restart both units with 3. Inactive units count here,
// unlike in updateTopPriorities, because the chosen ones are activated.
void CameraController::restartViewBlend(std::int32_t view, float seconds) {
  if (view < 0 || view >= viewCount_) return;
  const std::uint32_t bit = 1u << view;
  std::int32_t top = kCameraDefaultPriority;
  bool found = false;
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    const CameraUnitBase& unit = *units_[i];
    if (!(unit.viewMask() & bit)) continue;
    // The found flag lets the first unit set the value even when its priority number is above
    // kCameraDefaultPriority.
    if (!found || unit.record().priority < top) top = unit.record().priority;
    found = true;
  }
  if (!found) return;
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    CameraUnitBase& unit = *units_[i];
    if (!(unit.viewMask() & bit) || unit.record().priority != top) continue;
    unit.setActive(true);
    unit.startBlendFromView(seconds);
  }
}

void CameraController::copyViewToUnit(const CameraUnitPtr& handle) {
  CameraUnitBase* unit = handle.get();
  if (!unit) return;
  for (std::int32_t n = 0; n < viewCount_; ++n) {
    // The lowest view in the mask supplies the pose: a mask with bits 1 and 2 copies view 1 and
    // stops, provided the controller keeps that view.
    if (!(unit->viewMask() & (1u << n))) continue;
    const ovn::RenderCamera& camera = views_[n].camera;
    CameraParams& params = unit->record().params;
    params.eye = camera.eye_;
    params.target = camera.target_;
    params.up = camera.up_;
    params.fov = camera.fov_ * kRadiansToDegrees;
    params.near = camera.near_;
    params.far = camera.far_;
    return;
  }
}

// Looks at view 0 only. On equal priority the unit created earlier stays chosen, because the
// comparison is strict. Held units can be returned as well.
CameraUnitPtr CameraController::currentUnit() const {
  const std::shared_ptr<CameraUnitBase>* best = nullptr;
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    const CameraUnitBase* unit = units_[i].get();
    if (!unit || !unit->isActive() || !(unit->viewMask() & 1u)) continue;
    if (!best || unit->record().priority < (*best)->record().priority) best = &units_[i];
  }
  return best ? CameraUnitPtr(*best) : CameraUnitPtr();
}

// Inactive units take part too, so the result can differ from what the view is showing.
bool CameraController::isTopUnitOfView(std::int32_t view, std::int32_t id) const {
  if (view < 0 || view >= viewCount_) return false;
  const CameraUnitBase* top = nullptr;
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    const CameraUnitBase* unit = units_[i].get();
    if (!(unit->viewMask() & (1u << view))) continue;
    if (!top || unit->record().priority < top->record().priority) top = unit;
  }
  return top && top->id() == id;
}

// ---- Default unit ----------------------------------------------------------------------------------

void CameraController::deactivateDefaultUnit() {
  if (isCameraUnitActive(defaultUnit_)) activateCameraUnit(defaultUnit_, false, 0.0f);
}

bool CameraController::activateDefaultUnit(bool copyView) {
  if (!isCameraUnitActive(defaultUnit_)) {
    // The view is copied only while the unit is inactive; an active one keeps its own pose.
    // Copying before activation means it takes over from what is on screen.
    if (copyView) copyViewToUnit(defaultUnit_);
    activateCameraUnit(defaultUnit_, true, 0.0f);
  }
  // Being held is separate from being active, and a held unit is skipped by updateUnits, so it has
  // to be released as well.
  if (isCameraUnitHeld(defaultUnit_)) setCameraUnitHeld(defaultUnit_, false);
  return true;
}

bool CameraController::getDefaultUnitRecord(CameraParams& out) const { return getCameraUnitRecord(defaultUnit_, out); }

bool CameraController::setDefaultUnitRecord(CameraParams& params) {
  // This changes the caller's structure too: fov2 is overwritten with fov before the record is
  // stored.
  params.fov2 = params.fov;
  return setCameraUnitRecord(defaultUnit_, params);
}

CameraUnitFREE* CameraController::setDefaultUnitMode(std::int32_t value) {
  // The cast gives null when the default unit does not exist yet or is of another class, and that
  // null is returned to the caller.
  auto* unit = dynamic_cast<CameraUnitFREE*>(defaultUnit_.get());
  if (unit) unit->setModeWord(value);
  return unit;
}

void CameraController::setFreeCameraSpeed(std::int32_t step) {
  if (auto* unit = dynamic_cast<CameraUnitFREE*>(defaultUnit_.get())) unit->setSpeedStep(step);
}

// ---- Control switches ------------------------------------------------------------------------------

void CameraController::setPadControl(bool on, std::int32_t id) {
  // Id 0 addresses the switch shared by all units, any other id a single unit. An unknown id is
  // ignored.
  if (id == 0) {
    controlSwitches_ = on ? controlSwitches_ | kPadSwitch : controlSwitches_ & ~kPadSwitch;
  } else if (CameraUnitBase* unit = findUnitPtr(id)) {
    unit->setPadControl(on);
  }
}

void CameraController::setTurnControl(bool on, std::int32_t id) {
  if (id == 0) {
    controlSwitches_ = on ? controlSwitches_ | kTurnSwitch : controlSwitches_ & ~kTurnSwitch;
  } else if (CameraUnitBase* unit = findUnitPtr(id)) {
    unit->setTurnControl(on);
  }
}

bool CameraController::isPadControlEnabled(std::int32_t id) const {
  if (id == 0) return (controlSwitches_ & kPadSwitch) != 0;
  const CameraUnitBase* unit = findUnitPtr(id);
  // Both switches must be on: turning off the shared one disables every unit without losing the
  // units' own settings.
  return unit && unit->isPadControlEnabled() && (controlSwitches_ & kPadSwitch) != 0;
}

bool CameraController::isTurnControlEnabled(std::int32_t id) const {
  if (id == 0) return (controlSwitches_ & kTurnSwitch) != 0;
  const CameraUnitBase* unit = findUnitPtr(id);
  return unit && unit->isTurnControlEnabled() && (controlSwitches_ & kTurnSwitch) != 0;
}

// ---- Views -----------------------------------------------------------------------------------------

Vector4 CameraController::getViewDirection(std::int32_t n) const {
  const ovn::RenderCamera& camera = view(n).camera;
  return directionOrForward(camera.eye_, camera.target_);
}

void CameraController::getViewRecord(std::int32_t n, CameraParams& out) const {
  const ovn::RenderCamera& camera = view(n).camera;
  out.eye = camera.eye_;
  out.target = camera.target_;
  out.up = camera.up_;
  out.fov = camera.fov_ * kRadiansToDegrees;
  out.near = camera.near_;
  out.far = camera.far_;
}

void CameraController::setViewRecord(std::int32_t n, const CameraParams& params) {
  ovn::RenderCamera& camera = views_[clampView(n)].camera;
  camera.eye_ = params.eye;
  camera.target_ = params.target;
  camera.up_ = params.up;
  camera.setFov(params.fov * kDegreesToRadians);
  camera.near_ = params.near;
  camera.far_ = params.far;
}

void CameraController::setViewEyeAndTarget(const Vector4& eye, const Vector4& target, std::int32_t n) {
  ovn::RenderCamera& camera = views_[clampView(n)].camera;
  camera.eye_ = eye;
  camera.target_ = target;
}

bool CameraController::isViewActive(std::int32_t n) const {
  // unitCount comes from the last combineViews, so this tells whether any active unit fed the view
  // in that pass.
  return n >= 0 && n < viewCount_ && views_[n].unitCount != 0;
}

// Returns -1 when the reference is dead, 0 when no points are wanted, and otherwise the camera
// distance. outPoints needs room for two vectors, the eye and then the target point.
float CameraController::getFollowPlacement(const ovn::WeakHandle& reference, Vector4* outPoints,
                                           Vector4* outAngles) const {
  ovn::SharedRef held;
  // The strong reference keeps the target alive while its values are read below.
  if (!held.assignFromWeak(reference)) return -1.0f;
  const TargetPoint* target = held.get<TargetPoint>();
  const Vector4 point = target->getPoint(1.0f);
  // Half a turn is added to the target's yaw and the sum is wrapped. A yaw of 3.0 gives about
  // 6.14, which becomes about -0.14.
  const float yaw = ovn::math::wrapAngleToPi(target->rotation.y + kPi);
  const float pitch = common_.defaultPitch * kDegreesToRadians;
  // The angles are written before the outPoints check, so a caller may ask for them alone.
  if (outAngles) *outAngles = Vector4{pitch, yaw, 0.0f, 0.0f};
  if (!outPoints) return 0.0f;
  const float distance = target->getCameraDistance();
  const Vector4 axis = ovn::math::makeRotationFromAngles(Vector4{pitch, yaw, 0.0f, 0.0f}).row[2];
  // The eye lies the camera distance away from the point along the third row of the rotation built
  // from pitch and yaw.
  outPoints[0] = Vector4{point.x + distance * axis.x, point.y + distance * axis.y, point.z + distance * axis.z, point.w};
  outPoints[1] = point;
  return distance;
}

// ---- Options ---------------------------------------------------------------------------------------

void CameraController::applyCameraOptions(const UserCameraOptions& options) {
  // Sliders outside 0..1 (a damaged save) would turn the stick dead zone
  // (1 - C) x 0.8 and the speeds into nonsense: every value is clamped.
  options_.optionFlagA = options.switch1;
  options_.optionFlagB = options.switch2;
  // The clamped value is halved, so the stored range is 0 to 0.5.
  options_.optionValueA = controllerClamp01(options.value1) * 0.5f;
  options_.optionValueB = controllerClamp01(options.value2) * 0.5f;
  options_.optionFlagC = options.flag;
  // speedA runs from 1 to 5 and speedB from 0.5 to 4.5. Sliders at 0.5 give 3.0 and 2.5, and
  // neither speed can reach zero.
  options_.speedA = controllerClamp01(options.sliders[0]) * 4.0f + 1.0f;
  options_.speedB = controllerClamp01(options.sliders[1]) * 4.0f + 0.5f;
  options_.optionValueC = controllerClamp01(options.sliders[2]);
  options_.optionValueD = controllerClamp01(options.sliders[3]);
}

void CameraController::resetCameraOptions() {
  const CameraControlOptions defaults;
  // optionValueC, optionValueD and actorFlag survive the reset: they are saved here and put back
  // after the defaults overwrite the whole structure.
  const float valueC = options_.optionValueC;
  const float valueD = options_.optionValueD;
  const std::uint8_t actorFlag = options_.actorFlag;
  options_ = defaults;
  options_.optionValueC = valueC;
  options_.optionValueD = valueD;
  options_.actorFlag = actorFlag;
}

// ---- Effects ---------------------------------------------------------------------------------------

std::int32_t CameraController::playEffect(const void* owner, const char* name, std::int32_t, float preRoll) {
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  // Returns -1 when the pool, the name or its container is missing. The third parameter has no
  // name and does not affect the result.
  if (!pool || !name || !pool->findByName(name, found) || !found.container) return -1;
  const std::int32_t id = found.container->play(static_cast<std::uint32_t>(found.index), owner, nullptr, 0, 0, 1.0f,
                                                -1, -1);
  // A preRoll of 0.5 makes 15 steps. The fraction is cut off, so 0.05 makes 1 step and anything
  // under 1/30 makes none.
  if (preRoll > 0.0f) {
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
      // preRoll seconds as steps of 1/30 s (at most the 16-bit range).
      effects->forwardFrames(owner, id, static_cast<std::int32_t>(std::fmin(preRoll * 30.0f, 32767.0f)),
                             1.0f / 30.0f);
    }
  }
  return id;
}

void CameraController::pauseEffect(const void* owner, std::int32_t id, bool paused) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->setPaused(owner, id, paused);
}

void CameraController::stopEffect(const void* owner, std::int32_t id, bool atOnce) {
  // The flag is inverted on the way: atOnce true reaches the effect manager as false.
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(owner, id, !atOnce);
}

// ---- The camera pass -------------------------------------------------------------------------------

void CameraController::updateFrame(float dt) {
  if (hasFlags(kFlagPauseMirror)) {
    // While the flag is set the passed dt is ignored and pausedDeltaTime_ drives the reduced pass.
    updateFrozen(pausedDeltaTime_);
  } else {
    updateUnits(dt);
  }
}

void CameraController::updateUnits(float dt) {
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    // Held by a copy: a unit's update may release handles, its own too.
    const std::shared_ptr<CameraUnitBase> unit = units_[i];
    if (unit->isActive() && !unit->isHeld()) unit->frameUpdate(dt);
  }
  // Priorities are taken after the unit updates, so a unit activated or deactivated by one of them
  // counts in this same frame.
  updateTopPriorities();
  // Blends must step before correctEyes, which reads blend.current and picks its source by the
  // remaining duration.
  stepBlends(dt);
  correctEyes();
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    const std::shared_ptr<CameraUnitBase> unit = units_[i];
    // The duration is tested after stepBlends, so a unit whose blend ended in this frame already
    // gets its late update.
    if (unit->isActive() && !unit->isHeld() && !(unit->blendDuration() > 0.0f)) unit->lateFrameUpdate(dt);
  }
  combineViews();
  postProcessViews(dt);
  publishViews();
}

void CameraController::updateFrozen(float dt) {
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    const std::shared_ptr<CameraUnitBase> unit = units_[i];
    // Only active, unheld free cameras move during the pause. Other units still take part in
    // combineViews with the finalEye of their last full pass.
    if (!unit->isActive() || unit->isHeld() || unit->record().kind != kCameraFree) continue;
    unit->frameUpdate(dt);
    // correctEyes does not run here, so the eye is copied to finalEye directly. Without this the
    // view would not follow the free camera.
    unit->record().finalEye = unit->record().params.eye;
  }
  updateTopPriorities();
  combineViews();
  publishViews();
}

void CameraController::updateTopPriorities() {
  for (std::int32_t n = 0; n < viewCount_; ++n) {
    const std::uint32_t bit = 1u << n;
    // A lower number wins, and the search starts at kCameraDefaultPriority. combineViews needs an
    // exact match, so a unit with a larger number than that contributes to no view.
    std::int32_t top = kCameraDefaultPriority;
    for (std::uint32_t i = 0; i < units_.count(); ++i) {
      const CameraUnitBase& unit = *units_[i];
      if (unit.isActive() && (unit.viewMask() & bit) && unit.record().priority < top) top = unit.record().priority;
    }
    views_[n].topPriority = top;
  }
}

void CameraController::stepBlends(float dt) {
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    CameraUnitBase& unit = *units_[i];
    // Inactive and held units are not skipped, so their blends run on.
    if (!(unit.blendDuration() > 0.0f)) continue;
    // A mode outside the list blends as "LINEAR".
    std::int32_t mode = unit.interpolationMode();
    if (mode < 0 || static_cast<std::uint32_t>(mode) >= interpolators_.count()) mode = kInterpolatorLinear;
    interpolators_[static_cast<std::uint32_t>(mode)]->step(unit, dt);
  }
}

void CameraController::correctEyes() {
  const float smoothDistance = common_.eyeSmoothDistance;
  const float smoothFactor = common_.eyeSmoothFactor;
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    CameraUnitBase& unit = *units_[i];
    CameraRecord& record = unit.record();
    const CameraBlendState& blend = unit.blend();
    Vector4 eye;
    Vector4 target;
    if (blend.duration > 0.0f) {
      // Eyes and targets come from the blend while it runs. If stepBlends has just ended it, the
      // duration is already 0 and the record's own pose is used.
      eye = blend.current.eye;
      target = blend.current.target;
    } else {
      eye = record.params.eye;
      target = record.useProbeTarget ? record.probeTarget : record.params.target;
      // The probe target is good for one use: it must be set again for the next frame. While a
      // blend runs, the flag is left waiting.
      record.useProbeTarget = false;
    }
    // Units without weight, held units and those with probe mode 0 take the eye unchanged. They
    // skip both the probe and the smoothing, and eyeHit keeps its former value.
    if (!(record.weight > 0.0f) || unit.isHeld() || unit.probeMode() == 0) {
      record.finalEye = eye;
      continue;
    }
    record.eyeHit = false;
    bool hit = false;
    if (unit.probeMode() == 1) {
      hit = probeEyeFromTarget(eye, target, common_.eyeProbeRadius, 0.3f);
    } else if (unit.probeMode() == 2) {
      hit = probeEyeFromEye(eye, target, common_.eyeProbeRadius, 1.0f);
    }
    // finalEye still holds the eye from the previous pass here, so it has to be read before it is
    // overwritten below.
    const Vector4 previous = record.finalEye;
    const Vector4 step = xyz(eye - previous);
    // Squared lengths are compared to avoid a square root. A factor of exactly 1 is skipped
    // because the eye would land on its goal anyway.
    if (ovn::math::dot3Scalar(step, step) > smoothDistance * smoothDistance && !unit.isManual() &&
        smoothFactor != 1.0f) {
      const float k = controllerClamp01(smoothFactor);
      // Covers the fraction k of the way: a jump of 10 units with k 0.25 moves the eye 2.5 units
      // in this frame.
      eye = Vector4{previous.x + step.x * k, previous.y + step.y * k, previous.z + step.z * k, eye.w};
    }
    record.finalEye = eye;
    record.eyeHit = hit;
  }
}

void CameraController::combineViews() {
  for (std::int32_t n = 0; n < viewCount_; ++n) {
    CameraView& view = views_[n];
    const std::uint32_t bit = 1u << n;
    view.unitCount = 0;
    std::int32_t flags = 0;
    Vector4 eye, target, up;
    float fov = 0.0f, nearClip = 0.0f, farClip = 0.0f;
    for (std::uint32_t i = 0; i < units_.count(); ++i) {
      CameraUnitBase& unit = *units_[i];
      const CameraRecord& record = unit.record();
      // Several units can share the top priority, and all of them are mixed. One with a larger
      // priority number adds nothing, whatever its weight.
      if (!unit.isActive() || !(record.viewMask & bit) || record.priority != view.topPriority) continue;
      const float w = record.weight;
      const CameraParams& p = unit.blend().duration > 0.0f ? unit.blend().current : record.params;
      // The sums are not divided by the total weight, so the weights of the mixed units need to
      // add up to 1. Fields of view 40 and 60 at weights 0.25 and 0.75 give 55.
      eye = eye + xyz(record.finalEye) * w;
      // targetOffset is taken from the record even during a blend, so it is added on top of the
      // blended target.
      target = target + xyz(record.params.targetOffset + p.target) * w;
      up = up + xyz(p.up) * w;
      fov += w * p.fov;
      flags = unit.accumulateViewFlags(flags, w, 0);
      // The clip distances are not mixed: the last matching unit in list order decides them.
      nearClip = record.params.near;
      farClip = record.params.far;
      ++view.unitCount;
    }
    // A view without a contributing unit keeps its previous camera values.
    if (view.unitCount == 0) continue;
    ovn::RenderCamera& camera = view.camera;
    view.flags = flags;
    // A NaN in the summed eye leaves the eye of the previous frame in place.
    if (!hasNaN(eye)) camera.eye_ = Vector4{eye.x, eye.y, eye.z, camera.eye_.w};
    camera.target_ = target;
    camera.up_ = up;
    camera.setFov(fov * kDegreesToRadians);
    camera.near_ = nearClip;
    camera.far_ = farClip;
  }
}

void CameraController::postProcessViews(float dt) {
  for (std::int32_t n = 0; n < viewCount_; ++n) {
    CameraView& view = views_[n];
    const std::uint32_t bit = 1u << n;
    for (std::uint32_t i = 0; i < units_.count(); ++i) {
      CameraUnitBase& unit = *units_[i];
      const CameraRecord& record = unit.record();
      if (!unit.isActive() || unit.isHeld() || !(record.viewMask & bit) || !(record.weight > 0.0f) ||
          record.priority != view.topPriority) {
        continue;
      }
      // Units apply their shake in list order, each starting from the pose the one before it left
      // in the camera.
      Vector4 eye = view.camera.eye_;
      Vector4 target = view.camera.target_;
      unit.applyShakeAndSway(dt, eye, target);
      // The pose from before this unit's offset is kept beside the shaken one. The offsets do not
      // pile up over frames, since combineViews rebuilds the pose from the unit records.
      view.baseEye = view.camera.eye_;
      view.baseTarget = view.camera.target_;
      view.camera.eye_ = eye;
      view.camera.target_ = target;
    }
  }
}

void CameraController::publishViews() {
  if (SoundManager* sound = SoundManager::getInstance()) {
    // There is one listener, so view 0 provides its position and angle however many views exist.
    const ovn::RenderCamera& camera = views_[0].camera;
    const float position[4] = {camera.eye_.x, camera.eye_.y, camera.eye_.z, camera.eye_.w};
    sound->setListenerPosition(position);
    // The listener faces away from the camera's yaw.
    const float angle[4] = {camera.angles_.y + ovn::math::kPi, 0.0f, 0.0f, 0.0f};
    sound->setListenerAngle(angle);
  }
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  for (std::int32_t n = 0; n < viewCount_; ++n) {
    CameraView& view = views_[n];
    // Views without units are not sent, so the renderer receives no new camera for them in this
    // frame.
    if (view.unitCount == 0) continue;
    // update() runs after all changes to the pose and before the copy, so the renderer receives
    // the camera in its updated state.
    view.camera.update();
    if (render) render->copyCamera(view.camera, n);
  }
}

}  // namespace vask
