/*
 * Matches a short history of defeats against registered watches. Each new defeat is recorded first
 * and then tested against the watches, giving result bits to the caller at once. Ageing is a
 * separate pass that fires the settled callback and then drops old events, so it has to run
 * regularly for the time window to mean anything. Both passes share the two lists, and the
 * callback may add to the watches while they are being walked.
 */
#include "game/actor/defeat_watch.h"

#include "engine/core/error_message.h"

namespace vask {

namespace {

// The mask passes against the defeat's bits alone.
bool passes(std::uint32_t mask, std::uint32_t bits) { return mask == 0 || (mask & bits) == mask; }

// The mask passes against a recorded event and the new defeat together.
bool passes(std::uint32_t mask, std::uint32_t eventBits, std::uint32_t bits) {
  // A bit must be in all three values: with mask 8, an earlier defeat lacking bit 8 does not
  // count, and neither does any event if the new defeat lacks it.
  return mask == 0 || (mask & eventBits & bits) == mask;
}

bool lists(const ovn::SimpleVector<std::uint32_t>& names, std::uint32_t nameHash) {
  for (std::uint32_t name : names) {
    if (name == nameHash) return true;
  }
  return false;
}

}  // namespace

bool DefeatWatch::add(std::int32_t kind, std::uint32_t mask, std::int32_t threshold, const std::uint32_t* names,
                      std::uint32_t count) {
  if (watches_.count() >= kMaxWatches) {
    if (!fullNoticeGiven_) {
      fullNoticeGiven_ = true;
      if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
        list->addFormat("[DefeatWatch] %u watches held, further ones ignored", kMaxWatches);
      }
    }
    return false;
  }
  // Steps from -1 straight to 1, so 0 is not handed out; the first id is 1.
  nextWatchId_ = nextWatchId_ == -1 ? 1 : nextWatchId_ + 1;
  WatchRecord record;
  record.watchId = nextWatchId_;
  record.watchKind = kind;
  record.maskBits = mask;
  record.threshold = threshold;
  for (std::uint32_t i = 0; i < count; ++i) record.names.push(names[i]);
  watches_.push(record);
  return true;
}

bool DefeatWatch::addAllListedWatch(const std::uint32_t* names, std::uint32_t count) {
  // Null names become a count of 0, which keeps add from reading through the pointer; such a watch
  // is stored but matches no defeat.
  return add(kAllListed, 0, 0, names, names ? count : 0);
}

bool DefeatWatch::addCountWatch(std::int32_t threshold) { return add(kCount, 8, threshold, nullptr, 0); }

bool DefeatWatch::addActorWatch(std::uint32_t nameHash, std::uint32_t bits) {
  return add(kActor, bits, 0, &nameHash, 1);
}

std::uint32_t DefeatWatch::onDefeat(std::uint32_t nameHash, std::uint32_t bits, bool hero) {
  // Recorded before the walk so that the new defeat, at age 0, counts towards its own result: a
  // threshold of 3 needs two earlier matches.
  defeats_.push(DefeatEvent{nameHash, 0.0f, bits, hero ? 1u : 0u});
  std::uint32_t result = 0;
  for (WatchRecord& watch : watches_) {
    if (watch.watchKind == kCount) {
      std::int32_t count = 0;
      for (const DefeatEvent& event : defeats_) {
        if (event.age < kWindow && passes(watch.maskBits, event.bits, bits)) ++count;
      }
      // At least one match is needed even when the threshold is 0 or negative.
      if (count >= 1 && count >= watch.threshold) result |= kCountReached;
      continue;
    }
    if (!hero) continue;
    if (watch.watchKind == kActor) {
      if (!passes(watch.maskBits, bits)) continue;
      // An empty list or a listed name of 0 stands for any hero.
      if (watch.names.count() == 0 || lists(watch.names, nameHash) || lists(watch.names, 0)) result |= kActorDefeated;
    } else if (watch.watchKind == kAllListed) {
      if (!lists(watch.names, nameHash) || !passes(watch.maskBits, bits)) continue;
      std::uint32_t pairs = 0;
      for (std::uint32_t name : watch.names) {
        for (const DefeatEvent& event : defeats_) {
          if (event.nameHash == name && event.age < kWindow && passes(watch.maskBits, event.bits, bits)) ++pairs;
        }
      }
      if (pairs != 0 && pairs == watch.names.count()) {
        // Not consulted here: a completed watch can report again.
        watch.armed = 0;
        result |= kAllDefeated;
      }
    }
  }
  return result;
}

void DefeatWatch::age(float dt, bool frozen) {
  // By index, with copies handed out: the callback may add watches, which
  // can move the list.
  for (std::uint32_t e = 0; e < defeats_.count(); ++e) {
    // Freezing stops only the clock; the settling and removal below still run.
    if (!frozen) defeats_[e].age += dt;
    // Events remain here until kLifetime, so a watch added between 3.4 and 4 seconds after a
    // defeat can still settle on it.
    if (defeats_[e].age <= kWindow) continue;
    const std::uint32_t nameHash = defeats_[e].nameHash;
    for (std::uint32_t w = 0; w < watches_.count(); ++w) {
      if (!watches_[w].armed || !lists(watches_[w].names, nameHash)) continue;
      // Disarmed before the callback, so the watch is already spent whatever the callback does.
      // Count watches hold no names and never get this far.
      watches_[w].armed = 0;
      const ovn::SimpleVector<std::uint32_t> names = watches_[w].names;
      if (onSettled_) onSettled_(watches_[w].watchKind, names, nameHash);
    }
  }
  // Compacts in place and keeps the order: survivors move down over expired events, then the
  // leftover tail is cut off. With 5 events and the first 2 expired, kept ends at 3.
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < defeats_.count(); ++i) {
    if (defeats_[i].age > kLifetime) continue;
    if (kept != i) defeats_[kept] = defeats_[i];
    ++kept;
  }
  while (defeats_.count() > kept) defeats_.eraseAt(defeats_.count() - 1);
}

// The callback and the id counter survive, so watches added later continue the numbering.
void DefeatWatch::clear() {
  watches_.clear();
  defeats_.clear();
  fullNoticeGiven_ = false;
}

}  // namespace vask
