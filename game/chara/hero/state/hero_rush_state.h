#pragma once
// State_RushMode (54, tag "STATE_RUSHMODE"): the hero in a rush or clash
// that the rush manager referees. The manager decides the outcome through
// the state's work block (written by the hero's rush messages); the state
// keeps the two fighters facing each other at the clash distance, plays the
// exchange motions asked for, reports each finished exchange (180068, ints
// [hero], values [0]; [1] after the win ending) and plays the win ending
// "RUSH_04_F" or the loss "RUSH_FAILED".
//
// Phases: 0 approach, 1 exchange, 2 exchange held by the manager (no enemy
// partner), 3 report and end, 4 finished, 5 win ending, 6 hold.
//
// The argument record is handed over by prepare() before the state change
// (the state change's own argument is not used): the enemy partner's and
// the hero partner's name ids and the mode (2: a clash between heroes).
//
// Threads: the task tree's thread (the hero's update and its messages).

#include <cstdint>

#include "game/actor/state_base.h"

namespace vask {

class ActorBase;
class Hero;

namespace hero {

class State_RushMode final : public StateBase {
public:
  static constexpr std::uint32_t kId = 54;
  static constexpr std::int32_t kModeHeroClash = 2;
  static constexpr std::int32_t kMessageMotionDone = 180068;
  static constexpr std::int32_t kActionRush = 10;
  static constexpr float kDefaultDistance = 1.7f;
  static constexpr float kRiseSpeed = 0.5f;
  static constexpr float kRiseLimit = 3.0f;
  static constexpr float kHeightSpeed = 1.25f;
  static constexpr std::int32_t kClashCountMax = 99;
  // flags4: the hero is in a rush.
  static constexpr std::uint32_t kRushMark = 0x4;

  enum Phase : std::int32_t {
    kApproach = 0,
    kExchange = 1,
    kHeldExchange = 2,
    kReport = 3,
    kFinished = 4,
    kWinEnding = 5,
    kHold = 6,
  };

  struct Argument {
    std::uint32_t enemyPartner = 0;
    std::uint32_t heroPartner = 0;
    std::int32_t mode = 0;
  };

  // What the rush manager's messages ask of the state.
  struct Work {
    std::uint32_t requestedLabel = 0;  // name id of the next motion (0 none)
    std::uint8_t done = 0;             // the clash is over for this hero
    std::uint8_t randomReaction = 0;   // a hit reaction, once
    std::uint8_t exchange = 0;         // an exchange is under way
    std::uint8_t advance = 0;          // end the current exchange now
    std::uint8_t gap = 0;              // the motion marked an opening in the exchange
    std::uint32_t pushTarget = 0;      // who pushes in a hero clash
    std::uint8_t win = 0;
    std::uint8_t lose = 0;
    std::uint8_t applyResult = 0;      // land the win on the partner
  };

  explicit State_RushMode(Hero* owner);
  void prepare(const Argument& argument) { argument_ = argument; }
  void enter(std::int32_t argument) override;
  void exit(std::uint32_t nextId) override;
  void update(float dt) override;
  void* getWork() override { return &work_; }

  Work& work() { return work_; }
  std::int32_t getPhase() const { return phase_; }
  std::uint32_t getCurrentLabel() const { return label_; }
  float getDistance() const { return distance_; }
  float getRisen() const { return risen_; }
  const Argument& getArgument() const { return argument_; }

private:
  ActorBase* partner() const;
  bool isHeroClash() const { return argument_.mode == kModeHeroClash && argument_.heroPartner != 0; }
  void play(std::uint32_t label, bool hold);
  void playRandomExchange();
  void report(std::int32_t value);
  void approach(float dt);

  Hero& hero_;
  Argument argument_;
  Work work_;
  std::int32_t phase_ = kApproach;
  std::uint32_t label_ = 0;
  float distance_ = kDefaultDistance;
  float risen_ = 0.0f;
  std::uint8_t reported_ = 0;
  std::uint8_t rushInput_ = 0;
  std::uint8_t resultApplied_ = 0;
};

}  // namespace hero
}  // namespace vask
