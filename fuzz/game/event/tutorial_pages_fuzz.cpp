// The tutorial controller and its page view under random tutorial entries:
// each input first makes a tutorial database of up to six page rows over
// up to four ids (pictures empty, "p.dds" or a missing name; random
// caption places; an entry's page rows need not follow each other), then
// sends requests (any id, pause and seen flags), forced closes,
// resets and frames with the page and close keys. After each step the page
// on screen lies within its entry's pages, every page keeps one picture
// slot, the queue holds each id once and the view's counter matches the
// entry; nothing may read or write outside its memory. The controller, its
// view and backdrop are made and become ready once, and each input ends
// with resetToLoaded, which gives them back as newly ready ones; an input
// may once have them destroyed and made again (a reset op's other arg).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/frame/render_manager.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "fuzz/game/message_bus.h"
#include "game/database/tutorial.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/event/view/d2a_tutorial_message.h"
#include "platform/file/file.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/tutorial_layout_writer.h"

namespace {

using ovn::test::KeyedCell;
constexpr float kFrame = 1.0f / 30.0f;
constexpr const char* kPictures[] = {"", "p.dds", "missing.png", "dir.x/noext"};
constexpr std::uint64_t kKeys[] = {0, ovn::PAD_KEY_LEFT, ovn::PAD_KEY_RIGHT, ovn::PAD_MENU_CIRCLE, ovn::PAD_MENU_CROSS};

struct World {
  World() {
    vask::fuzz::sharedMessages();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    ovn::Controller::create();
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::tutorialLayoutFiles()) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    const std::vector<std::uint8_t> picture = ovn::test::makeDds2D(8, 8, 1, 28).bytes();
    platform::file::addMemoryFile("p.dds", picture.data(), picture.size());
  }
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::Event2DTutorial* tutorial = nullptr;
};

void frame(vask::Event2DTutorial& tutorial, World& w, std::uint64_t keys);

// Whatever hangs under the root but keep goes.
void destroyChildrenBut(World& w, const ovn::TaskBase* keep) {
  for (ovn::TaskBase* task = w.root.firstChild(); task;) {
    ovn::TaskBase* next = task->nextSibling();
    if (task != keep) task->destroyNow();
    task = next;
  }
}

// A new controller (with its view and backdrop) made ready, its loaded
// state recorded.
void makeTutorial(World& w) {
  w.tutorial = vask::Event2DTutorial::createInstance(&w.root);
  ovn::fuzz::require(w.tutorial != nullptr);
  for (int n = 0; n < 50 && w.tutorial->EventSubTask::state() != vask::EventSubTask::kStateStarted; ++n) frame(*w.tutorial, w, 0);
  ovn::fuzz::require(w.tutorial->keepLoadedState());
}

World& world() {
  static World* w = [] {
    auto* made = new World();
    makeTutorial(*made);
    return made;
  }();
  return *w;
}

void settle() {
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
}

void frame(vask::Event2DTutorial& tutorial, World& w, std::uint64_t keys) {
  settle();
  ovn::Controller* controller = ovn::Controller::getInstance();
  ovn::Controller::PadSlot& pad = controller->slot(static_cast<std::int32_t>(controller->getCurrentPad()));
  pad.pressed = keys;
  for (ovn::TaskBase* task = w.root.firstChild(); task; task = task->nextSibling()) {
    if (task->query()) task->execute(kFrame);
  }
  tutorial.update(kFrame);
  pad.pressed = 0;
}

void check(const vask::Event2DTutorial& tutorial) {
  const vask::Tutorial* tutorials = vask::Tutorial::getInstance();
  for (std::uint32_t i = 0; i < tutorial.queuedCount(); ++i) {
    for (std::uint32_t j = i + 1; j < tutorial.queuedCount(); ++j) ovn::fuzz::require(tutorial.queuedId(i) != tutorial.queuedId(j));
  }
  if (tutorial.currentId() == 0 || tutorial.isState(vask::Event2DTutorial::kIdle)) return;
  const vask::TutorialEntry* entry = tutorials ? tutorials->findById(tutorial.currentId()) : nullptr;
  ovn::fuzz::require(entry != nullptr);
  const std::int32_t pages = static_cast<std::int32_t>(entry->pages.count());
  ovn::fuzz::require(tutorial.page() >= 0 && (pages == 0 || tutorial.page() < pages));
  if (tutorial.state() <= vask::Event2DTutorial::kClosing && !tutorial.isReleasePending()) {
    ovn::fuzz::require(tutorial.textureCount() == entry->pages.count());
  }
  if (pages > 0 && tutorial.state() >= vask::Event2DTutorial::kOpening && tutorial.state() <= vask::Event2DTutorial::kClosing) {
    ovn::fuzz::require(tutorial.view()->pageCount() == pages);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x1000) return 0;
  World& w = world();
  ovn::fuzz::ByteReader in(data, size);
  std::vector<std::vector<KeyedCell>> rows;
  const int count = in.more() ? in.padded<std::uint8_t>() % 7 : 1;
  for (int r = 0; r < count; ++r) {
    const std::uint8_t id = in.padded<std::uint8_t>() % 4;
    const std::uint8_t picture = in.padded<std::uint8_t>() % std::size(kPictures);
    const float x = static_cast<float>(in.padded<std::int8_t>());
    const float y = static_cast<float>(in.padded<std::int8_t>());
    rows.push_back({KeyedCell::integer(id + 1), KeyedCell::string("T"), KeyedCell::string("B"),
                    KeyedCell::string(kPictures[picture]), KeyedCell::number(x), KeyedCell::number(y)});
  }
  const std::vector<std::uint8_t> file =
      ovn::test::writeKeyedCellFile(
          9, {ovn::test::dbCellTable("tutorial", {"id", "title_text_id", "body_text_id_steam", "image_filename_steam", "box1_x", "box1_y"},
                                     rows)})
          .bytes;
  platform::file::addMemoryFile(vask::Tutorial::kPath, file.data(), file.size());
  vask::Tutorial::createInstance();
  vask::Tutorial* tutorials = vask::Tutorial::getInstance();
  ovn::fuzz::require(tutorials != nullptr);
  for (int n = 0; n < 1000 && tutorials->updateLoading(); ++n) settle();

  vask::Event2DTutorial* tutorial = w.tutorial;
  bool remade = false;
  for (int step = 0; step < 200 && in.more(); ++step) {
    const std::uint8_t op = in.padded<std::uint8_t>();
    const std::uint8_t arg = in.padded<std::uint8_t>();
    switch (op % 6) {
      case 0: tutorial->request(arg % 6, (arg & 0x40) != 0, (arg & 0x80) != 0); break;
      case 1: tutorial->request(1 + arg % 4, false, false); break;
      case 2: tutorial->forceClose(); break;
      case 3:
        if ((arg & 7) == 0) {
          tutorial->reset();
        } else if ((arg & 7) == 1 && !remade) {
          remade = true;
          vask::Event2DTutorial::destroyInstance();
          w.root.destroyChildren();
          makeTutorial(w);
          tutorial = w.tutorial;
        }
        break;
      default:
        for (int n = 0; n <= arg % 8; ++n) frame(*tutorial, w, kKeys[(arg >> 3) % std::size(kKeys)]);
        break;
    }
    check(*tutorial);
  }
  ovn::fuzz::require(tutorial->resetToLoaded());
  destroyChildrenBut(w, tutorial->view());
  vask::Tutorial::destroyInstance();
  ovn::fuzz::release(*ovn::Loader::getInstance());
  return 0;
}
