// The D2a tree operations over small layouts: the label tests at a label's
// edges, loading a tree whose child failed, the "_root_" depth that only a
// frame-0 key takes, the colour and alpha walks through a child layout, the
// tagged-text width (a "<" without its ">" stays text) and the wrappers.
#include "game/ui/d2a_tree.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "tests/game/ui/d2a_layout_files.h"

namespace vask {
namespace {

using ovn::test::D2bLayout;
using ovn::test::D2bObject;

// A frame object whose colour channels have keys at frames 0 and 10.
D2bObject colouredFrame(std::uint16_t id, const char* name) {
  D2bObject o;
  o.type = 2;
  o.uniqueId = id;
  o.nameId = ovn::crc32String(name);
  for (int c = 0; c < 5; ++c) o.pos[c] = ovn::test::d2bValue(10.0f);
  for (int c = 0; c < 4; ++c) {
    o.color[c] = ovn::test::d2bValue(100.0f);
    o.color[c].keys.push_back({10, 50.0f, 0});
  }
  return o;
}

class D2aTreeTest : public test::D2aLayoutFiles {
protected:
  // A parent with objects "a" and "b" and a reference to a child with "c".
  ovn::D2aTask* colouredTree(const std::string& name) {
    D2bLayout child;
    child.objects = {colouredFrame(1, "c")};
    addFile(name + "_child.d2b", ovn::test::writeD2b(child));
    D2bLayout parent;
    parent.objects = {colouredFrame(1, "a"), colouredFrame(2, "b"), ovn::test::d2bReference(3, "ref", name + "_child")};
    addFile(name + ".d2b", ovn::test::writeD2b(parent));
    ovn::D2aTask* task = loadFile(name + ".d2b");
    EXPECT_NE(task->getChild(0), nullptr);
    return task;
  }
  static ovn::D2aCommon* object(ovn::D2aTask* task, const char* name) {
    return task ? task->data().findObjectByHash(ovn::crc32String(name)) : nullptr;
  }
  static float key(ovn::D2aTask* task, const char* name, std::int32_t channel, std::int32_t k) {
    return object(task, name)->varColor.channels[channel].keyAt(k)->value;
  }
};

TEST_F(D2aTreeTest, LabelTestsAtTheEdgesOfALabel) {
  ovn::D2aTask* task = load("labels.d2b", {{"in", 0, 10}, {"loop", 10, 20}});
  struct Case {
    float frame;
    bool endReached, endPassed, beforeStart, atOrBeforeStart;  // of "in"'s end and "loop"'s start
  };
  const Case cases[] = {
      {9.0f, false, false, true, true},
      {10.0f, true, false, false, true},
      {11.0f, true, true, false, false},
  };
  for (const Case& c : cases) {
    task->setFrame(c.frame);
    EXPECT_EQ(isD2aLabelEndReached(task, "in"), c.endReached) << c.frame;
    EXPECT_EQ(isD2aLabelEndPassed(task, "in"), c.endPassed) << c.frame;
    EXPECT_EQ(isBeforeD2aLabelStart(task, "loop"), c.beforeStart) << c.frame;
    EXPECT_EQ(isAtOrBeforeD2aLabelStart(task, "loop"), c.atOrBeforeStart) << c.frame;
  }
  EXPECT_FALSE(isD2aLabelEndReached(nullptr, "in"));
  // Played without its loop, the label holds its last frame: it counts as
  // passed there, as nothing can pass it.
  task->playLabel("in", false, false, 1.0f, true);
  task->flags_ |= ovn::D2aTask::kFlagPlaying;
  for (int i = 0; i < 20; ++i) task->advanceFrame(1.0f / 30.0f);
  EXPECT_EQ(task->frame(), 10.0f);
  EXPECT_TRUE(isD2aLabelEndPassed(task, "in"));
  EXPECT_FALSE(isD2aLabelEndPassed(task, "loop"));
  playD2aFromLabelStart(task, "loop");
  EXPECT_EQ(task->frame(), 10.0f);
  EXPECT_TRUE(task->flags_ & ovn::D2aTask::kFlagPlaying);
  setD2aFrameToLabelEnd(task, "loop");
  EXPECT_EQ(task->frame(), 20.0f);
}

TEST_F(D2aTreeTest, ATreeWithAFailedChildIsLoadedAndTakesItsFrame) {
  addFile("lonely.d2b", ovn::test::writeD2bLayoutReferring({"absent_child"}, {{"loop", 0, 30}}));
  ovn::D2aTask* task = loadFile("lonely.d2b");
  ASSERT_EQ(task->childCount(), 1u);
  EXPECT_EQ(task->getChild(0)->state(), ovn::D2aTask::kStateFailed);
  task->setFrame(3.0f);
  EXPECT_TRUE(isD2aTreeLoaded(task));
  EXPECT_EQ(task->data().currentFrame, 3.0f);
  EXPECT_TRUE(isD2aTreeLoaded(nullptr));
  // Still loading: false, and nothing applied.
  ovn::D2aTask loading("lonely.d2b", 1);
  EXPECT_FALSE(isD2aTreeLoaded(&loading));
}

TEST_F(D2aTreeTest, TreeDepthTakesOnlyAFrameZeroKeyOfEachRoot) {
  ovn::D2aTask* task = load("depth.d2b", {}, {"depth_child"});
  ovn::D2aTask* child = task->getChild(0);
  ASSERT_NE(child, nullptr);
  // The child's "_root_" keys its depth at frame 5 only.
  ovn::D2aKeyList<float>& childDepth = child->data().root.varPos.channels[4];
  childDepth.allocate(1);
  childDepth.keyAt(0)->frame = 5;
  childDepth.keyAt(0)->value = -1.0f;
  setD2aTreeDepth(task, 42.0f);
  EXPECT_EQ(task->data().root.varPos.channels[4].keyAt(0)->value, 42.0f);
  EXPECT_EQ(childDepth.keyAt(0)->value, -1.0f);
  setD2aTreeDepth(nullptr, 1.0f);
}

TEST_F(D2aTreeTest, ColourAndAlphaWalksReachTheChildLayouts) {
  const float rgba[4] = {1.0f, 0.5f, 0.0f, 0.25f};
  ovn::D2aTask* plain = colouredTree("plain");
  ovn::D2aTask* except = colouredTree("except");
  setD2aTreeRgb(plain, rgba);
  setD2aTreeRgbExcept(except, rgba, nullptr, 0);
  for (const char* name : {"a", "b"}) {
    for (std::int32_t k = 0; k < 2; ++k) {
      EXPECT_EQ(key(plain, name, 1, k), 255.0f);
      EXPECT_EQ(key(plain, name, 2, k), 127.5f);
      EXPECT_EQ(key(plain, name, 3, k), 0.0f);
      EXPECT_EQ(key(plain, name, 0, k), k == 0 ? 100.0f : 50.0f);  // alpha untouched
      for (std::int32_t c = 0; c < 4; ++c) EXPECT_EQ(key(except, name, c, k), key(plain, name, c, k));
    }
  }
  EXPECT_EQ(key(plain->getChild(0), "c", 1, 1), 255.0f);

  // Listed ids keep their colour.
  ovn::D2aTask* listed = colouredTree("listed");
  const std::uint32_t keep[] = {ovn::crc32String("b")};
  setD2aTreeRgbExcept(listed, rgba, keep, 1);
  EXPECT_EQ(key(listed, "a", 1, 0), 255.0f);
  EXPECT_EQ(key(listed, "b", 1, 0), 100.0f);

  // Alpha: every key, the one id scaled by factor / 255.
  setD2aTreeKeyScale(listed, 200.0f, ovn::crc32String("a"), 51.0f);
  EXPECT_EQ(key(listed, "a", 0, 1), 40.0f);
  EXPECT_EQ(key(listed, "b", 0, 1), 200.0f);
  EXPECT_EQ(key(listed->getChild(0), "c", 0, 0), 200.0f);
  setD2aTreeObjectsDepth(listed, 9.0f);
  EXPECT_EQ(object(listed->getChild(0), "c")->varPos.channels[4].keyAt(0)->value, 9.0f);
}

TEST(D2aTreeText, TaggedWidthCountsEachTagAsAnIcon) {
  ovn::Font::create();
  ovn::TextDatabaseSystem::createInstance();
  const ovn::Font* font = ovn::Font::getInstance();
  ovn::D2aMessage message(nullptr, 1, false);
  message.character_gap = 3.0f;
  const float size = 20.0f;
  ASSERT_GT(font->measureText(size, u"abc", true, message.font, 0.0f), 0.0f);
  struct Case {
    const char16_t* text;
    const char16_t* rest;  // what is measured as characters
    std::int32_t tags;
  };
  const Case cases[] = {
      {u"a<x>bc", u"abc", 1},
      {u"<a><b>", u"", 2},
      {u"a>b<c>", u"a>b", 1},
      // A "<" without a ">" after it ends the tags: the rest is text.
      {u"ab<c", u"ab<c", 0},
      {u"<i>x<y", u"x<y", 1},
      {u"", u"", 0},
  };
  for (const Case& c : cases) {
    std::uint64_t length = 0;
    while (c.rest[length]) ++length;
    const float gaps = length > 1 ? 3.0f * static_cast<float>(length - 1) : 0.0f;
    const float expected = font->measureText(size, c.rest, true, message.font, 0.0f) + gaps + 25.0f * c.tags;
    EXPECT_EQ(measureTaggedTextWidth(ovn::SimpleStringWide(c.text), size, &message), expected);
  }
  EXPECT_EQ(measureTaggedTextWidth(ovn::SimpleStringWide(u"abc"), size, nullptr), 0.0f);
  ovn::TextDatabaseSystem::destroyInstance();
  EXPECT_EQ(measureTaggedTextWidth(ovn::SimpleStringWide(u"abc"), size, &message), 0.0f);
  ovn::Font::destroy();
}

TEST(D2aTreeText, WrappersPutTheirTagsAroundTheText) {
  ovn::SimpleStringWide text(u"go");
  makeMessageTagText(text, 7);
  EXPECT_TRUE(text.equals(u"<$07>go</>"));
  ovn::SimpleStringWide glow(u"go");
  makeGlowText(glow, 12);
  EXPECT_TRUE(glow.equals(u"<glow/12>go</glow>"));
  ovn::SimpleStringWide cyber;
  makeCyberText(cyber);
  EXPECT_TRUE(cyber.equals(u"<cyber></cyber>"));
}

}  // namespace
}  // namespace vask
