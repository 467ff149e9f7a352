#pragma once
// Territory invasions: small state machines attached to a main area that
// decide when the area changes hands. The area runs each of its invasions
// every frame; an invasion of the ascendancy kind that reaches its end with
// a result side makes the area keep its owner or change it. Before the
// change takes effect the invasion asks for the area blow (the
// territory-area-blow work and the area invasion effect) and waits for it.
//
// - TerritoryInvasion: the state machine (0 constructed, 1 start, 2
//   watching, 3 acting, 4 done).
// - TerritoryInvasionOverwhelm: a result arrives as message 200008 (the
//   deciding machine's broadcast, tag = area id); acting asks for the area
//   blow (200020) when the player is in or next to the area and waits for
//   its end (200021), else the result applies at once.
// - TerritoryInvasionAscendancy (kind 0): the deciding machine asks for a
//   result when one camp of the area's present controllable characters is
//   wiped out.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "game/rules/tagged_new.h"
#include "game/rules/territory_manager.h"

namespace vask {

class TerritoryInvasion : public TaggedNew {
public:
  using messageData = message::messageData;
  using MainAreaInfo = TerritoryManager::MainAreaInfo;

  static constexpr std::int32_t kStateConstructed = 0;
  static constexpr std::int32_t kStateStart = 1;
  static constexpr std::int32_t kStateWatching = 2;
  static constexpr std::int32_t kStateActing = 3;
  static constexpr std::int32_t kStateDone = 4;

  explicit TerritoryInvasion(std::int32_t kind) : kind_(kind) {}
  virtual ~TerritoryInvasion() = default;
  TerritoryInvasion(const TerritoryInvasion&) = delete;
  TerritoryInvasion& operator=(const TerritoryInvasion&) = delete;

  virtual bool isIdle() const { return true; }
  virtual void onAreaChanged(MainAreaInfo& area) = 0;
  virtual std::int32_t predictedOwner() const { return -1; }
  virtual void reset(MainAreaInfo& area);
  virtual std::int32_t value() const { return 0; }
  virtual void begin(MainAreaInfo& area) = 0;
  virtual bool check(float dt, MainAreaInfo& area) = 0;
  virtual void act(MainAreaInfo& area) = 0;
  virtual bool isDone(float dt, MainAreaInfo& area, std::int32_t flag) = 0;
  virtual void onPlayerEnter(MainAreaInfo& area) { (void)area; }
  virtual void onPlayerExit(MainAreaInfo& area) { (void)area; }

  // The state machine, advancing as far as it can in one call.
  void step(float dt, MainAreaInfo& area, std::int32_t flag);

  std::int32_t state() const { return state_; }
  void setState(std::int32_t state) { state_ = state; }
  std::int32_t kind() const { return kind_; }

private:
  std::int32_t state_ = kStateConstructed;
  std::int32_t kind_;
};

class TerritoryInvasionOverwhelm : public TerritoryInvasion {
public:
  static constexpr std::int32_t kCodeResult = 200008;
  static constexpr std::int32_t kCodeBlowRequest = 200020;
  static constexpr std::int32_t kCodeBlowDone = 200021;

  TerritoryInvasionOverwhelm(std::int32_t kind, std::uint32_t areaId);

  bool isIdle() const override { return result_ == 0; }
  void onAreaChanged(MainAreaInfo&) override {}
  void reset(MainAreaInfo& area) override;
  void begin(MainAreaInfo&) override {}
  // The area is changeable and a result arrived.
  bool check(float dt, MainAreaInfo& area) override;
  void act(MainAreaInfo& area) override;
  bool isDone(float, MainAreaInfo&, std::int32_t) override { return !waiting_; }
  // 200008 (the result) and 200021 (the blow ended), for this area only.
  virtual void onMessage(const messageData& message);

  // Once until the next reset; sent by the deciding machine only.
  void requestResult(std::int32_t side, bool byPlayer);

  std::uint32_t areaId() const { return areaId_; }
  std::int32_t result() const { return result_; }
  bool byPlayer() const { return byPlayer_; }
  bool isRequested() const { return requested_; }
  bool isWaiting() const { return waiting_; }

private:
  std::uint32_t areaId_;
  message::MessageSubscription subscription_;
  std::int32_t result_ = 0;
  bool byPlayer_ = false;
  bool requested_ = false;
  bool waiting_ = false;
};

class TerritoryInvasionAscendancy final : public TerritoryInvasionOverwhelm {
public:
  explicit TerritoryInvasionAscendancy(std::uint32_t areaId) : TerritoryInvasionOverwhelm(0, areaId) {}

  // Asks for the other side when the owner's camp was wiped out, for the
  // owner when the other camp was.
  void onAreaChanged(MainAreaInfo& area) override;
  std::int32_t predictedOwner() const override;
  void reset(MainAreaInfo& area) override;
  void begin(MainAreaInfo& area) override { recount(area); }

  std::int32_t ownerCount() const { return ownerCount_; }
  std::int32_t otherCount() const { return otherCount_; }

private:
  void recount(MainAreaInfo& area);

  std::int32_t ownerCount_ = -1;
  std::int32_t otherCount_ = -1;
};

}  // namespace vask
