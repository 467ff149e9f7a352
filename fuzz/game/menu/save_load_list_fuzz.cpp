// The save and load list over its layouts and a text database whose date
// text holds format directives, fed slot summaries of any bytes (names of
// any units, any day, hero, model key, level, time stamp, play time and
// resources, up to five amounts), then calls picked by the rest of the
// input: the slot rows, the special rows, select of any row in any
// direction, icon requests, open, close and frames. The cursor row is the
// last one selected, one icon entry stands for each hero and model, and the
// time texts end in the hour and minute.
//
// Time limit: a run holds at most 120 calls and 240 frames (eight seconds
// of the list's animations: its opening, closing and icon loads end well
// within them).
//
// Heavy input: an input steps and draws the whole list (some 40 frames over
// a grown corpus) and lays its rows out again for each call that sets them
// (each row's layout evaluated, its texts and date formatted), and its rest
// lays them out once more: several milliseconds an input under the fuzz
// preset's instrumentation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/input/controller.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/menu/option/d2a_save_load_list.h"
#include "platform/file/file.h"
#include "tests/support/data_select_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace {

using ovn::fuzz::require;

constexpr int kMaxCalls = 120;
constexpr int kMaxFrames = 240;

void settle() {
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
}

struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Controller::create();
    for (const ovn::test::MenuLayoutFile& file : ovn::test::dataSelectLayoutFiles()) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) {
      platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
    }
    texts = ovn::test::writeTextDatabase({{.key = "SYS_COMMON_date", .text = u"%s%n%d [year]-[month]-[day]"},
                                          {.key = "SYS_MENU_0-2-1_preview_title_99", .text = u"none"},
                                          {.key = "SYS_COMMON_index_hidden", .text = u"-"}});
    ovn::TextDatabaseSystem::createInstance()->addLoadedFile(texts.data(), texts.size());
  }
  std::vector<std::uint8_t> texts;
};

vask::SaveSlotSummary readSummary(ovn::fuzz::ByteReader& in) {
  vask::SaveSlotSummary s;
  s.day = in.padded<std::int32_t>();
  s.nameDataHash = in.padded<std::uint32_t>();
  for (ovn::SimpleStringWide* name : {&s.firstName, &s.secondName}) {
    const std::uint32_t length = in.padded<std::uint8_t>() % 41;
    std::u16string units;
    for (std::uint32_t i = 0; i < length; ++i) units.push_back(static_cast<char16_t>(in.padded<std::uint16_t>()));
    name->assign(units.data(), units.size());
  }
  s.gender = in.padded<std::uint8_t>();
  s.heroId = in.padded<std::int32_t>();
  s.modelKey = in.padded<std::uint32_t>();
  s.heroLevel = in.padded<std::int32_t>();
  for (std::uint8_t& b : s.saveDate) b = in.padded<std::uint8_t>();
  s.playHours = in.padded<std::uint16_t>();
  s.playMinutes = in.padded<std::uint16_t>();
  s.playSeconds = in.padded<float>();
  s.resourceValue = in.padded<std::uint32_t>();
  const std::uint32_t amounts = in.padded<std::uint8_t>() % 6;
  for (std::uint32_t i = 0; i < amounts; ++i) s.resources.push(in.padded<std::int32_t>());
  return s;
}

bool endsInTime(const ovn::SimpleStringWide& text, std::uint32_t hour, std::uint32_t minute) {
  char tail[32];
  std::snprintf(tail, sizeof tail, "%02u:%02u", hour, minute);
  const std::u16string s(text.c_str() ? text.c_str() : u"");
  const std::string t(tail);
  if (s.size() < t.size()) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (s[s.size() - t.size() + i] != static_cast<char16_t>(t[i])) return false;
  }
  return true;
}

// The list lives across inputs as the save and load page keeps it while
// it opens and closes: loading and freeing its layouts took half of an
// input. Each input ends by giving it the same rows, auto row and
// selection (a save of hero -1, so no icon), which replace every text the
// input wrote: the next input finds it with those texts, open or closed as
// this one left it, with the icons it asked for; and an input leaves as
// many blocks as it found, so libFuzzer has no cause to search for leaks.
// The list is made anew every kListInputs inputs or once it holds more than
// kListIcons icons. A finding that needs the list's earlier inputs replays
// with them: run the corpus folder.
constexpr int kListInputs = 64;
constexpr std::uint32_t kListIcons = 32;

vask::SaveSlotSummary restingSummary() {
  vask::SaveSlotSummary s;
  s.day = 1;
  s.firstName.assign(u"first", 5);
  s.secondName.assign(u"second", 6);
  s.heroLevel = 1;
  s.setTime(2000, 1, 1, 12, 30);
  s.playHours = 1;
  for (int i = 0; i < 3; ++i) s.resources.push(i);
  return s;
}

// What an input's calls wrote, for rest to write again.
enum Touched : unsigned { kRows = 1, kAutoRow = 2, kNetworkRow = 4, kSelection = 8, kEverything = 15 };

void rest(vask::D2aSaveLoadList& list, unsigned touched) {
  static const vask::SaveSlotSummary summary = restingSummary();
  static const vask::SaveSlotSummary slots[vask::D2aSaveLoadList::kSlotCount] = {
      summary, summary, summary, summary, summary, summary, summary, summary, summary, summary};
  if (touched & kSelection) list.select(vask::D2aSaveLoadList::kAutoRow, summary, vask::D2aSaveLoadList::kNoMove);
  // The rows follow the selection: a move scrolls the list window.
  if (touched & (kRows | kSelection)) list.setSlotRows(slots, vask::D2aSaveLoadList::kSlotCount);
  if (touched & kAutoRow) list.setAutoRow(summary);
  if (touched & kNetworkRow) list.setNetworkRow(summary, true);
}

vask::D2aSaveLoadList& listOfInput() {
  static vask::D2aSaveLoadList* list = nullptr;
  static int inputs = 0;
  if (list && (++inputs >= kListInputs || list->icons().count() > kListIcons)) {
    delete list;
    list = nullptr;
    ovn::fuzz::release(*ovn::Loader::getInstance());
  }
  if (!list) {
    list = new vask::D2aSaveLoadList();
    for (int i = 0; i < 1000 && !list->updateLoading(); ++i) settle();
    rest(*list, kEverything);
    inputs = 0;
  }
  return *list;
}

// One input's calls on the list; what they wrote.
unsigned run(ovn::fuzz::ByteReader& in, vask::D2aSaveLoadList& list) {
  unsigned touched = 0;
  vask::SaveSlotSummary slots[vask::D2aSaveLoadList::kSlotCount];
  int frames = 0;
  for (int n = 0; n < kMaxCalls && in.more(); ++n) {
    const std::uint8_t op = in.byte();
    switch (op % 8) {
      case 0: {
        const std::uint32_t count = in.padded<std::uint8_t>() % 12;
        for (std::uint32_t i = 0; i < count && i < vask::D2aSaveLoadList::kSlotCount; ++i) slots[i] = readSummary(in);
        list.setSlotRows(slots, count);
        touched |= kRows;
        break;
      }
      case 1:
        list.setAutoRow(readSummary(in));
        touched |= kAutoRow;
        break;
      case 2:
        list.setNetworkRow(readSummary(in), (op & 0x10) != 0);
        touched |= kNetworkRow;
        break;
      case 3: {
        const std::int32_t row = static_cast<std::int32_t>(in.padded<std::uint8_t>() % 16) - 2;
        const std::int32_t direction = static_cast<std::int32_t>(in.padded<std::uint8_t>() % 4);
        const vask::SaveSlotSummary s = readSummary(in);
        list.select(row, s, direction);
        touched |= kSelection;
        require(list.row() == row);
        ovn::SimpleStringWide text;
        vask::D2aSaveLoadList::timeText(s, text);
        require(endsInTime(text, s.hour(), s.minute()));
        vask::D2aSaveLoadList::playTimeText(s, text);
        require(endsInTime(text, s.playHours, s.playMinutes));
        break;
      }
      case 4:
        list.requestIcon(in.padded<std::int32_t>() % 400, in.padded<std::uint32_t>());
        break;
      case 5:
        list.open(static_cast<std::int32_t>(in.padded<std::uint8_t>() % 13));
        break;
      case 6:
        list.close();
        list.isClosed();
        break;
      default:
        for (std::uint32_t f = 0; f < 1u + (op >> 4) && frames < kMaxFrames; ++f, ++frames) {
          list.update(1.0f / 30.0f);
          list.draw();
          settle();
        }
        break;
    }
    const auto& icons = list.icons();
    for (std::uint32_t a = 0; a < icons.count(); ++a) {
      for (std::uint32_t b = a + 1; b < icons.count(); ++b) {
        require(icons[a].heroId != icons[b].heroId || icons[a].model != icons[b].model);
      }
    }
  }
  return touched;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  ovn::fuzz::ByteReader in(data, size);
  vask::D2aSaveLoadList& list = listOfInput();
  rest(list, run(in, list));
  ovn::fuzz::release(*ovn::Loader::getInstance());
  return 0;
}
