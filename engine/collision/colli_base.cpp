/*
 * Gives colliders their shared behaviour: they stay on the manager's lists while they live, answer
 * queries with no hits unless a shape overrides them, and work out their grid cell. A nearest
 * search runs the shape's own segment query into scratch and offers the results one by one, so a
 * shape that overrides only segmentQuery still takes part.
 */
#include "engine/collision/colli_base.h"

#include <xmmintrin.h>

#include "engine/collision/colli_geometry.h"
#include "engine/collision/colli_manager.h"
#include "engine/core/error_message.h"

namespace ovn {

std::int32_t colliCellNumber(float value) { return _mm_cvtt_ss2si(_mm_set_ss(value)); }

ColliBase::ColliBase(std::int32_t kind) : kind_(kind) {
  if (ColliManager* manager = ColliManager::get()) manager->registerCollider(this);
}

ColliBase::~ColliBase() {
  if (ColliManager* manager = ColliManager::get()) manager->unregisterCollider(this);
}

std::int32_t ColliBase::segmentQuery(ColliResult*, std::int32_t, const ColliSegment&, std::uint32_t, std::int32_t) {
  return 0;
}

std::int32_t ColliBase::sphereQuery(ColliResult*, std::int32_t, const math::Vector4&, std::uint32_t, std::int32_t) {
  return 0;
}

void ColliBase::segmentNearest(ColliNearest& nearest, ColliResult* scratch, std::int32_t max,
                               const ColliSegment& segment, std::uint32_t mask, std::int32_t id) {
  const std::int32_t count = segmentQuery(scratch, max, segment, mask, id);
  for (std::int32_t i = 0; i < count; ++i) nearest.offer(scratch[i]);
}

bool ColliNearest::counts(const ColliResult& hit, float* squared) const {
  // The limit looks at the resolved position, the distance below at the contact point. On false,
  // squared is left unwritten.
  if (heightLimitOn && hit.position.y > heightLimit) return false;
  *squared = lengthSq3(start - hit.point);
  return true;
}

void ColliNearest::offer(const ColliResult& hit) {
  float squared = 0.0f;
  if (!counts(hit, &squared) || (found && !(squared < distance))) return;
  found = true;
  distance = squared;
  result = hit;
}

void ColliBase::debugDraw(bool, bool, bool, std::int32_t) {}

void ColliBase::updateCell(const ColliGrid&) {}

void ColliBase::placeInCell(const ColliGrid& grid, const math::Vector4& center, float reach) {
  cellX_ = colliCellNumber((center.x - grid.min.x) / grid.cellSize);
  cellZ_ = colliCellNumber((center.z - grid.min.z) / grid.cellSize);
  // Truncation drops the part cell and the added one makes up for it: with cells of 20, a reach of
  // 30 gives 1 + 1 = 2.
  cellReach_ = colliCellNumber(reach / grid.cellSize) + 1;
}

void ColliBase::noteDrawMissing() {
  if (ErrorMessage::instance_) ErrorMessage::instance_->add(kDrawMissingNotice, true, false);
}

}  // namespace ovn
