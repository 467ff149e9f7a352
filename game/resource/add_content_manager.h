#pragma once
// AddContentManager: the list of additional-content packs, folders under
// "resource/common/dlc/", read from the configuration table file
// "resource/common/dlc/content_config.bin". The application creates it at
// start-up (construction starts loading the file) and destroys it at
// shutdown; the boot sequence waits for the file (isLoading).
//
// Built so far: the singleton and the loading of its file. Parsing the
// "DLCConfig" table into contents, and the per-content queries the boot
// sequence walks (availability, value, folder path), come with the
// additional-content Part.
//
// Threads: start-up, the boot sequence and shutdown, on one thread.

#include "engine/core/keyed_table.h"

namespace vask {

class AddContentManager {
public:
  static constexpr const char* kConfigPath = "resource/common/dlc/content_config.bin";

  // Creates the singleton (tag "AddContentManager") when absent; returns it
  // (null only when memory runs out).
  static AddContentManager* createInstance();
  // Deletes the singleton (closing its file) and clears the pointer.
  static void destroyInstance();
  static AddContentManager* getInstance();

  virtual ~AddContentManager() = default;

  // The configuration file's loading: true while it loads and once more
  // after it finished.
  bool isLoading() { return config_.isLoading(); }
  const ovn::DbBinaryFile& config() const { return config_; }

private:
  AddContentManager();
  AddContentManager(const AddContentManager&) = delete;
  AddContentManager& operator=(const AddContentManager&) = delete;

  ovn::DbBinaryFile config_;
};

}  // namespace vask
