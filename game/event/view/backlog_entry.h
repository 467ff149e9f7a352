#pragma once
// BacklogEntry: one line of the message backlog, as the backlog dialog keeps
// it, and the building of its row text.
//
// A line names its texts by the name ids of their keys in the text
// database; kinds: 1 a speaker's line, 2 a line without speaker (possibly
// shown only in part), 3 a line of several texts, 4 a chosen choice, 5 a
// line whose first text holds name and number placeholders.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <span>

#include "engine/core/simple_array.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"

namespace vask {

struct BacklogPlaceholder {
  enum Kind : std::int32_t { kCharaName = 0, kTargetName = 1, kClassName = 2, kNumber = 3, kNone = 4 };
  enum Colour : std::int32_t { kRed = 1, kBlue = 2, kGreen = 3 };
  std::int32_t kind = kNone;
  // The name id of the text that replaces the tag; for an uncoloured
  // number, the number itself.
  std::int32_t value = 0;
  std::int32_t colour = 0;
  std::uint8_t namePrefixed = 0;
};

struct BacklogEntry {
  enum Kind : std::int32_t { kSpeaker = 1, kPlain = 2, kMultiple = 3, kChoice = 4, kPlaceholders = 5 };
  static constexpr std::uint32_t kVoiceSize = 64;

  BacklogEntry();
  BacklogEntry(const BacklogEntry& other);
  BacklogEntry& operator=(const BacklogEntry& other);

  std::int32_t lineCount = 0;
  std::int32_t kind = kPlain;
  std::int32_t speaker = -1;
  std::uint8_t namePrefixed = 0;
  // The first text's voice cue, NUL-terminated; a cue that does not fit is
  // left out, never cut (a cut name would play another cue).
  char voice[kVoiceSize] = {};
  ovn::SimpleVector<std::int32_t> textIds;
  // A vector, not an array: an entry given a line with fewer placeholders
  // keeps its storage for the next line that has more.
  ovn::SimpleVector<BacklogPlaceholder> placeholders;
  // -1: the whole text; else how much of its source text was shown, in
  // UTF-16 units (a page's end in it, tags included).
  std::int32_t shownChars = -1;
  // Given by the log the entry is in, anew whenever its contents change:
  // two entries of one log with the same serial show the same row. 0 for
  // an entry no log has numbered.
  std::uint32_t serial = 0;
};

// BacklogLog: the backlog's lines, oldest first, at most a capacity of them.
// Once full, a new line takes the place of the oldest and the log's start
// moves on a place, so that no entry is moved or copied for it. Entry i is
// the i-th oldest. Indices are not checked.
class BacklogLog {
public:
  explicit BacklogLog(std::uint32_t capacity) : capacity_(capacity) { entries_.setGrowth(2.0f); }

  std::uint32_t count() const { return entries_.count(); }
  std::uint32_t capacity() const { return capacity_; }
  const BacklogEntry& operator[](std::uint32_t i) const { return entries_[slot(i)]; }
  BacklogEntry& operator[](std::uint32_t i) { return entries_[slot(i)]; }
  // A copy of entry under a new serial; the oldest goes first when full.
  void push(const BacklogEntry& entry);
  // A new serial for entry i, after a change to it.
  void renumber(std::uint32_t i) { (*this)[i].serial = nextSerial(); }
  // No entries (their slots are kept for the next lines); serials go on
  // from where they were, never given twice.
  void clear();

  class const_iterator {
  public:
    const_iterator(const BacklogLog* log, std::uint32_t at) : log_(log), at_(at) {}
    const BacklogEntry& operator*() const { return (*log_)[at_]; }
    const BacklogEntry* operator->() const { return &(*log_)[at_]; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_ && log_ == other.log_; }
    bool operator!=(const const_iterator& other) const { return !(*this == other); }

  private:
    const BacklogLog* log_;
    std::uint32_t at_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count()}; }
  // The entries in the order of their slots (the oldest need not be
  // first): for a walk over all of them that needs no order.
  std::span<const BacklogEntry> slots() const { return {entries_.data(), entries_.count()}; }

private:
  std::uint32_t slot(std::uint32_t i) const {
    const std::uint32_t n = entries_.count();
    const std::uint32_t at = start_ + i;
    return at >= n ? at - n : at;
  }
  std::uint32_t nextSerial() {
    if (++serial_ == 0) serial_ = 1;
    return serial_;
  }

  ovn::SimpleVector<BacklogEntry> entries_;
  std::uint32_t capacity_;
  // The slot of the oldest entry.
  std::uint32_t start_ = 0;
  std::uint32_t serial_ = 0;
};

// The key of the prefix shown before a flagged name.
inline constexpr const char* kBacklogNamePrefixKey = "SYS_PN_char_name_short_1005";
// The texts shown for an entry without text, and a name without a rule.
inline constexpr const char16_t* kBacklogNoText = u"no log textdata";
inline constexpr const char16_t* kBacklogNoName = u"no_name";

// From the first text: the speaker (its parameter id) for kinds other than
// 1, and the voice cue (none for kind 5). Nothing without a text database
// or a first text.
void completeBacklogEntry(BacklogEntry& entry);

// The entry's row text into out and its line count (at least 1 per text).
// Each text is its key's source text, cut for a shownChars other than -1 to
// that many units (a count past the text's end takes it whole); kind 5
// replaces each placeholder's tag once; every span from "{" to "}" goes.
// Empty without a text database or texts. Without countLines the lines are
// not counted (0).
std::int32_t buildBacklogRowText(const BacklogEntry& entry, ovn::SimpleStringWide& out, bool countLines = true);
// The line count buildBacklogRowText gives, without building the text.
std::int32_t countBacklogRowLines(const BacklogEntry& entry);

// The prefix text, followed by a blank for language index 1 or 15.
void appendBacklogNamePrefix(ovn::SimpleStringWide& out);

}  // namespace vask
