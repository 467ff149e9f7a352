// The room select page and its room detail panel over the room attribute
// blocks that a search brings from other rooms' lobbies: each block becomes
// a room entry as the session manager fills one (fillRoomEntryMembers), the
// page makes its list item and detail record of it, the room list window
// takes the items and the detail panel shows every listed room in turn.
// Whatever the blocks hold, an entry without a member hero is not listed,
// an item keeps its entry's own room index, counts stay within eight, no
// more detail rows than members are shown, every shown name is the peer's
// online id (read within its 64 bytes) in outline-font tags, and a row not
// shown comes back reset.
//
// Input: records of {member count byte (as a signed value), password byte,
// the 624-byte block}; at most 20 records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/flow/network_room_select.h"
#include "game/net/net_task.h"
#include "game/net/room_attributes.h"
#include "game/ui/d2a_network_room_list.h"
#include "platform/file/file.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/network_view_layout_writer.h"

namespace {

using ovn::fuzz::require;
using vask::NetworkRoomSelect;
using vask::RoomAttributes;
using vask::RoomDetailRecord;
using vask::RoomEntry;
constexpr float kFrameTime = 1.0f / 30.0f;
constexpr std::size_t kBlockSize = sizeof(RoomAttributes);
static_assert(kBlockSize == 624);

bool oddFriend(std::uint64_t id) { return (id & 1) != 0; }

// The panel and the list window, loaded once: their layouts do not depend
// on the input.
struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::UnicodeHelper::create();
    ovn::TextDatabaseSystem::createInstance();
    auto add = [](const std::string& name, const std::vector<std::uint8_t>& bytes) {
      platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
    };
    for (auto files : {ovn::test::heroIconLayoutFiles(), ovn::test::networkRoomListLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& file : files) add(file.name, file.bytes);
    }
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) add(name, bytes);
    add("com_g_icon_chara_00.d2b", ovn::test::heroIconFrameLayout());
    // Made once the loader and the files exist: the window starts loading
    // its layout as it is made.
    panelView = new vask::D2aNetworkRoomList();
    listView = new vask::D2aMultiRoomListMenu();
    for (int pass = 0; pass < 400 && !panelView->load(); ++pass) ovn::Loader::getInstance()->update();
    require(panelView->load());
    for (int pass = 0; pass < 400 && listView->updateLoading(); ++pass) ovn::Loader::getInstance()->update();
    require(listView->list() != nullptr);
    panelView->open();
    listView->open();
  }
  vask::D2aNetworkRoomList* panelView = nullptr;
  vask::D2aMultiRoomListMenu* listView = nullptr;
};

std::size_t boundedLength(const char* text, std::size_t size) {
  std::size_t n = 0;
  while (n < size && text[n] != '\0') ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  ovn::fuzz::ByteReader in(data, size);
  std::vector<RoomEntry> entries;
  while (entries.size() < 20 && in.has(2 + kBlockSize)) {
    const std::int8_t count = static_cast<std::int8_t>(in.byte());
    const std::uint8_t password = in.byte();
    RoomAttributes block;
    std::uint8_t raw[kBlockSize];
    for (std::uint8_t& b : raw) b = in.byte();
    std::memcpy(static_cast<void*>(&block), raw, kBlockSize);
    RoomEntry e;
    std::memcpy(e.name, block.comment, sizeof block.comment);
    e.roomNumber = block.roomNumber;
    e.friendsOnly = block.friendsOnly != 0 ? 1 : 0;
    vask::fillRoomEntryMembers(block, &oddFriend, e);
    e.roomListIndex = static_cast<std::int32_t>(entries.size()) * 3 + 1;
    e.password = password & 1;
    e.memberCount = count;
    entries.push_back(e);
  }

  vask::MultiRoomRecords items;
  for (const RoomEntry& e : entries) {
    vask::MultiRoomRecord item;
    bool anyMember = false;
    for (const RoomEntry::Member& m : e.members) anyMember = anyMember || m.heroIndex >= 0;
    const bool listed = NetworkRoomSelect::makeRoomItem(e, item);
    require(listed == anyMember);
    if (!listed) continue;
    require(item.entry.value1 == e.roomListIndex);
    require(item.participants >= 0 && item.participants <= 8);
    require(item.showIcon == ((e.password != 0 || e.friendsOnly != 0) ? 1 : 0));
    items.push(item);

    RoomDetailRecord detail;
    NetworkRoomSelect::makeRoomDetail(e, detail);
    const std::int32_t limit = e.memberCount < 0 ? 0 : e.memberCount > 8 ? 8 : e.memberCount;
    std::int32_t shown = 0;
    for (const vask::RoomListPlayerRow& row : detail.players) {
      if (!row.shown) {
        require(row.heroKind == -1);
        continue;
      }
      ++shown;
      const std::string name = row.name.c_str() ? row.name.c_str() : "";
      require(name.rfind("<olfont>", 0) == 0);
      require(name.size() >= 17 && name.compare(name.size() - 9, 9, "</olfont>") == 0);
      require(name.size() <= 17 + RoomAttributes::kOnlineIdSize);
    }
    require(shown <= limit);
    // The rows named in order, within their fields.
    std::int32_t row = 0;
    for (const RoomEntry::Member& m : e.members) {
      if (row >= shown) break;
      if (m.heroIndex < 0) continue;
      const std::string name = detail.players[row].name.c_str();
      require(name.size() == 17 + boundedLength(m.onlineId, sizeof m.onlineId));
      require(detail.players[row].heroKind == vask::NetTask::heroKindAt(m.heroIndex));
      ++row;
    }

    world->panelView->showRoom(detail);
    for (const vask::RoomListPlayerRow& r : detail.players) {
      if (!r.shown) require(r.heroKind == -1 && r.isFriend == 0 && (!r.name.c_str() || r.name.c_str()[0] == '\0'));
    }
    world->panelView->update(kFrameTime);
    world->panelView->draw();
  }
  world->listView->setRooms(items);
  require(world->listView->rooms().count() == items.count());
  const vask::MultiRoomRecord* current = world->listView->currentRoom();
  require((current != nullptr) == (items.count() > 0));
  world->listView->update(kFrameTime);
  return 0;
}
