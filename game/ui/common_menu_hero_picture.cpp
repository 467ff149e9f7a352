/*
 * Runs two state machines side by side: phase_ follows the stand object (1 waiting to be replaced,
 * 2 loading, 3 live), while displayState_ follows the label playing on the holder layout. setHero
 * restarts the first and zeroes the second, so a caller sets the display state again after it, and
 * may do so while the stand still loads. update advances both and, in phase 3, copies the layout's
 * anchor onto the stand before the stand's own update. menuDisplay_ lies over both and masks what
 * they would show.
 */
#include "game/ui/common_menu_hero_picture.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_hero_stand.h"
#include "game/ui/d2a_task_steps.h"

namespace vask {
namespace {

using ovn::D2aTask;
using ovn::crc32Constant;

constexpr std::uint32_t kPlaceholder = crc32Constant("charapic_g_stand_ch003_m01_00");
constexpr std::uint32_t kPictureAnchor = crc32Constant("n_charapic_anim");

ovn::memory::MemoryAllocator* heap() { return ovn::memory::getHeap(0); }

using d2aSteps::displayLabel;
using d2aSteps::hideTask;
using d2aSteps::playOn;
using d2aSteps::stopAtStart;
using d2aSteps::unfinished;

}  // namespace

CommonMenuHeroPicture::CommonMenuHeroPicture(D2aTask* layout) : layout_(layout) {
  stopAtStart(layout_);
  if (layout_) hideTask(layout_->findChildByHash(kPlaceholder, 0));
}

CommonMenuHeroPicture::~CommonMenuHeroPicture() { ovn::memory::destroyTagged(stand_); }

void CommonMenuHeroPicture::setHero(std::int32_t id, std::int32_t costume) {
  heroId_ = id;
  costume_ = costume;
  displayState_ = 0;
  hideTask(layout_);
  if (layout_) layout_->applyCurrentFrame();
  // The old stand stays alive, with the layout hidden, until the fifth update counts delay_ from 5
  // to 0. Another setHero in that time restarts the count, and createStand then uses the latest
  // hero and costume.
  if (stand_) {
    phase_ = 1;
    delay_ = kReplaceDelay;
    return;
  }
  createStand();
}

void CommonMenuHeroPicture::createStand() {
  stand_ = ovn::memory::createTagged<D2aHeroStand>("D2aHeroStand", heap(), heroId_, costume_);
  if (stand_) stand_->setDisplay(false);
  if (layout_ && menuDisplay_) layout_->flags_ |= D2aTask::kFlagDisplay;
  loadStep_ = 0;
  phase_ = 2;
}

void CommonMenuHeroPicture::setDisplayState(std::int32_t state) {
  displayState_ = state;
  if (state >= 1 && state <= 3) {
    playDisplayLabel();
    return;
  }
  // A state outside 1 to 3 ends here and is stored as 0, so displayState_ holds only 0 to 3.
  displayState_ = 0;
  stopAtStart(layout_);
  if (layout_) {
    layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagDisplay);
    layout_->applyCurrentFrame();
  }
}

void CommonMenuHeroPicture::playDisplayLabel() {
  playOn(layout_, displayLabel(displayState_), displayState_ == 2);
  // Cleared after playOn, so that a state change made while the menu display is off leaves the
  // layout hidden.
  if (layout_ && !menuDisplay_) layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagDisplay);
  if (stand_) stand_->setDisplay(menuDisplay_);
}

void CommonMenuHeroPicture::setMenuDisplay(bool on) {
  menuDisplay_ = on;
  const bool shown = on && displayState_ != 0;
  if (layout_) {
    if (shown) {
      layout_->flags_ |= D2aTask::kFlagDisplay;
    } else {
      layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagDisplay);
    }
  }
  // Before phase 3 the stand is left alone; load step 1 reads menuDisplay_ itself once loading is
  // done.
  if (stand_ && phase_ == 3) stand_->setDisplay(shown);
}

void CommonMenuHeroPicture::displayStep() {
  if (!layout_) return;
  if (displayState_ == 1 && layout_->isPlayingLabel("in") && layout_->isAnimeEnd()) {
    displayState_ = 2;
    playDisplayLabel();
  } else if (displayState_ == 3 && layout_->isPlayingLabel("out") && layout_->isAnimeEnd()) {
    layout_->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagPlaying);
    if (stand_) stand_->setDisplay(false);
  }
}

void CommonMenuHeroPicture::update(float dt) {
  switch (phase_) {
    case 1:
      if (--delay_ > 0) return;
      ovn::memory::destroyTagged(stand_);
      createStand();
      return;
    case 2:
      // One step per update, so phase 3 comes on the fourth update at the earliest; step 1 repeats
      // while updateLoading returns false. A null stand passes through the same steps, so isReady
      // still becomes true.
      switch (loadStep_) {
        case 0:
          loadStep_ = 1;
          return;
        case 1:
          if (stand_ && !stand_->updateLoading()) return;
          if (stand_) stand_->setDisplay(menuDisplay_);
          loadStep_ = 2;
          return;
        case 2:
          if (stand_) stand_->playState(0, true);
          loadStep_ = 3;
          return;
        default:
          break;
      }
      displayStep();
      if (displayState_ == 1 || displayState_ == 2) playDisplayLabel();
      // Drawn from now on: at its anchor's place on its first frame too.
      placeStand();
      phase_ = 3;
      return;
    case 3:
      displayStep();
      placeStand();
      if (stand_) stand_->update(dt);
      return;
    default:
      return;
  }
}

void CommonMenuHeroPicture::placeStand() {
  if (!stand_ || !layout_) return;
  float transform[5];
  float colour[4];
  layout_->getObjectTransform(kPictureAnchor, transform);
  layout_->getObjectColor(kPictureAnchor, colour);
  stand_->setTransform(transform);
  stand_->setColor(colour);
}

void CommonMenuHeroPicture::draw() {
  if (menuDisplay_ && phase_ == 3 && stand_) stand_->draw();
}

// True for a state that is not the current one: asking for 1 once "in" has given way to the loop
// (2) returns true.
bool CommonMenuHeroPicture::isStateDone(std::int32_t state) const {
  return state != displayState_ || !unfinished(layout_, displayLabel(state));
}

}  // namespace vask
