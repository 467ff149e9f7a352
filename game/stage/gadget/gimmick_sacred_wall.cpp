/*
 * Raises and breaks down a wall that blocks the way, moving state_ through kDown, kRising,
 * kStanding, kBreaking and back to kDown. Messages and placement request changes through wakeUp,
 * putDown and the flags wakeDone_ and breakDone_, which execute turns into the final state.
 * Collision and the named path regions are kept opposite: a solid wall closes its regions, a
 * lowered one opens them. postExecute reports the collision state to the gadget manager each
 * frame.
 */
#include "game/stage/gadget/gimmick_sacred_wall.h"

#include "engine/app/config.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "game/database/gadget_db.h"
#include "game/sound/sound_manager.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/gadget/gadget_kind.h"
#include "game/stage/gadget/gadget_manager.h"

namespace vask {

Gimmick_SacredWall::Gimmick_SacredWall(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                       std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : GimmickGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  readCommonRecord(record, kRegionText);
  // The list comes from auxText2_, so it can be split only after readCommonRecord has run.
  regionNames_ = splitGadgetNameList(auxText2_.c_str());
}

Gimmick_SacredWall::~Gimmick_SacredWall() {
  subscription_.reset();
  stopAllEffects();
}

bool Gimmick_SacredWall::query() {
  if (!GimmickGadgetBase::query()) return false;
  kindFlag_ = 1;
  placementSetUp();
  return true;
}

void Gimmick_SacredWall::placementSetUp() {
  setUpPlacement();
  if (!hiddenAtStart_) {
    state_ = kStanding;
    setRegionsOpen(false);
    setCollisionEnabled(true);
    ready_ = 1;
    // The next execute plays "STAY".
    wakeDone_ = true;
  } else {
    setRegionsOpen(true);
    setCollisionEnabled(false);
    ready_ = 0;
    // The next execute resets the wall to down.
    breakDone_ = true;
  }
  // Comes after both branches so that the wall is registered with the collision state just chosen.
  if (GadgetManager* manager = GadgetManager::getInstance()) manager->addGadgetState(*this, isCollisionEnabled());
  // Makes the first execute run the base step only; the flag set above is served by a later one.
  initialized_ = false;
  areaMode_ = 0;
}

void Gimmick_SacredWall::setRegionsOpen(bool open) const {
  AreaLoader* loader = AreaLoader::instance();
  if (!loader) return;
  // The area loader reports a name it does not know.
  for (const std::string& name : regionNames_) loader->setPathEnabled(name.c_str(), open);
}

// Returns 0 when there is no name. The callers that store the result use 0 for not started, so
// they simply ask again next time.
std::int32_t Gimmick_SacredWall::startEffect(const char* name, std::int32_t id) {
  if (!name || !name[0]) return 0;
  if (getModel()) return playEffectValue(name, id);
  // The position already carries the row's model offset (readCommonRecord).
  return playEffectAt(name, getPosition(), getRotation(), 1.0f, id, 0);
}

void Gimmick_SacredWall::playCue(std::int32_t sheet, const char* cue) {
  SoundManager* sound = SoundManager::getInstance();
  if (!sound || !cue || !cue[0]) return;
  const ovn::math::Vector4& at = getPosition();
  sound->playCueByName(sheet, cue, &at.x, 0, 1.0f);
}

void Gimmick_SacredWall::stopIdleEffect() {
  if (waitEffectStarted_ == 0) return;
  stopEffects(kEffectIdle, false);
  waitEffectStarted_ = 0;
}

// Only a lowered wall plays its rise, but collision, regions and flags are set in every state.
// Outside the area the rise is skipped and the wall stands at once. Where no WAKE_UP motion can be
// played, an effect and a sound take its place.
void Gimmick_SacredWall::wakeUp() {
  if (state_ == kDown) {
    state_ = kRising;
    if (outOfArea_) {
      playMotionCommand("STAY", 0, true);
      state_ = kStanding;
    } else if (!playMotionCommand("WAKE_UP", 0, true)) {
      if (wakeEffectStarted_ == 0)
        wakeEffectStarted_ = startEffect(gadgetData_ ? gadgetData_->wakeup_effect : "", kEffectRising);
      if (gadgetData_) playCue(3, gadgetData_->wakeup_SE);
    }
  }
  setCollisionEnabled(true);
  ready_ = 1;
  enabled_ = 1;
  setRegionsOpen(false);
  wakeTimer_ = 0.0f;
  wakeDone_ = false;
  breakDone_ = false;
  GimmickGadgetBase::execute(0.0f);
}

// Only a standing wall can break; requests while it is down, rising or already breaking change
// nothing in its state. Outside the area it goes down without a show.
void Gimmick_SacredWall::putDown(bool instant) {
  if (state_ != kStanding) {
    GimmickGadgetBase::execute(0.0f);
    return;
  }
  if (outOfArea_) {
    reset();
    return;
  }
  // Assumes that nothing has to be waited for. Only a BREAK motion that really starts clears the
  // flag again; with an instant break or the substitute effect, the next full execute resets the
  // wall.
  breakDone_ = true;
  stopIdleEffect();
  if (!instant) {
    if (playMotionCommand("BREAK", 0, true)) {
      // The break ends with the command.
      breakDone_ = false;
    } else {
      startEffect(gadgetData_ ? gadgetData_->break_effect : "", kEffectBreak);
      if (gadgetData_) playCue(getDataKind() == kKindGateKeeperWall ? 2 : 3, gadgetData_->break_SE);
    }
  }
  state_ = kBreaking;
  GimmickGadgetBase::execute(0.0f);
}

// Undoes wakeUp. With enabled_ at 0, execute returns early and draw shows nothing until wakeUp
// sets it again.
void Gimmick_SacredWall::reset() {
  state_ = kDown;
  ready_ = 0;
  enabled_ = 0;
  setCollisionEnabled(false);
  setRegionsOpen(true);
  if (wakeEffectStarted_ != 0) {
    stopEffects(kEffectRising, false);
    wakeEffectStarted_ = 0;
  }
}

void Gimmick_SacredWall::execute(float dt) {
  if (!initialized_) {
    GimmickGadgetBase::execute(dt);
    initialized_ = true;
    return;
  }
  // Must precede the early return below, which would otherwise leave a wall stuck halfway through
  // rising or breaking for as long as it is out of the area.
  if (outOfArea_) {
    if (state_ == kRising) {
      playMotionCommand("STAY", 0, true);
      state_ = kStanding;
    } else if (state_ == kBreaking) {
      reset();
    }
  }
  if (!enabled_ || !areaActive_ || outOfArea_ || isEventBlocked()) return;
  GimmickGadgetBase::execute(dt);
  switch (state_) {
    case kDown:
      if (wakeEffectStarted_ != 0) {
        stopEffects(kEffectRising, false);
        wakeEffectStarted_ = 0;
      }
      break;
    case kRising:
      // A rise shown by an effect is timed: until wakeTimer_ passes kRiseTime, the motion is not
      // asked whether it is done.
      if (wakeEffectStarted_ != 0 && wakeTimer_ <= kRiseTime) {
        wakeTimer_ += dt;
      } else if (isMotionCommandDone("WAKE_UP")) {
        wakeDone_ = true;
      }
      break;
    case kStanding:
      if (waitEffectStarted_ == 0)
        waitEffectStarted_ = startEffect(gadgetData_ ? gadgetData_->wait_effect : "", kEffectIdle);
      break;
    case kBreaking:
      if (isMotionCommandDone("BREAK")) breakDone_ = true;
      break;
    default:
      break;
  }
  // Standing wins if both flags are set. Both are cleared afterwards, so a request is served once.
  if (wakeDone_) {
    // A wall without a data row stands too, so that a break can reach it.
    playMotionCommand("STAY", 0, true);
    state_ = kStanding;
  } else if (breakDone_) {
    reset();
  }
  wakeDone_ = false;
  breakDone_ = false;
}

void Gimmick_SacredWall::postExecute(float dt) {
  GimmickGadgetBase::postExecute(dt);
  if (GadgetManager* manager = GadgetManager::getInstance()) manager->updateGadgetState(*this, isCollisionEnabled());
}

void Gimmick_SacredWall::draw(float dt) {
  updateAreaTest();
  if (!ovn::Config::isSwitchOn(ovn::Config::kDrawGadget) || !ready_ || outOfArea_ || !enabled_ || !areaActive_ ||
      isEventBlocked()) {
    // Clears waitEffectStarted_ too, so the idle effect starts afresh once the standing wall is
    // shown again.
    stopIdleEffect();
    return;
  }
  switch (state_) {
    case kDown:
      stopIdleEffect();
      return;
    case kStanding:
      if (waitEffectStarted_ == 0)
        waitEffectStarted_ = startEffect(gadgetData_ ? gadgetData_->wait_effect : "", kEffectIdle);
      break;
    default:
      break;
  }
  drawModelFaded(dt, getModel());
}

void Gimmick_SacredWall::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case kCodeRaise:
      // A wall with label 0 cannot be addressed, so a message carrying 0 does not move all
      // unlabelled walls.
      if (labelId_ == 0 || message::intToId(data.intsA.at(0)) != labelId_) break;
      if (data.bools.size() > 0 && data.bools.at(0) != 0) {
        wakeUp();
      } else {
        putDown(false);
      }
      break;
    case kCodeEventRequest:
    case kCodeEventAnswer:
      // Hides or shows a raised wall through ready_, which draw tests; collision and regions stay
      // as they are. A lowered or breaking wall is left out, so the answer cannot make it visible.
      if (state_ == kRising || state_ == kStanding) ready_ = message.code == kCodeEventAnswer ? 1 : 0;
      break;
    default:
      break;
  }
}

}  // namespace vask
