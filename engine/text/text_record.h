#pragma once
// TextRecord: the result of one text lookup in the text database: the
// entry of a loaded text file that the text came from, or the missing
// (dummy) state when the key was not found.
//
// So far the record carries the binding and the entry values its readers
// ask for (the speaker character of a line, the key and the stored text);
// the processed texts, the wait list and the tag flags come with the text
// pipeline.
//
// The record never owns the entry or its file: both belong to the text
// database and stay valid while it exists. A record is used by one thread.

#include <cstdint>

namespace ovn {

class SimpleStringWide;
struct TextDbFile;

class TextRecord {
public:
  // Size of one entry of a text file, in bytes.
  static constexpr std::uint32_t kEntrySize = 64;

  TextRecord() = default;
  virtual ~TextRecord() = default;

  // Clears, then binds entry (kEntrySize readable bytes) and its file (a
  // TextDbFile of the text database, or null: then the entry's strings read
  // as missing).
  void setEntry(const std::uint8_t* entry, const void* file);
  // Clears, then marks the record missing (the key is not kept).
  void setDummy(std::uint32_t keyId);
  // Unbinds entry and file and clears the missing flag.
  void clear();

  bool hasEntry() const { return entry_ != nullptr; }
  bool isMissing() const { return missing_; }
  // The entry's line character (i16 at byte 40, sign-extended); -1
  // without an entry.
  std::int32_t getParamId() const;
  // The entry's key string; "DUMMY TEXT" without an entry or file.
  const char* getKeyName() const;
  // The entry's stored UTF-16 text into out; "DUMMY TEXT" without an entry
  // or file.
  void getSourceText(SimpleStringWide& out) const;
  // The processed text into out. No text runs through the text pipeline
  // yet, so it is the stored text ("DUMMY TEXT" without an entry or file).
  void getText(SimpleStringWide& out) const { getSourceText(out); }
  // The text holds the player's name and asks for the outline font; set by
  // the text pipeline's name tags (none yet).
  bool hasPlayerName() const { return playerName_; }

private:
  const std::uint8_t* entry_ = nullptr;
  const TextDbFile* file_ = nullptr;
  bool missing_ = false;
  bool playerName_ = false;
};

}  // namespace ovn
