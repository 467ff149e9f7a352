#include "game/basecamp/basecamp_task.h"

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/flow/sequence_param.h"
#include "game/sound/bgm.h"
#include "game/stage/scene_effect_area.h"

namespace vask {
namespace {

BasecampTask* instance = nullptr;

constexpr std::int32_t kCategoryEventTutorial = 32;
constexpr std::int32_t kCategoryActor = 4;  // the category mask of 40076
constexpr std::int32_t kMarkerCategory = 5;
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The player's controller, when the player actor exists with a handle.
ControllerBase* playerController() {
  ActorManager* actors = ActorManager::getInstance();
  ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!player || !player->getSelfHandle().isAlive()) return nullptr;
  return player->getController();
}

}  // namespace

BasecampTask* BasecampTask::createInstance(ovn::TaskBase* parent, const BasecampSequenceParam& param) {
  if (instance) return instance;
  if (!parent) return nullptr;
  instance = new ("BasecampTask") BasecampTask(parent, param);
  return instance;
}

BasecampTask* BasecampTask::getInstance() { return instance; }

BasecampTask::BasecampTask(ovn::TaskBase* parent, const BasecampSequenceParam& param)
    : StageSequenceBase(parent, "BasecampTask", param),
      subscription_(std::make_unique<message::MessageSubscription>(
          kSubscriptionMask, [this](const message::messageData& m) { onMessage(m); })),
      battleSetName_(param.thirdName) {
  Event2DManager::createInstance(this);
  // Only a chain from the main menu or the stage select returns there from
  // the briefing, and only for a stage of the story.
  if (getStageRecord() && !stageHasNoIndex()) {
    if (param.origin == 2) briefingReturnTextId_ = returnButtonTextId(2);
    if (param.origin == 1) briefingReturnTextId_ = returnButtonTextId(3);
  }
  SceneEffectArea::setScreenFilterWeights(kFilterWeightA, kFilterWeightB);
}

BasecampTask::~BasecampTask() {
  if (ControllerBase* control = playerController()) control->clearStickOverride();
  SceneEffectArea::setScreenFilterWeights(SceneEffectArea::kDefaultFilterWeightA,
                                          SceneEffectArea::kDefaultFilterWeightB);
  subscription_.reset();
  if (instance == this) instance = nullptr;
}

bool BasecampTask::isPlayerNearRoom(std::int32_t room) const {
  return room >= 0 && room < kRoomCount && roomNear_[room] != 0;
}

std::int32_t BasecampTask::getSubscriptionMask() const { return subscription_ ? subscription_->category() : 0; }

bool BasecampTask::stepLoad() {
  switch (setupStep_) {
    case 0:
    case 1:
      ++setupStep_;
      return false;
    case 2:
      message::postMessageUIntInt({kCategoryActor, kCodePartnerStart, 0}, 1, false,
                                  ovn::crc32String(kFollowerStartMarker),
                                  static_cast<std::int32_t>(partnerRequested_.actorNameHash));
      setupStep_ = 3;
      return false;
    case 3:
    case 4:
      ++setupStep_;
      return false;
    default:
      setupStep_ = 0;
      return true;
  }
}

void BasecampTask::onStartReady() {
  // The walk-in heads the way the start marker faces until the player
  // reports its own.
  ovn::SimpleVector<StartPosition> starts;
  collectStartPositions(starts);
  playerPosition_ = starts[0].position;
  playerRotation_ = starts[0].direction;
  fadeStarted_ = 0;
  stateTimer_ = 0.0f;
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) fades->startFade(1, false, kBlack, 0.0f, false);
  playBgm(kBgm, 1, 1, true, 1.0f, 1.0f, 1.0f, false);
}

void BasecampTask::updateStage(float dt) {
  StageSequenceBase::updateStage(dt);
  if (state_ == STATE_BASECAMP_INTRO) {
    updateIntro(dt);
  } else if (state_ == STATE_BASECAMP_RESET_NOTICE) {
    showResetNotice_ = 0;
    state_ = STATE_BASECAMP_FREE_WALK;
  }
}

void BasecampTask::startIntroFade() {
  if (fadeStarted_) return;
  fadeIn(kIntroFadeSeconds);
  fadeStarted_ = 1;
}

void BasecampTask::updateIntro(float dt) {
  stateTimer_ += dt;
  if (stateTimer_ > kIntroFadeDelay) startIntroFade();
  ControllerBase* control = playerController();
  if (control && stateTimer_ < kIntroWalkSeconds) {
    control->setStickOverride(kIntroStickAmount, playerRotation_);
    return;
  }
  startIntroFade();
  if (control) control->clearStickOverride();
  message::postMessageFloatBool({kCategoryEventTutorial, GameSequenceBase::kCodeTutorialRequest, 0}, 1, false,
                                kIntroTutorial, 1);
  state_ = STATE_BASECAMP_INTRO_TUTORIAL;
}

void BasecampTask::collectStartPositions(ovn::SimpleVector<StartPosition>& list) const {
  StartPosition start;
  start.actorId = getPlayerActorId();
  ActorManager* actors = ActorManager::getInstance();
  if (const ActorBase* marker =
          actors ? actors->findActorByNameHash(kMarkerCategory, ovn::crc32String(kPlayerStartMarker)) : nullptr) {
    start.position = marker->getPosition();
    start.direction = marker->getRotation();
  }
  list.push(start);
}

void BasecampTask::onMessage(const message::messageData& message) {
  if (message.code == GameSequenceBase::kCodeTutorialEnded) {
    if (state_ == STATE_BASECAMP_INTRO_TUTORIAL) state_ = STATE_BASECAMP_RESET_NOTICE;
    return;
  }
  if (message.code != kCodeDoorNear) return;
  // A door of no room (-1) or a room out of the table changes nothing.
  const std::int32_t room = message.data.intsB.at(0);
  if (room < 0 || room >= kRoomCount) return;
  roomNear_[room] = message.data.bools.at(0) != 0 ? 1 : 0;
}

}  // namespace vask
