// The room widgets fed what peers send: a lobby's member table (slots,
// flags, account names as received, heroes, title ids, ready and friend
// bits) and room-list records (numbers, lock flags, comments), shown the
// way the room screen shows them, then a few frames updated and drawn.
// A member whose slot or local slot lies outside 0 to 7 reaches no
// button; a name is read within its 64 bytes (the raw buffer is handed to
// the widgets as well, unterminated, in a heap block of exactly that
// size); the room information shows exactly when locked or numbered.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/net/lobby_member_table.h"
#include "game/ui/d2a_obj_multi_room.h"
#include "game/ui/network_slots.h"
#include "platform/file/file.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/room_peer_data_writer.h"

namespace {

using ovn::fuzz::require;
using vask::LobbyMemberTable;
constexpr float kFrameTime = 1.0f / 30.0f;

struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::UnicodeHelper::create();
    ovn::TextDatabaseSystem::createInstance();
    auto add = [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
      platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
    };
    for (auto files : {ovn::test::heroIconLayoutFiles(), ovn::test::roomLayoutFiles(), ovn::test::roomTestLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& file : files) add(file.name, file.bytes);
    }
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) add(name, bytes);
    add("com_g_icon_chara_00.d2b", ovn::test::heroIconFrameLayout());
    task = new ovn::D2aTask("test_g_room_00.d2b", 1);
    for (int pass = 0; pass < 100 && !task->checkLoaded(); ++pass) ovn::Loader::getInstance()->update();
    room = new vask::D2aObjMultiRoom(task);
    for (int pass = 0; pass < 400 && !room->isLoaded(); ++pass) ovn::Loader::getInstance()->update();
  }
  ovn::D2aTask* task = nullptr;
  vask::D2aObjMultiRoom* room = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  vask::D2aObjMultiRoom& room = *world->room;
  require(room.isLoaded());
  room.resetSlots();
  ovn::fuzz::ByteReader in(data, size);
  if (!in.has(1)) return 0;
  LobbyMemberTable table;
  table.setLocalMember(in.byte());

  // The member records as received; each raw name in a block of its own.
  std::unique_ptr<char[]> names[LobbyMemberTable::kMembers];
  std::int32_t received = 0;
  for (; received < LobbyMemberTable::kMembers && in.has(ovn::test::kRoomPeerMemberBytes); ++received) {
    LobbyMemberTable::Member record;
    record.slot = in.value<std::int32_t>();
    record.flag = in.value<std::int32_t>();
    names[received] = std::make_unique<char[]>(LobbyMemberTable::kNameCapacity);
    for (std::int32_t b = 0; b < LobbyMemberTable::kNameCapacity; ++b) names[received][b] = static_cast<char>(in.byte());
    record.heroKindId = in.value<std::int32_t>();
    record.titleIds[0] = in.value<std::int32_t>();
    record.titleIds[1] = in.value<std::int32_t>();
    record.ready = in.byte();
    record.isFriend = in.byte();
    table.setMember(received, record, names[received].get());
  }

  const std::int32_t localSlot = table.localSlot();
  for (std::int32_t i = 0; i < received; ++i) {
    const LobbyMemberTable::Member* m = table.member(i);
    require(m && m->name[LobbyMemberTable::kNameCapacity - 1] == '\0');
    const bool reaches = vask::memberIndexOfSlot(m->slot) >= 0 && vask::memberIndexOfSlot(localSlot) >= 0;
    require((room.getTeamRelative(m->slot, localSlot) != nullptr) == reaches);
    if (table.isEmpty(i)) {
      switch (m->flag & 3) {
        case 0:
          room.setConnecting(m->slot, localSlot);
          break;
        case 1:
          room.setAi(m->slot, localSlot, m->heroKindId, (m->ready & 1) != 0, true);
          break;
        default:
          room.setWantParticipant(m->slot, localSlot);
          break;
      }
      continue;
    }
    vask::D2aRoomPlayerEntry entry;
    char16_t title[32];
    char narrow[32];
    std::snprintf(narrow, sizeof(narrow), "%d-%d", m->titleIds[0], m->titleIds[1]);
    std::size_t n = 0;
    for (; narrow[n] != '\0' && n + 1 < sizeof(title) / sizeof(title[0]); ++n) title[n] = static_cast<char16_t>(narrow[n]);
    title[n] = u'\0';
    entry.title = ovn::SimpleStringWide(title);
    entry.heroKindId = m->heroKindId;
    entry.own = m->slot == localSlot;
    entry.isFriend = m->isFriend != 0;
    entry.host = i == 0;
    room.setPlayer(m->slot, localSlot, names[i].get(), entry, (m->ready & 2) != 0, true);
    room.setPlayer(m->slot, localSlot, m->name, entry, (m->ready & 2) != 0, true);
    room.setReadiness(m->slot, localSlot, (m->ready & 1) != 0, (m->flag & 1) != 0);
    room.selectSlot(m->slot);
    if (m->ready & 4) room.setSlotState(m->slot, m->titleIds[0]);
    if (m->ready & 8) room.dimSlot(m->slot, localSlot);
    require(!room.isSlotPressed(m->slot, true) || vask::memberIndexOfSlot(m->slot) >= 0);
  }

  // Room-list records: number, lock and comment through the information.
  for (int records = 0; records < 16 && in.has(6); ++records) {
    const std::int32_t number = in.value<std::int32_t>();
    const bool lock = (in.byte() & 1) != 0;
    const std::uint8_t units = in.byte();
    if (!in.has(2ull * units)) break;
    std::u16string comment;
    for (std::uint8_t u = 0; u < units; ++u) comment.push_back(in.value<char16_t>());
    room.setRoomState(lock, number);
    room.info().setRoomName(comment.c_str());
    const bool shown = (room.info().task()->flags_ & ovn::D2aTask::kFlagDisplay) != 0;
    require(shown == (lock || number >= 0));
  }

  for (int frame = 0; frame < 3; ++frame) {
    world->task->update(kFrameTime);
    room.update(kFrameTime);
    room.drawIcons();
  }
  return 0;
}
