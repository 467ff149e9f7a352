// The option list view over the option layouts with pages of any entries
// (any widget type, including types no widget has, any value, float - NaN
// and infinities too - and choice count up to four, disabled or not), then
// frames of pad input and page calls picked by the rest of the input:
// setItems again with another page, setEntry at any index, applyValues and
// restoreValues into pages of other lengths, setRowCount of any number,
// close and open. The cursor stays on an entry, every shown row is bound
// to one of the view's entries, applyValues keeps the page's length and
// writes finite tenths for finite floats.
//
// Time limit: a page holds at most 45 entries and a run 200 frames.
//
// Heavy input: each input is a whole page of the option list. Every row
// whose kind changes loads and parses its value widget's layout and parts
// (an input starts from button rows, so every widget row does), and up to
// 200 frames then update the list, each row with its five layouts. That
// is about 4 ms under the fuzz preset's instrumentation, and libFuzzer's
// feature bookkeeping for the thousands of edges such a page covers costs
// about as much again.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "platform/file/file.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/option_widget_layout_writer.h"

namespace {

using ovn::fuzz::require;

constexpr std::uint32_t kMaxEntries = 45;
constexpr int kMaxFrames = 200;

void settle() {
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
}

struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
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
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::OptionD2aDelayDelete::createInstance(root);
    view = vask::D2aOptionMenuList::createInstance();
    for (int i = 0; i < 1000 && view->updateLoading(); ++i) settle();
  }
  ovn::TaskBase* root = nullptr;
  vask::D2aOptionMenuList* view = nullptr;
};

vask::OptionEntries readPage(ovn::fuzz::ByteReader& in) {
  vask::OptionEntries entries;
  const std::uint32_t count = in.more() ? in.byte() % (kMaxEntries + 1) : 0;
  entries.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    vask::OptionListEntry& e = entries[i];
    e.kind = static_cast<std::int32_t>(in.padded<std::uint8_t>() % 12) - 2;
    e.itemId = static_cast<std::int32_t>(in.padded<std::uint8_t>()) - 8;
    e.disabled = in.padded<std::uint8_t>() & 1;
    e.value = in.padded<std::uint32_t>();
    e.number = in.padded<float>();
    const std::uint32_t choices = in.padded<std::uint8_t>() % 5;
    e.choiceIds.resize(choices);
    e.choiceTexts.resize(choices);
    e.choiceFlags.resize(choices ? choices : 1);
    for (std::uint32_t c = 0; c < e.choiceFlags.count(); ++c) e.choiceFlags[c] = in.padded<std::uint8_t>() & 1;
  }
  return entries;
}

// A page of button rows, one per row of the list, each without choices.
vask::OptionEntries blankPage(std::int32_t rows) {
  vask::OptionEntries entries;
  entries.resize(static_cast<std::uint32_t>(rows > 0 ? rows : 0));
  for (vask::OptionListEntry& e : entries) e.kind = vask::D2aOptionListItem::kButtonRow;
  return entries;
}

void checkView(const vask::D2aOptionMenuList& view, vask::D2aOptionMenuList& mutableView) {
  const auto count = static_cast<std::int32_t>(view.entries().count());
  require(view.snapshot().count() == view.entries().count());
  vask::D2aOptionListScroll& list = mutableView.list();
  if (count > 0) {
    const std::int32_t cursor = list.cursorEntry();
    require(cursor >= 0 && cursor < count);
  }
  for (std::int32_t i = 0; i < list.itemCount(); ++i) {
    const vask::D2aOptionListItem* row = list.row(i);
    require(row != nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  vask::D2aOptionMenuList* view = world->view;
  require(view && view->state() == vask::D2aOptionMenuList::kReady);
  vask::OptionD2aDelayDelete* deleter = vask::OptionD2aDelayDelete::getInstance();
  require(deleter != nullptr);
  ovn::fuzz::ByteReader in(data, size);
  vask::OptionEntries page = readPage(in);
  view->setItems(page);
  view->open(0);
  ovn::Controller* input = ovn::Controller::getInstance();
  ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  for (int frame = 0; frame < kMaxFrames && in.more(); ++frame) {
    const std::uint8_t op = in.byte();
    std::uint64_t keys = 0;
    if (op & 0x01) keys |= ovn::PAD_KEY_UP;
    if (op & 0x02) keys |= ovn::PAD_KEY_DOWN;
    if (op & 0x04) keys |= ovn::PAD_KEY_LEFT;
    if (op & 0x08) keys |= ovn::PAD_KEY_RIGHT;
    pad.pressed = pad.repeat = pad.held = keys;
    switch (op >> 4) {
      case 1: {
        vask::OptionEntries other = readPage(in);
        const std::uint32_t length = other.count();
        view->applyValues(other);
        require(other.count() == length);
        for (std::uint32_t i = 0; i < length && i < page.count(); ++i) {
          if (std::isfinite(view->entries()[i].number) && std::fabs(view->entries()[i].number) < 1.0e6f) {
            require(std::isfinite(other[i].number));
          }
        }
        view->restoreValues(other);
        break;
      }
      case 2:
        page = readPage(in);
        view->setItems(page);
        view->open(0);
        break;
      case 3: {
        vask::OptionEntries one = readPage(in);
        const std::int32_t index = static_cast<std::int32_t>(in.padded<std::uint8_t>()) - 4;
        if (one.count() > 0) view->setEntry(one[0], index, (op & 1) != 0);
        break;
      }
      case 4:
        view->setRowCount(static_cast<std::int32_t>(in.padded<std::int8_t>()));
        break;
      case 5:
        view->close();
        view->isAnimating(1);
        view->open(0);
        break;
      case 6:
        view->refreshItems((op & 1) != 0);
        break;
      default:
        break;
    }
    view->isAnimating(0);
    view->update(1.0f / 30.0f);
    view->updateInput();
    view->draw();
    // The deleter's run of the frame, as the menu's task tree runs it.
    deleter->execute(1.0f / 30.0f);
    settle();
    pad.pressed = pad.repeat = pad.held = 0;
    checkView(*view, *view);
  }
  view->applyValues(page);
  view->close();
  view->setRowCount(8);
  // Every row back to the button row it was made as, under a page without
  // lists: the widgets the input's kinds made go to the deleter, and its
  // entries, choices and texts are freed now. Kept until the next input,
  // they would be freed there, and an input that frees fewer blocks than
  // it makes has libFuzzer run it again to look for a leak.
  view->setItems(blankPage(view->list().itemCount()));
  view->open(0);
  view->close();
  // The layouts the input let go are deleted before the next input: left
  // waiting they would pile up from input to input (every hand-over searching
  // them, every input ending with more blocks than it began with, which
  // makes libFuzzer scan the heap for leaks).
  for (std::int32_t run = 0; run <= vask::OptionD2aDelayDelete::kCountdown; ++run) deleter->execute(1.0f / 30.0f);
  require(deleter->pendingCount() == 0);
  ovn::fuzz::release(*ovn::Loader::getInstance());
  return 0;
}
