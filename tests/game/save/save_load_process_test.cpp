// The save process task over the in-memory save file: the start-up load and
// its results, a save with its messages, requests dropped while a process
// runs, the delete followed by a save, transfers that cannot start, and the
// slot copies of the image.
#include "game/save/save_load_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/app/message/message_system.h"
#include "game/save/save_storage.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

class SaveLoadProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    SaveStorage::instance().reset();
    messages_ = message::MessageSystem::create(&root_);
    messages_->subscribe(1, [this](const message::messageData& m) {
      if (m.code >= 41 && m.code <= 43) seen_.push_back({m.code, m.code == 43 ? m.data.intsA.at(0) : m.data.bools.at(0)});
    });
  }
  void TearDown() override {
    root_.destroyChildren();
    SaveStorage::instance().reset();
  }
  // Frames (messages delivered) until no process runs; the process is
  // active then.
  SaveLoadProcess* settle(SaveLoadProcess* process) {
    const int frames = ovn::test::framesWhile(&root_, [&] {
      messages_->dispatchImmediate(0.0f);
      messages_->dispatchMain(0.0f);
      return process->isBusy() || !process->isActive();
    });
    EXPECT_LT(frames, 100);
    return process;
  }
  struct Seen {
    std::int32_t code;
    std::int32_t value;
  };

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  std::vector<Seen> seen_;
};

TEST_F(SaveLoadProcessTest, StartUpLoadResults) {
  struct Case {
    bool file;
    std::int32_t readResult;
    std::int32_t lastResult;
  };
  // No file, good, service failure, bad checksum, other version.
  for (const Case c : {Case{false, 1, 2}, Case{true, 1, 1}, Case{true, 3, 4}, Case{true, 4, 4}, Case{true, 5, 3}}) {
    SaveStorage::instance().reset();
    if (c.file) {
      VaskUserData image;
      image.currentSlot().setDifficulty(3);
      image.finalize();
      SaveStorage::instance().write(image);
      SaveStorage::instance().setReadResult(c.readResult);
    }
    SaveLoadProcess* process = SaveLoadProcess::create(&root_);
    EXPECT_FALSE(process->isActive());
    settle(process);
    EXPECT_EQ(process->lastResult(), c.lastResult) << c.readResult;
    // Only a good file replaces the image.
    EXPECT_EQ(process->currentSlot().difficulty(), c.lastResult == 1 ? 3 : 0);
    // Only the process goes: the message system stays for the next case.
    process->kill();
    EXPECT_LT(ovn::test::framesWhile(&root_, [] { return SaveLoadProcess::getInstance() != nullptr; }), 100);
  }
  EXPECT_TRUE(seen_.empty());  // a load shows nothing
}

// The load checks the file's own bytes: the checksum first, then the version.
TEST_F(SaveLoadProcessTest, StartUpLoadRejectsABadChecksumOrAnotherVersion) {
  struct Case {
    const char* name;
    bool finalise;
    void (*spoil)(VaskUserData&);
    std::int32_t lastResult;
  };
  const Case cases[] = {
      {"not finalised", false, [](VaskUserData&) {}, 4},
      {"byte changed", true, [](VaskUserData& image) { image.bytes()[VaskUserData::kOptionsOffset + 100] ^= 1; }, 4},
      {"version 3, checksum recomputed", true,
       [](VaskUserData& image) {
         image.bytes()[8] = 3;
         const std::uint32_t crc = image.computeChecksum();
         std::memcpy(image.bytes() + VaskUserData::kChecksumOffset, &crc, 4);
       },
       3},
      {"tail padding changed", true, [](VaskUserData& image) { image.bytes()[VaskUserData::kImageSize - 1] = 7; }, 1},
  };
  for (const Case& c : cases) {
    SaveStorage::instance().reset();
    VaskUserData image;
    image.currentSlot().setDifficulty(3);
    if (c.finalise) image.finalize();
    c.spoil(image);
    SaveStorage::instance().write(image);
    SaveLoadProcess* process = settle(SaveLoadProcess::create(&root_));
    EXPECT_EQ(process->lastResult(), c.lastResult) << c.name;
    EXPECT_EQ(process->currentSlot().difficulty(), c.lastResult == 1 ? 3 : 0) << c.name;
    process->kill();
    EXPECT_LT(ovn::test::framesWhile(&root_, [] { return SaveLoadProcess::getInstance() != nullptr; }), 100);
  }
}

TEST_F(SaveLoadProcessTest, SaveWritesTheFileAndDropsRequestsWhileItRuns) {
  SaveLoadProcess* process = settle(SaveLoadProcess::create(&root_));
  process->currentSlot().setDifficulty(2);
  process->requestSave();
  EXPECT_TRUE(process->isBusy());
  process->requestDelete();  // dropped: the save still exists
  settle(process);
  EXPECT_EQ(process->lastResult(), 1);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].code, 41);
  EXPECT_EQ(seen_[1].code, 42);
  EXPECT_EQ(seen_[1].value, 1);
  VaskUserData file;
  ASSERT_EQ(SaveStorage::instance().read(file), 1);
  EXPECT_EQ(file.currentSlot().difficulty(), 2);
  EXPECT_EQ(file.version(), VaskUserData::kCurrentVersion);
  EXPECT_NE(file.currentSlot().timeStamp().year, 0);  // the save stamps the current slot
}

TEST_F(SaveLoadProcessTest, DeleteResetsTheImageAndSavesIt) {
  SaveLoadProcess* process = settle(SaveLoadProcess::create(&root_));
  process->currentSlot().setDifficulty(2);
  process->slot(4).setDifficulty(1);
  process->requestDelete();
  settle(process);
  EXPECT_EQ(process->currentSlot().difficulty(), 0);
  EXPECT_EQ(process->slot(4).difficulty(), 0);
  // The reset image was saved at once, without a request.
  EXPECT_TRUE(SaveStorage::instance().exists());
  EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(SaveLoadProcessTest, TransfersEndAtOnceWithoutAService) {
  SaveLoadProcess* process = settle(SaveLoadProcess::create(&root_));
  process->requestUpload(0);
  settle(process);
  EXPECT_EQ(process->lastResult(), 6);
  process->requestDownload(1);
  settle(process);
  EXPECT_EQ(process->lastResult(), 6);
  ASSERT_EQ(seen_.size(), 4u);  // upload: 41, 42 (0), 43 (7); download: 43 (7)
  EXPECT_EQ(seen_[1].value, 0);
  EXPECT_EQ(seen_[2].code, 43);
  EXPECT_EQ(seen_[2].value, 7);
  EXPECT_EQ(seen_[3].code, 43);
  EXPECT_FALSE(SaveStorage::instance().exists());
}

TEST_F(SaveLoadProcessTest, SlotCopiesStayInsideTheTenSlots) {
  SaveLoadProcess* process = settle(SaveLoadProcess::create(&root_));
  process->currentSlot().setDifficulty(3);
  process->storeSlot(9);
  process->storeSlot(10);
  process->slot(10).setDifficulty(2);  // the fallback record
  process->loadSlot(-1);
  EXPECT_EQ(process->slot(9).difficulty(), 3);
  EXPECT_EQ(process->currentSlot().difficulty(), 3);
  int calls = 0;
  process->withSlot([&](UserSlotData&) { ++calls; }, 10);
  EXPECT_EQ(calls, 0);
  process->stampSlot(10);
  process->stampSlot(9);
  EXPECT_NE(process->slot(9).timeStamp().year, 0);
  EXPECT_EQ(process->slot(0).timeStamp().year, 0);
}

}  // namespace
}  // namespace vask
