/*
 * Drives the stage thumbnail widget over a real layout part, with pictures held as in-memory files
 * and loaded through the real loader. setStage picks a picture by name and number, the loader and
 * the widget's update then have to run in turn until the picture is no longer pending, and only
 * then does the texture object become visible. The tests follow that path for a good picture, a
 * failing one, a replaced one and a refused name. The last test covers the widget's animation
 * states, which need the layout part updated as well.
 */
#include "game/ui/d2a_obj_stage_thumbnail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/root_task.h"
#include "engine/core/load/loader.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "game/ui/delay_delete_task.h"
#include "engine/core/error_message.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/dds_writer.h"
#include "tests/support/stage_widget_layout_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;
using test::objectVisible;

// Gives an empty string both for no texture and for a texture without a path, so a comparison with
// a file name simply fails instead of reading null.
std::string pathOf(const ovn::Texture* texture) {
  const char* path = texture ? texture->handle_.getPath() : nullptr;
  return path ? path : "";
}

// Over the graphics device stand-in, so that pictures load.
class StageThumbnailTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    // The layout has to be registered as a memory file before the task is made, since the task
    // loads it by name. The loader does its work only when updated, hence the loop with a limit of
    // 100 passes.
    const auto file = ovn::test::stageThumbnailLayoutFile();
    addFile(file.name, file.bytes);
    part_ = new ovn::D2aTask(file.name.c_str(), 1);
    for (int pass = 0; pass < 100 && !part_->checkLoaded(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_EQ(part_->state(), D2aTask::kStateReady);
  }
  void TearDown() override {
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
    delete part_;
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    DrawTest::TearDown();
  }
  static void addFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
  }
  static void addPicture(const std::string& name) { addFile(name, ovn::test::makeDds2D(4, 4, 1, 28).bytes()); }
  // Frames of the loader and the thumbnail until its picture is no longer
  // pending; how many it took (-1: never).
  static int settle(D2aObjStageThumbnail& thumbnail) {
    for (int frame = 0; frame < 100; ++frame) {
      // The check comes before the first update, so a thumbnail with nothing to wait for gives 0.
      // A result of 1 or more therefore also proves that the picture was pending at the start.
      if (!thumbnail.isPending()) return frame;
      ovn::Loader::getInstance()->update();
      thumbnail.update(1.0f / 30.0f);
    }
    return -1;
  }
  D2aTask* part_ = nullptr;
};

TEST_F(StageThumbnailTest, TheFileNameCarriesTheNumberInTwoDigits) {
  struct Case {
    const char* name;
    std::int32_t number;
    const char* file;
  } cases[] = {{"bg01", 3, "ui_story_stage_icon_thumb_bg01_03.dds"},
               {"bg02", 12, "ui_story_stage_icon_thumb_bg02_12.dds"},
               {"bg04", 123, "ui_story_stage_icon_thumb_bg04_123.dds"}};
  D2aObjStageThumbnail thumbnail(part_);
  for (const Case& c : cases) {
    ASSERT_TRUE(thumbnail.setStage(c.name, c.number));
    EXPECT_EQ(pathOf(thumbnail.texture()), c.file);
  }
}

TEST_F(StageThumbnailTest, ThePictureShowsOnlyOnceLoadedAndTheSameNameKeepsIt) {
  addPicture("ui_story_stage_icon_thumb_bg01_03.dds");
  D2aObjStageThumbnail thumbnail(part_);
  // The part is switched off by hand to show that setStage turns it on again at once, while the
  // texture object inside stays hidden until the load is over.
  part_->flags_ &= ~D2aTask::kFlagDisplay;
  ASSERT_TRUE(thumbnail.setStage("bg01", 3));
  EXPECT_TRUE(part_->flags_ & D2aTask::kFlagDisplay);
  EXPECT_FALSE(objectVisible(part_, "t_thumb_00"));
  EXPECT_TRUE(thumbnail.isPending());
  EXPECT_GE(settle(thumbnail), 1);
  const ovn::Texture* first = thumbnail.texture();
  EXPECT_TRUE(first->isReady());
  EXPECT_TRUE(objectVisible(part_, "t_thumb_00"));

  // The stage name alone decides whether a new picture is loaded. With "bg01" already held, number
  // 7 is ignored and the texture of number 3 stays, with no new pending phase.
  ASSERT_TRUE(thumbnail.setStage("bg01", 7));
  EXPECT_EQ(thumbnail.texture(), first);
  EXPECT_EQ(pathOf(thumbnail.texture()), "ui_story_stage_icon_thumb_bg01_03.dds");
  EXPECT_FALSE(thumbnail.isPending());
  EXPECT_TRUE(objectVisible(part_, "t_thumb_00"));
}

TEST_F(StageThumbnailTest, APictureThatFailsLeavesThePartWithout) {
  D2aObjStageThumbnail thumbnail(part_);
  // No file was added under this name, so the load fails. Pending must still end, or the widget
  // would wait for good.
  ASSERT_TRUE(thumbnail.setStage("bg09", 1));
  EXPECT_GE(settle(thumbnail), 1);
  EXPECT_FALSE(objectVisible(part_, "t_thumb_00"));
}

TEST_F(StageThumbnailTest, TheOldPictureGoesToADelayedDelete) {
  // The root is needed here because the replaced texture is handed to a task that hangs below it.
  ovn::RootTask* root = ovn::RootTask::create();
  addPicture("ui_story_stage_icon_thumb_bg02_02.dds");
  D2aObjStageThumbnail thumbnail(part_);
  ASSERT_TRUE(thumbnail.setStage("bg01", 1));
  const ovn::Texture* old = thumbnail.texture();
  // A new name while the first still loads: the first is handed over, and
  // only the second ever reaches the part.
  ASSERT_TRUE(thumbnail.setStage("bg02", 2));
  EXPECT_NE(thumbnail.texture(), old);
  const auto* deleter = dynamic_cast<const DelayDeleteTask*>(root->firstChild());
  ASSERT_NE(deleter, nullptr);
  EXPECT_EQ(deleter->object(), old);
  EXPECT_GE(settle(thumbnail), 1);
  EXPECT_TRUE(objectVisible(part_, "t_thumb_00"));
  EXPECT_EQ(pathOf(thumbnail.texture()), "ui_story_stage_icon_thumb_bg02_02.dds");
}

TEST_F(StageThumbnailTest, ANameThatDoesNotFitIsRefused) {
  D2aObjStageThumbnail thumbnail(part_);
  ASSERT_TRUE(thumbnail.setStage("bg01", 3));
  const ovn::Texture* held = thumbnail.texture();
  const std::string longName(240, 'x');
  // Both refusals happen before anything is changed, so the held texture and the stored stage name
  // survive them.
  EXPECT_FALSE(thumbnail.setStage(longName.c_str(), 3));
  EXPECT_FALSE(thumbnail.setStage(nullptr, 3));
  EXPECT_EQ(thumbnail.texture(), held);
  EXPECT_STREQ(thumbnail.stageName().c_str(), "bg01");
  // Without a part nothing happens.
  D2aObjStageThumbnail bare(nullptr);
  EXPECT_FALSE(bare.setStage("bg01", 3));
  EXPECT_EQ(bare.texture(), nullptr);
  bare.update(1.0f / 30.0f);
}

TEST_F(StageThumbnailTest, StatesOpenIntoTheirLoopsAndOutStops) {
  struct Case {
    std::int32_t state, after;
  } cases[] = {{D2aObjStageThumbnail::kInArrow, D2aObjStageThumbnail::kLoop},
               {D2aObjStageThumbnail::kInNoArrow, D2aObjStageThumbnail::kLoopNoArrow}};
  for (const Case& c : cases) {
    D2aObjStageThumbnail thumbnail(part_);
    thumbnail.setState(c.state, false, true);
    for (int frame = 0; frame < 12; ++frame) {
      // The part moves its frame first and the thumbnail looks at it afterwards. In the other
      // order the thumbnail would notice the end of a label one frame late.
      part_->update(1.0f / 30.0f);
      thumbnail.update(1.0f / 30.0f);
    }
    EXPECT_TRUE(thumbnail.isState(c.after)) << c.state;
  }
  D2aObjStageThumbnail thumbnail(part_);
  thumbnail.setState(D2aObjStageThumbnail::kOut, false, true);
  for (int frame = 0; frame < 20; ++frame) {
    part_->update(1.0f / 30.0f);
    thumbnail.update(1.0f / 30.0f);
  }
  // Unlike the two opening states, the out state has no follower, so the widget stops at its end.
  EXPECT_FALSE(thumbnail.isPlaying());
  EXPECT_STREQ(thumbnail.labelName(7), "");
}

}  // namespace
}  // namespace vask
