#pragma once
// The game databases over the real loader: memory files at their paths, no
// loader thread (the fixture runs the loader's passes between frames), the
// error list, and a root task for the tasks the lookups ask.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "game/database/game_databases.h"
#include "platform/file/file.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {

class DatabaseFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    loader_ = ovn::Loader::getInstance();
  }
  void TearDown() override {
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }

  void addFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path, bytes.data(), bytes.size());
  }
  void addRecordFile(const char* path, const std::vector<ovn::test::KeyedRecordTable>& tables) {
    addFile(path, ovn::test::writeKeyedRecordFile(10, tables).bytes);
  }
  void settle() {
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }
  // Runs a load step once a frame, the loader working in between, until it
  // reports ready; false when it never does.
  template <class Db>
  bool load(Db& db) {
    for (int frame = 0; frame < 1000; ++frame) {
      if (!db.updateLoading()) return true;
      settle();
    }
    return false;
  }
  // The boot's hero database step run to its end, the loader working in
  // between; false when it never ends or the data did not load.
  bool loadHeroData() {
    startDatabaseLoad();
    for (int frame = 0; frame < 1000; ++frame) {
      const bool loading = loadHeroDatabases();
      settle();
      if (!loading) return areHeroDatabasesLoaded();
    }
    return false;
  }
  std::uint64_t noticeCount() const {
    return ovn::ErrorMessage::instance_ ? ovn::ErrorMessage::instance_->count() : 0;
  }

  ovn::Loader* loader_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

}  // namespace vask::test
