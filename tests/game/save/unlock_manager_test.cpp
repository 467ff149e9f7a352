// The unlock manager over rule files of our writer and a small catalogue:
// the rule file's rows and its damaged forms, the condition logic, the
// quiet first check, the notices (one per title and text, the very-hard
// second notice) and the items armed by messages.
#include "game/save/unlock_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_slot_data.h"
#include "platform/file/file.h"
#include "tests/support/task_frames.h"
#include "tests/support/unlock_data_writer.h"

namespace vask {
namespace unlock_manager_test {
namespace {

using ovn::test::UnlockRuleRow;
using ovn::test::UnlockRules;

// Names are hashed here with the same crc32String ids that the hooks, the catalogue, the record
// and the notices are compared by, so a test can name things by text throughout.
std::uint32_t id(const char* text) { return ovn::crc32String(text); }

// The names the hooked tables know, each at its position.
constexpr const char* kKnown[] = {"st201", "st202", "st203", "st204", "event_meet", "bgm_a", "bgm_b"};

// One table serves as the stage, event and music index: st202 gives 1, event_meet 4 and bgm_a 5. A
// hash that is not in kKnown, such as that of st999, gives -1, which stands for no place in the
// record.
std::int32_t indexOf(std::uint32_t nameId) {
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kKnown)); ++i) {
    if (id(kKnown[i]) == nameId) return i;
  }
  return -1;
}

// The sizes here feed kGenerated: two music items, one costume and two dresses with two variants
// each make the 2, 1 and 4 of that sum. An added entry changes the item counts the damaged-file
// test expects.
void catalogue(UnlockCatalogue& out) {
  out.hasGallery = true;
  out.music.push({id("bgm_a"), false});
  out.music.push({id("bgm_b"), false});
  out.hasItemDatabase = true;
  out.dresses.push({500, 0, false, 0, 0});
  out.dresses.push({501, 0, false, 0, 0});
  // The day number 4 comes back as the text SYS_COMMON_days_4 in the notice for st202.
  out.stageDays.push({id("st202"), 4});
  out.hasCostumes = true;
  // The character comes first and the costume second, while message 67 carries them the other way
  // round.
  out.costumes.push({3, 7001});
}

struct Notice {
  std::int32_t title;
  std::int32_t text;
};

class UnlockManagerTest : public ::testing::Test {
protected:
  // The hooks and the catalogue have to be in place before a test creates its manager, because the
  // generated items and the record's flags depend on them.
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    UserDataHooks hooks;
    hooks.stageIndex = indexOf;
    hooks.eventIndex = indexOf;
    hooks.musicIndex = indexOf;
    registerUserDataHooks(hooks, nullptr);
    installUnlockCatalogue(catalogue);
    messages_ = message::MessageSystem::create(&messagesRoot_);
    // A notice is a message with code 220117 whose first two intsA values are the title id and the
    // text id; other codes on this channel are ignored.
    messages_->subscribe(0x800, [this](const message::messageData& m) {
      if (m.code == 220117) notices_.push_back({m.data.intsA.at(0), m.data.intsA.at(1)});
    });
    // Counts the messages with code 88, one of which is expected after an item is armed.
    messages_->subscribe(1, [this](const message::messageData& m) { applies_ += m.code == 88 ? 1 : 0; });
  }
  // The managers under root_ go first, then the message system, and the shared hooks, loader and
  // files last, so that nothing is torn down under a task that may still use it and the next test
  // starts from empty state.
  void TearDown() override {
    root_.destroyChildren();
    messagesRoot_.destroyChildren();
    installUnlockCatalogue(nullptr);
    registerUserDataHooks(UserDataHooks{}, nullptr);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }

  // One round over both queues with no time passing; a message posted during a round may need
  // another one.
  void deliver() {
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
  }
  // The manager over bytes as its rule file, built once active.
  UnlockManager* start(const std::vector<std::uint8_t>& bytes) {
    // The bytes are registered under the manager's own path before it is created, so its load
    // request finds them.
    platform::file::addMemoryFile(UnlockManager::kPath, bytes.data(), bytes.size());
    UnlockManager* manager = UnlockManager::create(&root_);
    ovn::Loader* loader = ovn::Loader::getInstance();
    // Frames go on until the manager reports itself active. The inner loop stops after 100 loader
    // updates, so a request that stays open cannot hold up a frame forever.
    ovn::test::framesWhile(&root_, [&] {
      for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
      deliver();
      return !manager->isActive();
    });
    // An ASSERT would not compile here, since it returns without a value and this method returns
    // the manager.
    EXPECT_TRUE(manager->isActive());
    manager->build();
    deliver();
    return manager;
  }
  UnlockManager* start(const UnlockRules& rules) { return start(ovn::test::writeUnlockDataFile(rules)); }
  // Delivers what is still queued, then empties the list by the swap, so each call gives just the
  // notices since the last one.
  std::vector<Notice> takeNotices() {
    deliver();
    std::vector<Notice> out;
    out.swap(notices_);
    return out;
  }

  // The message system outlives the managers under root_.
  ovn::TaskBase messagesRoot_{nullptr, "messages", 0, 0};
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  std::vector<Notice> notices_;
  int applies_ = 0;
  std::unique_ptr<UserSlotData> record_ = std::make_unique<UserSlotData>();
};

// Generated items: 27 character events, two music items, one costume, three
// recipe categories, per dress two items.
constexpr std::uint32_t kGenerated = 27 + 2 + 1 + 3 + 4;

TEST_F(UnlockManagerTest, DamagedRuleFilesGiveFewerItems) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint32_t items;
  };
  UnlockRuleRow stage{"st202", 0, "", "", {{"st201", ""}}};
  ovn::test::KeyedCellTable noItemColumn = ovn::test::unlockRuleTable("UnlockStageList", {stage}, false);
  // With its first column renamed, the table is still well formed but has no column that names the
  // item, so its row gives none.
  noItemColumn.columns[0] = "unlockThing_";
  UnlockRuleRow emptyStage{"", 0, "", "", {}};
  UnlockRuleRow unknownExtra{"NOT_A_KIND", 0, "", "", {}};
  std::vector<std::uint8_t> cut = ovn::test::writeUnlockDataFile({{stage}, {}, {}});
  // Forty bytes leave the start of a valid file without the rest of its contents.
  cut.resize(40);
  const Case cases[] = {
      {"no file", {}, kGenerated},
      {"cut file", cut, kGenerated},
      {"no item column", ovn::test::writeKeyedCellFile(9, {noItemColumn}).bytes, kGenerated},
      {"empty stage text and unknown extra kind", ovn::test::writeUnlockDataFile({{emptyStage}, {}, {unknownExtra}}),
       kGenerated},
      {"one row of each table", ovn::test::writeUnlockDataFile({{stage}, {{"", 5, "", "", {}}}, {{"VERYHARD", 0, "", "", {}}}}),
       kGenerated + 3},
  };
  // The expected base is 37 generated items; the case with one usable row in each of the three
  // tables expects 40.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnlockManager* manager = start(c.bytes);
    ASSERT_NE(manager->items(), nullptr);
    EXPECT_EQ(manager->items()->count(), c.items);
    // The manager of this case is destroyed before its file is dropped, and the next case
    // registers other bytes under the same path.
    root_.destroyChildren();
    platform::file::clearMemoryFiles();
  }
}

TEST_F(UnlockManagerTest, ConditionLogicAndLevels) {
  // "HARD" on st201, an event, "AND"; and an OR row on st203 at any level or
  // the event.
  UnlockRuleRow both{"st202", 0, "AND", "T", {{"st201", "HARD"}, {"event_meet", ""}}};
  // The level HARD on the event condition has no effect: the case with st201 at 1 and the event
  // expects st204 to open.
  UnlockRuleRow either{"st204", 0, "OR", "T", {{"st203", ""}, {"event_meet", "HARD"}}};
  UnlockManager* manager = start(UnlockRules{{both, either}, {}, {}});
  struct Case {
    std::int32_t st201Difficulty;  // -1: no result
    bool event;
    std::int32_t st203Difficulty;
    bool st202;
    bool st204;
  };
  // HARD means difficulty 2 exactly. With the event present, a result at 2 opens st202, while one
  // at 1 or at 3 does not. For st204 the event alone or any st203 result is enough, as with
  // difficulty 3 in the last case.
  const Case cases[] = {
      {-1, false, -1, false, false}, {2, false, -1, false, false}, {1, true, -1, false, true},
      {2, true, -1, true, true},     {3, true, 0, false, true},    {-1, false, 3, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.st201Difficulty << " " << c.event << " " << c.st203Difficulty);
    // Each case gets a new record, so a flag opened by one case cannot satisfy the next.
    auto record = std::make_unique<UserSlotData>();
    if (c.st201Difficulty >= 0) record->recordStageResult(id("st201"), 1, c.st201Difficulty, 2);
    if (c.st203Difficulty >= 0) record->recordStageResult(id("st203"), 1, c.st203Difficulty, 2);
    if (c.event) record->unlockEvent(id("event_meet"));
    manager->items()->checkAll(*record, true, nullptr);
    EXPECT_EQ(record->stageFlag(id("st202")), c.st202);
    EXPECT_EQ(record->stageFlag(id("st204")), c.st204);
  }
}

TEST_F(UnlockManagerTest, FirstCheckIsQuietAndLaterChecksAnnounce) {
  UnlockRuleRow open{"st201", 0, "", "SYS_UNLOCK_001", {{"", ""}}};
  UnlockRuleRow later{"st202", 0, "", "SYS_UNLOCK_002", {{"st201", ""}}};
  UnlockRuleRow veryHard{"VERYHARD", 0, "", "SYS_UNLOCK_003", {{"st202", "NORMAL"}}};
  start(UnlockRules{{open, later}, {}, {veryHard}});
  UserSlotData& r = *record_;
  // The row for st201 has a blank condition and opens at once, but this first check only marks the
  // record as checked and posts nothing.
  checkUnlocks(r);
  EXPECT_TRUE(r.isChecked());
  EXPECT_TRUE(r.stageFlag(id("st201")));
  EXPECT_FALSE(r.isStageNew(id("st201"))) << "a quiet unlock counts as seen";
  EXPECT_FALSE(r.stageFlag(id("st202")));
  EXPECT_TRUE(takeNotices().empty());

  r.recordStageResult(id("st201"), 1, 0, 1);
  // Difficulty 1 on st202 meets the NORMAL condition of the VERYHARD row, and the st201 result
  // above opens st202 itself.
  r.recordStageResult(id("st202"), 1, 1, 1);
  checkUnlocks(r);
  EXPECT_TRUE(r.isStageNew(id("st202")));
  EXPECT_TRUE(r.isExtraUnlocked(3));
  const std::vector<Notice> notices = takeNotices();
  // The order matters: the stage with its days text, the very-hard row with text 0, then the
  // second very-hard notice. The ASSERT guards the indexing below.
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0].title, static_cast<std::int32_t>(id("SYS_UNLOCK_002")));
  EXPECT_EQ(notices[0].text, static_cast<std::int32_t>(id("SYS_COMMON_days_4")));
  EXPECT_EQ(notices[1].title, static_cast<std::int32_t>(id("SYS_UNLOCK_003")));
  EXPECT_EQ(notices[1].text, 0);
  // The title id is the hash of exactly this spelling, so a changed letter no longer matches.
  EXPECT_EQ(notices[2].title, static_cast<std::int32_t>(id("SYS_UNKOCK_044")));
  checkUnlocks(r);
  EXPECT_TRUE(takeNotices().empty()) << "nothing is unlocked twice";
}

TEST_F(UnlockManagerTest, TargetsOutsideTheRecordAreNeverAnnounced) {
  // Character 19 has no record and "st999" no place in the stage table.
  start(UnlockRules{{{"st999", 0, "", "T", {}}}, {{"", 19, "", "T", {}}}, {}});
  UserSlotData& r = *record_;
  // Without this the first check would be the quiet one, and the silence would prove nothing about
  // the targets.
  r.markChecked();
  // A target whose flag cannot be stored still looks locked at the next check, so the second pass
  // shows that it is not announced then either.
  for (int check = 0; check < 2; ++check) {
    checkUnlocks(r);
    EXPECT_TRUE(takeNotices().empty()) << check;
  }
}

TEST_F(UnlockManagerTest, MessagesArmItemsForTheNextCheck) {
  UnlockManager* manager = start(UnlockRules{});
  UserSlotData& r = *record_;
  r.markChecked();
  // The first number travels in intsA, the second in intsB and the variant as a bool, the layout
  // the item kinds are matched against.
  auto post = [](std::int32_t code, std::int32_t first, std::int32_t second, bool variant) {
    message::appendData data;
    data.intsA.push(first);
    data.intsB.push(second);
    data.pushBool(variant);
    message::postMessageWithData({1, code, 0}, data);
  };
  post(63, static_cast<std::int32_t>(id("bgm_b")), 0, false);
  deliver();
  // The second round picks up the message 88 that follows the arming.
  deliver();
  EXPECT_EQ(applies_, 1);
  // The same message is built by hand and offered straight to the item list, so its return value
  // can be seen.
  const message::messageData again{1, 63, 0, -1, nullptr, {}};
  message::messageData repeat = again;
  repeat.data.intsA.push(static_cast<std::int32_t>(id("bgm_b")));
  EXPECT_FALSE(manager->items()->offerMessage(repeat)) << "an armed item is not armed again";
  checkArmedUnlocks(r);
  EXPECT_TRUE(r.musicFlag(id("bgm_b")).isUnlocked());
  EXPECT_FALSE(r.musicFlag(id("bgm_a")).isUnlocked());
  EXPECT_EQ(takeNotices().size(), 1u);
  // The check uses up the arming, so no item stays armed for a later one.
  for (std::uint32_t i = 0; i < manager->items()->count(); ++i) EXPECT_FALSE(manager->items()->at(i)->isArmed()) << i;

  // Costume 7001 of character 3: the costume first, then the character.
  post(67, 7001, 3, false);
  deliver();
  checkArmedUnlocks(r);
  EXPECT_TRUE(r.heroItemFlag(3, 7001));
  const std::vector<Notice> costume = takeNotices();
  ASSERT_EQ(costume.size(), 1u);
  EXPECT_EQ(costume[0].text, static_cast<std::int32_t>(id("SYS_PN_char_name_short_0003")));

  // Both variants of dress 501 in one check: one notice.
  post(65, 0, 501, false);
  post(65, 0, 501, true);
  deliver();
  deliver();
  checkArmedUnlocks(r);
  // Dress 501 is the second catalogue entry, hence index 1; the second argument is the variant.
  EXPECT_TRUE(r.dressFlag(1, 0).isUnlocked() && r.dressFlag(1, 1).isUnlocked());
  EXPECT_FALSE(r.dressFlag(0, 0).isUnlocked());
  EXPECT_EQ(takeNotices().size(), 1u);
}

}  // namespace
}  // namespace unlock_manager_test
}  // namespace vask
