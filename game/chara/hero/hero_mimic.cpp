// Character 23's mimic form change: the choice of a hero whose form it
// takes, the model change into slot 1, the end back to slot 0, the
// parameter refresh for the form shown, and event packet 40 that keeps
// peers in step.
#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/random.h"
#include "game/actor/actor_add_effect.h"
#include "game/chara/hero/arms_draw.h"
#include "game/chara/hero/hero.h"
#include "game/chara/kind/command_list.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"

namespace vask {
namespace {

constexpr std::int32_t kMimicAllMembers = 8;
constexpr std::int32_t kCodeTarget = 0;
constexpr std::int32_t kCodeEnded = 1;
constexpr std::int32_t kCodeEndAsked = 2;
constexpr std::int32_t kMimicCategory = 512;
constexpr std::int32_t kFormSlot = 1;
constexpr std::int32_t kStepRequested = 1;
constexpr std::int32_t kStepChanging = 2;
// The action class whose base pose takes the form's base motion.
constexpr std::int32_t kBaseMotionClass = 18;

bool isMasterKind(std::int32_t kind) { return kind == 301 || kind == 302; }
bool isShadowKind(std::int32_t kind) { return kind >= 290 && kind <= 299; }

void sendMimicPacket(std::int32_t code, std::int32_t value) {
  const std::int32_t words[2] = {code, value};
  std::uint8_t payload[Hero::kMimicPacketSize];
  std::memcpy(payload, words, sizeof payload);
  EventPacketManager::send(kMimicAllMembers, Hero::kEventTypeMimic, sizeof payload, payload);
}

}  // namespace

void Hero::startMimic(std::int32_t mode, bool send, std::int32_t value) {
  if (mode == 1) {
    setMimicEnded(true);
    return;
  }
  if (mode == 2) {
    setMimicEnded(false);
    return;
  }
  if (mode != 0 || (flags5_ & kMimicChoiceBlocked)) return;
  flags5_ |= kMimicStartRequest;
  if (!NetTask::isOnlineActive()) {
    mimicTarget_ = pickMimicTarget();
  } else if (send) {
    mimicTarget_ = pickMimicTarget();
    sendMimicPacket(kCodeTarget, static_cast<std::int32_t>(mimicTarget_));
  } else {
    // A peer's choice: its target, no draw of our own.
    mimicTarget_ = static_cast<std::uint32_t>(value);
  }
}

std::uint32_t Hero::pickMimicTarget() const {
  const ActorManager* manager = ActorManager::getInstance();
  if (!manager) return 0;
  ovn::SimpleVector<std::uint32_t> candidates;
  const std::int32_t count = manager->getActorCount(kCategoryHero);
  for (std::int32_t i = 0; i < count; ++i) {
    ActorBase* actor = manager->getActor(kCategoryHero, i, true);
    if (!actor) continue;
    const std::int32_t kind = actor->getCharaId();
    if (kind == getCharaId() || isMasterKind(kind) || isShadowKind(kind)) continue;
    auto* model = dynamic_cast<ActorSimpleModel*>(actor);
    if (!model || !model->getModel(model->getModelSlot()) || !CommandList::contains(kind)) continue;
    candidates.push(actor->getNameHash());
  }
  if (candidates.count() == 0) return 0;
  const std::int32_t last = static_cast<std::int32_t>(candidates.count()) - 1;
  std::int32_t index = ovn::randomRange(0, last + 1);
  if (index > last) index = last;
  return candidates[static_cast<std::uint32_t>(index)];
}

void Hero::requestMimicStart() {
  mimicStep_ = kStepRequested;
  mimicStarted_ = 0;
  mimicSource_.release();
}

void Hero::requestModelChange(std::int32_t kind, const ModelSetupRecord* data, std::int32_t slot,
                              std::int32_t flags) {
  modelChangeCharaId_ = kind;
  modelChangeData_ = data;
  modelChangeSlot_ = slot;
  modelChangeFlags_ = flags;
  modelChangeStep_ = 1;
  // The slot's set-up reads the other kind's data through setupRecord.
  if (slot != 0) charaIdOverride_ = kind;
}

void Hero::stepMimic(float /*dt*/) {
  if (mimicStep_ == kStepRequested) {
    const ActorManager* manager = ActorManager::getInstance();
    ActorBase* target = manager && mimicTarget_ ? manager->findActorByNameHash(kCategoryHero, mimicTarget_) : nullptr;
    auto* hero = target && (target->getClassBits() & kClassHero) ? dynamic_cast<Hero*>(target) : nullptr;
    const ModelSetupRecord* data = hero ? hero->setupRecord(0) : nullptr;
    if (!data) {
      mimicStarted_ = 0;
      mimicStep_ = 0;
      return;
    }
    mimicSource_.assign(hero->getSelfHandle());
    mimicStarted_ = 0;
    requestModelChange(hero->getCharaId(), data, kFormSlot, 1);
    mimicStep_ = kStepChanging;
    return;
  }
  if (mimicStep_ != kStepChanging || !stepModelChange()) return;
  onTeleport(getPosition(), true);
  // A hero standing in its base pose takes the form's base motion.
  const AnimatedModel* shown = getModel(-1);
  if (getActionMode() == kBaseMotionClass && shown && shown->getMotionId(0) < 1) playBaseMotion(nullptr);
  // The restart the mimic state marked on layer 0 is spent.
  if (AnimatedModel* model = getModel(-1)) model->layerChanges_[0] = 0;
  changeModelSlot(modelChangeSlot_, true, false);
  mimicStarted_ = 1;
  mimicStep_ = 0;
}

void Hero::setMimicEnded(bool ended) {
  if (getCharaId() != kMimicChara || getModelSlot() == 0) return;
  mimicSource_.release();
  const bool tellPeers = NetTask::isOnlineActive() && !isNetworkDriven();
  if (!ended) {
    if (tellPeers) sendMimicPacket(kCodeEndAsked, 0);
    flags5_ |= kMimicEndRequest;
    return;
  }
  if (tellPeers) sendMimicPacket(kCodeEnded, 0);
  clearTimedBuffs();
  flags5_ &= ~kMimicEndRequest;
  // The form's parts go back and out of sight before the own model returns.
  for (std::uint32_t i = 0; i < getPartCount(-1); ++i) getPartAt(static_cast<std::int32_t>(i), -1)->reset();
  resetPartsShown();
  if (mimicTarget_ != 0) {
    message::postMessageWithData({kMimicCategory, kMessageMimicEnded, -1}, message::appendData{});
    changeModelSlot(0, true, false);
    charaIdOverride_ = -1;
    applyKindParameters();
    reattachModel();
  }
  queryPartsShown(0);
}

void Hero::reattachModel() {
  ActorAddEffect* effects = ActorAddEffect::getInstance();
  if (!effects) return;
  effects->reapplyForModel(this, getModel(getModelSlot() == 0 ? 1 : 0));
}

void Hero::applyKindParameters() {
  std::int32_t kind = charaId_;
  std::uint32_t costume = static_cast<std::uint32_t>(getCostume());
  const Hero* source = mimicSource_.isAlive() ? dynamic_cast<const Hero*>(mimicSource_.get<ActorBase>()) : nullptr;
  if (source) {
    kind = source->getCharaId();
    costume = static_cast<std::uint32_t>(source->getCostume());
  }
  usesAltParameters_ = heroEntryIsM99(kind, costume) ? 1 : 0;
  // The hit points keep their share of the new maximum.
  const float maximum = status_.getMaxHp();
  const float ratio = maximum > 0.0f ? status_.getHp() / maximum : 0.0f;
  status_.loadParameters(kind, false);
  status_.setHp(status_.getMaxHp() * ratio, 0);

  const Hero* owner = source ? source : this;
  std::int32_t skills[HeroActionTable::kSlotCount] = {};
  const HeroDB* db = HeroDB::getInstance();
  const std::int32_t member = NetMatching::netIndexOf(owner);
  const bool humanOwner = member >= 0 && member < kMimicAllMembers;
  if (NetTask::isOnlineActive() && !humanOwner) {
    // Every peer draws the same: the kind's stored skills in table order,
    // without the two excluded families.
    ovn::SimpleVector<std::int32_t> rows;
    if (db) db->getGradeSixSkills(kind, rows);
    std::int32_t stored = 0;
    for (std::uint32_t i = 0; i < rows.count() && stored < HeroActionTable::kSlotCount; ++i) {
      const std::uint8_t* record = db->recordAt(rows[i]);
      std::int32_t skill = 0;
      if (record) std::memcpy(&skill, record, sizeof skill);
      if (record && !isActiveSkill175Family(skill) && !isActiveSkill930Family(skill)) skills[stored++] = skill;
    }
  } else if (!NetTask::isOnlineActive() && owner != this && !owner->isPlayerHero()) {
    // pickRandomSkills: up to seven draws from the kind's rows at this
    // hero's level; a drawn row above 0 gives its skill id.
    ovn::SimpleVector<std::int32_t> rows;
    if (db) db->collectCharaRows(kind, status_.level(), rows);
    std::int32_t stored = 0;
    for (std::int32_t draw = 0; draw < 7 && stored < HeroActionTable::kSlotCount && rows.count() > 0; ++draw) {
      const auto at = static_cast<std::uint32_t>(ovn::randomRange(0, static_cast<std::int32_t>(rows.count()) - 1));
      const std::int32_t row = rows[at];
      rows.eraseAt(at);
      const std::uint8_t* record = row > 0 ? db->recordAt(row) : nullptr;
      if (record) std::memcpy(&skills[stored++], record, sizeof(std::int32_t));
    }
  } else {
    for (std::int32_t i = 0; i < HeroActionTable::kSlotCount; ++i) {
      std::int32_t skill = owner->getSpawnInfo().skills[i];
      // Another hero's skills: only those of its kind that this hero's
      // level reaches.
      if (source && skill != 0) {
        const std::int32_t needed = db && db->isSkillOfChara(kind, skill) ? db->getSkillNeededLevel(skill) : -1;
        if (needed < 0 || needed > status_.level()) skill = 0;
      }
      skills[i] = skill;
    }
  }
  actionTable_.setSkills(skills, charaId_);
}

void Hero::receiveMimicPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (!payload || length != kMimicPacketSize) return;
  std::int32_t words[2];
  std::memcpy(words, payload, sizeof words);
  // Only the member that owns the hero speaks for it.
  Hero* hero = heroOfMember(sender);
  if (!hero || hero->getCharaId() != kMimicChara) return;
  switch (words[0]) {
    case kCodeTarget:
      hero->startMimic(0, false, words[1]);
      break;
    case kCodeEnded:
      hero->setMimicEnded(true);
      break;
    case kCodeEndAsked:
      hero->setMimicEnded(false);
      break;
    default:
      break;
  }
}

}  // namespace vask
