/*
 * Animates one selectable figure group and scatters short effects over it. The constructor starts
 * loading a pool of effect layouts and wires the group's parts; isReady() polls the loading and
 * finishes the setup once. setMode() then switches the group, icon, plate, side light and figure,
 * and stores the mode. Each update() first lets schedule() turn that mode into effect starts or
 * stops, limited by cooldowns and by positions already taken, and then advances the animations.
 */
#include "game/event/view/d2a_master.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_hero_stand.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

using ovn::D2aTask;

// The gender is added to this: 301 for gender 0 and 302 for gender 1, the same numbers as in
// kStands.
constexpr std::int32_t kMaleKind = 301;
constexpr const char* kIcons[2] = {"story_p_icon_gender_m_00", "story_p_icon_gender_f_00"};
constexpr const char* kPlates[2] = {"story_p_standpic_gender_m_00", "story_p_standpic_gender_f_00"};
constexpr const char* kStands[2] = {"charapic_g_stand_ch301_m01_00", "charapic_g_stand_ch302_m01_00"};
constexpr const char* kSideLight = "story_p_eff_sidelight_00";
// Where the candidates run out, the effect stands at the first position.
constexpr std::int32_t kCandidates = 6;
constexpr std::int32_t kMarkPositions = 4;

// The figure's states (D2aHeroStand).
constexpr std::int32_t kFigureLoop = 0;
constexpr std::int32_t kFigureToActive = 7;
constexpr std::int32_t kFigureLoopActive = 8;
constexpr std::int32_t kFigurePress = 9;

bool isKnownGender(std::int32_t gender) { return gender == 0 || gender == 1; }

}  // namespace

D2aMaster::D2aMaster(D2aTask* group, std::int32_t gender, bool markLayout)
    : group_(group), gender_(gender), markLayout_(markLayout) {
  slots_.reserve(kSlotCount);
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    MasterEffectSlot slot;
    slot.layout = ovn::memory::createTagged<D2aTask>("D2aMaster::d2anime_", ovn::memory::getHeap(0), nullptr, 1);
    if (slot.layout) slot.layout->load(kEffectFile);
    slots_.push(slot);
  }
  groupState_ = D2aObjMasterGroup(group_);
  sideLight_ = D2aObjActivePassive(findD2aChild(group_, kSideLight, 0));
  // An unknown gender would index past the two-entry name tables. Such a group keeps its effects
  // and side light but gets no icon, plate or figure.
  if (!isKnownGender(gender_)) return;
  icon_ = D2aObjActivePassiveButton(findD2aChild(group_, kIcons[gender_], 0));
  plate_ = D2aObjActivePassiveButton(findD2aChild(group_, kPlates[gender_], 0));
  if (D2aTask* stand = findD2aChild(plate_.task(), kStands[gender_], 0)) {
    figure_ = ovn::memory::createTagged<D2aHeroStand>("D2aMaster::d2aHeroStand_", ovn::memory::getHeap(0),
                                                      kMaleKind + gender_, stand);
  }
}

D2aMaster::~D2aMaster() {
  ovn::memory::destroyTagged(figure_);
  for (MasterEffectSlot& slot : slots_) ovn::memory::destroyTagged(slot.layout);
  slots_.clear();
}

bool D2aMaster::isReady() {
  if (ready_) return true;
  bool loaded = true;
  // The poll stands left of the && so that it runs for every slot, even after one has reported
  // that it is not loaded yet.
  for (MasterEffectSlot& slot : slots_) loaded = isD2aTreeLoaded(slot.layout) && loaded;
  if (figure_ && !figure_->updateLoading()) loaded = false;
  if (!loaded) return false;
  // Latched before setUp(), so later calls return at the top and the setup is done once.
  ready_ = true;
  setUp();
  return true;
}

void D2aMaster::setUp() {
  if (group_) {
    if (!markLayout_) {
      group_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagPlaying);
      group_->setFrame(0.0f);
    }
    if (isKnownGender(gender_)) group_->setObjectPos(kStands[gender_], kFigureDepth, 4, 0);
  }
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    MasterEffectSlot& slot = slots_[static_cast<std::uint32_t>(i)];
    setD2aTreeLayerAndDepth(slot.layout, kEffectLayer, kEffectDepth);
    slot.normalPosition = !(markLayout_ && i < kMarkSlotCount);
    // The first k slots of each kind are plain, the rest press-type.
    const std::int32_t k = !slot.normalPosition ? 1 : markLayout_ ? 5 : 2;
    // k is compared with the index in the whole pool, not with a count within the kind. In the
    // mark layout a mark slot is plain only at index 0, and a normal slot up to index 4; without
    // marks, slots 0 and 1 are plain.
    slot.button = D2aObjABButton(slot.layout, 0, i < k ? 1 : 0, i >= k ? 1 : 0, 0);
  }
}

// Reduces a mode to what the effects should do. Mode 8 and unknown modes give kNone: no effect
// starts, and those already playing run on.
std::int32_t D2aMaster::effectActionOf(std::int32_t mode) {
  switch (mode) {
    case 0:
    case 3:
    case 5:
      return kEnter;
    case 1:
    case 2:
    case 4:
      return kLeave;
    case 6:
    case 7:
      return kPress;
    default:
      return kNone;
  }
}

void D2aMaster::resetEffects() {
  for (MasterEffectSlot& slot : slots_) {
    slot.button.reset();
    slot.position = -1;
  }
}

// Without a group even mode_ stays as it was. Mode 7 changes no animation here but is stored, so
// effectActionOf() still yields press effects for it. Modes 0 and 1 bring the group in and
// therefore also reset the effects; the others leave running effects to schedule().
void D2aMaster::setMode(std::int32_t mode) {
  if (!group_) return;
  mode_ = mode;
  if (figure_) figure_->setDisplay(true);
  auto iconAndPlate = [this](std::int32_t state) {
    icon_.setState(state, false, true);
    plate_.setState(state, false, true);
  };
  auto figure = [this](std::int32_t state, bool loop) {
    if (figure_) figure_->playState(state, loop);
  };
  using B = D2aObjActivePassiveButton;
  using G = D2aObjMasterGroup;
  switch (mode) {
    case 0:
      groupState_.setState(G::kInSelected, false, true);
      iconAndPlate(B::kLoopActive);
      sideLight_.setState(0, false, true);  // "to_active"
      figure(kFigureToActive, false);
      resetEffects();
      // Holds back the first normal effects while the group comes in; the mark and press cooldowns
      // are not touched by a mode change.
      normalCooldown_ = kNormalCooldown;
      break;
    case 1:
      groupState_.setState(G::kIn, false, true);
      iconAndPlate(B::kLoopPassive);
      sideLight_.setState(3, false, true);  // "loop_passive"
      figure(kFigureLoop, true);
      resetEffects();
      normalCooldown_ = kNormalCooldown;
      break;
    case 2:
      groupState_.setState(G::kToPassive, false, true);
      iconAndPlate(B::kToPassive);
      sideLight_.setState(2, false, true);  // "to_passive"
      figure(kFigureLoop, true);
      break;
    case 3:
      groupState_.setState(G::kToActive, false, true);
      iconAndPlate(B::kToActive);
      sideLight_.setState(0, false, true);
      figure(kFigureToActive, false);
      normalCooldown_ = kNormalCooldown;
      break;
    case 4:
      groupState_.setState(G::kLoopPassive, false, true);
      iconAndPlate(B::kLoopPassive);
      sideLight_.setState(3, false, true);
      figure(kFigureLoop, true);
      break;
    case 5:
      // The group's own animation is left as it is; only its parts go over to their active loops.
      iconAndPlate(B::kLoopActive);
      sideLight_.setState(1, false, true);  // "loop_active"
      figure(kFigureLoopActive, true);
      break;
    case 6:
      groupState_.setState(G::kPress, false, true);
      iconAndPlate(B::kPressDown);
      figure(kFigurePress, false);
      break;
    case 8:
      groupState_.setState(G::kOut, false, true);
      break;
    default:
      break;
  }
}

void D2aMaster::schedule() {
  const std::int32_t action = effectActionOf(mode_);
  for (std::int32_t s = 0; s < kSlotCount; ++s) {
    MasterEffectSlot& slot = slots_[static_cast<std::uint32_t>(s)];
    if (slot.button.isPlaying()) {
      // A playing slot reacts to nothing but leaving. Its position is given up at once, so another
      // slot may take it while this effect is still ending.
      if (action == kLeave) {
        slot.button.setAction(D2aObjABButton::kActionLeave);
        slot.position = -1;
      }
    } else if (slot.button.withPressOption()) {
      // The cooldown is shared by all press-type slots, so a start here also delays the slots
      // after it in this same pass.
      if (action == kPress && pressCooldown_ <= 0) {
        takePosition(s);
        pressCooldown_ = kPressCooldown;
        slot.button.setAction(D2aObjABButton::kActionPress);
      }
    } else if (action == kEnter) {
      std::int32_t& cooldown = slot.normalPosition ? normalCooldown_ : markCooldown_;
      // The roll comes second, so no chance is drawn while the cooldown is still running. Normal
      // and mark slots count down separately and do not delay each other.
      if (cooldown <= 0 && slot.button.rollRare()) {
        takePosition(s);
        cooldown = slot.normalPosition ? kNormalCooldown : kMarkCooldown;
        slot.button.setAction(D2aObjABButton::kActionEnter);
      }
    }
  }
  for (std::int32_t* cooldown : {&normalCooldown_, &markCooldown_, &pressCooldown_}) {
    // Counted in calls, not in dt, and already in the pass that set it. A cooldown of 3 set in one
    // call is 2 at its end, reaches 0 two calls later and allows the next start in the call after
    // that.
    if (*cooldown > 0) --*cooldown;
  }
}

bool D2aMaster::isTaken(std::int32_t s, std::int32_t position) const {
  const bool normal = slots_[static_cast<std::uint32_t>(s)].normalPosition;
  for (const MasterEffectSlot& other : slots_) {
    // Positions are numbered separately for normal and mark slots, so only slots of the same kind
    // compete. The asking slot's own last position counts as well: a finished effect keeps it
    // until a reset or a new start, so the next start tries another place.
    if (other.normalPosition == normal && other.position == position) return true;
  }
  return false;
}

std::int32_t D2aMaster::takePosition(std::int32_t s) {
  if (s < 0 || s >= kSlotCount) return -1;
  MasterEffectSlot& slot = slots_[static_cast<std::uint32_t>(s)];
  const std::int32_t b = !slot.normalPosition ? kMarkPositions : markLayout_ ? 7 : 8;
  const std::int32_t r = ovn::randomRange(1, b);
  std::int32_t chosen = 1;
  // Walks upward from a random start and wraps from b to 1. With b = 7 and r = 6 it tries 6, 7, 1,
  // 2, 3, 4 and leaves 5 untried; with b = 4 the last two tries repeat the first two.
  for (std::int32_t n = 0, c = r; n < kCandidates; ++n, c = c % b + 1) {
    if (!isTaken(s, c)) {
      chosen = c;
      break;
    }
  }
  char name[32];
  // Position 6 gives "n_pos_eff_06", or mark position 2 "n_pos_eff_mark_02"; these are objects of
  // the group's layout.
  std::snprintf(name, sizeof(name), slot.normalPosition ? "n_pos_eff_%02d" : "n_pos_eff_mark_%02d", chosen);
  if (group_ && slot.layout) {
    float place[5];
    group_->getObjectTransform(ovn::crc32String(name), place);
    // Copied once at the start of the effect, so the effect does not follow the group if it moves
    // later.
    slot.layout->setObjectTransform("_root_", place, 0);
  }
  slot.position = chosen;
  return chosen;
}

// Only records the position for isTaken(); the effect layout itself is not moved.
void D2aMaster::placeSlot(std::int32_t s, std::int32_t position) {
  if (s >= 0 && s < kSlotCount) slots_[static_cast<std::uint32_t>(s)].position = position;
}

void D2aMaster::update(float dt) {
  // Runs before the animations, so an effect started in this call is already advanced by it.
  schedule();
  groupState_.update(dt);
  icon_.update(dt);
  plate_.update(dt);
  sideLight_.update(dt);
  if (figure_) figure_->update(dt);
  for (MasterEffectSlot& slot : slots_) {
    if (slot.layout) slot.layout->update(dt);
    slot.button.update(dt);
  }
}

void D2aMaster::draw() {
  for (MasterEffectSlot& slot : slots_) {
    if (slot.layout && slot.button.isPlaying()) slot.layout->draw();
  }
}

// Without a plate there is nothing to wait for, so the answer is true.
bool D2aMaster::isPlateFinished() const { return !plate_.task() || (plate_.finished_ && !plate_.isPlaying()); }

}  // namespace vask
