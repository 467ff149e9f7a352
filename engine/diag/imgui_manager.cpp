/*
 * Keeps the manager's state (tracked handle slots, a ring of log lines, a queue of node commands),
 * while its widget calls only report their label and return null. A handle is a caller's node
 * pointer whose address the manager tracks from storeHandle until releaseHandle. addCommand
 * records a node with the parent current at that moment, and executeCommand applies one such
 * record to the tree. The log and the queue each have their own lock; the display size and mouse
 * flags are atomics that work without an instance.
 */
#include "engine/diag/imgui_manager.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/core/memory.h"

namespace ovn {
namespace {

// Relaxed order is enough for these four: no other data is published through them.
std::atomic<float> displayWidth{0.0f};
std::atomic<float> displayHeight{0.0f};
std::atomic<bool> mouseWanted{false};
std::atomic<bool> mouseOverWindow{false};
ImguiManager::WidgetTrace widgetTrace = nullptr;

// What a widget call does: report its label, make no node.
ImguiNode* widget(const char* label) {
  // A null label reaches the trace as an empty text, so the trace need not test for null.
  if (widgetTrace) widgetTrace(label ? label : "");
  return nullptr;
}

// Takes node out of its place among its siblings and its parent.
void unlinkNode(ImguiNode* node) {
  if (node->parent) node->parent->removeChild(node);
  if (node->previous) node->previous->next = node->next;
  if (node->next) node->next->previous = node->previous;
}

}  // namespace

ImguiManager* ImguiManager::instance_ = nullptr;

void ImguiManager::setWidgetTrace(WidgetTrace trace) { widgetTrace = trace; }

void ImguiManager::createInstance() {
  if (instance_) return;
  // When this fails, instance_ stays null and a later call tries again.
  void* block = memory::allocate(sizeof(ImguiManager), kTag, 0);
  if (!block) return;
  instance_ = new (block) ImguiManager();
}

void ImguiManager::destroyInstance() {
  ImguiManager* manager = instance_;
  if (!manager) return;
  // Runs while instance_ is still set, because the destructor's releaseHandle does nothing without
  // an instance.
  manager->~ImguiManager();
  memory::release(manager);
  instance_ = nullptr;
}

ImguiManager::~ImguiManager() {
  // Comes before freeItems, since it searches trackedSlots_ for the slot.
  releaseHandle(&ownSlot_);
  trackedSlots_.freeItems();
  // The queued records go with the queue: nothing else owns them.
  thread::ScopedLock lock(commandLock_);
  // Frees the records alone; the nodes they name are not destroyed.
  for (ImguiAddCommand* command : commands_) memory::release(command);
  commands_.freeItems();
}

// ---- Handle slots ----

ImguiNode** ImguiManager::storeHandle(ImguiNode** slot, ImguiNode* node) {
  if (!slot) return slot;
  *slot = node;
  // A null node is stored but its slot is not tracked; without a manager nothing is tracked.
  if (node && instance_) instance_->trackSlot(slot);
  return slot;
}

ImguiNode** ImguiManager::storeHandleIfEmpty(ImguiNode** slot, ImguiNode* node) {
  // A filled slot keeps its node, so a repeated call does not replace it.
  if (!slot || *slot) return slot;
  return storeHandle(slot, node);
}

// Forgets the handle without destroying the node. With no manager the slot keeps its value.
void ImguiManager::releaseHandle(ImguiNode** slot) {
  if (!slot || !instance_) return;
  instance_->untrackSlot(slot);
  *slot = nullptr;
}

void ImguiManager::trackSlot(ImguiNode** slot) { trackedSlots_.push(slot); }

void ImguiManager::untrackSlot(ImguiNode** slot) {
  for (std::uint32_t i = 0; i < trackedSlots_.count(); ++i) {
    if (trackedSlots_[i] == slot) {
      trackedSlots_.eraseAt(i);
      return;
    }
  }
}

// ---- Node calls: no UI node exists ----

void ImguiManager::setNodeVisible(ImguiNode**, std::uint8_t) {}
void ImguiManager::clearChildren(ImguiNode**) {}
void ImguiManager::setSameLine(ImguiNode**, std::uint8_t, float, float) {}
void ImguiManager::setNodeColor(ImguiNode**, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void ImguiManager::setNodeSize(ImguiNode**, const Size*) {}

ImguiManager::Size* ImguiManager::getNodeSize(ImguiNode**, Size* out) {
  // Gives a default size, so that the caller does not read an unset one.
  if (out) *out = Size{};
  return out;
}

bool ImguiManager::isNodeVisible(ImguiNode**) { return false; }

// ---- Static display and mouse state ----

void ImguiManager::getDisplaySize(float& width, float& height) {
  width = displayWidth.load(std::memory_order_relaxed);
  height = displayHeight.load(std::memory_order_relaxed);
}

void ImguiManager::setDisplaySize(float width, float height) {
  displayWidth.store(width, std::memory_order_relaxed);
  displayHeight.store(height, std::memory_order_relaxed);
}

bool ImguiManager::wantsMouse() { return mouseWanted.load(std::memory_order_relaxed); }
bool ImguiManager::isMouseOverWindow() { return mouseOverWindow.load(std::memory_order_relaxed); }

void ImguiManager::setMouseFlags(bool wantsMouse, bool overWindow) {
  mouseWanted.store(wantsMouse, std::memory_order_relaxed);
  mouseOverWindow.store(overWindow, std::memory_order_relaxed);
}

// ---- Manager state ----

void ImguiManager::setCurrentParent(ImguiNode** slot) {
  // An empty handle leaves the current parent as it was, whereas addCommandAndEnter takes even a
  // null node.
  if (slot && *slot) currentParent_ = *slot;
}

// ---- The log ----

void ImguiManager::addLogLine(const char* text, std::uint32_t, std::int32_t value) {
  thread::ScopedLock lock(logLock_);
  // A requested clear takes effect here, so the old lines stay readable until the next one
  // arrives.
  if (clearLogPending_) {
    clearLogPending_ = 0;
    logCount_ = 0;
  }
  // The count runs on past kLogLines and the remainder picks the slot, so in a full ring the new
  // line replaces the oldest.
  LogLine& line = logLines_[logCount_ % kLogLines];
  std::uint64_t length = text ? std::strlen(text) : 0;
  // The terminator goes at index length, so text must hold kLogLineLength + 1 bytes.
  if (length > kLogLineLength) length = kLogLineLength;
  if (length) std::memcpy(line.text, text, length);
  line.text[length] = 0;
  line.value = value;
  ++logCount_;
}

void ImguiManager::requestLogClear() {
  thread::ScopedLock lock(logLock_);
  clearLogPending_ = 1;
}

// Counts the lines added since the last clear took effect, which may be more than getLogLine can
// return.
std::uint64_t ImguiManager::logCount() const {
  thread::ScopedLock lock(logLock_);
  return logCount_;
}

bool ImguiManager::getLogLine(std::uint64_t i, LogLine& out) const {
  thread::ScopedLock lock(logLock_);
  const std::uint64_t kept = logCount_ < kLogLines ? logCount_ : kLogLines;
  if (i >= kept) return false;
  // Index 0 is the oldest kept line: in a ring of 4 after 6 lines, kept is 4 and i = 0 reads slot
  // (6 - 4 + 0) % 4 = 2. The copy is made under the lock, so later lines do not change it.
  out = logLines_[(logCount_ - kept + i) % kLogLines];
  return true;
}

// ---- Node commands ----

ImguiNode* ImguiManager::addCommand(ImguiNode* node) {
  thread::ScopedLock lock(commandLock_);
  void* block = memory::allocateFrom(sizeof(ImguiAddCommand), ImguiAddCommand::kTag, memory::getCurrentAllocator());
  // Without memory nothing is queued, and the caller still gets its node back.
  if (!block) return node;
  // The parent is fixed now, so a later change of the current parent does not affect this command.
  commands_.push(new (block) ImguiAddCommand{node, ImguiAddCommand::kAdd, currentParent_});
  return node;
}

ImguiNode* ImguiManager::addCommandAndEnter(ImguiNode* node) {
  // Queued before the parent changes; the other way round the node would be its own parent.
  addCommand(node);
  currentParent_ = node;
  return node;
}

std::uint32_t ImguiManager::queuedCommandCount() const {
  thread::ScopedLock lock(commandLock_);
  return commands_.count();
}

// Applies one command to the tree; the record itself is not freed here.
void ImguiManager::executeCommand(ImguiAddCommand& command) {
  ImguiNode* node = command.node;
  ImguiNode* target = command.target;
  switch (command.kind) {
    case ImguiAddCommand::kAdd: {
      // A null target means the root; with no root either, the node is not added.
      ImguiNode* parent = target ? target : rootNode_;
      if (!node || !parent) return;
      parent->addChild(node);
      node->parent = parent;
      return;
    }
    case ImguiAddCommand::kBefore:
    case ImguiAddCommand::kAfter:
    case ImguiAddCommand::kInto:
    case ImguiAddCommand::kDelete:
      if (!node) return;
      // A move and a delete share this step, so the node leaves its old place before anything else
      // happens to it.
      unlinkNode(node);
      if (command.kind == ImguiAddCommand::kDelete) {
        node->destroy();
        // The record outlives the node, so its pointer is cleared.
        command.node = nullptr;
        return;
      }
      if (!target) return;
      if (command.kind == ImguiAddCommand::kBefore) {
        node->previous = target->previous;
        target->previous = node;
        node->next = target;
        node->parent = target->parent;
      } else if (command.kind == ImguiAddCommand::kAfter) {
        node->next = target->next;
        target->next = node;
        node->previous = target;
        node->parent = target->parent;
      } else {
        target->addChild(node);
      }
      return;
    case ImguiAddCommand::kExchange:
      if (!node || !target) return;
      // Swaps only the two block words; parent and sibling links stay, so each node keeps its
      // place in the tree.
      for (int i = 0; i < 2; ++i) {
        const std::uint64_t kept = node->block[i];
        node->block[i] = target->block[i];
        target->block[i] = kept;
      }
      return;
    case ImguiAddCommand::kCustom:
      if (node) node->custom(command);
      return;
    default:
      return;
  }
}

// ---- Widget calls ----

ImguiNode* ImguiManager::addWindow(const char* label, std::int32_t, std::int32_t, float, float, std::int32_t, std::uint8_t,
                                   float) {
  return widget(label);
}
ImguiNode* ImguiManager::addChildRegion(const char* label, std::int32_t, std::int32_t, std::uint8_t, std::int32_t, void*,
                                        void*) {
  return widget(label);
}
ImguiNode* ImguiManager::addHeader(const char* label) { return widget(label); }
ImguiNode* ImguiManager::addListBox(const char* label, float, float) { return widget(label); }
ImguiNode* ImguiManager::addText(const char* label) { return widget(label); }
// The float pointer is neither read nor written, so the caller's value stays as it is.
ImguiNode* ImguiManager::addFloatValue(const char* label, float*, float, float) { return widget(label); }
ImguiNode* ImguiManager::addListItem(const char* label, std::int32_t*, std::int32_t, float, float, ImguiCallback, void*,
                                     void*) {
  return widget(label);
}
// The callback is not kept, so nothing is ever called back through this widget.
ImguiNode* ImguiManager::addButton(const char* label, float, float, ImguiCallback, void*, void*) { return widget(label); }
ImguiNode* ImguiManager::addInputText(const char* label, char*, std::int32_t, float, float, ImguiCallback, void*) {
  return widget(label);
}
ImguiNode* ImguiManager::addCheckbox(const char* label, std::uint8_t*, ImguiCallback, void*) { return widget(label); }
ImguiNode* ImguiManager::addRadioButton(const char* label, std::int32_t*, std::int32_t, ImguiCallback, void*) {
  return widget(label);
}
ImguiNode* ImguiManager::addCombo(const char* label, std::int32_t*, const char* const*, std::int32_t, std::int32_t,
                                  ImguiCallback, void*) {
  return widget(label);
}
// The string table is not read; of all the arguments, only the label reaches the trace.
ImguiNode* ImguiManager::addListSelect(const char* label, std::int32_t*, const char* const*, std::int32_t, std::int32_t,
                                       ImguiCallback, void*) {
  return widget(label);
}
ImguiNode* ImguiManager::addDragInt(const char* label, std::int32_t*, std::int32_t, std::int32_t, std::int32_t,
                                    ImguiCallback, void*) {
  return widget(label);
}
ImguiNode* ImguiManager::addDragFloat(const char* label, float*, float, float, float, ImguiCallback, void*) {
  return widget(label);
}
ImguiNode* ImguiManager::addSliderInt(const char* label, std::int32_t*, std::int32_t, std::int32_t, const char*,
                                      ImguiCallback, void*) {
  return widget(label);
}
// The range is not applied: a value outside it is not clamped by this call.
ImguiNode* ImguiManager::addSliderFloat(const char* label, float*, float, float, const char*, ImguiCallback, void*) {
  return widget(label);
}

}  // namespace ovn
