// The action key help's two plates: a show plays "in" then "loop" at the
// given position, a hide plays "out" and releases the layout, a hide before
// the layout loaded releases it two updates later, event mode keeps the
// plates from drawing, and the bar fits the text without its tags.
#include "game/hud/d2a_action_keyhelp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "platform/file/file.h"
#include "tests/support/acthelp_layout_writer.h"

namespace vask {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

class ActionKeyhelpTest : public ::testing::Test {
protected:
  // The loader exists and the layout is registered under kLayoutFile before the key help is made,
  // so the file can be found whenever its load starts. The ASSERT keeps a test body from running
  // with a null keyhelp_.
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    system_ = message::MessageSystem::create(nullptr);
    const std::vector<std::uint8_t> layout = ovn::test::writeActhelpLayout();
    platform::file::addMemoryFile(D2aActionKeyhelp::kLayoutFile, layout.data(), layout.size());
    keyhelp_ = D2aActionKeyhelp::create(&root_);
    ASSERT_NE(keyhelp_, nullptr);
  }
  // Takes SetUp down from the top: the key help goes with root_'s children while the loader still
  // exists, then the message system, which is not under root_. collect(true) has to run before the
  // loader itself is destroyed.
  void TearDown() override {
    root_.destroyChildren();
    EXPECT_EQ(D2aActionKeyhelp::getInstance(), nullptr);
    system_->destroyNow();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Loads advance first, so a layout that finishes here can be picked up by the execute that
  // follows; messages are dispatched last.
  void frame(float dt = kFrame) {
    ovn::Loader::getInstance()->update();
    keyhelp_->execute(dt);
    system_->dispatchMain(dt);
  }
  // Dispatches at once with a time step of 0 and without an execute, so a check right after post
  // sees what the message alone changed.
  void post(std::int32_t code) {
    message::sendMessage({32, code, -1}, message::ROUTE_LOCAL, false, message::appendData());
    system_->dispatchMain(0.0f);
  }
  // A slot that holds no layout counts as not displayed.
  bool displayed(std::int32_t slot) const {
    const ovn::D2aTask* layout = keyhelp_->slot(slot).d2anime;
    return layout && (layout->flags_ & ovn::D2aTask::kFlagDisplay) != 0;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  D2aActionKeyhelp* keyhelp_ = nullptr;
};

TEST_F(ActionKeyhelpTest, CreateNeedsAParentAndMakesOneInstance) {
  // The parent is checked before the existing instance is looked up: SetUp already made one, and a
  // null parent still gives null.
  EXPECT_EQ(D2aActionKeyhelp::create(nullptr), nullptr);
  EXPECT_EQ(D2aActionKeyhelp::create(&root_), keyhelp_);
}

TEST_F(ActionKeyhelpTest, AShownPlateComesInAtItsPositionAndAHiddenOneIsReleasedAfterItsOut) {
  const float at[2] = {960.0f, 750.0f};
  keyhelp_->show(u"Talk", at, 1);
  EXPECT_TRUE(keyhelp_->isShown(1));
  EXPECT_FALSE(keyhelp_->isShown(0));
  EXPECT_EQ(keyhelp_->slot(1).state, D2aActionKeyhelp::kRequested);
  // The limit of 100 frames turns a layout that never loads into a failed ASSERT below instead of
  // an endless loop.
  for (int i = 0; i < 100 && keyhelp_->slot(1).state == D2aActionKeyhelp::kRequested; ++i) frame();
  ASSERT_EQ(keyhelp_->slot(1).state, D2aActionKeyhelp::kShown);
  const ovn::D2aTask* layout = keyhelp_->slot(1).d2anime;
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->state(), ovn::D2aTask::kStateReady);
  EXPECT_TRUE(keyhelp_->slot(1).plate.isState(D2aObjKeyhelpPlate::kIn));
  const ovn::D2aVarPos* root = keyhelp_->slot(1).d2anime->findObjectVarPos(ovn::crc32String("_root_"));
  ASSERT_NE(root, nullptr);
  // show's position ends up in the layout's root object, x in channel 0 and y in channel 1.
  EXPECT_FLOAT_EQ(root->channels[0].evaluate(0.0f), 960.0f);
  EXPECT_FLOAT_EQ(root->channels[1].evaluate(0.0f), 750.0f);
  // 15 frames of 1/30 s are 0.5 s, enough for "in" to run out and "loop" to take over.
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_TRUE(keyhelp_->slot(1).plate.isState(D2aObjKeyhelpPlate::kLoop));
  keyhelp_->hide(1);
  // isShown turns false as soon as hide is called, although the plate is still playing its "out".
  EXPECT_EQ(keyhelp_->slot(1).state, D2aActionKeyhelp::kClosing);
  EXPECT_FALSE(keyhelp_->isShown(1));
  for (int i = 0; i < 30 && keyhelp_->slot(1).state == D2aActionKeyhelp::kClosing; ++i) frame();
  EXPECT_EQ(keyhelp_->slot(1).state, D2aActionKeyhelp::kRelease);
  // The end of "out" only marks the slot kRelease; the next update drops the layout and makes the
  // slot idle, so the layout pointer taken earlier must not be used from here on.
  frame();
  EXPECT_EQ(keyhelp_->slot(1).state, D2aActionKeyhelp::kIdle);
  EXPECT_EQ(keyhelp_->slot(1).d2anime, nullptr);
}

TEST_F(ActionKeyhelpTest, AHideBeforeTheLayoutLoadedReleasesItAnUpdateLater) {
  const float at[2] = {0.0f, 0.0f};
  keyhelp_->show(u"Pick", at, 0);
  // No loader update has run since show, so the plate has no layout bound yet.
  keyhelp_->hide(0);
  EXPECT_EQ(keyhelp_->slot(0).state, D2aActionKeyhelp::kClosing);
  keyhelp_->execute(kFrame);  // the unbound plate plays nothing
  EXPECT_EQ(keyhelp_->slot(0).state, D2aActionKeyhelp::kRelease);
  EXPECT_NE(keyhelp_->slot(0).d2anime, nullptr);
  keyhelp_->execute(kFrame);
  EXPECT_EQ(keyhelp_->slot(0).state, D2aActionKeyhelp::kIdle);
  EXPECT_EQ(keyhelp_->slot(0).d2anime, nullptr);
  // Another slot index does nothing.
  keyhelp_->show(u"X", at, 2);
  // The slots are 0 and 1, so 2 and -1 are the nearest indices on either side of the range.
  keyhelp_->hide(-1);
  EXPECT_FALSE(keyhelp_->isShown(2));
  EXPECT_FALSE(keyhelp_->isPlaying(2));
  EXPECT_EQ(keyhelp_->slot(0).state, D2aActionKeyhelp::kIdle);
}

TEST_F(ActionKeyhelpTest, EventModeKeepsThePlatesFromDrawingWhileTheyAnimate) {
  const float at[2] = {100.0f, 100.0f};
  keyhelp_->show(u"Enter", at, 0);
  for (int i = 0; i < 100 && keyhelp_->slot(0).state != D2aActionKeyhelp::kShown; ++i) frame();
  // Makes sure the plate was drawing before the message, so the change below comes from event
  // mode.
  ASSERT_TRUE(displayed(0));
  post(100001);
  EXPECT_FALSE(displayed(0));
  // A plate asked for during event mode stays hidden too.
  keyhelp_->show(u"Talk", at, 1);
  for (int i = 0; i < 100 && keyhelp_->slot(1).state != D2aActionKeyhelp::kShown; ++i) frame();
  EXPECT_FALSE(displayed(1));
  const float before = keyhelp_->slot(0).d2anime->frame();
  frame();
  // Only the display flag is off: the layout's frame still moves on, so the plate does not resume
  // from an old pose.
  EXPECT_GT(keyhelp_->slot(0).d2anime->frame(), before);
  // Leaving event mode also shows slot 1, which became kShown while the mode was on.
  post(100005);
  EXPECT_TRUE(displayed(0));
  EXPECT_TRUE(displayed(1));
}

TEST(ActionKeyhelpText, TagsDoNotCountForTheBar) {
  struct Case {
    std::u16string text, visible;
  };
  // A tag runs from "<" to the next ">", and an unclosed "<" swallows the rest of the text: "open
  // <unclosed" leaves "open " with its space. A ">" with no "<" before it is ordinary text.
  for (const Case& c : {Case{u"Talk", u"Talk"}, Case{u"<col=1>A</col> talk", u"A talk"}, Case{u"<a><b>", u""},
                        Case{u"open <unclosed", u"open "}, Case{u"a>b", u"a>b"}}) {
    ovn::SimpleStringWide out;
    D2aActionKeyhelp::stripTags(ovn::SimpleStringWide(c.text.c_str()), out);
    EXPECT_EQ(out.empty() ? std::u16string() : std::u16string(out.c_str()), c.visible);
  }
  // The bar is the text width plus a fixed 372.8, so an empty text still gets a bar: 0 gives 372.8
  // and 100 gives 472.8.
  EXPECT_FLOAT_EQ(D2aActionKeyhelp::backgroundWidth(0.0f), 372.8f);
  EXPECT_FLOAT_EQ(D2aActionKeyhelp::backgroundWidth(100.0f), 472.8f);
}

}  // namespace
}  // namespace vask
