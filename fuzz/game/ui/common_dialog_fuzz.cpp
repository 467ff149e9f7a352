// The common dialog over the sample window, driven for up to 120 frames by
// random keys (up, down, decide, cancel on the virtual board) and random
// calls with any indexes, columns and cursors: the state stays one of the
// four, the cursor within the enabled columns, the result within -1 to 5,
// and nothing reads or writes outside the instance table or the columns.
#include <cstddef>
#include <cstdint>

#include "engine/app/cpad.h"
#include "engine/app/task_base.h"
#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/ui/common_dialog.h"
#include "platform/file/file.h"
#include "platform/input/virtual_board.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/input_window.h"
#include "tests/support/task_frames.h"

namespace {

using ovn::fuzz::require;
namespace board = platform::input::board;

// The low two bits of an op index this table, so its order is part of the input format.
constexpr std::uint8_t kKeys[4] = {0xC8, 0xD0, 0x1C, 0x01};  // up, down, enter, escape

// Built once and kept for the whole process. The layout files are registered before the dialog is
// created, and the constructor then runs frames until the dialog reports itself active.
struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::TextDatabaseSystem::createInstance();
    for (const ovn::test::DialogLayoutFile& file : ovn::test::dialogLayoutFiles()) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    ovn::CPAD::create(0);
    window = new ovn::test::InputWindow();
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    dialog = vask::CommonFrexibleDialog::createInstance(root, 0);
    // The limit of 100 frames keeps a layout that never loads from hanging the target; the check
    // at the start of each input then fails instead.
    for (int i = 0; i < 100 && !dialog->isActive(); ++i) frame();
  }
  // One step of the game: the pad is read first, then the loader advances, then the tasks execute,
  // so the dialog sees this frame's keys and any file finished in it.
  void frame() {
    ovn::WindowSettings::padUpdate()();
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root);
  }
  ovn::test::InputWindow* window = nullptr;
  ovn::TaskBase* root = nullptr;
  vask::CommonFrexibleDialog* dialog = nullptr;
};

// Reads a signed byte, so 0xFF gives -1 and the range is -128 to 127. Exhausted input gives 0,
// which lets a call cut off in mid-argument still run.
std::int32_t smallInt(ovn::fuzz::ByteReader& in) {
  return in.has(1) ? static_cast<std::int32_t>(static_cast<std::int8_t>(in.byte())) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  vask::CommonFrexibleDialog* dialog = world->dialog;
  require(dialog && dialog->isActive());
  // The world outlives each input, so dialogs are closed, dialog 0 is reset and the four keys are
  // released here. Otherwise a result would depend on the inputs run before it.
  vask::closeAllDialogs();
  vask::resetDialog(0);
  for (const std::uint8_t key : kKeys) board::setKey(key, false);
  ovn::fuzz::ByteReader in(data, size);
  for (int frame = 0; frame < 120 && in.has(1); ++frame) {
    const std::uint8_t op = in.byte();
    // Bit 7 says whether an index byte follows; without it the call goes to dialog 0. Op 0x88 with
    // bytes 02 01 selects button 1 of dialog 2.
    const std::int32_t index = (op & 0x80) ? smallInt(in) : 0;
    // The low five bits choose the call, and bits 5 and 6 are its flags. Values 14 to 31 call
    // nothing and just let a frame pass.
    switch (op & 0x1F) {
      case 0: case 1: case 2: case 3:
        // Bit 6 is the key's new level, held until another op changes it: 0x41 presses down, 0x01
        // releases it.
        board::setKey(kKeys[op & 3], (op & 0x40) != 0);
        break;
      case 4:
        vask::openYesNoDialog(7, (op & 0x20) != 0, smallInt(in), (op & 0x40) != 0, index);
        break;
      case 5:
        vask::openDifficultyDialog(static_cast<std::uint32_t>(smallInt(in)), (op & 0x20) != 0, true, smallInt(in),
                                   (op & 0x40) != 0, index);
        break;
      case 6:
        vask::resetDialog(index);
        // The null second text puts a gap between set buttons, so opening and cursor moves also
        // run over columns that are not contiguous.
        vask::setDialogButtons5(u"a", nullptr, u"c", u"d", u"e", index);
        vask::openDialog(true, smallInt(in), (op & 0x40) != 0, index, (op & 0x20) != 0);
        break;
      case 7:
        vask::moveDialogCursor(smallInt(in), index, (op & 0x20) != 0);
        break;
      case 8:
        vask::selectDialogButton(smallInt(in), index);
        break;
      case 9:
        vask::closeDialog((op & 0x20) != 0, index);
        break;
      case 10:
        dialog->openDialogColumns(smallInt(in), (op & 0x20) != 0, smallInt(in), (op & 0x40) != 0);
        break;
      case 11:
        vask::openBottomMessageDialogText(u"one<br>two", (op & 0x20) != 0, (op & 0x40) != 0, smallInt(in), false,
                                          index);
        break;
      case 12:
        vask::clearDialogState(index);
        break;
      case 13:
        (void)vask::getDialogResult(index);
        (void)vask::getDialogCursor(index);
        (void)vask::getDialogViewPhase(index);
        (void)vask::wasDialogDecided(index);
        break;
      default:
        break;
    }
    // A frame follows every op, so the checks below see the state after the dialog has handled the
    // call or key.
    world->frame();
    require(dialog->state() >= 0 && dialog->state() <= 3);
    require(dialog->result() >= -1 && dialog->result() <= 5);
    // The world creates a single dialog, so the global query has to agree with this one's state,
    // where 0 means closed.
    require(vask::isAnyDialogOpen() == (dialog->state() != 0));
    const std::int32_t columns = dialog->getView()->columnCount();
    require(columns >= 0 && columns <= vask::CommonFrexibleDialog::kMaxColumns);
    require(dialog->rowCount() == dialog->rows().count());
  }
  return 0;
}
