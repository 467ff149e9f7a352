/*
 * Carries one area blow from its request to its end. onRequest() copies the message's values and
 * starts the blow record, which plays a screen effect and sets a countdown. updateBusy() feeds it
 * the frame time, and the update that ends the countdown triggers the shake, the sound and the
 * report. The work then returns to phase 0, which isFinished() reads. A missing effect, player or
 * sound manager only drops its own part, so the report is still posted.
 */
#include "game/rules/area_invasion_effect.h"

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_base.h"
#include "game/camera/camera_handles.h"
#include "game/resource/effect_pool.h"
#include "game/rules/territory_post.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

// By where the player is, then by whether side 1 won the area.
constexpr const char* kEffectNames[2][2] = {{"xg_com_091_40", "xg_com_091_41"},
                                            {"xg_com_091_44", "xg_com_091_45"}};
constexpr float kShakeStrength = 4.5f;
constexpr float kShakeRates[2] = {0.0f, 42.0f};
constexpr float kShakeSeconds = 0.7f;
constexpr std::uint8_t kShakeFlags = 1;

// Null without a game, without a player or when the player is not an ActorBase; the caller then
// leaves out the shake.
ActorBase* playerActor() {
  const GameTask* game = GameTask::getInstance();
  return game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
}

}  // namespace

const char* AreaBlowEffect::effectName(std::int32_t resultSide, bool playerAway) {
  // Side 1 with the player away gives row 1, column 1, which is xg_com_091_45. Any side other than
  // 1 uses column 0.
  return kEffectNames[playerAway ? 1 : 0][resultSide == 1 ? 1 : 0];
}

void AreaBlowEffect::start(std::uint32_t area, std::int32_t side, std::int32_t areaOwner, std::int32_t teamIndex,
                           bool playerAway) {
  areaId = area;
  resultSide = side;
  owner = areaOwner;
  ownerTeamIndex = teamIndex;
  if (const EffectPool* pool = EffectPool::getInstance()) {
    EffectPool::Found found;
    if (pool->find(ovn::crc32String(effectName(side, playerAway)), found) && found.container) {
      // The record's own address is the owner key of the effect. The work's destructor stops the
      // effect by the same address, so the record must stay in place while it plays.
      found.container->play(static_cast<std::uint32_t>(found.index), this, nullptr, 0,
                            EffectFileContainer::kPlaySound, 1.0f, -1, -1);
    }
  }
  // Set even when no effect was found, since this countdown is what leads to the report.
  remaining = MessageControlAreaInvasionEffect::kSeconds;
}

void AreaBlowEffect::update(float dt) {
  // A blow that has run out does nothing more: the closing part below runs only in the update that
  // takes the time from above 0 to 0 or less.
  if (remaining <= 0.0f) return;
  remaining -= dt;
  if (remaining > 0.0f) return;
  remaining = 0.0f;
  if (const ActorBase* player = playerActor()) {
    startCameraUnitShakeWith(player->getCameraUnit(), kShakeStrength, kShakeRates, kShakeSeconds, kShakeFlags);
  }
  if (SoundManager* sound = SoundManager::getInstance()) {
    ovn::sound::SoundHandle handle;
    sound->playStageSeById(handle, ovn::crc32String("STG_REDIM_BLAST"), nullptr, 0, 1.0f);
  }
  // The area held: the other team lost; taken: the owner's team lost.
  const bool held = resultSide == owner;
  message::appendData data;
  data.pushInt(static_cast<std::int32_t>(areaId));
  // Take owner 1 with team index 0. Result side 1 means held and sends team 1 and false; result
  // side 2 means taken and sends team 0 and true. Between two sides, the flag thus tells whether
  // side 1 lost.
  data.pushInt(held ? (ownerTeamIndex == 0 ? 1 : 0) : ownerTeamIndex);
  data.pushBool(held ? owner != 1 : owner == 1);
  territory::post(MessageControlAreaInvasionEffect::kCodeReport, data);
}

MessageControlAreaInvasionEffect::MessageControlAreaInvasionEffect(ovn::TaskBase* parent)
    : MessageControlTask(parent, kCategory, kRequest, kReply) {}

MessageControlAreaInvasionEffect::~MessageControlAreaInvasionEffect() {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->clearFlags(&blow_, ovn::EffectManager::kAllIds, ~0u);
    effects->stop(&blow_, ovn::EffectManager::kAllIds, false);
  }
}

void MessageControlAreaInvasionEffect::onRequest(const messageData& message) {
  const message::appendData& data = message.data;
  areaId_ = static_cast<std::uint32_t>(data.intsA.at(0));
  resultSide_ = data.intsB.at(0);
  owner_ = data.intsB.at(1);
  ownerTeamIndex_ = data.intsB.at(2);
  // The byte says that the player is in the area, so its meaning is inverted here.
  playerAway_ = data.bools.size() == 0 || data.bools.at(0) == 0;
  blow_.start(areaId_, resultSide_, owner_, ownerTeamIndex_, playerAway_);
  phase_ = 2;
}

void MessageControlAreaInvasionEffect::updateBusy(float dt) {
  if (phase_ != 2) return;
  blow_.update(dt);
  // blow_.update() has already posted the report when the phase drops to 0.
  if (blow_.remaining <= 0.0f) phase_ = 0;
}

}  // namespace vask
