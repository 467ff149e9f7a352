// The online user info page and its title select over any member record a
// peer could leave in the session: the bytes are a "Member" packet's
// payload (as the packet layer hands it over), or, with an odd first byte,
// laid raw over the record (a record kept without the packet's checks).
// The record becomes another member's in the session and the session's own
// record; the page of that member and the local player's page fill their
// record pages from it, turn through every page and back, and the title
// select reads the record's two title ids as the worn words, over a title
// table of three and a command list of the sixteen first heroes.
//
// Whatever the bytes: the name shown ends within the record's 41-byte
// field (at most 40 bytes, the bytes before the first zero), every row's
// label is none, the hidden text, a record title or the character of its
// place (character 30 and the additional character 17 hidden), the page
// count is 3 for another member and 6 for the local player, turning wraps
// back to the summary, and the composed title holds only the words of
// titles the table has.
//
// Input: one byte, the mode (bit 0: raw) and the member index (bits 1-3);
// then the record's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/text_database_system.h"
#include "fuzz/check.h"
#include "game/chara/kind/command_list.h"
#include "game/database/user_title_db.h"
#include "game/flow/d2a_nickname_overlay.h"
#include "game/flow/network_user_info.h"
#include "game/flow/room_setup_data.h"
#include "game/net/member_record.h"
#include "game/net/net_matching.h"
#include "game/save/playable_chara.h"
#include "platform/file/file.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/text_database_writer.h"

namespace {

using ovn::fuzz::require;
using vask::UserInfoAndRecord;
using vask::UserInfoRecordEntry;

constexpr std::uint32_t kHidden = ovn::crc32Constant("SYS_COMMON_index_hidden");

std::int32_t rosterAt(std::int32_t index) { return index + 1; }

struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::UnicodeHelper::create();
    vask::CommandList::createInstance()->fill(16, rosterAt);
    using ovn::test::DbRecord;
    const std::vector<std::uint8_t> titles =
        ovn::test::writeKeyedRecordFile(
            10, {ovn::test::dbRecordTable("DB_UserTitleData", vask::UserTitleDB::kRecordSize, {0, 8, 16, 32},
                                          {DbRecord(40).text(0, "W0").text(8, "other"),
                                           DbRecord(40).text(0, "W1").text(8, "ch002").text(16, "WIN_NUM").i32(24, 3),
                                           DbRecord(40).text(0, "W2").text(8, "total")})})
            .bytes;
    platform::file::addMemoryFile(vask::UserTitleDB::kPath, titles.data(), titles.size());
    vask::UserTitleDB* db = vask::UserTitleDB::createInstance();
    for (int frame = 0; frame < 1000 && db->updateLoading(); ++frame) {
      for (int pass = 0; pass < 1000 && ovn::Loader::getInstance()->activeCount() > 0; ++pass) {
        ovn::Loader::getInstance()->update();
      }
    }
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> words =
        ovn::test::writeTextDatabase({{"W0", u"Quiet"}, {"W1", u"Storm"}, {"W2", u"Far"}, {"SYS_COMMON_index_hidden", u"-"}});
    texts->addLoadedFile(words.data(), words.size());
    match = vask::NetMatching::createInstance();
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    other = new ("NetworkMenuTop") UserInfoAndRecord(root, true);
    local = new ("NetworkMenuTop") UserInfoAndRecord(root, false);
  }
  vask::NetMatching* match = nullptr;
  ovn::TaskBase* root = nullptr;
  UserInfoAndRecord* other = nullptr;
  UserInfoAndRecord* local = nullptr;
};

bool isRecordTitle(std::uint32_t label) {
  for (std::int32_t n = 1; n <= 9; ++n) {
    if (label == ovn::crc32String(("SYS_MENU_6-1_record_title_" + std::to_string(n)).c_str())) return true;
  }
  return false;
}

void checkPages(UserInfoAndRecord& page, std::int32_t pages, bool recordKept) {
  require(page.recordPageCount() == pages);
  const UserInfoAndRecord::RecordPage* summary = page.page(0);
  require(summary != nullptr && summary->size() == 10);
  for (std::int32_t n = 0; n < 10; ++n) {
    const std::uint32_t label = (*summary)[static_cast<std::size_t>(n)].label;
    require(n == 9 ? label == 0 : (recordKept ? isRecordTitle(label) : label == kHidden));
  }
  for (std::int32_t i = 0; i < vask::playableCharaCount(); ++i) {
    const std::int32_t chara = vask::playableCharaIdAt(i);
    const UserInfoAndRecord::RecordPage* at = page.page(i / 10 + 1);
    require(at != nullptr && at->size() == 10);
    const UserInfoRecordEntry& e = (*at)[static_cast<std::size_t>(i % 10)];
    const bool hidden = !recordKept || chara == 30 || chara == 17;
    require(e.label == (hidden ? kHidden : static_cast<std::uint32_t>(chara)));
    require(!hidden || (!e.hasSecond && e.first.empty()));
  }
  // Turning on through every page comes back to the summary.
  for (std::int32_t k = 0; k <= pages; ++k) {
    page.turnPage(1);
    require(page.recordPage() >= 0 && page.recordPage() <= pages);
  }
  require(page.recordPage() == 0);
  page.turnPage(-1);
  require(page.recordPage() == pages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size < 1) return 0;
  const bool raw = (data[0] & 1) != 0;
  const std::int32_t member = (data[0] >> 1) & 7;
  ++data;
  --size;
  vask::MemberRecord record;
  if (raw) {
    std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
  } else {
    bool answer = false;
    vask::unpackMemberPacket(data, static_cast<std::uint32_t>(size), record, answer);
  }
  world.match->storeRecord(member, record);
  world.match->ownRecord() = record;
  const vask::MemberRecord* kept = world.match->memberRecord(member);
  require(kept != nullptr);

  vask::RoomSetupData setup;
  setup.setShownMember(member);
  setup.setTitleId(0, record.titleIds[0]);
  setup.setTitleId(1, record.titleIds[1]);

  UserInfoAndRecord& other = *world.other;
  other.readRoomSetup(setup);
  other.fillRecords(kept->isFilled() ? kept : nullptr);
  const std::string& name = other.shownName();
  if (kept->isFilled()) {
    const std::size_t length = strnlen(kept->onlineId, vask::MemberRecord::kOnlineIdSize);
    require(name.size() < vask::MemberRecord::kOnlineIdSize);
    require(name == std::string(kept->onlineId, length < vask::MemberRecord::kOnlineIdSize ? length : length - 1));
  } else {
    require(name.empty());
  }
  checkPages(other, 3, kept->isFilled());

  UserInfoAndRecord& local = *world.local;
  local.readRoomSetup(setup);
  local.fillRecords(&world.match->ownRecord());
  checkPages(local, 6, true);
  vask::UserTitleSelect* titles = local.titleSelect();
  require(titles != nullptr);
  require(titles->frontTitle() == record.titleIds[0] && titles->backTitle() == record.titleIds[1]);
  const std::u16string composed = titles->composedTitle();
  for (char16_t c : composed) require(c != 0);
  require(composed.size() <= std::u16string(u"Quiet Storm").size() + 1);
  for (std::int32_t list = 0; list < 2; ++list) {
    const std::int32_t cursor = titles->overlay().cursor(list);
    require(cursor >= 0 && (titles->overlay().rows(list).empty() || cursor < static_cast<std::int32_t>(titles->overlay().rows(list).size())));
  }
  return 0;
}
