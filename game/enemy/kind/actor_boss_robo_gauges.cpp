// The robot boss's lock-on parts, aim point and part gauges, and its gauge
// on the boss HUD: what shows the player which parts are open to attack
// and how much each can still take.

#include <cstdint>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/model/model.h"
#include "engine/model/node_tree.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/kind/d2a_boss_robo_hud.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/resource/animated_model.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {

namespace {

using ovn::math::Vector4;

constexpr std::uint32_t kBars = MdlEnemyHP::kDrawFrameBar | MdlEnemyHP::kDrawTexts | MdlEnemyHP::kDrawIcons;
// The node mark a highlighted lock-on part's node gets.
constexpr std::uint32_t kHighlightNodeMode = 5;

// The label keys by part index, then the boss's own (kLabelBoss).
constexpr const char* kFirstFormLabels[Actor_BossRobo::kLabelBoss + 1] = {
    nullptr,
    "SYS_PN_char_name_short_0701_1",  // head core
    "SYS_PN_char_name_short_0701_2",  // right arm
    "SYS_PN_char_name_short_0701_4",  // right forearm
    "SYS_PN_char_name_short_0701_3",  // left arm
    "SYS_PN_char_name_short_0701_5",  // left forearm
    "SYS_PN_char_name_short_0701_0",  // belt core
    nullptr,
};
constexpr const char* kSecondFormLabels[Actor_BossRobo::kLabelBoss + 1] = {
    "SYS_PN_char_name_short_0701_1",  // armour
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "SYS_PN_char_name_short_0701_0",  // the boss
};

// The player's character as a major actor (null without one).
const ActorMajor* playerMajor() {
  const GameTask* game = GameTask::getInstance();
  if (!game) return nullptr;
  ovn::WeakHandle player;
  game->getPlayerRef(player);
  return player.isAlive() ? dynamic_cast<const ActorMajor*>(player.get<ActorBase>()) : nullptr;
}

}  // namespace

// ---- Lock-on parts ----

void Actor_BossRobo::refreshLockonParts() {
  const bool first = isFirstForm();
  // A reload of the minion data rebuilds the lock-on list without the
  // body's parts: they are made again.
  bool kept = lockonFilled_;
  for (const BossLockonPart& entry : lockonEntries_) {
    if (!kept || entry.slot < 0) continue;
    const char* name = getLockonPartName(static_cast<std::uint32_t>(entry.slot));
    // The list keeps names cut to its buffer.
    kept = name && entry.partName && std::strncmp(name, entry.partName, kLockonPartNameCapacity - 1) == 0;
  }
  if (!kept) {
    lockonFilled_ = true;
    param_.readLockonParts(first ? 0 : 1, lockonEntries_);
    // The minion data's lock-on parts give way to the body's.
    for (AttachPoint& point : locators_) point.used = 0;
    for (BossLockonPart& entry : lockonEntries_) {
      const std::uint32_t before = getLockonPartCount();
      entry.slot = static_cast<std::int32_t>(before);
      createLockonPart(entry.partName);
      // A row without a node name makes no lock-on part.
      if (getLockonPartCount() == before) entry.slot = -1;
    }
  }
  const auto open = [this](std::int32_t part) { return parts_[part].collisionOn; };
  for (BossLockonPart& entry : lockonEntries_) {
    bool active = false;
    if (first) {
      switch (entry.type) {
        case kPartHeadCore: active = open(kPartHeadCore); break;
        case kPartRightArm: active = open(kPartRightArm); break;
        // A forearm is a target of its own only once its arm is off.
        case kPartRightForearm: active = open(kPartRightForearm) && !open(kPartRightArm); break;
        case kPartLeftArm: active = open(kPartLeftArm); break;
        case kPartLeftForearm: active = open(kPartLeftForearm) && !open(kPartLeftArm); break;
        case kPartBeltCore: active = open(kPartBeltCore); break;
        default: break;
      }
    } else if (entry.type == kPartArmour) {
      active = open(kPartArmour);
    } else if (entry.type == kPartHeadCore) {
      active = open(kPartHeadCore) && !open(kPartArmour);
    }
    entry.active = active;
    // The minion data may have been reloaded under the entries since.
    if (entry.slot >= 0 && static_cast<std::uint32_t>(entry.slot) < locators_.count()) {
      locators_[static_cast<std::uint32_t>(entry.slot)].used = active ? 1 : 0;
    }
  }
}

bool Actor_BossRobo::partLockonPosition(std::int32_t type, Vector4& out) const {
  out = Vector4{};
  for (const BossLockonPart& entry : lockonEntries_) {
    if (entry.type != type) continue;
    if (entry.slot < 0) return false;
    // The node's position is read from the model, which the query does not
    // change.
    const_cast<Actor_BossRobo*>(this)->lockonPartPosition(out, entry.slot);
    return true;
  }
  return false;
}

void Actor_BossRobo::setHighlight(std::int32_t value, bool flag, std::int32_t point) {
  if (point >= 0 && static_cast<std::uint32_t>(point) < lockonEntries_.count()) {
    const std::int32_t slot = lockonEntries_[static_cast<std::uint32_t>(point)].slot;
    AnimatedModel* model = getModel(-1);
    if (model && slot >= 0 && static_cast<std::uint32_t>(slot) < locators_.count()) {
      if (ovn::Node* node = model->model().findNodeByHash(locators_[static_cast<std::uint32_t>(slot)].jointHash)) {
        node->setAttribute(kHighlightNodeMode);
      }
    }
  }
  Actor_EnemyBase::setHighlight(value, flag, point);
}

void Actor_BossRobo::getAimPoint(Vector4& out, std::int32_t) const {
  std::int32_t type = -1;
  if (isFirstForm()) {
    if (parts_[kPartBeltCore].collisionOn) {
      type = kPartBeltCore;
    } else if (parts_[kPartHeadCore].collisionOn) {
      type = kPartHeadCore;
    } else {
      for (std::int32_t i = 0; i < kPartCount; ++i) {
        const BossRoboPart& p = parts_[i];
        if (p.hasOwnHp && p.collisionOn && p.hp > 0.0f) {
          type = i;
          break;
        }
      }
    }
  } else {
    type = parts_[kPartHeadCore].collisionOn ? kPartHeadCore : kPartArmour;
  }
  out = Vector4{};
  if (type >= 0) partLockonPosition(type, out);
}

// ---- Part gauges ----

void Actor_BossRobo::setGaugeLabels() {
  const char* const* keys = isFirstForm() ? kFirstFormLabels : kSecondFormLabels;
  for (std::int32_t i = 0; i <= kLabelBoss; ++i) partTextIds_[i] = keys[i] ? ovn::crc32String(keys[i]) : 0;
}

void Actor_BossRobo::resetHpBar(std::int32_t gaugeType) {
  const std::int32_t count = isFirstForm() ? kHpGaugeCount : 1;
  for (std::int32_t i = 0; i < kHpGaugeCount; ++i) {
    HpGauge& bar = hpBars_[i];
    if (i >= count) {
      if (bar.gauge) bar.gauge->kill();
      bar = HpGauge{};
    } else if (!bar.gauge) {
      bar.gauge = MdlEnemyHP::create(this, getCharaId(), gaugeType, 0, nullptr, nullptr, true, false);
      bar.textId = 0;
    }
  }
}

void Actor_BossRobo::setHpBarVisible(bool visible) {
  for (HpGauge& bar : hpBars_) {
    if (bar.gauge) bar.gauge->setDisplayFlags(kBars, visible);
  }
}

void Actor_BossRobo::hideHpGauges() {
  for (HpGauge& bar : hpBars_) {
    if (!bar.gauge) continue;
    bar.gauge->setDisplayFlags(kBars, false);
    bar.gauge->hideLockOn();
  }
}

void Actor_BossRobo::resetHpGauges() {
  for (HpGauge& bar : hpBars_) {
    if (bar.gauge) bar.gauge->reset();
  }
}

void Actor_BossRobo::updateLockOnMarker() {
  // The part type the player is locked on to, when it is one of ours.
  std::int32_t lockedType = -1;
  const ActorMajor* player = playerMajor();
  ovn::WeakHandle target;
  if (player) player->copyLockOnTarget(target);
  const ActorBase* locked = target.isAlive() ? target.get<ActorBase>() : nullptr;
  if (locked == this) {
    const std::int32_t point = player->getLockOnPoint();
    for (const BossLockonPart& entry : lockonEntries_) {
      if (entry.slot >= 0 && entry.slot == point) {
        lockedType = entry.type;
        break;
      }
    }
  }
  // With the battle's HUD switched off the part gauges go down like every
  // enemy's bar (the enemy update hides only a bar of the actor's own).
  const BattleState* battle = BattleState::getInstance();
  const bool hudShown = !battle || battle->isHudShown();
  const bool allowed = lockedType >= 0 && hudShown && !isMarkerSuppressed();
  for (std::int32_t i = 0; i < kHpGaugeCount; ++i) {
    MdlEnemyHP* gauge = hpBars_[i].gauge;
    if (!gauge) continue;
    bool shown = false;
    if (allowed) {
      if (!isFirstForm()) {
        shown = i == 0;
      } else if (i == 0) {
        shown = lockedType == kPartHeadCore || lockedType == kPartBeltCore;
      } else if (i == 1) {
        shown = lockedType == kPartLeftArm || lockedType == kPartLeftForearm;
      } else {
        shown = lockedType == kPartRightArm || lockedType == kPartRightForearm;
      }
    }
    const bool was = gauge->hasDisplayFlags(MdlEnemyHP::kLockOn);
    if (shown && !was) {
      gauge->showLockOn();
    } else if (!shown && was) {
      gauge->hideLockOn();
    }
  }
}

void Actor_BossRobo::showPartGauge(std::int32_t index, std::int32_t type, std::int32_t label, float value,
                                   float maximum, bool mark, bool labelShown) {
  HpGauge& bar = hpBars_[index];
  MdlEnemyHP& gauge = *bar.gauge;
  // Without a lock-on entry of the type the gauge stays where it was.
  Vector4 at;
  updateHpGauge(gauge, partLockonPosition(type, at) ? at : gauge.getPosition(), value, maximum);
  gauge.setDisplayFlags(kBars | MdlEnemyHP::kBoss, true);
  gauge.setDirection(1);
  // The mark shows the boss text, the label the target text.
  MdlEnemyHP::GaugeEntry& entry = gauge.getGaugeEntry();
  entry.bossMark = mark ? 1 : -1;
  entry.label = labelShown ? 2 : -1;
  const std::uint32_t textId = partTextIds_[label];
  if (textId == bar.textId) return;
  bar.textId = textId;
  ovn::SimpleStringWide text;
  ovn::TextRecord record;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // A missing text leaves the label empty, never the placeholder.
  if (texts && texts->getTextRecord(record, textId) && !record.isMissing()) record.getText(text);
  gauge.setName(text.empty() ? nullptr : text.c_str());
}

void Actor_BossRobo::refreshHpBar(float, bool) {
  if (hasActorFlag(kActorDefeated)) {
    hideHpGauges();
    return;
  }
  const BattleState* scene = BattleState::getInstance();
  const bool option = !scene || scene->isHpGaugeOptionOn();
  const float hp = status_.getHp();
  const float maxHp = status_.getMaxHp();
  const auto open = [this](std::int32_t part) { return parts_[part].collisionOn; };
  const auto own = [this](std::int32_t part, float& value, float& maximum) {
    value = parts_[part].hp;
    maximum = parts_[part].maxHp;
  };
  bool sourced[kHpGaugeCount] = {};
  const auto show = [&](std::int32_t index, std::int32_t type, std::int32_t label, float value, float maximum,
                        bool mark, bool labelShown) {
    if (!hpBars_[index].gauge) return;
    sourced[index] = true;
    showPartGauge(index, type, label, value, maximum, mark, labelShown);
  };
  float value = 0.0f;
  float maximum = 0.0f;
  if (isFirstForm()) {
    if (open(kPartBeltCore)) {
      show(0, kPartBeltCore, kPartBeltCore, hp, maxHp, true, option);
    } else if (open(kPartHeadCore)) {
      show(0, kPartHeadCore, kPartHeadCore, hp, maxHp, false, false);
    }
    // Gauge 1 the left side, gauge 2 the right.
    constexpr std::int32_t kSides[2][2] = {{kPartLeftArm, kPartLeftForearm}, {kPartRightArm, kPartRightForearm}};
    for (std::int32_t side = 0; side < 2; ++side) {
      const std::int32_t index = side + 1;
      const std::int32_t arm = kSides[side][0];
      const std::int32_t forearm = kSides[side][1];
      if (open(arm)) {
        own(arm, value, maximum);
        show(index, arm, arm, value, maximum, false, option);
      } else if (open(forearm)) {
        own(forearm, value, maximum);
        show(index, forearm, forearm, value, maximum, true, option);
      }
    }
  } else if (open(kPartArmour)) {
    own(kPartArmour, value, maximum);
    show(0, kPartArmour, kPartArmour, value, maximum, false, option);
  } else {
    show(0, kPartHeadCore, kLabelBoss, hp, maxHp, true, option);
  }
  for (std::int32_t i = 0; i < kHpGaugeCount; ++i) {
    if (!sourced[i] && hpBars_[i].gauge) hpBars_[i].gauge->setDisplayFlags(kBars, false);
  }
}

// ---- The boss HUD ----

void Actor_BossRobo::updateHudRegistration() {
  if (hudState_ != 1) return;
  D2aBossRoboHud* hud = D2aBossRoboHud::getInstance();
  if (!hud) return;
  hud->setPartSource(hudGauge_, this);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (unit_ && texts) {
    ovn::SimpleStringWide name;
    ovn::TextRecord record;
    // A missing text reads as the placeholder "DUMMY TEXT".
    texts->getTextRecord(record, unit_->getNameId());
    record.getText(name);
    hud->setPartName(hudGauge_, name.empty() ? nullptr : name.c_str());
  }
  hudState_ = 2;
}

}  // namespace vask
