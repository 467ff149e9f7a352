// The actor manager's messages: the subscription handler, the tag tables,
// the request/answer service of the defeat watch and the posts it makes.
// Every payload can come from a script or a peer: elements are read through
// the lists' bounded reads (absent ones read 0), lists are cut to bounds,
// and names, categories and indices are looked up, never used as offsets.

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "engine/core/path.h"
#include "engine/online/matching.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_loader.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/enemy_side.h"
#include "game/actor/special_skill_control.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/chara/status/chara_status.h"
#include "game/database/hero_data.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/game_task.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {

namespace {

using message::messageData;
using message::appendData;

constexpr std::int32_t kCategory32 = 0x20;
// The hero entry of a special attack's 3D event, and the music of a special
// attack when the sound configuration names none.
constexpr std::int32_t kSpecialAttackEventField = 0;
// Passed to the stream when there is no SoundManager to ask for the hero's own cue.
constexpr const char* kDefaultUltimateBgm = "M55_BGM_HOUGU";
constexpr std::int32_t kCategory512 = 0x200;
constexpr std::int32_t kCategory2048 = 0x800;
// Ids a script may list for one request; a longer list is cut.
constexpr std::uint32_t kMaxRequestIds = 512;
constexpr std::int32_t kLeaderUnitKind = 605;

std::int32_t intAt(const messageData& m, std::uint32_t i) { return m.data.intsA.at(i); }
std::int32_t int2At(const messageData& m, std::uint32_t i) { return m.data.intsB.at(i); }
float floatAt(const messageData& m, std::uint32_t i) { return m.data.floats.at(i); }
bool byteAt(const messageData& m, std::uint32_t i) { return m.data.bools.at(i) != 0; }
// Name hashes travel as signed integers. The cast back keeps the bit pattern, so a hash above
// 0x7fffffff survives the trip; the posts below cast the other way.
std::uint32_t nameAt(const messageData& m, std::uint32_t i) { return static_cast<std::uint32_t>(intAt(m, i)); }

// The tag goes into the header. Posts that answer a particular request, 180014 and 180031, pass on
// the tag of that request; the others here pass -1 or 0.
void post(std::int32_t category, std::int32_t code, std::int32_t routing, const appendData& data, std::int32_t tag) {
  message::sendMessage(message::MessageHeader{category, code, tag}, routing, false, data);
}

// The text of a text id (0: none); false when missing.
bool fetchText(std::int32_t textId, ovn::SimpleStringWide& out) {
  // On false, out is left as it was, so callers must test the result rather than look for an empty
  // text.
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (textId == 0 || !texts) return false;
  ovn::TextRecord record;
  if (!texts->getTextRecord(record, static_cast<std::uint32_t>(textId))) return false;
  record.getText(out);
  return true;
}

}  // namespace

// ---- Tables A and B -------------------------------------------------------------------------------

void ActorManager::noteTableFull(const char* table, bool& given) {
  // The caller owns the flag, one for each table, so a full table is reported once and not on each
  // further insert. The flag is set even when there is no error list to write to.
  if (given) return;
  given = true;
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
    list->addFormat("[ActorManager] table %s holds %u entries, further ones ignored", table, kTableCapacity);
  }
}

// Returns -1 for an id that is not in table A, so a caller can tell an absent entry from one set
// to 2 by setTagState.
std::int32_t ActorManager::getTagState(std::int32_t id) const {
  for (const TagEntry& entry : tableA_) {
    if (entry.id == id) return entry.value;
  }
  return -1;
}

// Here -1 means absent, which is why setTagValue takes -1 as an order to remove: a stored -1 would
// look the same as no entry.
std::int32_t ActorManager::getTagValue(std::int32_t id) const {
  for (const TagEntry& entry : tableB_) {
    if (entry.id == id) return entry.value;
  }
  return -1;
}

void ActorManager::setTagState(std::int32_t id) {
  for (TagEntry& entry : tableA_) {
    if (entry.id == id) {
      entry.value = 2;
      return;
    }
  }
  // Tested after the search, so an id already in a full table can still be updated; only new ids
  // are refused.
  if (tableA_.count() >= kTableCapacity) {
    noteTableFull("A", tableAFullNoticed_);
    return;
  }
  tableA_.push(TagEntry{id, 2});
}

// Drops the entries whose value is 2 and keeps the rest in their order. Values 2, 1, 2, 3 are
// packed to 1, 3 at the front with kept at 2, and the two leftover slots are then cut from the
// end.
void ActorManager::clearTagStates() {
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < tableA_.count(); ++i) {
    if (tableA_[i].value == 2) continue;
    // kept is at most i, so this write cannot overwrite an entry the loop has still to read.
    tableA_[kept++] = tableA_[i];
  }
  while (tableA_.count() > kept) tableA_.eraseAt(tableA_.count() - 1);
}

// Sets, adds or, with -1, removes the entry of an id. Removal scans the whole table, so duplicates
// of the id would go too, and an absent id leaves the table unchanged.
void ActorManager::setTagValue(std::int32_t id, std::int32_t value) {
  if (value == -1) {
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < tableB_.count(); ++i) {
      if (tableB_[i].id == id) continue;
      tableB_[kept++] = tableB_[i];
    }
    while (tableB_.count() > kept) tableB_.eraseAt(tableB_.count() - 1);
    return;
  }
  for (TagEntry& entry : tableB_) {
    if (entry.id == id) {
      entry.value = value;
      return;
    }
  }
  if (tableB_.count() >= kTableCapacity) {
    noteTableFull("B", tableBFullNoticed_);
    return;
  }
  tableB_.push(TagEntry{id, value});
}

// ---- The responder ---------------------------------------------------------------------------------

void ActorManager::bindResponder() {
  // Each request code is paired with its answer code. The request itself only arms a watch in
  // onRequest; the answer is made later, from onActorDefeated or onWatchExpired. The callbacks
  // below capture this, so they are valid only while the manager lives at the same address.
  responder_.setDeferredReply(kRequestAllDefeated, kAnswerAllDefeated);
  responder_.setDeferredReply(kRequestCount, kAnswerCount);
  responder_.setDeferredReply(kRequestActor, kAnswerActor);
  responder_.setDeferredNotice([this](const messageData& request) { onRequest(request); });
  responder_.setReplyFilter([this](std::uint32_t code, const messageData& request, const appendData& data) {
    return acceptAnswer(code, request, data);
  });
  responder_.setReplyFill([this](appendData& answer, std::uint32_t code, const appendData& data) {
    buildAnswer(answer, code, data);
  });
  defeatWatch_.setSettledCallback(
      [this](std::int32_t kind, const ovn::SimpleVector<std::uint32_t>& names, std::uint32_t) {
        onWatchExpired(kind, names);
      });
}

void ActorManager::onRequest(const messageData& request) {
  switch (request.code) {
    case kRequestAllDefeated: {
      std::uint32_t names[kMaxListedNames];
      std::uint32_t count = request.data.intsA.size();
      // Cut to the size of the local array before the copy; names past the bound are not watched.
      if (count > kMaxListedNames) count = kMaxListedNames;
      for (std::uint32_t i = 0; i < count; ++i) names[i] = nameAt(request, i);
      defeatWatch_.addAllListedWatch(names, count);
      break;
    }
    case kRequestCount:
      defeatWatch_.addCountWatch(intAt(request, 0));
      break;
    case kRequestActor:
      // The first bool becomes bit 1 and the second bit 0, so true, false gives 2 and false, true
      // gives 1. Absent bools read 0 and leave their bit clear.
      defeatWatch_.addActorWatch(nameAt(request, 0), (byteAt(request, 0) ? 2u : 0u) | (byteAt(request, 1) ? 1u : 0u));
      break;
    default:
      break;
  }
}

// Filters by code alone: neither the request nor the data is compared, so an answer is not matched
// here to the names that were asked for.
bool ActorManager::acceptAnswer(std::uint32_t code, const messageData&, const appendData&) {
  return code == kAnswerAllDefeated || code == kAnswerCount || code == kAnswerActor;
}

void ActorManager::buildAnswer(appendData& answer, std::uint32_t code, const appendData& data) {
  // The bool pushed by onActorDefeated or onWatchExpired becomes 1 for all defeated and 2 for not.
  // The other two answer codes get nothing added here.
  if (code == kAnswerAllDefeated) answer.pushInt(data.bools.at(0) ? 1 : 2);
}

// Feeds a defeat to the watches and sends whatever answers fall due. It counts only with flag 0x2
// set, for a major actor outside the player's team that is a named unit or a hero.
void ActorManager::onActorDefeated(ActorBase* actor, std::uint32_t defeatFlags) {
  if (!(defeatFlags & 0x2) || !actor || !(actor->getClassBits() & ActorBase::kClassMajor)) return;
  const GameTask* game = GameTask::getInstance();
  // Without a game task the team cannot be checked, and the defeat goes on to the remaining tests.
  if (game && game->isPlayerTeam(actor->getTeam())) return;
  if (!actor->isNamedUnit() && !(actor->getClassBits() & ActorBase::kClassHero)) return;
  // Repacks the defeat flags into the bit layout the watch and the actor answer use. For example,
  // 0x282 has 0x200 and 0x80 set, which become 0x1 and 0x4, so the mask is 0x5; its 0x2 has served
  // as the gate above and is not carried over.
  const std::uint32_t mask = ((defeatFlags & 0x200) ? 0x1u : 0u) | ((defeatFlags & 0x800) ? 0x2u : 0u) |
                             ((defeatFlags & 0x80) ? 0x4u : 0u) | ((defeatFlags & 0x100) ? 0x8u : 0u) |
                             ((defeatFlags & 0x400) ? 0x10000u : 0u);
  const std::uint32_t result =
      defeatWatch_.onDefeat(actor->getNameHash(), mask, (actor->getClassBits() & ActorBase::kClassHero) != 0);
  // The result bits are independent: one defeat can settle several watches, and the answers then
  // go out in the order actor, all defeated, count.
  if (result & DefeatWatch::kActorDefeated) {
    appendData data;
    data.pushInt(static_cast<std::int32_t>(actor->getNameHash()));
    data.pushInt(static_cast<std::int32_t>(mask));
    responder_.answer(kAnswerActor, data);
  }
  if (result & DefeatWatch::kAllDefeated) {
    appendData data;
    data.pushBool(true);
    responder_.answer(kAnswerAllDefeated, data);
  }
  if (result & DefeatWatch::kCountReached) {
    appendData data;
    data.pushInt(static_cast<std::int32_t>(actor->getNameHash()));
    responder_.answer(kAnswerCount, data);
  }
}

void ActorManager::onWatchExpired(std::int32_t kind, const ovn::SimpleVector<std::uint32_t>&) {
  // Only a watch on a list of names has a negative answer, sent as false and turned into 2 by
  // buildAnswer. For the other kinds nothing is sent.
  if (kind != DefeatWatch::kAllListed) return;
  appendData data;
  data.pushBool(false);
  responder_.answer(kAnswerAllDefeated, data);
}

// ---- The handler -----------------------------------------------------------------------------------

void ActorManager::onMessage(const messageData& m) {
  switch (m.code) {
    case 47:
      // The message names up to two heroes. A missing or unknown name finds no hero and is skipped
      // without stopping the other.
      for (std::uint32_t i = 0; i < 2; ++i) {
        if (ActorBase* hero = findHeroByNameHash(nameAt(m, i))) removeBulletsOf(hero);
      }
      break;
    case 20007:
      value20007_ = intAt(m, 0);
      break;
    case 40083:
      if (ActorBase* player = getPlayerActor(true)) player->hook197(intAt(m, 0), 0, 0);
      break;
    case 100001:
      beginBattleEnd();
      endOfBattleSwitch_ = 1;
      break;
    case 100005:
      // The switch goes first: the actors shown by the release would refuse
      // to show while it still held.
      endOfBattleSwitch_ = 0;
      releaseBattleEnd();
      inputLockTimer_ = 0.3f;
      break;
    case 100046:
      setBattleEndHold(false);
      break;
    case 180001:
      drawSwitch_ = byteAt(m, 0) ? 1 : 0;
      break;
    case 180002:
      rollCall(m);
      break;
    case 180003:
      // Only an explicit -1 leaves the pause byte alone. A message without a second integer reads
      // 0 there and so sets it; 180011 clears it again.
      if (intAt(m, 1) != -1) pauseByte_ = 1;
      break;
    case 180008:
      startSpecialAttack(nameAt(m, 0));
      break;
    case 180011:
      pauseByte_ = 0;
      break;
    case 180010:
      if (SpecialSkillControl* control = SpecialSkillControl::getInstance()) {
        control->endFormation(nameAt(m, 0), int2At(m, 0));
      }
      break;
    case 40027:
    case 180060:
    case 180061:
    case 180062:
    case 180063:
    case 180064:
    case 180065:
    case 180082:
      // The heroes take these themselves: the player's hero its gauge
      // settings (its rates live in its player work, above the actors),
      // the hero the message names its rampage level.
      break;
    case 180012:
      appearHeroInArea(m);
      break;
    case 180013:
      swapHeroes(m);
      break;
    case 180015: {
      const EnemySide* side = getEnemySide();
      ActorBase* hero = findHeroByNameHash(nameAt(m, 0));
      // The members of EnemySide are function pointers that may be unset, so each is tested before
      // its call, here and in appearHeroInArea.
      if (hero && enemyManagerExists() && side->moveHeroUnit) {
        side->moveHeroUnit(hero->getCharaId(), hero->getNameHash(), intAt(m, 2));
      }
      break;
    }
    case 180024:
      healPlayerTeamInArea(intAt(m, 0), floatAt(m, 0));
      break;
    case 180025:
      setHitPointRatio(nameAt(m, 0), byteAt(m, 0) ? ActorBase::kCategoryHero : ActorBase::kCategoryEnemy,
                       floatAt(m, 0));
      break;
    case 180030:
      checkArea(m);
      break;
    case 180076:
      if (loader_) {
        std::uint32_t count = m.data.intsA.size();
        // Keeps the copy within the fixed array on the stack; the ids past the bound are dropped.
        if (count > kMaxRequestIds) count = kMaxRequestIds;
        std::int32_t ids[kMaxRequestIds];
        for (std::uint32_t i = 0; i < count; ++i) ids[i] = intAt(m, i);
        loader_->request(ids, count, byteAt(m, 0), loadHold_);
      } else {
        // With no loader there is nothing to load, so the loaded message is posted at once and
        // whoever waits for it can go on.
        post(kCategory512, ActorLoader::kMessageLoaded, message::ROUTE_LOCAL, appendData(), 0);
      }
      break;
    case 180083:
      addMarker(nameAt(m, 0), intAt(m, 1));
      break;
    case 180084:
      removeMarker(nameAt(m, 0), intAt(m, 1));
      break;
    case 180096:
    case 180097:
    case 180098:
    case 180099:
    case 180100:
      if (ActorBase* player = getPlayerActor(true)) {
        // The five codes map to five neighbouring bits: 180096 gives 0x80000, 180098 gives
        // 0x200000 and 180100 gives 0x800000. The codes must stay consecutive for this to hold.
        const std::uint32_t bit = 0x80000u << static_cast<std::uint32_t>(m.code - 180096);
        // The sense is inverted: true removes the flag, while false, or a missing bool, adds it.
        if (byteAt(m, 0)) {
          player->removeFlags5(bit);
        } else {
          player->addFlags5(bit);
        }
      }
      break;
    case 180110:
      post(kCategory512, 180111, message::ROUTE_LOCAL, appendData(), -1);
      break;
    case 180114:
    case 180115: {
      // The second integer list gives the category to search and the first the name. The cast
      // yields null both for an actor not found and for one that is not a major, and the message
      // is then ignored.
      auto* major = dynamic_cast<ActorMajor*>(findActorByNameHash(int2At(m, 0), nameAt(m, 0)));
      MdlEnemyHP* bar = major ? major->getHpBar() : nullptr;
      if (!bar) break;
      if (m.code == 180115) {
        bar->labelsOff();
        break;
      }
      ovn::SimpleStringWide text1;
      ovn::SimpleStringWide text2;
      const bool has1 = fetchText(intAt(m, 1), text1);
      const bool has2 = fetchText(intAt(m, 2), text2);
      // A text that is 0 or not in the database is passed as null, not as an empty string. The
      // strings live in this block, so the pointers are good only until it ends.
      bar->setLabels(byteAt(m, 0), byteAt(m, 1), has1 ? text1.c_str() : nullptr, has2 ? text2.c_str() : nullptr,
                     int2At(m, 1) == 1 ? 3 : -1);
      break;
    }
    case 200036:
      setTagState(intAt(m, 0));
      break;
    case 200037:
      clearTagStates();
      break;
    case 200042:
      setTagValue(intAt(m, 0), int2At(m, 0));
      break;
    default:
      break;
  }
}

void ActorManager::rollCall(const messageData& m) {
  const std::int32_t area = intAt(m, 0);
  const std::int32_t team = intAt(m, 1);
  const std::uint32_t named = nameAt(m, 2);
  // The first bool picks which of two codes the whole walk posts under.
  const std::int32_t code = byteAt(m, 0) ? 220038 : 220039;
  // The walk posts only; the list cannot change under it.
  for (const Held& held : lists_[ActorBase::kCategoryHero]) {
    const ActorBase* hero = held.actor;
    if (hero->getAreaId() != area) continue;
    std::int32_t kind = 0;
    // The name is tested before the team, so the named hero is reported even when it belongs to
    // the given team. With team 1, a named hero of team 1 is posted with kind 5, another of team 1
    // is skipped, and one of team 2 is posted with kind 0.
    if (hero->getNameHash() == named) {
      kind = 5;
    } else if (hero->getTeam() == team) {
      continue;
    }
    appendData data;
    data.pushInt(static_cast<std::int32_t>(hero->getNameHash()));
    data.pushInt(kind);
    data.pushInt(hero->getTeam());
    data.intsB.push(hero->getAreaId());
    post(kCategory2048, code, message::ROUTE_LOCAL, data, -1);
  }
}

void ActorManager::sendAreaNotice(std::int32_t a, std::int32_t b, std::int32_t c, const ovn::math::Vector4& v) {
  appendData data;
  data.pushInt(a);
  data.pushInt(b);
  data.pushInt(c);
  data.pushVector(v);
  post(kCategory512, 180053, message::hostRouting(), data, -1);
}

// Starts loading the 3D event of a hero's special attack. The name and actor are kept so that
// pollPendingEvent can ask again until the event is ready and then post 180009. There is one
// pending slot, so a later request replaces an earlier one still waiting.
void ActorManager::startSpecialAttack(std::uint32_t nameHash) {
  Event3dManager* events = Event3dManager::getInstance();
  // With no event manager the hero is not looked up at all, which leads to the immediate answer
  // below.
  ActorBase* hero = events ? findHeroByNameHash(nameHash) : nullptr;
  const char* entry =
      hero ? heroEntryName(hero->getCharaId(), static_cast<std::uint32_t>(hero->getCostume()), kSpecialAttackEventField)
           : "";
  // A hero without a special-attack event has nothing to wait for: the
  // presentation, which waits for 180009, would otherwise hold for ever.
  if (!hero || !entry || entry[0] == '\0') {
    cutInFlag_ = 0;
    post(kCategory32, 180009, message::hostRouting(), appendData(), -1);
    return;
  }
  if (SpecialSkillControl* control = SpecialSkillControl::getInstance()) control->clearPlayerHookTimer();
  // prepare takes the entry without its extension, and the poll must repeat the call with the same
  // name and actor, so both are stored in that form.
  pendingEventName_ = ovn::removeExtension(ovn::SimpleString(entry));
  pendingEventActor_ = hero->getNameHash();
  // The first poll may find the event ready already (a load that failed,
  // a scene held and prepared): it answers in this frame's execute.
  events->prepare(pendingEventName_.c_str(), static_cast<std::int32_t>(pendingEventActor_));
  if (hero->isNetworkDriven()) {
    if (SoundStream* stream = SoundStream::getInstance()) {
      const SoundManager* sound = SoundManager::getInstance();
      const char* cue = sound ? sound->ultimateBgm(hero->getCharaId()) : kDefaultUltimateBgm;
      stream->requestBgm(cue, 10, 4, true, 1.0f, 1.0f, 1.0f, false);
    }
  }
  cutInFlag_ = 1;
}

void ActorManager::pollPendingEvent() {
  // An empty name means that nothing is pending.
  if (pendingEventName_.empty()) return;
  Event3dManager* events = Event3dManager::getInstance();
  // A false result means not ready yet, so the state is kept for the next poll. If the event
  // manager is gone, the wait ends here as well and 180009 is still posted.
  if (events && !events->prepare(pendingEventName_.c_str(), static_cast<std::int32_t>(pendingEventActor_))) return;
  // Clearing the name is what ends the polling; without it 180009 would be posted again on the
  // next poll.
  pendingEventName_ = ovn::SimpleString();
  pendingEventActor_ = 0;
  post(kCategory32, 180009, message::hostRouting(), appendData(), -1);
}

namespace {

// Gives null for a null actor and for one that is not an ActorSimpleModel, so callers need just
// one test.
CharaMoveCollision* moveCollisionOf(ActorBase* actor) {
  auto* model = dynamic_cast<ActorSimpleModel*>(actor);
  return model ? model->getMoveCollision() : nullptr;
}

}  // namespace

// Brings a hero into an area, or withdraws it when the area is 0. The hero is found or spawned,
// perhaps attached to the area's leader, placed on the ground, made collidable, and at last
// reported with postState.
void ActorManager::appearHeroInArea(const messageData& m) {
  const EnemySide* side = getEnemySide();
  if (!enemyManagerExists() || !side->areaManagerExists || !side->areaManagerExists()) return;
  const std::uint32_t nameHash = nameAt(m, 0);
  const std::int32_t area = intAt(m, 1);
  ActorBase* hero = findHeroByNameHash(nameHash);
  if (area == 0) {
    if (side->withdrawHeroUnit) side->withdrawHeroUnit(nameHash);
    return;
  }
  if (!hero) {
    // A hero that is not in the manager yet is spawned. One that is already there is reused, after
    // losing a flag and being taken out of state 36.
    hero = side->spawnUnitHero ? side->spawnUnitHero(nameHash) : nullptr;
    if (!hero) return;
  } else {
    hero->removeFlags6(0x2);
    if (hero->getCurrentStateId() == 36) hero->changeState(0, true, 0);
  }
  bool attach = byteAt(m, 0);
  // A shadow hero is attached even when the message does not ask for it, provided the area has a
  // leader unit of the given kind and the player is in that same area.
  if (isShadowHeroId(hero->getCharaId()) && side->hasLeaderUnit && side->hasLeaderUnit(area, kLeaderUnitKind)) {
    const ActorBase* player = getPlayerActor(false);
    if (player && player->getAreaId() == area) attach = true;
  }
  if (attach) {
    // An attached hero stays suspended: the resume, the activation and the reset to idle further
    // down are skipped for it, though it is still placed and given a controller.
    hero->suspend();
    if (side->attachToLeader) side->attachToLeader(area, hero->getSelfHandle());
  }
  ovn::math::Vector4 position;
  std::int32_t areaBit = 0;
  bool found = side->findSpawnPoint && side->findSpawnPoint(area, intAt(m, 2), position, areaBit);
  if (!found && side->findSubAreaStart && side->findSubAreaStart(area, position)) {
    // The failed spawn point search may have written to areaBit, so it is set back to 0, which
    // selects mask bit 0x1.
    areaBit = 0;
    found = true;
  }
  if (!found) {
    if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
      list->addFormat("[ActorManager >> ACTOR_REQUEST_APPEAR_HERO_IN_AREA] Failed to spawn character in area 0x%x\n",
                      static_cast<unsigned>(area));
    }
    return;
  }
  if (!attach) {
    hero->resume();
    hero->setActive(true);
  }
  // A bit from outside: only its low five bits pick one, and a negative one
  // picks none.
  const std::uint32_t bit = areaBit >= 0 ? 1u << (static_cast<std::uint32_t>(areaBit) & 31u) : 0u;
  // The new bit is added to the mask the hero already has. With a mask of 0x1 and an areaBit of 5,
  // the result is 0x21.
  hero->setArea(area, hero->getAreaMask() | bit);
  float ground = 0.0f;
  // Looks for ground from 50 above to 50 below the spawn point and puts the hero 0.2 over it, so
  // ground at 3.0 gives 3.2. With no ground found, the height of the spawn point stands. This must
  // come before the warp, which uses the result.
  if (probeGroundHeight(area, position, 50.0f, -50.0f, ground, false)) {
    position.y = ground + 0.2f;
  }
  hero->warpTo(position);
  hero->changeController(isMasterCharaId(hero->getCharaId()) ? 16 : 2);
  hero->addFlags2(0x1000000);
  if (CharaMoveCollision* body = moveCollisionOf(hero)) {
    hero->setCollisionEnabled(true);
    body->setActive(true);
  }
  hero->removeFlags3(0x20000000);
  hero->removeActorFlags(0x44);
  applyPendingMarker(hero);
  if (!attach) hero->resetToIdle(true);
  // Filled after the warp and the controller change, so that the record carries the final
  // position, rotation and controller and not those from before the move.
  ActorStateRecord record;
  record.nameHash = hero->getNameHash();
  record.charaId = hero->getCharaId();
  record.team = hero->getTeam();
  record.position = hero->getPosition();
  record.rotation = hero->getRotation();
  record.playerFlag = hero->hasActorFlag(ActorBase::kActorPlayer) ? 1 : 0;
  record.padControlled = hero->getControllerKind() == 1 ? 1 : 0;
  postState(record);
}

// Puts the second hero in the place of the first, with its position, rotation, area and hit
// points. Both must be found, or nothing changes and no 180014 is posted.
void ActorManager::swapHeroes(const messageData& m) {
  ActorBase* old = findHeroByNameHash(nameAt(m, 0));
  ActorBase* next = findHeroByNameHash(nameAt(m, 1));
  if (!old || !next) return;
  // Copied before the old hero is parked: the steps below zero its position and rotation and set
  // its area to -1, after which these values could no longer be read from it.
  const ovn::math::Vector4 position = old->getPosition();
  const ovn::math::Vector4 rotation = old->getRotation();
  const std::int32_t area = old->getAreaId();
  const bool playerCharacter = (old->getFlags2() & 0x1000000) != 0;
  const CharaStatus* oldStatus = old->getStatus();
  const float maxHp = oldStatus ? oldStatus->getMaxHp() : 0.0f;
  const float hp = oldStatus ? oldStatus->getHp() : 0.0f;

  old->setPosition(ovn::math::Vector4{});
  old->setRotation(ovn::math::Vector4{});
  old->suspend();
  old->setActive(false);
  old->setArea(-1, 0);
  old->setCollisionEnabled(false);
  if (CharaMoveCollision* body = moveCollisionOf(old)) body->setActive(false);

  next->resume();
  next->setActive(true);
  // Bit 0 is added to the mask; the old hero's own mask is not carried over, unlike its area.
  next->setArea(area, next->getAreaMask() | 1u);
  next->warpTo(position);
  next->setRotation(rotation);
  next->setCollisionEnabled(true);
  if (CharaMoveCollision* body = moveCollisionOf(next)) body->setActive(true);
  next->resetToIdle(false);
  next->removeActorFlags(ActorBase::kActorDefeated);
  // Hit points move only when both heroes have a status, so the zeros used above for a missing one
  // are not applied. The maximum is set first, so that the current value is applied with the new
  // maximum in place.
  if (CharaStatus* status = next->getStatus(); status && oldStatus) {
    status->setMaxHp(maxHp);
    status->setHp(hp, 0);
  }
  // The flag is passed on if the old hero had it; if not, the new hero's own flag is left as it
  // is.
  if (playerCharacter) next->addFlags2(0x1000000);
  post(kCategory512, 180014, message::ROUTE_LOCAL, appendData(), m.data.tag);
}

// Works out how the player stands to the area in the message and answers with 180031. The integers
// are read as name, area and team, and the answer is posted even when there is no player.
void ActorManager::checkArea(const messageData& m) {
  ActorBase* player = getPlayerActor(true);
  bool named = false;
  bool captured = false;
  if (player && player->getAreaId() == intAt(m, 1)) {
    named = player->getNameHash() == nameAt(m, 0);
    // A player can be named or captured, not both: capture is tried only if the name differs, the
    // team differs from the given one and hook213 agrees.
    if (!named && player->getTeam() != intAt(m, 2) && player->hook213()) {
      captured = true;
      player->hook217();
    }
  }
  bool hostiles = countHostilesInArea(player) > 0;
  // An area that is not open reports neither hostiles nor capture and skips hook216, but named
  // keeps its value.
  if (!isAreaOpen(intAt(m, 1))) {
    hostiles = false;
    captured = false;
  } else if (player && ((hostiles && named) || captured)) {
    player->hook216();
  }
  appendData data;
  // With no player the name is sent as 0, and with no session the index is 0. The bools follow a
  // fixed order: a constant true, named, captured, hostiles. A named player facing hostiles in an
  // open area thus sends true, true, false, true.
  data.pushInt(player ? static_cast<std::int32_t>(player->getNameHash()) : 0);
  const ovn::Matching* session = ovn::Matching::getInstance();
  data.intsB.push(session ? session->getOwnIndex() : 0);
  data.pushBool(true);
  data.pushBool(named);
  data.pushBool(captured);
  data.pushBool(hostiles);
  post(kCategory512, 180031, message::hostRouting(), data, m.data.tag);
}

}  // namespace vask
