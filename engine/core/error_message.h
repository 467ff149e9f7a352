#pragma once
// ErrorMessage: the engine's on-screen notice list.
//
// A fixed table of at most 64 short texts, each with a remaining display time
// (seconds) and a colour word. Any code may report a notice; once per frame
// update() hands every notice to the draw callback and then counts the times
// down, removing the notices whose time has run out. The list draws nothing
// itself: the application installs a callback that forwards notices to the
// debug overlay.
//
// Threads: reports may come from any thread (the resource loader reports
// load failures from its own threads) while another thread runs update(); a
// mutex of the list keeps them from overlapping. The draw callback runs on
// the updating thread with that mutex held: it may report notices itself
// (the mutex is re-entrant) but must not wait for another thread that may be
// reporting. drawCallback_ is stored directly, right after the list is made
// and before other threads report.

#include <cstdarg>
#include <cstdint>

#include "engine/core/thread.h"

namespace ovn {

// Called for each notice in use by ErrorMessage::update with the notice's
// text, its position in the list at the time of the call and its colour.
using ErrorMessageDrawCallback = void (*)(const char* text, std::uint32_t index, std::uint32_t color);

// One notice, a plain record copied by value.
struct ErrorMessageEntry {
  static constexpr std::uint64_t kMaxLength = 254;

  char text[256];        // NUL-terminated, at most kMaxLength characters
  float remainingTime;   // seconds until the notice expires
  std::uint32_t color;   // handed to the draw callback unchanged

  // Same length and same bytes, case-sensitive; text must not be null.
  bool equals(const char* other) const;
};

class ErrorMessage {
public:
  static constexpr std::uint64_t kCapacity = 64;
  static constexpr float kPlainTime = 10.0f;        // seconds
  static constexpr float kFormatTime = 2.0f;        // seconds
  static constexpr float kPermanentTime = 1.0e16f;  // never expires in practice
  static constexpr std::uint32_t kPlainColor = 0xFFFF0000u;
  static constexpr std::uint32_t kPermanentColor = 0xFFFF00FFu;
  static constexpr std::uint32_t kFormatColor = 0xFF00FFFFu;

  // The singleton; null outside create() .. destroy().
  static ErrorMessage* instance_;

  // Makes the singleton (tag "ErrorMessage", current allocator) unless it
  // exists. On exhausted memory instance_ stays null.
  static void create();
  // Destroys the singleton, if any, and nulls instance_.
  static void destroy();

  ErrorMessage() = default;
  ErrorMessage(const ErrorMessage&) = delete;
  ErrorMessage& operator=(const ErrorMessage&) = delete;

  // Reports a plain notice for 10 s in 0xFFFF0000, or with permanent set one
  // that never expires in 0xFFFF00FF. With unique set a notice whose text
  // equals one in use is dropped. A full list drops the report; texts are
  // cut to their first 254 characters. A null text is ignored. True when
  // the notice was listed, false when it was dropped.
  bool add(const char* text, bool unique, bool permanent);
  // printf-style notice for 2 s in 0xFF00FFFF; no uniqueness test.
  void addFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // printf-style notice in the given colour that never expires.
  void addFormatColored(std::uint32_t color, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Reports "LoadError: " and the path, or "LoadError: (NULL)" for a null or
  // empty path, as a plain notice, and hands the text to the load-error echo.
  void addLoadError(const char* path);

  // ---- Load errors reach the echo whether or not the list has room ----
  // Missing data must never go unreported: the files read while the program
  // starts (the system textures, the boot configuration, the pack table)
  // fail before the list exists, and a full list drops further notices. So
  // every load error is also handed to the echo, on the reporting thread
  // (any thread; the echo must be thread-safe). Set once at start-up; null
  // (the default) means none.
  using LoadErrorEcho = void (*)(const char* text);
  static void setLoadErrorEcho(LoadErrorEcho echo);
  // addLoadError on the list when it exists; otherwise only the echo.
  static void reportLoadError(const char* path);
  // Hands a load error the caller words itself ("LoadError: ..." with a
  // reason) to the echo; the caller adds it to the list as it likes.
  static void echoLoadError(const char* text);

  // Per-frame step; dt is the frame's delta time in seconds. Every notice in
  // use is drawn once, then counted down; a notice at 0 or less is removed.
  void update(float dt);
  // Removes the notice at position (later notices move up one place) and
  // returns position, where the next notice now is. Out of range: no change.
  std::uint64_t removeAt(std::uint64_t position);

  std::uint64_t count() const;
  bool isFull() const { return count() == kCapacity; }
  // Address of notice i (i below count()), or null. The record may move or
  // change when another thread reports or update() runs: read it on the
  // updating thread.
  const ErrorMessageEntry* entry(std::uint64_t i) const;

  // Installed by storing it directly; null means none.
  ErrorMessageDrawCallback drawCallback_ = nullptr;
  // Called once for each notice as it is listed, with its text, its
  // position and its colour, on the reporting thread (any thread) with the
  // list's mutex held; the same rules as the draw callback. Installed by
  // storing it directly, before other threads report; null means none.
  ErrorMessageDrawCallback listedCallback_ = nullptr;

private:
  void store(const char* text, float remainingTime, std::uint32_t color);
  void addFormatV(float remainingTime, std::uint32_t color, const char* format, std::va_list args);

  mutable thread::Mutex mutex_;
  std::uint64_t count_ = 0;
  ErrorMessageEntry entries_[kCapacity] = {};
};

}  // namespace ovn
