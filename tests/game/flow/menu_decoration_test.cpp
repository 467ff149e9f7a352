// The menus' music requests and background pictures.

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/flow/menu_background.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_stream.h"
#include "tests/game/resource/light_data_fixture.h"
#include "tests/support/dds_writer.h"

namespace vask {
namespace {

// Checks the menus' decoration in two parts: music requests on their way to the sound stream, and
// the pictures that BackgroundTask and Background2dWeaponTextureManager load and show. A music
// request waits in the stream's queue until update() takes it, so the checks before and after that
// call differ on purpose. The picture tests let pending loads settle and then execute one task at
// a time. In the private room the two tasks depend on each other: the background does not count as
// loaded while the character picture is still loading.
TEST(Bgm, RequestsGoToTheStreamAndAnnounceTheCueOnlyWhileItExists) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  message::MessageSystem* messages = message::MessageSystem::create(&root);
  std::vector<std::int32_t> announced;
  messages->subscribe(1, [&](const message::messageData& m) {
    if (m.code == kBgmChangedCode && m.data.intsA.size() == 1) announced.push_back(m.data.intsA.at(0));
  });
  auto dispatch = [&] { messages->dispatchMain(0.0f); };

  // No stream: nothing queued, nothing posted, no name.
  playBgm("BGM_MAINTHEME", 7, 0, true, 1.0f, 1.0f, 1.0f, false);
  stopBgm(1.0f, false);
  dispatch();
  EXPECT_TRUE(announced.empty());
  // The request is remembered even without a stream to take it, under the CRC-32 of the cue name.
  EXPECT_EQ(lastBgmRequest().cueId, ovn::crc32String("BGM_MAINTHEME"));
  EXPECT_STREQ(getCurrentBgmName(), "");
  ovn::SimpleString playing;
  EXPECT_FALSE(findPlayingBgm(playing));

  SoundStream* stream = SoundStream::createInstance();
  ASSERT_NE(stream, nullptr);
  playBgm("BGM_MAINTHEME", 7, 0, true, 1.0f, 1.0f, 1.0f, false);
  dispatch();
  ASSERT_EQ(announced.size(), 1u);
  // The message carries the id as a signed integer, so it is cast back before comparing; an id
  // above 0x7FFFFFFF would otherwise arrive as a negative number.
  EXPECT_EQ(static_cast<std::uint32_t>(announced[0]), ovn::crc32String("BGM_MAINTHEME"));
  ASSERT_EQ(stream->queuedCount(), 1u);
  EXPECT_EQ(stream->queuedAt(0).level, 7);
  // About to play counts as playing before the stream takes it.
  EXPECT_TRUE(findPlayingBgm(playing));
  EXPECT_STREQ(playing.c_str(), "BGM_MAINTHEME");
  stream->update(0.0f);
  EXPECT_STREQ(getCurrentBgmName(), "BGM_MAINTHEME");
  EXPECT_EQ(stream->currentLayer(), 3);  // level 7

  // A stop of another name leaves the BGM; a stop of its name ends it.
  stopBgmByName("BGM_OTHER", 0.5f, false);
  stream->update(0.0f);
  EXPECT_STREQ(getCurrentBgmName(), "BGM_MAINTHEME");
  stopBgmByName("BGM_MAINTHEME", 0.5f, false);
  // The stop counts at once for findPlayingBgm(), while getCurrentBgmName() gives up the name
  // after the next update.
  EXPECT_FALSE(findPlayingBgm(playing));
  stream->update(0.0f);
  EXPECT_STREQ(getCurrentBgmName(), "");

  playBgm("BGM_A", 0, 0, true, 0.0f, 0.0f, 0.0f, false);
  // Comes before any update, so BGM_A is still queued and is dropped without having started.
  resetBgmRequests();
  EXPECT_EQ(stream->queuedCount(), 0u);
  EXPECT_FALSE(findPlayingBgm(playing));
  SoundStream::destroyInstance();
  EXPECT_EQ(SoundStream::getInstance(), nullptr);
  // The subscriber refers to announced, which is declared after root and so is destroyed before
  // it. Removing the message system here keeps that reference from outliving the list.
  root.destroyChildren();
}

TEST(Bgm, AnExplicitLayerReplacesTheLevels) {
  struct Case {
    std::int32_t level, layer, expected;
  };
  // With layer 0 the level decides: up to 2 gives layer 1, 3 and 5 give 2, 6 and 8 give 3, 9 and
  // above give 4. A layer of 1 or 4 wins over the level, as {9, 1} shows by giving 1 where level 9
  // alone gives 4. Layer 5 is out of range and ends at 1.
  const Case cases[] = {{-1, 0, 1}, {0, 0, 1}, {2, 0, 1}, {3, 0, 2}, {5, 0, 2}, {6, 0, 3},
                        {8, 0, 3},  {9, 0, 4}, {40, 0, 4}, {9, 1, 1}, {0, 4, 4}, {0, 5, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(SoundStream::layerOf(c.level, c.layer), c.expected) << c.level << " " << c.layer;
  }
}

class MenuBackgroundTest : public test::LightDataTest {
protected:
  void SetUp() override {
    test::LightDataTest::SetUp();
    for (const char* name : {"ui_bg_myroom_00_00.dds", "ui_bg_briefingroom_00_00.dds",
                             "ui_bg_privateroom_00_00.dds", "ui_bg_privateroom_ch003_00_00.dds",
                             "ui_bg_privateroom_ch005_00_00.dds"}) {
      addFile(name, ovn::test::makeDds2D(4, 4, 1, 87).bytes());
    }
  }
  void TearDown() override {
    // root_ belongs to this class and would be destroyed only after the base TearDown has run, so
    // its tasks and their textures are released first.
    root_.destroyChildren();
    test::LightDataTest::TearDown();
  }
  // Executes just the given task and not the whole tree, which lets a test advance the background
  // and the character picture independently.
  void frame(ovn::TaskBase* task) {
    settle();
    task->execute(1.0f / 30.0f);
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(MenuBackgroundTest, ANewPictureFlipsAndTheOldOneStaysUntilFiveFramesLater) {
  BackgroundTask* bg = BackgroundTask::create(&root_);
  ASSERT_EQ(BackgroundTask::create(&root_), bg);
  bg->setBackground(1);
  EXPECT_EQ(bg->state(), BackgroundTask::kStateLoading);
  EXPECT_STREQ(bg->path().c_str(), "ui_bg_myroom_00_00.dds");
  frame(bg);
  EXPECT_EQ(bg->state(), BackgroundTask::kStateLoaded);
  frame(bg);
  EXPECT_EQ(bg->state(), BackgroundTask::kStateLoaded);  // waits for show
  bg->show(10.0f, 30);
  frame(bg);
  EXPECT_EQ(bg->state(), BackgroundTask::kStateShowing);
  EXPECT_FALSE(bg->isReady());  // showing, but there is no DrawHelper to draw it

  // The shown id again changes nothing.
  bg->setBackground(1);
  EXPECT_EQ(bg->state(), BackgroundTask::kStateShowing);
  EXPECT_EQ(bg->layer(), 30);

  // setBackground() flips the front index, so the old one must be noted beforehand to find the
  // outgoing texture again.
  const std::int32_t oldFront = bg->front();
  bg->setBackground(2);
  EXPECT_NE(bg->front(), oldFront);
  EXPECT_EQ(bg->pictureId(), 2);
  // The layer 30 given to show() belonged to the old picture; a new one starts from the default.
  EXPECT_EQ(bg->layer(), BackgroundTask::kDefaultLayer);
  EXPECT_TRUE(bg->texture(oldFront).isReady());
  for (int i = 0; i < 4; ++i) {
    frame(bg);
    EXPECT_TRUE(bg->texture(oldFront).isReady()) << "frame " << i;
  }
  // The fifth frame after the change releases the old texture; by then the new picture has loaded,
  // so there is always one to draw.
  frame(bg);
  EXPECT_FALSE(bg->texture(oldFront).isReady());
  EXPECT_TRUE(bg->texture(bg->front()).isReady());

  // Outside the table: flipped away, nothing loads.
  bg->setBackground(9);
  EXPECT_EQ(bg->pictureId(), 0);
  EXPECT_EQ(bg->state(), BackgroundTask::kStateIdle);
  EXPECT_EQ(BackgroundTask::getPicturePath(0), nullptr);
  EXPECT_STREQ(BackgroundTask::getPicturePath(5), "ui_bg_privateroom_00_01.dds");

  // A picture given by path may be skipped with the decide key once shown.
  ovn::Controller::create();
  bg->setBackgroundPath("ui_bg_myroom_00_00.png", true);
  // The .png ending of the given path is replaced by .dds, the form in which the picture is
  // stored.
  EXPECT_STREQ(bg->path().c_str(), "ui_bg_myroom_00_00.dds");
  frame(bg);
  bg->show(0.0f, 27);
  frame(bg);
  EXPECT_FALSE(bg->skipPressed());
  ovn::Controller* input = ovn::Controller::getInstance();
  // The press is written straight into the current pad's slot, and the task notices it when it
  // next executes.
  input->slot(static_cast<std::int32_t>(input->getCurrentPad())).pressed = ovn::PAD_MENU_CIRCLE;
  frame(bg);
  EXPECT_TRUE(bg->skipPressed());
  ovn::Controller::destroy();
}

TEST_F(MenuBackgroundTest, ThePrivateRoomWaitsForTheCharacterPicture) {
  BackgroundTask* bg = BackgroundTask::create(&root_);
  Background2dWeaponTextureManager* weapon = Background2dWeaponTextureManager::create(&root_);
  ASSERT_NE(weapon, nullptr);
  // The picture number is not the character id: 17 uses the ch003 picture, while 5 further down
  // uses ch005.
  weapon->setCharacter(17);
  EXPECT_STREQ(weapon->path().c_str(), "ui_bg_privateroom_ch003_00_00.dds");
  EXPECT_EQ(weapon->characterId(), 17);
  EXPECT_TRUE(weapon->isLoading());
  bg->setBackground(4);
  settle();
  bg->execute(0.0f);
  EXPECT_TRUE(bg->isPrivateRoom());
  EXPECT_EQ(bg->state(), BackgroundTask::kStateLoading);  // the character picture still loads
  // Bounded, so a load that never finishes fails the next check instead of hanging the test.
  for (int i = 0; i < 3 && weapon->isLoading(); ++i) frame(weapon);
  EXPECT_FALSE(weapon->isLoading());
  EXPECT_TRUE(weapon->isVisible());
  frame(bg);
  EXPECT_EQ(bg->state(), BackgroundTask::kStateLoaded);

  // The current id does nothing; 11 hides and loads nothing.
  weapon->setCharacter(17);
  EXPECT_FALSE(weapon->isLoading());
  weapon->setCharacter(11);
  EXPECT_FALSE(weapon->isVisible());
  // Hiding by way of 11 keeps the last character's id, whereas hide() below resets it to -1.
  EXPECT_EQ(weapon->characterId(), 17);
  weapon->setCharacter(5);
  EXPECT_STREQ(weapon->path().c_str(), "ui_bg_privateroom_ch005_00_00.dds");
  weapon->hide();
  EXPECT_EQ(weapon->characterId(), -1);
  EXPECT_EQ(Background2dWeaponTextureManager::findAttach(11), nullptr);
  ASSERT_NE(Background2dWeaponTextureManager::findAttach(30), nullptr);
  EXPECT_EQ(Background2dWeaponTextureManager::findAttach(30)->width, 512.0f);
  // Character 30 is attached to a wall node, while character 2 has a node of its own, so the
  // node's name cannot be derived from the id alone.
  EXPECT_EQ(Background2dWeaponTextureManager::findAttach(30)->nodeId, ovn::crc32String("n_attach_rightwall_01"));
  ASSERT_NE(Background2dWeaponTextureManager::findAttach(2), nullptr);
  EXPECT_EQ(Background2dWeaponTextureManager::findAttach(2)->nodeId, ovn::crc32String("n_attach_ch002"));
  EXPECT_EQ(Background2dWeaponTextureManager::findAttach(2)->height, 128.0f);
}

}  // namespace
}  // namespace vask
