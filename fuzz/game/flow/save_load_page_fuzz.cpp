// The save and load page under any stream of what it answers: the first
// byte picks its mode, its host and whether the game in progress has play
// time; then records of an op byte: its low three bits pick a save result
// (42) or a transfer result (43) with a count of integers (up to 15, four
// bytes each) and of bytes (up to 15), a decide on a row (the next byte
// modulo 12), an answer to the open dialog (the next byte as its result), a
// question of any kind (the next byte), a transfer asked for, or frames
// (the op's top bits). The page keeps a dialog kind of its table, a finite
// busy time, asks the flow only for slots -1 to 9 and never loads without
// a decision or a transfer's success.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "fuzz/game/message_bus.h"
#include "game/flow/option_save_load.h"
#include "game/flow/save_load_menu_task.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/ui/common_dialog.h"
#include "platform/file/file.h"
#include "tests/support/task_frames.h"

namespace {

using ovn::fuzz::require;

constexpr std::uint32_t kMaxRecords = 256;

struct World {
  World() {
    // Nothing it reads is on the disk: its layouts are absent files, which
    // then fail without a system call.
    platform::file::setDiskEnabled(false);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    vask::fuzz::sharedMessages();
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    dialog = vask::CommonFrexibleDialog::createInstance(root, 0);
    for (int i = 0; i < 100 && !dialog->isActive(); ++i) frame();
  }
  void frame() {
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root, 1.0f / 30.0f);
    vask::message::MessageSystem* system = vask::fuzz::sharedMessages();
    system->dispatchImmediate(0.0f);
    system->dispatchMain(0.0f);
  }
  ovn::TaskBase* root = nullptr;
  vask::CommonFrexibleDialog* dialog = nullptr;
};

// The flow's requests the page made.
std::vector<vask::message::messageData>* heard = nullptr;

// The records the menu imports, made once: a slot record is 180 KB, which
// the sanitizer maps afresh for each one made.
struct Records {
  Records() {
    played.setPlayTime(vask::PlayTime{1, 2, 3.0f});
    slot.setPlayTime(vask::PlayTime{4, 5, 6.0f});
  }
  // The options the menu imports with each record (defaults).
  vask::UserOptions options;
  vask::UserSlotData fresh;
  vask::UserSlotData played;
  vask::UserSlotData slot;
};
const Records& inputRecords() {
  static const Records* records = new Records();
  return *records;
}

// What the page shows of its progress: a frame that changes none of it
// moved nothing the records could still answer.
struct Look {
  std::int32_t dialogKind = 0;
  bool waitingTransfer = false;
  bool dialogOpen = false;
  std::int32_t dialogPhase = 0;
  std::int32_t state = 0;
  float busyTime = 0.0f;
  bool operator==(const Look&) const = default;
};
Look lookOf(const vask::OptionSaveLoad& page) {
  return Look{page.dialogKind(),      page.isWaitingTransfer(), vask::isDialogOpen(0),
              vask::getDialogViewPhase(0), page.state(),        page.busyTime()};
}
// Frames of an unchanged look that end the input's settling: a dialog's
// opening moves its phase within them, and the list's scroll (0.5 s) that
// the last record started ends within them.
constexpr int kQuietFrames = 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  static std::vector<vask::message::messageData> requests;
  static bool subscribed = false;
  if (!subscribed) {
    subscribed = true;
    heard = &requests;
    vask::fuzz::sharedMessages()->subscribe(1, [](const vask::message::messageData& m) {
      if (m.code == 23 || m.code == 29 || m.code == 24 || m.code == 26) heard->push_back(m);
    });
  }
  requests.clear();
  ovn::fuzz::ByteReader in(data, size);
  const std::uint8_t setup = in.has(1) ? in.byte() : 0;
  const bool load = (setup & 1) != 0;
  const std::int32_t host = (setup >> 1) % 3;

  // The menu is kept across inputs, it and its page given back as new for
  // each (as a new menu of the input's mode whose page of the input's host
  // has loaded); only a menu that cannot be given back is ended and made
  // again. It stands where a scene would hold it: the scene's task would
  // only be one more node for every frame's walks. The dialog stays.
  static vask::SaveLoadMenuTask* menu = nullptr;
  const std::int32_t mode = load ? 53 : 52;
  if (menu && !menu->resetToLoaded(mode, host)) {
    menu->destroyNow();
    for (int f = 0; f < 3; ++f) world->frame();
    menu = nullptr;
  }
  if (!menu) menu = vask::SaveLoadMenuTask::createInstance(world->root, mode);
  require(menu != nullptr);
  const Records& records = inputRecords();
  menu->importSaveData(records.options, (setup & 8) ? records.played : records.fresh);
  menu->importSlot(3, records.slot);
  vask::OptionSaveLoad* page = menu->createPage(host);
  for (int i = 0; i < 100 && !page->hasFlags(ovn::TaskBase::kFlagActive); ++i) world->frame();
  menu->changePage(mode);
  for (int i = 0; i < 100 && page->state() != vask::MenuPageBase::kStateActive; ++i) world->frame();
  require(page->state() == vask::MenuPageBase::kStateActive);

  bool decided = false;
  for (std::uint32_t n = 0; n < kMaxRecords && in.more(); ++n) {
    const std::uint8_t op = in.byte();
    switch (op & 7) {
      case 0:
      case 1: {
        const std::uint8_t ints = in.has(1) ? in.byte() & 15 : 0;
        const std::uint8_t bytes = in.has(1) ? in.byte() & 15 : 0;
        vask::message::appendData payload;
        for (std::uint8_t i = 0; i < ints; ++i) payload.intsA.push(in.padded<std::int32_t>());
        for (std::uint8_t i = 0; i < bytes; ++i) payload.bools.push(in.has(1) ? in.byte() : 0);
        payload.routing = 1;
        vask::fuzz::sharedMessages()->post(1, (op & 7) == 0 ? 42 : 43, &payload, 0, -1);
        break;
      }
      case 2:
        page->setCursor(in.has(1) ? in.byte() % 12 : 1);
        if (page->dialogKind() == vask::OptionSaveLoad::kNoDialog) decided = true;
        page->decide();
        break;
      case 3:
        if (vask::isDialogOpen(0)) {
          world->dialog->setResult(in.has(1) ? static_cast<std::int8_t>(in.byte()) : 1);
          world->dialog->setState(0);
          decided = true;
        }
        break;
      case 4:
        page->showDialog(in.has(1) ? in.byte() : 0);
        break;
      default:
        for (int f = 0; f < (op >> 3) + 1; ++f) world->frame();
        break;
    }
    world->frame();
    require(page->dialogKind() >= 0 && page->dialogKind() < vask::OptionSaveLoad::kDialogCount);
    require(std::isfinite(page->busyTime()));
  }
  // Frames for what the records set going (a dialog's close, a page's
  // change, a transfer, the requests they send): at most 90, ending once
  // the page has been settled for three frames in a row, or once its look
  // has not changed for kQuietFrames: then it waits for an answer or a
  // result that no record is left to give (a question or notice standing
  // open, a transfer without its result), and further frames only replay
  // the dialog's loop. A busy notice counts its time down, so its look
  // changes every frame until it closes.
  Look last = lookOf(*page);
  for (int frames = 0, settled = 0, quiet = 0; frames < 90 && settled < 3 && quiet < kQuietFrames; ++frames) {
    world->frame();
    settled = page->isSettled() ? settled + 1 : 0;
    const Look now = lookOf(*page);
    // A page opening or closing moves on by its own clock.
    const bool standing = now.state == vask::MenuPageBase::kStateActive || now.state == vask::MenuPageBase::kStateClosed;
    quiet = standing && now == last ? quiet + 1 : 0;
    last = now;
  }
  for (const vask::message::messageData& m : requests) {
    if (m.code == 23 || m.code == 29) {
      require(m.data.intsB.size() == 1);
      require(m.data.intsB.at(0) >= -1 && m.data.intsB.at(0) <= 9);
    }
    if (m.code == 29) require(decided);
  }
  // The input's page stops wherever it stands and is given back as new
  // before the frames that let what it left (a dialog's close) wind down.
  page->stop();
  require(vask::SaveLoadMenuTask::getInstance() == menu);
  if (!menu->resetToLoaded(mode, host)) {
    menu->destroyNow();
    require(vask::SaveLoadMenuTask::getInstance() == nullptr);
    menu = nullptr;
  }
  for (int f = 0; f < 3; ++f) world->frame();
  // The dialog is the world's, and the input touched it: it goes back to
  // closed and hidden, as the world made it. A dialog left shown after an
  // animated close would go on updating its parts every frame of every
  // later input, and each input would start from the last one's dialog.
  vask::closeAllDialogs();
  vask::resetDialog(0);
  vask::fuzz::drainMessages();
  ovn::fuzz::release(*ovn::Loader::getInstance());
  return 0;
}
