#pragma once
// TaskBase: a node of the program's one task tree.
//
// Every scene, manager and long-lived object is a task under RootTask, held
// as first-child / next-sibling links. Once per frame the tree is walked
// through the phases query, execute, post-execute, draw and swap (RootTask
// drives the walk), and killed tasks are deleted by a separate delete pass.
// Game code never deletes a task: it kills it; the task stays in the tree for
// a countdown of delete passes and is then deleted by the tree.
//
// Memory: a task is created with the tagged `new` below (heap 0 unless given,
// the tag naming the class) and released through its virtual destructor by
// the tree. `new Derived(...)` without a tag is tagged "TaskBase".
//
// Threads: the tree (construction, attaching, kill, delete) is changed only
// by task code running in order on MainThread, by the delete pass on
// AppRunThread while MainThread waits, or during start-up and shutdown.
// During a distributed phase the distribution threads call phase operations
// of different tasks at the same time: task code of those phases must not
// touch other tasks' state without its own locking.

#include <cstddef>
#include <cstdint>

namespace ovn {

// Delta of a frame-timer channel (0 scaled game delta, 1 unscaled game
// delta), in seconds; 0 for another index or before the timer exists.
float getTimeChannelDelta(std::uint32_t channel);

class TaskBase {
public:
  // Bits of flags().
  enum Flag : std::uint32_t {
    kFlagPauseMirror = 0x1,       // copied from kFlagPauseRequest by the pause update
    kFlagActive = 0x2,            // the task's query answered true; only active tasks run phases
    kFlagSuspended = 0x4,         // the task and its subtree skip execute .. swap
    kFlagRootExecuted = 0x20,     // set on RootTask after it has executed a phase
    kFlagDetached = 0x40,         // no parent at construction, or being destroyed
    kFlagPaused = 0x80,           // the task or an ancestor asks for a pause: paused variants run
    kFlagPauseRequest = 0x100,    // this task's own pause request (setFlag100)
    kFlagDead = 0xDEAD0000u,      // all these bits together: killed
  };

  // Phase numbers of the walk; bit n of the parallel mask distributes phase n
  // of the task's children.
  enum Phase : std::int32_t {
    kPhaseExecute = 1,
    kPhasePostExecute = 2,
    kPhaseDraw = 3,
    kPhaseSwap = 4,
  };

  // Bits of options().
  enum Option : std::uint32_t {
    kOptionTimeChannel = 0x1,  // the task's delta comes from timeChannel()
    // In a distributed swap phase the task's swap starts only once every
    // task listed before it (the serial walk's earlier tasks) has swapped:
    // it reads what their swaps publish (the render settings) as the serial
    // walk would, whichever thread ran them and however fast.
    kOptionSwapAfterEarlier = 0x2,
  };

  // Delete passes a killed task survives before it is deleted.
  static constexpr std::int32_t kDeleteCountdown = 3;

  // With a parent, the task becomes the parent's last child; without one,
  // flags() is kFlagDetached. name is the caller's allocation tag only; it is
  // not kept.
  TaskBase(TaskBase* parent, const char* name, std::uint32_t options, std::uint32_t parallelMask);
  // Destroys every descendant, unlinks the task from its parent and clears
  // its flags. Normally called only by the tree (delete pass, destroyNow).
  virtual ~TaskBase();
  TaskBase(const TaskBase&) = delete;
  TaskBase& operator=(const TaskBase&) = delete;

  // Tagged allocation: `new ("MyTask") MyTask(...)`, heap 0 unless given.
  // Never returns null (exhaustion is reported and aborts).
  static void* operator new(std::size_t size, const char* tag, std::int32_t heap = 0);
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag, std::int32_t heap);

  // ---- Virtual operations --------------------------------------------------

  virtual void suspend();  // sets kFlagSuspended
  virtual void resume();   // clears kFlagSuspended
  // Called on an owner when a task it owns is being destroyed (see setOwner).
  virtual void onOwnedTaskDeleted(TaskBase* task);
  virtual bool isRoot() const;
  // Asked once per query pass until it answers true; true makes the task
  // active, and it is never asked again.
  virtual bool query();
  // Deltas in seconds.
  virtual void execute(float dt);
  virtual void postExecute(float dt);
  virtual void executePaused(float dt);      // instead of execute while paused
  virtual void postExecutePaused(float dt);  // instead of postExecute while paused
  virtual void draw(float dt);               // dt is 0 while paused
  virtual void swap(float dt);

  // ---- Lifetime --------------------------------------------------------------

  // Marks the task dead with a countdown of kDeleteCountdown delete passes.
  // Returns whether it was already dead; a second kill keeps the countdown.
  bool kill();
  // Kills the task, runs the delete pass over its children, notifies its
  // owner and deletes it at once (RootTask at shutdown). `this` is gone
  // afterwards.
  void destroyNow();
  // Given a task, makes this task that task's owner: the task's owner becomes
  // this and its ownerId this task's current id(). Given null, clears this
  // task's own owner reference. An owner hears of the owned task's
  // destruction only while its id() still equals the recorded ownerId. An
  // owner destroyed first clears the owner reference of every task it owns.
  void setOwner(TaskBase* task);

  // ---- Flags -------------------------------------------------------------------

  void setFlag100(bool pauseRequested);
  void setFlags(std::uint32_t mask) { flags_ |= mask; }
  void clearFlags(std::uint32_t mask) { flags_ &= ~mask; }
  // True when every bit of mask is set.
  bool hasFlags(std::uint32_t mask) const { return (flags_ & mask) == mask; }
  bool isPaused() const { return (flags_ & kFlagPaused) != 0; }
  bool isDead() const { return hasFlags(kFlagDead); }
  bool isActive() const { return (flags_ & kFlagActive) != 0; }
  bool isSuspended() const { return (flags_ & kFlagSuspended) != 0; }

  // True when every descendant is active (true without descendants).
  bool areChildrenActive() const;
  // True when every ancestor is active; the task itself is not tested.
  bool isAncestryActive() const;
  // True when the task or an ancestor is dead.
  bool isDeadInTree() const;

  // ---- Per-node steps of the walk (RootTask drives them) -----------------------

  // Query pass over the children, stopping early once queryBudgetMs() is
  // spent (0: no budget).
  void queryChildren();
  // Pause update over the children with the inherited pause state.
  void updatePauseFlags(bool inheritedPause);
  // One phase on one child of parent; with recurse, then over the child's
  // children with the same dt.
  static void runPhaseOnChild(TaskBase* parent, TaskBase* child, std::int32_t phase, float dt, bool recurse);
  // One phase over task's children: in order on the calling thread, or on the
  // two distribution threads when the phase's bit of task's parallel mask is
  // set (see root_task.h; the threads must have been started).
  static void runPhase(TaskBase* task, std::int32_t phase, float dt);
  // Appends task, then depth first each live, unsuspended, active descendant
  // reached through such tasks, to the distribution work list.
  static void collectActive(TaskBase* task);
  // Delete pass over the children: counts down the killed ones and deletes
  // those whose countdown has run out.
  void deleteDeadChildren();
  // Destroys every descendant, post-order, notifying owners.
  void destroyChildren();

  // ---- Fields ------------------------------------------------------------------

  // 0 at construction; assigned by the owner-side code that uses it.
  std::uint64_t id() const { return id_; }
  void setId(std::uint64_t id) { id_ = id; }
  std::uint32_t flags() const { return flags_; }
  std::int32_t deleteCountdown() const { return deleteCountdown_; }
  TaskBase* firstChild() const { return firstChild_; }
  TaskBase* nextSibling() const { return nextSibling_; }
  TaskBase* parent() const { return parent_; }
  TaskBase* owner() const { return owner_; }
  std::uint64_t ownerId() const { return ownerId_; }
  // Milliseconds one query pass over the children may take; 0 unlimited.
  std::uint32_t queryBudgetMs() const { return queryBudgetMs_; }
  void setQueryBudgetMs(std::uint32_t ms) { queryBudgetMs_ = ms; }
  std::uint32_t parallelMask() const { return parallelMask_; }
  void setParallelMask(std::uint32_t mask) { parallelMask_ = mask; }
  // Phase last distributed for the children (-1 before any) and its delta.
  std::int32_t parallelPhase() const { return parallelPhase_; }
  float parallelDt() const { return parallelDt_; }
  std::uint32_t options() const { return options_; }
  void setOptions(std::uint32_t options) { options_ = options; }
  std::uint32_t timeChannel() const { return timeChannel_; }
  void setTimeChannel(std::uint32_t channel) { timeChannel_ = channel; }

private:
  friend class RootTask;

  void appendChild(TaskBase* child);
  void unlinkFromParent();
  // Sets kFlagDetached, notifies the owner and deletes task.
  static void finalDelete(TaskBase* task);
  // Destroys task's following siblings, then its children, then task.
  static void destroyChain(TaskBase* task);
  // Takes the task off its owner's list and clears its owner reference.
  void leaveOwner();

  std::uint64_t id_ = 0;
  std::uint32_t flags_ = 0;
  std::int32_t deleteCountdown_ = 0;
  TaskBase* firstChild_ = nullptr;
  TaskBase* nextSibling_ = nullptr;
  TaskBase* parent_ = nullptr;
  TaskBase* owner_ = nullptr;
  std::uint64_t ownerId_ = 0;
  // The tasks this task owns, chained through their nextOwned_.
  TaskBase* firstOwned_ = nullptr;
  TaskBase* nextOwned_ = nullptr;
  std::uint32_t queryBudgetMs_ = 0;
  std::uint32_t parallelMask_ = 0;
  std::int32_t parallelPhase_ = -1;
  float parallelDt_ = 0.0f;
  std::uint32_t options_ = 0;
  std::uint32_t timeChannel_ = 0;
};

}  // namespace ovn
