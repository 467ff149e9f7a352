/*
 * Keeps the battle's side of the pause menu: what the stage hands over through setters, and what
 * battle messages change while it runs. Subscribed messages enter at onBattleMessage, which
 * updates the top page record first and the other records only while a PauseTask exists. Unit
 * events maintain two lists, special units and the rest, and a key is looked up or removed across
 * both. update turns the pause key into an open message, while message codes close, lock and
 * unlock the menu.
 */
#include "game/menu/pause/ingame_pause_menu_task.h"

#include <cstdio>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/database/hero_db.h"
#include "game/stage/pause_task.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// Not owned: the caller keeps it alive. Null is allowed and leaves the result of the 603 test in
// onUnitEvent at 0.
const IngamePauseMenuTask::BattleServices* battleServices = nullptr;

constexpr std::int32_t kCategorySystem = 1;

}  // namespace

void IngamePauseMenuTask::setBattleServices(const BattleServices* services) { battleServices = services; }

// An instance that exists is returned as it is, and the new arguments are ignored. Another
// PauseMenuTask or a null parent stops the creation, so the result can be null.
IngamePauseMenuTask* IngamePauseMenuTask::createInstance(ovn::TaskBase* parent, std::uint32_t quitTextId) {
  if (!getInstance() && !PauseMenuTask::getInstance() && parent) {
    setInstance(new ("IngamePauseTask::instance__") IngamePauseMenuTask(parent, quitTextId));
  }
  return getInstance();
}

// The only WarpLock there is.
IngamePauseMenuTask* IngamePauseMenuTask::getInstance() {
  return static_cast<IngamePauseMenuTask*>(WarpLock::getInstance());
}

// The callback captures this, so the subscription is a member and lives no longer than the task.
IngamePauseMenuTask::IngamePauseMenuTask(ovn::TaskBase* parent, std::uint32_t quitTextId)
    : PauseMenuTask(parent, kKindBattle, quitTextId, false, "IngamePauseMenuTask"),
      battleSubscription_(kBattleMask, [this](const message::messageData& m) { onBattleMessage(m); }) {}

IngamePauseMenuTask::~IngamePauseMenuTask() { withdrawInstance(this); }

void IngamePauseMenuTask::setStageTexts(bool noIndex, std::uint32_t first, std::uint32_t second, std::uint32_t third) {
  noIndex_ = noIndex;
  stageTexts_[0] = first;
  stageTexts_[1] = second;
  stageTexts_[2] = third;
}

void IngamePauseMenuTask::setSupportHeroes(const std::int32_t ids[2], const std::int32_t values[2],
                                           std::int32_t count) {
  // Both slots are written on every call: with a count of 1 the second becomes id -1 and value 0,
  // so nothing stays from an earlier call. Ids and values past count are not read.
  for (std::int32_t i = 0; i < 2; ++i) {
    const bool given = i < count;
    supportIds_[i] = given ? ids[i] : -1;
    supportValues_[i] = given ? values[i] : 0;
  }
}

void IngamePauseMenuTask::setHero(std::int32_t heroId, std::int32_t level) {
  heroId_ = heroId;
  heroLevel_ = level;
}

void IngamePauseMenuTask::setUserData(const UserSlotData& record) { snapshot_ = PausePlayerSnapshot::fromRecord(record); }

void IngamePauseMenuTask::setDifficulty(std::int32_t difficulty, std::int32_t stageLevel) {
  difficulty_ = difficulty;
  stageLevel_ = stageLevel;
}

void IngamePauseMenuTask::addSideMission(std::int32_t value, std::int32_t charaId, bool flag,
                                         std::int32_t bondPoints) {
  sideMissions_.push(SideMission{value, charaId, flag, bondPoints});
}

bool IngamePauseMenuTask::isTutorialSeen(std::int32_t id) const {
  for (std::int32_t seen : seenTutorials_) {
    if (seen == id) return true;
  }
  return false;
}

void IngamePauseMenuTask::addSeenTutorial(std::int32_t id) {
  // Ids added here stay unique, so a repeated 220120 message changes nothing.
  if (!isTutorialSeen(id)) seenTutorials_.push(id);
}

void IngamePauseMenuTask::update(float dt) {
  PauseMenuTask::update(dt);
  // The base step runs first, so these tests see the state it leaves. The key only sends the
  // message; nothing is opened here.
  if (!isLocked() && !isOpen() && isMenuKeyTriggered(kMenuKeyPause)) {
    message::sendMessageData({kCategorySystem, kCodeOpen, 0});
  }
}

// The pointer leads into one of the two lists, so use it before either changes. Null means the key
// is in neither.
PauseUnitEntry* IngamePauseMenuTask::findUnit(std::int32_t key) {
  for (ovn::SimpleVector<PauseUnitEntry>* list : {&specialUnits_, &units_}) {
    for (PauseUnitEntry& entry : *list) {
      if (entry.key == key) return &entry;
    }
  }
  return nullptr;
}

// Both lists are rebuilt without the key, which also drops duplicates; a list that lost nothing is
// not written back.
bool IngamePauseMenuTask::removeUnit(std::int32_t key) {
  bool removed = false;
  for (ovn::SimpleVector<PauseUnitEntry>* list : {&specialUnits_, &units_}) {
    ovn::SimpleVector<PauseUnitEntry> kept;
    for (const PauseUnitEntry& entry : *list) {
      if (entry.key == key) {
        removed = true;
      } else {
        kept.push(entry);
      }
    }
    if (kept.count() != list->count()) *list = kept;
  }
  return removed;
}

void IngamePauseMenuTask::onUnitEvent(const message::messageData& message) {
  const std::int32_t event = message.data.intsA.at(0);
  const std::int32_t key = message.data.intsA.at(3);
  if (event == 7 || event == 8) {
    // Removing first keeps one entry per key: a repeated 7 or 8 replaces the old record, may move
    // the unit to the other list, and puts its ratio back to the default.
    removeUnit(key);
    PauseUnitEntry entry;
    entry.kind = message.data.intsB.at(1);
    entry.flag = message.data.intsB.at(2) == 1;
    entry.group = message.data.intsA.at(1);
    entry.key = key;
    // Kinds 600 to 607 except 605 are special, so 604 goes to specialUnits_ while 605 and 608 go
    // to units_.
    const bool special = entry.kind >= 600 && entry.kind < 608 && entry.kind != 605;
    if (special) {
      entry.special = entry.kind == 603 && battleServices && battleServices->unitHasType300 &&
                              battleServices->unitHasType300(key)
                          ? 1
                          : 0;
      specialUnits_.push(entry);
    } else {
      units_.push(entry);
    }
  } else if (event == 22) {
    if (PauseUnitEntry* entry = findUnit(key)) entry->ratio = message.data.floats.at(0);
  } else if (event >= 9 && event <= 12) {
    removeUnit(key);
  }
}

void IngamePauseMenuTask::applyTopPageMessage(const message::messageData& m) {
  const message::appendData& data = m.data;
  TopPageRecord& r = topPage_;
  switch (m.code) {
    case 160018:
      r.winSet = true;
      r.winText = static_cast<std::uint32_t>(data.intsA.at(0));
      break;
    case 160019:
      r.defeatSet = true;
      r.defeatText = static_cast<std::uint32_t>(data.intsA.at(0));
      break;
    case 220056:
      if (data.floats.size() > 0) r.elapsed = data.floats.at(0);
      break;
    case 220057:
      r.levelReplaced = true;
      r.level = data.intsB.at(0);
      break;
    case 220070:
    case 220071:
      // A false or missing flag ends as -1. With the flag set, 90 is stored as 90, while 0 keeps a
      // positive limit from before. After the -1 step below, the limit is thus positive or -1,
      // never 0.
      if (data.bools.size() == 0 || data.bools.at(0) == 0) {
        r.timeLimit = 0;
      } else if (data.intsA.at(1) != 0) {
        r.timeLimit = data.intsA.at(1);
      }
      r.missionText = static_cast<std::uint32_t>(data.intsA.at(0));
      if (r.timeLimit <= 0) r.timeLimit = -1;
      break;
    case 220072:
      r.missionKind = 0;
      r.missionText = 0;
      r.timeLimit = -1;
      // Without its total a count alone would show: both go.
      r.countA = -1;
      r.countB = -1;
      break;
    case 220076:
      r.timeLimit = data.intsA.at(0);
      break;
    case 220081:
      r.countA = data.intsA.at(0);
      r.countB = data.intsA.at(1);
      break;
    case 220082:
      r.missionKind = data.intsA.at(0);
      break;
    default:
      break;
  }
}

void IngamePauseMenuTask::onBattleMessage(const message::messageData& message) {
  applyTopPageMessage(message);
  if (!PauseTask::getInstance()) return;
  const message::appendData& data = message.data;
  switch (message.code) {
    case 1:
    case 5:
      forceClose();
      setLocked(true);
      break;
    case 4:
      setLocked(false);
      break;
    case 80025:
      for (PauseUnitEntry& entry : specialUnits_) {
        if (entry.kind == 601 && entry.group == data.intsA.at(0) && !entry.flag) entry.value = data.intsA.at(1);
      }
      break;
    case 160020:
      sideMissionStates_.push(SideMissionState{data.intsA.at(0), 0, 0, data.intsA.at(1)});
      break;
    case 160022:
    case 160023:
      // Every state with the id is updated; an id without a state changes nothing.
      for (SideMissionState& state : sideMissionStates_) {
        if (state.id != data.intsA.at(0)) continue;
        if (message.code == 160022) {
          state.count = data.intsA.at(1);
          state.target = data.intsA.at(2);
        } else {
          state.done = data.intsA.at(1);
        }
      }
      break;
    case 160024:
      total160024_ += data.intsB.at(0);
      break;
    case 200097:
      onUnitEvent(message);
      break;
    case 200112:
      lastStageValue_ = data.intsA.at(0);
      break;
    case 200113:
      lastStageValue_ = 0;
      break;
    case 220120:
      addSeenTutorial(data.intsB.at(0));
      break;
    case 220134: {
      classNameChara_ = data.intsB.at(0);
      const HeroDB* heroes = HeroDB::getInstance();
      const std::int32_t classIndex = heroes ? heroes->textRecordInt(classNameChara_) : -1;
      classNameTextId_ = 0;
      // Index 3 gives SYS_PN_class_name_common_2003; such a key has 29 characters, so it fits the
      // buffer. Without a HeroDB, or outside 0 to 7, the text id stays 0, which pauseTextById
      // turns into an empty text.
      if (classIndex >= 0 && classIndex <= 7) {
        char key[40];
        std::snprintf(key, sizeof(key), "SYS_PN_class_name_common_%d", 2000 + classIndex);
        classNameTextId_ = ovn::crc32String(key);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vask
