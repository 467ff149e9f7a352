#pragma once
// The fixture of the boots that go online: the store's hub listens on a
// socket of the test's own folder, served by a thread of its own, and the
// booted game finds it through the hub's environment variable. TearDown
// disconnects the game, stops the hub and joins its thread, and lets the
// next boot show the title's first run again.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <thread>

#include "game/database/tutorial.h"
#include "game/flow/title_task.h"
#include "game/save/user_slot_data.h"
#include "platform/input/virtual_board.h"
#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/matchmaking.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {

// The tutorial states of the online menu's first-visit tutorials set, at
// their places in the tutorial database: the record has seen them.
inline void markOnlineTutorialsSeen(UserSlotData& record) {
  const Tutorial* tutorials = Tutorial::getInstance();
  if (!tutorials) return;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(tutorials->entryCount()); ++i) {
    const TutorialEntry* entry = tutorials->findByIndex(i);
    for (const std::int32_t id : ovn::test::sample::kOnlineTutorials) {
      if (entry && entry->id == id) record.setTutorialState(i, 1);
    }
  }
}

class HubSampleTreeTest : public SampleTreeTest {
protected:
  void SetUp() override {
    SampleTreeTest::SetUp();
    path_ = hubDir_.join("hub.sock");
    ASSERT_TRUE(hub_.listen(path_));
    server_ = std::thread([this] { hub_.serve(); });
    ::setenv(platform::store::kHubSocketVariable, path_.c_str(), 1);
  }
  void TearDown() override {
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
    platform::store::disconnectHub();
    ::unsetenv(platform::store::kHubSocketVariable);
    hub_.stop();
    if (server_.joinable()) server_.join();
  }
  // A record whose profile is registered and whose multiplayer item is open
  // (SampleBoot::enterMainMenu's prepare), and which has seen the online
  // menu's first-visit tutorials: its top page takes keys from its first
  // frame.
  static void openMultiplayer(UserSlotData& record) {
    record.setProfileRegistered(true);
    record.setFlagAt(1, 1);
    markOnlineTutorialsSeen(record);
  }
  // The key held three frames and released three.
  static void tap(SampleBoot& boot, std::uint8_t key) {
    platform::input::board::setKey(key, true);
    boot.runUntil([] { return false; }, 3);
    platform::input::board::setKey(key, false);
    boot.runUntil([] { return false; }, 3);
  }

  ovn::test::TempDirectory hubDir_;
  std::string path_;
  platform::store::Hub hub_;
  std::thread server_;
};

}  // namespace vask::test
