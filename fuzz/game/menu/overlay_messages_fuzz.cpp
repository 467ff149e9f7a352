// The saving indicator and the unlock notice over the sample tree's
// layouts, fed any stream of their messages: each record is an op byte
// (its low two bits pick 41, 42, 44 or 220117; with bit 2 set the record
// is one update of both instead, its time step the op's top bits), then
// for a message a count of integers (up to 15, four bytes each) and a
// count of bytes (up to 15). The indicator stays in one of its three
// states with a loop count that never goes below 0; the notice's timer
// stays finite, its queue never holds more notices than were posted, and
// it shows nothing once it has run out of notices.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/menu/overlay/d2a_saving.h"
#include "game/menu/overlay/d2a_unlock_info.h"
#include "platform/file/file.h"
#include "tests/support/overlay_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace {

using ovn::fuzz::require;

constexpr std::int32_t kCodes[4] = {vask::D2ASaving::kCodeSaveStarted, vask::D2ASaving::kCodeSaveEnded,
                                    vask::D2ASaving::kCodeSaveRequested, vask::D2AUnlockInfo::kCodeNotice};

struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    system = vask::fuzz::sharedMessages();
    for (auto* files : {&ovn::test::savingLayoutFiles, &ovn::test::unlockLayoutFiles}) {
      for (const auto& [name, bytes] : (*files)()) {
        platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
      }
    }
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
        {{.key = "FUZZ_NOTICE", .text = u"Got [unlock_item] [unlock_item]"},
         {.key = "FUZZ_ITEM", .text = u"[unlock_item]"},
         {.key = "SYS_MENU_0-9_preview_mes_1", .text = u"Saving"},
         {.key = "SYS_COMMON_word_period_1", .text = u"."}});
    texts->addLoadedFile(file.data(), file.size());
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    saving = vask::D2ASaving::createInstance(root);
    info = vask::D2AUnlockInfo::createInstance(root);
    bool ready = false;
    for (int i = 0; i < 100 && !ready; ++i) {
      ovn::Loader::getInstance()->update();
      ready = saving->query() && info->query();
    }
    system->dispatchMain(0.0f);
  }
  vask::message::MessageSystem* system = nullptr;
  ovn::TaskBase* root = nullptr;
  vask::D2ASaving* saving = nullptr;
  vask::D2AUnlockInfo* info = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  vask::D2ASaving* saving = world->saving;
  vask::D2AUnlockInfo* info = world->info;
  require(saving && info && saving->query() && info->query());
  require(!info->isShowing() && info->queuedCount() == 0);
  ovn::fuzz::ByteReader in(data, size);
  std::uint32_t notices = 0;
  while (in.more()) {
    const std::uint8_t op = in.byte();
    if (op & 0x04) {
      const float dt = static_cast<float>(op >> 3) / 15.0f;
      saving->execute(dt);
      info->execute(dt);
    } else {
      vask::message::appendData message;
      const std::uint8_t ints = in.more() ? in.byte() & 0x0F : 0;
      for (std::uint8_t i = 0; i < ints; ++i) message.pushInt(in.padded<std::int32_t>());
      const std::uint8_t bytes = in.more() ? in.byte() & 0x0F : 0;
      for (std::uint8_t i = 0; i < bytes; ++i) message.bools.push(in.more() ? in.byte() : 0);
      const std::int32_t code = kCodes[op & 0x03];
      const std::int32_t category = code == vask::D2AUnlockInfo::kCodeNotice ? vask::D2AUnlockInfo::kCategory
                                                                            : vask::D2ASaving::kCategory;
      vask::message::sendMessage({category, code, -1}, vask::message::ROUTE_LOCAL, false, message);
      world->system->dispatchMain(0.0f);
      if (code == vask::D2AUnlockInfo::kCodeNotice) ++notices;
    }
    require(saving->state() >= vask::D2ASaving::kIn && saving->state() <= vask::D2ASaving::kOut);
    require(saving->loopCount() >= 0);
    require(std::isfinite(info->displayTimer()));
    require(info->queuedCount() <= notices);
    require(info->isShowing() || info->queuedCount() == 0);
  }
  // The input's notices run out and its messages' lists leave the queues
  // before it ends: a notice still queued or a list kept in a queue slot is
  // a block the input leaves behind, and libFuzzer, seeing more blocks than
  // before, runs the input again to scan the whole heap for leaks.
  for (int i = 0; i < 10000 && info->isShowing(); ++i) info->execute(1.0f);
  require(!info->isShowing() && info->queuedCount() == 0);
  vask::fuzz::drainMessages();
  return 0;
}
