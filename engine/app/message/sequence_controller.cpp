/*
 * Runs the game's scenes one at a time as a small state machine that also pumps the message
 * queues. The holder owns the units; launchUnit turns one into a child task, and a finish request,
 * the poll of canEndUnit, the kill and the notice of the task's deletion lead through settling
 * back to idle, where onIdle can launch the next. Messages reach the controller and each
 * SequenceTask through their own subscriptions, so a dispatch inside execute can change the state
 * in mid-frame. The running unit's name and detail are mirrored in mutex-guarded buffers for other
 * threads.
 */
#include "engine/app/message/sequence_controller.h"

#include <cstring>

#include "engine/app/message/message_system.h"
#include "engine/core/draw_error.h"
#include "engine/core/memory.h"
#include "engine/core/thread.h"

namespace ovn {
namespace {

SequenceController* sequenceControllerInstance = nullptr;
// As a mask, -1 has all 32 bits set, so it shares a bit with every nonzero category.
constexpr std::int32_t kEveryCategory = -1;

// The running unit's name as other threads read it (the status line).
constexpr std::size_t kRunningNameBytes = 64;
thread::Mutex& runningNameMutex() {
  static thread::Mutex mutex;
  return mutex;
}
// Both buffers are read and written only under runningNameMutex; other threads read these copies,
// not currentUnitName_.
char runningName[kRunningNameBytes] = {};
char runningDetail[kRunningNameBytes] = {};

// A new unit starts without the previous one's detail.
void publishRunningName(const char* name) {
  thread::ScopedLock lock(runningNameMutex());
  // strncpy adds no terminator when the text fills the count, hence the explicit one: a
  // 70-character name keeps its first 63 characters and byte 63 becomes the terminator.
  std::strncpy(runningName, name ? name : "", kRunningNameBytes - 1);
  runningName[kRunningNameBytes - 1] = '\0';
  runningDetail[0] = '\0';
}

void copyUnder(char* out, std::size_t size, const char* text) {
  if (!out || size == 0) return;
  thread::ScopedLock lock(runningNameMutex());
  std::strncpy(out, text, size - 1);
  out[size - 1] = '\0';
}

}  // namespace

// ---- SequenceTask -------------------------------------------------------------------

SequenceTask::SequenceTask(TaskBase* parent, const char* name)
    : TaskBase(parent, name, 0, 0),
      subscription_(kEveryCategory, [this](const vask::message::messageData& m) { onMessage(m); }) {}

SequenceTask::~SequenceTask() = default;

// ---- SequenceUnitSimple -------------------------------------------------------------

void* SequenceUnitSimple::operator new(std::size_t size) {
  return memory::allocate(size, "SequenceUnitSimple", 0);
}
void SequenceUnitSimple::operator delete(void* block) { memory::release(block); }

// ---- SequenceHolder -----------------------------------------------------------------

void* SequenceHolder::operator new(std::size_t size) { return memory::allocate(size, "SequenceHolder", 0); }
void SequenceHolder::operator delete(void* block) { memory::release(block); }

SequenceHolder::SequenceHolder(const char* name) : name_(name) { units_.reserve(128); }

SequenceHolder::~SequenceHolder() {
  for (SequenceUnit* unit : units_) delete unit;
  units_.clear();
}

std::int32_t SequenceHolder::addUnit(const char* name, SequenceUnitSimple::Creator creator) {
  return addUnit(new SequenceUnitSimple(name, creator));
}

// Ids count up from 0 and are not reused: after adding units 0, 1 and 2 and removing 1, the next
// unit gets 3. An id the unit already had is overwritten.
std::int32_t SequenceHolder::addUnit(SequenceUnit* unit) {
  const std::int32_t id = nextId_++;
  unit->setId(id);
  units_.push(unit);
  return id;
}

SequenceUnit* SequenceHolder::findByName(const char* name) const {
  if (!name) return nullptr;
  for (SequenceUnit* unit : units_) {
    if (unit->name().equals(name)) return unit;
  }
  return nullptr;
}

SequenceUnit* SequenceHolder::findById(std::int32_t id) const {
  for (SequenceUnit* unit : units_) {
    if (unit->id() == id) return unit;
  }
  return nullptr;
}

// The index must be in range. Later units move down one place, so the callers return at once
// instead of continuing their loop.
bool SequenceHolder::removeAt(std::uint32_t index) {
  delete units_[index];
  units_.eraseAt(index);
  return true;
}

bool SequenceHolder::removeByName(const char* name) {
  if (!name) return false;
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    if (units_[i]->name().equals(name)) return removeAt(i);
  }
  return false;
}

bool SequenceHolder::removeById(std::int32_t id) {
  for (std::uint32_t i = 0; i < units_.count(); ++i) {
    if (units_[i]->id() == id) return removeAt(i);
  }
  return false;
}

// ---- SequenceController -------------------------------------------------------------

SequenceController::SequenceController(TaskBase* parent)
    : TaskBase(parent, "SequenceController", 0, 0),
      holder_(new SequenceHolder("main")),
      subscription_(kEveryCategory, [this](const vask::message::messageData& m) { handleMessage(m); }) {
  sequenceControllerInstance = this;
}

SequenceController::~SequenceController() {
  // The unit tasks are children: they go before the holder and the
  // subscription, while the controller is still whole.
  destroyChildren();
  // A controller constructed later takes over the instance pointer; the earlier one must then
  // leave the pointer and the published name alone.
  if (sequenceControllerInstance == this) {
    sequenceControllerInstance = nullptr;
    publishRunningName("");
  }
  delete holder_;
}

void SequenceController::copyRunningUnitName(char* out, std::size_t size) { copyUnder(out, size, runningName); }

void SequenceController::setRunningUnitDetail(const char* detail) {
  thread::ScopedLock lock(runningNameMutex());
  std::strncpy(runningDetail, detail ? detail : "", kRunningNameBytes - 1);
  runningDetail[kRunningNameBytes - 1] = '\0';
}

void SequenceController::copyRunningUnitDetail(char* out, std::size_t size) { copyUnder(out, size, runningDetail); }

SequenceController* SequenceController::getInstance() { return sequenceControllerInstance; }

void SequenceController::start() {
  if (!sequenceControllerInstance || sequenceControllerInstance->state_ != kStateIdle) return;
  // The state changes before the hook, so a start() called from within onStart returns at the
  // check above.
  sequenceControllerInstance->state_ = kStateSettling;
  sequenceControllerInstance->onStart();
}

bool SequenceController::query() {
  // Setup happens once, on the first call that finds the children active; later calls only ask
  // isReady.
  if (setUp_) return isReady();
  if (!areChildrenActive()) return false;
  setupUnits(holder_);
  if (holder_->count() > 0) settleFrames_ = kSettleFrames;
  onReady();
  setUp_ = true;
  return isReady();
}

void SequenceController::execute(float dt) {
  using vask::message::MessageSystem;
  // Runs before the switch reads state_: a code-6 message delivered here moves a running unit to
  // finishing, and this same frame already polls canEndUnit.
  if (MessageSystem* messages = MessageSystem::getInstance()) messages->dispatchImmediate(dt);
  switch (state_) {
    case kStateSettling:
      if (MessageSystem* messages = MessageSystem::getInstance()) messages->dispatchMain(dt);
      // Only exactly 0 ends the settling: a controller started with no units
      // (0 frames) keeps pumping.
      if (--settleFrames_ == 0) {
        // Idle is set before the hook so that a launchUnit inside onIdle can set the running state
        // without it being overwritten.
        state_ = kStateIdle;
        onIdle();
      }
      break;
    case kStateRunning:
      // Until the task is active, main-queue posts pile up in one write buffer, and those past its
      // 400 slots are dropped.
      if (current_ && current_->isActive()) {
        if (MessageSystem* messages = MessageSystem::getInstance()) messages->dispatchMain(dt);
      }
      // Called even while the task is not yet active, and also in the frame whose dispatch just
      // moved the state to finishing.
      if (current_) updateUnit(dt, current_);
      break;
    case kStateFinishing:
      // The frame that kills the task skips the main dispatch; posts wait in the queue until
      // settling begins.
      if (current_ && canEndUnit(current_)) {
        current_->kill();
        state_ = kStateReleasing;
      } else if (MessageSystem* messages = MessageSystem::getInstance()) {
        messages->dispatchMain(dt);
      }
      break;
    default:
      break;
  }
}

void SequenceController::onOwnedTaskDeleted(TaskBase* task) {
  // The hook runs first, while current_ and currentUnitName_ still describe the ended unit. The
  // lines after it overwrite the state and current_, so a launch belongs in onIdle, not here.
  onUnitDeleted(static_cast<SequenceTask*>(task));
  settleFrames_ = kSettleFrames;
  state_ = kStateSettling;
  current_ = nullptr;
  currentUnitName_.assign(nullptr, 0);
  if (sequenceControllerInstance == this) publishRunningName("");
}

void SequenceController::launchUnit(SequenceUnit* unit) {
  if (!unit) return;
  SequenceTask* task = unit->createTask(this);
  if (!task) return;
  current_ = task;
  currentUnitName_ = unit->name();
  // What the last scene could not draw is reported again when this one
  // meets it.
  resetDrawErrors();
  // Publishing clears the detail, so it comes before the hooks: a detail set in onLaunched
  // survives.
  if (sequenceControllerInstance == this) publishRunningName(currentUnitName_.c_str());
  onUnitLaunched(task);
  task->onLaunched();
  setOwner(task);
  // Set last, so a finishCurrent called from onUnitLaunched or onLaunched has no effect.
  state_ = kStateRunning;
}

void SequenceController::finishCurrent(std::int32_t result) {
  if (state_ != kStateRunning) return;
  // Leaving the running state before the hooks makes a repeated or nested request return above, so
  // onFinish runs once per launch.
  state_ = kStateFinishing;
  if (current_) {
    current_->onFinish(result);
    onUnitFinishing(current_);
  }
}

void SequenceController::handleMessage(const vask::message::messageData& message) {
  // Only the code is compared, whatever the category. The finish comes before onMessage, so the
  // derived controller's hook already sees the finishing state.
  if (message.code == kCodeFinishUnit) finishCurrent(message.data.intsA.at(0));
  onMessage(message);
}

}  // namespace ovn
