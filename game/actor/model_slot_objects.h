#pragma once
// What a model actor's slot owns besides its engine model:
// - ActorMotionPool (tag "ActorMotionPool"): the extra motions event scenes
//   register on the slot's model at run time, one entry per file, each
//   with its EventMotionContainer and a use count;
// - EventEfModel (tag "EventEfModel"): hands out the motion indices of the
//   motion table's event range on the slot's model (64 at most);
// - EventMotionContainer (tag "RESCONTAINER"): the names one file
//   registered through the slot's EventEfModel; deleting it unregisters them;
// - SimpleModel (tag "SimpleModel"), the task "DelayDeleteTask" that
//   deletes a released engine model once the tree deletes it.
// The slot's look-at control (CharaSightControl) is the hero layer's.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/boot_pools.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"

namespace vask {

class AnimatedModel;
class EventEfModel;

// The motions an event scene hands loadPoolMotions: the slot's event
// allocator (filled in by loadPoolMotions), the entry count and the entries.
struct PoolMotionList {
  struct Entry {
    const char* name = nullptr;  // a motion file; null counts as ""
    std::uint8_t reserved[8] = {};
    std::uint8_t flag = 0;  // the model's no-interpolation switch for it
  };
  EventEfModel* eventEfModel = nullptr;
  std::int32_t count = 0;
  const Entry* entries = nullptr;
};

class EventEfModel {
public:
  explicit EventEfModel(AnimatedModel* model) : model_(model) {}
  EventEfModel(const EventEfModel&) = delete;
  EventEfModel& operator=(const EventEfModel&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // Loads name into the first free index of the event range (at most the
  // first 64); false without a model, without a range or without a free
  // index.
  bool registerMotion(const char* name, bool flag);
  // The model drops that index and it is free again; nothing without a
  // model or for an index outside the handed-out ones.
  void unregister(std::int32_t index);

  AnimatedModel* model() const { return model_; }
  // Bit i: event index first + i is in use.
  std::uint32_t usedBits(std::int32_t word) const { return word == 0 || word == 1 ? usedBits_[word] : 0u; }

private:
  AnimatedModel* model_ = nullptr;
  std::uint32_t usedBits_[2] = {};
};

// The six operations of a resource container over the motions one file
// registered: load does nothing, isLoading answers the model's motion loads,
// release unregisters them all, findIndex answers the model's motion index
// of a name id (-1 without model).
class EventMotionContainer final : public ovn::ResourceContainer {
public:
  EventMotionContainer() { ids_.setGrowth(2.0f); }
  // Unregisters everything first.
  ~EventMotionContainer() override;
  EventMotionContainer(const EventMotionContainer&) = delete;
  EventMotionContainer& operator=(const EventMotionContainer&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  void load(const char*) override {}
  bool isLoading() override;
  void release() override { unregisterAll(); }
  std::int32_t findIndex(std::uint32_t nameId) const override;

  // Takes the list's allocator (nothing is registered without one); each
  // name not yet on the model (by the name id of its resolved path) is
  // registered, and kept when that succeeded.
  void registerAll(const PoolMotionList& list);
  void unregisterAll();
  std::uint32_t registeredCount() const { return ids_.count(); }

private:
  EventEfModel* eventEfModel_ = nullptr;  // the slot's
  ovn::SimpleVector<std::uint32_t> ids_;
};

class ActorMotionPool {
public:
  static constexpr std::uint32_t kPathCapacity = 256;
  struct Entry {
    EventMotionContainer* container = nullptr;  // owned
    std::uint32_t pathHash = 0;
    std::int32_t uses = 0;
    char path[kPathCapacity] = {};
  };

  ActorMotionPool() = default;
  // Deletes every entry's container, front to back.
  virtual ~ActorMotionPool();
  ActorMotionPool(const ActorMotionPool&) = delete;
  ActorMotionPool& operator=(const ActorMotionPool&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // The entry of the file with that name id; null when none.
  Entry* findEntry(std::uint32_t pathHash);
  // A new entry (one use) owning container; the path is cut to 255
  // characters.
  void addEntry(EventMotionContainer* container, std::uint32_t pathHash, const char* path);
  // One use less of that file; at none its container goes (unregistering
  // its motions) and the entry is removed, the others keeping their order.
  void releaseEntry(std::uint32_t pathHash);
  // The first container (pool order) whose model knows the name id, with
  // its motion index; null when none.
  EventMotionContainer* findMotion(std::uint32_t nameId, std::int32_t& index) const;

  std::uint32_t entryCount() const { return entries_.count(); }
  const Entry& entryAt(std::uint32_t index) const { return entries_[index]; }

private:
  ovn::SimpleVector<Entry> entries_;
};

// Owns model (made with the engine's tagged new) from construction; the tree deletes it (and the model) after
// the task's first execute killed it and the delete countdown ran out.
class SimpleModel final : public ovn::TaskBase {
public:
  // Under the root of parent's tree; null (the model left to the caller)
  // without a parent.
  static SimpleModel* create(ovn::TaskBase* parent, AnimatedModel* model);
  ~SimpleModel() override;

  bool query() override { return true; }
  void execute(float dt) override;

  AnimatedModel* model() const { return model_; }

private:
  SimpleModel(ovn::TaskBase* parent, AnimatedModel* model);

  AnimatedModel* model_ = nullptr;
};

}  // namespace vask
