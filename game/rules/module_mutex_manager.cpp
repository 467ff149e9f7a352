/*
 * Decides which of several competing requests may hold a presentation channel. A request files an
 * entry, its first query starts the wait, and a later arbitration pass grants the entry, times it
 * out or rejects it; the owner learns the result by asking again. Requests reach the one manager
 * instance through static functions, and its per-channel lists are the shared state. Entries refer
 * to their request by address, so a request removes its entries when it is destroyed.
 */
#include "game/rules/module_mutex_manager.h"

namespace vask {

namespace {
ModuleMutexManager* moduleMutexManagerInstance = nullptr;
}  // namespace

// ---- Manager -------------------------------------------------------------------------

ModuleMutexManager* ModuleMutexManager::create(ovn::TaskBase* parent) {
  if (!moduleMutexManagerInstance && parent)
    moduleMutexManagerInstance = new ("ModuleMutexManager") ModuleMutexManager(parent);
  return moduleMutexManagerInstance;
}

ModuleMutexManager* ModuleMutexManager::getInstance() { return moduleMutexManagerInstance; }

ModuleMutexManager::ModuleMutexManager(ovn::TaskBase* parent) : ovn::TaskBase(parent, "ModuleMutexManager", 0, 0) {}

ModuleMutexManager::~ModuleMutexManager() {
  // Clears the pointer so that requests that outlive the manager get a failed answer instead of
  // reaching freed memory.
  if (moduleMutexManagerInstance == this) moduleMutexManagerInstance = nullptr;
}

void ModuleMutexManager::setEnabled(std::int32_t channel, bool enabled) {
  if (moduleMutexManagerInstance && validChannel(channel))
    moduleMutexManagerInstance->enabled_[channel] = enabled ? 1 : 0;
}

void ModuleMutexManager::add(std::int32_t channel, const ModuleMutexRequest* owner, std::int32_t key,
                             std::int32_t priority, std::int32_t order, float timeLimit, std::int32_t group) {
  if (!moduleMutexManagerInstance || !validChannel(channel)) return;
  Entry entry;
  entry.owner = owner;
  entry.key = key;
  entry.priority = priority;
  entry.order = order;
  entry.group = group;
  entry.timeLimit = timeLimit;
  // The entry goes in as filed with remaining still 0; arbitrate passes it over until a first
  // query turns it to waiting.
  moduleMutexManagerInstance->channels_[channel].push(entry);
}

ModuleMutexManager::Entry* ModuleMutexManager::find(std::int32_t channel, const ModuleMutexRequest* owner,
                                                    std::int32_t key) {
  for (Entry& entry : channels_[channel]) {
    if (entry.owner == owner && entry.key == key) return &entry;
  }
  return nullptr;
}

std::int32_t ModuleMutexManager::query(std::int32_t channel, const ModuleMutexRequest* owner, std::int32_t key) {
  if (!moduleMutexManagerInstance || !validChannel(channel)) return kAnswerFailed;
  Entry* entry = moduleMutexManagerInstance->find(channel, owner, key);
  return entry ? answer(*entry) : kAnswerFailed;
}

std::int32_t ModuleMutexManager::fileOnce(std::int32_t channel, const ModuleMutexRequest* owner, std::int32_t key,
                                          std::int32_t priority, std::int32_t order, float timeLimit,
                                          std::int32_t group) {
  if (!moduleMutexManagerInstance || !validChannel(channel)) return kAnswerFailed;
  // An entry that has timed out or been rejected counts as filed too: its owner keeps getting 2,
  // and new values are ignored, until it releases the key.
  if (Entry* entry = moduleMutexManagerInstance->find(channel, owner, key)) return answer(*entry);
  add(channel, owner, key, priority, order, timeLimit, group);
  ovn::SimpleVector<Entry>& list = moduleMutexManagerInstance->channels_[channel];
  // push appends, so the last element is the new entry. Its first answer is waiting even on a free
  // channel; the grant comes from a later arbitration.
  return answer(list[list.count() - 1]);
}

std::int32_t ModuleMutexManager::answer(Entry& entry) {
  switch (entry.state) {
    case kFiled:
      // The limit runs from the first query, not from filing. A limit of 0 leaves remaining at 0,
      // which arbitrate does not count down.
      entry.remaining = entry.timeLimit;
      entry.state = kWaiting;
      return kAnswerWaiting;
    case kWaiting:
      return kAnswerWaiting;
    case kGranted:
      return kAnswerGranted;
    default:
      return kAnswerFailed;
  }
}

void ModuleMutexManager::remove(std::int32_t channel, const ModuleMutexRequest* owner, std::int32_t key) {
  if (!moduleMutexManagerInstance || !validChannel(channel)) return;
  ovn::SimpleVector<Entry>& list = moduleMutexManagerInstance->channels_[channel];
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    if (list[i].owner == owner && list[i].key == key) {
      list.eraseAt(i);
      return;
    }
  }
}

void ModuleMutexManager::removeOwner(std::int32_t channel, const ModuleMutexRequest* owner) {
  if (!moduleMutexManagerInstance || !validChannel(channel)) return;
  ovn::SimpleVector<Entry>& list = moduleMutexManagerInstance->channels_[channel];
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    if (list[i].owner == owner) {
      list.eraseAt(i);
      return;
    }
  }
}

void ModuleMutexManager::removeAll(std::int32_t channel, const ModuleMutexRequest* owner, std::int32_t key,
                                   bool anyKey) {
  if (!moduleMutexManagerInstance || !validChannel(channel)) return;
  ovn::SimpleVector<Entry>& list = moduleMutexManagerInstance->channels_[channel];
  for (std::uint32_t i = 0; i < list.count();) {
    if (list[i].owner == owner && (anyKey || list[i].key == key)) {
      // The next entry slides into place i, so i stays; advancing would skip it.
      list.eraseAt(i);
    } else {
      ++i;
    }
  }
}

void ModuleMutexManager::execute(float dt) {
  for (std::int32_t channel = 0; channel < kChannelCount; ++channel) arbitrate(channel, dt);
}

void ModuleMutexManager::postExecute(float dt) {
  for (std::int32_t channel = 0; channel < kChannelCount; ++channel) {
    if (enabled_[channel]) arbitrate(channel, dt);
  }
}

void ModuleMutexManager::arbitrate(std::int32_t channel, float dt) {
  if (!validChannel(channel)) return;
  ovn::SimpleVector<Entry>& list = channels_[channel];
  const Entry* holder = nullptr;
  for (const Entry& entry : list) {
    if (entry.state == kGranted) {
      holder = &entry;
      break;
    }
  }
  Entry* best = nullptr;
  for (Entry& entry : list) {
    if (entry.state != kWaiting) continue;
    if (entry.remaining > 0.0f) {
      entry.remaining -= dt;
      // With 0.02 left and a dt of 0.03 the entry times out here, and the continue keeps it from
      // being granted in the same pass.
      if (entry.remaining <= 0.0f) {
        entry.remaining = 0.0f;
        entry.state = kTimedOut;
        continue;
      }
    }
    if (holder) {
      // A second entry of the holder's own owner and key is spared. Other waiting entries of its
      // nonzero group are rejected for good, as no step takes them back to waiting; entries
      // outside the group keep waiting.
      const bool holdersOwn = entry.owner == holder->owner && entry.key == holder->key;
      if (!holdersOwn && holder->group != 0 && entry.group == holder->group) entry.state = kRejected;
      continue;
    }
    // Strict comparisons let the earliest of equal entries win. With (priority, order) of (1, 5),
    // (2, 0), (2, 3), (2, 3) in filing order, best ends on the third.
    if (!best || entry.priority > best->priority || (entry.priority == best->priority && entry.order > best->order)) {
      best = &entry;
    }
  }
  if (!holder && best) best->state = kGranted;
}

// ---- Request -------------------------------------------------------------------------

ModuleMutexRequest::ModuleMutexRequest(std::int32_t channel, std::int32_t priority, std::int32_t order,
                                       float timeLimit, std::int32_t group)
    : channel_(channel), priority_(priority), order_(order), timeLimit_(timeLimit), group_(group) {}

// anyKey is set, so the 0 is not used. A granted entry left behind would block the channel, since
// only removal ends a grant.
ModuleMutexRequest::~ModuleMutexRequest() { ModuleMutexManager::removeAll(channel_, this, 0, true); }

std::int32_t ModuleMutexRequest::request(std::int32_t key) {
  return requestWith(key, priority_, order_, timeLimit_, group_);
}

std::int32_t ModuleMutexRequest::requestWith(std::int32_t key, std::int32_t priority, std::int32_t order,
                                             float timeLimit, std::int32_t group) {
  return ModuleMutexManager::fileOnce(channel_, this, key, priority, order, timeLimit, group);
}

std::int32_t ModuleMutexRequest::state(std::int32_t key) const {
  return ModuleMutexManager::query(channel_, this, key);
}

// The channel passes on at the next arbitration, not here.
void ModuleMutexRequest::release(std::int32_t key) { ModuleMutexManager::removeAll(channel_, this, key, false); }

}  // namespace vask
