/*
 * Shows two running hit counters that appear only once their layouts are in. Construction starts
 * the loads, query turns each loaded layout into a counter, and from then on messages feed values
 * in while the parallel passes advance and draw them. The counter pointers stay null until query
 * succeeds, so every later use tests them first, and a count that arrives earlier is dropped, not
 * queued.
 */
#include "game/hud/panels/chain_combo_hud.h"

#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/hud/chain_combo_counter.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {

ChainComboHud::ChainComboHud(ovn::TaskBase* parent)
    : HudInstance(parent, "ChainComboHud", kKind),
      subscription_(kCategoryMask, [this](const message::messageData& m) { onMessage(m); }) {
  // Fractional frames (flag bit 0); both start loading at once.
  comboLayout_ = ovn::memory::createTagged<ovn::D2aTask>("ChainComboD2a", ovn::memory::getHeap(0),
                                                         ComboCounter::kLayoutFile, 1);
  skillKillLayout_ = ovn::memory::createTagged<ovn::D2aTask>("ChainComboD2a", ovn::memory::getHeap(0),
                                                             SkillKillCounter::kLayoutFile, 1);
}

ChainComboHud::~ChainComboHud() {
  // The counters work over the layouts, so they go first; the reverse order would leave them
  // holding destroyed layouts.
  ovn::memory::destroyTagged(combo_);
  ovn::memory::destroyTagged(skillKill_);
  ovn::memory::destroyTagged(comboLayout_);
  ovn::memory::destroyTagged(skillKillLayout_);
}

bool ChainComboHud::query() {
  if (combo_) return true;
  if (!isD2aTreeLoaded(comboLayout_) || !isD2aTreeLoaded(skillKillLayout_)) return false;
  combo_ = ovn::memory::createTagged<ComboCounter>("ChainComboHud::combo", ovn::memory::getHeap(0), comboLayout_);
  skillKill_ = ovn::memory::createTagged<SkillKillCounter>("ChainComboHud::skillKill", ovn::memory::getHeap(0),
                                                           skillKillLayout_);
  if (combo_) combo_->setPosition(kComboRoot[0], kComboRoot[1]);
  if (skillKill_) skillKill_->setPosition(kSkillKillRoot[0], kSkillKillRoot[1]);
  return true;
}

bool ChainComboHud::isReady() {
  applyVisible(true);
  return true;
}

void ChainComboHud::onMessage(const message::messageData& message) {
  switch (message.code) {
    case kCodeCount: {
      // An absent selector reads 0, which matches neither branch, so such a message changes
      // nothing.
      const std::int32_t selector = message.data.intsA.at(0);
      const std::int32_t count = message.data.intsB.at(0);
      if (selector == kSelectorCombo) {
        if (combo_) combo_->pushValue(count);
      } else if (selector == kSelectorSkillKill && skillKillEnabled_ != 0) {
        if (skillKill_) skillKill_->pushValue(count);
      }
      break;
    }
    case kCodeComboEnded:
      if (combo_) combo_->close();
      break;
    default: break;
  }
}

void ChainComboHud::updateCounters(float dt) {
  // Visibility is the one gate here: counters keep advancing while the event runtime or the draw
  // switch suppresses hudParallelPostUpdate, and reappear at their current state.
  if (!isVisible()) return;
  if (combo_) combo_->update(dt);
  if (skillKill_) skillKill_->update(dt);
}

void ChainComboHud::hudParallelUpdate(float dt) { updateCounters(dt); }

void ChainComboHud::hudParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) updateCounters(dt);
}

void ChainComboHud::hudParallelPostUpdate(float) {
  if (!isAllowedByEvent() || !isDrawEnabled() || !isVisible()) return;
  if (combo_) combo_->draw();
  if (skillKill_) skillKill_->draw();
}

void ChainComboHud::playInstantIn() {
  // An inactive counter is left alone, so this cannot bring up a combo that has already closed.
  if (combo_ && combo_->isActive()) combo_->instantIn();
}

}  // namespace vask
