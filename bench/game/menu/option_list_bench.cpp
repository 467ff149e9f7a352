// A frame of the option list over a page of all 45 option items (every
// widget type the table gives them): the view's update, its input (a down
// press every tenth frame, so the rows scroll, wrap and rebind; left and
// right on the others), its draw into the DrawHelper, and applyValues into
// the page, the frame then ended. Allocations are counted over steady
// frames (no move) and over frames that move the cursor. The target is
// under 0.2 ms a frame with no allocation in a steady frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "game/menu/option/option_list_item_data.h"
#include "platform/file/file.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/option_widget_layout_writer.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

void settle() {
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
}

struct OptionList {
  OptionList() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    layers = ovn::RenderManager::getInstance()->getLayerManager();
    layers->setup(8 * 1024 * 1024);
    ovn::DrawHelper::create();
    helper = ovn::DrawHelper::getInstance();
    helper->init(4 * 1024 * 1024, 16 * 1024 * 1024);
    ovn::Font::create();
    ovn::Controller::create();
    for (auto files : {ovn::test::optionWidgetLayoutFiles(), ovn::test::optionRowLayoutFiles(),
                       ovn::test::optionListLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& file : files) {
        platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
      }
    }
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) {
      platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
    }
    root = new ("BenchRoot") ovn::TaskBase(nullptr, "BenchRoot", 0, 0);
    vask::OptionD2aDelayDelete::createInstance(root);
    items = vask::OptionListItemData::createInstance();
    view = vask::D2aOptionMenuList::createInstance();
    for (int i = 0; i < 1000 && view->updateLoading(); ++i) settle();
    // Every item of the table, as one page.
    std::vector<vask::OptionListEntry> all;
    for (std::int32_t page : {41, 42, 43, 46, 47, 50, 77}) {
      vask::OptionEntries part;
      items->buildPageList(part, page);
      for (std::uint32_t i = 0; i < part.count() && all.size() < 45; ++i) all.push_back(part[i]);
    }
    for (std::int32_t id = 0; all.size() < 45; ++id) {
      vask::OptionListEntry e;
      e.kind = id % 8 - 1;
      e.itemId = id;
      e.choiceFlags.resize(1);
      all.push_back(e);
    }
    entries.resize(static_cast<std::uint32_t>(all.size()));
    for (std::uint32_t i = 0; i < entries.count(); ++i) entries[i] = all[i];
    view->setItems(entries);
    view->open(0);
    for (int i = 0; i < 200 && view->isAnimating(0); ++i) frame(0);
    for (int i = 0; i < 30 && !view->list().areItemsLoaded(); ++i) frame(0);
    ready = view->state() == vask::D2aOptionMenuList::kReady && view->entries().count() == 45;
  }
  ~OptionList() {
    vask::D2aOptionMenuList::destroyInstance();
    vask::OptionListItemData::destroyInstance();
    root->destroyNow();
    ovn::Controller::destroy();
    ovn::Font::destroy();
    ovn::DrawHelper::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
  }

  void frame(std::uint64_t keys) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = pad.repeat = pad.held = keys;
    view->update(kFrame);
    view->updateInput();
    view->draw();
    view->applyValues(entries);
    pad.pressed = pad.repeat = pad.held = 0;
    helper->flushFrame();
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
    ovn::Font::getInstance()->swap();
  }
  void step() {
    ++count;
    frame(count % 10 == 0 ? ovn::PAD_KEY_DOWN : count % 10 == 5 ? ovn::PAD_KEY_RIGHT : 0);
  }

  ovn::LayerManager* layers = nullptr;
  ovn::DrawHelper* helper = nullptr;
  ovn::TaskBase* root = nullptr;
  vask::OptionListItemData* items = nullptr;
  vask::D2aOptionMenuList* view = nullptr;
  vask::OptionEntries entries;
  std::uint64_t count = 0;
  bool ready = false;
};

void BM_OptionListFrameOver45Entries(benchmark::State& state) {
  OptionList list;
  if (!list.ready) {
    state.SkipWithError("the list does not load");
    return;
  }
  // Steady frames, then frames that each move the cursor.
  std::uint64_t before = ovn::memory::threadAllocationCount();
  for (int i = 0; i < 100; ++i) list.frame(0);
  const std::uint64_t steady = ovn::memory::threadAllocationCount() - before;
  before = ovn::memory::threadAllocationCount();
  for (int i = 0; i < 45; ++i) {
    list.frame(ovn::PAD_KEY_DOWN);
    for (int j = 0; j < 20 && list.view->list().isMoving(); ++j) list.frame(0);
  }
  const std::uint64_t moving = ovn::memory::threadAllocationCount() - before;
  for (auto _ : state) list.step();
  state.counters["allocations per steady frame"] = static_cast<double>(steady) / 100.0;
  state.counters["allocations per move"] = static_cast<double>(moving) / 45.0;
}
BENCHMARK(BM_OptionListFrameOver45Entries)->Unit(benchmark::kMicrosecond);

}  // namespace
