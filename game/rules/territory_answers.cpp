// The territory's answers to the mission scripts' questions: three asked
// and answered at once, the others kept in the manager's MessageAnswer until
// an event of the territory offers an answer that the request's conditions
// accept.
#include "engine/core/name_id.h"
#include "game/rules/access_leave_observer.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"

namespace vask {

namespace {

using MainAreaInfo = TerritoryManager::MainAreaInfo;
using message::appendData;

std::uint32_t territoryAnswersU32(std::int32_t value) { return static_cast<std::uint32_t>(value); }
std::int32_t territoryAnswersI32(std::uint32_t value) { return static_cast<std::int32_t>(value); }

bool match(std::uint32_t a, std::uint32_t b) { return TerritoryManager::idMatches(a, b); }
bool match(std::int32_t a, std::int32_t b) { return match(territoryAnswersU32(a), territoryAnswersU32(b)); }

// A count condition: negative matches any.
bool countMatches(std::int32_t wanted, std::int32_t value) { return wanted < 0 || wanted == value; }

}  // namespace

// Ties the three stages together: answerAtOnce for immediate replies, onDeferredRequest when a
// request is kept, and acceptAnswer for testing an offer against a kept request. The callbacks
// hold this, so the manager must stay at its address while they are installed.
void TerritoryManager::installAnswers() {
  answers_.setImmediateReplyFunction([this](const messageData& request) { return answerAtOnce(request); });
  answers_.setDeferredNotice([this](const messageData& request) { onDeferredRequest(request); });
  answers_.setReplyFilter([this](std::uint32_t replyCode, const messageData& request, const appendData& offer) {
    return acceptAnswer(static_cast<std::int32_t>(replyCode), request.data, offer);
  });
}

// An unknown area, character, selector or code gives false, the same value as a real no.
bool TerritoryManager::answerAtOnce(const messageData& request) const {
  const appendData& in = request.data;
  switch (request.code) {
    case 200114: {
      const MainAreaInfo* area = findMainArea(territoryAnswersU32(in.intsA.at(0)));
      return area && area->getOwner() == in.intsB.at(0);
    }
    case 200118:
      for (const MainAreaInfo* area : mainAreas_) {
        if (area->getOwner() != 1 && area->markFlag()) return true;
      }
      return false;
    case 200136: {
      const SpCharaInfo* chara = findCharacter(territoryAnswersU32(in.intsA.at(0)));
      if (!chara) return false;
      switch (in.intsA.at(1)) {
        case 0: return !chara->appeared;
        case 1: return chara->isPresent();
        case 2: return chara->defeated;
        default: return false;
      }
    }
    default:
      return false;
  }
}

// Gives a fresh request its first chance, since what it waits for may already be true. 200090 and
// 200092 register a watch with the current state as its starting point; the other codes handled
// here make an offer, which still has to pass acceptAnswer. If it is refused, the request waits
// for a later event.
void TerritoryManager::onDeferredRequest(const messageData& request) {
  const appendData& in = request.data;
  switch (request.code) {
    case 200090: {
      const MainAreaInfo* here = playerArea();
      ovn::SimpleVector<AccessLeaveObserver::Entry> entries;
      for (std::uint32_t i = 0; i < in.intsA.size(); ++i) {
        AccessLeaveObserver::Entry entry;
        entry.id = territoryAnswersU32(in.intsA.at(i));
        if (const SpCharaInfo* chara = findCharacter(entry.id); chara && chara->isPresent()) {
          entry.armed = 1;
          // The test of here matters: without a player area, a character with no area would
          // compare equal, null with null.
          entry.together = here && chara->area == here ? 1 : 0;
        }
        entries.push(entry);
      }
      // The request's tag goes along because acceptAnswer matches 200091 and 200093 by tag, which
      // keeps two watches on the same characters apart.
      observer_->characterList.add(200091, in.tag, in.bools.at(0) != 0 ? 1 : 0, entries, in.floats.at(0), 0);
      return;
    }
    case 200092: {
      const MainAreaInfo* area = findMainArea(territoryAnswersU32(in.intsA.at(1)));
      if (!area) return;
      const std::uint32_t bombId = territoryAnswersU32(in.intsA.at(0));
      ovn::SimpleVector<AccessLeaveObserver::Entry> entries;
      AccessLeaveObserver::Entry entry;
      entry.id = area->id();
      entry.together = area->isPlayerInArea() ? 1 : 0;
      // Bomb id 0 stands for none, so it never arms the entry, even where the area's own bomb id
      // is 0.
      entry.armed = bombId != 0 && bombId == area->bomb().id ? 1 : 0;
      entries.push(entry);
      observer_->areaList.add(200093, in.tag, in.bools.at(0) != 0 ? 1 : 0, entries, in.floats.at(0), bombId);
      return;
    }
    case 200120:
      // The offer is empty here, and for 200123 and 200135, because acceptAnswer judges those from
      // the request and the present areas.
      answers_.answer(200121, appendData());
      return;
    case 200122:
      answers_.answer(200123, appendData());
      return;
    case 200126: {
      const SpCharaInfo* chara = findCharacter(territoryAnswersU32(in.intsA.at(1)));
      if (chara && (chara->answeredByWildcard || chara->defeated)) {
        appendData offer;
        // This hash takes the place of the witness id, which acceptAnswer compares through match;
        // the character's id and number follow it.
        offer.pushInt(territoryAnswersI32(ovn::crc32String("EVERYVALUE")));
        offer.pushInt(in.intsA.at(1));
        offer.intsB.push(chara->charaNumber);
        answers_.answer(200127, offer);
      }
      return;
    }
    case 200134:
      answers_.answer(200135, appendData());
      return;
    case 200140: {
      appendData offer;
      offer.pushInt(defeatCounts_[0] + defeatCounts_[1]);
      offer.intsB.push(0);
      answers_.answer(200141, offer);
      return;
    }
    case 200144: {
      const std::uint32_t charaId = territoryAnswersU32(in.intsA.at(0));
      const SpCharaInfo* chara = findCharacter(charaId);
      bool finished = chara && chara->answeredByWildcard;
      for (const Summoner& summoner : summoners_) {
        finished = finished || (summoner.charaId == charaId && summoner.isFinished());
      }
      if (finished) {
        appendData offer;
        offer.pushInt(territoryAnswersI32(charaId));
        answers_.answer(200145, offer);
      }
      return;
    }
    case 200146:
      if (const SpCharaInfo* chara = findInAreas(territoryAnswersU32(in.intsA.at(0)))) {
        appendData offer;
        offer.pushInt(in.intsA.at(0));
        offer.pushFloat(chara->hpRatio);
        answers_.answer(200147, offer);
      }
      return;
    default:
      return;
  }
}

// The player is looked up apart from the areas' character lists; null means the id was found in no
// area.
const TerritoryManager::MainAreaInfo* TerritoryManager::presenceArea(std::uint32_t charaId) const {
  const std::uint32_t player = playerCharaId();
  if (player != 0 && charaId == player) return playerArea();
  for (const MainAreaInfo* area : mainAreas_) {
    if (area->findById(charaId, true)) return area;
  }
  return nullptr;
}

bool TerritoryManager::together(const appendData& request) const {
  const MainAreaInfo* a = presenceArea(territoryAnswersU32(request.intsA.at(0)));
  const MainAreaInfo* b = presenceArea(territoryAnswersU32(request.intsA.at(1)));
  // Two absent characters both give null and would count as equal, hence the test of a.
  if (!a || a != b || !match(territoryAnswersU32(request.intsA.at(2)), a->id())) return false;
  // Without intsB both conditions are open; otherwise -1 opens one of them. The pair 1, -1 accepts
  // an area of owner 1 at whatever rank.
  const bool any = request.intsB.size() == 0;
  const std::int32_t owner = any ? -1 : request.intsB.at(0);
  const std::int32_t stage = any ? -1 : request.intsB.at(1);
  return (owner == -1 || owner == a->getOwner()) && (stage == -1 || stage == a->rank());
}

// State 1 needs a running fight and state 2 needs none; another value sets no such condition.
// State 2 also demands that the area belong to the character's camp, but not when the character is
// the player.
bool TerritoryManager::standsIn(const appendData& request) const {
  const std::uint32_t charaId = territoryAnswersU32(request.intsA.at(0));
  const std::uint32_t wanted = territoryAnswersU32(request.intsA.at(1));
  const std::int32_t state = request.intsA.at(2);
  const std::int32_t v = request.intsB.size() == 1 ? request.intsB.at(0) : -1;
  const MainAreaInfo* where = nullptr;
  const std::uint32_t player = playerCharaId();
  if (player != 0 && charaId == player) {
    for (const MainAreaInfo* area : mainAreas_) {
      if (area->isPlayerInArea() && match(wanted, area->id())) {
        where = area;
        break;
      }
    }
  } else {
    for (const MainAreaInfo* area : mainAreas_) {
      const SpCharaInfo* chara = area->findById(charaId, true);
      if (!chara) continue;
      if (match(wanted, area->id()) && (state != 2 || area->getOwner() == chara->camp)) where = area;
      break;
    }
  }
  if (!where) return false;
  if (state == 2 && where->isFightRunning()) return false;
  if (state == 1 && !where->isFightRunning()) return false;
  return v < 0 || v == where->rank();
}

// req is the kept request and offer is what an event supplies. Some codes compare the two, others
// test the territory as it stands now or do both; a code without a case is refused.
bool TerritoryManager::acceptAnswer(std::int32_t answerCode, const appendData& req, const appendData& offer) const {
  switch (answerCode) {
    case 200073:
    case 200075:
    case 200077: {
      const std::uint32_t target = territoryAnswersU32(req.intsA.at(0));
      // The hash of NULL in the request opens the target; otherwise the ids must be equal, without
      // match.
      if (target != ovn::crc32String("NULL") && target != territoryAnswersU32(offer.intsA.at(0))) return false;
      if (req.intsA.size() >= 3 && req.intsA.at(2) != 0 && !match(req.intsA.at(2), offer.intsA.at(1))) return false;
      const bool kindZero = offer.bools.at(0) != 0;
      switch (req.intsA.at(1)) {
        case 0: return kindZero;
        case 1: return !kindZero;
        case 2: return true;
        default: return false;
      }
    }
    case 200085:
    case 200087:
    case 200089: {
      if (req.intsA.at(0) != offer.intsA.at(0)) return false;
      if (!countMatches(req.intsB.at(0), offer.intsA.at(1)) || !countMatches(req.intsB.at(1), offer.intsA.at(2))) {
        return false;
      }
      if (answerCode != 200089) return true;
      const bool success = offer.bools.at(0) != 0;
      // 1 wants success, 2 wants failure, and another value takes both.
      return req.intsA.at(1) == 1 ? success : req.intsA.at(1) == 2 ? !success : true;
    }
    case 200091:
    case 200093:
      return offer.intsA.at(0) == req.tag;
    case 200110:
      return req.intsA.at(0) == offer.intsA.at(0) && match(req.intsA.at(1), offer.intsA.at(1));
    case 200117: {
      bool listed = false;
      for (std::uint32_t i = 0; i < req.intsA.size(); ++i) {
        const std::uint32_t id = territoryAnswersU32(req.intsA.at(i));
        listed = listed || id == territoryAnswersU32(offer.intsA.at(0));
        const MainAreaInfo* area = findMainArea(id);
        // One listed area outside owner 1 holds the answer back, even if the offered area is
        // listed. For 4 and 7, an offer of 7 is refused while 4 is not owned by 1; ids without an
        // area do not hold it back.
        if (area && area->getOwner() != 1) return false;
      }
      return listed;
    }
    case 200121:
      return together(req);
    case 200131: {
      const std::int32_t a = req.intsA.at(0);
      const std::int32_t b = req.intsA.at(1);
      const std::int32_t oa = offer.intsA.at(0);
      const std::int32_t ob = offer.intsA.at(1);
      // The pair counts in either order: a request for 3 and 8 accepts an offer of 8 and 3.
      if (!((a == oa && b == ob) || (a == ob && b == oa))) return false;
      if (!match(req.intsA.at(2), offer.intsA.at(2))) return false;
      const bool any = req.intsB.size() == 0;
      const std::int32_t owner = any ? -1 : req.intsB.at(0);
      const std::int32_t stage = any ? -1 : req.intsB.at(1);
      // Owner and rank come from the offer here, not from the area's present state as in together.
      return (owner == -1 || owner == offer.intsB.at(0)) && (stage == -1 || stage == offer.intsB.at(1));
    }
    case 200123:
      return standsIn(req);
    case 200133: {
      const std::int32_t v = req.intsB.size() == 1 ? req.intsB.at(0) : -1;
      // The event must fit and the character must still stand there, as standsIn looks at the
      // areas at this moment.
      return match(offer.intsA.at(0), req.intsA.at(0)) && match(offer.intsA.at(1), req.intsA.at(1)) &&
             (v == -1 || v == offer.intsB.at(0)) && standsIn(req);
    }
    case 200125:
    case 200127: {
      const std::int32_t witness = req.intsA.at(0);
      const std::int32_t chara = req.intsA.at(1);
      const std::int32_t number = req.intsB.size() == 0 ? -1 : req.intsB.at(0);
      // In the request, 0 opens the witness or the character, and -1 or an empty intsB opens the
      // number.
      return (witness == 0 || match(offer.intsA.at(0), witness)) && (chara == 0 || match(offer.intsA.at(1), chara)) &&
             (number == -1 || number == offer.intsB.at(0));
    }
    case 200135:
      for (const MainAreaInfo* area : mainAreas_) {
        for (const SpCharaInfo* chara : area->charas()) {
          // One present camp 2 character of kind 0, 1 or 4 is enough to refuse; negative kinds are
          // left out by the last test.
          if (chara->camp == 2 && chara->isPresent() && (chara->kind <= 1 || chara->kind == 4) && chara->kind >= 0) {
            return false;
          }
        }
      }
      return true;
    case 200139:
    case 200143:
    case 200145:
      return req.intsA.at(0) == offer.intsA.at(0);
    case 200141:
      // The count is a minimum: a request for 5 accepts 7 and keeps waiting at 4.
      return match(req.intsA.at(1), offer.intsA.at(1)) && offer.intsA.at(0) >= req.intsA.at(0);
    case 200147:
      // A ratio equal to the limit is accepted: with 0.5 asked, 0.5 passes and 0.6 does not.
      return req.intsA.at(0) == offer.intsA.at(0) && !(offer.floats.at(0) > req.floats.at(0));
    case 200149: {
      if (!match(offer.intsA.at(0), req.intsA.at(0)) || offer.intsB.at(0) != req.intsB.at(0)) return false;
      if (!match(offer.intsA.at(1), req.intsA.at(1))) return false;
      const std::int32_t stage = req.intsB.at(1);
      if (stage >= 0 && stage != offer.intsB.at(1)) return false;
      const std::int32_t count = req.intsB.at(2);
      // The areas owned by 1 are counted now, not taken from the offer; a negative count sets no
      // condition.
      return count < 0 || countOwned(1) >= count;
    }
    case 200151:
      return match(req.intsA.at(0), offer.intsA.at(0)) && req.intsB.at(0) == offer.intsB.at(0);
    default:
      return false;
  }
}

}  // namespace vask
