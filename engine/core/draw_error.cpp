#include "engine/core/draw_error.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/core/error_message.h"

namespace ovn {
namespace {

std::atomic<DrawErrorEcho> drawErrorEcho{nullptr};

// The texts of the current scene. Both leak on purpose: a draw on another
// thread may still report while static objects are destroyed.
std::mutex& seenMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

// Looked up by view: a draw that meets a known error every frame
// allocates nothing.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

TextSet& seen() {
  static auto* texts = new TextSet;
  return *texts;
}

}  // namespace

void reportDrawError(const char* format, ...) {
  if (!format) return;
  static constexpr char kPrefix[] = "DrawError: ";
  constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
  char text[ErrorMessageEntry::kMaxLength + 1];
  std::memcpy(text, kPrefix, kPrefixLength + 1);
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(text + kPrefixLength, sizeof text - kPrefixLength, format, args);
  va_end(args);
  {
    std::lock_guard<std::mutex> lock(seenMutex());
    TextSet& texts = seen();
    if (texts.size() >= kMaxDrawErrorsPerScene || texts.find(std::string_view(text)) != texts.end()) return;
    texts.emplace(text);
  }
  if (DrawErrorEcho echo = drawErrorEcho.load()) echo(text);
  if (ErrorMessage* list = ErrorMessage::instance_) list->add(text, false, false);
}

void resetDrawErrors() {
  std::lock_guard<std::mutex> lock(seenMutex());
  seen().clear();
}

void setDrawErrorEcho(DrawErrorEcho echo) { drawErrorEcho.store(echo); }

}  // namespace ovn
