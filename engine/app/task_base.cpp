/*
 * Keeps the task tree and a separate ownership relation between tasks, and carries out the
 * per-node work of each frame. Queries make tasks active, the pause update passes pause requests
 * down the tree, and phases then run on active tasks that are neither dead nor suspended. Killing
 * only marks a task; deleteDeadChildren counts it down and later frees it with its subtree.
 * Deletions made by the tree go through finalDelete, which tells the owner while the task is still
 * whole. Children are linked in the order they were attached, which is also the order the loops
 * here visit them.
 */
#include "engine/app/task_base.h"

#include "engine/app/timer.h"
#include "engine/core/date_time.h"
#include "engine/core/memory.h"

namespace ovn {

float getTimeChannelDelta(std::uint32_t channel) {
  const Timer* timer = Timer::getInstance();
  return timer ? timer->channelDelta(channel) : 0.0f;
}

// ---- Allocation -------------------------------------------------------------------

void* TaskBase::operator new(std::size_t size, const char* tag, std::int32_t heap) {
  return memory::allocateOrDie(size, 16, tag ? tag : "TaskBase", memory::getHeap(heap));
}

void* TaskBase::operator new(std::size_t size) { return memory::allocateOrDie(size, 16, "TaskBase", nullptr); }

void TaskBase::operator delete(void* block) { memory::release(block); }

// The matching form for the tagged new: C++ calls it when a constructor throws after the block was
// allocated.
void TaskBase::operator delete(void* block, const char*, std::int32_t) { memory::release(block); }

// ---- Construction and destruction ---------------------------------------------------

TaskBase::TaskBase(TaskBase* parent, const char* /*name*/, std::uint32_t options, std::uint32_t parallelMask)
    : parallelMask_(parallelMask), options_(options) {
  if (parent) {
    parent->appendChild(this);
  } else {
    flags_ = kFlagDetached;
  }
}

TaskBase::~TaskBase() {
  // By now the derived part of this task is gone, so an onOwnedTaskDeleted call that reaches this
  // task from its children runs the empty base version.
  destroyChildren();
  unlinkFromParent();
  leaveOwner();
  // The tasks this one owns outlive it: they must not reach back to it.
  while (TaskBase* owned = firstOwned_) {
    firstOwned_ = owned->nextOwned_;
    owned->owner_ = nullptr;
    owned->ownerId_ = 0;
    owned->nextOwned_ = nullptr;
  }
  flags_ = 0;
}

void TaskBase::appendChild(TaskBase* child) {
  child->parent_ = this;
  child->nextSibling_ = nullptr;
  if (!firstChild_) {
    firstChild_ = child;
    return;
  }
  // Walks to the end on each append, so the cost of attaching grows with the number of siblings.
  TaskBase* last = firstChild_;
  while (last->nextSibling_) last = last->nextSibling_;
  last->nextSibling_ = child;
}

void TaskBase::unlinkFromParent() {
  if (!parent_) return;
  // link points at the pointer that leads to this task, be it the parent's firstChild_ or a
  // sibling's nextSibling_, so removing the first child needs no special case.
  TaskBase** link = &parent_->firstChild_;
  while (*link && *link != this) link = &(*link)->nextSibling_;
  if (*link) *link = nextSibling_;
  parent_ = nullptr;
  nextSibling_ = nullptr;
}

void TaskBase::finalDelete(TaskBase* task) {
  task->flags_ |= kFlagDetached;
  TaskBase* owner = task->owner_;
  if (owner) {
    // Compared before leaveOwner, which resets ownerId_ to 0. If the owner had id 7 at setOwner
    // and has since been given id 8, it is not told.
    const bool sameOwner = owner->id_ == task->ownerId_;
    task->leaveOwner();
    // The task has already left the owner's list but is not yet destroyed, so the callback can
    // still read it.
    if (sameOwner) owner->onOwnedTaskDeleted(task);
  }
  delete task;
}

void TaskBase::destroyChildren() {
  TaskBase* chain = firstChild_;
  if (!chain) return;
  // Post-order, the last sibling first: each child's subtree before the
  // child, and a child before the siblings that precede it. The chain is
  // taken off this task and reversed so that the walk needs neither
  // recursion over siblings (a flat list of thousands of tasks would overrun
  // a worker's stack) nor a search for each predecessor.
  firstChild_ = nullptr;
  TaskBase* reversed = nullptr;
  // Children A, B, C become C, B, A here and are destroyed in that order.
  while (chain) {
    TaskBase* next = chain->nextSibling_;
    chain->nextSibling_ = reversed;
    reversed = chain;
    chain = next;
  }
  while (reversed) {
    TaskBase* child = reversed;
    reversed = child->nextSibling_;
    child->nextSibling_ = nullptr;
    // With the parent link cleared, the child's destructor returns early from unlinkFromParent
    // instead of searching a list it has left.
    child->parent_ = nullptr;
    // Done before finalDelete so that the child is still a complete object when it hears of the
    // deletion of descendants it owns.
    child->destroyChildren();
    finalDelete(child);
  }
}

// ---- Virtual operations --------------------------------------------------------------

void TaskBase::suspend() { flags_ |= kFlagSuspended; }
void TaskBase::resume() { flags_ &= ~static_cast<std::uint32_t>(kFlagSuspended); }
void TaskBase::onOwnedTaskDeleted(TaskBase*) {}
bool TaskBase::isRoot() const { return false; }
bool TaskBase::query() { return true; }
void TaskBase::execute(float) {}
void TaskBase::postExecute(float) {}
void TaskBase::executePaused(float) {}
void TaskBase::postExecutePaused(float) {}
void TaskBase::draw(float) {}
void TaskBase::swap(float) {}

// ---- Lifetime -----------------------------------------------------------------------------

bool TaskBase::kill() {
  // Returning early keeps the countdown of the first kill; restarting it on each call could put
  // off the deletion without end.
  if (isDead()) return true;
  deleteCountdown_ = kDeleteCountdown;
  flags_ |= kFlagDead;
  return false;
}

void TaskBase::destroyNow() {
  kill();
  // Counts one delete pass for the children; those still left are destroyed by the destructor that
  // finalDelete runs.
  deleteDeadChildren();
  unlinkFromParent();
  finalDelete(this);
}

void TaskBase::setOwner(TaskBase* task) {
  if (!task) {
    leaveOwner();
    return;
  }
  // A task is on one owner's list at most, as both relations share the single nextOwned_ link; it
  // must leave the old list before joining this one.
  task->leaveOwner();
  task->owner_ = this;
  task->ownerId_ = id_;
  task->nextOwned_ = firstOwned_;
  firstOwned_ = task;
}

void TaskBase::leaveOwner() {
  if (owner_) {
    TaskBase** link = &owner_->firstOwned_;
    while (*link && *link != this) link = &(*link)->nextOwned_;
    if (*link) *link = nextOwned_;
  }
  owner_ = nullptr;
  ownerId_ = 0;
  nextOwned_ = nullptr;
}

void TaskBase::setFlag100(bool pauseRequested) {
  if (pauseRequested) {
    flags_ |= kFlagPauseRequest;
  } else {
    flags_ &= ~static_cast<std::uint32_t>(kFlagPauseRequest);
  }
}

// ---- Tree queries ---------------------------------------------------------------------------

bool TaskBase::areChildrenActive() const {
  for (const TaskBase* child = firstChild_; child; child = child->nextSibling_) {
    if (!child->isActive() || !child->areChildrenActive()) return false;
  }
  return true;
}

bool TaskBase::isAncestryActive() const {
  for (const TaskBase* task = parent_; task; task = task->parent_) {
    if (!task->isActive()) return false;
  }
  return true;
}

bool TaskBase::isDeadInTree() const {
  for (const TaskBase* task = this; task; task = task->parent_) {
    if (task->isDead()) return true;
  }
  return false;
}

// ---- Per-node steps of the walk ------------------------------------------------------------

void TaskBase::queryChildren() {
  const std::uint32_t budget = queryBudgetMs_;
  // The budget is tested after each child, so a pass handles at least one. With a budget of 5, a
  // first child that takes 8 ms is finished and its siblings wait for a later pass. Across the
  // wrap, start 0xFFFFFFFE and time 3 give 5 ms.
  const std::uint32_t start = budget ? timeGetTime() : 0;
  for (TaskBase* child = firstChild_; child; child = child->nextSibling_) {
    if (!child->isDead()) {
      // The walk goes on into the children of a task that is not yet active, so a parent's query
      // may wait for areChildrenActive. Suspension does not stop queries.
      if (!child->isActive() && child->query()) child->flags_ |= kFlagActive;
      child->queryChildren();
    }
    // Unsigned difference: the millisecond clock wraps.
    if (budget && timeGetTime() - start >= budget) break;
  }
}

void TaskBase::updatePauseFlags(bool inheritedPause) {
  for (TaskBase* child = firstChild_; child; child = child->nextSibling_) {
    if (child->flags_ & kFlagPauseRequest) {
      child->flags_ |= kFlagPauseMirror;
    } else {
      child->flags_ &= ~static_cast<std::uint32_t>(kFlagPauseMirror);
    }
    const bool paused = inheritedPause || (child->flags_ & kFlagPauseMirror) != 0;
    // Dead, suspended or inactive tasks keep their old kFlagPaused, yet the pause state is still
    // handed down to their children.
    if (!child->isDead() && !child->isSuspended() && child->isActive()) {
      if (paused) {
        child->flags_ |= kFlagPaused;
      } else {
        child->flags_ &= ~static_cast<std::uint32_t>(kFlagPaused);
      }
    }
    child->updatePauseFlags(paused);
  }
}

void TaskBase::runPhaseOnChild(TaskBase* /*parent*/, TaskBase* child, std::int32_t phase, float dt, bool recurse) {
  const float childDt = (child->options_ & kOptionTimeChannel) ? getTimeChannelDelta(child->timeChannel_) : dt;
  // Returning here also skips the recursion, so the whole subtree sits out the phase.
  if (child->isDead() || child->isSuspended() || !child->isActive()) return;
  const bool paused = child->isPaused();
  switch (phase) {
    case kPhaseExecute:
      if (paused) {
        child->executePaused(childDt);
      } else {
        child->execute(childDt);
      }
      break;
    case kPhasePostExecute:
      if (paused) {
        child->postExecutePaused(childDt);
      } else {
        child->postExecute(childDt);
      }
      break;
    case kPhaseDraw:
      child->draw(paused ? 0.0f : childDt);
      break;
    case kPhaseSwap:
      child->swap(childDt);
      break;
    default:
      break;
  }
  // Passes on dt, not childDt: a time channel applies to the task that selects it and is not
  // inherited by its children.
  if (recurse) runPhase(child, phase, dt);
}

void TaskBase::deleteDeadChildren() {
  TaskBase* previous = nullptr;
  TaskBase* child = firstChild_;
  while (child) {
    TaskBase* next = child->nextSibling_;
    if (child->isDead()) {
      // A countdown of 3 goes to 2, then 1, then 0, so the task is deleted in the third pass that
      // counts it. Passes do not descend into a dead task; its descendants go with it.
      --child->deleteCountdown_;
      if (child->deleteCountdown_ <= 0) {
        // Unlink here, where the predecessor is known, so the destructor
        // does not search the list again.
        if (previous) {
          previous->nextSibling_ = next;
        } else {
          firstChild_ = next;
        }
        child->parent_ = nullptr;
        child->nextSibling_ = nullptr;
        child->destroyChildren();
        finalDelete(child);
        child = next;
        continue;
      }
    } else {
      child->deleteDeadChildren();
    }
    // Reached only when child stays in the list; after a deletion previous must remain the last
    // surviving sibling.
    previous = child;
    child = next;
  }
}

}  // namespace ovn
