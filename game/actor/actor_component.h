#pragma once
// Actor components: small objects that ride along with an actor and hear
// its phase calls (ready query, reset, update, post-update, the paused
// variants, draw, pause and resume). A component reaches its actor only
// through its list's owner handle, a copy of the actor's self handle, so it
// never keeps the actor alive and notices when it is gone. Components are
// found by kind (2 model fade, 4 head line, 5 lock-on) and sub-kind.
//
// The list (ActorComponentList) is a member of every actor; the components
// are model_fade_component.h, head_line_component.h and
// lock_on_component.h.
//
// Threads: the owner's phases; the draw phase on a distribution thread.

#include <cstddef>
#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"

namespace vask {

class ActorComponentList;

class ActorComponent {
public:
  ActorComponent(std::int32_t kind, std::int32_t subKind) : kind_(kind), subKind_(subKind) {}
  virtual ~ActorComponent() = default;
  ActorComponent(const ActorComponent&) = delete;
  ActorComponent& operator=(const ActorComponent&) = delete;

  // Tagged allocation (components use "MODULE"), heap 0.
  static void* operator new(std::size_t size, const char* tag);
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);

  // ---- Virtual operations, in slot order ---------------------------------------
  virtual bool isReady() { return true; }
  virtual void reset() {}
  virtual void update(float /*dt*/) {}
  virtual void postUpdate(float /*dt*/) {}
  virtual void updatePaused(float /*dt*/) {}
  virtual void postUpdatePaused(float /*dt*/) {}
  virtual void draw(float /*dt*/) {}
  virtual void hook8() {}
  virtual void pause() {}
  virtual void resume() {}
  virtual void stop() { stopped_ = 1; }
  virtual void unstop() { stopped_ = 0; }

  // A new copy of the list's owner handle (empty outside a list); use the
  // actor only while it reports alive.
  ovn::WeakHandle getOwner() const;

  std::int32_t getKind() const { return kind_; }
  std::int32_t getSubKind() const { return subKind_; }
  bool isStopped() const { return stopped_ != 0; }
  bool isActive() const { return active_ != 0; }
  ActorComponentList* getList() const { return list_; }

private:
  friend class ActorComponentList;

  std::int32_t kind_ = 0;
  std::int32_t subKind_ = 0;
  std::uint8_t stopped_ = 0;
  ActorComponentList* list_ = nullptr;
  std::uint8_t active_ = 1;
};

class ActorComponentList {
public:
  ActorComponentList() = default;
  // Deletes the components from the front, each out of the list first.
  virtual ~ActorComponentList();
  ActorComponentList(const ActorComponentList&) = delete;
  ActorComponentList& operator=(const ActorComponentList&) = delete;

  // owner := a copy of the actor's self handle (the actor's constructor).
  void bindOwner(const ovn::WeakHandle& selfHandle) { owner_.assign(selfHandle); }
  const ovn::WeakHandle& getOwner() const { return owner_; }
  // Appends and takes ownership; a null component is ignored.
  void add(ActorComponent* component);
  // The first component of kind whose sub-kind is subKind (any sub-kind
  // when subKind is 0); null when none.
  ActorComponent* find(std::int32_t kind, std::int32_t subKind) const;
  std::uint32_t count() const { return items_.count(); }

  // Fan-outs in insertion order; isReady stops at the first false (true
  // for an empty list).
  bool isReady();
  void resetAll();
  void update(float dt);
  void postUpdate(float dt);
  void updatePaused(float dt);
  void postUpdatePaused(float dt);
  void draw(float dt);
  void pause();
  void resume();

private:
  ovn::SimpleVector<ActorComponent*> items_;
  ovn::WeakHandle owner_;
};

}  // namespace vask
