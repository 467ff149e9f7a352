#pragma once
// TargetingSystem: for one camp, which opposing battle unit or hero each of
// the camp's battle units and AI heroes attacks. The enemy manager keeps one
// per camp and updates both every frame. Only the units and heroes of the
// local player's area take part; everything else keeps its target. Every
// 1.5 s a pass rebuilds both lists from scratch and hands out targets once;
// between passes only the attackers' cool-downs count down.
//
// Entries hold weak references: a unit or hero that has gone answers the
// defaults (camp -1, priority 0, mode 1, no actor, zero position, cool-down
// 0), so it sorts last and is never picked by the class rules.
//
// Threads: the task tree's thread (the manager's execute step).

#include <cstddef>
#include <cstdint>

#include "engine/core/vector_math.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"

namespace vask {

class ActorBase;
class EnemyUnitBase;

class TargetingSystem {
public:
  static constexpr float kRebuildInterval = 1.5f;
  static constexpr float kCoolDown = 3.0f;
  static constexpr float kMasterCoolDown = 9.0f;
  // The chance a camp-1 attacker first looks for a master-class hero.
  static constexpr float kMasterChance = 0.3f;

  class Entry {
  public:
    virtual ~Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    // Tagged allocation, heap 0; null (and no entry) when the heap is full.
    static void* operator new(std::size_t size, const char* tag) noexcept;
    static void operator delete(void* block);
    static void operator delete(void* block, const char* tag);
    virtual bool isAvailable() const = 0;
    virtual std::int32_t getCamp() const = 0;
    virtual std::int32_t getPriority() const = 0;
    // 0: take the player's actor; 1: take the first target; other: none.
    virtual std::int32_t getMode() const = 0;
    // 0 the player's actor, 1 another hero, 2 a unit.
    virtual std::int32_t getTargetClass() const = 0;
    virtual ActorBase* getActor() const = 0;
    virtual float getRadius() const = 0;
    virtual ovn::math::Vector4 getPosition() const = 0;
    virtual float getCoolDown() const = 0;
    virtual void setCoolDown(float seconds) = 0;
    virtual void onTargetChosen(ActorBase* actor) = 0;

    // Stores target (null clears) and hands its actor to the wrapped object.
    void setTarget(Entry* target);
    Entry* getTarget() const { return target_; }

  protected:
    explicit Entry(const ovn::WeakHandle& ref) : ref_(ref) {}
    Entry* target_ = nullptr;
    ovn::WeakHandle ref_;
  };

  class UnitEntry final : public Entry {
  public:
    explicit UnitEntry(EnemyUnitBase& unit);
    bool isAvailable() const override { return true; }
    std::int32_t getCamp() const override;
    std::int32_t getPriority() const override;
    std::int32_t getMode() const override;
    std::int32_t getTargetClass() const override { return 2; }
    ActorBase* getActor() const override;
    float getRadius() const override;
    ovn::math::Vector4 getPosition() const override;
    float getCoolDown() const override;
    void setCoolDown(float seconds) override;
    void onTargetChosen(ActorBase* actor) override;

  private:
    EnemyUnitBase* unit() const;
  };

  class HeroEntry final : public Entry {
  public:
    explicit HeroEntry(ActorBase& hero);
    bool isAvailable() const override;
    std::int32_t getCamp() const override;
    std::int32_t getPriority() const override;
    std::int32_t getMode() const override;
    std::int32_t getTargetClass() const override;
    ActorBase* getActor() const override;
    float getRadius() const override;
    ovn::math::Vector4 getPosition() const override;
    float getCoolDown() const override;
    void setCoolDown(float seconds) override;
    void onTargetChosen(ActorBase*) override {}
  };

  TargetingSystem();
  ~TargetingSystem() { clear(); }
  TargetingSystem(const TargetingSystem&) = delete;
  TargetingSystem& operator=(const TargetingSystem&) = delete;

  // Every frame: the attackers' cool-downs drop by dt (unclamped); without a
  // local player both lists are emptied; otherwise, once the rebuild timer
  // runs out, a pass over the player's area.
  void update(float dt);
  // Both lists from the manager's battle units and the actor manager's
  // heroes standing in area.
  void rebuild(std::int32_t area);
  // Hands out targets by priority (nothing for area -1).
  void assign(std::int32_t area);
  // Destroys every entry of both lists and frees their storage.
  void clear();
  // Empties both lists and runs the next pass on the next update.
  void restart() {
    clear();
    rebuildTimer_ = 0.0f;
  }

  std::int32_t getCamp() const { return camp_; }
  void setCamp(std::int32_t camp) { camp_ = camp; }
  float getRebuildTimer() const { return rebuildTimer_; }
  std::int32_t getAttackerCount() const { return static_cast<std::int32_t>(attackers_.count()); }
  std::int32_t getTargetCount() const { return static_cast<std::int32_t>(targets_.count()); }
  // Null outside 0 to count - 1.
  const Entry* getAttacker(std::int32_t index) const;
  const Entry* getTargetEntry(std::int32_t index) const;

private:
  static void destroyEntries(ovn::SimpleVector<Entry*>& list);
  static void sortByPriority(ovn::SimpleVector<Entry*>& list);
  static void store(ovn::SimpleVector<Entry*>& list, Entry* entry);

  ovn::SimpleVector<Entry*> attackers_;
  ovn::SimpleVector<Entry*> targets_;
  std::int32_t camp_ = 0;
  float rebuildTimer_ = 0.0f;
};

}  // namespace vask
