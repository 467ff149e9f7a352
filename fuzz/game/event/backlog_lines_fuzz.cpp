// The message backlog's log under random lines over random texts: each
// input first makes a text database of up to four texts (random UTF-16,
// tags and braces included, with random voice cues up to 80 characters)
// and two names, then feeds the backlog dialog 220130 lines of any kind
// with random first and second lists (text ids of those texts or any
// values) and bytes, 220134 names, and the dialog's own operations (open,
// the five list moves, close, clearing). After each step the log holds at
// most 300 entries, each entry's voice is a terminated cue shorter than 64
// characters, its shown length is -1 or more, its row text builds, and the
// list's cursor and rows stay within the log; nothing may read or write
// outside its memory.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/event/view/d2a_backlog_dialog.h"
#include "platform/file/file.h"
#include "tests/support/event_log_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace {

constexpr const char* kKeys[] = {"FZ_TEXT_0", "FZ_TEXT_1", "FZ_TEXT_2", "FZ_TEXT_3", "FZ_NAME_0", "FZ_NAME_1"};

// What lives for the process: the loader over the backlog's layouts and
// the dialog with its rows loaded.
struct World {
  World() {
    // Everything it reads is a memory file: other opens fail off the disk.
    platform::file::setDiskEnabled(false);
    vask::fuzz::sharedMessages();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::backlogLayoutFiles(true)) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    dialog = new ("D2aBacklogDialog") vask::D2aBacklogDialog(&root);
    for (int i = 0; i < 200 && dialog->updateLoading(); ++i) ovn::Loader::getInstance()->update();
    ovn::fuzz::require(dialog->isLoaded() && dialog->list().itemCount() == vask::D2aBacklogList::kRows);
    giveEverySlotItsLists(*dialog);
  }
  // Every slot of the log and the dialog's line in the making get their
  // lists' storage once: a line's lists never outgrow it here (at most six
  // texts and four placeholders), so no input allocates a list that stays
  // for the next, and inputs end with the blocks they began with (else
  // libFuzzer runs them again to look for a leak).
  static void giveEverySlotItsLists(vask::D2aBacklogDialog& dialog) {
    vask::message::messageData line;
    line.category = vask::D2aBacklogDialog::kCategory;
    line.code = vask::D2aBacklogDialog::kCodeLine;
    line.data.intsA.push(0);
    line.data.intsA.push(0);
    line.data.intsB.push(vask::BacklogEntry::kPlaceholders);
    for (std::uint32_t i = 0; i < vask::D2aBacklogDialog::kCapacity; ++i) dialog.onMessage(line);
    ovn::fuzz::require(dialog.log().count() == vask::D2aBacklogDialog::kCapacity);
    dialog.clearLog();
  }
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::D2aBacklogDialog* dialog = nullptr;
};

World& world() {
  static World w;
  return w;
}

std::int32_t keyId(std::uint8_t at) { return static_cast<std::int32_t>(ovn::crc32String(kKeys[at % std::size(kKeys)])); }

// Bytes past the input's end read as 0.
// A value of a list: mostly a text's id, else a small number or any word.
std::int32_t value(ovn::fuzz::ByteReader& in) {
  const std::uint8_t pick = in.padded<std::uint8_t>();
  if (pick < 0xA0) return keyId(pick);
  if (pick < 0xF0) return static_cast<std::int8_t>(in.padded<std::uint8_t>());
  return in.padded<std::int32_t>();
}

// Untraced: it walks the whole log after every step, and its comparisons
// guide nothing. It walks the slots, in no order, through no traced call.
OVN_FUZZ_UNTRACED void check(vask::D2aBacklogDialog& dialog) {
  const vask::BacklogLog& log = dialog.log();
  ovn::fuzz::require(log.count() <= vask::D2aBacklogDialog::kCapacity);
  for (const vask::BacklogEntry& entry : log.slots()) {
    ovn::fuzz::require(std::memchr(entry.voice, 0, sizeof entry.voice) != nullptr);
    ovn::fuzz::require(entry.shownChars >= -1 && entry.lineCount >= 0);
  }
  const vask::D2aBacklogList& list = dialog.list();
  ovn::fuzz::require(list.shownCount() >= 0 && list.shownCount() <= vask::D2aBacklogList::kRows);
  if (log.count() > 0 && list.shownCount() > 0) {
    ovn::fuzz::require(list.firstShown() >= 0 &&
                       list.firstShown() + list.shownCount() <= static_cast<std::int32_t>(log.count()));
    ovn::fuzz::require(list.cursorEntry() >= list.firstShown() &&
                       list.cursorEntry() < list.firstShown() + list.shownCount());
  }
}

// Every row filled with one and the same line (without a text database,
// the no-text line and no name), then the log cleared: the rows keep the
// texts an input gave them until the next input, and filled alike after
// each input they hold the same blocks, so an input ends with the blocks it
// began with and libFuzzer does not run it again to scan the heap.
void fillEveryRow(vask::D2aBacklogDialog& dialog) {
  dialog.clearLog();
  vask::message::messageData line;
  line.category = vask::D2aBacklogDialog::kCategory;
  line.code = vask::D2aBacklogDialog::kCodeLine;
  line.data.intsA.push(0);
  line.data.intsB.push(vask::BacklogEntry::kSpeaker);
  for (std::int32_t i = 0; i < vask::D2aBacklogList::kRows; ++i) dialog.onMessage(line);
  dialog.open(true);
  dialog.close(true);
  dialog.clearLog();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x2000) return 0;
  World& w = world();
  ovn::fuzz::ByteReader in(data, size);
  std::vector<ovn::test::TextDbEntry> entries;
  const int texts = in.more() ? 1 + in.padded<std::uint8_t>() % 4 : 1;
  for (int t = 0; t < texts; ++t) {
    ovn::test::TextDbEntry entry;
    entry.key = kKeys[t];
    entry.text.clear();
    const int units = in.more() ? in.padded<std::uint8_t>() % 64 : 0;
    for (int u = 0; u < units && in.has(2); ++u) entry.text.push_back(static_cast<char16_t>(in.padded<std::uint16_t>()));
    const int voice = in.more() ? in.padded<std::uint8_t>() % 81 : 0;
    for (int v = 0; v < voice; ++v) entry.voice.push_back(static_cast<char>('A' + v % 26));
    entry.charaId = static_cast<std::int16_t>(in.more() ? in.padded<std::uint8_t>() : 0);
    entries.push_back(entry);
  }
  entries.push_back({.key = kKeys[4], .text = u"Ann"});
  entries.push_back({.key = kKeys[5], .text = u"<color/RED>Bo{x}</color>"});
  ovn::TextDatabaseSystem* database = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
  ovn::fuzz::require(database && database->addLoadedFile(file.data(), file.size()));
  vask::D2aBacklogDialog& dialog = *w.dialog;
  dialog.clearLog();
  for (int step = 0; step < 400 && in.has(2); ++step) {
    const std::uint8_t op = in.padded<std::uint8_t>();
    vask::message::messageData message;
    message.category = vask::D2aBacklogDialog::kCategory;
    switch (op % 4) {
      case 0:
      case 1: {
        message.code = vask::D2aBacklogDialog::kCodeLine;
        message.data.intsB.push(static_cast<std::int32_t>(in.padded<std::uint8_t>() % 7));
        const int a = in.padded<std::uint8_t>() % 6;
        for (int i = 0; i < a && in.more(); ++i) message.data.intsA.push(value(in));
        const int b = in.more() ? in.padded<std::uint8_t>() % 10 : 0;
        for (int i = 0; i < b && in.more(); ++i) message.data.intsB.push(value(in));
        const int bytes = in.more() ? in.padded<std::uint8_t>() % 4 : 0;
        for (int i = 0; i < bytes && in.more(); ++i) message.data.bools.push(in.padded<std::uint8_t>() & 1);
        // Many lines at once reach the cap.
        const int repeat = op >= 0xF0 ? 320 : 1;
        for (int r = 0; r < repeat; ++r) dialog.onMessage(message);
        break;
      }
      case 2:
        message.code = vask::D2aBacklogDialog::kCodeAlias;
        message.data.intsB.push(static_cast<std::int8_t>(in.padded<std::uint8_t>()));
        dialog.onMessage(message);
        break;
      default: {
        const std::uint8_t what = in.padded<std::uint8_t>() % 9;
        if (what < 5) {
          dialog.scroll(what + 1);
        } else if (what == 5) {
          dialog.open((op >> 2) & 1);
        } else if (what == 6) {
          dialog.close((op >> 2) & 1);
        } else if (what == 7) {
          dialog.clearLog();
        } else {
          dialog.list().placeCursor(static_cast<std::int8_t>(op));
        }
        break;
      }
    }
    dialog.execute(1.0f / 30.0f);
    check(dialog);
  }
  for (const vask::BacklogEntry& entry : dialog.log()) {
    ovn::SimpleStringWide text;
    dialog.list().rowText(entry, text);
    ovn::fuzz::require(!text.empty());
  }
  ovn::TextDatabaseSystem::destroyInstance();
  fillEveryRow(dialog);
  return 0;
}
