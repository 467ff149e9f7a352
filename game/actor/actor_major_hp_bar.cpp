// The major actor's HP bar: the widget over the character with its gauge,
// name line and job line, and the lock-on marker on the player's target.

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "engine/text/text_string_util.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/enemy_side.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/chara/status/chara_status.h"
#include "game/event/runtime/event_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {

namespace {

using ovn::SimpleStringWide;

constexpr const char* kAgressorKey = "SYS_PN_jobname_agressor";
constexpr const char* kMasterKey = "SYS_PN_jobname_master";
constexpr const char* kNetAiKey = "SYS_COMMON_net_ai";
constexpr const char* kMasterJobKey = "SYS_PN_char_name_short_1003";
// The three draw bits that make up the visible bar, switched as one group; callers that need a
// single part set its bit afterwards.
constexpr std::uint32_t kBars = MdlEnemyHP::kDrawFrameBar | MdlEnemyHP::kDrawTexts | MdlEnemyHP::kDrawIcons;
constexpr std::uint32_t kWantsJobLine = 0x8;  // flags5
constexpr std::int32_t kStatusMarker = 60;

// The record of key (by its name id): true with its text (and its outline
// wish) when found; a missing non-empty key leaves its notice.
bool lookUp(const char* key, SimpleStringWide& text, bool* outline, const char* actorName) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // An empty key means the actor has no such line, so it returns without a notice. A missing text
  // database, by contrast, falls through to the notice below.
  if (!key[0]) return false;
  ovn::TextRecord record;
  if (texts && texts->getTextRecord(record, ovn::crc32String(key))) {
    record.getText(text);
    // The wish is only raised, so a second lookup into the same flag keeps an earlier true.
    if (outline) *outline = *outline || record.hasPlayerName();
    return true;
  }
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
    list->addFormat("[ActorMajor::resetHpBar] %s Could not find data for hp_bar text %s", actorName, key);
  }
  return false;
}

// Cuts keys to 63 characters plus the terminator, and turns null into the empty string that the
// rest of the code reads as "no key".
void copyKey(char (&out)[64], const char* key) {
  std::snprintf(out, sizeof(out), "%s", key ? key : "");
}

// Null when there is no manager, no player, or a player that is not an ActorMajor; a suspended
// player still counts.
ActorMajor* playerMajor() {
  ActorManager* manager = ActorManager::getInstance();
  return manager ? dynamic_cast<ActorMajor*>(manager->getPlayerActor(false)) : nullptr;
}

}  // namespace

void ActorMajor::setJobTextKey(const char* key) { copyKey(jobTextKey_, key); }

void ActorMajor::setHpBarTextKey(const char* key) { copyKey(hpBarTextKey_, key); }

void ActorMajor::setHpBarStatusMark(std::uint8_t mark) {
  if (hpBar_) hpBar_->setStatusMark(mark);
}

void ActorMajor::setHpBarVisible(bool visible) {
  if (hpBar_) hpBar_->setDisplayFlags(kBars, visible);
}

// Unlike lookUp this leaves no notice: with an empty key, no database or no record, out stays
// empty, and the caller tests for that.
void ActorMajor::jobText(SimpleStringWide& out) const {
  out.assign(nullptr, 0);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  ovn::TextRecord record;
  if (jobTextKey_[0] && texts && texts->getTextRecord(record, ovn::crc32String(jobTextKey_))) record.getText(out);
}

// Resolves both texts first, then decides whether the present widget can stay or must be killed
// and created again, since the layout depends on which texts were found.
void ActorMajor::resetHpBar(std::int32_t gaugeType) {
  SimpleStringWide job;
  SimpleStringWide name;
  const bool hero = (classBits_ & kClassHero) != 0;
  // The default is written into the member, not a local, so refreshJobLine's cases for an empty
  // key no longer apply to this actor afterwards.
  if (!jobTextKey_[0] && !isBoss() && isNamedUnit()) copyKey(jobTextKey_, kAgressorKey);
  bool jobFound = lookUp(jobTextKey_, job, nullptr, getName());
  bool outline = false;
  bool nameFound = lookUp(hpBarTextKey_, name, &outline, getName());

  // Another member's hero shows the member's name, or the network AI's.
  const ActorBase* player = ActorManager::getInstance() ? ActorManager::getInstance()->getPlayerActor(false) : nullptr;
  if (hero && NetTask::isOnlineActive() && player && player->getSerial() != getSerial() && getNetIndex() >= 0) {
    // A non-zero second index selects the network AI's text; otherwise the name comes from the
    // matching session.
    if (getNetIndex2()) {
      name.assign(nullptr, 0);
      lookUp(kNetAiKey, name, &outline, getName());
    } else {
      const NetMatching* matching = NetMatching::getInstance();
      std::u16string wide;
      if (matching && ovn::UnicodeHelper::instance_) {
        ovn::UnicodeHelper::instance_->utf8ToWideStd(wide, matching->memberName(getNetIndex()));
      }
      name.assign(wide.c_str(), wide.size());
      outline = true;
    }
    // Counts as found even if the member name came back empty, so textMode keeps its name bit
    // while create receives a null name.
    nameFound = true;
  }
  // For a master character this replaces whatever the actor's own job key gave, including its
  // found state.
  if (isMasterCharaId(getCharaId())) {
    job.assign(nullptr, 0);
    jobFound = lookUp(kMasterJobKey, job, nullptr, getName());
  }
  // Wrapped once, after the online override has settled which name is shown.
  if (outline) ovn::wrapOutlineFontTag(name, name);
  // Bit 0 stands for the job line and bit 1 for the name: both found gives 3, a name alone 2,
  // neither 0.
  const std::int32_t textMode = (jobFound ? 1 : 0) | (nameFound ? 2 : 0);

  if (hpBar_) {
    const MdlEnemyHP::GaugeEntry& entry = hpBar_->getGaugeEntry();
    // Named units are rebuilt on each call, so their strings reach the widget through create. For
    // others the gauge type, text mode and boss flag must all be unchanged.
    const bool reuse = entry.category == gaugeType && entry.textMode == textMode && !isNamedUnit() &&
                       hpBar_->hasDisplayFlags(MdlEnemyHP::kBoss) == isBoss();
    if (!reuse) {
      hpBar_->kill();
      // The null pointer is what sends control to create below.
      hpBar_ = nullptr;
    }
  }
  const bool jobWanted = hero || (flags5_ & kWantsJobLine) || isNamedUnit();
  // This is a notice only; the bar is still made without the job line.
  if (jobWanted && !hero && !hasActorFlag(kActorPlayer) && !isBoss() && !jobFound) {
    if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
      list->addFormat("[ActorMajor]%s needs Job Text.", getName());
    }
  }
  if (!hpBar_) {
    hpBar_ = MdlEnemyHP::create(this, getCharaId(), gaugeType, textMode, job.empty() ? nullptr : job.c_str(),
                                name.empty() ? nullptr : name.c_str(), isBoss(), false);
  } else {
    hpBar_->setKind(getCharaId());
    hpBar_->setDisplayFlags(MdlEnemyHP::kBoss, isBoss());
  }
  // False just for a hero without the player flag. refreshHpBar reads it to hide bars in another
  // area, so such heroes keep theirs across areas.
  hpBarAreaOnly_ = !hero || hasActorFlag(kActorPlayer);
}

bool ActorMajor::isMarkerSuppressed() const {
  ActorManager* manager = ActorManager::getInstance();
  if (!manager || !manager->getPlayerActor(false)) return true;
  if (const BattleState* scene = BattleState::getInstance(); scene && scene->getMarkerHideWord() != 0) {
    return true;
  }
  const EnemySide* side = getEnemySide();
  // The side's function pointer may be null, and it is asked only when the enemy manager exists.
  if (enemyManagerExists() && side->isHpMarkerHidden && side->isHpMarkerHidden()) return true;
  return !isPresent() || !hasActorFlag(kActorControllable) || hasActorFlag(kActorDefeated);
}

// The position follows the actor in any case; a maximum of zero or less leaves the last hit point
// figures in place.
void ActorMajor::updateHpGauge(MdlEnemyHP& gauge, const ovn::math::Vector4& position, float value, float maximum) {
  gauge.setPosition(position);
  if (maximum <= 0.0f) return;
  gauge.setMaxHp(maximum);
  gauge.setValue(value);
}

// Each actor decides for its own bar: it copies the player's lock-on handle and compares serials
// with itself.
void ActorMajor::updateLockOnMarker() {
  if (!hpBar_) return;
  const ActorMajor* player = playerMajor();
  ovn::WeakHandle target;
  if (player) player->copyLockOnTarget(target);
  // The handle is weak, so a target that has gone reads as no target and the marker is taken away
  // below.
  const auto* locked = target.isAlive() ? target.get<ActorBase>() : nullptr;
  if (locked && locked->getSerial() == getSerial()) {
    if (isMarkerSuppressed()) {
      hpBar_->hideLockOn();
    } else if (!hpBar_->hasDisplayFlags(MdlEnemyHP::kLockOn)) {
      hpBar_->showLockOn();
    }
    return;
  }
  if (hpBar_->hasDisplayFlags(MdlEnemyHP::kLockOn)) hpBar_->hideLockOn();
}

// Called by refreshHpBar for heroes and named units whose bar is in view. Own-team actors leave
// early, then bosses, and the rest follow the manager's tag for their serial.
void ActorMajor::refreshJobLine(MdlEnemyHP& bar) {
  ActorManager* manager = ActorManager::getInstance();
  const BattleState* scene = BattleState::getInstance();
  const GameTask* game = GameTask::getInstance();
  // The battle state decides when there is one; without it the game task is asked, and with
  // neither the actor counts as another team's.
  const bool sameTeam = scene ? scene->getTeam() == team_ : (game && game->isPlayerTeam(team_));
  if (sameTeam) {
    if (isNamedUnit() && !jobTextKey_[0] && isMasterCharaId(getCharaId())) {
      // Filling the key also ends this case, so the job name is set a single time.
      copyKey(jobTextKey_, kMasterKey);
      bar.setJobName(2);
    }
    return;
  }
  if (isBoss()) {
    bar.getGaugeEntry().frameStyle = 1;
    return;
  }
  if (isNamedUnit() && !jobTextKey_[0]) {
    copyKey(jobTextKey_, kAgressorKey);
    if (bar.isFirstEntry() && bar.getGaugeEntry().jobLine.empty()) bar.setJobName(0);
  }
  if (!manager) return;
  const auto serial = static_cast<std::int32_t>(getSerial());
  // Written on every refresh, ahead of the early return for an unchanged tag.
  bar.getGaugeEntry().frameStyle = manager->getTagState(serial);
  const std::int32_t icon = manager->getTagValue(serial);
  // The widget's text is touched only when the tag value changes. Values 3, 3, -1 give
  // setJobName(3), nothing, then the actor's own job text.
  if (icon == lastJobIcon_) return;
  if (icon == -1) {
    SimpleStringWide text;
    jobText(text);
    bar.setJobLine(text.empty() ? nullptr : text.c_str());
  } else {
    bar.setJobName(icon);
  }
  lastJobIcon_ = icon;
}

// Position and figures are updated on every call, while most visibility choices for non-player
// actors wait for tick.
void ActorMajor::refreshHpBar(float, bool tick) {
  if (!hpBar_) return;
  MdlEnemyHP& bar = *hpBar_;
  const CharaStatus* status = getStatus();
  // Without a status, or with no positive maximum, both figures become 0 and the bar keeps its
  // last ones.
  const float maximum = status && status->getMaxHp() > 0.0f ? status->getMaxHp() : 0.0f;
  const float hp = maximum > 0.0f ? status->getHp() : 0.0f;
  ActorManager* manager = ActorManager::getInstance();
  const ActorMajor* playerAsMajor = playerMajor();
  const ActorBase* player = manager ? manager->getPlayerActor(false) : nullptr;
  const BattleState* scene = BattleState::getInstance();

  // 1 to 3: position, distance, marker, hit points and status mark.
  bar.setPosition(position_);
  if (player) {
    const float dx = player->getPosition().x - position_.x;
    const float dz = player->getPosition().z - position_.z;
    // Squared and on the ground plane, height ignored: offsets of 3 and 4 give 25.
    bar.setDistanceToPlayerSq(dx * dx + dz * dz);
    const ActorBase* target = playerAsMajor && playerAsMajor->hasLockOnTarget() ? playerAsMajor->getLockOnTarget() : nullptr;
    // This step only takes the marker away; updateLockOnMarker puts it up.
    if (!target || target->getSerial() != getSerial()) bar.hideLockOn();
  }
  if (maximum > 0.0f) {
    bar.setMaxHp(maximum);
    bar.setValue(hp);
  }
  if (manager) bar.setStatusMark(manager->hasMarker(getNameHash(), kStatusMarker) ? 1 : 0);

  const bool optionOn = !scene || scene->isHpGaugeOptionOn();
  if (hasActorFlag(kActorPlayer)) {
    // 4: the player's characters show to the player's other character in
    // their area.
    const bool shown = (!NetTask::isOnlineActive() || !hook187()) && player && player != this &&
                       player->getAreaId() == areaId_;
    if (shown) {
      // With the option off the first call clears all three parts and the next brings the texts
      // back, so names stay without a gauge.
      bar.setDisplayFlags(kBars, optionOn);
      bar.setDisplayFlags(MdlEnemyHP::kDrawTexts, true);
    } else {
      bar.setDisplayFlags(kBars, false);
    }
    return;
  }
  // 5: everybody else shows only in play, outside events and overlays.
  const GameTask* game = GameTask::getInstance();
  const EventManager* events = EventManager::getInstance();
  // A missing event manager counts as not in play, while a missing game task counts as no overlay.
  const bool inPlay = (!game || game->getOverlayWord() == -1) && events && !events->isEventModeActive() &&
                      (getControllerCount() == 0 || getControllerKind() != 0) && isPresent() &&
                      hasActorFlag(kActorControllable) && !hasActorFlag(kActorDefeated) && getActionMode() != 1;
  if (!inPlay) {
    // Hiding does not wait for tick; between ticks in play, the flags chosen last remain.
    bar.setDisplayFlags(kBars, false);
  } else if (tick) {
    const float range = MdlEnemyHP::displayRangeSq(manager ? manager->getHpBarDistanceMode() : 0);
    const bool otherArea = hpBarAreaOnly_ && player && player->getAreaId() != areaId_;
    // Named units and heroes need not be in view range, though the distance limit still applies to
    // them.
    const bool seen = inViewRange_ != 0 || isNamedUnit() || (classBits_ & kClassHero);
    if (otherArea || distanceToPlayerSq_ > range || !seen) {
      bar.setDisplayFlags(kBars, false);
    } else {
      // The job line is allowed in every refresh of the bar.
      if (!hasActorFlag(kActorDefeated) && ((classBits_ & kClassHero) || isNamedUnit())) {
        bar.setDisplayFlags(MdlEnemyHP::kDrawTexts, true);
        refreshJobLine(bar);
      }
      bar.setDisplayFlags(MdlEnemyHP::kDrawIcons, true);
      // Outside a battle state the gauge is drawn for all; inside one it needs the option and a
      // hero or named unit.
      const bool gauge = !scene || (scene->isHpGaugeOptionOn() && (isNamedUnit() || (classBits_ & kClassHero)));
      bar.setDisplayFlags(MdlEnemyHP::kDrawFrameBar, gauge);
    }
  }
  // Last on purpose of order: it overrides any part switched on above.
  if (hook187()) bar.setDisplayFlags(kBars, false);
}

}  // namespace vask
