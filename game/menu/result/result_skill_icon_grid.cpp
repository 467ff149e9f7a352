/*
 * Holds the icons in the order they were added and sends them off in consecutive batches. first_
 * and lastCount_ describe the latest batch: flyTo steps past it before sending the next, and
 * update looks from first_ onwards to end the busy state.
 */
#include "game/menu/result/result_skill_icon_grid.h"

#include "engine/core/tagged_object.h"
#include "game/ui/ui_effect_sprite.h"

namespace vask {

ResultSkillIconGrid::~ResultSkillIconGrid() { clear(); }

// Slot 9 gives column 2 and row 1, so (1558, 860); a negative n counts as slot 0.
void ResultSkillIconGrid::slotPosition(std::int32_t n, float out[2]) {
  const std::int32_t slot = n < 0 ? 0 : n;
  out[0] = kLeft + kColumnStep * static_cast<float>(slot % kColumns);
  out[1] = kTop + kRowStep * static_cast<float>(slot / kColumns);
}

void ResultSkillIconGrid::clear() {
  for (IconSliderResult* icon : icons_) ovn::memory::destroyTagged(icon);
  icons_.clear();
  busy_ = 0;
  first_ = 0;
  lastCount_ = 0;
}

void ResultSkillIconGrid::addAtNextSlot(std::int32_t skillId) {
  float at[2];
  slotPosition(count(), at);
  addAt(skillId, at);
}

void ResultSkillIconGrid::addAt(std::int32_t skillId, const float position[2]) {
  auto* icon = ovn::memory::createTagged<IconSliderResult>("ResultSkillIconGrid", ovn::memory::getHeap(0));
  // A failed creation adds nothing, so the next icon takes the same slot.
  if (!icon) return;
  icon->setSkillId(skillId);
  icon->setPosition(position);
  icons_.push(icon);
}

const IconSliderResult* ResultSkillIconGrid::icon(std::int32_t i) const {
  return i >= 0 && i < count() ? icons_[static_cast<std::uint32_t>(i)] : nullptr;
}

void ResultSkillIconGrid::loadAll() {
  for (IconSliderResult* icon : icons_) icon->createLayout();
}

bool ResultSkillIconGrid::isAnySettingUp() {
  bool any = false;
  // createIcon stands left of the || so that every icon is asked even after one has answered true.
  for (IconSliderResult* icon : icons_) any = icon->createIcon() || any;
  return any;
}

void ResultSkillIconGrid::startAll() {
  for (IconSliderResult* icon : icons_) icon->show();
  first_ = 0;
  lastCount_ = 0;
}

void ResultSkillIconGrid::update(float dt) {
  for (IconSliderResult* icon : icons_) icon->update(dt);
  if (!busy_) return;
  // Icons that are closing up count as well, not just the sent ones.
  for (std::int32_t i = first_; i < count(); ++i) {
    if (icons_[static_cast<std::uint32_t>(i)]->isMoving()) return;
  }
  busy_ = 0;
}

void ResultSkillIconGrid::draw() {
  for (IconSliderResult* icon : icons_) icon->draw();
}

void ResultSkillIconGrid::flyTo(const float target[2], std::int32_t k) {
  if (k < 0) k = 0;
  // Batches of 3, 2 and 4 icons start at 0, 3 and 5.
  first_ += lastCount_;
  // With first_ 5 and k 3, (5 + 3) / 7 gives one emptied row; with first_ 0 and k 3 nothing
  // shifts.
  const std::int32_t rows = ((first_ % kColumns) + k) / kColumns;
  for (std::int32_t i = first_; i < first_ + k && i < count(); ++i) icons_[static_cast<std::uint32_t>(i)]->moveBack(target);
  lastTarget_[0] = target[0];
  lastTarget_[1] = target[1];
  lastCount_ = k;
  busy_ = 1;
  if (rows <= 0) return;
  // The icons left behind close up by the rows that emptied; a shift ends
  // at rest (not arrived), so they still show and can fly later.
  const float up[2] = {0.0f, kRowStep * static_cast<float>(rows)};
  for (std::int32_t i = first_ + k; i < count(); ++i) icons_[static_cast<std::uint32_t>(i)]->startReturn(up);
}

void ResultSkillIconGrid::speedUp(float seconds) {
  for (IconSliderResult* icon : icons_) icon->setDuration(seconds);
}

void ResultSkillIconGrid::resetSpeed() {
  for (IconSliderResult* icon : icons_) icon->resetDuration();
}

}  // namespace vask
