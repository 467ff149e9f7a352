// Item use and charm skills: what a consumable or a charm skill does to a
// character, its cue and the item's notice.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/chara/status/chara_status.h"
#include "game/chara/status/hero_status.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/difficulty_db.h"
#include "game/database/item_data.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/item/item_player.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"
#include "game/ui/install_skills.h"

namespace vask {

namespace {

// Also stands in for the level of a character without a status, which keeps experience items from
// doing anything for it.
constexpr std::int32_t kMaxLevel = 150;
constexpr std::int32_t kCounterCap = 99999999;
constexpr std::int32_t kNoticeCode = 73;
constexpr std::int32_t kGaugeNoticeCode = 100013;
constexpr std::int32_t kCharmSkillReport = 180037;
// The cue category of charm skills (items play in the default one).
constexpr std::uint32_t kCharmSkillCueFlags = 6;
constexpr std::int32_t kActorCueSheet = -1;

// The kind numbers sent with the item notice. kNoticePowerUp is a base: the three boost items add
// their offset to it and use 10, 11 and 12.
enum Notice : std::int32_t {
  kNoticeHp = 0,
  kNoticeMp = 1,
  kNoticeFull = 2,
  kNoticeMoney = 3,
  kNoticeLevel = 4,
  kNoticeGauge = 8,
  kNoticeGaugeFull = 9,
  kNoticePowerUp = 10,
};

bool isLive(const ActorBase* actor) { return actor && actor->getSelfHandle().isAlive(); }

void playCue(ActorBase& actor, const char* cue, std::uint32_t flags) {
  actor.playSound(kActorCueSheet, ovn::crc32String(cue), nullptr, 1.0f, flags);
}

std::int32_t difficulty() {
  const GameTask* game = GameTask::getInstance();
  return game ? game->getDifficulty() : 0;
}

// True while an event of trigger 0 or 2 or a 3D event plays. Only the notice is held back then;
// the item has already taken effect, and the notice is not queued for later.
bool noticesBlocked() {
  const EventManager* events = EventManager::getInstance();
  if (events && (events->isEventPlayingByTrigger(0) || events->isEventPlayingByTrigger(2))) return true;
  const Event3dManager* event3d = Event3dManager::getInstance();
  return event3d && event3d->isPlaying();
}

// A status-effect request of slot with duration, its values in order and
// the charm skill's name cut to 31 characters.
bool applySlot(ActorBase& actor, std::int32_t slot, float duration, std::initializer_list<float> values,
               const char* name) {
  // False means that nothing was requested, and callers use it to drop the cue or the notice.
  StatusEffectBlock* block = actor.getStatusEffectBlock();
  if (!block) return false;
  StatusEffectRequest request;
  request.slot = slot;
  request.duration = duration;
  std::int32_t i = 0;
  // The index is not checked against the array, so a list must fit request.values; the callers
  // here pass at most four.
  for (float value : values) request.values[i++] = value;
  if (name) {
    const std::size_t length = std::min(std::strlen(name), sizeof request.effectNameA - 1);
    std::memcpy(request.effectNameA, name, length);
    request.effectNameA[length] = '\0';
  }
  block->apply(request, StatusEffectBlock::kRefresh);
  return true;
}

void heal(ActorBase& actor, float percent) {
  // Healing goes through the damage path with a negative amount: 25 percent of a maximum of 800 HP
  // is applied as -200.
  if (CharaStatus* status = actor.getStatus()) status->applyDamage(-(percent * 0.01f * status->getMaxHp()), 0);
}

}  // namespace

void ItemData::postItemNotice(std::int32_t kind, std::int32_t value) {
  message::postMessageFloatFloat({1, kNoticeCode, -1}, message::ROUTE_LOCAL, kind, value);
}

// Each case applies its effect and fills in notice and value for the one post at the end; a case
// that returns early posts nothing. A negative amount asks a GOLD item to roll its own sum, and
// the other kinds ignore amount. silent mutes the HP and drive recovery cues, not the notice.
void ItemData::useItem(std::int32_t itemId, ActorBase* character, std::int32_t /*gaugeContext*/,
                       std::int32_t amount, bool silent) const {
  if (!isLive(character)) return;
  const ItemRecord* item = findItem(itemId);
  if (!item) return;
  CharaStatus* status = character->getStatus();
  auto* heroStatus = dynamic_cast<HeroStatus*>(status);
  bool applied = false;
  std::int32_t notice = 0;
  std::int32_t value = 0;
  switch (item->kind) {
    case ItemKind::RECOVER: {
      // The column of the difficulty; a key without rows uses the item's
      // own value, a difficulty past the row heals nothing.
      float p = item->percent;
      if (const ovn::SimpleVector<HealRow>* row = findNamedRows(healTables_, item->paramTableId)) {
        const std::int32_t d = difficulty();
        p = d >= 0 && static_cast<std::uint32_t>(d) < row->count() ? (*row)[static_cast<std::uint32_t>(d)].amountPercent
                                                                     : 0.0f;
      }
      heal(*character, p);
      if (!silent) playCue(*character, "SYS_HEAL_HP", 0);
      applied = true;
      notice = kNoticeHp;
      // The notice carries the percentage, not the HP gained, and drops its fraction: 12.5 is
      // shown as 12.
      value = static_cast<std::int32_t>(p);
      break;
    }
    case ItemKind::GOLD: {
      if (amount < 0) {
        const ovn::SimpleVector<GoldRow>* row = findNamedRows(goldTables_, item->paramTableId);
        if (!row) return;
        float total = 0.0f;
        for (const GoldRow& entry : *row) total += entry.weight;
        // Weighted pick: weights 50, 30 and 20 total 100, and r = 60 passes the first sum, 50, but
        // not the second, 80, so the second entry's amount is taken. The weights need not add up
        // to 100.
        const float r = ovn::randomFloatRange(0.0f, total);
        float sum = 0.0f;
        amount = 0;
        for (const GoldRow& entry : *row) {
          sum += entry.weight;
          if (sum > r) {
            amount = entry.amount;
            break;
          }
        }
        // Reached with 0 when the table is empty or r equals the total, since the comparison is
        // strict; the use then ends without a notice.
        if (amount < 1) return;
      }
      if (heroStatus) {
        const std::int32_t added = heroStatus->addPoints(static_cast<float>(amount));
        // Only a pickup that changed the points counts, and the counter stops at kCounterCap.
        if (added != 0) heroStatus->setPointPickups(std::min(heroStatus->pointPickups() + 1, kCounterCap));
      }
      applied = true;
      notice = kNoticeMoney;
      value = amount;
      break;
    }
    case ItemKind::EXP: {
      const DifficultyDB* table = DifficultyDB::getInstance();
      const std::int32_t level = status ? status->level() : kMaxLevel;
      if (level >= kMaxLevel || !table) return;
      // The gain is the whole distance between two table entries, whatever progress the character
      // already has: entries of 1000 and 1500 give 500. The level test above keeps level + 1
      // within kMaxLevel.
      const std::int32_t gain = table->expForLevel(level + 1) - table->expForLevel(level);
      if (heroStatus) heroStatus->addExp(gain, 0);
      applied = true;
      notice = kNoticeLevel;
      value = gain;
      break;
    }
    case ItemKind::SPECIAL:
      if (heroStatus) heroStatus->addGauge2Fraction(0.35f);
      message::sendMessageData({32, kGaugeNoticeCode, -1});
      applied = true;
      notice = kNoticeGauge;
      // The notice's percentage repeats the 0.35 added above; change both together.
      value = 35;
      break;
    case ItemKind::SPECIAL_FULL:
      if (heroStatus) heroStatus->refillGauge2();
      message::sendMessageData({32, kGaugeNoticeCode, -1});
      applied = true;
      notice = kNoticeGaugeFull;
      break;
    case ItemKind::DRIVE_RECOVER: {
      const ovn::SimpleVector<DriveRow>* row = findNamedRows(driveTables_, item->paramTableId);
      if (!row || row->count() == 0) return;
      const std::int32_t last = static_cast<std::int32_t>(row->count()) - 1;
      // A difficulty past the table uses its last row, where RECOVER would heal nothing: with
      // three rows, difficulty 5 reads row 2. The empty table was refused above, so last is at
      // least 0.
      std::int32_t i = std::min(difficulty(), last);
      if (i < 0) i = 0;
      const float p = (*row)[static_cast<std::uint32_t>(i)].amountPercent;
      if (heroStatus) {
        const float maximum = heroStatus->gaugeMax(HeroStatus::kGaugeDrive);
        // Rounded up so that a small percentage still gives a whole unit: 25 percent of 90 is 22.5
        // and adds 23.
        heroStatus->addGauge(HeroStatus::kGaugeDrive, std::ceil(p * 0.01f * maximum));
        applied = true;
        notice = kNoticeMp;
        value = static_cast<std::int32_t>(p);
      }
      if (!silent) playCue(*character, "SYS_HEAL_MP", 0);
      break;
    }
    case ItemKind::ALL_RECOVER:
      if (status) status->applyDamage(-status->getMaxHp(), 0);
      if (heroStatus) heroStatus->setGauge(HeroStatus::kGaugeDrive, heroStatus->gaugeMax(HeroStatus::kGaugeDrive));
      // The full recovery's cue plays even for a silent use.
      playCue(*character, "SYS_HEAL_HP", 0);
      applied = true;
      notice = kNoticeFull;
      break;
    case ItemKind::STR_UP:
    case ItemKind::SPEED_UP:
    case ItemKind::ATTACKSPEED_UP: {
      // Relies on the three kinds being numbered consecutively in this order. The offsets 0, 1 and
      // 2 then select effect slots 11 to 13 and notices 10 to 12.
      const auto offset = static_cast<std::int32_t>(item->kind) - static_cast<std::int32_t>(ItemKind::STR_UP);
      const ovn::SimpleVector<BoostStatRow>* row = findNamedRows(boostStatTables_, item->paramTableId);
      if (!row || row->count() == 0) return;
      const BoostStatRow& boost = (*row)[0];
      if (!applySlot(*character, 11 + offset, static_cast<float>(boost.second), {static_cast<float>(boost.first)},
                     boost.name)) {
        return;
      }
      applied = true;
      notice = kNoticePowerUp + offset;
      break;
    }
    default:
      return;
  }
  if (applied && !noticesBlocked()) postItemNotice(notice, value);
}

// The code's range selects the effect and its cue; the cue, the spent use and the attached visual
// effect follow in that order. With fromPeer the effect on the character still runs, but no cue
// plays, no use is spent and no report is sent, and the visual effect is marked as replayed.
void ItemData::castCode(std::int32_t codeId, std::int32_t slotIndex, ActorBase* character, bool fromPeer) const {
  if (!isLive(character)) return;
  const CharmSkillRecord* charm = findCharmSkill(codeId);
  if (!charm) return;
  // Values A to D travel as 32-bit floats.
  const float a = std::bit_cast<float>(charm->fiveValues[0]);
  const float b = std::bit_cast<float>(charm->fiveValues[1]);
  const float c = std::bit_cast<float>(charm->fiveValues[2]);
  const float d = std::bit_cast<float>(charm->fiveValues[3]);
  const float duration = charm->castTime;
  const char* name = charm->effectName;
  const char* cue = nullptr;
  const auto in = [codeId](std::int32_t first, std::int32_t last) { return codeId >= first && codeId <= last; };
  // The cue is set only when the request was made, so a character without a status-effect block
  // stays silent.
  const auto slot = [&](std::int32_t index, std::initializer_list<float> values, const char* slotCue) {
    if (applySlot(*character, index, duration, values, name)) cue = slotCue;
  };
  CharaStatus* status = character->getStatus();
  if (in(20001, 20003)) {
    heal(*character, a);
    cue = "SYS_CC_HEAL";
  } else if (in(20011, 20013)) {
    // The area heal of the caster's team mates waits for the actor
    // manager's area heal; the caster heals itself.
    if (!character->isNetworkDriven()) heal(*character, a);
    cue = "SYS_CC_HEAL";
  } else if (in(20021, 20023)) {
    ActorManager* actors = ActorManager::getInstance();
    // An active decoy is left as it is: a second cast neither moves nor extends it here.
    if (actors && !actors->isDecoyActive()) actors->placeDecoy(true, character, duration);
    cue = "SYS_CC_DECOY";
  } else if (in(20101, 20103)) {
    // Percentages are stored as whole numbers, and the slot takes a fraction: 20 becomes 0.2.
    // Values passed without the factor go in as stored.
    slot(0, {a * 0.01f, b}, "SYS_CC_SUPPORT");
  } else if (in(20121, 20123)) {
    slot(1, {a * 0.01f, b * 0.01f, c * 0.01f, d}, "SYS_CC_SUPPORT");
  } else if (in(20301, 20332) && (codeId % 10 == 1 || codeId % 10 == 2) && (codeId / 10) % 10 <= 3) {
    // 2030x fire, 2031x thunder, 2032x ice, 2033x poison: the ailment is
    // cured, then the resistance slot runs.
    static constexpr std::int32_t kAilments[4] = {1, 4, 2, 3};
    // The tens digit indexes both tables: 20312 gives kind 1, so ailment 4 is ended and slot 3
    // runs.
    const std::int32_t kind = (codeId / 10) % 10;
    // Tested before the cure, so that without a block the ailment is not ended either; the two
    // parts belong together.
    if (character->getStatusEffectBlock()) {
      if (status) status->endAilment(kAilments[kind], true);
      slot(2 + kind, {}, "SYS_CC_GUARD");
    }
  } else if (codeId == 20351) {
    if (status) status->clearAilments();
    cue = "SYS_CC_HEAL";
  } else if (in(20401, 20403)) {
    slot(6, {a * 0.01f, b * 0.01f}, "SYS_CC_SUPPORT");
  } else if (in(20701, 20703)) {
    slot(7, {a}, "SYS_CC_ATTACK");
  } else if (in(20801, 20803)) {
    slot(8, {a}, "SYS_CC_SUPPORT");
  } else if (in(20901, 20903)) {
    slot(9, {}, "SYS_CC_SUPPORT");
  } else if (in(21001, 21002)) {
    slot(10, {}, "SYS_CC_BARRIOR");
  }
  // 20111 (the special request) waits for the hero's special request flag:
  // nothing is set, so no cue plays.
  if (cue && !fromPeer) playCue(*character, cue, kCharmSkillCueFlags);

  if (!fromPeer) {
    auto* hero = dynamic_cast<Hero*>(character);
    PlayerWork* work = hero ? hero->getPlayerWork() : nullptr;
    if (work) {
      // Uses belong to the hero's PlayerWork, so a character that is not a Hero spends none. The
      // report is limited further, to the player's own hero.
      work->skills.consumeUse(slotIndex);
      if (hero->isPlayerHero()) message::sendMessageData({512, kCharmSkillReport, -1});
    }
  }
  // The visual effect shares its name with the status-effect request; a charm with an empty name
  // has none. It does not depend on whether a slot was applied.
  if (name[0] != '\0' && character->isActorActive() && !character->isSuspended()) {
    EffectRequest request;
    request.effect = ovn::crc32String(name);
    request.attach = EffectRequest::kAttachModel;
    request.requestFlags = EffectRequest::kRequestPlay;
    // The character's own flags are kept except the lowest bit, which is cleared before the
    // replayed mark is added.
    if (fromPeer) request.effectFlags = (character->getEffectFlags() & ~1) | EffectRequest::kEffectReplayed;
    character->playAttachedEffect(request);
  }
}

}  // namespace vask
