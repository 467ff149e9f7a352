// The actor state sender: one record per actor and frame (the latest post
// wins), the batch announced once per frame with 180118 and read through the
// actor manager, the double buffer, growth past 128 records, clearing, and
// readers that refuse what is not in the batch.
#include "game/actor/send_state_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask {
namespace {

using message::messageData;
using ovn::math::Vector4;
using test::RecordingActor;

// What the listener keeps of one announcement: category from the message itself, tag from its
// data, and the first two values of intsB as buffer and count.
struct Batch {
  std::int32_t category;
  std::int32_t tag;
  std::int32_t buffer;
  std::int32_t count;
};

class SendStateManagerTest : public test::ActorFixture {
protected:
  // The base fixture comes first because root_ and manager_ have to stand before the message
  // system and the sender are used. The sender is fetched here, not created, so a null one stops
  // the test at once.
  void SetUp() override {
    ActorFixture::SetUp();
    system_ = message::MessageSystem::create(root_);
    listener_ = std::make_unique<message::MessageSubscription>(512, [this](const messageData& m) {
      // Other codes may arrive under the same category, so the code is checked before anything
      // counts as a batch.
      if (m.code == sendStateManager::kMessageCode) {
        batches_.push_back({m.category, m.data.tag, m.data.intsB.at(0), m.data.intsB.at(1)});
      }
    });
    sender_ = sendStateManager::getInstance();
    ASSERT_NE(sender_, nullptr);
  }
  void TearDown() override {
    // The callback writes to batches_ through this, so the subscription is dropped while the
    // fixture and the task tree are still whole.
    listener_.reset();
    ActorFixture::TearDown();
  }
  // The sender's post-execute, then the message dispatch.
  void endFrame() {
    // postExecute announces what was gathered and dispatchMain then delivers it, so batches_ is up
    // to date when endFrame returns. In the other order a test would see its batch one frame late.
    sender_->postExecute(kFrame);
    system_->dispatchMain(kFrame);
  }
  ActorStateRecord read(std::int32_t buffer, std::int32_t index) {
    ActorStateRecord record;
    // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. On a
    // refusal the caller gets the default record and the message names the buffer and index.
    EXPECT_TRUE(manager_->getStateRecord(buffer, index, record)) << buffer << " " << index;
    return record;
  }

  static constexpr float kFrame = 1.0f / 30.0f;
  message::MessageSystem* system_ = nullptr;
  std::unique_ptr<message::MessageSubscription> listener_;
  sendStateManager* sender_ = nullptr;
  std::vector<Batch> batches_;
};

TEST_F(SendStateManagerTest, TwoPostsOfOneActorInAFrameLeaveTheSecond) {
  RecordingActor* actor = make(ActorBase::kCategoryHero, "POSTER");
  actor->setCharaId(7);
  actor->setPosition(Vector4{1, 2, 3, 0});
  actor->postState(false, false);
  actor->setPosition(Vector4{4, 5, 6, 0});
  actor->setRotation(Vector4{0, 0.5f, 0, 0});
  actor->postState(true, true);
  // The second actor shows that replacing a record does not cost a slot: three posts by two names
  // must be announced as a count of 2.
  make(ActorBase::kCategoryMob, "OTHER")->postState(false, true);
  endFrame();

  ASSERT_EQ(batches_.size(), 1u);
  EXPECT_EQ(batches_[0].category, 512);
  EXPECT_EQ(batches_[0].tag, 0);
  EXPECT_EQ(batches_[0].buffer, 0);
  EXPECT_EQ(batches_[0].count, 2);
  // POSTER keeps index 0, the slot of its first post, while position, rotation and flags are those
  // of the second.
  const ActorStateRecord first = read(0, 0);
  EXPECT_EQ(first.nameHash, actor->getNameHash());
  EXPECT_EQ(first.charaId, 7);
  EXPECT_EQ(first.position.y, 5.0f);
  EXPECT_EQ(first.rotation.y, 0.5f);
  EXPECT_EQ(first.playerFlag, 1);
  EXPECT_EQ(first.padControlled, 1);
  ActorStateRecord other;
  ASSERT_TRUE(manager_->findStateRecord(0, ovn::crc32String("OTHER"), other));
  // OTHER never had a character id set, and -1 is what its record carries then.
  EXPECT_EQ(other.charaId, -1);
  EXPECT_EQ(other.padControlled, 1);
  EXPECT_EQ(sender_->getCurrentBuffer(), 1);

  // The announced batch stays readable while the next one gathers.
  actor->postState(false, false);
  // This post has position.y 5 as well, but it lands in buffer 1. Buffer 0 keeps its two records,
  // and buffer 1 holds just the new one.
  EXPECT_EQ(read(0, 0).position.y, 5.0f);
  EXPECT_EQ(sender_->getRecordCount(1), 1u);
}

// The index by name and the first flagged records follow every post: posts
// that take a flag away from the first holder, give it to an earlier one
// or repeat a record, over two frames of the double buffer. Each answer is
// the one a walk of the batch gives.
TEST_F(SendStateManagerTest, TheFirstFlaggedRecordsAndNamesFollowEveryPost) {
  struct Post {
    std::uint32_t name;
    bool player;
    bool pad;
  };
  // The slow reference answer: it goes through the batch from index 0 until getStateRecord
  // refuses, and returns the first name whose flag is set. The 64-bit result leaves -1 free to
  // mean none, since a 32-bit hash cannot widen to it.
  const auto walkFirst = [&](std::int32_t buffer, bool pad) {
    ActorStateRecord r;
    for (std::int32_t i = 0; manager_->getStateRecord(buffer, i, r); ++i) {
      if (pad ? r.padControlled != 0 : r.playerFlag != 0) return static_cast<std::int64_t>(r.nameHash);
    }
    return std::int64_t{-1};
  };
  // Takes the record by reference, so it is read after the find call has filled it, whichever
  // argument is evaluated first.
  const auto answer = [&](bool found, const ActorStateRecord& r) {
    return found ? static_cast<std::int64_t>(r.nameHash) : std::int64_t{-1};
  };
  // In the first frame the first player goes none, 2, 2, 2, 3, 1, 1, none, none. Clearing 2 hands
  // the place to 3, and flagging 1 takes it back to an earlier slot. The pad holder starts as 3
  // and passes to 4 when 3 is posted without flags.
  const Post frames[2][9] = {
      {{1, false, false}, {2, true, false}, {3, true, true}, {4, false, true}, {2, false, false},
       {1, true, false}, {3, false, false}, {1, false, false}, {5, false, false}},
      {{7, false, true}, {8, true, false}, {7, false, false}, {8, true, true}, {9, true, true},
       {8, false, false}, {9, false, false}, {7, false, false}, {7, true, true}},
  };
  for (std::int32_t frame = 0; frame < 2; ++frame) {
    // Read before the posts, because endFrame flips the current buffer and the lookups below need
    // the one being filled.
    const std::int32_t buffer = sender_->getCurrentBuffer();
    for (const Post& post : frames[frame]) {
      ActorStateRecord record;
      record.nameHash = post.name;
      record.playerFlag = post.player ? 1 : 0;
      record.padControlled = post.pad ? 1 : 0;
      // Team carries the name and the player flag, so a stale record shows: name 2 is posted with
      // 21 and later with 20, and the lookup must return 20.
      record.team = static_cast<std::int32_t>(post.name) * 10 + (post.player ? 1 : 0);
      manager_->postState(record);
      ActorStateRecord found;
      EXPECT_EQ(answer(manager_->findPlayerState(found, buffer), found), walkFirst(buffer, false)) << post.name;
      EXPECT_EQ(answer(manager_->findPadControlledState(found, buffer), found), walkFirst(buffer, true)) << post.name;
      ASSERT_TRUE(manager_->findStateRecord(buffer, post.name, found));
      EXPECT_EQ(found.team, record.team);
    }
    endFrame();
  }
  // The second frame's three names stay readable; the first frame's buffer
  // was emptied for the next frame, its names forgotten.
  const std::int32_t current = sender_->getCurrentBuffer();
  // There are two buffers, 0 and 1, so the other one is 1 minus the current. Two flips have made 0
  // current again and left the second frame in 1.
  const std::int32_t announced = 1 - current;
  EXPECT_EQ(sender_->getRecordCount(announced), 3u);
  EXPECT_EQ(sender_->getRecordCount(current), 0u);
  ActorStateRecord found;
  EXPECT_TRUE(manager_->findStateRecord(announced, 8, found));
  EXPECT_FALSE(manager_->findStateRecord(current, 1, found));
  ActorStateRecord record;
  record.nameHash = 1;
  manager_->postState(record);
  EXPECT_EQ(sender_->getRecordCount(current), 1u);
  // The new record has no flag, so a holder found here could only be left over from the frame that
  // used this buffer before.
  EXPECT_FALSE(manager_->findPlayerState(found, current));
  EXPECT_FALSE(manager_->findStateRecord(current, 5, found));
}

TEST_F(SendStateManagerTest, AFrameWithoutPostsSendsNothingAndDoesNotFlip) {
  endFrame();
  EXPECT_TRUE(batches_.empty());
  EXPECT_EQ(sender_->getCurrentBuffer(), 0);
  make()->postState(false, false);
  endFrame();
  // This frame has no post, so neither the batch count nor the current buffer may move on from
  // what the frame before it left.
  endFrame();
  ASSERT_EQ(batches_.size(), 1u);
  EXPECT_EQ(sender_->getCurrentBuffer(), 1);
}

TEST_F(SendStateManagerTest, ABatchPastItsReserveGrowsAndIsAnnouncedWhole) {
  EXPECT_EQ(sender_->getCapacity(0), sendStateManager::kReservedRecords);
  // One record more than the reserve of 128. The names must differ, since a repeated name would
  // replace a record and the batch would never grow.
  for (std::uint32_t i = 0; i < 129; ++i) {
    ActorStateRecord record;
    record.nameHash = i + 1;
    manager_->postState(record);
  }
  EXPECT_EQ(sender_->getCapacity(0), 256u);
  endFrame();
  ASSERT_EQ(batches_.size(), 1u);
  EXPECT_EQ(batches_[0].buffer, 0);
  EXPECT_EQ(batches_[0].count, 129);
  EXPECT_EQ(read(0, 128).nameHash, 129u);

  // Two frames later buffer 0 is current again: emptied, its storage kept.
  manager_->postState(ActorStateRecord{});
  endFrame();
  EXPECT_EQ(sender_->getRecordCount(0), 0u);
  EXPECT_EQ(sender_->getCapacity(0), 256u);
}

TEST_F(SendStateManagerTest, AfterClearTheNextBatchIsBufferZero) {
  make()->postState(false, false);
  endFrame();
  // B is gathered in buffer 1 and dropped by the reset before any endFrame, so it is never
  // announced. Without the reset, C would join it there and the second batch would be buffer 1
  // with a count of 2.
  make(ActorBase::kCategoryMob, "B")->postState(false, false);
  manager_->resetForStage();  // clears the sender
  EXPECT_EQ(sender_->getRecordCount(0), 0u);
  EXPECT_EQ(sender_->getRecordCount(1), 0u);
  make(ActorBase::kCategoryMob, "C")->postState(false, false);
  endFrame();
  ASSERT_EQ(batches_.size(), 2u);
  EXPECT_EQ(batches_[1].buffer, 0);
  EXPECT_EQ(batches_[1].count, 1);
}

TEST_F(SendStateManagerTest, ReadersRefuseWhatIsNotInTheBatch) {
  make()->postState(false, false);
  endFrame();
  ActorStateRecord record;
  // A marker value: a refused read must leave the caller's record alone, which the last check
  // confirms.
  record.charaId = 99;
  // Index 1 is one past the only record, buffer 1 exists but is empty, and 2, -1 and 0x7FFFFFFF
  // are not buffers at all. The first pair fixes the element type for the braces after it.
  for (auto [buffer, index] : {std::pair{0, 1}, {0, -1}, {1, 0}, {2, 0}, {-1, 0}, {0x7FFFFFFF, 0}}) {
    EXPECT_FALSE(manager_->getStateRecord(buffer, index, record)) << buffer << " " << index;
  }
  EXPECT_FALSE(manager_->findStateRecord(2, make()->getNameHash(), record));
  EXPECT_FALSE(manager_->findStateRecord(0, 12345, record));
  EXPECT_EQ(record.charaId, 99);  // untouched
}

TEST_F(SendStateManagerTest, SuspendedActorsAndActorsWithoutAMessageSystemPostNothing) {
  RecordingActor* actor = make();
  actor->suspend();
  actor->postState(false, false);
  EXPECT_EQ(sender_->getRecordCount(0), 0u);
  // Resumed first, so that the second refusal can come only from the missing message system.
  actor->resume();
  system_->destroyNow();
  actor->postState(false, false);
  EXPECT_EQ(sender_->getRecordCount(0), 0u);
}

}  // namespace
}  // namespace vask
