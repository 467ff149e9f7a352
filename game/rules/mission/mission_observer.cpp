/*
 * Turns stage messages into lists of items, cycles, mission states and targets, and answers script
 * requests from them. Messages enter through onMessage, which changes a list and then retries the
 * held requests that the change may satisfy. Marker posts are not sent on each change: most
 * changes set targetsDirty_, and the next execute compares what is shown with what is wanted.
 * Immediate requests go through answerImmediate, held ones through acceptHeld; both only read the
 * lists. The magic-base slots are kept by the host alone, as relayBase leaves early elsewhere.
 */
#include "game/rules/mission/mission_observer.h"

#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "game/database/game_rule_db.h"
#include "game/net/net_task.h"
#include "game/rules/mission/side_mission_work.h"
#include "game/stage/step_echo.h"

namespace vask {

using message::appendData;
using message::messageData;
using Imple = MissionObserver::MissionObserverImple;

namespace {

constexpr std::int32_t kMarkerCategory = 2048;
constexpr std::int32_t kBaseCategory = 512;

// The full form carries ints [id, 1] and one bool; the short form carries the id alone. Receivers
// therefore have to check the size before they read a second value.
void postMarker(std::int32_t code, std::int32_t id, bool full) {
  appendData data;
  data.intsA.push(id);
  if (full) {
    data.intsA.push(1);
    data.bools.push(1);
  }
  message::sendMessage({kMarkerCategory, code, 0}, message::ROUTE_LOCAL, false, data);
}

// Team and kind travel in intsB, in this order, and the base's id is not part of the message.
void postBase(std::int32_t code, std::int32_t team, std::int32_t kind) {
  appendData data;
  data.intsB.push(team);
  data.intsB.push(kind);
  message::sendMessage({kBaseCategory, code, 0}, message::ROUTE_LOCAL_AND_HOST, false, data);
}

}  // namespace

// ---- The task ----

MissionObserver* MissionObserver::create(ovn::TaskBase* parent) {
  return parent ? new ("MissionObserver") MissionObserver(parent) : nullptr;
}

MissionObserver::MissionObserver(ovn::TaskBase* parent)
    : TaskBase(parent, "MissionObserver", 0, 0),
      imple_(createMissionObject<MissionObserverImple>("MissionObserverImple")) {}

MissionObserver::~MissionObserver() { destroyMissionObject(imple_); }

void MissionObserver::execute(float) {
  // Several changes between two ticks collapse into one refresh, so a burst of defeats costs one
  // counter message.
  if (!imple_->targetsDirty()) return;
  imple_->refreshTargets();
  imple_->clearTargetsDirty();
}

// ---- The implementation ----

Imple::MissionObserverImple()
    : subscription_(kCategoryMask, [this](const messageData& m) { onMessage(m); }), answers_(kAnswerCategory) {
  // Immediate pairs are decided by answerImmediate when the request arrives. Deferred pairs are
  // held, and acceptHeld judges them each time answerItems or answerTargets offers the reply code.
  answers_.setImmediateReply(160003, 160004);
  answers_.setImmediateReply(160005, 160006);
  answers_.setImmediateReply(160013, 160014);
  answers_.setDeferredReply(160001, 160002);
  answers_.setDeferredReply(160008, 160009);
  answers_.setDeferredReply(160010, 160011);
  answers_.setImmediateReplyFunction([this](const messageData& request) { return answerImmediate(request); });
  answers_.setReplyFilter([this](std::uint32_t replyCode, const messageData& request, const appendData&) {
    return acceptHeld(replyCode, request);
  });
  // An item that is already done answers its request in the same dispatch.
  answers_.setDeferredNotice([this](const messageData& request) {
    // Only the item request is tried on arrival. The target requests 160008 and 160010 are tried
    // when answerTargets runs, after a target was marked or a 200056 was handled.
    if (request.code == 160001) answerItems();
  });
}

// The caller's flag is set before the error log is looked up, so with no log present the one
// notice is used up silently. Cycles and their values share cyclesNoticed_, which gives one notice
// for both caps.
bool Imple::hasRoom(std::uint32_t count, std::uint32_t cap, bool& noticed, const char* what) {
  if (count < cap) return true;
  if (!noticed) {
    noticed = true;
    if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) {
      notices->addFormat("[MissionObserver] %s full (%u): further ones are left out", what, cap);
    }
  }
  return false;
}

bool Imple::answerImmediate(const messageData& request) const {
  const std::int32_t id = request.data.intsA.at(0);
  switch (request.code) {
    case 160003: {
      // The comparison with invert works as an exclusive or: a done item gives true without invert
      // and false with it, an open item the reverse.
      const bool invert = request.data.bools.at(0) != 0;
      for (const Item& item : items_) {
        if (item.id == id) return item.done != invert;
      }
      return !invert;
    }
    case 160005:
      for (const Cycle& cycle : cycles_) {
        if (cycle.id != id) continue;
        // The bound is tested before the element is read, so a cycle without values gives false
        // instead of reading past the end.
        return cycle.position < cycle.values.count() && cycle.values[cycle.position] == request.data.intsA.at(1);
      }
      return false;
    case 160013:
      for (const State& state : states_) {
        if (state.id == id) return state.state == request.data.intsA.at(1);
      }
      return false;
    default:
      return false;
  }
}

bool Imple::acceptHeld(std::uint32_t replyCode, const messageData& request) const {
  switch (replyCode) {
    case 160002:
      // One done entry with the id is enough, even when other entries of the same id are still
      // open.
      for (const Item& item : items_) {
        if (item.id == request.data.intsA.at(0) && item.done) return true;
      }
      return false;
    case 160009:
      // With no targets registered the loop finds nothing open and the request is accepted.
      for (const Target& target : targets_) {
        if (!target.done) return false;
      }
      return true;
    case 160011: {
      // Only kind 0 counts here. With kind 0 targets done, done and open, plus one done target of
      // kind 1, the count is 2: a request for 2 passes and one for 3 stays held. A request for 0
      // passes at the next try.
      std::int64_t done = 0;
      for (const Target& target : targets_) {
        if (!target.kind && target.done) ++done;
      }
      return done >= request.data.intsA.at(0);
    }
    default:
      return false;
  }
}

// Offers the reply to the held item requests; which of them receive it is up to acceptHeld, so
// calling this without a real change does no harm.
void Imple::answerItems() { answers_.answer(160002, appendData()); }

void Imple::answerTargets() {
  answers_.answer(160011, appendData());
  answers_.answer(160009, appendData());
}

// Ids are not checked for duplicates: registering one twice makes two targets, which both count in
// the total and are both marked by one markTargets call.
void Imple::appendTarget(std::int32_t id, bool kind) {
  if (!hasRoom(targets_.count(), kMaxEntries, targetsNoticed_, "targets")) return;
  Target target;
  target.id = id;
  target.kind = kind;
  targets_.push(target);
  targetsDirty_ = true;
}

// Marks targets of either kind that carry the id. An unknown id changes nothing and sends nothing.
// The done flags are set before answerTargets, because acceptHeld reads them.
void Imple::markTargets(std::int32_t id) {
  bool matched = false;
  for (Target& target : targets_) {
    if (target.id != id) continue;
    target.done = true;
    matched = true;
  }
  if (!matched) return;
  targetsDirty_ = true;
  answerTargets();
}

// Looks only at the slots in use. A released slot keeps its id, so the same base finds its old
// slot again and does not use up another.
Imple::Slot* Imple::findSlot(std::int32_t id) {
  for (std::uint64_t i = 0; i < slotCount_; ++i) {
    if (slots_[i].id == id) return &slots_[i];
  }
  return nullptr;
}

void Imple::relayBase(const messageData& m) {
  // Every member may hear 40027, but only the host relays it; otherwise each member would post its
  // own copy.
  const NetTask* net = NetTask::getInstance();
  if (!net || net->hostFlag() == 0) return;
  const std::int32_t id = m.data.intsA.at(0);
  const std::int32_t team = m.data.intsB.at(0);
  const std::int32_t kind = m.data.intsB.at(2);
  // Kind 100 is a separate notice: it passes on intsA[1] and leaves the slots alone.
  if (kind == 100) {
    appendData data;
    data.intsA.push(m.data.intsA.at(1));
    message::sendMessage({kBaseCategory, 180087, 0}, message::ROUTE_LOCAL_AND_HOST, false, data);
    return;
  }
  if (!GameRuleDB::getInstance()) return;
  Slot* slot = findSlot(id);
  // Team -1 means release. The message needs the former holder, so it is posted from the slot
  // before the slot is reset. For a base last taken by team 2 with kind 5, 180086 carries [2, 5].
  if (team == -1) {
    if (!slot) return;
    postBase(180086, slot->team, slot->kind);
    slot->kind = 0;
    slot->team = -1;
    return;
  }
  // Posted before the slot is looked for, so a base beyond the 32 slots is still announced but not
  // remembered. Its later release finds no slot and posts nothing.
  postBase(180085, team, kind);
  echoStep("mission observer: magic base to team %d with buff %d", static_cast<int>(team), static_cast<int>(kind));
  if (!slot) {
    if (!hasRoom(static_cast<std::uint32_t>(slotCount_), kSlotCount, slotsNoticed_, "magic-base slots")) return;
    slot = &slots_[slotCount_++];
    slot->id = id;
  }
  slot->kind = kind;
  slot->team = team;
}

void Imple::onMessage(const messageData& m) {
  const appendData& d = m.data;
  switch (m.code) {
    case 21:
      for (Cycle& cycle : cycles_) {
        if (cycle.id != d.tag) continue;
        // Moves on one value and wraps: with three values the position runs 0, 1, 2, 0.
        ++cycle.position;
        if (cycle.position >= cycle.values.count()) cycle.position = 0;
      }
      break;
    case 40026:
    case 40030:
      // 40030 registers an item that is done from the start, which is why held requests are tried
      // right after it; 40026 registers an open one.
      if (hasRoom(items_.count(), kMaxEntries, itemsNoticed_, "items")) items_.push(Item{d.intsA.at(1), m.code == 40030});
      if (m.code == 40030) answerItems();
      break;
    case 40027: relayBase(m); break;
    case 40029: {
      for (Item& item : items_) {
        if (item.id == d.intsA.at(1)) item.done = true;
      }
      answerItems();
      // On the host the base that fell leaves its slot.
      const NetTask* net = NetTask::getInstance();
      if (net && net->hostFlag() != 0) {
        // Resets the slot without posting a release; the id stays for reuse.
        if (Slot* slot = findSlot(d.intsA.at(0))) {
          slot->kind = 0;
          slot->team = -1;
        }
      }
      break;
    }
    case 40071: appendTarget(d.intsA.at(0), false); break;
    case 40072: markTargets(d.intsA.at(0)); break;
    case 160007: {
      Cycle* found = nullptr;
      for (Cycle& cycle : cycles_) {
        if (cycle.id == d.intsA.at(0)) found = &cycle;
        if (found) break;
      }
      if (!found) {
        // This break leaves the switch, not a loop, so with the list full the value is dropped
        // too.
        if (!hasRoom(cycles_.count(), kMaxEntries, cyclesNoticed_, "cycles")) break;
        cycles_.push(Cycle{d.intsA.at(0), {}, 0});
        // The pointer is taken after the push, since growing the vector can move its elements.
        found = &cycles_[cycles_.count() - 1];
      }
      for (std::int32_t value : found->values) {
        // Each value appears once in a cycle, which keeps a repeated registration from making the
        // cycle show it twice a round.
        if (value == d.intsA.at(1)) return;
      }
      if (hasRoom(found->values.count(), kMaxCycleValues, cyclesNoticed_, "cycle values")) {
        found->values.push(d.intsA.at(1));
      }
      break;
    }
    case 160012:
      targetsVisible_ = true;
      targetsDirty_ = true;
      break;
    case 160016: {
      for (State& state : states_) {
        if (state.id != d.intsA.at(0)) continue;
        state.state = d.intsA.at(1);
        return;
      }
      if (hasRoom(states_.count(), kMaxEntries, statesNoticed_, "mission states")) {
        states_.push(State{d.intsA.at(0), d.intsA.at(1)});
      }
      break;
    }
    case 200035:
    // Does not set the dirty flag, so markers already posted stay until another change triggers a
    // refresh. 200037 sets it and has them removed at the next execute.
    case 200036: targetsVisible_ = false; break;
    case 200037:
      targetsVisible_ = false;
      targetsDirty_ = true;
      break;
    case 200038:
      for (const Target& target : targets_) {
        // Posts the open targets' markers again whatever targetsVisible_ and shown say, and leaves
        // shown as it is.
        if (!target.done) postMarker(target.kind ? 220038 : 220043, target.id, true);
      }
      break;
    case 200056:
      appendTarget(d.intsA.at(0), true);
      answerTargets();
      break;
    case 200094:
      if (d.intsA.at(0) == 14) {
        appendData data;
        data.bools.push(1);
        data.intsA.push(d.intsA.at(1));
        data.intsA.push(d.intsA.at(1));
        message::sendMessage({256, 160017, 0}, message::ROUTE_LOCAL, false, data);
      }
      break;
    case 200097:
      // The three defeat events carry the defeated character's id in intsA[3]; other events are
      // ignored.
      if (d.intsA.at(0) == 9 || d.intsA.at(0) == 10 || d.intsA.at(0) == 11) markTargets(d.intsA.at(3));
      break;
    default:
      break;
  }
}

void Imple::refreshTargets() {
  std::int32_t done = 0;
  for (Target& target : targets_) {
    if (target.done) ++done;
    const bool wanted = targetsVisible_ && !target.done;
    // shown holds what was last posted, so only differences are sent. An open target that becomes
    // done is removed once and then skipped.
    if (wanted == target.shown) continue;
    if (wanted) {
      postMarker(target.kind ? 220038 : 220043, target.id, true);
    } else {
      postMarker(target.kind ? 220039 : 220044, target.id, target.kind);
    }
    target.shown = wanted;
  }
  // While hidden, the removals above still go out but the counter does not. With three targets,
  // one of them done, the counter carries [1, 3].
  if (!targetsVisible_) return;
  appendData data;
  data.intsA.push(done);
  data.intsA.push(static_cast<std::int32_t>(targets_.count()));
  message::sendMessage({kMarkerCategory, 220081, 0}, message::ROUTE_LOCAL, false, data);
}

}  // namespace vask
