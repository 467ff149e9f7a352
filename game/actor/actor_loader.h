#pragma once
// ActorLoader: the actor manager's load requests. Stages keep their placed
// characters as actors whose models load only while needed; a mission
// script names (message 180076) the placed actors it wants loaded, and,
// unless it asks to keep the others, every other placed actor is released.
// The loader turns the request into the actors' load and release calls and
// posts 180077 (category 512, routing 1) when nothing is loading any more:
// every request ends with that message, so a waiting script always
// resumes. Characters 290 to 299 are never loaded or released by requests.
//
// The actors asked are the enemy manager's (EnemySide) with the placement's
// name id, and the mob (category 6) named by the placement's name.
//
// Threads: the task tree's thread (the actor manager's).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace vask {

class ActorLoader {
public:
  static constexpr std::uint32_t kPlacementWords = 23;
  static constexpr std::int32_t kMessageLoaded = 180077;

  // A placement record of the stage sequence: word 1 is the character id,
  // word 20 the name id of the actor it creates.
  struct Placement {
    std::uint32_t words[kPlacementWords] = {};
    std::int32_t charaId() const { return static_cast<std::int32_t>(words[1]); }
    std::uint32_t nameHash() const { return words[20]; }
  };

  // Replaces both copies (the names by the placements' index; missing names
  // read as empty).
  void setTables(const Placement* placements, std::uint32_t count, const char* const* names, std::uint32_t nameCount);
  // A request of ids (null or count 0: an empty list). loadHold is the
  // actor manager's load hold: while 0 nothing is loaded.
  void request(const std::int32_t* ids, std::uint32_t count, bool keepOthers, std::uint8_t loadHold);
  // While busy: steps the actors' loading; posts 180077 once none loads.
  void step(float dt);
  // Idle without a message.
  void cancel() { busy_ = 0; }
  std::uint32_t isBusy() const { return busy_; }
  std::uint32_t placementCount() const { return placements_.count(); }

private:
  static bool isShadowChara(std::int32_t charaId) { return charaId >= 290 && charaId <= 299; }
  void finish();

  ovn::SimpleVector<Placement> placements_;
  ovn::SimpleVector<ovn::SimpleString> placementNames_;
  ovn::SimpleVector<std::int8_t> marks_;
  std::uint32_t busy_ = 0;
};

}  // namespace vask
