/*
 * Evaluates a layout object at its owner's current frame: whether it shows, and where, how large
 * and how opaque it is once its parents are applied. stateWithin reads the object's own channels,
 * parentFrameWithin recursively builds the parent's frame from the top of the tree down, and
 * foldParent applies that frame to the child. Nothing is cached, so a result follows the current
 * channel values. The rest registers the channel groups with the owner and keeps the parent and
 * clip links.
 */
#include "engine/text/d2a_common.h"

#include <cfloat>
#include <cmath>

#include "engine/render/device/graphics_context.h"
#include "engine/text/d2a_blend_type.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_manager.h"
#include "engine/text/d2a_reference.h"

namespace ovn {
namespace {

constexpr float kCommonDegreesToRadians = 6.2831855f / 360.0f;

float cross(float ux, float uy, float vx, float vy) { return ux * vy - uy * vx; }

// The point must lie on the same side of all three edges, with zero (on an edge) accepted. The
// sign depends on the winding, so corners given the other way round reject interior points.
bool inTriangle(const float p[2], const float a[2], const float b[2], const float c[2]) {
  if (cross(p[0] - a[0], p[1] - a[1], b[0] - a[0], b[1] - a[1]) < 0.0f) return false;
  if (cross(p[0] - b[0], p[1] - b[1], c[0] - b[0], c[1] - b[1]) < 0.0f) return false;
  return cross(p[0] - c[0], p[1] - c[1], a[0] - c[0], a[1] - c[1]) >= 0.0f;
}

// The screen-fit base: how much larger the render target is than the
// virtual screen, along the axis that limits it; 1 without a context.
float screenFitBase() {
  const GraphicsContext* context = GraphicsContext::getInstance();
  if (!context) return 1.0f;
  const float virtualW = static_cast<float>(context->width2D_);
  const float virtualH = static_cast<float>(context->height2D_);
  const std::uint32_t renderW = context->renderWidth_.load(std::memory_order_relaxed);
  const std::uint32_t renderH = context->renderHeight_.load(std::memory_order_relaxed);
  // Guards the divisions below, including the integer one by renderW.
  if (virtualW <= 0.0f || virtualH <= 0.0f || renderW == 0) return 1.0f;
  // The integer quotient is 0 for any target wider than high.
  if (virtualW / virtualH > static_cast<float>(renderH / renderW)) return static_cast<float>(renderW) / virtualW;
  return static_cast<float>(renderH) / virtualH;
}

// base to the power exponent - 1. pow(1, y) and pow(x, 0) are exactly 1
// for every x and y, so those (a screen of the layout's own size, a scale
// exponent of 1) skip the call with the same result.
float fitScale(float base, float exponent) {
  // An exponent of 0 undoes the base and 2 applies it once: base 2 gives 0.5 and 2.
  const float power = exponent - 1.0f;
  if (base == 1.0f || power == 0.0f) return 1.0f;
  return std::pow(base, power);
}

}  // namespace

D2aCommon::D2aCommon(D2aData* owner_, std::int32_t uniqueId_)
    : uniqueId(static_cast<std::uint16_t>(uniqueId_)), owner(owner_) {}

D2aShadowCopies::D2aShadowCopies(std::int32_t sdwType, const D2aObjectState::Shadow& shadow)
    : offsets{{shadow.offsetX, 0.0f},           {0.0f, shadow.offsetY},
              {-shadow.offsetX, 0.0f},          {0.0f, -shadow.offsetY},
              {shadow.offsetX, shadow.offsetY},  {shadow.offsetX, -shadow.offsetY},
              {-shadow.offsetX, -shadow.offsetY}, {-shadow.offsetX, shadow.offsetY}} {
  // The diagonal (x, y) sits at row 4, after the four axis rows, so each type is one contiguous
  // range.
  if (sdwType == 1) {
    first = 4;
    count = 1;
  } else if (sdwType == 2) {
    count = 4;
  } else if (sdwType == 3) {
    count = 8;
  }
}

// The table is given the addresses of members, and the destructor here does not call cleanup, so
// cleanup has to run before the object is destroyed. A group added here needs its matching removal
// there.
void D2aCommon::setup() {
  if (!owner) return;
  D2aVariableTable& table = owner->variables;
  table.add(&varPos);
  table.add(&varColor);
  table.add(&varRotation);
  table.add(&varBlendType);
  table.add(&varSdwCol);
  table.add(&varSdwOfs);
}

void D2aCommon::cleanup() {
  if (!owner) return;
  D2aVariableTable& table = owner->variables;
  table.remove(&varPos);
  table.remove(&varColor);
  table.remove(&varRotation);
  table.remove(&varBlendType);
  table.remove(&varSdwCol);
  table.remove(&varSdwOfs);
}

bool D2aCommon::isVisible() const { return isVisibleWithin(0); }

bool D2aCommon::isVisibleWithin(std::int32_t depth) const {
  if (flags & (kFlagHidden | kFlagNeverShown)) return false;
  // The parent is asked for its full visibility, so a child also disappears outside its parent's
  // display range, and under a message tag. The depth limit ends looping chains.
  if (parent && depth < kMaxParentDepth && !parent->isVisibleWithin(depth + 1)) return false;
  if (type == kTypeMessageTag) return false;
  // Comes after the flag and parent checks: a reference ignores its own display range but can
  // still be hidden.
  if (type == kTypeReference) return true;
  return isInDisplayRange();
}

bool D2aCommon::isInDisplayRange() const {
  if (!owner) return false;
  const float frame = owner->currentFrame;
  float end = dispEnd;
  // With length and end both 60, frame 60 passes because the end becomes 60.0001; an object ending
  // at 50 is already gone at frame 50.
  if (std::fabs(owner->length - end) < FLT_EPSILON) end += 0.0001f;
  return frame >= dispStart && frame < end;
}

void D2aCommon::getCurrentState(D2aObjectState& state, float* pair) const { stateWithin(state, pair, 0); }

namespace {

constexpr float kByteToUnit = 0.003921569f;

}  // namespace

// The parent's frame folded into an object's transform, alpha (as its
// channel stores it), rotation and the offsets that scale with the
// parent's size (the shadow's and the caller's pair; either may be null).
void D2aCommon::foldParent(D2aObjectState::Transform& t, float& alpha, float& rotation, float* shadowOffset,
                           float* pair, const D2aCommon& up, const ParentFrame& p) const {
  // The parent's w and h act as scale factors on the child's position, even with
  // kFlagNoParentScale, which spares just the sizes and offsets below. Under a parent at x 100
  // with w 2, x 10 becomes 20 and finally 120.
  t.x *= p.transform.w;
  t.y *= p.transform.h;
  if (!(flags & kFlagNoParentScale)) {
    t.w *= p.transform.w;
    t.h *= p.transform.h;
    if (shadowOffset) {
      shadowOffset[0] *= p.transform.w;
      shadowOffset[1] *= p.transform.h;
    }
    if (pair) {
      pair[0] *= p.transform.w;
      pair[1] *= p.transform.h;
    }
  }
  // p.alpha is 0 to 1 while alpha is still in channel units, so 255 under a half-opaque parent
  // gives 127.5.
  if (!(flags & kFlagNoParentAlpha)) alpha *= p.alpha;
  // The offset turns about the parent's origin, so this must precede adding the parent's position.
  // It happens even with kFlagNoParentRotation, which keeps just the object's own angle free of
  // the parent's.
  if (std::fabs(p.rotation) >= FLT_EPSILON) {
    const float r = p.rotation * kCommonDegreesToRadians;
    const float c = std::cos(r);
    const float s = std::sin(r);
    const float x = t.x * c - t.y * s;
    const float y = t.x * s + t.y * c;
    t.x = x;
    t.y = y;
  }
  t.x += p.transform.x;
  t.y += p.transform.y;
  if (!(flags & kFlagNoParentRotation)) rotation += p.rotation;
  // Screen fit and anchor offsets belong to reference parents only.
  if (up.type == kTypeReference) {
    const auto* reference = static_cast<const D2aReference*>(&up);
    if (reference->anchorEnable) {
      const float base = screenFitBase();
      const D2aManager* manager = D2aManager::getInstance();
      // The manager's exponents, when enabled, replace this object's own anchorScale, not the
      // reference's.
      const float* exponents = manager && manager->useFitScale ? manager->fitScale : anchorScale;
      const float sx = fitScale(base, exponents[0]);
      const float sy = fitScale(base, exponents[1]);
      t.w *= sx;
      // Scales the distance from the parent's origin, leaving that origin fixed: parent x 100, x
      // 120 and sx 0.5 give 110.
      t.x = (t.x - p.transform.x) * sx + p.transform.x;
      t.y = (t.y - p.transform.y) * sy + p.transform.y;
      t.h *= sy;
    }
    float dx = 0.0f;
    float dy = 0.0f;
    // Added after the fit scaling, so the offset itself is not scaled, and applied whether or not
    // anchorEnable is set.
    reference->getAnchorOffset(dx, dy);
    t.x += dx;
    t.y += dy;
  }
  if (!absoluteDepth) t.pri += p.transform.pri;
}

// What the state of an object as a parent hands its children, with the
// same arithmetic: its colours, blend mode and shadow are no child's.
void D2aCommon::parentFrameWithin(ParentFrame& frame, std::int32_t depth) const {
  D2aObjectState::Transform& t = frame.transform;
  t = {varPos.values[0], varPos.values[1], varPos.values[2], varPos.values[3], varPos.values[4]};
  frame.alpha = varColor.values[0];
  frame.rotation = varRotation.values[0];
  if (const D2aCommon* up = depth < kMaxParentDepth ? getParentOrRoot() : nullptr) {
    ParentFrame p;
    // The parent's frame already contains its own ancestors, so one fold per level is enough.
    up->parentFrameWithin(p, depth + 1);
    foldParent(t, frame.alpha, frame.rotation, nullptr, nullptr, *up, p);
  }
  // Must follow the fold, which works in channel units; children expect 0 to 1.
  frame.alpha *= kByteToUnit;
}

void D2aCommon::stateWithin(D2aObjectState& state, float* pair, std::int32_t depth) const {
  D2aObjectState::Transform& t = state.transform;
  t = {varPos.values[0], varPos.values[1], varPos.values[2], varPos.values[3], varPos.values[4]};
  // Colour groups hold a, r, g, b.
  state.color = {varColor.values[1], varColor.values[2], varColor.values[3], varColor.values[0]};
  state.rotation = varRotation.values[0];
  state.blendMode = mapBlendType(varBlendType.values[0]);
  // One channel feeds both axes, but the parent scales them separately: 3 under a 2 x 1 parent
  // becomes (6, 3).
  float shadowOffset[2] = {varSdwOfs.values[0], varSdwOfs.values[0]};
  state.shadow.color = {varSdwCol.values[1], varSdwCol.values[2], varSdwCol.values[3], varSdwCol.values[0]};
  if (const D2aCommon* up = depth < kMaxParentDepth ? getParentOrRoot() : nullptr) {
    ParentFrame p;
    up->parentFrameWithin(p, depth + 1);
    foldParent(t, state.color.a, state.rotation, shadowOffset, pair, *up, p);
  }
  state.shadow.offsetX = shadowOffset[0];
  state.shadow.offsetY = shadowOffset[1];
  state.color.r *= kByteToUnit;
  state.color.g *= kByteToUnit;
  state.color.b *= kByteToUnit;
  state.color.a *= kByteToUnit;
}

void D2aCommon::getReferenceScale(float& x, float& y) const { referenceScaleWithin(x, y, 0); }

void D2aCommon::referenceScaleWithin(float& x, float& y, std::int32_t depth) const {
  x = 1.0f;
  y = 1.0f;
  if (type == kTypeReference) {
    x = varPos.values[2];
    y = varPos.values[3];
  }
  // Objects that are no reference count as 1 but do not end the walk: a 0.5 reference holding a
  // frame that holds another 0.5 reference gives 0.25 for the inner one.
  if (parent && !(flags & kFlagNoParentScale) && depth < kMaxParentDepth) {
    float px = 1.0f;
    float py = 1.0f;
    parent->referenceScaleWithin(px, py, depth + 1);
    x *= px;
    y *= py;
  }
}

void D2aCommon::setParent(D2aCommon* newParent, bool useRoot) {
  parent = newParent;
  if (newParent) {
    // The parent pointer stays null when only the root's id is stored; getParentOrRoot supplies
    // the root itself.
    parentId = newParent->uniqueId;
  } else if (useRoot && owner && this != &owner->root) {
    parentId = owner->root.uniqueId;
  }
}

void D2aCommon::setClipObject(D2aCommon* object) {
  clipObject = object;
  if (object) clipId = object->uniqueId;
}

D2aCommon* D2aCommon::getParentOrRoot() const {
  if (parent) return parent;
  // Returning null for the root ends the recursion there; otherwise it would become its own
  // parent.
  if (!owner || this == &owner->root) return nullptr;
  return &owner->root;
}

bool D2aCommon::hitTestQuad(const float point[2], const float corners[4][2]) {
  // The triangles share the diagonal between corners 1 and 2, and edges count as inside, so a
  // point on the diagonal is a hit.
  return inTriangle(point, corners[2], corners[1], corners[0]) || inTriangle(point, corners[1], corners[2], corners[3]);
}

}  // namespace ovn
