// The model and utility-model views over the real loader (the small body of
// the animated-model fixture): the configuration's motion list and skeleton,
// what is saved and read back, the motion speed of layers 0, 3 and 8, files
// opened into the view, and the utility model's set with the motion table.
#include "tools/debug/viewer/view_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/xml_document.h"
#include "game/database/motion_table.h"
#include "game/resource/utility_model.h"
#include "tests/game/resource/animated_model_fixture.h"

namespace ovn::test::view_model_test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

class ModelViews : public vask::test::AnimatedModelFixture {
protected:
  // The base fixture sets up first, as the files are added on top of what it prepares. The motions
  // differ in the value given to hipsMotion: 0.5 for m0, 1.0 for m1 and 1.5 for m2.
  void SetUp() override {
    AnimatedModelFixture::SetUp();
    for (int i = 0; i < 3; ++i) {
      addFile("resource/common/motion/m" + std::to_string(i) + ".mtb", vask::test::hipsMotion(0.5f * (i + 1)));
    }
    addFile("resource/target/win/skeleton/body.skl", vask::test::bodyAnimationSkeleton());
  }
  // root_ is a member and would outlive the base TearDown, so its views are destroyed here by
  // hand, before the base takes down what they were built on. The motion table is dropped after
  // every test, though just one requests it.
  void TearDown() override {
    root_.destroyChildren();
    vask::MotionTable::destroy();
    AnimatedModelFixture::TearDown();
  }
  ViewModel* open(const char* path = "hero.mdl") {
    auto* view = new (ViewModel::kTag) ViewModel(&root_, path);
    bool ready = false;
    // Gives up after 1000 passes, so a view that never gets ready fails the expectation below
    // rather than hanging the test.
    for (int pass = 0; pass < 1000 && !(ready = view->query()); ++pass) settle();
    EXPECT_TRUE(ready);
    return view;
  }
  // Frames until the view's motions are applied.
  void run(ViewModel* view, int frames = 10) {
    for (int f = 0; f < frames; ++f) {
      // Loading is moved on before the view executes, so a file that has just arrived can be
      // applied in the same frame.
      settle();
      view->execute(kFrame);
    }
  }
  // Builds a configuration entry that the caller must destroy. A null skeleton leaves the element
  // out, which is not the same as naming "default"; an empty motion list is still written as an
  // empty element.
  static XmlElement* entry(const std::vector<std::string>& motions, const char* skeleton, std::int32_t motionId) {
    XmlElement* element = XmlElement::create("Model");
    element->appendChild(makeXmlVectorElement("position", {1.0f, 0.0f, 2.0f, 0.0f}));
    if (skeleton) element->appendChild(makeXmlStringElement("skeleton", skeleton));
    XmlElement* list = XmlElement::create("motionList");
    for (const std::string& motion : motions) list->appendChild(makeXmlStringElement("motion", motion.c_str()));
    element->appendChild(list);
    element->appendChild(makeXmlIntElement("motionId", motionId));
    return element;
  }

  TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(ModelViews, ThreeStoredMotionsPlayTheThirdWhenReady) {
  ViewModel* view = open();
  // The stored motionId is 0, yet the view ends on motion 2: the last motion of the list becomes
  // the current one.
  XmlElement* settings = entry({"m0", "m1", "m2"}, nullptr, 0);
  view->loadSettings(settings);
  XmlNode::destroy(settings);
  // loadSettings() fills the file list at once, but the motions stay pending until frames have
  // run.
  EXPECT_TRUE(view->motionsPending());
  EXPECT_EQ(view->motionFiles().count(), 3u);
  // The bare name "m2" from the entry is completed with the motion directory and the ".mtb"
  // extension.
  EXPECT_EQ(view->motionFiles()[2], "resource/common/motion/m2.mtb");
  run(view);
  EXPECT_FALSE(view->motionsPending());
  EXPECT_EQ(view->currentMotion(), 2);
  EXPECT_EQ(view->model().getMotionId(0), 2);
  EXPECT_EQ(view->loadedMotionCount(), 3);
  EXPECT_EQ(view->getPosition().z, 2.0f);
}

TEST_F(ModelViews, SavingAndLoadingKeepsTheSkeletonNameAndTheMotionList) {
  ViewModel* view = open();
  ASSERT_TRUE(view->canOpen("resource/common/motion/m0.mtb", false, 0));
  ASSERT_TRUE(view->openInView("resource/common/motion/m0.mtb"));
  // Refused while the motion waits to be applied.
  EXPECT_FALSE(view->openInView("resource/common/motion/m1.mtb"));
  // Needed between two opens: the view takes no new file until the waiting motion has been
  // applied.
  run(view);
  ASSERT_TRUE(view->openInView("resource/common/motion/m1.mtb"));
  run(view);
  ASSERT_TRUE(view->openInView("resource/target/win/skeleton/body.skl"));
  run(view);
  EXPECT_EQ(view->skeletonName(), "body.skl");
  // The refused attempt took no slot, so the accepted m1 is number 1, and opening a skeleton
  // leaves it current.
  EXPECT_EQ(view->currentMotion(), 1);

  XmlElement* saved = XmlElement::create("Model");
  view->saveSettings(saved);
  const XmlElement* list = saved->childElementByName("motionList");
  ASSERT_NE(list, nullptr);
  std::vector<std::string> motions;
  // The lookup returns null past the last motion, which ends the loop.
  for (std::int32_t i = 0; const XmlElement* motion = list->childElementByNameAt("motion", i); ++i) {
    motions.emplace_back(motion->attribute("value")->value());
  }
  // Saving strips directory and extension again, so the list goes back into the file in the form
  // that loading expects.
  EXPECT_EQ(motions, (std::vector<std::string>{"m0", "m1"}));
  EXPECT_EQ(saved->childElementByName("skeleton")->attribute("value")->value(), "body.skl");

  ViewModel* copy = open();
  copy->loadSettings(saved);
  // The entry is gone before the copy has run a frame, so the view must hold its own file names by
  // then.
  XmlNode::destroy(saved);
  EXPECT_EQ(copy->skeletonName(), "body.skl");
  ASSERT_EQ(copy->motionFiles().count(), 2u);
  EXPECT_EQ(copy->motionFiles()[0], "resource/common/motion/m0.mtb");
  EXPECT_EQ(copy->motionFiles()[1], "resource/common/motion/m1.mtb");
  run(copy);
  EXPECT_EQ(copy->model().getMotionId(0), 1);
  EXPECT_STREQ(copy->model().skeletonPath(), "resource/target/win/skeleton/body.skl");

  // Other files are not the model view's.
  EXPECT_FALSE(copy->canOpen("a.chr", false, 0));
  EXPECT_FALSE(copy->openInView("a.chr"));
}

TEST_F(ModelViews, AMotionListTakesItsMotionsInOrderUpToTheSlotBound) {
  ViewModel* view = open();
  XmlElement* settings = XmlElement::create("Model");
  XmlElement* list = XmlElement::create("motionList");
  // Each round appends three elements, of which only the first may take a slot. If the note or the
  // nameless motion counted, the slots would fill early and the last one would not hold number
  // kMaxMotions - 1. No frame is run, so most of these files need not exist.
  for (std::int32_t i = 0; i < ViewModel::kMaxMotions + 40; ++i) {
    list->appendChild(makeXmlStringElement("motion", ("m" + std::to_string(i)).c_str()));
    // Neither another element nor a motion without a name takes a slot.
    list->appendChild(makeXmlStringElement("note", "x"));
    list->appendChild(XmlElement::create("motion"));
  }
  settings->appendChild(list);
  view->loadSettings(settings);
  XmlNode::destroy(settings);
  ASSERT_EQ(view->motionFiles().count(), static_cast<std::uint32_t>(ViewModel::kMaxMotions));
  EXPECT_EQ(view->motionFiles()[0], "resource/common/motion/m0.mtb");
  EXPECT_EQ(view->motionFiles()[ViewModel::kMaxMotions - 1],
            "resource/common/motion/m" + std::to_string(ViewModel::kMaxMotions - 1) + ".mtb");
}

TEST_F(ModelViews, TheDefaultSkeletonLoadsNone) {
  ViewModel* view = open();
  // Copied into a string before the settings are loaded, with null turned into an empty string, so
  // that the path can be compared by content afterwards.
  const std::string before = view->model().skeletonPath() ? view->model().skeletonPath() : "";
  XmlElement* settings = entry({}, "default", 0);
  view->loadSettings(settings);
  XmlNode::destroy(settings);
  run(view, 2);
  EXPECT_EQ(view->skeletonName(), "default");
  EXPECT_EQ(std::string(view->model().skeletonPath() ? view->model().skeletonPath() : ""), before);
  EXPECT_FALSE(view->motionsPending());
  // No motion slot: no motion list is written.
  XmlElement* saved = XmlElement::create("Model");
  view->saveSettings(saved);
  EXPECT_EQ(saved->childElementByName("motionList"), nullptr);
  EXPECT_EQ(saved->childElementByName("motionId"), nullptr);
  XmlNode::destroy(saved);
}

TEST_F(ModelViews, PausingStopsLayersZeroThreeAndEightAndUnpausingRestoresTheSpeed) {
  ViewModel* view = open();
  XmlElement* settings = entry({"m0", "m1"}, nullptr, 0);
  view->loadSettings(settings);
  XmlNode::destroy(settings);
  run(view);
  vask::AnimatedModel& model = view->model();
  // Layer 0 already plays from the settings; layers 3 and 8 get motion 0, so that the three have a
  // motion whose speed can be read.
  for (std::int32_t layer : {3, 8}) model.changeMotion(layer, 0, 1.0f, true, true);
  // 1.5 differs from the 1.0 the layers were started with, so the check after unpausing tells the
  // view's speed from one merely left over.
  view->setSpeed(1.5f);
  view->setPauseMotion(true);
  // One frame is enough for the pause to reach the model, and the same holds for unpausing below.
  run(view, 1);
  for (std::int32_t layer : {0, 3, 8}) EXPECT_EQ(model.getMotionSpeed(layer), 0.0f) << layer;
  const float frame = model.getMotionFrame(0);
  run(view, 3);
  EXPECT_EQ(model.getMotionFrame(0), frame);
  view->setPauseMotion(false);
  run(view, 1);
  for (std::int32_t layer : {0, 3, 8}) EXPECT_EQ(model.getMotionSpeed(layer), 1.5f) << layer;
  EXPECT_GT(model.getMotionFrame(0), frame);
  // Rewinds the motion at once; no frame has to run first.
  view->restart();
  EXPECT_EQ(model.getMotionFrame(0), 0.0f);
}

// A plain motion opened into the view plays on layer 0; an additive one
// (".amtb") then starts on layer 3, over it; a file opened while motions
// wait is refused. "Capture" leaves its request set.
TEST_F(ModelViews, AnAdditiveMotionStartsOnLayerThreeOverTheBaseMotion) {
  addFile("resource/common/motion/add.amtb", vask::test::hipsMotion(2.0f));
  ViewModel* view = open();
  ASSERT_TRUE(view->openInView("resource/common/motion/m0.mtb"));
  // The refused file gets no number. That makes m0 motion 0, the additive one motion 1 and m2
  // motion 2 in the checks below.
  EXPECT_FALSE(view->openInView("resource/common/motion/m1.mtb"));
  run(view);
  EXPECT_EQ(view->motionLayer(), 0);
  EXPECT_EQ(view->model().getMotionId(0), 0);
  ASSERT_TRUE(view->openInView("resource/common/motion/add.amtb"));
  // The layer is chosen as soon as the file is accepted, while the motion itself starts during the
  // frames that follow.
  EXPECT_EQ(view->motionLayer(), ViewModel::kAdditiveLayer);
  run(view);
  EXPECT_EQ(view->currentMotion(), 1);
  EXPECT_EQ(view->model().getMotionId(3), 1);
  EXPECT_EQ(view->model().getMotionId(0), 0);  // the base motion plays on
  // The next plain motion goes back to layer 0.
  ASSERT_TRUE(view->openInView("resource/common/motion/m2.mtb"));
  run(view);
  EXPECT_EQ(view->motionLayer(), 0);
  EXPECT_EQ(view->model().getMotionId(0), 2);

  EXPECT_FALSE(view->captureRequested());
  view->requestCapture();
  run(view, 2);
  EXPECT_TRUE(view->captureRequested());
}

TEST_F(ModelViews, AUtilityModelBuildsItsSetPlaysItsFirstMotionAndStandsAtTheSetsScale) {
  const std::string json = "{\"BASE_MOTION\": [\"IDLE\", \"WALK\"]}";
  addFile(vask::MotionTable::kPath, std::vector<std::uint8_t>(json.begin(), json.end()));
  vask::MotionTable::request();
  // updateLoading() answers true while the table is still loading. The table has to be complete
  // before the view opens, because the set refers to its motion by the name "IDLE".
  for (int f = 0; f < 1000 && vask::MotionTable::updateLoading(); ++f) settle();
  ASSERT_EQ(vask::MotionTable::findIndex("IDLE"), 0);
  // One record a line, with fields separated by tabs and lines ended by CR LF. The scale of 2
  // comes back on the diagonal of the world matrix.
  const std::string set = "MODEL\thero.mdl\r\nMOTION\tm2.mtb\tIDLE\r\nSCALE\t2\t2\t2\r\n";
  addFile("set.uchr", std::vector<std::uint8_t>(set.begin(), set.end()));
  auto* view = new (ViewUtilityModel::kTag) ViewUtilityModel(&root_, "set.uchr");
  EXPECT_EQ(view->kind(), ViewUtilityModel::kKind);
  bool ready = false;
  for (int pass = 0; pass < 1000 && !(ready = view->query()); ++pass) settle();
  ASSERT_TRUE(ready);
  vask::AnimatedModel* model = view->getModel();
  ASSERT_NE(model, nullptr);
  // Motion 0 is the table index of "IDLE", and it is already set when the view becomes ready,
  // before its first execute.
  EXPECT_EQ(model->getMotionId(0), 0);
  view->execute(kFrame);
  EXPECT_EQ(model->worldMatrix().row[0].x, 2.0f);
  EXPECT_EQ(model->worldMatrix().row[1].y, 2.0f);
  EXPECT_GT(model->getMotionFrame(0), 0.0f);

  // An empty set: ready at once, nothing plays.
  auto* empty = new (ViewUtilityModel::kTag) ViewUtilityModel(&root_, "");
  // Asked once with no loading step in between, since there is no file to wait for. The model
  // still exists, and -1 means that layer 0 has no motion.
  EXPECT_TRUE(empty->query());
  empty->execute(kFrame);
  EXPECT_EQ(empty->getModel()->getMotionId(0), -1);
}

}  // namespace
}  // namespace ovn::test::view_model_test
