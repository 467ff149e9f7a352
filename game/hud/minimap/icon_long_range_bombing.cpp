/*
 * Runs a looping alert layout whose child bursts start one after another and jump to new spots
 * each cycle. The owner polls isLoading until it returns false; after that show starts the alert,
 * update steps it and draw paints it. A burst's active flag tells update whether it still has to
 * be started: show and the end of a cycle clear the flag, and update sets it once the delay has
 * passed. A null layout_ turns show, hide, update and draw into no-ops.
 */
#include "game/hud/minimap/icon_long_range_bombing.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/d2a_task.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/sound/sound_manager.h"
#include "game/ui/d2a_tree.h"

namespace vask {

namespace {

constexpr std::int32_t kBombKind = 22;  // "ICON_LONG_RANGE_BOMB"
constexpr const char* kAnchors[IconLongRangeBombing::kBurstCount] = {"n_bom_00", "n_bom_01", "n_bom_02", "n_bom_03"};

void playLoop(ovn::D2aTask* task) {
  task->playLabel("loop", false, false, 1.0f, true);
  task->flags_ |= ovn::D2aTask::kFlagPlaying;
}

// Switching on does not set the playing flag, while switching off clears it, so a task that is
// switched on again also needs playLoop.
void activate(ovn::D2aTask* task, bool on) {
  constexpr std::uint8_t kShown = ovn::D2aTask::kFlagActive | ovn::D2aTask::kFlagDisplay;
  if (on) {
    task->flags_ |= kShown;
  } else {
    task->flags_ &= static_cast<std::uint8_t>(~(kShown | ovn::D2aTask::kFlagPlaying));
  }
}

bool isActive(const ovn::D2aTask* task) { return (task->flags_ & ovn::D2aTask::kFlagActive) != 0; }

}  // namespace

IconLongRangeBombing::IconLongRangeBombing(const float position[2]) : MinimapIcon(kCategoryLongRangeBomb, 0) {
  if (void* block = ovn::memory::allocateAligned(alignof(ovn::D2aTask), sizeof(ovn::D2aTask), "IconLongRangeBombing",
                                                 0)) {
    layout_ = new (block) ovn::D2aTask(kLayoutName, 1);
  }
  setPosition(position);
  visible_ = 0;
}

IconLongRangeBombing::~IconLongRangeBombing() { delete layout_; }

bool IconLongRangeBombing::isLayoutReady() const {
  return layout_ && layout_->state() == ovn::D2aTask::kStateReady;
}

std::int32_t IconLongRangeBombing::getBurstsFound() const {
  std::int32_t found = 0;
  for (const ovn::D2aTask* burst : bursts_) found += burst ? 1 : 0;
  return found;
}

float IconLongRangeBombing::getDepth() const {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud ? hud->getData().getIconDepth(kBombKind) : 0.0f;
}

void IconLongRangeBombing::placeLayout() {
  float origin[2];
  getOrigin(origin);
  const std::uint32_t root = ovn::crc32String("_root_");
  layout_->setObjectPosByHash(root, origin[0] + position_[0], 0, 0);
  layout_->setObjectPosByHash(root, origin[1] + position_[1], 1, 0);
}

bool IconLongRangeBombing::isLoading() {
  if (!layout_) return false;
  if (!layout_->checkLoaded()) return true;
  placeLayout();
  setD2aTreeLayerAndDepth(layout_, 27, getDepth());
  // Each further call after loading would hide the alert again, so polling has to stop at the
  // first false.
  hide();
  return false;
}

void IconLongRangeBombing::hide() {
  if (!layout_) return;
  visible_ = 0;
  activate(layout_, false);
  layout_->setFrame(0.0f);
  cyclesLeft_ = kCycles;
  shownTime_ = 0.0f;
}

void IconLongRangeBombing::show() {
  if (!layout_) return;
  visible_ = 1;
  activate(layout_, true);
  playLoop(layout_);
  cyclesLeft_ = kCycles;
  shownTime_ = 0.0f;
  const std::uint32_t burstFile = ovn::crc32String(kBurstLayoutName);
  for (std::uint64_t i = 0; i < burstCount_; ++i) {
    // Looked up afresh at each show; a slot left null is skipped by the loops that follow.
    bursts_[i] = layout_->findChildByHash(burstFile, static_cast<std::int32_t>(i));
    if (bursts_[i]) {
      activate(bursts_[i], false);
      bursts_[i]->setFrame(0.0f);
    }
  }
  cycleTime_ = 0.0f;
  if (SoundManager* sound = SoundManager::getInstance()) sound->playSystemSe(kCue);
  scatterBursts();
}

void IconLongRangeBombing::scatterBursts() {
  const float scale = getScale();
  const std::uint32_t all = ovn::crc32String("n_all");
  for (std::uint64_t i = 0; i < burstCount_; ++i) {
    const std::uint32_t anchor = ovn::crc32String(kAnchors[i]);
    layout_->setObjectPosByHash(anchor, 0.0f, 0, 0);
    layout_->setObjectPosByHash(anchor, 0.0f, 1, 0);
    ovn::D2aTask* burst = bursts_[i];
    if (!burst) continue;
    // The axes are drawn separately, so the spots fill a square of 52 by 52 units rather than a
    // circle.
    const float x = ovn::randomFloatRange(-kBurstRange, kBurstRange);
    const float y = ovn::randomFloatRange(-kBurstRange, kBurstRange);
    burst->setObjectPosByHash(all, x, 0, 0);
    burst->setObjectPosByHash(all, y, 1, 0);
    burst->setObjectPosByHash(all, scale, 2, 0);
    burst->setObjectPosByHash(all, scale, 3, 0);
  }
}

void IconLongRangeBombing::update(float dt) {
  if (!isLayoutReady() || (!visible_ && !forcedVisible_)) return;
  placeLayout();
  const std::uint32_t root = ovn::crc32String("_root_");
  layout_->setObjectPosByHash(root, getScale(), 2, 0);
  layout_->setObjectPosByHash(root, getScale(), 3, 0);
  layout_->update(dt);
  cycleTime_ += dt;
  bool done = true;
  for (std::uint64_t i = 0; i < burstCount_; ++i) {
    ovn::D2aTask* burst = bursts_[i];
    // The delay must be strictly exceeded: the 0.8 s burst starts on the first frame whose cycle
    // time is above 0.8. A burst that is missing or not yet due does not keep the cycle open.
    if (!burst || !(kBurstDelays[i] < cycleTime_)) continue;
    if (!isActive(burst)) {
      playLoop(burst);
      activate(burst, true);
      done = false;
    } else if (!layout_->isAnimeEnd()) {
      // A burst that is already running holds the cycle until the parent layout's animation ends,
      // not its own.
      done = false;
    }
  }
  if (!done) {
    shownTime_ += dt;
    return;
  }
  cyclesLeft_ = cyclesLeft_ > 0 ? cyclesLeft_ - 1 : 0;
  // Reached at the end of a cycle only. If cycles take 2 s, the second ends near 4 s, below the
  // minimum, so a third runs and the alert hides near 6 s.
  if (cyclesLeft_ == 0 && shownTime_ > kMinShownTime) {
    hide();
    return;
  }
  for (ovn::D2aTask* burst : bursts_) {
    if (!burst) continue;
    // Clearing the active flag lets update start the burst again. cycleTime_ has to return to 0 as
    // well, or the delays would count as already passed.
    activate(burst, false);
    burst->setFrame(0.0f);
  }
  scatterBursts();
  playLoop(layout_);
  cycleTime_ = 0.0f;
  shownTime_ += dt;
}

void IconLongRangeBombing::draw(float) {
  if (isLayoutReady() && (visible_ || forcedVisible_)) layout_->draw();
}

}  // namespace vask
