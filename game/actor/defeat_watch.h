#pragma once
// DefeatWatch: the defeats mission scripts wait for. Scripts register
// watches by message (through the actor manager): a number of enemies to
// fall within a short time (count), one hero to be defeated (actor), or a
// set of heroes all to be down (all listed). The watch keeps the defeats of
// the last 4 seconds and answers each new defeat with the watches it
// satisfies; the actor manager turns the answer into messages. A watched
// defeat 3.4 seconds old settles its watch once: the settled callback hears
// the watch's kind and names.
//
// At most kMaxWatches watches are kept: scripts re-register on every run of
// a mission step, so further ones are refused with one notice on the error
// list (until clear) rather than growing the list and every defeat's walk.
//
// Threads: the task tree's thread (the actor manager's).

#include <cstdint>
#include <functional>

#include "engine/core/simple_vector.h"

namespace vask {

class DefeatWatch {
public:
  enum Kind : std::int32_t { kCount = 0, kActor = 1, kAllListed = 2 };
  enum Result : std::uint32_t { kCountReached = 0x1, kActorDefeated = 0x2, kAllDefeated = 0x4 };
  static constexpr float kWindow = 3.4f;    // seconds a defeat counts for
  static constexpr float kLifetime = 4.0f;  // seconds a defeat is kept
  static constexpr std::uint32_t kMaxWatches = 64;

  struct WatchRecord {
    std::int32_t watchId = 0;
    std::int32_t watchKind = 0;
    std::uint32_t maskBits = 0;  // 0: any defeat; else every bit must be present
    ovn::SimpleVector<std::uint32_t> names;
    std::int32_t threshold = 0;
    std::uint8_t armed = 1;
  };
  struct DefeatEvent {
    std::uint32_t nameHash = 0;
    float age = 0.0f;
    std::uint32_t bits = 0;
    std::uint32_t hero = 0;
  };
  // (watch kind, its names, the settled event's name id).
  using SettledCallback =
      std::function<void(std::int32_t kind, const ovn::SimpleVector<std::uint32_t>& names, std::uint32_t nameHash)>;

  void setSettledCallback(SettledCallback callback) { onSettled_ = std::move(callback); }

  // Each adds an armed watch (false when kMaxWatches are held).
  bool addAllListedWatch(const std::uint32_t* names, std::uint32_t count);
  bool addCountWatch(std::int32_t threshold);
  bool addActorWatch(std::uint32_t nameHash, std::uint32_t bits);

  // Records the defeat of the named actor (hero: its classBits has 0x1)
  // and returns the Result bits of the watches it satisfies.
  std::uint32_t onDefeat(std::uint32_t nameHash, std::uint32_t bits, bool hero);
  // Ages the defeats by dt unless frozen, settles the watches whose defeat
  // passed 3.4 s and forgets the defeats older than 4 s.
  void age(float dt, bool frozen);
  // Forgets every watch and defeat.
  void clear();

  const ovn::SimpleVector<WatchRecord>& watches() const { return watches_; }
  const ovn::SimpleVector<DefeatEvent>& defeats() const { return defeats_; }

private:
  bool add(std::int32_t kind, std::uint32_t mask, std::int32_t threshold, const std::uint32_t* names,
           std::uint32_t count);

  ovn::SimpleVector<WatchRecord> watches_;
  ovn::SimpleVector<DefeatEvent> defeats_;
  std::int32_t nextWatchId_ = 0;
  bool fullNoticeGiven_ = false;
  SettledCallback onSettled_;
};

}  // namespace vask
