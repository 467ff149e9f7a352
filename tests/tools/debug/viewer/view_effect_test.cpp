// The effect and effect-package views over the real loader and effect
// manager (memory files): the layer choice, the effect play list's runs,
// pause and restart, the package's parent number, loop and play list, and
// the settings they keep in a configuration entry.
#include "tools/debug/viewer/view_effect.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/xml_document.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_manager.h"
#include "platform/file/file.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/effect_package_files.h"

namespace ovn::test::view_effect_test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr std::uint64_t kEverySwitch = std::uint64_t{0x1F} << 39;

// One emitter emitting one particle a frame for emitFrames frames; each
// particle lives 10 frames.
std::vector<std::uint8_t> emittingEffect(std::int32_t emitFrames) {
  EffectFileWriter w;
  w.addImage();
  addPlayableEpm(w)
      .f32s(offsetof(NB_EPM, emitterMoveMult), {1.0f, 1.0f, 1.0f})
      .i32(offsetof(NB_EPM, lifeFrames), 10)
      .i32(offsetof(NB_EPM, emitFrames), emitFrames);
  return w.bytes();
}

class EffectViews : public ::testing::Test {
protected:
  void SetUp() override {
    ErrorMessage::create();
    Loader::create();
    mask_ = EffectEmitterSystem::selectionMask();
    EffectEmitterSystem::setSelectionMask(kEverySwitch);
    EffectManager::create(64, 512, 64, false);
    effects_ = EffectManager::getInstance();
    addFile("fx/long.eff", emittingEffect(1000));
    addFile("fx/short.eff", emittingEffect(1));
    addNodeEffectFile("spark.eff", emittingEffect(1));
    EfpPackageWriter writer;
    EfpNodeSpec node;
    node.file = "spark.eff";
    node.endFrame = 10;
    writer.nodes = {node};
    addPackageFile("fx/once.efp", writer);
  }
  void TearDown() override {
    root_.destroyChildren();
    EffectManager::destroyInstance();
    Loader::getInstance()->collect(true);
    Loader::destroy();
    platform::file::clearMemoryFiles();
    EffectEmitterSystem::setSelectionMask(mask_);
    ErrorMessage::destroy();
  }
  static void addFile(const char* path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path, bytes.data(), bytes.size());
  }
  template <class View>
  View* open(const char* path) {
    auto* view = new (View::kTag) View(&root_, path);
    bool ready = false;
    for (int pass = 0; pass < 1000 && !(ready = view->query()); ++pass) Loader::getInstance()->update();
    EXPECT_TRUE(ready) << path;
    return view;
  }
  // One frame: the views' execute, then the manager's step.
  template <class... Views>
  void frame(Views*... views) {
    (views->execute(kFrame), ...);
    effects_->update(kFrame);
    effects_->postUpdate();
  }
  // The draw layers of the live emitters of (owner, 0).
  std::vector<std::int32_t> drawLayersOf(const void* owner) const {
    std::vector<std::int32_t> layers;
    for (const EffectEmitter* e = effects_->emitterSystem().liveEmitters(); e; e = e->next) {
      if (e->owner == owner && e->id == 0 && !e->finished) layers.push_back(e->drawLayer);
    }
    return layers;
  }

  TaskBase root_{nullptr, "root", 0, 0};
  EffectManager* effects_ = nullptr;
  std::uint64_t mask_ = 0;
};

TEST_F(EffectViews, ALayerOtherThanTheDefaultTurnsTheEffectToTheScreenAndEachChangeRestarts) {
  ViewEffect* view = open<ViewEffect>("fx/long.eff");
  frame(view);
  ASSERT_TRUE(effects_->isPlaying(view, 0));
  EXPECT_EQ(drawLayersOf(view), std::vector<std::int32_t>{0});

  view->setLayerIndex(2);
  frame(view);
  EXPECT_EQ(view->scale(), 1000.0f);
  EXPECT_EQ(view->getRotation().x, math::kPi);
  EXPECT_EQ(view->getRotation().y, 0.0f);
  EXPECT_EQ(view->appliedLayer(), 2);
  EXPECT_FALSE(effects_->isPlaying(view, 0));  // restarted: the next frame plays again
  frame(view);
  ASSERT_TRUE(effects_->isPlaying(view, 0));
  EXPECT_EQ(drawLayersOf(view), std::vector<std::int32_t>{16});

  view->setLayerIndex(0);
  frame(view);
  EXPECT_EQ(view->scale(), 1.0f);
  EXPECT_EQ(view->getRotation().x, 0.0f);
  EXPECT_FALSE(effects_->isPlaying(view, 0));
  frame(view);
  EXPECT_EQ(drawLayersOf(view), std::vector<std::int32_t>{0});

  // Every layer of the table, and nothing for an index outside it.
  const std::int32_t expected[] = {0, 21, 16, 22, 20};
  for (std::int32_t i = 0; i < kEffectLayerCount; ++i) EXPECT_EQ(effectDrawLayer(i), expected[i]);
  EXPECT_EQ(effectDrawLayer(5), -1);
  EXPECT_EQ(effectDrawLayer(-1), -1);
  view->setLayerIndex(99);
  frame(view);
  frame(view);
  EXPECT_EQ(drawLayersOf(view), std::vector<std::int32_t>{0});
}

TEST_F(EffectViews, UnpausingRestartsTheEffectFromFrameZero) {
  ViewEffect* view = open<ViewEffect>("fx/long.eff");
  for (int i = 0; i < 5; ++i) frame(view);
  EXPECT_NEAR(view->frame(), 5.0f, 1e-4f);  // from 0, one step a frame
  view->setPaused(true);
  frame(view);
  frame(view);
  EXPECT_NEAR(view->frame(), 5.0f, 1e-4f);
  view->setPaused(false);
  view->onPauseChanged();
  // The stopped emitters leave with the manager's next step; the frame
  // after, the effect plays again from frame 0.
  frame(view);
  EXPECT_FALSE(effects_->isPlaying(view, 0));
  frame(view);
  EXPECT_TRUE(effects_->isPlaying(view, 0));
  EXPECT_NEAR(view->frame(), 1.0f, 1e-4f);
}

TEST_F(EffectViews, PlayPressedTwiceRunsThePlayListTwiceThreeSecondsAnEntry) {
  EffectPlayList& list = EffectPlayList::get();
  ViewEffect* first = open<ViewEffect>("fx/long.eff");
  ViewEffect* second = open<ViewEffect>("fx/short.eff");
  first->openPlayListWindow();
  second->openPlayListWindow();
  ASSERT_EQ(list.entryCount(), 2);
  EXPECT_EQ(first->effect(), nullptr);
  EXPECT_STREQ(list.entries()[0]->name, "long.eff");
  EXPECT_EQ(list.entries()[1]->duration, 3.0f);
  EXPECT_EQ(list.liveDeleteButtons(), 2);
  // Handed over twice: the second press adds buttons but no entry.
  first->openPlayListWindow();
  EXPECT_EQ(list.entryCount(), 2);

  list.pressPlay();
  list.pressPlay();
  frame(first, second);
  EXPECT_TRUE(list.playing());
  EXPECT_EQ(list.pendingStarts(), 1);
  EXPECT_EQ(list.position(), 0);
  // Both views step the list each frame; each entry still plays 3 s.
  std::vector<std::int32_t> positions;
  for (int f = 0; f < 4 * 90 + 50; ++f) {
    frame(first, second);
    if (f % 90 == 45) {
      positions.push_back(list.position());
      // The long effect of entry 0 plays under the view that started the run.
      if (list.position() == 0) {
        EXPECT_TRUE(effects_->isPlaying(first, 0)) << f;
      }
    }
  }
  EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 1, 0, 1, -1}));
  EXPECT_FALSE(list.playing());
  EXPECT_EQ(list.pendingStarts(), 0);

  // A delete button removes the entry counted by the buttons still there
  // before it; the window hides with the last button.
  list.pressDelete(0);
  EXPECT_EQ(list.entryCount(), 1);
  EXPECT_EQ(std::string(list.entries()[0]->name), "short.eff");
  list.pressDelete(0);  // gone already
  EXPECT_EQ(list.entryCount(), 1);
  list.pressDelete(1);
  EXPECT_EQ(list.entryCount(), 0);
  EXPECT_TRUE(list.windowShown());
  list.pressDelete(2);  // no entry left: only the button goes
  EXPECT_FALSE(list.windowShown());
  list.pressDelete(7);
  // A run started with no entries does not start.
  list.pressPlay();
  frame(first, second);
  EXPECT_FALSE(list.playing());
}

TEST_F(EffectViews, APackagePlaysOnceWithoutLoopAndAParentPastTheViewsIsReset) {
  ViewEfpPlayList::create(&root_);
  ViewEfp* view = open<ViewEfp>("fx/once.efp");
  view->setLoop(false);
  view->setParentView(5);  // no viewer: no view at all
  frame(view);
  EXPECT_EQ(view->parentView(), 0);
  EXPECT_TRUE(view->playedOnce());
  int played = 0;
  for (int f = 0; f < 120; ++f) {
    frame(view);
    played += effects_->isPlaying(view, 0) ? 1 : 0;
  }
  EXPECT_GT(played, 0);
  EXPECT_LT(played, 120);
  EXPECT_FALSE(effects_->isPlaying(view, 0));
  view->restart();
  EXPECT_FALSE(view->playedOnce());
  frame(view);
  EXPECT_TRUE(effects_->isPlaying(view, 0));

  // With loop on it plays again once it has ended.
  view->setLoop(true);
  int starts = 0;
  bool was = true;
  for (int f = 0; f < 120; ++f) {
    frame(view);
    const bool now = effects_->isPlaying(view, 0);
    starts += now && !was ? 1 : 0;
    was = now;
  }
  EXPECT_GE(starts, 2);
}

TEST_F(EffectViews, ThePackagePlayListPlaysItsViewsInTurn) {
  ViewEfpPlayList* list = ViewEfpPlayList::create(&root_);
  ViewEfp* a = open<ViewEfp>("fx/once.efp");
  ViewEfp* b = open<ViewEfp>("fx/once.efp");
  a->addToPlayList();
  b->addToPlayList();
  EXPECT_EQ(a->playListSlot(), 0);
  EXPECT_EQ(b->playListSlot(), 1);
  list->start(5, false);  // outside: ignored
  EXPECT_FALSE(list->playing());
  list->start(0, false);
  EXPECT_TRUE(list->playing());
  EXPECT_TRUE(effects_->isPlaying(a, 0));
  std::vector<std::int32_t> seen;
  for (int f = 0; f < 200; ++f) {
    a->execute(kFrame);
    b->execute(kFrame);
    list->execute(kFrame);
    effects_->update(kFrame);
    effects_->postUpdate();
    if (seen.empty() || seen.back() != list->current()) seen.push_back(list->current());
  }
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[1], 1);
  EXPECT_EQ(seen[2], 0);
  // A removed view leaves an empty slot that the list steps over.
  b->pressDelete();
  EXPECT_EQ(list->slot(1), nullptr);
  list->start(1, false);
  EXPECT_EQ(list->current(), 0);
}

TEST_F(EffectViews, SettingsAreWrittenAndReadBackAndABadLayerIsIgnored) {
  ViewEfp* view = open<ViewEfp>("fx/once.efp");
  XmlElement* entry = XmlElement::create("EFP");
  entry->appendChild(makeXmlBoolElement("pause", true));
  entry->appendChild(makeXmlIntElement("layerIndex", 3));
  entry->appendChild(makeXmlIntElement("parentIndex", 2));
  entry->appendChild(makeXmlVectorElement("position", {1.0f, 2.0f, 3.0f, 0.0f}));
  entry->appendChild(makeXmlColorElement("color", {0.5f, 0.25f, 1.0f, 0.75f}));
  entry->appendChild(makeXmlFloatElement("scale", 2.5f));
  entry->appendChild(makeXmlFloatElement("speed", 0.5f));
  entry->appendChild(makeXmlStringElement("loop", "True"));  // only "true" is true
  view->loadSettings(entry);
  XmlElement::destroy(entry);
  EXPECT_TRUE(view->paused());
  EXPECT_EQ(view->layerIndex(), 3);
  EXPECT_EQ(view->parentView(), 2);
  EXPECT_EQ(view->getPosition().z, 3.0f);
  EXPECT_EQ(view->scale(), 2.5f);  // a loaded layer does not turn the view
  EXPECT_FALSE(view->loop());

  XmlElement* bad = XmlElement::create("EFP");
  bad->appendChild(makeXmlIntElement("layerIndex", 5));
  bad->appendChild(makeXmlStringElement("speed", "fast"));
  view->loadSettings(bad);
  XmlElement::destroy(bad);
  EXPECT_EQ(view->layerIndex(), 3);
  EXPECT_EQ(view->speed(), 0.5f);

  XmlElement* saved = XmlElement::create("EFP");
  view->saveSettings(saved);
  std::vector<std::string> names;
  for (std::int32_t i = 0; const XmlElement* child = saved->childElement(i); ++i) names.emplace_back(child->name());
  EXPECT_EQ(names, (std::vector<std::string>{"pause", "updateOnce", "layerIndex", "parentIndex", "position", "rotation",
                                             "color", "scale", "speed", "loop", "playFirst"}));
  ViewEfp* copy = open<ViewEfp>("fx/once.efp");
  copy->loadSettings(saved);
  XmlElement::destroy(saved);
  EXPECT_EQ(copy->layerIndex(), 3);
  EXPECT_EQ(copy->parentView(), 2);
  EXPECT_EQ(copy->scale(), 2.5f);
  EXPECT_EQ(copy->speed(), 0.5f);
  EXPECT_TRUE(copy->paused());

  ViewEffect* effect = open<ViewEffect>("fx/long.eff");
  XmlElement* plain = XmlElement::create("EFF");
  effect->saveSettings(plain);
  names.clear();
  for (std::int32_t i = 0; const XmlElement* child = plain->childElement(i); ++i) names.emplace_back(child->name());
  XmlElement::destroy(plain);
  EXPECT_EQ(names, (std::vector<std::string>{"pause", "updateOnce", "layerIndex", "position", "rotation", "color",
                                             "scale", "speed"}));
}

}  // namespace
}  // namespace ovn::test::view_effect_test
