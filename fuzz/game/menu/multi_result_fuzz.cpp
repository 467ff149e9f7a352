// The online result over any four records of peers, through ranking,
// filling the view and its frames. Each record is read from the input
// (little-endian): the name's 64 bytes as they come (no terminator needed,
// bad UTF-8 welcome), a title length byte (up to 64; a title of 64 units
// has no terminator) and that many units, a flags byte (bit 0 AI, 1
// friend, 2 local player, 3 valid), the hero kind, the hero value, the
// five scores and the starting points as 32-bit integers; then the human
// count and the win byte. The rest are frames (the time step, bit 4 a
// draw) until the screen closes; it closes by itself at the latest 20
// seconds after opening, so an input ends within a bounded number of
// frames. The evaluation table gives extreme points for some player counts.
//
// Checked: the screen opens and closes; a row's best marks are exactly the
// valid players with the best valid value; an invalid player's cells are
// hidden; the local player's points are read back (0 without one); the
// shown names stay within their buffers.
//
// The player panels have no hero icon frame: each icon would load the
// pictures of every hero (28 layouts and textures) and no record value
// reaches it but the hero kind, which the icon only looks up.
//
// Heavy input: every input loads the result's layouts anew.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/game_rule_db.h"
#include "game/menu/result/stage_result_multi.h"
#include "platform/file/file.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/multi_result_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace {

using ovn::fuzz::require;
using vask::MultiResultRecord;
using vask::StageResultMulti;

constexpr int kFrameLimit = 2000;

void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
}

ovn::TaskBase* setUp() {
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader& loader = *ovn::Loader::getInstance();
  for (auto& file : ovn::test::multiResultLayoutFiles()) addFile(file.name, file.bytes);
  for (auto& file : ovn::test::roomLayoutFiles()) {
    if (file.name == "multi_p_player_account_00.d2b") addFile(file.name, file.bytes);
  }
  // Two players: modest points; three: the largest and smallest values.
  std::vector<ovn::test::DbRecord> rows;
  for (std::int32_t place = 1; place <= 4; ++place) {
    ovn::test::DbRecord two(28);
    two.i32(0, 2).i32(4, place);
    ovn::test::DbRecord three(28);
    three.i32(0, 3).i32(4, place);
    for (std::int32_t c = 0; c < 5; ++c) {
      two.i32(8 + 4 * c, (5 - place) * 10);
      three.i32(8 + 4 * c, place % 2 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min());
    }
    rows.push_back(two);
    rows.push_back(three);
  }
  addFile(vask::GameRuleDB::kPath,
          ovn::test::writeKeyedRecordFile(10, {ovn::test::dbRecordTable("evaluationTable", 28, {}, rows)}).bytes);
  vask::GameRuleDB* rules = vask::GameRuleDB::createInstance();
  for (int frame = 0; frame < 1000 && rules->updateLoading(); ++frame) ovn::fuzz::settle(loader);
  const std::vector<std::uint8_t> texts =
      ovn::test::writeTextDatabase({{"SYS_COMMON_net_ai", u"AI"}, {"SYS_MENU_7-4_record_title_1", u"Combo"}});
  ovn::TextDatabaseSystem::createInstance()->addLoadedFile(texts.data(), texts.size());
  return new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
}

MultiResultRecord readRecord(ovn::fuzz::ByteReader& in) {
  MultiResultRecord record;
  for (char& c : record.name) c = static_cast<char>(in.padded<std::uint8_t>());
  const std::uint8_t titleLength = in.padded<std::uint8_t>() % (MultiResultRecord::kNameLength + 1);
  for (std::uint8_t i = 0; i < titleLength; ++i) record.title[i] = in.padded<char16_t>();
  const std::uint8_t flags = in.padded<std::uint8_t>();
  record.isAi = flags & 1;
  record.isFriend = flags >> 1 & 1;
  record.isSelf = flags >> 2 & 1;
  record.valid = flags >> 3 & 1;
  record.heroKind = in.padded<std::int32_t>();
  record.heroValue = in.padded<std::int32_t>();
  for (std::int32_t& score : record.scores) score = in.padded<std::int32_t>();
  record.points = in.padded<std::int32_t>();
  return record;
}

std::int32_t rowValue(const MultiResultRecord& record, std::int32_t row) {
  return row < MultiResultRecord::kScores ? record.scores[row] : record.points;
}

std::size_t shownLength(ovn::D2aTask* task, const char* object) {
  if (!task) return 0;
  const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObject(object));
  if (!m || m->varString.channels[0].count() == 0) return 0;
  const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
  return text ? std::char_traits<char16_t>::length(text) : 0;
}

OVN_FUZZ_UNTRACED void check(const StageResultMulti& result) {
  const vask::MultiResultView& view = result.view();
  const vask::MultiResultRecordTable& table = view.recordTable();
  for (std::int32_t row = 0; row < vask::MultiResultRecordTable::kRows; ++row) {
    bool any = false;
    std::int32_t best = 0;
    for (std::int32_t p = 0; p < 4; ++p) {
      const MultiResultRecord& player = result.player(p);
      if (!player.valid) continue;
      const std::int32_t value = rowValue(player, row);
      if (!any || (row == 1 ? value < best : value > best)) best = value;
      any = true;
    }
    for (std::int32_t p = 0; p < 4; ++p) {
      const MultiResultRecord& player = result.player(p);
      const bool expected = player.valid && rowValue(player, row) == best;
      require(table.isHighlighted(p, row) == expected);
      ovn::D2aTask* cell = table.numberCell(p, row);
      require(cell && ((cell->flags_ & ovn::D2aTask::kFlagDisplay) != 0) == (player.valid != 0));
    }
  }
  std::int32_t selfPoints = 0;
  for (std::int32_t p = 0; p < 4; ++p) {
    if (result.player(p).isSelf) selfPoints = result.player(p).points;
    require(shownLength(view.account(p).task(), "m_psn_id_00") < MultiResultRecord::kNameLength);
    require(shownLength(view.account(p).task(), "m_title_00") < MultiResultRecord::kNameLength);
  }
  require(result.selfPoints() == selfPoints);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ovn::TaskBase* root = setUp();
  ovn::Loader& loader = *ovn::Loader::getInstance();
  ovn::fuzz::ByteReader in(data, size);
  MultiResultRecord records[4];
  for (MultiResultRecord& record : records) record = readRecord(in);
  const std::uint8_t humans = in.padded<std::uint8_t>();
  const std::uint8_t won = in.padded<std::uint8_t>();

  StageResultMulti* result = StageResultMulti::create(root);
  require(result != nullptr);
  result->setRecords(records);
  result->setWon(won & 1);
  result->setHumanCount(humans % 9);
  result->setDataReady();
  int frames = 0;
  bool checked = false;
  while (result->state() != StageResultMulti::kClosed && frames < kFrameLimit) {
    const std::uint8_t op = in.more() ? in.byte() : 15;
    root->queryChildren();
    root->updatePauseFlags(false);
    ovn::TaskBase::runPhase(root, ovn::TaskBase::kPhaseExecute, static_cast<float>(op & 0x0F) / 7.5f);
    if (op & 0x10) result->draw(0.0f);
    ovn::fuzz::settle(loader);
    ++frames;
    if (!checked && result->state() >= StageResultMulti::kOpening) {
      check(*result);
      checked = true;
    }
  }
  require(checked && result->state() == StageResultMulti::kClosed);
  result->destroyNow();
  root->deleteDeadChildren();
  ovn::fuzz::settle(loader);
  loader.collect(true);
  return 0;
}
