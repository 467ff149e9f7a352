#pragma once
// TextDatabaseSystem: the text database singleton. Every text the game
// shows is looked up in it by the name id of its key.
//
// Least form so far: the singleton and the lookup that binds a TextRecord.
// No text file is read yet, so every key is missing (the record is the
// dummy record) and the database counts as loaded once created; the first
// creation leaves one notice on the error list. The text files, the tags,
// the conversion table and the forbidden-word list come with the text
// pipeline, which completes this class.
//
// Threads: created and destroyed by the boot and the shutdown on MainThread;
// lookups from the threads that walk the task tree once created.

#include <cstdint>

namespace ovn {

class SimpleStringWide;
class TextRecord;

class TextDatabaseSystem {
public:
  // Creates the singleton when absent (tag "TextDatabaseSystem::instance_",
  // heap 0); returns it.
  static TextDatabaseSystem* createInstance();
  static void destroyInstance();
  // The singleton, or null before creation and after destruction.
  static TextDatabaseSystem* instance();

  // Loaded: nothing is left to read (so far, at once).
  bool isLoaded() const { return true; }

  // Binds record to the entry of keyId and answers true; when no text file
  // holds the key, makes it the dummy record (missing) and answers false.
  bool getTextRecord(TextRecord& record, std::uint32_t keyId) const;
  // A text exists for the key.
  bool hasText(std::uint32_t keyId) const;
  // The processed text of the key into out; "DUMMY TEXT" when the key is
  // missing. plain: never wrapped in the outline-font tag.
  void getString(std::uint32_t keyId, SimpleStringWide& out, bool plain) const;

  // Counts up whenever the texts that hold name tags must be rebuilt (the
  // game task, when a save record becomes current).
  std::uint32_t changeCounter() const { return changeCounter_; }
  void incrementChangeCounter() { ++changeCounter_; }

private:
  TextDatabaseSystem() = default;
  ~TextDatabaseSystem() = default;
  TextDatabaseSystem(const TextDatabaseSystem&) = delete;
  TextDatabaseSystem& operator=(const TextDatabaseSystem&) = delete;

  std::uint32_t changeCounter_ = 0;
};

}  // namespace ovn
