// The simple D2a task over the real loader, renderer layers and message
// bus: what loading leaves, labels played on the file and on child
// layouts, and the 220002 / 220003 requests.

#include "game/ui/simple_d2a.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/support/d2b_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;
using ovn::LayerManager;

// A SimpleD2a that counts its ready hook.
class CountingSimpleD2a final : public SimpleD2a {
public:
  using SimpleD2a::SimpleD2a;
  int readyCalls = 0;

protected:
  void onLayoutReady() override { ++readyCalls; }
};

class SimpleD2aTest : public ovn::test::DrawTest {
protected:
  static constexpr float kFrame = 1.0f / 30.0f;
  static constexpr std::int32_t kTarget = 7;
  static constexpr std::int32_t kSub = 2;

  void SetUp() override {
    DrawTest::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    messages_ = message::MessageSystem::create(root_);
    messages_->subscribe(SimpleD2a::kCategory, [this](const message::messageData& m) {
      if (m.code == SimpleD2a::kNoPairAnswer) answers_.push_back(m);
    });
    // "in" 0 to 10 and "loop" 10 to 20 on a 30-frame timeline; a file of
    // two child layouts of the same sections.
    addFile("sd_plain.d2b", ovn::test::writeD2bTimeline({{"in", 0, 10}, {"loop", 10, 20}}));
    addFile("sd_child.d2b", ovn::test::writeD2bTimeline({{"in", 0, 10}, {"loop", 10, 20}}));
    addFile("sd_tree.d2b", ovn::test::writeD2bLayoutReferring({"sd_child", "sd_child"}));
  }
  void TearDown() override {
    message::setNetTaskHostFlag(nullptr);
    root_->destroyNow();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    DrawTest::TearDown();
  }
  static void addFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
  }
  // A task of the file whose query has answered true.
  CountingSimpleD2a* make(const char* file, std::int32_t maskBit = -1) {
    auto* task = new ("CountingSimpleD2a") CountingSimpleD2a(root_, file, kTarget, maskBit, kSub);
    for (int pass = 0; pass < 100 && !task->query(); ++pass) ovn::Loader::getInstance()->update();
    return task;
  }
  void run(SimpleD2a& task, int frames) {
    for (int i = 0; i < frames; ++i) task.execute(kFrame);
  }
  // Posts a request of the code and delivers it and its answers.
  void request(std::int32_t code, std::vector<std::int32_t> intsA, std::vector<std::int32_t> intsB = {kSub}) {
    message::appendData data;
    for (std::int32_t v : intsA) data.pushInt(v);
    for (std::int32_t v : intsB) data.intsB.push(v);
    data.tag = 55;
    messages_->post(SimpleD2a::kCategory, code, &data, 0, -1);
    messages_->dispatchMain(0.0f);
    messages_->dispatchMain(0.0f);
  }
  ovn::LayerListElement* layer(std::int32_t index) const { return layers_->getLayer(index); }

  ovn::TaskBase* root_ = nullptr;
  message::MessageSystem* messages_ = nullptr;
  std::vector<message::messageData> answers_;
};

constexpr std::uint8_t kDisplay = D2aTask::kFlagDisplay;
constexpr std::uint8_t kPlaying = D2aTask::kFlagPlaying;
constexpr std::uint8_t kLoop = D2aTask::kFlagLoop;

TEST_F(SimpleD2aTest, WithoutAUsableFileNameThereIsNoLayoutAndNothingHappens) {
  CountingSimpleD2a* none = make(nullptr);
  EXPECT_EQ(none->layout(), nullptr);
  EXPECT_FALSE(none->isReady());
  EXPECT_EQ(none->readyCalls, 0);
  none->play("in", nullptr, true, false, true, 0);
  none->setPosition(1.0f, 2.0f);
  run(*none, 3);
  EXPECT_FALSE(none->loop());
  EXPECT_EQ(none->nameId(), 0u);

  // A name that would not fit the 256-byte path is refused, not cut.
  const std::string stem(300, 'a');
  const std::string longName = stem + ".d2b";
  CountingSimpleD2a* refused = make(longName.c_str());
  EXPECT_EQ(refused->layout(), nullptr);
  EXPECT_EQ(refused->nameId(), ovn::crc32String(longName.c_str()));
  EXPECT_GE(ovn::ErrorMessage::instance_->count(), 1u);

  // A file that cannot be read leaves the task not ready.
  CountingSimpleD2a* missing = make("sd_missing.d2b");
  ASSERT_NE(missing->layout(), nullptr);
  EXPECT_FALSE(missing->isReady());
}

TEST_F(SimpleD2aTest, ALoadedLayoutIsHiddenAndStoppedInLayer27AtDepth9900) {
  CountingSimpleD2a* task = make("sd_tree.d2b");
  ASSERT_TRUE(task->isReady());
  EXPECT_EQ(task->readyCalls, 1);
  EXPECT_EQ(task->nameId(), ovn::crc32String("sd_tree.d2b"));
  D2aTask* layout = task->layout();
  EXPECT_EQ(layout->flags_ & (kDisplay | kPlaying | kLoop), 0);
  ASSERT_EQ(layout->childCount(), 2u);
  for (D2aTask* node : {layout, layout->getChild(0), layout->getChild(1)}) {
    EXPECT_EQ(node->layer_, layer(LayerManager::k2DObject));
    EXPECT_EQ(node->layer_, layer(27));
    EXPECT_EQ(node->flags_ & kPlaying, 0);
    EXPECT_EQ(node->data().root.varPos.channels[4].keyAt(0)->value, 9900.0f);
  }
  // Stopped: execute moves nothing, and nothing is drawn.
  const float frame = layout->getChild(0)->frame();
  run(*task, 5);
  EXPECT_EQ(layout->getChild(0)->frame(), frame);
  EXPECT_FALSE(task->finished());

  task->setPosition(100.0f, 50.0f);
  EXPECT_EQ(layout->data().root.varPos.channels[0].keyAt(0)->value, 100.0f);
  EXPECT_EQ(layout->data().root.varPos.channels[1].keyAt(0)->value, 50.0f);
}

// "loop" looped replays from its start; 220003 lets it end once, and the
// layout hides at its end. A front-layer play draws in layer 30.
TEST_F(SimpleD2aTest, ALoopedLabelReplaysUntilARequestEndsIt) {
  CountingSimpleD2a* task = make("sd_plain.d2b");
  D2aTask* layout = task->layout();
  task->play("loop", nullptr, true, true, true, 0);
  EXPECT_EQ(layout->frame(), 10.0f);
  EXPECT_EQ(layout->flags_ & (kDisplay | kPlaying | kLoop), kDisplay | kPlaying);
  EXPECT_EQ(layout->layer_, layer(30));
  EXPECT_STREQ(task->label(), "loop");
  run(*task, 9);
  EXPECT_NEAR(layout->frame(), 19.0f, 1e-3f);
  run(*task, 1);
  EXPECT_EQ(layout->frame(), 10.0f);  // back at the start
  run(*task, 25);
  EXPECT_FALSE(task->finished());
  EXPECT_TRUE((layout->flags_ & kDisplay) != 0);

  // Another target or sub-target changes nothing.
  request(SimpleD2a::kEndLoopRequest, {kTarget + 1}, {kSub});
  request(SimpleD2a::kEndLoopRequest, {kTarget}, {kSub + 1});
  request(SimpleD2a::kEndLoopRequest, {kTarget}, {});
  EXPECT_TRUE(task->loop());
  request(SimpleD2a::kEndLoopRequest, {kTarget}, {kSub});
  EXPECT_FALSE(task->loop());
  run(*task, 10);
  EXPECT_TRUE(task->finished());
  EXPECT_EQ(layout->frame(), 20.0f);
  EXPECT_EQ(layout->flags_ & (kDisplay | kPlaying), 0);

  // A new play shows it again, in layer 27 without the front flag; an
  // unlooped label ends on its end frame and stays shown.
  task->play("in", "", false, false, false, 0);
  EXPECT_FALSE(task->finished());
  EXPECT_EQ(layout->layer_, layer(27));
  run(*task, 12);
  EXPECT_TRUE(task->finished());
  EXPECT_EQ(layout->frame(), 10.0f);
  EXPECT_TRUE((layout->flags_ & kDisplay) != 0);

  // A label of 64 characters is refused whole.
  const std::string tooLong(64, 'x');
  task->play(tooLong.c_str(), nullptr, true, false, true, 0);
  EXPECT_STREQ(task->label(), "in");
  EXPECT_EQ(layout->layer_, layer(27));
  const std::string longest(63, 'x');
  task->play(longest.c_str(), nullptr, true, false, false, 0);
  EXPECT_EQ(task->label(), longest);
}

// Child plays keep one record per child name and n, and from the first
// the main layout no longer moves; a missing child only shows the layout.
TEST_F(SimpleD2aTest, ChildAnimationsKeepOneRecordPerChildAndN) {
  CountingSimpleD2a* task = make("sd_tree.d2b");
  D2aTask* layout = task->layout();
  D2aTask* second = layout->getChild(1);
  task->play("in", "sd_none", true, false, false, 0);
  EXPECT_EQ(task->subAnims().count(), 0u);
  EXPECT_TRUE((layout->flags_ & kDisplay) != 0);

  task->play("in", "sd_child", false, false, false, 1);
  task->play("loop", "sd_child", false, false, true, 1);
  ASSERT_EQ(task->subAnims().count(), 1u);
  EXPECT_EQ(task->subAnims()[0].child, second);
  EXPECT_STREQ(task->subAnims()[0].label.c_str(), "loop");
  EXPECT_EQ(second->frame(), 10.0f);
  EXPECT_EQ(layout->layer_, layer(30));
  EXPECT_EQ(second->layer_, layer(30));
  task->play("in", "sd_child", true, false, false, 0);
  ASSERT_EQ(task->subAnims().count(), 2u);
  EXPECT_EQ(task->subAnims()[1].child, layout->getChild(0));

  const float mainFrame = layout->frame();
  run(*task, 10);
  EXPECT_EQ(layout->frame(), mainFrame);
  EXPECT_EQ(second->frame(), 20.0f);  // played out
  EXPECT_EQ(second->flags_ & kPlaying, 0);
  EXPECT_TRUE(task->finished());
  EXPECT_EQ(layout->getChild(0)->frame(), 0.0f);  // looped back to "in"
}

// 220002: pairs (mask, label index) from the second value of intsA on; a
// request none of whose pairs is accepted is answered with 220004.
TEST_F(SimpleD2aTest, APlayRequestWithoutAnAcceptedPairIsAnswered) {
  struct Case {
    std::int32_t maskBit;
    std::vector<std::int32_t> pairs;
    bool answered;
  };
  const Case cases[] = {
      {-1, {0x1, 0, 0x2, 0}, true},             // every label index 0
      {-1, {0x0, 3}, false},                    // -1 accepts any mask
      {-1, {}, true},                           // no pairs
      {-1, {0x1}, true},                        // a mask without its index
      {2, {0x4, 1}, false},                     // bit 2 set
      {2, {0x3, 1, 0x4, 0}, true},              // bit 2 only with index 0
      {31, {static_cast<std::int32_t>(0x80000000u), 1}, false},
      {32, {-1, 1}, true},                      // no bit 32 in a mask
      {100, {-1, 5, -1, 6}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maskBit);
    CountingSimpleD2a* task = make("sd_plain.d2b", c.maskBit);
    answers_.clear();
    std::vector<std::int32_t> ints = {kTarget};
    ints.insert(ints.end(), c.pairs.begin(), c.pairs.end());
    request(SimpleD2a::kPlayRequest, ints);
    ASSERT_EQ(answers_.size(), c.answered ? 1u : 0u);
    if (c.answered) {
      const message::appendData& answer = answers_[0].data;
      ASSERT_EQ(answer.intsA.size(), 1u);
      EXPECT_EQ(message::intToId(answer.intsA.at(0)), ovn::crc32String("sd_plain.d2b"));
      ASSERT_EQ(answer.intsB.size(), 1u);
      EXPECT_EQ(answer.intsB.at(0), kTarget);
      EXPECT_EQ(answer.tag, 55);
      EXPECT_EQ(answer.routing, message::ROUTE_LOCAL);
    }
    task->destroyNow();
  }
}

TEST_F(SimpleD2aTest, OnlyRequestsForTheTaskAreAnsweredAndAClientAnswersTheHost) {
  make("sd_plain.d2b", 0);
  request(SimpleD2a::kPlayRequest, {kTarget + 1, 1, 0});
  request(SimpleD2a::kPlayRequest, {kTarget, 1, 0}, {kSub + 1});
  request(SimpleD2a::kEndLoopRequest, {kTarget, 1, 0});
  request(SimpleD2a::kPlayRequest + 3, {kTarget, 1, 0});
  EXPECT_TRUE(answers_.empty());

  const std::uint8_t client = 0;
  message::setNetTaskHostFlag(&client);
  request(SimpleD2a::kPlayRequest, {kTarget, 1, 0});
  ASSERT_EQ(answers_.size(), 0u);  // routed to the host only, not here
  EXPECT_EQ(messages_->droppedCount(), 0u);
  const std::uint8_t host = 1;
  message::setNetTaskHostFlag(&host);
  request(SimpleD2a::kPlayRequest, {kTarget, 1, 0});
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].data.routing, message::ROUTE_LOCAL);
}

}  // namespace
}  // namespace vask
