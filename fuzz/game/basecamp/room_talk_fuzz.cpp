// Room talks over random private-room talk tables and heard flags: each
// input makes a "MyroomTalk" table of up to 24 rows (bond and room talks of
// heroes 1, 2 or any number, ranks -1 to 6, random room flags), loads it,
// gives a hero random heard flags in a basecamp record and a random talk
// kind, then starts up to 64 talks at random bond levels (with gallery
// replays between them). Every start must end, its result must name a rank
// 1 to 5 and an index within the two, a repeat must set no new line, and
// the saved flags must hold every flag the record had before.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "fuzz/settle.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/room_talk.h"
#include "game/database/kizuna_level_db.h"
#include "game/database/myroom.h"
#include "game/stage/game_task.h"
#include "platform/file/file.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace {

using ovn::fuzz::require;
using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// The loader, the game task (the master's gender) and a bond table whose
// talk ranks run -1 to 6 over the levels.
struct World {
  World() {
    vask::fuzz::sharedMessages();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    game = vask::GameTask::createInstance(&root);
    std::vector<DbRecord> levels;
    for (std::int32_t level = 1; level <= 30; ++level) {
      levels.push_back(DbRecord(232).i8(12, static_cast<std::int8_t>(level * 3 % 8 - 1)));
    }
    std::vector<std::uint32_t> rewardTexts;
    for (std::uint32_t k = 0; k < 27; ++k) rewardTexts.push_back(16 + 8 * k);
    const std::vector<std::uint8_t> bytes =
        ovn::test::writeKeyedRecordFile(10, {dbRecordTable("KizunaTable", 232, rewardTexts, levels)}).bytes;
    platform::file::addMemoryFile(vask::kizunaLevelDB::kPath, bytes.data(), bytes.size());
    vask::kizunaLevelDB* db = vask::kizunaLevelDB::createInstance();
    bool loading = true;
    for (int frame = 0; loading && frame < 1000; ++frame) {
      loading = db->updateLoading();
      ovn::fuzz::settle(*ovn::Loader::getInstance());
    }
    require(!loading);
  }
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::GameTask* game = nullptr;
};

World& world() {
  static World w;
  return w;
}

std::string rowKey(std::uint8_t chara, std::uint8_t kind) {
  const std::int32_t number = chara % 4 == 0 ? chara : 1 + chara % 2;
  std::string code = std::to_string(1000 + number % 1000).substr(1);
  static const char* const kKinds[] = {"_kzn_01", "_room_ver01", "_room_ver02", "_room_b"};
  return "ch" + code + kKinds[kind % 4];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x1000) return 0;
  World& w = world();
  ovn::fuzz::ByteReader in(data, size);

  std::vector<DbRecord> rows;
  const int rowCount = in.padded<std::uint8_t>() % 25;
  for (int r = 0; r < rowCount; ++r) {
    const std::uint8_t chara = in.padded<std::uint8_t>();
    const std::uint8_t kind = in.padded<std::uint8_t>();
    const std::int32_t rank = static_cast<std::int32_t>(in.padded<std::uint8_t>() % 8) - 1;
    const std::uint8_t flags = in.padded<std::uint8_t>();
    rows.push_back(DbRecord(vask::Myroom::kRecordSize)
                       .text(0, rowKey(chara, kind).c_str())
                       .i32(16, rank)
                       .i32(20, flags & 1)
                       .i32(24, (flags >> 1) & 1)
                       .i32(28, (flags >> 2) & 1)
                       .i32(32, (flags >> 3) & 1)
                       .i32(36, (flags >> 4) & 1));
  }
  const std::vector<std::uint8_t> file =
      ovn::test::writeKeyedRecordFile(10, {dbRecordTable("MyroomTalk", vask::Myroom::kRecordSize, {0}, rows)}).bytes;
  platform::file::addMemoryFile(vask::Myroom::kPath, file.data(), file.size());
  vask::Myroom* talks = vask::Myroom::createInstance();
  bool loading = true;
  for (int frame = 0; loading && frame < 1000; ++frame) {
    loading = talks->updateLoading();
    ovn::fuzz::settle(*ovn::Loader::getInstance());
  }
  require(!loading);

  const std::int32_t hero = 1 + in.padded<std::uint8_t>() % 2;
  vask::BasecampData record;
  vask::MenuHeroRecord listed;
  listed.id = hero;
  const std::uint16_t heard = in.padded<std::uint16_t>();
  for (std::int32_t r = 0; r < vask::RoomTalk::kRanks; ++r) {
    listed.talkHeard[r] = (heard >> r) & 1;
    for (std::int32_t i = 0; i < vask::RoomTalk::kIndexes; ++i) listed.talkLineHeard[r][i] = (heard >> (5 + 2 * r + i)) & 1;
  }
  record.menuData.heroes.push(listed);
  const std::uint8_t kindByte = in.padded<std::uint8_t>();
  vask::RoomTalk room(kindByte % 4 == 0 ? static_cast<std::int8_t>(kindByte) : 2 + kindByte % 2);
  room.loadHeardFlags(record, hero);

  for (int step = 0; step < 64 && in.more(); ++step) {
    const std::uint8_t op = in.padded<std::uint8_t>();
    const std::int32_t level = static_cast<std::int8_t>(in.padded<std::uint8_t>());
    if (op % 5 == 0) {
      room.playTalk(hero, level % 8, (op & 8) != 0, (op >> 4) % 3 - 1);
    } else {
      room.start(op % 7 == 0 ? hero + 1 : hero, level);
      const std::int32_t kind = room.resultKind();
      require(kind >= vask::RoomTalk::kResultNone && kind <= vask::RoomTalk::kResultIndexed);
      if (kind == vask::RoomTalk::kResultNone) {
        require(room.resultHero() == -1 && room.resultLine() == 1 && room.resultSet() == -1 && !room.hasNewLine());
      } else {
        require(room.resultLine() >= 0 && room.resultLine() < vask::RoomTalk::kRanks);
        require(kind == vask::RoomTalk::kResultRank ? room.resultSet() == -1
                                                    : room.resultSet() >= 0 && room.resultSet() < 2);
        const std::int32_t rank = room.resultLine() + 1;
        require(kind == vask::RoomTalk::kResultRank ? room.rankHeard(rank) : room.indexedHeard(rank, room.resultSet()));
      }
    }
    vask::fuzz::sharedMessages()->dispatchMain(0.0f);
  }
  room.saveHeardFlags(record.menuData, hero);
  const vask::MenuHeroRecord& saved = record.menuData.findHero(hero);
  for (std::int32_t r = 0; r < vask::RoomTalk::kRanks; ++r) {
    require(!listed.talkHeard[r] || saved.talkHeard[r]);
    require(saved.talkHeard[r] == (listed.talkHeard[r] || room.rankHeard(r + 1)));
    for (std::int32_t i = 0; i < vask::RoomTalk::kIndexes; ++i) require(!listed.talkLineHeard[r][i] || saved.talkLineHeard[r][i]);
  }
  room.saveHeardFlags(record.menuData, 9);  // unlisted: nothing saved
  require(record.menuData.heroes.count() == 1);

  vask::Myroom::destroyInstance();
  vask::fuzz::drainMessages();
  ovn::fuzz::release(*ovn::Loader::getInstance());
  (void)w;
  return 0;
}
