#include "engine/render/frame/layer_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/queue_order.h"
#include "engine/render/config/render_config.h"
#include "engine/render/frame/layer_3d.h"
#include "engine/render/frame/render_layer.h"

namespace ovn {
namespace {

// An item that is only queued, never drawn here.
struct NullItem final : IRender {
  void Render(RenderContext&) override {}
};

// A debug window that keeps the items of every folder (folder handles point
// at the records, which the deque keeps in place).
struct FakeFolder {
  std::vector<DebugItem> items;
};
std::deque<FakeFolder> fakeFolders;
FakeFolder* fake(MindowsFolder* folder) { return reinterpret_cast<FakeFolder*>(folder); }

class LayerManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    fakeFolders.clear();
    RenderConfig::Hooks::DebugWindow& window = RenderConfig::hooks.debugWindow;
    window.addFolder = [](MindowsFolder*, const char*) {
      fakeFolders.emplace_back();
      return reinterpret_cast<MindowsFolder*>(&fakeFolders.back());
    };
    window.addItem = [](MindowsFolder* folder, const DebugItem& item) { fake(folder)->items.push_back(item); };
    window.deleteFolder = [](MindowsFolder*) {};
    window.clearFolder = [](MindowsFolder* folder) { fake(folder)->items.clear(); };
    RenderConfig::create();
    manager_ = new LayerManager();
    manager_->setup(40960);
  }
  void TearDown() override {
    delete manager_;
    RenderConfig::destroy();
    RenderConfig::hooks.debugWindow = RenderConfig::Hooks::DebugWindow{};
    fakeFolders.clear();
  }

  // The keys of a layer's list in the slot being filled.
  std::vector<float> keys(std::int32_t id) const {
    std::vector<float> out;
    for (const RenderCommand* e = manager_->getCommandList(manager_->listSlot(), manager_->getPosition(id)); e;
         e = e->next) {
      out.push_back(e->key);
    }
    return out;
  }
  std::vector<const IRender*> items(std::int32_t id) const {
    std::vector<const IRender*> out;
    for (const RenderCommand* e = manager_->getCommandList(manager_->listSlot(), manager_->getPosition(id)); e;
         e = e->next) {
      out.push_back(e->item);
    }
    return out;
  }
  std::size_t length(std::uint32_t slot, std::int32_t id) const {
    std::size_t n = 0;
    for (const RenderCommand* e = manager_->getCommandList(slot, manager_->getPosition(id)); e; e = e->next) ++n;
    return n;
  }
  // The switch item of a layer in the layer folder.
  const DebugItem* switchOf(const char* label) const {
    const MindowsFolder* folder = RenderConfig::getInstance()->layerFolder;
    if (!folder) return nullptr;
    for (const DebugItem& item : fake(const_cast<MindowsFolder*>(folder))->items) {
      if (item.kind == kDebugItemBool && std::strcmp(item.label, label) == 0) return &item;
    }
    return nullptr;
  }

  LayerManager* manager_ = nullptr;
  NullItem a_, b_, c_, d_;
};

// ---- Invalid input ----

TEST_F(LayerManagerTest, OutOfTableIdsAndElementsQueueNothing) {
  for (std::int32_t id : {-1, 33, 1000}) manager_->addCommand(&a_, id, 1.0f, 0xFF);
  manager_->insertCommand(&a_, nullptr, 1.0f, 0xFF);
  LayerListElement* loose = LayerManager::createElement(nullptr);
  manager_->insertCommand(&a_, loose, 1.0f, 0xFF);  // not in the table: position -1
  for (std::int32_t position = 0; position < manager_->getElementCount(); ++position) {
    EXPECT_EQ(manager_->getCommandList(manager_->listSlot(), position), nullptr) << position;
  }
  EXPECT_EQ(manager_->getLayer(-1), nullptr);
  EXPECT_EQ(manager_->getLayerObject(18), nullptr);
  EXPECT_EQ(manager_->getPosition(-1), -1);
  EXPECT_EQ(LayerManager::getIdOf(nullptr), -1);
  EXPECT_FALSE(LayerManager::isEnabled(nullptr));
  manager_->destroyElement(loose);
  manager_->processEdits();
}

// ---- The table ----

TEST_F(LayerManagerTest, BuiltInTableHasItsRowsAndSwitches) {
  struct Row {
    std::int32_t id;
    const char* name;
    std::int32_t targetFlags;
    bool alwaysRun;
  };
  const Row rows[] = {{0, "PreCompute", 0, false},   {1, "Composite_L", 1, false},   {4, "LayerShadow", 3, true},
                      {6, "Depth Buffer Clear", 0, true}, {9, "LayerClear", 1, true}, {13, "3D Alpha", 0, false},
                      {14, "2D Pre", 2, false},      {21, "EffectEx", 3, false},     {23, "LayerCharamask", 0, true},
                      {25, "3D Finalize", 1, false}, {32, "Debug", 2, false}};
  ASSERT_EQ(manager_->getElementCount(), 33);
  for (const Row& row : rows) {
    const IRenderLayer* layer = manager_->getLayerObject(row.id);
    ASSERT_NE(layer, nullptr) << row.id;
    EXPECT_STREQ(layer->name_, row.name);
    EXPECT_EQ(layer->targetFlags_, row.targetFlags) << row.name;
    // The shadow layer runs always once set-up gave it its map.
    EXPECT_EQ(layer->alwaysRun_ != 0, row.alwaysRun) << row.name;
    EXPECT_EQ(manager_->getPosition(row.id), row.id);
    EXPECT_NE(switchOf(row.name), nullptr) << row.name;
    EXPECT_TRUE(layer->registered_);
  }
  // The empty rows have elements and positions but no layer or switch.
  for (std::int32_t id : {18, 20}) {
    EXPECT_NE(manager_->getLayer(id), nullptr);
    EXPECT_EQ(manager_->getPosition(id), id);
    EXPECT_EQ(manager_->getLayerObject(id), nullptr);
  }
  EXPECT_TRUE(manager_->getLayerObject(21)->isEffectLayer());
  const float* clear = RenderConfig::getInstance()->clearColor;
  EXPECT_EQ(clear[3], 1.0f);  // the clear layer's opaque black
}

TEST_F(LayerManagerTest, SwitchingEffectOffTakesEffectExAlongButNotBack) {
  const DebugItem* effect = switchOf("Effect");
  const DebugItem* effectEx = switchOf("EffectEx");
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(effectEx, nullptr);
  // The debug window writes the byte, then calls back.
  *static_cast<std::uint8_t*>(effect->value) = 0;
  effect->callback(effect->userData, nullptr);
  EXPECT_FALSE(LayerManager::isEnabled(manager_->getLayer(19)));
  EXPECT_FALSE(LayerManager::isEnabled(manager_->getLayer(21)));
  *static_cast<std::uint8_t*>(effectEx->value) = 1;
  effectEx->callback(effectEx->userData, nullptr);
  EXPECT_TRUE(LayerManager::isEnabled(manager_->getLayer(21)));
  EXPECT_FALSE(LayerManager::isEnabled(manager_->getLayer(19)));
}

// ---- Queueing ----

TEST_F(LayerManagerTest, HigherKeysFirstAndEqualKeysKeepTheirOrder) {
  manager_->addCommand(&a_, 27, 5.0f, 0xFF);
  manager_->addCommand(&b_, 27, 9.0f, 0xFF);
  manager_->addCommand(&c_, 27, 5.0f, 0xFF);
  manager_->addCommand(&d_, 27, 1.0f, 0xFF);
  manager_->addCommand(&a_, 27, std::nanf(""), 0xFF);
  EXPECT_EQ(items(27), (std::vector<const IRender*>{&b_, &a_, &c_, &d_, &a_}));
  const std::vector<float> k = keys(27);
  EXPECT_TRUE(std::isnan(k.back()));  // a NaN key goes to the end
  EXPECT_TRUE(keys(26).empty());
  // Behind a NaN at the end a higher key still finds its place, and a lower
  // one passes the NaN as every key does.
  manager_->addCommand(&c_, 27, 7.0f, 0xFF);
  manager_->addCommand(&d_, 27, 0.0f, 0xFF);
  EXPECT_EQ(items(27), (std::vector<const IRender*>{&b_, &c_, &a_, &c_, &d_, &a_, &d_}));
}

// Whatever shortcut an insertion takes, a list holds exactly what one walk
// from the head gives: a new entry goes before the first entry whose key is
// smaller than its own, so equal keys keep their order and NaN keys pass and
// are passed. Each row is a frame's keys queued into one layer.
TEST_F(LayerManagerTest, InsertionsKeepTheOrderOfAWalkFromTheHead) {
  const float nan = std::nanf("");
  std::vector<std::vector<float>> rows = {
      {5, 4, 3, 5, 4, 3, 5, 4, 3},                 // panels sharing depths
      {1, 2, 3, 4, 5, 6},                          // rising: every key walks
      {3, 3, 3, 7, 3, 7, 3},                       // equal runs interleaved
      {4, nan, 4, 2, nan, 6, 4, 2, 6, nan, 1},     // NaN entries among the keys
      {nan, 5, nan, 5, 9, nan, 0},                 // a NaN first
      {2, 2, 1, 9, 1, 2, 9, 0, 2, 1, 9, 0},        // a later key above the last inserted
      {-0.0f, 0.0f, -1, 0.0f, -0.0f, 1, -1},       // signed zeros compare equal
  };
  // Many panels drawing from a few depths, with an occasional NaN.
  std::vector<float> mixed;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 600; ++i) {
    seed = seed * 1103515245u + 12345u;
    const std::uint32_t pick = (seed >> 16) % 9;
    mixed.push_back(pick == 8 ? nan : static_cast<float>(pick % 4));
  }
  rows.push_back(mixed);

  std::vector<NullItem> pool(mixed.size());
  for (const std::vector<float>& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    manager_->rotateFrame((manager_->listSlot() + 1) % 3);
    std::vector<const IRender*> expected;
    std::vector<float> expectedKeys;
    for (std::size_t i = 0; i < row.size(); ++i) {
      std::size_t at = 0;
      while (at < expectedKeys.size() && !(row[i] > expectedKeys[at])) ++at;
      expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), &pool[i]);
      expectedKeys.insert(expectedKeys.begin() + static_cast<std::ptrdiff_t>(at), row[i]);
      manager_->addCommand(&pool[i], 27, row[i], 0xFF);
    }
    EXPECT_EQ(items(27), expected);
  }
}

TEST_F(LayerManagerTest, AFullFrameBufferDropsTheRestUntilTheNextFrame) {
  for (int i = 0; i < 1280; ++i) manager_->addCommand(&a_, 27, 0.0f, 0xFF);
  manager_->addCommand(&b_, 27, 100.0f, 0xFF);  // the 1281st: dropped, whatever its key
  manager_->addCommand(&b_, 11, 0.0f, 0xFF);
  const std::uint32_t full = manager_->listSlot();
  EXPECT_EQ(length(full, 27), 1280u);
  EXPECT_EQ(length(full, 11), 0u);
  EXPECT_EQ(items(27).front(), &a_);
  manager_->rotateFrame((full + 1) % 3);
  manager_->addCommand(&b_, 27, 0.0f, 0xFF);
  EXPECT_EQ(items(27), std::vector<const IRender*>{&b_});
  EXPECT_EQ(length(full, 27), 1280u);  // the full frame is kept for the render thread
}

// A builder cuts its entries from the buffer in runs: a run cut before a
// rotation, or from another manager, is left unused, so a buffer that comes
// round again (or a new manager's) holds exactly its 1280 entries.
TEST_F(LayerManagerTest, ARunOfEntriesCutBeforeARotationIsNotUsedAfterIt) {
  const auto fillsExactly = [&] {
    for (int i = 0; i < 1280; ++i) manager_->addCommand(&a_, 27, 0.0f, 0xFF);
    manager_->addCommand(&b_, 27, 0.0f, 0xFF);
    EXPECT_EQ(length(manager_->listSlot(), 27), 1280u);
  };
  manager_->addCommand(&a_, 27, 0.0f, 0xFF);
  for (int r = 0; r < 3; ++r) manager_->rotateFrame((manager_->listSlot() + 1) % 3);
  fillsExactly();
  manager_->rotateFrame((manager_->listSlot() + 1) % 3);
  manager_->addCommand(&a_, 27, 0.0f, 0xFF);
  delete manager_;
  manager_ = new LayerManager();
  manager_->setup(40960);
  fillsExactly();
}

// Builders on four threads, two of them filling one list (row 27) and two
// on the other bands: no entry is lost or linked twice, every list stays
// sorted, and equal keys of one thread keep that thread's order.
TEST_F(LayerManagerTest, ConcurrentBuildersKeepEveryEntryInOrder) {
  constexpr int kThreads = 4;
  constexpr int kMost = 500;
  const std::int32_t rows[kThreads] = {27, 27, 11, 4};
  const int counts[kThreads] = {kMost, kMost, 100, 100};  // 1200 of the frame's 1280 entries
  static NullItem built[kThreads][kMost];
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> builders;
  for (int t = 0; t < kThreads; ++t) {
    builders.emplace_back([&, t] {
      // All start together, so that the lock is contended.
      waiting.fetch_sub(1);
      while (waiting.load() != 0) {
      }
      for (int i = 0; i < counts[t]; ++i) {
        // Mostly appends at the end, with a raised key every seventh entry
        // so that some insertions walk the list.
        const float key = i % 7 == 0 ? 50.0f : static_cast<float>(i % 3);
        manager_->addCommand(&built[t][i], rows[t], key, 0xFF);
      }
    });
  }
  for (std::thread& builder : builders) builder.join();
  for (const std::int32_t row : {27, 11, 4}) {
    SCOPED_TRACE(row);
    const std::vector<const IRender*> got = items(row);
    const std::vector<float> k = keys(row);
    for (std::size_t n = 1; n < k.size(); ++n) EXPECT_GE(k[n - 1], k[n]);
    std::size_t expected = 0;
    for (int t = 0; t < kThreads; ++t) {
      if (rows[t] != row) continue;
      expected += static_cast<std::size_t>(counts[t]);
      // Each of the thread's entries once; within a key, its indexes rise.
      std::vector<bool> seen(kMost, false);
      const IRender* previous = nullptr;
      float previousKey = 0.0f;
      for (std::size_t n = 0; n < got.size(); ++n) {
        const auto* item = static_cast<const NullItem*>(got[n]);
        if (item < built[t] || item >= built[t] + counts[t]) continue;
        const auto index = static_cast<std::size_t>(item - built[t]);
        EXPECT_FALSE(seen[index]);
        seen[index] = true;
        if (previous && previousKey == k[n]) {
          EXPECT_LT(previous, got[n]);
        }
        previous = got[n];
        previousKey = k[n];
      }
      for (int i = 0; i < counts[t]; ++i) EXPECT_TRUE(seen[static_cast<std::size_t>(i)]) << t << " " << i;
    }
    EXPECT_EQ(got.size(), expected);
  }
}

// A distributed phase's work items run on two threads in no fixed order, so
// their entries arrive in any interleaving. Whatever it is, equal keys are
// listed in the order of the serial walk: serial code before the phase, the
// items in work-list order (each item's own entries in its order), serial
// code after. Each row is one arrival order of the same entries; the test
// drives the one queueing thread through the items as a distribution thread
// runs them.
TEST_F(LayerManagerTest, EqualKeysFollowTheSerialWalkInEveryArrivalOrder) {
  constexpr int kBefore = -1;
  constexpr int kAfter = 3;
  struct Queued {
    int item;  // kBefore, a work item 0 to 2, or kAfter
    float key;
  };
  // The serial walk's entries, in its order.
  const std::vector<Queued> walk = {{kBefore, 5}, {0, 5}, {0, 7}, {0, 5}, {1, 5},
                                    {1, 3},       {2, 5}, {2, 5}, {2, 7}, {kAfter, 5}};
  const std::vector<std::vector<int>> rows = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},  // the walk itself
      {0, 4, 5, 1, 2, 3, 6, 7, 8, 9},  // item 1 before item 0
      {0, 6, 7, 8, 4, 5, 1, 2, 3, 9},  // the items backwards
      {0, 4, 6, 1, 5, 7, 2, 8, 3, 9},  // interleaved, entry by entry
      {0, 6, 1, 4, 7, 2, 5, 3, 8, 9},  // item 2's 7 last: it walks to item 0's
  };
  std::vector<NullItem> pool(walk.size());
  // Higher keys first, equal keys in walk order.
  std::vector<const IRender*> expected;
  for (const float key : {7.0f, 5.0f, 3.0f}) {
    for (std::size_t i = 0; i < walk.size(); ++i) {
      if (walk[i].key == key) expected.push_back(&pool[i]);
    }
  }
  for (const std::vector<int>& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row));
    manager_->rotateFrame((manager_->listSlot() + 1) % 3);
    std::uint64_t epoch = 0;
    for (const int at : row) {
      const Queued& entry = walk[static_cast<std::size_t>(at)];
      if (entry.item == kBefore) {
        manager_->addCommand(&pool[static_cast<std::size_t>(at)], 27, entry.key, 0xFF);
        epoch = queue_order::beginPhase();
        continue;
      }
      if (entry.item == kAfter) {
        queue_order::endItems();
      } else {
        queue_order::beginItem(epoch, static_cast<std::uint32_t>(entry.item));
      }
      manager_->addCommand(&pool[static_cast<std::size_t>(at)], 27, entry.key, 0xFF);
    }
    queue_order::endItems();
    EXPECT_EQ(items(27), expected);
  }
}

TEST_F(LayerManagerTest, RotationEmptiesTheSlotTwoFramesOld) {
  manager_->addCommand(&a_, 11, 0.0f, 0xFF);
  const std::uint32_t first = manager_->listSlot();
  manager_->rotateFrame((first + 1) % 3);
  manager_->rotateFrame((first + 2) % 3);
  EXPECT_EQ(length(first, 11), 1u);
  manager_->rotateFrame(first);
  EXPECT_EQ(length(first, 11), 0u);
}

TEST_F(LayerManagerTest, NextFrameItemsSurviveTheRotationIntoTheirFrame) {
  const std::uint32_t slot = manager_->listSlot();
  manager_->addCommandNextFrame(&a_, manager_->getLayer(24), 2.0f);
  manager_->addCommandNextFrame(&b_, manager_->getLayer(27), 2.0f);  // only "LayerPostFx" takes them
  manager_->addCommand(&c_, 24, 1.0f, 0xFF);
  EXPECT_EQ(items(24), std::vector<const IRender*>{&c_});
  manager_->rotateFrame((slot + 1) % 3);
  manager_->addCommand(&d_, 24, 3.0f, 0xFF);
  manager_->addCommand(&c_, 24, 2.0f, 0xFF);  // after the carried-over entry of the same key
  EXPECT_EQ(items(24), (std::vector<const IRender*>{&d_, &a_, &c_}));
  const RenderCommand* queued = manager_->getCommandList(manager_->listSlot(), manager_->getPosition(24))->next;
  EXPECT_EQ(queued->screenMask, 0xFF);
  EXPECT_TRUE(items(27).empty());
}

TEST_F(LayerManagerTest, CompositeRowsAreSkippedOnlyWhileBothAreEmpty) {
  const std::uint32_t slot = manager_->listSlot();
  EXPECT_TRUE(manager_->isCompositeSkipped(1, slot));
  EXPECT_TRUE(manager_->isCompositeSkipped(2, slot));
  EXPECT_FALSE(manager_->isCompositeSkipped(3, slot));
  manager_->addCommand(&a_, 2, 0.0f, 0xFF);
  EXPECT_FALSE(manager_->isCompositeSkipped(1, slot));
  EXPECT_FALSE(manager_->isCompositeSkipped(2, slot));
}

// ---- Edits ----

TEST_F(LayerManagerTest, EditsWaitForTheSwapAndKeepTheTableConsistent) {
  LayerListElement* front = LayerManager::createElement(new Layer2D("Front", 0, false));
  LayerListElement* after = LayerManager::createElement(new Layer2D("After", 0, false));
  LayerListElement* replacement = LayerManager::createElement(new Layer2D("Replacement", 0, false));
  LayerListElement* old27 = manager_->getLayer(27);
  LayerListElement* outlineFont = manager_->getLayer(5);
  LayerManager::setEnabled(old27, false);
  manager_->insertFront(front);
  manager_->insertAfter(after, manager_->getLayer(11));
  manager_->replaceLayer(27, replacement);
  manager_->removeLayer(manager_->getLayer(5));
  EXPECT_EQ(manager_->getElementCount(), 33);  // nothing before the swap
  EXPECT_EQ(front->position, -1);

  manager_->processEdits();
  ASSERT_EQ(manager_->getElementCount(), 34);
  EXPECT_EQ(manager_->getElementAt(0), front);
  EXPECT_EQ(manager_->getPosition(0), 1);
  EXPECT_EQ(manager_->getPosition(5), -1);
  EXPECT_EQ(after->position, manager_->getPosition(11) + 1);
  // The replacement takes the row's id, switch state and place.
  EXPECT_EQ(manager_->getLayer(27), replacement);
  EXPECT_EQ(replacement->id, 27);
  EXPECT_FALSE(LayerManager::isEnabled(replacement));
  EXPECT_EQ(old27->id, -1);
  EXPECT_EQ(old27->position, -1);
  EXPECT_NE(switchOf("Replacement"), nullptr);
  EXPECT_EQ(switchOf("2D Object"), nullptr);
  EXPECT_EQ(switchOf("Layer2DOutlineFont"), nullptr);
  // Every element sits at its index, and every slot has a head per element.
  for (std::int32_t position = 0; position < manager_->getElementCount(); ++position) {
    EXPECT_EQ(manager_->getElementAt(position)->position, position);
  }
  manager_->addCommand(&a_, 27, 0.0f, 0xFF);
  EXPECT_EQ(items(27), std::vector<const IRender*>{&a_});

  // Children: added once, removed; destroying takes the element out of
  // every child list.
  LayerListElement* loose = LayerManager::createElement(nullptr);
  manager_->addChild(after, front);
  manager_->addChild(after, front);
  manager_->addChild(front, front);
  manager_->processEdits();
  EXPECT_EQ(front->children.count(), 1u);
  LayerManager::setEnabled(front, false);
  EXPECT_FALSE(LayerManager::isEnabled(after));
  manager_->destroyElement(after);
  manager_->destroyElement(loose);
  manager_->processEdits();
  EXPECT_EQ(front->children.count(), 0u);
  EXPECT_EQ(manager_->getElementCount(), 33);
  // The taken-out elements are their owner's to destroy.
  manager_->destroyElement(old27);
  manager_->destroyElement(outlineFont);
  manager_->processEdits();
}

}  // namespace
}  // namespace ovn
