#pragma once
// AddContentManager: the list of additional-content packs, folders under
// "resource/common/dlc/", read from the configuration table file
// "resource/common/dlc/content_config.bin". The application creates it at
// start-up (construction starts loading the file) and destroys it at
// shutdown; the boot sequence waits for the file (isLoading), parses it,
// refreshes every content and registers each available one by its path and
// value.
//
// The file's "DLCConfig" table holds one row per content: column 0 the
// folder name, column 1 the value handed to the boot sequence. Contents 0 to
// 79 are of kind 0, the later ones of kind 1. Queries by index check it
// against the contents (an index outside reads as -1, false or null).
//
// Threads: start-up, the boot sequence and shutdown, on one thread.

#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"

namespace vask {

class AddContentManager {
public:
  static constexpr const char* kConfigPath = "resource/common/dlc/content_config.bin";
  static constexpr const char* kTableName = "DLCConfig";
  // Contents from this index on are of kind 1.
  static constexpr std::int32_t kFirstKindOneIndex = 80;

  struct Content {
    std::uint64_t value = 0;       // the 8-byte cell of column 1
    const char* folder = nullptr;  // column 0's text, inside the loaded file
    std::uint8_t available = 0;
    std::int32_t kind = 0;
  };

  // Creates the singleton (tag "AddContentManager") when absent; returns it
  // (null only when memory runs out).
  static AddContentManager* createInstance();
  // Deletes the singleton (freeing its contents, closing its file) and
  // clears the pointer.
  static void destroyInstance();
  static AddContentManager* getInstance();

  virtual ~AddContentManager() = default;

  // The configuration file's loading: true while it loads and once more
  // after it finished.
  bool isLoading() { return config_.isLoading(); }
  // Reads the "DLCConfig" table into the contents, replacing any earlier
  // parse; no table (or no ready file) gives none.
  void parse();
  // Marks the content available (every listed content is).
  void refresh(std::int32_t index);
  // 80 for kind 1, 0 for any other kind.
  static std::int32_t getFirstIndexOfKind(std::int32_t kind) { return kind == 1 ? kFirstKindOneIndex : 0; }
  // The content's value; -1 outside the contents.
  std::int64_t getValue(std::int32_t index) const;
  // False outside the contents.
  bool isAvailable(std::int32_t index) const;
  // The content's kind; -1 outside the contents.
  std::int32_t getKind(std::int32_t index) const;
  // Writes "resource/common/dlc/<folder>" into buffer and returns it; null
  // (buffer emptied when it has room) outside the contents, for a content
  // without a folder name, or when the path does not fit: a cut path would
  // name another folder.
  char* getPath(std::int32_t index, char* buffer, std::uint64_t size) const;

  std::int32_t getContentCount() const { return static_cast<std::int32_t>(contents_.count()); }
  const ovn::DbBinaryFile& config() const { return config_; }

private:
  AddContentManager();
  AddContentManager(const AddContentManager&) = delete;
  AddContentManager& operator=(const AddContentManager&) = delete;

  const Content* content(std::int32_t index) const;

  ovn::SimpleVector<Content> contents_;
  ovn::DbBinaryFile config_;
};

}  // namespace vask
