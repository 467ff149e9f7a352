// The pause menus under a stream of messages: the first byte picks the
// home base's menu (PauseMenuTask, kind 1) or the battle's
// (IngamePauseMenuTask) and whether a pause task runs under them; the rest
// is a script of messages, each a code from the menus' table (36 to 39, 1,
// 4, 5, 40086, 180007, 180011, 80025, 160020 to 160024, 200097, 200100,
// 200112, 200113, 220120, 220134) or any code, and four lists (integers
// A, integers B, floats, bytes) of 0 to 40 entries each, so that every
// list is seen empty, short and longer than any reader wants; between the
// messages the script picks frames, pause-key presses and forced closes.
// The menus run 300 frames. Whatever comes, nothing reads past a list, the
// unit lists never hold a key twice, each seen tutorial is listed once,
// and a disabled menu never stands open.
//
// Heavy input: 300 frames, each delivering up to a few messages of up to
// 160 list entries.
#include <cstddef>
#include <cstdint>
#include <set>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/root_task.h"
#include "engine/app/task_base.h"
#include "engine/input/controller.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/stage/pause_task.h"

namespace {

using ovn::fuzz::require;

constexpr int kFrames = 300;
constexpr std::uint32_t kMaxListEntries = 40;
constexpr std::int32_t kCodes[] = {36,     37,     38,     39,     1,      4,      5,      40086,  180007, 180011,
                                   80025,  160020, 160022, 160023, 160024, 200097, 200100, 200112, 200113, 220120,
                                   220134};
constexpr std::int32_t kCategories[] = {1, 4, 0x100, 0x200, 0x10, 0x400, 0x800, 0xD11, 0x225};

void sendScripted(ovn::fuzz::ByteReader& in) {
  const std::uint8_t pick = in.padded<std::uint8_t>();
  const std::int32_t code = pick < 200 ? kCodes[pick % (sizeof kCodes / sizeof kCodes[0])] : in.padded<std::int32_t>();
  const std::int32_t category = kCategories[in.padded<std::uint8_t>() % (sizeof kCategories / sizeof kCategories[0])];
  vask::message::appendData data;
  const std::uint32_t counts[4] = {in.padded<std::uint8_t>() % (kMaxListEntries + 1u),
                                   in.padded<std::uint8_t>() % (kMaxListEntries + 1u),
                                   in.padded<std::uint8_t>() % (kMaxListEntries + 1u),
                                   in.padded<std::uint8_t>() % (kMaxListEntries + 1u)};
  // Small values (unit events, keys, kinds) from a byte each, the rest whole.
  auto integer = [&in] {
    const std::uint8_t b = in.padded<std::uint8_t>();
    if (b < 0x80) return static_cast<std::int32_t>(b) - 8;
    return b < 0xF0 ? 600 + (static_cast<std::int32_t>(b) - 0x80) : in.padded<std::int32_t>();
  };
  for (std::uint32_t i = 0; i < counts[0]; ++i) data.intsA.push(integer());
  for (std::uint32_t i = 0; i < counts[1]; ++i) data.intsB.push(integer());
  for (std::uint32_t i = 0; i < counts[2]; ++i) data.floats.push(in.padded<float>());
  for (std::uint32_t i = 0; i < counts[3]; ++i) data.bools.push(in.padded<std::uint8_t>());
  vask::message::sendMessage({category, code, -1}, vask::message::ROUTE_LOCAL, false, data);
}

void checkMenu(const vask::PauseMenuTask& menu) {
  require(!menu.isOpen() || !menu.isDisabled());
  if (const auto* battle = dynamic_cast<const vask::IngamePauseMenuTask*>(&menu)) {
    std::set<std::int32_t> keys;
    for (const vask::PauseUnitEntry& unit : battle->units()) require(keys.insert(unit.key).second);
    for (const vask::PauseUnitEntry& unit : battle->specialUnits()) require(keys.insert(unit.key).second);
    std::set<std::int32_t> seen;
    for (std::int32_t id : battle->seenTutorials()) require(seen.insert(id).second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  vask::fuzz::sharedMessages();
  const std::uint8_t setup = in.padded<std::uint8_t>();
  const bool battle = (setup & 1) == 0;
  const bool withPause = (setup & 2) == 0;
  {
    ovn::RootTask::create();
    ovn::Controller::create();
    ovn::TaskBase root(nullptr, "Root", 0, 0);
    root.setFlags(ovn::TaskBase::kFlagActive);
    vask::PauseTask* pause = withPause ? vask::PauseTask::createInstance(&root) : nullptr;
    vask::PauseMenuTask* menu = battle ? vask::IngamePauseMenuTask::createInstance(&root, 7)
                                       : vask::PauseMenuTask::createInstance(&root, vask::PauseMenuTask::kKindBasecamp,
                                                                             7, (setup & 4) != 0);
    require(menu != nullptr);
    for (int frame = 0; frame < kFrames; ++frame) {
      const std::uint8_t step = in.padded<std::uint8_t>();
      const int messages = in.more() ? step % 4 : 0;
      for (int m = 0; m < messages; ++m) sendScripted(in);
      if ((step & 0x30) == 0x10) vask::message::sendMessageData({1, vask::PauseMenuTask::kCodeOpen, 0});
      if ((step & 0x30) == 0x20) menu->forceClose();
      if ((step & 0xC0) == 0x40) menu->tryOpen();
      if (pause) pause->swapStep();
      vask::fuzz::runFrame(root, 1.0f / 30.0f);
      checkMenu(*menu);
    }
    root.destroyChildren();
    if (ovn::RootTask* tree = ovn::RootTask::getInstance()) tree->destroyNow();
    ovn::Controller::destroy();
  }
  vask::fuzz::drainMessages();
  return 0;
}
