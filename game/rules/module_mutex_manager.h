#pragma once
// Presentation channels: stage rules that want the player's attention (event
// scenes, ultimate presentations, notices, the area blow) take turns through
// 17 channels, numbered 0 to 16.
//
// - ModuleMutexManager: the one arbiter, a task (first child of the stage-
//   rule manager, so it runs before the works in every phase). Each channel
//   keeps a list of entries filed by requests; at most one entry per channel
//   holds it (granted) at a time, the others wait, time out or are rejected.
//   Every frame its execute phase arbitrates all channels in order; its
//   post-execute phase arbitrates again the enabled channels, so a request
//   filed during a later task's execute phase can be granted that frame.
// - ModuleMutexRequest: what a trigger, a command or a queued work request
//   embeds to file and follow its entry (one entry per key) on its channel.
//
// Without a manager every request reports failed (2) and every release does
// nothing; a channel number outside 0..16 behaves the same way.
//
// Channel users (the channels have no other identity): 1, 2, 3, 5 the
// notice triggers; 7 the queued singleton works; 9, 13, 14 the queued
// information works; 10 the multi-stack work; 12 the ultimate command and
// the event-stack works; 15 the mission-script works; 16 the area blow.
//
// Threads: the task-tree thread only; nothing is locked.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"

namespace vask {

class ModuleMutexRequest;

class ModuleMutexManager : public ovn::TaskBase {
public:
  static constexpr std::int32_t kChannelCount = 17;

  // Entry states.
  enum State : std::int32_t {
    kFiled = 0,
    kWaiting = 1,
    kGranted = 2,   // holds the channel until its owner removes it
    kTimedOut = 3,
    kRejected = 4,  // the holder's group shut it out
  };
  // What query answers.
  enum Answer : std::int32_t {
    kAnswerWaiting = 0,
    kAnswerGranted = 1,
    kAnswerFailed = 2,  // timed out, rejected, no such entry, no manager
  };

  struct Entry {
    const ModuleMutexRequest* owner = nullptr;
    std::int32_t key = 0;
    std::int32_t priority = 0;  // higher wins
    std::int32_t order = 0;     // breaks priority ties, higher wins
    std::int32_t group = 0;     // 0 none
    float timeLimit = 0.0f;     // seconds; 0 waits without limit
    float remaining = 0.0f;
    std::int32_t state = kFiled;
  };

  // Creates the manager ("ModuleMutexManager") as a child of parent unless
  // one exists; returns the instance (null without one and without parent).
  static ModuleMutexManager* create(ovn::TaskBase* parent);
  static ModuleMutexManager* getInstance();

  // The operations on the instance; each does nothing (or answers failed)
  // without one or for a channel outside 0..16.
  static void setEnabled(std::int32_t channel, bool enabled);
  // Appends an entry in state filed; duplicates are allowed.
  static void add(std::int32_t channel, const ModuleMutexRequest* owner, std::int32_t key, std::int32_t priority,
                  std::int32_t order, float timeLimit, std::int32_t group);
  // The first entry of (owner, key): filed -> waiting with its time limit
  // starting now, answers 0; waiting 0; granted 1; timed out or rejected 2.
  // No such entry: 2.
  static std::int32_t query(std::int32_t channel, const ModuleMutexRequest* owner, std::int32_t key);
  // add unless an entry of (owner, key) is filed already, then query.
  static std::int32_t fileOnce(std::int32_t channel, const ModuleMutexRequest* owner, std::int32_t key,
                               std::int32_t priority, std::int32_t order, float timeLimit, std::int32_t group);
  // Removes the first entry of (owner, key), keeping the others' order.
  static void remove(std::int32_t channel, const ModuleMutexRequest* owner, std::int32_t key);
  // Removes the first entry of owner, whatever its key.
  static void removeOwner(std::int32_t channel, const ModuleMutexRequest* owner);
  // Removes every entry of owner: of key only, or of any key when anyKey.
  static void removeAll(std::int32_t channel, const ModuleMutexRequest* owner, std::int32_t key, bool anyKey);

  ~ModuleMutexManager() override;
  // Arbitrates every channel in order.
  void execute(float dt) override;
  // Arbitrates again the enabled channels.
  void postExecute(float dt) override;

  // One channel's arbitration (dt: the frame time): waiting entries count
  // their time limits down and time out; while a holder of a group other
  // than 0 exists, waiting entries of its group are rejected; without a
  // holder the waiting entry of the highest priority is granted, then of the
  // highest order, then the first.
  void arbitrate(std::int32_t channel, float dt);

  // The entries of a valid channel, in filing order.
  const ovn::SimpleVector<Entry>& entries(std::int32_t channel) const { return channels_[channel]; }
  bool isEnabled(std::int32_t channel) const { return validChannel(channel) && enabled_[channel] != 0; }
  static bool validChannel(std::int32_t channel) { return channel >= 0 && channel < kChannelCount; }

private:
  explicit ModuleMutexManager(ovn::TaskBase* parent);
  Entry* find(std::int32_t channel, const ModuleMutexRequest* owner, std::int32_t key);
  static std::int32_t answer(Entry& entry);

  ovn::SimpleVector<Entry> channels_[kChannelCount];
  std::uint8_t enabled_[kChannelCount] = {};
};

// A request on one channel, embedded in its owner. Its entries are keyed;
// the built-in owners use key 0.
class ModuleMutexRequest {
public:
  // timeLimit 0 waits without limit; group 0 is none.
  ModuleMutexRequest(std::int32_t channel, std::int32_t priority, std::int32_t order, float timeLimit,
                     std::int32_t group);
  // Removes every entry it filed: a request that goes away holds nothing.
  ~ModuleMutexRequest();
  ModuleMutexRequest(const ModuleMutexRequest&) = delete;
  ModuleMutexRequest& operator=(const ModuleMutexRequest&) = delete;

  // Files an entry for key with the request's own values unless one of
  // (this, key) is already filed, then queries it: its answer (0 waiting, 1
  // granted, 2 failed). Filing once keeps an owner that asks again while its
  // entry waits or holds from leaving a second entry that would take the
  // channel later and never give it back.
  std::int32_t request(std::int32_t key);
  // The same with explicit values (used when no entry exists yet).
  std::int32_t requestWith(std::int32_t key, std::int32_t priority, std::int32_t order, float timeLimit,
                           std::int32_t group);
  // The query's answer; 2 without a manager.
  std::int32_t state(std::int32_t key) const;
  // Removes every entry of (this, key).
  void release(std::int32_t key);

  std::int32_t channel() const { return channel_; }

private:
  std::int32_t channel_;
  std::int32_t priority_;
  std::int32_t order_;
  float timeLimit_;
  std::int32_t group_;
};

}  // namespace vask
