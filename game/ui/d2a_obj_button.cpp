/*
 * Runs a button highlight made of two effect layers and sets the icon and flash colour of a skill
 * slot. The owner sends the highlight an action and then calls update, which advances both layers
 * and, while the button is entered, starts one layer shortly before the label of the other ends so
 * that their effects overlap. Some positions of the layer about to start are swapped at random
 * first. The stored action decides whether update may start anything, and a latched random hit is
 * shared by rollRare, the actions and update.
 */
#include "game/ui/d2a_obj_button.h"

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/dialog_services.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {

namespace {
constexpr float kRareChance = 5.0f;
// A layer starts this many frames before the other one's label ends.
constexpr float kOverlapFrames = 15.0f;

// The effect pairs whose positions each layer may swap before it plays.
const char* const kShuffleA[3][2] = {
    {"n_eff_00_anim", "n_eff_08_anim"}, {"n_eff_04_anim", "n_eff_06_anim"}, {"n_eff_03_anim", "n_eff_05_anim"}};
const char* const kShuffleB[3][2] = {
    {"n_eff_00_anim", "n_eff_06_anim"}, {"n_eff_01_anim", "n_eff_05_anim"}, {"n_eff_03_anim", "n_eff_04_anim"}};

// Each pair, on a 50 per cent chance, swaps the frame-0 x and y keys of its
// two objects; a pair with a missing object is skipped.
void shuffleEffects(ovn::D2aTask* task, const char* const (&pairs)[3][2]) {
  if (!task) return;
  for (const auto& pair : pairs) {
    ovn::D2aVarPos* first = task->findObjectVarPos(ovn::crc32String(pair[0]));
    ovn::D2aVarPos* second = task->findObjectVarPos(ovn::crc32String(pair[1]));
    // The chance is drawn last, so a pair with a missing object uses up no random number. The swap
    // edits the task's own keys, so it lasts into later plays until another hit swaps the pair
    // back.
    if (!first || !second || !ovn::randomChance(50.0f)) continue;
    for (std::int32_t channel = 0; channel < 2; ++channel) {
      auto* a = first->channels[channel].keyAt(0);
      auto* b = second->channels[channel].keyAt(0);
      if (!a || !b) continue;
      const float value = a->value;
      a->value = b->value;
      b->value = value;
    }
  }
}

// The layer plays state's label and its frame is within the overlap of the
// label's end.
bool nearEnd(const D2aObjBase& layer, std::int32_t state) {
  // The state test has to come first, as the frame is measured against the end of state's own
  // label. With a label ending at frame 60 the result is true from frame 45 on, and stays true
  // while the layer is held at 60.
  if (!layer.isState(state)) return false;
  return layer.task()->getLabelEnd(layer.labelName(state)) - layer.getFrame() <= kOverlapFrames;
}
}  // namespace

// ---- D2aObjABButton ----

D2aObjABButton::D2aObjABButton(ovn::D2aTask* layout, std::uint8_t withToActive, std::uint8_t withSwitch,
                               std::uint8_t withPress, std::uint8_t alternate)
    : withToActive_(withToActive), withSwitch_(withSwitch), withPress_(withPress), alternate_(alternate),
      layout_(layout) {
  setD2aTreeLoop(layout_, false);
  resetD2aTree(layout_);
  layerA_ = D2aObjABButtonA(findD2aChild(layout_, "com_p_eff_cyber_00", 0));
  layerB_ = D2aObjABButtonB(findD2aChild(layout_, "com_p_eff_cyber_01", 0));
}

// The action is stored even when no case handles it, and any value but kActionEnter ends the
// handover in update.
void D2aObjABButton::setAction(std::int32_t action) {
  action_ = action;
  switch (action) {
    case kActionEnter:
      layerA_.setState(withToActive_ ? D2aObjABButtonA::kToActive : D2aObjABButtonA::kLoopActive, false, true);
      // update starts B only while B does not play, so B is stopped here to let A's first handover
      // happen.
      layerB_.stop();
      break;
    case kActionLeave:
      reset();
      break;
    case kActionPress:
      rareFlag_ = 0;
      if (withPress_) {
        layerA_.setState(D2aObjABButtonA::kPressDown, false, true);
        layerB_.stop();
      } else {
        // A layer still playing is left alone, and since the action is no longer kActionEnter,
        // update starts no successor for it.
        if (!layerA_.isPlaying()) layerA_.stop();
        if (!layerB_.isPlaying()) layerB_.stop();
      }
      break;
    default:
      break;
  }
}

void D2aObjABButton::update(float dt) {
  layerA_.update(dt);
  layerB_.update(dt);
  if (action_ != kActionEnter || (!withToActive_ && !withSwitch_)) return;
  if (!isPlaying()) {
    rareFlag_ = 0;
    return;
  }
  if (alternate_) {
    // Without the isPlaying test B would be started again on every frame of the overlap. A may
    // have been entered in either state, so both can hand over to B.
    if (!layerB_.isPlaying() &&
        (nearEnd(layerA_, D2aObjABButtonA::kToActive) || nearEnd(layerA_, D2aObjABButtonA::kLoopActive))) {
      shuffleEffects(layerB_.task(), kShuffleB);
      layerB_.setState(0, false, true);
    } else if (!layerA_.isPlaying() && nearEnd(layerB_, 0)) {
      shuffleEffects(layerA_.task(), kShuffleA);
      // A returns with its loop; "to_active" is played only by the enter action.
      layerA_.setState(D2aObjABButtonA::kLoopActive, false, true);
    }
  } else if (!layerB_.isPlaying() && nearEnd(layerA_, D2aObjABButtonA::kLoopActive)) {
    shuffleEffects(layerB_.task(), kShuffleB);
    layerB_.setState(0, false, true);
  }
}

// action_ is kept. After a reset by the owner, update finds nothing playing and starts nothing
// until the enter action is set again.
void D2aObjABButton::reset() {
  layerA_.stop();
  layerB_.stop();
  rareFlag_ = 0;
}

bool D2aObjABButton::rollRare() {
  // Only a hit is kept. A miss leaves the flag at 0 and the next call draws again, so the chance
  // counts per call: 60 calls give a hit in about 95 per cent of cases.
  if (!rareFlag_) rareFlag_ = ovn::randomChance(kRareChance) ? 1 : 0;
  return rareFlag_ != 0;
}

void D2aObjABButton::setRootTransform(const float values[5]) {
  if (layout_) layout_->setObjectTransform("_root_", values, 0);
}

// ---- D2aObjAddSlotButton ----

void D2aObjAddSlotButton::setSkillIcon(std::int32_t skillId) {
  if (!task_) return;
  static const std::uint32_t kIcons[2] = {ovn::crc32String("t_icon_iskill_00_anim"),
                                          ovn::crc32String("t_icon_iskill_01_anim")};
  static const std::uint32_t kKai = ovn::crc32String("n_eff_kai_anim");
  static const std::uint32_t kShin = ovn::crc32String("n_eff_shin");
  // (group, type) -> cell, first match.
  static constexpr std::int32_t kCells[][3] = {{1, 0, 0},  {1, 1, 1},  {1, 2, 2}, {-1, 0, 3}, {2, 0, 4}, {2, 1, 5},
                                               {2, 2, 6},  {3, 3, 7},  {0, 0, 8}, {0, 1, 9},  {0, 2, 10}};
  std::int32_t cell = 3;
  std::int32_t type = -1;
  if (skillId > 0) {
    type = dialog_services::installSkillType(skillId);
    const std::int32_t group = dialog_services::installSkillGroup(skillId);
    // The default cell is dropped so that a pair missing from the table leaves the texture alone.
    // Group 2 with type 1 finds cell 5.
    cell = -1;
    for (const auto& entry : kCells) {
      if (entry[0] == group && entry[1] == type) {
        cell = entry[2];
        break;
      }
    }
  }
  if (cell >= 0) {
    float uv[4];
    getGridCellUv(uv, cell, 4, 4);
    for (const std::uint32_t icon : kIcons) task_->setTextureUvByHash(icon, uv, 0);
  }
  // Both effects are set on each call, even without a cell, so that none stays from the previous
  // skill.
  task_->setObjectVisibleByHash(kKai, type == 1, 0);
  task_->setObjectVisibleByHash(kShin, type == 2 || type == 3, 0);
}

void D2aObjAddSlotButton::setGroupColour(std::int32_t group) {
  // These equal the first row of kGroupColours in d2a_obj_circuit.cpp, so a change of that row
  // belongs here too.
  static constexpr std::uint32_t kColours[4] = {0xFFE09000u, 0xFFFF1E1Eu, 0xFF0082FFu, 0xFFDADADAu};
  if (!task_ || group < 0 || group > 3) return;
  task_->setObjectColorU32(ovn::crc32String("t_eff_active_flash_00"), kColours[group]);
}

}  // namespace vask
