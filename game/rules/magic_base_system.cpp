/*
 * Picks the magic bases for a wave, switches them on and off, and relays reports of their fall.
 * The wave trigger draws triples of base, class value and phase value, sends them with kStart,
 * waits for kWaveEnd and then sends kStop with the same base ids. Those two codes are the requests
 * of the start and stop commands, which split the lists into one kSwitch message per base. The
 * relays post only on the host or offline, so one machine speaks for all.
 */
#include "game/rules/magic_base_system.h"

#include <cmath>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/random.h"
#include "game/database/game_rule_db.h"
#include "game/database/hero_db.h"
#include "game/net/online_battle_services.h"
#include "game/net/point_mamager.h"
#include "game/rules/rules_gadget_link.h"

namespace vask {
namespace {

using namespace magic_base;

// Removes element index, the others keeping their order.
template <class T>
void removeAt(T* list, std::int32_t& count, std::int32_t index) {
  // Removing index 1 from [a, b, c, d] gives [a, c, d] and count 3. The count drops whatever the
  // index is, so index must lie in 0 to count - 1.
  for (std::int32_t i = index; i + 1 < count; ++i) list[i] = list[i + 1];
  --count;
}

// A relay's post: on the host a post that completes at once, elsewhere
// nothing.
void relay(const message::appendData& data, std::int32_t code) {
  if (message::isHostOrOffline()) message::sendMessage({4, code, 0}, message::ROUTE_LOCAL_AND_HOST, false, data);
}

}  // namespace

// ---- The wave --------------------------------------------------------------------------------

std::int32_t ControlCommandStartMagicBase::trailingTeam() {
  const PointMamager* points = PointMamager::getInstance();
  if (!points) return -1;
  const float p0 = points->teamPoints(0);
  const float p1 = points->teamPoints(1);
  // A gap of up to kTrailingGap counts as even. The resulting -1, also given without a
  // PointMamager, makes onCommandStart take heroes of both teams.
  if (std::fabs(p0 - p1) <= kTrailingGap) return -1;
  return p0 >= p1 ? 1 : 0;
}

// Draws the wave's triples once and keeps them, since arm and onComplete must name the same bases.
// count_ is cleared first, so each early return leaves an empty wave rather than the previous one.
void ControlCommandStartMagicBase::onCommandStart(const messageData& request) {
  count_ = 0;
  const std::int32_t phaseIndex = request.data.intsB.at(0);
  const std::int32_t trailing = trailingTeam();
  // The class values of the trailing team's live heroes.
  std::int32_t classes[kMaxClasses];
  std::int32_t classCount = 0;
  const OnlineBattleServices& services = onlineBattleServices();
  const HeroDB* heroes = HeroDB::getInstance();
  // Both hooks must be set; otherwise the count is 0 and the loop never calls heroAt.
  const std::int32_t heroCount = services.heroCount && services.heroAt ? services.heroCount() : 0;
  for (std::int32_t i = 0; i < heroCount && classCount < kMaxClasses; ++i) {
    OnlineHero hero;
    if (!services.heroAt(i, hero) || !hero.alive || (trailing != -1 && hero.team != trailing)) continue;
    const std::int32_t c = heroes ? heroes->textRecordInt(hero.charaId) : -1;
    if (c < 0 || c > 7) continue;
    // Each class is listed once, so three heroes of class 4 weigh no more in the draw than one
    // hero of class 2.
    bool listed = false;
    for (std::int32_t k = 0; k < classCount; ++k) listed = listed || classes[k] == c;
    if (!listed) classes[classCount++] = c;
  }
  const GameRuleDB* rules = GameRuleDB::getInstance();
  const MagicBasePhase* phase = rules ? rules->magicBasePhaseAt(phaseIndex) : nullptr;
  if (classCount == 0 || !phase) return;
  // The row's phase values and the candidate bases.
  std::int32_t values[kMaxTriples];
  std::int32_t valueCount = 0;
  for (std::int32_t value : phase->bases) {
    if (valueCount < kMaxTriples) values[valueCount++] = value;
  }
  std::int32_t candidates[kMaxTriples];
  std::int32_t candidateCount = 0;
  for (std::int32_t i = 0; i < rules->magicBaseCount() && candidateCount < kMaxTriples; ++i) {
    const std::uint32_t* id = rules->magicBaseAt(i);
    RulesGadget gadget;
    if (!id || !findRulesGadget(*id, gadget) || !gadget.alive) continue;
    // Only live gadgets of the magic base kind whose state is not 1 can be drawn.
    if (gadget.kind == magic_base::kGadgetKind && gadget.state != 1)
      candidates[candidateCount++] = message::idToInt(*id);
  }
  // Each draw uses up one base and one phase value, so the shorter list sets the number: 5 bases
  // and 3 values give 3 triples. It also keeps the upper bounds of those two random ranges from
  // falling below 0.
  const std::int32_t draws = std::min(candidateCount, valueCount);
  std::int32_t work[kMaxClasses];
  std::int32_t workCount = 0;
  for (std::int32_t n = 0; n < draws; ++n) {
    // Classes may repeat, but only once the whole list has been used. With classes [2, 5] and
    // three draws, the first two take 2 and 5 in random order, then the list is refilled and the
    // third takes either.
    if (workCount == 0) {
      for (std::int32_t k = 0; k < classCount; ++k) work[k] = classes[k];
      workCount = classCount;
    }
    const std::int32_t e = ovn::randomRange(0, candidateCount - 1);
    const std::int32_t f = ovn::randomRange(0, workCount - 1);
    const std::int32_t g = ovn::randomRange(0, valueCount - 1);
    triples_[count_++] = MagicBaseTriple{candidates[e], work[f], values[g]};
    // Removal comes after the triple is stored, because it shifts the elements that e, f and g
    // point to.
    removeAt(candidates, candidateCount, e);
    removeAt(work, workCount, f);
    removeAt(values, valueCount, g);
  }
}

void ControlCommandStartMagicBase::arm(MessageQuery& query) {
  appendData data;
  for (std::int32_t i = 0; i < count_; ++i) {
    data.pushInt(triples_[i].baseId);
    // L1 holds two values per base, so base i has its class value at 2i and its phase value at 2i
    // + 1. ControlCommandRequestStartMagicBase reads the pairs back by that rule.
    data.intsB.push(triples_[i].classValue);
    data.intsB.push(triples_[i].phaseValue);
  }
  message::sendMessage({4, kStart, 0}, message::hostRouting(), false, data);
  // The wait is set even for an empty wave, so the command still lasts until kWaveEnd.
  query.waitFor(kWaveEnd, MessageQuery::MODE_ANY);
}

void ControlCommandStartMagicBase::onComplete(MessageQuery&) {
  appendData data;
  for (std::int32_t i = 0; i < count_; ++i) data.pushInt(triples_[i].baseId);
  message::sendMessage({4, kStop, 0}, message::hostRouting(), false, data);
}

MessageControlStartMagicBaseSystem::MessageControlStartMagicBaseSystem()
    : ControlCommandBase(1, kWaveStart, kWaveReply, 0) {
  addTriggerInNewPhase(new ("MessageControlClass") ControlCommandStartMagicBase());
}

void MessageControlStartMagicBaseSystem::onFinish(bool) {
  message::sendMessageData({1, kWaveFinished, 0}, message::hostRouting(), false);
}

const ControlCommandStartMagicBase* MessageControlStartMagicBaseSystem::waveTrigger() const {
  // The cast holds because the constructor adds this trigger first and adds no other; a trigger
  // put before it would break the cast.
  return static_cast<const ControlCommandStartMagicBase*>(trigger(0));
}

// ---- Relays ----------------------------------------------------------------------------------

void ControlCommandRequestStartMagicBase::onCommandStart(const messageData& request) {
  // The list grows by push, so without the clear a second request would also switch the bases of
  // the first.
  triples_.clear();
  const std::uint32_t count = std::min(request.data.intsA.size(), request.data.intsB.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    triples_.push(MagicBaseTriple{request.data.intsA.at(i), request.data.intsB.at(2 * i),
                                  request.data.intsB.at(2 * i + 1)});
  }
}

void ControlCommandRequestStartMagicBase::arm(MessageQuery&) {
  for (const MagicBaseTriple& triple : triples_) {
    appendData data;
    data.pushInt(triple.baseId);
    data.intsB.push(triple.classValue);
    data.intsB.push(triple.phaseValue);
    // The flag tells on from off under the shared code kSwitch: true here, with the class and
    // phase values, and false in ControlCommandStopMagicBase, which sends the base id alone.
    data.pushBool(true);
    relay(data, magic_base::kSwitch);
  }
}

void ControlCommandReportMagicBaseFall::onCommandStart(const messageData& request) {
  // The report has a fixed shape of two L0 words and three L1 values, and arm sends them on in the
  // same order under kFallReport.
  for (std::uint32_t i = 0; i < 2; ++i) fallWords_[i] = request.data.intsA.at(i);
  for (std::uint32_t i = 0; i < 3; ++i) fallValues_[i] = request.data.intsB.at(i);
}

void ControlCommandReportMagicBaseFall::arm(MessageQuery&) {
  appendData data;
  for (std::int32_t word : fallWords_) data.pushInt(word);
  for (std::int32_t value : fallValues_) data.intsB.push(value);
  relay(data, kFallReport);
}

void ControlCommandStopMagicBase::onCommandStart(const messageData& request) {
  baseIds_.clear();
  for (std::uint32_t i = 0; i < request.data.intsA.size(); ++i) baseIds_.push(request.data.intsA.at(i));
}

void ControlCommandStopMagicBase::arm(MessageQuery&) {
  for (std::int32_t id : baseIds_) {
    appendData data;
    data.pushInt(id);
    data.pushBool(false);
    relay(data, magic_base::kSwitch);
  }
}

MessageControlStartMagicBase::MessageControlStartMagicBase() : ControlCommandBase(4, kStart, kStartReply, 0) {
  addTriggerInNewPhase(new ("MessageControlClass") ControlCommandRequestStartMagicBase());
}

MessageControlReportMagicBaseFall::MessageControlReportMagicBaseFall() : ControlCommandBase(4, kFall, kFallReply, 0) {
  addTriggerInNewPhase(new ("MessageControlClass") ControlCommandReportMagicBaseFall());
}

MessageControlStopMagicBase::MessageControlStopMagicBase() : ControlCommandBase(4, kStop, kStopReply, 0) {
  addTriggerInNewPhase(new ("MessageControlClass") ControlCommandStopMagicBase());
}

}  // namespace vask
