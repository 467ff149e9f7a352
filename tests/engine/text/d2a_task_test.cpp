// The D2a task: which form a path is read in, files that cannot be read or
// built, label playback with wrapping and the sound tags it passes, child
// layouts loaded with the parent, bound to their references and following
// the parent's frame, the setters, and a kept task given back its loaded
// state.
#include "engine/text/d2a_task.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_manager.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_texture.h"
#include "platform/file/file.h"
#include "tests/support/d2b_writer.h"

namespace ovn {
namespace {

using test::D2bLayout;
using test::D2bObject;

std::vector<std::string> gTags;

void hearTag(const char* name) { gTags.emplace_back(name); }

class D2aTaskTest : public ::testing::Test {
protected:
  void SetUp() override {
    ErrorMessage::create();
    Loader::create();
    D2aManager::create();
    D2aManager::getInstance()->soundTagCallback = &hearTag;
    gTags.clear();
    addFile("a.d2b", test::writeD2bLayout({}));
  }
  void TearDown() override {
    D2aManager::destroy();
    Loader::getInstance()->collect(true);
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  static void addFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path, bytes.data(), bytes.size());
  }
  // Polls the task until it is loaded (ready or failed).
  static bool settle(D2aTask& task) {
    for (int pass = 0; pass < 1000; ++pass) {
      Loader::getInstance()->update();
      if (task.checkLoaded()) return true;
    }
    return false;
  }
  static bool hasNotice(const char* text) {
    const ErrorMessage* errors = ErrorMessage::instance_;
    for (std::uint64_t i = 0; errors && i < errors->count(); ++i) {
      if (errors->entry(i)->equals(text)) return true;
    }
    return false;
  }
};

TEST_F(D2aTaskTest, FilesThatCannotBeReadOrBuiltFail) {
  std::vector<std::uint8_t> cut = test::writeD2bLayout({{"in", 0, 10}});
  cut.erase(cut.end() - 3, cut.end());
  addFile("cut.d2b", cut);
  const D2bLayout none;
  for (const char* path : {"missing.d2b", "cut.d2b", static_cast<const char*>(nullptr)}) {
    D2aTask task(nullptr, 0);
    task.load(path);
    ASSERT_TRUE(settle(task));
    EXPECT_EQ(task.state(), D2aTask::kStateFailed) << (path ? path : "null");
    EXPECT_EQ(task.flags_ & D2aTask::kFlagDataReady, 0);
    // The empty data still takes setters and plays; nothing is drawn.
    task.update(1.0f);
    task.setObjectPosByHash(crc32String("_root_"), 3.0f, 0, 0);
    EXPECT_EQ(task.data().root.varPos.channels[0].keyAt(0)->value, 3.0f);
    EXPECT_TRUE(task.isAnimeEnd());
    task.drawObjects();
    EXPECT_EQ(task.data().currentFrame, 0.0f);
  }
  EXPECT_TRUE(hasNotice("LoadError: cut.d2b"));
  D2aTask idle(nullptr, 0);
  EXPECT_EQ(idle.state(), D2aTask::kStateIdle);
  EXPECT_FALSE(idle.checkLoaded());
}

// Only the extension "d2b" exactly is the binary form: the others are
// read as the text form, whose reader takes none of these bytes.
TEST_F(D2aTaskTest, OnlyTheExactExtensionIsTheBinaryForm) {
  struct Case {
    const char* path;
    bool binary;
  };
  const Case cases[] = {{"a.d2b", true}, {"x.D2B", false}, {"x.d2b.bak", false}};
  for (const Case& c : cases) {
    addFile(c.path, test::writeD2bLayout({{"in", 0, 10}}));
    D2aTask task(c.path, 1);
    EXPECT_EQ((task.flags_ & D2aTask::kFlagBinaryFile) != 0, c.binary) << c.path;
    ASSERT_TRUE(settle(task));
    EXPECT_EQ(task.state(), D2aTask::kStateReady) << c.path;
    EXPECT_EQ(task.hasLabel("in"), c.binary) << c.path;
  }
}

TEST_F(D2aTaskTest, LabelsWrapAndReportTheSoundTagsPassed) {
  D2bLayout layout;
  layout.sections = {{"all", 0, 60}, {"half", 0, 30}};
  layout.soundTags = {{"se_hit_01", 60}, {"se_start", 0}, {"se_mid", 30}, {"_01", 59}, {"se_a_1", 59}};
  addFile("tags.d2b", test::writeD2b(layout));
  D2aTask task("tags.d2b", 1);
  ASSERT_TRUE(settle(task));
  EXPECT_TRUE(task.playLabel("all", true, false, 1.0f, false));
  EXPECT_TRUE(task.isPlayingLabel("all"));
  EXPECT_FALSE(task.isPlayingLabel("half"));
  // 59.5 plus one frame wraps onto 0.0, not 0.5: the tags from 59.5 to the
  // end fire now, the one at the start only on the next step.
  task.setFrame(59.5f);
  task.update(1.0f / 30.0f);
  EXPECT_EQ(task.frame(), 0.0f);
  EXPECT_EQ(task.loopCount(), 1);
  EXPECT_EQ(gTags, (std::vector<std::string>{"se_hit"}));
  gTags.clear();
  task.update(1.0f / 30.0f);
  EXPECT_EQ(gTags, (std::vector<std::string>{"se_start"}));
  task.setFrame(58.5f);
  gTags.clear();
  task.update(1.0f / 30.0f);
  EXPECT_EQ(gTags, (std::vector<std::string>{"_01", "se_a_1"}));
  task.setFrame(0.0f);
  task.update(0.0f);  // the frame does not move: nothing fires
  gTags.clear();
  task.speed_ = 0.0f;
  task.update(1.0f);
  EXPECT_EQ(task.frame(), 0.0f);
  EXPECT_TRUE(gTags.empty());
  // The current section unforced keeps the frame, takes the rest.
  task.setFrame(12.0f);
  EXPECT_FALSE(task.playLabel("all", false, false, 2.0f, false));
  EXPECT_EQ(task.frame(), 12.0f);
  EXPECT_EQ(task.loopCount(), 0);
  EXPECT_EQ(task.flags_ & D2aTask::kFlagLoop, 0);
  // Backwards from the start: a loop jumps to the end; without one it stays
  // and the label has ended.
  task.playLabel("all", true, false, -1.0f, true);
  gTags.clear();
  task.update(1.0f / 30.0f);
  EXPECT_EQ(task.frame(), 60.0f);
  EXPECT_TRUE(gTags.empty());
  task.playLabel("all", false, false, -1.0f, true);
  task.update(1.0f / 30.0f);
  EXPECT_EQ(task.frame(), 0.0f);
  EXPECT_TRUE(task.isAnimeEnd());
  // An unknown label plays the whole timeline (length 1 without objects).
  task.playLabel("nothing", false, true, 1.0f, false);
  EXPECT_EQ(task.frame(), 1.0f);
  EXPECT_EQ(task.getLabelEnd("half"), 30.0f);
  EXPECT_EQ(task.getLabelStart("none"), 0.0f);
}

// Children load with the parent, which is ready once all have finished;
// they are found by file and by reference. One naming a start section is
// bound: it plays that section and follows the parent's frame from its
// reference's first display frame, held on its end - 1 past it unless it
// loops; an unbound child plays on its own.
TEST_F(D2aTaskTest, ChildLayoutsLoadBindAndFollowTheParent) {
  D2bLayout child;
  child.sections = {{"in", 0, 5}, {"loop", 10, 20}};
  child.objects = {test::d2bTexture(1, "picture", "", 0, 0, 1, 1)};
  child.objects[0].flags = D2aCommon::kFlagUntextured;
  addFile("b.d2b", test::writeD2b(child));
  D2bLayout parent;
  parent.objects = {test::d2bReference(1, "r1", "b", "loop", 0), test::d2bReference(2, "r2", "c"),
                    test::d2bReference(3, "r3", "b", "loop", 1), test::d2bReference(4, "r4", "b")};
  parent.objects[0].dispStart = 4.0f;
  parent.objects[0].dispEnd = 100.0f;
  parent.objects[2].dispEnd = 100.0f;
  parent.sections = {{"all", 0, 100}};
  addFile("p.d2b", test::writeD2b(parent));
  D2aTask task("p.d2b", 0);
  ASSERT_TRUE(settle(task));
  EXPECT_EQ(task.state(), D2aTask::kStateReady);
  ASSERT_EQ(task.childCount(), 4u);
  D2aTask* held = task.findChild("b", 0);
  D2aTask* looping = task.findChildByHash(crc32String("b"), 1);
  D2aTask* unbound = task.findChild("b", 2);
  ASSERT_NE(unbound, nullptr);
  EXPECT_EQ(held, task.getChild(0));
  EXPECT_EQ(looping, task.getChild(2));
  EXPECT_EQ(task.findChildByObject(task.data().findObjectById(2)), task.getChild(1));
  EXPECT_EQ(task.findChild("b", 3), nullptr);
  EXPECT_EQ(task.findChild("c", 0)->state(), D2aTask::kStateFailed);
  EXPECT_EQ(task.getChild(4), nullptr);
  EXPECT_EQ(task.getChild(-1), nullptr);
  EXPECT_TRUE(held->isPlayingLabel("loop"));
  EXPECT_EQ(held->frame(), 10.0f);
  EXPECT_FALSE(unbound->isPlayingLabel("loop"));

  task.playLabel("all", false, false, 1.0f, true);
  task.setFrame(9.0f);
  EXPECT_EQ(held->frame(), 15.0f);    // 10 + (9 - 4)
  EXPECT_EQ(looping->frame(), 19.0f);  // 10 + 9
  task.setFrame(40.0f);
  EXPECT_EQ(held->frame(), 19.0f);  // past its end: end - 1
  EXPECT_EQ(looping->frame(), 10.0f);  // 50 wraps to 10
  // An unbound child plays on its own; the parent's update drives it.
  unbound->playLabel("in", false, false, 1.0f, true);
  task.update(1.0f / 60.0f);
  EXPECT_EQ(unbound->frame(), 0.5f);
  // The children's top-level objects hang under their references.
  EXPECT_EQ(held->data().findObjectById(1)->parent, task.data().findObjectById(1));
  EXPECT_EQ(unbound->data().findObjectById(1)->parent, task.data().findObjectById(4));
}

TEST_F(D2aTaskTest, SettersWriteTheKeysOfTheObjectsNamed) {
  D2bLayout layout;
  D2bObject box;
  box.type = D2aCommon::kTypeFrame;
  box.uniqueId = 1;
  box.nameId = crc32String("box");
  for (test::D2bChannel& c : box.pos) c.keys = {{0, 1.0f, 0}, {20, 2.0f, 0}};
  for (test::D2bChannel& c : box.color) c = test::d2bValue(0.0f);
  D2bObject text;
  text.type = D2aCommon::kTypeMessage;
  text.uniqueId = 2;
  text.nameId = crc32String("text");
  text.text.push_back({0, u"old", 0});
  layout.objects = {box, text};
  addFile("s.d2b", test::writeD2b(layout));
  D2aTask task("s.d2b", 1);
  ASSERT_TRUE(settle(task));
  const std::uint32_t boxId = crc32String("box");
  const std::uint32_t textId = crc32String("text");
  D2aCommon* object = task.data().findObjectByHash(boxId);
  task.setObjectPos("box", 9.0f, 0, 10);  // no key at frame 10
  EXPECT_EQ(object->varPos.channels[0].keyAt(0)->value, 1.0f);
  EXPECT_EQ(object->varPos.channels[0].keyAt(1)->value, 2.0f);
  task.setObjectPos("box", 9.0f, 0, 20);
  EXPECT_EQ(object->varPos.channels[0].keyAt(1)->value, 9.0f);
  task.setObjectColorU32(boxId, 0x80FF4020u);
  const float expected[4] = {128.0f, 255.0f, 64.0f, 32.0f};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(object->varColor.channels[c].keyAt(0)->value, expected[c]) << c;
  EXPECT_EQ(task.setObjectVisible("box", false), object);
  EXPECT_NE(object->flags & D2aCommon::kFlagHidden, 0u);
  task.setObjectVisibleByHash(boxId, true, 0);
  EXPECT_EQ(object->flags & D2aCommon::kFlagHidden, 0u);

  auto textOf = [&] {
    const auto* message = static_cast<const D2aMessage*>(task.data().findObjectByHash(textId));
    return std::u16string(message->varString.channels[0].keyAt(0)->value.c_str());
  };
  struct Number {
    std::int32_t value;
    std::int32_t digits;
    const char16_t* text;
  };
  const Number numbers[] = {{7, 3, u"  7"}, {7, -3, u"007"}, {7, 0, u"7"}, {-5, -3, u"-05"}, {1234, 2, u"1234"}};
  for (const Number& n : numbers) {
    task.setTextNumberByHash(textId, n.value, n.digits);
    EXPECT_EQ(textOf(), n.text) << n.value << " " << n.digits;
  }
  task.setTextFloat("text", 0.5f);
  EXPECT_EQ(textOf(), u"0.500000");
  task.setTextByHash(textId, nullptr);
  task.setTextByHash(boxId, u"not a message");
  EXPECT_EQ(textOf(), u"0.500000");
  task.setTextByIdHash(textId, 12345);  // no table holds it
  EXPECT_EQ(textOf(), u" ");
  task.setTextMb("text", "abc");
  EXPECT_EQ(textOf(), u"abc");
  // The same text again leaves the key's text where it is; an empty one
  // empties it.
  const auto* message = static_cast<const D2aMessage*>(task.data().findObjectByHash(textId));
  const char16_t* held = message->varString.channels[0].keyAt(0)->value.c_str();
  task.setTextByHash(textId, u"abc");
  EXPECT_EQ(message->varString.channels[0].keyAt(0)->value.c_str(), held);
  task.setTextByHash(textId, u"");
  EXPECT_EQ(textOf(), u"");
  task.setTextMb("text", "abc");
  // The setters of several channels write each channel's key at that frame.
  const float moved[5] = {3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
  task.setObjectTransformByHash(boxId, moved, 20);
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(object->varPos.channels[c].keyAt(0)->value, 1.0f) << c;
    EXPECT_EQ(object->varPos.channels[c].keyAt(1)->value, moved[c]) << c;
  }
  const float placed[5] = {8.0f, 9.0f, 0.0f, 0.0f, 10.0f};
  task.setObjectPosXYByHash(boxId, placed, 20);
  const float afterPlacing[5] = {8.0f, 9.0f, 5.0f, 6.0f, 10.0f};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(object->varPos.channels[c].keyAt(1)->value, afterPlacing[c]) << c;
  task.setObjectColorRGBByHash(boxId, 1.0f, 2.0f, 3.0f);
  for (int c = 1; c < 4; ++c) EXPECT_EQ(object->varColor.channels[c].keyAt(0)->value, static_cast<float>(c)) << c;
  EXPECT_EQ(object->varColor.channels[0].keyAt(0)->value, 128.0f);
  task.setObjectTransformByHash(crc32String("none"), moved, 0);
  task.setObjectColorU32(crc32String("none"), 0u);
  // The queries see the evaluated state.
  task.applyCurrentFrame();
  float transform[5];
  task.getObjectTransform(boxId, transform);
  EXPECT_EQ(transform[0], 1.0f);
  task.getObjectTransform(crc32String("none"), transform);
  EXPECT_EQ(transform[0], 0.0f);
  float color[4];
  task.getObjectColor(boxId, color);
  EXPECT_FLOAT_EQ(color[3], 128.0f / 255.0f);
  task.getObjectColor(crc32String("none"), color);
  EXPECT_EQ(color[0], 1.0f);
  EXPECT_EQ(task.findTextureUv(boxId), nullptr);
  EXPECT_EQ(task.findObjectVarPos(boxId), &object->varPos);
}

// Everything a loaded state holds, and what frames and setters change,
// written out: the task's playback, each object's settings and keys, a
// picture's slots, a message's text, the evaluated transforms, and the
// children after it.
std::string describe(D2aTask& task) {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "task f%g l%d r%g-%g flags%u speed%g cur%g layer%p\n", task.frame(),
                task.loopCount(), task.rangeStart(), task.rangeEnd(), task.flags_, task.speed_, task.data().currentFrame,
                static_cast<const void*>(task.layer_));
  out += line;
  auto keys = [&out](const auto& groups) {
    for (const auto* group : groups) {
      for (const auto& channel : group->channels) {
        out += "[";
        for (std::int32_t k = 0; k < channel.count(); ++k) {
          const auto* key = channel.keyAt(k);
          if constexpr (std::is_same_v<std::decay_t<decltype(key->value)>, SimpleStringWide>) {
            out += std::to_string(key->frame) + ":" + std::to_string(key->value.length()) + ":";
            for (std::uint64_t i = 0; i < key->value.length(); ++i) out += static_cast<char>(key->value.c_str()[i]);
          } else {
            out += std::to_string(key->frame) + ":" + std::to_string(key->value) + " ";
          }
        }
        out += "]";
      }
    }
    out += "\n";
  };
  const D2aVariableTable& table = task.data().variables;
  keys(table.floats());
  keys(table.positions());
  keys(table.uvs());
  keys(table.colors());
  keys(table.strings());
  keys(table.ints());
  for (D2aCommon* object : task.data().objects) {
    D2aObjectState state;
    object->getCurrentState(state);
    std::snprintf(line, sizeof line, "obj %u flags%x disp%g-%g clip%u,%d,%d parent%d at %g,%g a%g\n", object->uniqueId,
                  object->flags, object->dispStart, object->dispEnd, object->clipRect.enable, object->clipRect.left,
                  object->clipRect.right, object->parent ? object->parent->uniqueId : -1, state.transform.x,
                  state.transform.y, state.color.a);
    out += line;
    if (object->type == D2aCommon::kTypeTexture) {
      const auto* picture = static_cast<const D2aTexture*>(object);
      std::snprintf(line, sizeof line, "  picture %s slot%d current%td matrix%d\n", picture->texName.c_str(),
                    picture->textureIndex_, picture->currentTexture_ - picture->textures_,
                    picture->colorMatrixEnable_);
      out += line;
    }
  }
  for (std::uint32_t i = 0; i < task.childCount(); ++i) out += describe(*task.getChild(static_cast<std::int32_t>(i)));
  return out;
}

class D2aTaskResetTest : public D2aTaskTest {
protected:
  void SetUp() override {
    D2aTaskTest::SetUp();
    D2bLayout child;
    child.sections = {{"in", 0, 5}, {"loop", 10, 20}};
    D2bObject spin = test::d2bKeyed(D2aCommon::kTypeFrame, 1, "spin", 0, 0, 4, 4, 20);
    spin.rotation.keys = {{0, 0.0f, 0}, {20, 90.0f, 0}};
    child.objects = {spin};
    addFile("b.d2b", test::writeD2b(child));
    D2bLayout layout;
    layout.sections = {{"in", 0, 10}, {"loop", 10, 30}};
    D2bObject box = test::d2bKeyed(D2aCommon::kTypeFrame, 1, "box", 0, 0, 8, 8, 30);
    box.pos[0].keys = {{0, 1.0f, 0}, {20, 5.0f, 0}};
    box.color[0].keys = {{0, 0.0f, 0}, {10, 255.0f, 0}};
    D2bObject text = test::d2bKeyed(D2aCommon::kTypeMessage, 2, "text", 0, 0, 8, 8, 30);
    text.text = {{0, u"loaded", 0}};
    D2bObject picture = test::d2bTexture(3, "pic", "", 0, 0, 2, 2);
    picture.flags = D2aCommon::kFlagUntextured;
    D2bObject reference = test::d2bReference(4, "r1", "b", "loop", 1);
    reference.dispEnd = 30.0f;
    layout.objects = {box, text, picture, reference};
    addFile("p.d2b", test::writeD2b(layout));
  }
  static bool ready(D2aTask& task) {
    if (!settle(task)) return false;
    task.applyCurrentFrame();
    return task.state() == D2aTask::kStateReady;
  }
  // What an owner's use of the layout does to it: playback in the middle
  // of a section, setters on every kind of state, the child's own section.
  static void use(D2aTask& task) {
    task.playLabel("loop", false, false, 1.5f, true);
    for (int f = 0; f < 7; ++f) task.update(1.0f / 30.0f);
    task.setObjectPos("box", 40.0f, 0, 20);
    task.setObjectColorU32(crc32String("box"), 0x11223344u);
    task.setObjectVisible("box", false);
    task.setText("text", u"changed by the owner");
    task.setTexture("pic", "elsewhere");
    task.setClipRect(ClipRect{1, 2, 3, 4, 5});
    task.getChild(0)->playLabel("in", true, true, -1.0f, true);
    task.getChild(0)->setObjectRotation("spin", 45.0f, 0);
    task.flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagDisplay);
    // Another render layer (only its address: nothing here draws).
    static char layer;
    task.layer_ = reinterpret_cast<LayerListElement*>(&layer);
    task.applyCurrentFrame();
  }
};

TEST_F(D2aTaskResetTest, AResetTaskEqualsAFreshlyLoadedOneAndPlaysOnAsIt) {
  D2aTask kept("p.d2b", 0);
  ASSERT_TRUE(ready(kept));
  ASSERT_TRUE(kept.keepLoadedState());
  D2aTask fresh("p.d2b", 0);
  ASSERT_TRUE(ready(fresh));
  const std::string loaded = describe(fresh);
  use(kept);
  ASSERT_NE(describe(kept), loaded);
  // Mid-animation, with every setter's change in place.
  ASSERT_TRUE(kept.resetToLoaded());
  kept.applyCurrentFrame();
  EXPECT_EQ(describe(kept), loaded);
  // Twice in a row changes nothing more.
  ASSERT_TRUE(kept.resetToLoaded());
  kept.applyCurrentFrame();
  EXPECT_EQ(describe(kept), loaded);
  // The reset task plays as the fresh one does.
  use(kept);
  use(fresh);
  EXPECT_EQ(describe(kept), describe(fresh));
  ASSERT_TRUE(kept.resetToLoaded());
  kept.applyCurrentFrame();
  EXPECT_EQ(describe(kept), loaded);
}

TEST_F(D2aTaskResetTest, OnlyAReadyTaskOfTheRecordsShapeIsReset) {
  D2aTask task("p.d2b", 0);
  EXPECT_FALSE(task.keepLoadedState());  // still loading
  EXPECT_FALSE(task.resetToLoaded());
  ASSERT_TRUE(ready(task));
  EXPECT_FALSE(task.hasLoadedState());
  EXPECT_FALSE(task.resetToLoaded());
  ASSERT_TRUE(task.keepLoadedState());
  EXPECT_TRUE(task.hasLoadedState());
  // A channel given keys of another count no longer matches the record:
  // nothing is reset, not even the frame.
  task.setFrame(12.0f);
  D2aCommon* box = task.data().findObject("box");
  box->varPos.channels[1].allocate(3);
  EXPECT_FALSE(task.resetToLoaded());
  EXPECT_EQ(task.frame(), 12.0f);
  // A record taken anew has the new shape.
  ASSERT_TRUE(task.keepLoadedState());
  task.setFrame(3.0f);
  EXPECT_TRUE(task.resetToLoaded());
  EXPECT_EQ(task.frame(), 12.0f);
  EXPECT_EQ(box->varPos.channels[1].count(), 3);
  // A failed load records nothing.
  D2aTask missing("missing.d2b", 0);
  ASSERT_TRUE(settle(missing));
  EXPECT_FALSE(missing.keepLoadedState());
}

}  // namespace
}  // namespace ovn
