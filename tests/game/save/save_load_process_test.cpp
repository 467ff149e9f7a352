// The save process task over the store's remote storage: the start-up load
// and its results, a save with its messages and the file it leaves, a failed
// write and one whose completion never comes, requests dropped while a
// process runs, the delete followed by a save, transfers that cannot start,
// and the slot copies of the image.
#include "game/save/save_load_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/app/message/message_system.h"
#include "platform/clock/clock.h"
#include "tests/game/save/save_files.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

using test::readSaveFile;
using test::saveFileExists;
using test::writeSaveBytes;
using test::writeSaveFile;

class SaveLoadProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(&root_);
    messages_->subscribe(1, [this](const message::messageData& m) {
      if (m.code >= 41 && m.code <= 43) seen_.push_back({m.code, m.code == 43 ? m.data.intsA.at(0) : m.data.bools.at(0)});
    });
  }
  void TearDown() override {
    root_.destroyChildren();
    platform::clock::setManual(false);
  }
  // Frames (the store pumped, messages delivered) until no process runs; the
  // process is active then. Bounded in real time: a write that waits for its
  // time-out ends on the worker's own time.
  SaveLoadProcess* settle(SaveLoadProcess* process) {
    EXPECT_TRUE(ovn::test::eventually([&] {
      ovn::test::runExecuteFrame(&root_);
      test::pumpSaves();
      messages_->dispatchImmediate(0.0f);
      messages_->dispatchMain(0.0f);
      return !process->isBusy() && process->isActive();
    }));
    return process;
  }
  // Ends the task (the message system stays) for the next case.
  void end(SaveLoadProcess* process) {
    process->kill();
    EXPECT_LT(ovn::test::framesWhile(&root_, [] { return SaveLoadProcess::getInstance() != nullptr; }), 100);
  }
  static VaskUserData goodImage() {
    VaskUserData image;
    image.currentSlot().setDifficulty(3);
    image.finalize();
    return image;
  }
  struct Seen {
    std::int32_t code;
    std::int32_t value;
  };

  test::SaveFolder folder_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  std::vector<Seen> seen_;
};

// The load checks the file's own bytes: its size, the checksum and the
// magic, then the version; only a good file replaces the image, and a load shows nothing.
TEST_F(SaveLoadProcessTest, StartUpLoadResults) {
  struct Case {
    const char* name;
    bool file;
    bool finalise;
    void (*spoil)(VaskUserData&);
    std::size_t size;
    std::int32_t lastResult;
  };
  const Case cases[] = {
      {"no file", false, true, [](VaskUserData&) {}, VaskUserData::kImageSize, 2},
      {"good", true, true, [](VaskUserData&) {}, VaskUserData::kImageSize, 1},
      {"not finalised", true, false, [](VaskUserData&) {}, VaskUserData::kImageSize, 4},
      {"byte changed", true, true, [](VaskUserData& image) { image.bytes()[VaskUserData::kOptionsOffset + 100] ^= 1; },
       VaskUserData::kImageSize, 4},
      {"version 1, checksum recomputed", true, true,
       [](VaskUserData& image) {
         image.bytes()[8] = 1;
         const std::uint32_t crc = image.computeChecksum();
         std::memcpy(image.bytes() + VaskUserData::kChecksumOffset, &crc, 4);
       },
       VaskUserData::kImageSize, 3},
      {"other magic, checksum recomputed", true, true,
       [](VaskUserData& image) {
         std::memcpy(image.bytes(), "vaskSX", 6);
         const std::uint32_t crc = image.computeChecksum();
         std::memcpy(image.bytes() + VaskUserData::kChecksumOffset, &crc, 4);
       },
       VaskUserData::kImageSize, 4},
      {"magic's last byte set, checksum recomputed", true, true,
       [](VaskUserData& image) {
         image.bytes()[7] = 'x';
         const std::uint32_t crc = image.computeChecksum();
         std::memcpy(image.bytes() + VaskUserData::kChecksumOffset, &crc, 4);
       },
       VaskUserData::kImageSize, 4},
      // The last word is outside the checksum, but every writer leaves it
      // zero: a change there is damage too.
      {"tail padding changed", true, true, [](VaskUserData& image) { image.bytes()[VaskUserData::kImageSize - 1] = 7; },
       VaskUserData::kImageSize, 4},
      {"1,000 bytes", true, true, [](VaskUserData&) {}, 1000, 4},
      {"empty", true, true, [](VaskUserData&) {}, 0, 4},
  };
  for (const Case& c : cases) {
    platform::store::FileDelete(test::kSaveFilePath);
    if (c.file) {
      VaskUserData image;
      image.currentSlot().setDifficulty(3);
      if (c.finalise) image.finalize();
      c.spoil(image);
      ASSERT_TRUE(writeSaveBytes(image.bytes(), c.size)) << c.name;
    }
    SaveLoadProcess* process = SaveLoadProcess::create(&root_);
    EXPECT_FALSE(process->isActive());
    settle(process);
    EXPECT_EQ(process->lastResult(), c.lastResult) << c.name;
    EXPECT_EQ(process->currentSlot().difficulty(), c.lastResult == 1 ? 3 : 0) << c.name;
    end(process);
  }
  EXPECT_TRUE(seen_.empty());
}

// A task made after another has gone (in the block that one left) starts
// from a fresh image, whatever the last one's image and buffer held.
TEST_F(SaveLoadProcessTest, ATaskAfterAnotherStartsFromAFreshImage) {
  VaskUserData* good = new VaskUserData(goodImage());
  ASSERT_TRUE(writeSaveBytes(good->bytes(), VaskUserData::kImageSize));
  delete good;
  SaveLoadProcess* first = settle(SaveLoadProcess::create(&root_));
  ASSERT_EQ(first->lastResult(), 1);
  first->currentSlot().setPlayTime(PlayTime{7, 8, 9.0f});
  first->options().uploadValue = 77;
  first->requestSave();
  settle(first);
  end(first);
  platform::store::FileDelete(test::kSaveFilePath);

  SaveLoadProcess* second = settle(SaveLoadProcess::create(&root_));
  EXPECT_EQ(second->lastResult(), 2);
  const auto fresh = std::make_unique<VaskUserData>();
  const auto made = std::make_unique<VaskUserData>(second->image());
  test::clearPasswords(*fresh);
  test::clearPasswords(*made);
  EXPECT_EQ(std::memcmp(made->bytes(), fresh->bytes(), VaskUserData::kImageSize), 0);
  end(second);
}

TEST_F(SaveLoadProcessTest, SaveWritesTheFinalisedImageAndDropsRequestsWhileItRuns) {
  SaveLoadProcess* process = settle(SaveLoadProcess::create(&root_));
  process->currentSlot().setDifficulty(2);
  process->requestSave();
  EXPECT_TRUE(process->isBusy());
  process->requestDelete();  // dropped: the save still exists
  process->requestSave();    // dropped too
  settle(process);
  EXPECT_EQ(process->lastResult(), 1);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].code, 41);
  EXPECT_EQ(seen_[1].code, 42);
  EXPECT_EQ(seen_[1].value, 1);
  VaskUserData file;
  ASSERT_TRUE(readSaveFile(file));
  EXPECT_EQ(std::memcmp(file.bytes(), process->image().bytes(), VaskUserData::kImageSize), 0);
  EXPECT_EQ(file.currentSlot().difficulty(), 2);
  EXPECT_TRUE(file.isChecksumValid());
  EXPECT_NE(file.currentSlot().timeStamp().year, 0);  // the save stamps the current slot
  // A request after the save has gone starts a new one.
  process->requestSave();
  settle(process);
  EXPECT_EQ(seen_.size(), 4u);
}

TEST_F(SaveLoadProcessTest, FailedWritePostsFailureAndKeepsTheOldFile) {
  ASSERT_TRUE(writeSaveFile(goodImage()));
  SaveLoadProcess* process = settle(SaveLoadProcess::create(&root_));
  process->currentSlot().setDifficulty(1);
  platform::store::setFailWrite(true);
  process->requestSave();
  settle(process);
  EXPECT_EQ(process->lastResult(), 4);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].value, 0);
  VaskUserData file;
  ASSERT_TRUE(readSaveFile(file));
  EXPECT_EQ(file.currentSlot().difficulty(), 3);
}

TEST_F(SaveLoadProcessTest, SaveWhoseCompletionNeverComesFailsAfterTenSeconds) {
  SaveLoadProcess* process = settle(SaveLoadProcess::create(&root_));
  platform::clock::setManual(true);
  platform::store::setDropWriteCompletions(true);
  process->requestSave();
  for (int i = 0; i < 20; ++i) {
    ovn::test::runExecuteFrame(&root_, 1.0f / 30.0f);
    test::pumpSaves();
  }
  EXPECT_TRUE(process->isBusy());
  platform::clock::advanceNs(10'001'000'000LL);
  settle(process);
  EXPECT_EQ(process->lastResult(), 4);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].value, 0);
}

TEST_F(SaveLoadProcessTest, DeleteResetsTheImageAndSavesIt) {
  ASSERT_TRUE(writeSaveFile(goodImage()));
  SaveLoadProcess* process = settle(SaveLoadProcess::create(&root_));
  ASSERT_EQ(process->lastResult(), 1);
  process->slot(4).setDifficulty(1);
  process->requestDelete();
  settle(process);
  EXPECT_EQ(process->currentSlot().difficulty(), 0);
  EXPECT_EQ(process->slot(4).difficulty(), 0);
  // The reset image was saved at once, without a request.
  EXPECT_EQ(seen_.size(), 2u);
  VaskUserData file;
  ASSERT_TRUE(readSaveFile(file));
  EXPECT_EQ(file.currentSlot().difficulty(), 0);
  EXPECT_EQ(std::memcmp(file.bytes(), process->image().bytes(), VaskUserData::kImageSize), 0);
}

// The processes share one buffer: a delete after a save still starts from
// a fresh image, not from what the save left there (a loaded file's
// padding), and the image it leaves is the file.
TEST_F(SaveLoadProcessTest, ADeleteAfterASaveStartsFromAFreshImage) {
  VaskUserData image = goodImage();
  image.bytes()[VaskUserData::kOptionsOffset - 1] = 9;
  image.finalize();
  ASSERT_TRUE(writeSaveFile(image));
  SaveLoadProcess* process = settle(SaveLoadProcess::create(&root_));
  ASSERT_EQ(process->lastResult(), 1);
  ASSERT_EQ(process->image().bytes()[VaskUserData::kOptionsOffset - 1], 9);
  process->requestSave();
  settle(process);
  process->requestDelete();
  settle(process);
  EXPECT_EQ(process->lastResult(), 1);
  VaskUserData file;
  ASSERT_TRUE(readSaveFile(file));
  EXPECT_EQ(file.bytes()[VaskUserData::kOptionsOffset - 1], 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(file.bytes()), "vaskSD");
  EXPECT_EQ(std::memcmp(file.bytes(), process->image().bytes(), VaskUserData::kImageSize), 0);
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
  EXPECT_FALSE(saveFileExists());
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
