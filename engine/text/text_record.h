#pragma once
// TextRecord: the result of one text lookup in the text database: the
// entry of a loaded text file that the text came from (or the missing
// state), the text in two processed forms, where it waits for the player
// and what marks it holds.
//
// process runs the text pipeline: the source (an explicit text, the entry's
// text or "DUMMY TEXT") through the database's tag conversion table (the raw
// text), then every registered tag's conversion and the script parse (the
// plain text, tags dropped); the wait marks, "v_center", "skip" and the
// player-name tags are noted on the way. Binding an entry does not process
// it.
//
// The record never owns the entry or its file: both belong to the text
// database and stay valid while it exists. A record is used by one thread.

#include <cstdint>
#include <string_view>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"

namespace ovn {

struct TextDbFile;

class TextRecord {
public:
  // Size of one entry of a text file, in bytes.
  static constexpr std::uint32_t kEntrySize = 64;
  // The source text of a record without an entry.
  static constexpr const char16_t* kDummyText = u"DUMMY TEXT";
  // One wait mark: its position in the plain text (newlines not counted)
  // and in the source text (UTF-16 units).
  struct WaitPair {
    std::int32_t plainPosition;
    std::int32_t sourcePosition;
  };

  TextRecord() = default;
  virtual ~TextRecord() = default;

  // Clears, then binds entry (kEntrySize readable bytes) and its file (a
  // TextDbFile of the text database, or null: then the entry's strings read
  // as missing).
  void setEntry(const std::uint8_t* entry, const void* file);
  // Clears, then marks the record missing with the text "DUMMY TEXT" (the
  // key is not kept).
  void setDummy(std::uint32_t keyId);
  // Unbinds entry and file, empties both texts and the wait list, clears
  // the missing and skip flags.
  void clear();
  // Runs the text pipeline over text (NUL-terminated), or over the entry's
  // text when text is null.
  void process(const char16_t* text);

  bool hasEntry() const { return entry_ != nullptr; }
  bool isMissing() const { return missing_; }
  bool hasVCenter() const { return vCenter_; }
  bool hasSkip() const { return skip_; }
  // The raw text holds "<name/family>" or "<name/given>".
  bool hasPlayerName() const { return playerName_; }

  // The processed text (tags removed).
  const SimpleStringWide& getText() const { return text_; }
  void getText(SimpleStringWide& out) const { out = text_; }
  const SimpleStringWide& getText2() const { return text_; }
  // The source after the tag conversion table, tags kept.
  const SimpleStringWide& getRawText() const { return rawText_; }
  // The entry's stored UTF-16 text into out; "DUMMY TEXT" without an entry
  // or file.
  void getSourceText(SimpleStringWide& out) const;
  // The entry's key string and voice id; "DUMMY TEXT" without an entry or
  // file.
  const char* getKeyName() const;
  const char* getSecondKeyName() const;
  // The entry's key id; 0 without an entry.
  std::uint32_t getKeyId() const;

  // Entry values; the defaults without an entry: 0, -1, -1, 1, 1.
  std::uint32_t getEntryValue() const;
  // The line's character (i16 at byte 40, sign-extended).
  std::int32_t getParamId() const;
  std::int32_t getExtraValue() const;
  // 0..3 as stored, any other value 1.
  std::int32_t getDisplayMode() const;
  // 0..2 as stored, any other value 1.
  std::int32_t getSpeakingSlot() const;
  // Slot 0..2's character and value; -1 for another slot or without an
  // entry.
  std::int32_t getSlotCharaId(std::int32_t slot) const;
  std::int32_t getSlotValue(std::int32_t slot) const;

  const SimpleVector<WaitPair>& getWaitList() const { return waitList_; }
  // "<br>", "<h_center>" and newlines in the raw text, plus 1.
  std::int32_t countLines() const;
  // The same count over a text after the tag conversion table: a caller
  // that wants only the lines of a text runs no script parse for them.
  static std::int32_t countLinesOf(const SimpleStringWide& rawText);
  static std::int32_t countLinesOf(std::u16string_view rawText);

private:
  std::int32_t readI16(std::uint32_t offset) const;

  const std::uint8_t* entry_ = nullptr;
  const TextDbFile* file_ = nullptr;
  SimpleStringWide rawText_;
  SimpleStringWide text_;
  bool vCenter_ = false;
  bool skip_ = false;
  bool missing_ = false;
  bool playerName_ = false;
  SimpleVector<WaitPair> waitList_;
};

}  // namespace ovn
