/*
 * Turns edits made by id into a per-frame copy of the enabled lights that drawing reads. Adds,
 * edits and lookups work on lights_ under mutex_; most go through the edit and read templates,
 * which find the id and run a small lambda on its entry. update gathers the camera eye and the
 * shadow slice count for updateSnapshot, which writes slots and matrices into lights_ and then
 * rebuilds renderLights_ from it. The render-side methods read renderLights_ without a lock, so
 * updateSnapshot must not run at the same time. An edit made after the rebuild reaches drawing
 * with the next one.
 */
#include "engine/render/light/light_manager.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/core/memory.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_layer.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/light/forward_plus.h"

namespace ovn {

namespace m = math;

namespace {

// Near plane of the spot shadow projection, a distance from the light; geometry closer than this
// lies outside the shadow frustum.
constexpr float kSpotShadowNear = 0.1f;

// The render side falls back on this record when the snapshot is empty. 0.57735 is 1/sqrt(3), so
// the xyz direction has unit length: 3 x 0.3333 = 1. Its w is -1, which getDirectionalLight clears
// before handing the vector out, while copyRenderLights passes the record on as it stands.
LightRecord makeDefaultLight() {
  LightRecord light{};
  light.Position = m::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
  light.Direction = m::Vector4{-0.57735f, -0.57735f, -0.57735f, -1.0f};
  light.Color = m::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
  light.Type = LIGHT_TYPE_DIRECTIONAL;
  light.ShadowIndex = 0;
  return light;
}

// Both spot kinds carry the same parameters, so updateSpotLight accepts either. Shadow slots go by
// LIGHT_TYPE_SPOT alone and must not use this test.
bool isSpot(std::int32_t type) { return type == LIGHT_TYPE_SPOT || type == LIGHT_TYPE_SPOT_NO_SHADOW; }

}  // namespace

LightManager::LightManager() : mutex_("LightManager"), defaultLight_(makeDefaultLight()) {
  // If this allocation fails, comForwardPlus_ stays null. update, invalidateLightGrid and
  // bindLightGrid test for that, so the light tables work without a grid.
  void* block = memory::allocateAlignedFrom(alignof(ComForwardPlus), sizeof(ComForwardPlus), "ComForwardPlus",
                                            memory::getCurrentAllocator());
  // The command receives this manager while the constructor is still running. The other members
  // are initialised by then, but forwardPlus() still returns null.
  comForwardPlus_ = block ? new (block) ComForwardPlus(*this) : nullptr;
}

LightManager::~LightManager() {
  if (comForwardPlus_) {
    // The object was built by placement new, so its destructor has to be called by hand before the
    // memory goes back through memory::release; a plain delete would not match the allocation.
    comForwardPlus_->~ComForwardPlus();
    memory::release(comForwardPlus_);
    comForwardPlus_ = nullptr;
  }
}

// ---- Main side ----

std::int32_t LightManager::addLight(std::int32_t type, const m::Vector4& position, const m::Vector4& direction,
                                    const m::Vector4& color, float coneAngle, float falloff, float rangeNear,
                                    float rangeFar) {
  std::int32_t zero = 0;
  // Moves the counter from 0 to 1 and does nothing otherwise, so 0 is not handed out as an id. The
  // first call swaps 0 for 1 and then takes 1, leaving 2 for the next. If two threads race here,
  // one swap succeeds and fetch_add still gives them different ids.
  nextLightId_.compare_exchange_strong(zero, 1, std::memory_order_relaxed);
  const std::int32_t id = nextLightId_.fetch_add(1, std::memory_order_relaxed);
  Entry entry{};
  LightRecord& r = entry.record;
  r.Position = position;
  r.Direction = direction;
  r.Color = color;
  r.ConeAngle = coneAngle;
  r.Falloff = falloff;
  r.RangeNear = rangeNear;
  r.RangeFar = rangeFar;
  r.Type = type;
  // A new light holds no slice until updateSnapshot assigns one. That method writes this field for
  // LIGHT_TYPE_SPOT entries alone, so the other types keep -1.
  r.ShadowIndex = -1;
  entry.enabled = true;
  // The id and the entry are ready before the lock is taken, so mutex_ is held just for the
  // insertion.
  thread::ScopedLock lock(mutex_);
  lights_[id] = entry;
  return id;
}

std::int32_t LightManager::addSpotLight(const m::Vector4& position, const m::Vector4& direction,
                                        const m::Vector4& color, float coneAngle, float falloff, float rangeNear,
                                        float rangeFar) {
  return addLight(LIGHT_TYPE_SPOT, position, direction, color, coneAngle, falloff, rangeNear, rangeFar);
}

std::int32_t LightManager::addSpotLightNoShadow(const m::Vector4& position, const m::Vector4& direction,
                                                const m::Vector4& color, float coneAngle, float falloff,
                                                float rangeNear, float rangeFar) {
  return addLight(LIGHT_TYPE_SPOT_NO_SHADOW, position, direction, color, coneAngle, falloff, rangeNear, rangeFar);
}

std::int32_t LightManager::addPointLight(const m::Vector4& position, const m::Vector4& color, float rangeNear,
                                         float rangeFar) {
  // Direction, cone angle and falloff mean nothing for a point light and are stored as zeros.
  return addLight(LIGHT_TYPE_POINT, position, m::Vector4{}, color, 0.0f, 0.0f, rangeNear, rangeFar);
}

std::int32_t LightManager::addDirectionalLight(const m::Vector4& direction, const m::Vector4& color) {
  return addLight(LIGHT_TYPE_DIRECTIONAL, m::Vector4{}, direction, color, 0.0f, 0.0f, 0.0f, 0.0f);
}

void LightManager::removeLight(std::int32_t id) {
  thread::ScopedLock lock(mutex_);
  // The snapshot holds its own copy of the entry, so a removed light is still drawn until the next
  // updateSnapshot.
  lights_.erase(id);
}

// Runs change on the entry while mutex_ is held and returns its result, or false without calling
// it when the id is absent. A callback that refuses the edit must return false before it writes
// anything.
template <class Edit>
bool LightManager::edit(std::int32_t id, Edit&& change) {
  thread::ScopedLock lock(mutex_);
  const auto found = lights_.find(id);
  return found != lights_.end() && change(found->second);
}

// Counterpart of edit for lookups. The result is returned by value, so nothing refers into lights_
// once the lock is released. Value is deduced from absent alone, so the fallback's type also fixes
// the return type.
template <class Read, class Value>
Value LightManager::read(std::int32_t id, Read&& get, Value absent) const {
  thread::ScopedLock lock(mutex_);
  const auto found = lights_.find(id);
  return found != lights_.end() ? get(found->second) : absent;
}

bool LightManager::hasLight(std::int32_t id) const {
  return read(id, [](const Entry&) { return true; }, false);
}

bool LightManager::isLightEnabled(std::int32_t id) const {
  return read(id, [](const Entry& e) { return e.enabled; }, false);
}

bool LightManager::setLightEnabled(std::int32_t id, bool enabled) {
  // The comma operator makes the lambda yield true after the assignment, so the result reports
  // that the id exists even when enabled is false. The field setters below use the same form.
  return edit(id, [&](Entry& e) { return e.enabled = enabled, true; });
}

bool LightManager::updateSpotLight(std::int32_t id, const m::Vector4& position, const m::Vector4& direction,
                                   const m::Vector4& color, float coneAngle, float falloff, float rangeNear,
                                   float rangeFar) {
  return edit(id, [&](Entry& e) {
    LightRecord& r = e.record;
    // The kind is tested before the first write, so a mismatch leaves the record whole.
    // ShadowIndex and LightViewPrj are not touched here: the matrix follows the new position and
    // direction at the next updateSnapshot.
    if (!isSpot(r.Type)) return false;
    r.Position = position;
    r.Direction = direction;
    r.Color = color;
    r.ConeAngle = coneAngle;
    r.Falloff = falloff;
    r.RangeNear = rangeNear;
    r.RangeFar = rangeFar;
    return true;
  });
}

bool LightManager::updatePointLight(std::int32_t id, const m::Vector4& position, const m::Vector4& color,
                                    float rangeNear, float rangeFar) {
  return edit(id, [&](Entry& e) {
    LightRecord& r = e.record;
    if (r.Type != LIGHT_TYPE_POINT) return false;
    r.Position = position;
    r.Color = color;
    r.RangeNear = rangeNear;
    r.RangeFar = rangeFar;
    return true;
  });
}

bool LightManager::updateDirectionalLight(std::int32_t id, const m::Vector4& direction, const m::Vector4& color) {
  return edit(id, [&](Entry& e) {
    LightRecord& r = e.record;
    if (r.Type != LIGHT_TYPE_DIRECTIONAL) return false;
    r.Direction = direction;
    r.Color = color;
    return true;
  });
}

bool LightManager::setLightPosition(std::int32_t id, const m::Vector4& value) {
  // Stores the four lanes as given; w has no lasting effect for drawing, since copyRenderLights
  // writes its own.
  return edit(id, [&](Entry& e) { return e.record.Position = value, true; });
}
bool LightManager::setLightDirection(std::int32_t id, const m::Vector4& value) {
  return edit(id, [&](Entry& e) { return e.record.Direction = value, true; });
}
bool LightManager::setLightColor(std::int32_t id, const m::Vector4& value) {
  return edit(id, [&](Entry& e) { return e.record.Color = value, true; });
}
bool LightManager::setLightConeAngle(std::int32_t id, float value) {
  return edit(id, [&](Entry& e) { return e.record.ConeAngle = value, true; });
}
bool LightManager::setLightFalloff(std::int32_t id, float value) {
  return edit(id, [&](Entry& e) { return e.record.Falloff = value, true; });
}
bool LightManager::setLightRangeNear(std::int32_t id, float value) {
  return edit(id, [&](Entry& e) { return e.record.RangeNear = value, true; });
}
bool LightManager::setLightRangeFar(std::int32_t id, float value) {
  return edit(id, [&](Entry& e) { return e.record.RangeFar = value, true; });
}

m::Vector4 LightManager::getLightPosition(std::int32_t id) const {
  return read(id, [](const Entry& e) { return e.record.Position; }, m::Vector4{});
}
m::Vector4 LightManager::getLightDirection(std::int32_t id) const {
  return read(id, [](const Entry& e) { return e.record.Direction; }, m::Vector4{});
}
m::Vector4 LightManager::getLightColor(std::int32_t id) const {
  return read(id, [](const Entry& e) { return e.record.Color; }, m::Vector4{});
}
float LightManager::getLightConeAngle(std::int32_t id) const {
  return read(id, [](const Entry& e) { return e.record.ConeAngle; }, 0.0f);
}
float LightManager::getLightFalloff(std::int32_t id) const {
  return read(id, [](const Entry& e) { return e.record.Falloff; }, 0.0f);
}
float LightManager::getLightRangeNear(std::int32_t id) const {
  return read(id, [](const Entry& e) { return e.record.RangeNear; }, 0.0f);
}
float LightManager::getLightRangeFar(std::int32_t id) const {
  return read(id, [](const Entry& e) { return e.record.RangeFar; }, 0.0f);
}
std::int32_t LightManager::getLightType(std::int32_t id) const {
  // The -1 for an absent id equals LIGHT_TYPE_NONE, so it cannot be confused with the type of a
  // stored light.
  return read(id, [](const Entry& e) { return e.record.Type; }, std::int32_t{-1});
}

// ---- Swap step ----

m::Matrix4 LightManager::spotShadowMatrix(const LightRecord& light) {
  m::Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
  const m::Vector4 side = m::cross3(light.Direction, up);
  // A light pointing straight up or down is parallel to the Y axis, the cross product vanishes and
  // the look-at would have no defined side vector. For direction (0, -1, 0) the squared length is
  // 0, so Z serves as up instead.
  if (m::dot3Scalar(side, side) <= m::kSmallNumber) up = m::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
  const m::Vector4 eye = m::clearW(light.Position);
  const m::Matrix4 view = m::makeLookAt(eye, eye + m::clearW(light.Direction), up);
  // Falloff is the half-angle of the cone, hence the doubling: 0.4 radians gives a field of view
  // of 0.8. The aspect is 1 because the cone is equally wide both ways.
  const m::Matrix4 projection = perspectiveMatrix(2.0f * light.Falloff, 1.0f, kSpotShadowNear, light.RangeFar);
  // With row vectors the leftmost matrix applies first: view, then projection, then the depth
  // remap. Swapping the factors would give a different transform.
  return m::matrixMultiply(m::matrixMultiply(view, projection), depthRemapMatrix());
}

// The defaults set here stand when a lookup fails. Without a render manager, layer manager or
// shadow layer the slice count stays 0, so no spot light gets a slice, but the snapshot is still
// rebuilt with the enabled lights.
void LightManager::update() {
  m::Vector4 eye{};
  std::uint32_t sliceCount = 0;
  if (RenderManager* manager = RenderManager::getInstance()) {
    if (LayerManager* layers = manager->getLayerManager()) {
      if (comForwardPlus_) layers->addCommand(comForwardPlus_, LayerManager::kLightCulling, 0.0f, 0xFF);
      if (auto* shadow = dynamic_cast<LayerShadow*>(layers->getLayerObject(LayerManager::kShadow))) {
        sliceCount = shadow->sliceCount_;
      }
    }
    if (const RenderCamera* camera = manager->getRenderCamera(0, -1)) eye = camera->eye_;
  }
  updateSnapshot(eye, sliceCount);
}

void LightManager::updateSnapshot(const m::Vector4& eye, std::uint32_t sliceCount) {
  thread::ScopedLock lock(mutex_);
  struct Candidate {
    float distance;
    Entry* entry;
  };
  std::vector<Candidate> spots;
  for (auto& [id, entry] : lights_) {
    if (!entry.enabled || entry.record.Type != LIGHT_TYPE_SPOT) continue;
    // w is cleared so that the fourth lane cannot add to the distance. The squared length is
    // enough for sorting, as it orders lights the same way as the distance itself.
    const m::Vector4 d = m::clearW(entry.record.Position - eye);
    // The pointer into the map stays valid because std::map does not move its nodes and the lock
    // is held until the method ends.
    spots.push_back({m::dot3Scalar(d, d), &entry});
  }
  // Stable: lights at equal distance keep id order.
  std::stable_sort(spots.begin(), spots.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  // With sliceCount 5 and four enabled shadow spots, the two nearest get slices 3 and 4 and the
  // others get -1. A count of 3 or less leaves none for spot lights.
  std::uint32_t slot = kFirstSpotShadowSlot;
  for (const Candidate& candidate : spots) {
    LightRecord& r = candidate.entry->record;
    if (slot < sliceCount) {
      r.ShadowIndex = static_cast<std::int32_t>(slot++);
      r.LightViewPrj = spotShadowMatrix(r);
    } else {
      // A light that held a slice last frame must lose it here, or two lights could claim the same
      // slice.
      r.ShadowIndex = -1;
      r.LightViewPrj = m::matrixIdentity();
    }
  }
  // Entries are copied by value, so this has to follow the slot assignment; copying earlier would
  // publish last frame's slots and matrices. Disabled lights may keep an old slot in lights_, but
  // they do not get into the snapshot.
  renderLights_.clear();
  for (const auto& [id, entry] : lights_) {
    if (entry.enabled) renderLights_.emplace(id, entry);
  }
}

void LightManager::invalidateLightGrid(bool resized) {
  // Does nothing while the command or its shader does not exist.
  if (ForwardPlusShader* shader = comForwardPlus_ ? comForwardPlus_->shader() : nullptr) {
    shader->invalidate(resized);
  }
}

// ---- Render side ----

std::int32_t LightManager::copyRenderLights(LightRecord* out, std::int32_t capacity) const {
  if (!out || capacity <= 0) return 0;
  if (renderLights_.empty()) {
    out[0] = defaultLight_;
    return 1;
  }
  std::int32_t written = 0;
  for (const auto& [id, entry] : renderLights_) {
    // When there are more lights than room, the lowest ids win: capacity 2 with ids 1, 4 and 7
    // writes 1 and 4.
    if (written == capacity) break;
    const LightRecord& r = entry.record;
    LightRecord& o = out[written++];
    // The w lanes are set here whatever the main side stored: 1 for position and colour, 0 for
    // direction. Padding in out is left as it was.
    o.Position = m::Vector4{r.Position.x, r.Position.y, r.Position.z, 1.0f};
    o.Direction = m::Vector4{r.Direction.x, r.Direction.y, r.Direction.z, 0.0f};
    o.Color = m::Vector4{r.Color.x, r.Color.y, r.Color.z, 1.0f};
    o.ConeAngle = r.ConeAngle;
    o.Falloff = r.Falloff;
    o.RangeNear = r.RangeNear;
    o.RangeFar = r.RangeFar;
    o.Type = r.Type;
    o.ShadowIndex = r.ShadowIndex;
    o.LightViewPrj = r.LightViewPrj;
  }
  return written;
}

bool LightManager::getDirectionalLight(m::Vector4& direction, m::Vector4& color) const {
  if (renderLights_.empty()) {
    direction = m::clearW(defaultLight_.Direction);
    color = m::clearW(defaultLight_.Color);
    return false;
  }
  // Map order makes the enabled directional light with the lowest id win. When there is none, the
  // outputs keep what the caller put in them, so initialise them before the call.
  for (const auto& [id, entry] : renderLights_) {
    if (entry.record.Type != LIGHT_TYPE_DIRECTIONAL) continue;
    direction = entry.record.Direction;
    color = entry.record.Color;
    return true;
  }
  return false;
}

// Pass a slot from kFirstSpotShadowSlot upwards. Spot lights without a slice hold -1 and the
// identity matrix, so asking for -1 could match one of them. out is written only on success.
bool LightManager::getSpotShadowMatrix(std::int32_t slot, m::Matrix4& out) const {
  for (const auto& [id, entry] : renderLights_) {
    if (entry.record.Type == LIGHT_TYPE_SPOT && entry.record.ShadowIndex == slot) {
      out = entry.record.LightViewPrj;
      return true;
    }
  }
  return false;
}

bool LightManager::bindLightGrid(RenderContext& context, const DataBufferParam* lights,
                                 const DataBufferParam* indexList, std::int32_t gridRegister, bool transparent) {
  // The result speaks for the arguments alone: when they are usable but there is no grid shader,
  // nothing is bound and the method still returns true.
  if (!lights || !indexList || gridRegister == -1) return false;
  if (ForwardPlusShader* shader = comForwardPlus_ ? comForwardPlus_->shader() : nullptr) {
    shader->bindForDraw(context, *lights, *indexList, gridRegister, transparent);
  }
  return true;
}

}  // namespace ovn
