/*
 * Keeps input method state in memory: a composition, its attributes, clauses and cursor, and a
 * result string for each context. The setters store what getCompositionString later hands out as
 * raw bytes. Each window has at most one default context, created on first request, and a separate
 * association that callers may redirect. A single mutex guards the switches, both maps and the
 * contents of the contexts. Contexts live until reset, after which pointers to them must not be
 * used.
 */
#include "platform/ime/ime.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace platform::ime {

struct InputContext {
  std::u16string composition;
  std::vector<std::uint8_t> attributes;
  std::vector<std::uint32_t> clauses;
  std::int32_t cursor = 0;
  std::u16string result;
  bool open = false;
  std::uint32_t cancels = 0;
  std::uint32_t candidateCloses = 0;
};

namespace {

constexpr std::uint32_t kDefaultLayout = 0x04090409u;

struct State {
  std::mutex mutex;
  bool available = true;
  bool contextsAvailable = true;
  std::uint32_t layout = kDefaultLayout;
  // Owns the contexts. Each is allocated on its own, so its address stays the same as windows are
  // added.
  std::map<const platform::window::Window*, std::unique_ptr<InputContext>> defaults;
  // Does not own. A null value means the window was explicitly left without a context.
  std::map<const platform::window::Window*, InputContext*> associations;
};

State& state() {
  static State s;
  return s;
}

// A null buffer asks for the size; otherwise the result is the number of bytes copied. For 6 bytes
// of text, a null buffer gives 6 and a 4-byte buffer receives 4 and gives 4. No terminator is
// added.
std::int32_t copyBytes(const void* source, std::size_t size, void* buffer, std::uint32_t bytes) {
  if (!buffer) return static_cast<std::int32_t>(size);
  const std::size_t n = std::min<std::size_t>(size, bytes);
  // The data pointer of an empty vector may be null, which memcpy must not be given even for zero
  // bytes.
  if (n > 0) std::memcpy(buffer, source, n);
  return static_cast<std::int32_t>(n);
}

}  // namespace

bool isAvailable() {
  std::lock_guard lock(state().mutex);
  return state().available;
}

// Independent of setContextsAvailable: defaultContext consults only that other switch.
void setAvailable(bool available) {
  std::lock_guard lock(state().mutex);
  state().available = available;
}

void setContextsAvailable(bool available) {
  std::lock_guard lock(state().mutex);
  state().contextsAvailable = available;
}

std::uint32_t keyboardLayout() {
  std::lock_guard lock(state().mutex);
  return state().layout;
}

void setKeyboardLayout(std::uint32_t layout) {
  std::lock_guard lock(state().mutex);
  state().layout = layout;
}

InputContext* defaultContext(platform::window::Window* window) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // With contexts switched off, even a window that already has one gets null; the context itself
  // is kept and returned again once they are back on.
  if (!window || !s.contextsAvailable) return nullptr;
  auto& slot = s.defaults[window];
  if (!slot) {
    slot = std::make_unique<InputContext>();
    // Done only on creation. If the association is later set to null, another defaultContext call
    // returns the same context without associating it again.
    s.associations[window] = slot.get();
  }
  return slot.get();
}

InputContext* associateContext(platform::window::Window* window, InputContext* context) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // A window seen for the first time gets a null entry here, so the previous context returned is
  // null. Callers can pass that return value back later to restore the association.
  InputContext*& slot = s.associations[window];
  InputContext* previous = slot;
  slot = context;
  return previous;
}

InputContext* associatedContext(platform::window::Window* window) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.associations.find(window);
  return it == s.associations.end() ? nullptr : it->second;
}

// Replaces the four composition values together under the lock, so a reader of any one never sees
// it half written. They are stored as given, without being matched against each other; the result
// string is untouched.
void setComposition(InputContext* context, const std::u16string& text, const std::vector<std::uint8_t>& attributes,
                    const std::vector<std::uint32_t>& clauses, std::int32_t cursor) {
  if (!context) return;
  std::lock_guard lock(state().mutex);
  context->composition = text;
  context->attributes = attributes;
  context->clauses = clauses;
  context->cursor = cursor;
}

void setResult(InputContext* context, const std::u16string& text) {
  if (!context) return;
  std::lock_guard lock(state().mutex);
  context->result = text;
}

// String and clause lengths are in bytes, so a composition of 3 units reports 6. An empty value
// gives 0, whereas a null context or unknown index gives -1.
std::int32_t getCompositionString(InputContext* context, std::uint32_t index, void* buffer, std::uint32_t bytes) {
  if (!context) return -1;
  std::lock_guard lock(state().mutex);
  switch (index) {
    case kGcsCompStr:
      return copyBytes(context->composition.data(), context->composition.size() * sizeof(char16_t), buffer, bytes);
    case kGcsCompAttr:
      return copyBytes(context->attributes.data(), context->attributes.size(), buffer, bytes);
    case kGcsCompClause:
      return copyBytes(context->clauses.data(), context->clauses.size() * sizeof(std::uint32_t), buffer, bytes);
    case kGcsResultStr:
      return copyBytes(context->result.data(), context->result.size() * sizeof(char16_t), buffer, bytes);
    case kGcsCursorPos:
      // The position is the return value itself; buffer and bytes are ignored.
      return context->cursor;
    default:
      return -1;
  }
}

// Leaves the result string and the open state as they were, and counts the call even when there
// was nothing to cancel.
void cancelComposition(InputContext* context) {
  if (!context) return;
  std::lock_guard lock(state().mutex);
  context->composition.clear();
  context->attributes.clear();
  context->clauses.clear();
  context->cursor = 0;
  ++context->cancels;
}

void closeCandidate(InputContext* context) {
  if (!context) return;
  std::lock_guard lock(state().mutex);
  ++context->candidateCloses;
}

std::uint32_t cancelCount(InputContext* context) {
  if (!context) return 0;
  std::lock_guard lock(state().mutex);
  return context->cancels;
}

bool isOpen(InputContext* context) {
  if (!context) return false;
  std::lock_guard lock(state().mutex);
  return context->open;
}

void setOpen(InputContext* context, bool open) {
  if (!context) return;
  std::lock_guard lock(state().mutex);
  context->open = open;
}

void reset() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.available = true;
  s.contextsAvailable = true;
  s.layout = kDefaultLayout;
  // Cleared before the owning map, so no association outlives the context it points to.
  s.associations.clear();
  s.defaults.clear();
}

}  // namespace platform::ime
