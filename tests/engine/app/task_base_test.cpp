/*
 * Builds small trees of logging probes on one thread, drives them by hand through the query,
 * pause, phase and delete passes, and compares the shared log with the exact sequence expected. A
 * task has to answer a query with true before the phases call it, so the tests query first and
 * often clear the log before the part they measure. Deletion is either immediate, through
 * destroyNow and destroyChildren, or counted down over several delete passes after a kill. The log
 * is declared before the tree, and each test destroys its root at the end, because the probes
 * still write to the log from their destructors.
 */
#include "engine/app/task_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/timer.h"
#include "engine/core/date_time.h"
#include "platform/clock/clock.h"

namespace ovn {
namespace {

using Log = std::vector<std::string>;

// A task that writes every call it receives into a shared log, in order.
// Single-threaded walks only (the phases here run in order).
class Probe : public TaskBase {
public:
  Probe(TaskBase* parent, std::string name, Log* log, std::uint32_t options = 0, std::uint32_t mask = 0)
      : TaskBase(parent, "Probe", options, mask), name_(std::move(name)), log_(log) {}
  // Makes deletion visible in the log, so the order of destruction can be compared like any other
  // call. The log must therefore outlive the probe.
  ~Probe() override { write("deleted"); }

  // Advances the clock before answering, so that a pass with a time budget sees the query as
  // having taken that long. The step shows only while the clock is in manual mode. A false answer
  // keeps the task inactive, and it is asked again in the next pass.
  bool query() override {
    write("query");
    if (queryAdvanceMs_) platform::clock::advanceNs(static_cast<std::int64_t>(queryAdvanceMs_) * 1000000);
    return answer_;
  }
  void execute(float dt) override { write("execute", dt); }
  void postExecute(float dt) override { write("postExecute", dt); }
  void executePaused(float dt) override { write("executePaused", dt); }
  void postExecutePaused(float dt) override { write("postExecutePaused", dt); }
  void draw(float dt) override { write("draw", dt); }
  void swap(float dt) override { write("swap", dt); }
  // The cast holds because these tests give owners nothing but probes. It reads the owned task's
  // name, so the call has to come before that probe is destroyed; the expected logs check this by
  // listing the owner's entry ahead of the "deleted" one.
  void onOwnedTaskDeleted(TaskBase* task) override {
    write("owned " + static_cast<Probe*>(task)->name_ + " deleted");
  }

  bool answer_ = true;
  std::uint32_t queryAdvanceMs_ = 0;

private:
  void write(const std::string& what) {
    if (log_) log_->push_back(name_ + "." + what);
  }
  void write(const std::string& what, float dt) {
    char text[32];
    // %g drops trailing zeros and rounds to six significant digits, so 0.5f is logged as "(0.5)",
    // a zero delta as "(0)", and a float near 0.03 still matches the literal text "(0.03)".
    std::snprintf(text, sizeof(text), "(%g)", dt);
    write(what + text);
  }

  std::string name_;
  Log* log_;
};

// The tree takes charge of the probe: it goes with its parent or by a kill. One made without a
// parent has to be ended with destroyNow. A null log keeps a probe silent, which most tests use
// for the root.
Probe* makeProbe(TaskBase* parent, const char* name, Log* log, std::uint32_t options = 0) {
  return new ("Probe") Probe(parent, name, log, options);
}

// Runs query, the four phases in order and the delete pass over root's
// children, as one frame.
void runFrame(TaskBase* root, float dt) {
  // The query comes first, so a task that answers true now already runs in this frame's phases.
  // The pause flags follow, because they choose between the normal and the paused variant of a
  // call.
  root->queryChildren();
  root->updatePauseFlags(false);
  for (std::int32_t phase = TaskBase::kPhaseExecute; phase <= TaskBase::kPhaseSwap; ++phase) {
    TaskBase::runPhase(root, phase, dt);
  }
  // Each frame counts as one delete pass, which tests mixing runFrame with direct passes have to
  // include in their countdown.
  root->deleteDeadChildren();
}

// Keeps the entries that end in suffix, in their order. The match is case-sensitive:
// "execute(0.1)" selects "a.execute(0.1)" but not "a.postExecute(0.1)", whose E is a capital. The
// size check keeps the unsigned subtraction from wrapping on short entries.
Log only(const Log& log, const std::string& suffix) {
  Log result;
  for (const std::string& entry : log) {
    if (entry.size() >= suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0) {
      result.push_back(entry);
    }
  }
  return result;
}

TEST(TaskTree, ParentlessTaskIsDetachedAndChildrenAppendLast) {
  Log log;
  Probe* root = makeProbe(nullptr, "root", nullptr);
  // Equality, not a bit test: a fresh task without a parent carries the detached flag and nothing
  // else, while the child below starts with no flags at all.
  EXPECT_EQ(root->flags(), TaskBase::kFlagDetached);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(root->parallelPhase(), -1);
  EXPECT_EQ(root->id(), 0u);
  Probe* a = makeProbe(root, "a", &log);
  Probe* b = makeProbe(root, "b", &log);
  Probe* c = makeProbe(root, "c", &log);
  EXPECT_EQ(a->flags(), 0u);
  EXPECT_EQ(root->firstChild(), a);
  EXPECT_EQ(a->nextSibling(), b);
  EXPECT_EQ(b->nextSibling(), c);
  EXPECT_EQ(c->nextSibling(), nullptr);
  EXPECT_EQ(c->parent(), root);

  // Without this pass the children would not be active and the phase would call none of them. The
  // root is only the starting point of the walk and needs no query of its own.
  root->queryChildren();
  TaskBase::runPhase(root, TaskBase::kPhaseExecute, 0.5f);
  EXPECT_EQ(only(log, "execute(0.5)"), (Log{"a.execute(0.5)", "b.execute(0.5)", "c.execute(0.5)"}));
  root->destroyNow();
}

TEST(TaskTree, PhasesWalkDepthFirstWithTheVariantsOfPausedTasks) {
  Log log;
  Probe* root = makeProbe(nullptr, "root", nullptr);
  Probe* a = makeProbe(root, "a", &log);
  makeProbe(a, "a1", &log);
  makeProbe(root, "b", &log);
  root->queryChildren();
  log.clear();
  for (std::int32_t phase = TaskBase::kPhaseExecute; phase <= TaskBase::kPhaseSwap; ++phase) {
    TaskBase::runPhase(root, phase, 0.25f);
  }
  // One phase covers the whole tree before the next begins, and a parent comes before its
  // children: a, a1, then b.
  EXPECT_EQ(log, (Log{"a.execute(0.25)", "a1.execute(0.25)", "b.execute(0.25)", "a.postExecute(0.25)",
                      "a1.postExecute(0.25)", "b.postExecute(0.25)", "a.draw(0.25)", "a1.draw(0.25)", "b.draw(0.25)",
                      "a.swap(0.25)", "a1.swap(0.25)", "b.swap(0.25)"}));

  // A pause request on a pauses it and its subtree, not its sibling.
  a->setFlag100(true);
  // The request set on a reaches the paused flags only in this pass, which also carries it down to
  // a1.
  root->updatePauseFlags(false);
  EXPECT_TRUE(a->hasFlags(TaskBase::kFlagPauseMirror | TaskBase::kFlagPaused));
  EXPECT_TRUE(a->firstChild()->isPaused());
  EXPECT_FALSE(a->nextSibling()->isPaused());
  log.clear();
  for (std::int32_t phase = TaskBase::kPhaseExecute; phase <= TaskBase::kPhaseSwap; ++phase) {
    TaskBase::runPhase(root, phase, 0.25f);
  }
  // Drawing has no paused variant: paused tasks get the same draw call with a delta of 0, while
  // swap still receives the full 0.25.
  EXPECT_EQ(log, (Log{"a.executePaused(0.25)", "a1.executePaused(0.25)", "b.execute(0.25)",
                      "a.postExecutePaused(0.25)", "a1.postExecutePaused(0.25)", "b.postExecute(0.25)", "a.draw(0)",
                      "a1.draw(0)", "b.draw(0.25)", "a.swap(0.25)", "a1.swap(0.25)", "b.swap(0.25)"}));

  a->setFlag100(false);
  root->updatePauseFlags(false);
  EXPECT_FALSE(a->hasFlags(TaskBase::kFlagPauseMirror));
  EXPECT_FALSE(a->firstChild()->isPaused());
  root->destroyNow();
}

// Activity is kept per task, but a phase does not descend through an inactive one. So a1 can be
// active and still not run, until its parent answers true.
TEST(TaskTree, InactiveTaskHidesItsSubtreeButItsChildrenAreQueried) {
  Log log;
  Probe* root = makeProbe(nullptr, "root", nullptr);
  Probe* a = makeProbe(root, "a", &log);
  Probe* a1 = makeProbe(a, "a1", &log);
  a->answer_ = false;
  runFrame(root, 0.1f);
  runFrame(root, 0.1f);
  EXPECT_FALSE(a->isActive());
  EXPECT_TRUE(a1->isActive());
  // a is asked every frame; a1 only until it answered true; nothing runs.
  EXPECT_EQ(log, (Log{"a.query", "a1.query", "a.query"}));
  EXPECT_FALSE(root->areChildrenActive());
  EXPECT_FALSE(a1->isAncestryActive());

  a->answer_ = true;
  log.clear();
  runFrame(root, 0.1f);
  // Only a had to change its answer: a1 has been active since the first frame and runs as soon as
  // the walk can reach it.
  EXPECT_EQ(only(log, "execute(0.1)"), (Log{"a.execute(0.1)", "a1.execute(0.1)"}));
  EXPECT_TRUE(root->areChildrenActive());
  EXPECT_FALSE(a1->isAncestryActive());  // root itself never answered a query
  root->setFlags(TaskBase::kFlagActive);
  EXPECT_TRUE(a1->isAncestryActive());
  root->destroyNow();
}

// Suspension is separate from activity: the query pass still activates both tasks, yet the phases
// leave out a and everything below it.
TEST(TaskTree, SuspendedTaskIsQueriedAndPauseUpdatedButSkipsItsSubtree) {
  Log log;
  Probe* root = makeProbe(nullptr, "root", nullptr);
  Probe* a = makeProbe(root, "a", &log);
  Probe* a1 = makeProbe(a, "a1", &log);
  a->suspend();
  root->queryChildren();
  EXPECT_TRUE(a->isActive());
  EXPECT_TRUE(a1->isActive());

  a->setFlag100(true);
  root->updatePauseFlags(false);
  EXPECT_FALSE(a->isPaused());  // a suspended task keeps its paused flag
  EXPECT_TRUE(a1->isPaused());  // but its children are still updated

  log.clear();
  runFrame(root, 0.1f);
  // Each phase entry ends in a delta in parentheses, so the suffix ")" selects them all. An empty
  // result means that no phase reached a or a1.
  EXPECT_EQ(only(log, ")"), Log{});
  a->resume();
  EXPECT_FALSE(a->isSuspended());
  // The pause request made during the suspension is still set, so this frame's pause update now
  // marks a as well, and both run their paused variant.
  runFrame(root, 0.1f);
  EXPECT_EQ(only(log, "executePaused(0.1)"), (Log{"a.executePaused(0.1)", "a1.executePaused(0.1)"}));
  root->destroyNow();
}

TEST(TaskTree, TimeChannelOptionGivesTheTaskItsChannelAndItsChildrenThePassedDelta) {
  platform::clock::setManual(true);
  startPerformanceClock();
  Timer::create(30);
  Timer* timer = Timer::getInstance();
  platform::clock::advanceNs(40 * 1000000);
  timer->wait(true);
  timer->slowDownActive_ = true;
  timer->update();  // channel 0 = 0.04 x 0.75 = 0.03, channel 1 = 0.04

  Log log;
  Probe* root = makeProbe(nullptr, "root", nullptr);
  Probe* scaled = makeProbe(root, "scaled", &log, TaskBase::kOptionTimeChannel);
  makeProbe(scaled, "child", &log);
  Probe* unscaled = makeProbe(root, "unscaled", &log, TaskBase::kOptionTimeChannel);
  unscaled->setTimeChannel(1);
  root->queryChildren();
  log.clear();
  // The passed 0.5 differs from both channel values, so the log shows where each delta came from.
  // The child was made without the option and gets 0.5, although its parent got 0.03.
  TaskBase::runPhase(root, TaskBase::kPhaseExecute, 0.5f);
  EXPECT_EQ(log, (Log{"scaled.execute(0.03)", "child.execute(0.5)", "unscaled.execute(0.04)"}));

  timer->freezeRequest_ = true;
  // A freeze brings both channels to 0, but it does not touch the delta handed to runPhase, so the
  // child still sees 0.5.
  timer->update();
  log.clear();
  TaskBase::runPhase(root, TaskBase::kPhaseExecute, 0.5f);
  EXPECT_EQ(log, (Log{"scaled.execute(0)", "child.execute(0.5)", "unscaled.execute(0)"}));

  root->destroyNow();
  Timer::destroy();
  platform::clock::setManual(false);
}

TEST(TaskTree, KilledTaskIsDeletedByTheThirdDeletePassWithItsChildren) {
  Log log;
  Probe* root = makeProbe(nullptr, "root", nullptr);
  Probe* a = makeProbe(root, "a", &log);
  makeProbe(a, "a1", &log);
  Probe* b = makeProbe(root, "b", &log);
  root->queryChildren();

  // The first kill returns false and starts the countdown; a kill on a task that is already dead
  // returns true. The child gets only the dead-in-tree mark, as it goes together with its parent.
  EXPECT_FALSE(a->kill());
  EXPECT_TRUE(a->isDead());
  EXPECT_TRUE(a->firstChild()->isDeadInTree());
  EXPECT_FALSE(a->firstChild()->isDead());
  EXPECT_EQ(a->deleteCountdown(), TaskBase::kDeleteCountdown);
  root->deleteDeadChildren();
  EXPECT_TRUE(a->kill());  // a second kill keeps the countdown
  EXPECT_EQ(a->deleteCountdown(), 2);

  log.clear();
  runFrame(root, 0.1f);  // second pass
  // The dead subtree is still allocated but gets no calls. No query of b appears either, since b
  // answered true before the log was cleared.
  EXPECT_EQ(log, (Log{"b.execute(0.1)", "b.postExecute(0.1)", "b.draw(0.1)", "b.swap(0.1)"}));
  log.clear();
  root->deleteDeadChildren();  // third pass
  EXPECT_EQ(log, (Log{"a1.deleted", "a.deleted"}));
  EXPECT_EQ(root->firstChild(), b);
  EXPECT_EQ(b->nextSibling(), nullptr);
  root->destroyNow();
}

TEST(TaskTree, DestructionIsPostOrderLastSiblingFirst) {
  Log log;
  Probe* root = makeProbe(nullptr, "root", &log);
  Probe* a = makeProbe(root, "a", &log);
  makeProbe(a, "a1", &log);
  makeProbe(a, "a2", &log);
  Probe* b = makeProbe(root, "b", &log);
  makeProbe(b, "b1", &log);
  makeProbe(root, "c", &log);
  root->destroyChildren();
  // Children go before their parent and later siblings before earlier ones: c, then b1 and b, then
  // a2, a1 and a. The root logs too, but destroyChildren leaves it standing, so it has no entry
  // yet.
  EXPECT_EQ(log, (Log{"c.deleted", "b1.deleted", "b.deleted", "a2.deleted", "a1.deleted", "a.deleted"}));
  EXPECT_EQ(root->firstChild(), nullptr);
  root->destroyNow();
}

TEST(TaskTree, OwnerHearsOfDeletionOnlyWhileItsIdIsUnchanged) {
  Log log;
  Probe* root = makeProbe(nullptr, "root", nullptr);
  Probe* owner = makeProbe(root, "owner", &log);
  owner->setId(7);
  Probe* kept = makeProbe(root, "kept", &log);
  Probe* stale = makeProbe(root, "stale", &log);
  // The receiver becomes the owner of the argument. The owned task also records the owner's id at
  // this moment, here 7, and its deletion is reported only if the owner still has that id.
  owner->setOwner(kept);
  owner->setOwner(stale);
  EXPECT_EQ(kept->owner(), owner);
  EXPECT_EQ(kept->ownerId(), 7u);

  kept->kill();
  for (int i = 0; i < 3; ++i) root->deleteDeadChildren();
  EXPECT_EQ(log, (Log{"owner.owned kept deleted", "kept.deleted"}));

  owner->setId(8);  // the owner object now stands for something else
  stale->kill();
  log.clear();
  for (int i = 0; i < 3; ++i) root->deleteDeadChildren();
  EXPECT_EQ(log, (Log{"stale.deleted"}));

  Probe* released = makeProbe(root, "released", &log);
  owner->setOwner(released);
  // With null the call works on the receiver instead: it drops the receiver's own owner and
  // recorded id.
  released->setOwner(nullptr);
  EXPECT_EQ(released->owner(), nullptr);
  EXPECT_EQ(released->ownerId(), 0u);

  Probe* destroyed = makeProbe(nullptr, "destroyed", &log);
  owner->setOwner(destroyed);
  log.clear();
  // Immediate destruction tells the owner just as the counted delete pass does, even for a task
  // outside the tree.
  destroyed->destroyNow();
  EXPECT_EQ(log, (Log{"owner.owned destroyed deleted", "destroyed.deleted"}));
  root->destroyNow();
}

TEST(TaskTree, TasksOutlivingTheirOwnerForgetIt) {
  Log log;
  Probe* root = makeProbe(nullptr, "root", nullptr);
  Probe* owner = makeProbe(root, "owner", &log);
  Probe* other = makeProbe(root, "other", &log);
  Probe* inTree = makeProbe(root, "inTree", &log);
  Probe* detached = makeProbe(nullptr, "detached", &log);
  Probe* moved = makeProbe(root, "moved", &log);
  owner->setOwner(inTree);
  owner->setOwner(detached);
  owner->setOwner(moved);
  // The takeover must also detach moved from its first owner, or the deletion of that owner below
  // would clear the link to other.
  other->setOwner(moved);  // a second owner takes it over
  owner->kill();
  for (int i = 0; i < 3; ++i) root->deleteDeadChildren();
  EXPECT_EQ(log, (Log{"owner.deleted"}));
  for (Probe* task : {inTree, detached}) {
    EXPECT_EQ(task->owner(), nullptr);
    EXPECT_EQ(task->ownerId(), 0u);
  }
  EXPECT_EQ(moved->owner(), other);

  // Their own deletion reaches no owner, and the second owner still hears.
  log.clear();
  inTree->kill();
  moved->kill();
  for (int i = 0; i < 3; ++i) root->deleteDeadChildren();
  // The delete passes over root do not reach a task without a parent, so detached has to be
  // destroyed by hand.
  detached->destroyNow();
  EXPECT_EQ(log, (Log{"inTree.deleted", "other.owned moved deleted", "moved.deleted", "detached.deleted"}));
  root->destroyNow();
}

TEST(TaskTree, QueryPassStopsOnceItsBudgetIsSpent) {
  platform::clock::setManual(true);
  Log log;
  Probe* root = makeProbe(nullptr, "root", nullptr);
  // The budget is checked between queries: after a, 3 of the 5 ms are used and b is still asked,
  // even though its query then overruns to 6 ms.
  root->setQueryBudgetMs(5);
  for (const char* name : {"a", "b", "c"}) makeProbe(root, name, &log)->queryAdvanceMs_ = 3;
  root->queryChildren();
  // After b the clock stands 6 ms past the start: c waits for a later pass.
  EXPECT_EQ(log, (Log{"a.query", "b.query"}));
  log.clear();
  root->queryChildren();
  // Tasks that are already active are skipped and cost no time, so the second pass gets to c.
  EXPECT_EQ(log, (Log{"c.query"}));
  EXPECT_TRUE(root->areChildrenActive());

  root->setQueryBudgetMs(0);  // unlimited
  for (const char* name : {"d", "e", "f"}) makeProbe(root, name, &log)->queryAdvanceMs_ = 3;
  log.clear();
  root->queryChildren();
  EXPECT_EQ(log, (Log{"d.query", "e.query", "f.query"}));
  root->destroyNow();
  platform::clock::setManual(false);
}

TEST(TaskTree, DeadTasksAreNeitherQueriedNorRun) {
  Log log;
  Probe* root = makeProbe(nullptr, "root", nullptr);
  Probe* a = makeProbe(root, "a", &log);
  makeProbe(a, "a1", &log);
  a->kill();
  runFrame(root, 0.1f);
  // Killed before its first query, a is never asked, and neither is a1, unlike the child of a
  // merely inactive task. The frame's single delete pass does not finish the countdown, so no
  // "deleted" entry appears.
  EXPECT_EQ(log, Log{});
  root->destroyNow();
}

}  // namespace
}  // namespace ovn
