#pragma once
// TextDatabaseSystem: the text database singleton. Every text the game
// shows is looked up in it by the name id of its key.
//
// The database holds the text files a loader hands over (addLoadedFile,
// each checked as a whole), finds a key's entry by a binary search over
// each file's sorted entry table (files in list order) and binds a
// TextRecord to it; hasText, getRawString and formatCharaNameKey give what
// the stage rules read. It reads no text file from disk and processes no
// text: getString answers "DUMMY TEXT" for every key, and a creation says so
// on the error list (kNotice, once while it is listed). It holds no language folder, tags,
// conversion table, forbidden-word list or downloadable texts.
//
// Text file (little-endian): a 28-byte header {u32 -, u32 entry count N,
// i32 entry table, key pool, voice pool, third pool, text pool offsets},
// then N 64-byte entries sorted by key id {u32 key offset, u32 voice offset,
// u32 third offset, u32 text offset, u32 key id, ..., i16 character id at
// 40, ...}; keys are NUL-terminated bytes, texts NUL-terminated UTF-16.
//
// Threads: created and destroyed by the boot and the shutdown on MainThread;
// files added and looked up from the thread that walks the task tree.

#include <cstddef>
#include <cstdint>

#include "engine/core/simple_vector.h"

namespace ovn {

class SimpleStringWide;
class TextRecord;

// One text file held by the database: its bytes (one tagged block, owned by
// the database) and the seven header words.
struct TextDbFile {
  static constexpr std::uint32_t kHeaderSize = 28;
  const std::uint8_t* bytes = nullptr;
  std::uint64_t size = 0;
  std::uint32_t header[7] = {};

  std::uint32_t entryCount() const { return header[1]; }
  // Entry i (below entryCount) of the entry table.
  const std::uint8_t* entry(std::uint32_t i) const;
  // The entry's key, NUL-terminated inside the file (checked when added).
  const char* keyOf(const std::uint8_t* entry) const;
  // The entry's text: its first byte and its length in UTF-16 units (the
  // bytes may be unaligned; checked when added).
  const std::uint8_t* textOf(const std::uint8_t* entry, std::uint64_t& units) const;
};

class TextDatabaseSystem {
public:
  // The notice each creation leaves on the error list.
  static constexpr const char* kNotice = "text database: no text files are read, every key answers \"DUMMY TEXT\"";

  // Creates the singleton when absent (tag "TextDatabaseSystem::instance_",
  // heap 0), leaving kNotice on the error list; returns it.
  static TextDatabaseSystem* createInstance();
  static void destroyInstance();
  // The singleton, or null before creation and after destruction.
  static TextDatabaseSystem* instance();

  // Loaded: nothing is left to read (at once: no file is read).
  bool isLoaded() const { return true; }

  // Takes a copy of a text file's bytes and appends it to the file list.
  // The whole file is checked first: the header, the entry table, and each
  // entry's key and text lying NUL-terminated inside the bytes; a file that
  // fails any check is not added (false).
  bool addLoadedFile(const std::uint8_t* bytes, std::uint64_t size);
  std::uint32_t fileCount() const { return files_.count(); }
  // The total entry count of all files.
  std::uint32_t getEntryCount() const { return entryCount_; }

  // The entry of keyId: the first file, in list order, whose binary search
  // finds an entry with that key id and a key string of that name id (a
  // stored id without its string goes on in the lower half). Both outputs
  // are -1 when nothing is found.
  bool findEntry(std::uint32_t keyId, std::int32_t& fileIndex, std::int32_t& entryIndex) const;
  // Binds record to the entry of keyId and answers true; when no file holds
  // the key, makes it the dummy record (missing) and answers false.
  bool getTextRecord(TextRecord& record, std::uint32_t keyId) const;
  // A text exists for the key.
  bool hasText(std::uint32_t keyId) const;
  // "DUMMY TEXT" into out for every key, held or missing: no text is
  // processed. plain (never wrapped in the outline-font tag) changes
  // nothing.
  void getString(std::uint32_t keyId, SimpleStringWide& out, bool plain) const;
  // The key's text as stored, tags kept, into out; empty when the key is
  // missing.
  void getRawString(std::uint32_t keyId, SimpleStringWide& out) const;
  // "SYS_PN_char_name_short_%04d" of charaId into buffer (cut to size - 1
  // characters); charaId -1 gives the key of 9999. Nothing for a null
  // buffer or size 0.
  static void formatCharaNameKey(std::int32_t charaId, char* buffer, std::size_t size);
  // getString of the character's short-name key (formatCharaNameKey).
  void getCharaNameShort(std::int32_t charaId, SimpleStringWide& out) const;

  // Removes the span from the first "{" through the first "}" after it,
  // both included, again and again until either is missing.
  static void removeBraces(SimpleStringWide& text);
  // The same for "<" through ">".
  static void removeTags(SimpleStringWide& text);
  // Whether text contains part (a null or empty part: false); text is
  // emptied either way.
  static bool containsAndClear(SimpleStringWide& text, const char16_t* part);

  // Counts up whenever the texts that hold name tags must be rebuilt (the
  // game task, when a save record becomes current).
  std::uint32_t changeCounter() const { return changeCounter_; }
  void incrementChangeCounter() { ++changeCounter_; }

private:
  TextDatabaseSystem() = default;
  ~TextDatabaseSystem();
  TextDatabaseSystem(const TextDatabaseSystem&) = delete;
  TextDatabaseSystem& operator=(const TextDatabaseSystem&) = delete;

  SimpleVector<TextDbFile> files_;
  std::uint32_t entryCount_ = 0;
  std::uint32_t changeCounter_ = 0;
};

}  // namespace ovn
