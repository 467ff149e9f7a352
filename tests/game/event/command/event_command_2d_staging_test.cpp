// The theater's staging commands and the theater line's pictures over the
// theater scene without its window and the event resource store: faces
// queued or timed out without a voice, lips waiting for their delay and
// the character, name plates and their "DEFAULT", black-outs and their
// skip, the master staged for the player's gender, the keys a theater
// line takes and gives back, a skipped line, narration pages, and the
// flash-back.
#include "game/event/command/event_command_2d_staging.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/event/command/event_command_2d.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/event2d/flash_back.h"
#include "game/event/service/event_resource_store.h"
#include "game/stage/game_task.h"
#include "tests/game/event/event_fixture.h"
#include "platform/file/file.h"
#include "tests/support/dds_writer.h"
#include "tests/support/flash_back_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

class StagingCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    scene_ = Event2DAdventure::setTask(nullptr);
    ASSERT_NE(scene_, nullptr);
    // Started without its window: the commands' calls reach its state.
    scene_->startNow();
    game_ = GameTask::createInstance(&root_);
    if (!EventResourceStore::getInstance()) {
      EventResourceStore::createInstance();
      ownStore_ = true;
    }
  }
  void TearDown() override {
    Event2DAdventure::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    if (ownStore_) EventResourceStore::destroyInstance();
    EventRuntimeTest::TearDown();
  }

  Event2DAdventure* scene_ = nullptr;
  GameTask* game_ = nullptr;
  bool ownStore_ = false;
};

TEST_F(StagingCommandTest, AFaceWithoutDelayIsQueuedAndOneWithoutAVoiceEndsAfterFiveSeconds) {
  EventCommand2dEvent_ChangeFace queued(0.0f, 1, 2);
  queued.start();
  EXPECT_TRUE(scene_->faceChangeArmed_);
  EXPECT_TRUE(queued.update(0.1f));
  EXPECT_EQ(scene_->faceOverrideCount(), 1u);

  EventCommand2dEvent_ChangeFace timed(0.5f, 1, 2);
  timed.start();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(timed.update(1.0f)) << i;
  EXPECT_TRUE(timed.update(1.0f));
  EXPECT_EQ(scene_->faceOverrideCount(), 1u);

  // A scene whose face changes are not armed ends the command at once.
  scene_->faceChangeArmed_ = false;
  EXPECT_TRUE(timed.update(0.1f));
}

TEST_F(StagingCommandTest, LipsWaitForTheirDelayAndForTheCharacter) {
  EventCommand2dEvent_EnableLipping lips(1.0f, 1, false);
  lips.start();
  EXPECT_TRUE(scene_->lipChangeArmed_);
  EXPECT_FALSE(lips.update(0.5f));
  // The delay has run out; the character is not shown yet.
  EXPECT_FALSE(lips.update(0.6f));
  EXPECT_FALSE(lips.update(0.6f));
  scene_->lipChangeArmed_ = false;
  EXPECT_TRUE(lips.update(0.1f));
}

TEST_F(StagingCommandTest, NamePlatesBlackoutsAndTheHighlightReachTheScene) {
  EventCommand2dEvent_ChangeCharacternamePlate knight(1, "KNIGHT");
  knight.start();
  EXPECT_EQ(scene_->namePlateCount(), 1u);
  EventCommand2dEvent_ChangeCharacternamePlate empty(1, "");
  empty.start();
  EXPECT_EQ(scene_->namePlateCount(), 1u);
  EventCommand2dEvent_ChangeCharacternamePlate reset(1, "DEFAULT");
  reset.start();
  EXPECT_EQ(scene_->namePlateCount(), 0u);

  EventCommand2dEvent_BlackoutChara dark(true, 2, 0.5f);
  dark.start();
  EXPECT_EQ(scene_->blackoutCount(), 1u);
  EventCommand2dEvent_BlackoutChara light(false, 2, 0.5f);
  light.onSkip();
  EXPECT_EQ(scene_->blackoutCount(), 0u);

  EventCommand2dEvent_SetAllSpeakerHighLight all(true, false);
  all.start();
  EXPECT_TRUE(scene_->allHighlight_);
  EXPECT_FALSE(scene_->allHighlightOn_);
}

TEST_F(StagingCommandTest, AMasterIsStagedAsThePlayersMaster) {
  game_->setGender(1);
  EventCommand2dEvent_AppearCharapic female(true, 301, 0, 1, 0, 0);
  EXPECT_EQ(female.charaId_, 302);
  EventCommand2dEvent_AppearExtraMaster master(true);
  EXPECT_EQ(master.masterId_, 302);
  game_->setGender(0);
  EventCommand2dEvent_AppearCharapic male(true, 302, 0, 1, 0, 0);
  EXPECT_EQ(male.charaId_, 301);
  EventCommand2dEvent_AppearCharapic hero(true, 5, 0, 1, 0, 0);
  EXPECT_EQ(hero.charaId_, 5);
}

TEST_F(StagingCommandTest, ATheaterLineTakesTheFemaleMastersFacesAndGivesBackExactlyThose) {
  game_->setGender(1);
  const std::int32_t costume = static_cast<std::int32_t>(ovn::crc32String("ch001_m01_cos"));
  manager_->setEventFlag(1, costume);
  ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::createInstance();
  ovn::test::TextDbEntry line{.key = "LINE"};
  line.slotCharas = {301, -1, 1};
  line.face = 1;
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({line});
  ASSERT_TRUE(db->addLoadedFile(file.data(), file.size()));

  EventCommand2DEvent_TheaterEvent command("LINE", 0);
  // Validation waits while the store loads what the line asked for (here
  // portraits the files lack).
  bool valid = command.validate();
  for (int i = 0; i < 100 && !valid; ++i) {
    frame(0.1f);
    EventResourceStore::getInstance()->update();
    valid = command.validate();
  }
  ASSERT_TRUE(valid);
  ASSERT_TRUE(command.textRecord_.hasEntry());
  ASSERT_TRUE(command.resourcesHeld_);
  // No face textures are listed for face 1: face 0 only, for the female
  // master with its costume and for the hero with its event flag.
  const std::uint32_t master = ovn::crc32String("ch302_m01_cos");
  ASSERT_EQ(command.heldFaces_.count(), 2u);
  EXPECT_EQ(command.heldFaces_[0].charaId, 302);
  EXPECT_EQ(command.heldFaces_[0].pattern, master);
  EXPECT_EQ(command.heldFaces_[0].face, 0);
  EXPECT_EQ(command.heldFaces_[1].charaId, 1);
  EXPECT_EQ(command.heldFaces_[1].pattern, static_cast<std::uint32_t>(costume));
  // The master's portrait under pattern 0, the hero's under its flag.
  ASSERT_EQ(command.heldLayouts_.count(), 2u);
  EXPECT_EQ(command.heldLayouts_[0].charaId, 302);
  EXPECT_EQ(command.heldLayouts_[0].pattern, 0u);
  EXPECT_EQ(command.heldLayouts_[1].pattern, static_cast<std::uint32_t>(costume));
  const EventResourceStore* store = EventResourceStore::getInstance();
  std::int32_t references = 0;
  for (std::uint32_t i = 0; i < store->count(); ++i) references += store->entry(i).refCount;
  EXPECT_GT(references, 0);
  command.release();
  EXPECT_FALSE(command.resourcesHeld_);
  for (std::uint32_t i = 0; i < store->count(); ++i) EXPECT_EQ(store->entry(i).refCount, 0) << i;
}

TEST_F(StagingCommandTest, ASkippedLineIsLoggedCancelledAndItsWindowShownAgain) {
  ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{.key = "LINE"}});
  ASSERT_TRUE(db->addLoadedFile(file.data(), file.size()));
  EventCommand2DEvent_TheaterEvent command("LINE", 0);
  for (int i = 0; i < 100 && !command.validate(); ++i) frame(0.1f);
  ASSERT_TRUE(command.checkAttachedActors());
  command.start();
  EXPECT_FALSE(command.update(0.1f));
  ASSERT_EQ(scene_->lineState(), Event2DMessageBase::kOpening);
  scene_->windowShown_ = 0;
  command.onSkip();
  EXPECT_EQ(scene_->lineState(), Event2DMessageBase::kIdle);
  EXPECT_EQ(scene_->getRequestStatus(&command), Event2DMessageBase::kCancelled);
  EXPECT_EQ(scene_->windowShown_, 1);
  frame(0.1f);
  const std::vector<message::messageData> logged = seen(Event2DAdventure::kCodeBacklogLine);
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(static_cast<std::uint32_t>(logged.back().data.intsA.at(0)), ovn::crc32String("LINE"));
  EXPECT_TRUE(command.update(0.1f));
}

TEST_F(StagingCommandTest, NarrationPagesKeepANonNegativeIntervalAndNeedTheirSlotsView) {
  EventCommand2DEvent_TogakiEvent page("PAGE", -1.0f, 0, true, false);
  EXPECT_EQ(page.revealInterval_, 0.0f);
  EXPECT_TRUE(page.togakiSlot_);
  // Without the narration view of slot 1 the page fails its check.
  ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{.key = "PAGE"}});
  ASSERT_TRUE(db->addLoadedFile(file.data(), file.size()));
  EXPECT_TRUE(page.validate());
  EXPECT_FALSE(page.checkAttachedActors());
  EXPECT_STREQ(page.statusText_.c_str(), "Event2dHandle == NULL");
  // A close without slot 0's view is done at once.
  EventCommand2dEvent_CloseTogaki close;
  close.start();
  EXPECT_TRUE(close.update(0.1f));
}

// The flash-back command plays its pictures under the event manager's
// task: done once the flash-back has played "out", at once when skipped or
// when the tree ended it; the flash-back goes with the command.
TEST_F(StagingCommandTest, AFlashBackPlaysToItsEndAndGoesWithItsCommand) {
  const ovn::test::FlashBackFiles files = ovn::test::writeFlashBackScene(2);
  platform::file::addMemoryFile("he_flashback_10times.d2b", files.layout.data(), files.layout.size());
  platform::file::addMemoryFile("he_flashback_10.d2b", files.subLayout.data(), files.subLayout.size());
  const std::vector<std::uint8_t> picture = ovn::test::makeDds2D(8, 8, 1, 28).bytes();
  for (const char* name : {"pic_a.dds", "pic_b.dds"}) {
    platform::file::addMemoryFile(name, picture.data(), picture.size());
  }
  const auto tree = [this](float dt) {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    root_.queryChildren();
    ovn::TaskBase::runPhase(&root_, ovn::TaskBase::kPhaseExecute, dt);
    root_.deleteDeadChildren();
  };
  {
    EventCommand2dEvent_PlayFlashBack command("pic_a pic_b", 2.0f);
    command.start();
    FlashBack* flash = command.flashBack();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->parent(), manager_);
    EXPECT_EQ(flash->pictureCount(), 2);
    EXPECT_EQ(flash->playState(), FlashBack::kIn);
    // In, two pictures of 30 frames and out, at twice the speed.
    bool done = false;
    for (int frame = 0; frame < 200 && !done; ++frame) {
      tree(1.0f / 30.0f);
      done = command.update(1.0f / 30.0f);
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(command.flashBack(), nullptr);
  }
  {
    // A skip ends it at once; a flash-back the tree ended counts as played.
    EventCommand2dEvent_PlayFlashBack skipped("pic_a", 0.0f);  // speed 1
    EXPECT_FLOAT_EQ(skipped.speed_, 1.0f);
    skipped.start();
    ASSERT_NE(skipped.flashBack(), nullptr);
    EXPECT_TRUE(skipped.onSkip());
    EXPECT_EQ(skipped.flashBack(), nullptr);
    EXPECT_TRUE(skipped.update(0.1f));
    EventCommand2dEvent_PlayFlashBack ended("pic_a", 1.0f);
    ended.start();
    ASSERT_NE(ended.flashBack(), nullptr);
    ended.flashBack()->kill();
    for (int frame = 0; frame < 10; ++frame) tree(0.0f);
    EXPECT_EQ(ended.flashBack(), nullptr);
    EXPECT_TRUE(ended.update(0.1f));
  }
  // Gone with its command while it played.
  auto* playing = new ("EventCommand2dEvent_PlayFlashBack") EventCommand2dEvent_PlayFlashBack("pic_a", 1.0f);
  playing->start();
  FlashBack* flash = playing->flashBack();
  ASSERT_NE(flash, nullptr);
  delete playing;
  EXPECT_TRUE(flash->isDead());
}

}  // namespace
}  // namespace vask::test
