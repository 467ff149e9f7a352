// The room sequence once a room exists, and the custom search that finds
// one: the entry handshake, the in-room state with the ready handshake and
// the host's start, the shared slot and stage selection, the battle time
// limit and the countdown that ends the unit; the room timer; the room
// settings of the rule preset and the room refresh.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/core/unicode_helper.h"
#include "engine/online/matching.h"
#include "engine/online/matching_adhoc.h"
#include "engine/online/matching_internet.h"
#include "engine/online/matching_steam.h"
#include "engine/online/msg_dialog.h"
#include "engine/online/np_basic.h"
#include "engine/text/text_database_system.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/multi_game_task.h"
#include "game/flow/network_member_slots.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_task.h"
#include "game/stage/step_echo.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/save/playable_chara.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "game/ui/name_input_window.h"

namespace vask {
namespace {

// Texts are looked up by the CRC-32 of their key, so the fixed keys can be hashed at compile time.
// openStageDialog builds its keys at run time and hashes them with crc32String, which has to give
// the same values.
constexpr std::uint32_t id(const char* key) { return ovn::crc32Constant(key); }

const std::uint32_t kTextTimeUp = id("SYS_COMMON_net_time_up");
const std::uint32_t kTextPeerUnreachable = id("SYS_COMMON_net_peer_unreachable");
const std::uint32_t kTextDisappearRoom = id("SYS_COMMON_net_disappear_room");
const std::uint32_t kTextConnectionErr = id("SYS_COMMON_net_connection_err");
const std::uint32_t kTextCreateErr = id("SYS_COMMON_net_create_err");
const std::uint32_t kTextKicked = id("SYS_COMMON_net_kicked");
const std::uint32_t kTextPreparingStart = id("SYS_COMMON_net_preparing_start");
const std::uint32_t kTextTeamLimit = id("SYS_COMMON_net_team_chara_limit");
const std::uint32_t kTextRoomLimit = id("SYS_COMMON_net_room_chara_limit");
const std::uint32_t kButtonReturn = id("SYS_MENU_DIALOG_BUTTON_RETURN");
const std::uint32_t kButtonYes = id("SYS_MENU_DIALOG_BUTTON_YES");
const std::uint32_t kButtonNo = id("SYS_MENU_DIALOG_BUTTON_NO");
const std::uint32_t kTextHostLeave = id("SYS_COMMON_net_host_leave_room");
const std::uint32_t kTextGuestLeave = id("SYS_COMMON_net_guest_leave_room");
const std::uint32_t kTextStartMes1 = id("SYS_MENU_5-5-2_dialog_mes_1");
const std::uint32_t kTextStartMes2 = id("SYS_MENU_5-5-2_dialog_mes_2");
const std::uint32_t kTextStartMes3 = id("SYS_MENU_5-5-2_dialog_mes_3");
const std::uint32_t kTextStageHost = id("SYS_MENU_6-8_dialog_mes_1");
const std::uint32_t kTextStageGuest = id("SYS_MENU_6-8_dialog_mes_2");
const std::uint32_t kTextSearching = id("SYS_COMMON_net_searching");
const std::uint32_t kTextMatching = id("SYS_COMMON_net_matching");
const std::uint32_t kTextSelectSearch = id("SYS_COMMON_net_select_search");
const std::uint32_t kTextSearchStandard = id("SYS_COMMON_net_serch_standard");
const std::uint32_t kTextSearchShort = id("SYS_COMMON_net_serch_SHORT_RANGE");
const std::uint32_t kTextSearchMiddle = id("SYS_COMMON_net_serch_MIDDLE_RANGE");
const std::uint32_t kTextSearchLong = id("SYS_COMMON_net_serch_LONG_RANGE");
const std::uint32_t kTextSearchNumber = id("SYS_COMMON_net_serch_room_no");
const std::uint32_t kTextSearchPreview = id("SYS_MENU_6-6-1_preview_mes_5_2");

constexpr std::int32_t kDefaultDialog = 0;
constexpr std::int32_t kMenuKeySearchAgain = kMenuKeyAuto;
constexpr std::int32_t kMenuKeyStart = kMenuKeySkip;
constexpr std::int32_t kNetworkRoomSoundCancel = 7;
constexpr std::int32_t kCharaLeftOut = 30;
constexpr std::int32_t kNameInputRoomNumber = 0;
constexpr std::int32_t kNameInputPassword = 1;
// Values of dialogStep_ while searching. stepInRoom uses the same field with 0, 2 and 3, so these
// must stay apart from those, and the field goes back to 0 whenever one sequence hands over to the
// next.
constexpr std::int32_t kDialogPassword = 10;
constexpr std::int32_t kDialogRoomNumber = 11;
constexpr std::int32_t kDialogSearchRange = 13;

// The join failures of the room list in the order they are taken.
constexpr std::uint32_t kJoinOrder[] = {0x100, 0x400, 0x20000, 0x2000, 0x20, 0x80, 0x1000, 0x40000, 0x2, 0x1};

struct JoinErrorText {
  std::uint32_t bit;
  std::uint32_t text;
};
// stepRoomList looks an error up here by its bit, so the row order has no meaning; the precedence
// is that of kJoinOrder alone. A bit without a row would be reported with the general connection
// error text.
const JoinErrorText kJoinTexts[] = {
    {0x400, id("SYS_COMMON_net_disappear_room")},     {0x100, id("SYS_COMMON_net_blocked_join")},
    {0x20000, id("SYS_COMMON_net_blocked_member")},   {0x2000, id("SYS_COMMON_net_missmach_version")},
    {0x20, id("SYS_COMMON_net_room_not_exist")},      {0x80, id("SYS_COMMON_net_room_not_join")},
    {0x1000, id("SYS_COMMON_net_missmatch_password")}, {0x40000, id("SYS_COMMON_net_peer_unreachable")},
    {0x2, id("SYS_COMMON_net_room_not_join")},        {0x1, id("SYS_COMMON_net_room_not_join")},
};

ovn::Matching* session() { return ovn::Matching::getInstance(); }
NetMatching* match() { return NetMatching::getInstance(); }
NetTask* networkRoomNet() { return NetTask::getInstance(); }
MultiGameTask* game() { return MultiGameTask::getInstance(); }
NetworkMenuTask* networkRoomMenu() { return NetworkMenuTask::getInstance(); }

bool isHost() {
  const ovn::Matching* s = session();
  return s && s->isHost();
}
bool quickMatch() { return networkRoomNet() && networkRoomNet()->quickMatch(); }
// Reads the ready bit of the local member's record, not the wish in readyRequested_. stepWaitReady
// compares the two to tell whether a request was granted. Without a matching object the member
// counts as not ready.
bool ownReady() {
  NetMatching* m = match();
  return m && m->ownRecord().isReady();
}
bool internetOrSteam(std::int32_t networkKind) {
  return ovn::MatchingInternet::getInternetInstance() != nullptr || networkKind == 3 ||
         ovn::MatchingSteam::getSteamInstance() != nullptr;
}
std::int32_t networkRoomClampTo(std::int32_t value, std::int32_t low, std::int32_t high) {
  return value < low ? low : value > high ? high : value;
}

// The room values are written and sent as one whole array, so callers copy them here, change their
// own entries and hand the array back. The entries used below are 0 for the player count, 1 for
// the stage, 3 for the battle seconds, 4 for the time limit index and 5 for the duplicate hero
// rule.
void roomValuesOf(const NetMatching& m, std::int32_t (&values)[NetMatching::kRoomValues]) {
  for (std::int32_t i = 0; i < NetMatching::kRoomValues; ++i) values[i] = m.roomValue(i);
}

// The returned pointer belongs to keep and holds only as long as keep lives unchanged, so a caller
// that needs several texts at once passes a separate string for each. Without a text database the
// result is an empty string, not null.
const char16_t* rawText(std::uint32_t textId, ovn::SimpleStringWide& keep) {
  keep = ovn::SimpleStringWide();
  if (ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getRawString(textId, keep);
  return keep.c_str();
}

bool roomPageCancelled() {
  const NetworkMenuTask* pages = networkRoomMenu();
  return pages && (pages->isPageLeftByCancel(NetworkMenuTask::kQuickRoomPage) ||
                   pages->isPageLeftByCancel(NetworkMenuTask::kCustomRoomPage));
}

bool roomPageDecided() {
  const NetworkMenuTask* pages = networkRoomMenu();
  return pages && (pages->isPageDecided(NetworkMenuTask::kQuickRoomPage) ||
                   pages->isPageDecided(NetworkMenuTask::kCustomRoomPage));
}

void clearRoomPageDecision() {
  if (NetworkMenuTask* pages = networkRoomMenu()) {
    pages->clearPageDecided(NetworkMenuTask::kQuickRoomPage);
    pages->clearPageDecided(NetworkMenuTask::kCustomRoomPage);
  }
}

// The candidates of a computer hero: the playable characters no member
// record uses, without the additional character and character 30.
ovn::SimpleVector<std::int32_t> freeHeroes() {
  ovn::SimpleVector<std::int32_t> list;
  const NetMatching* m = match();
  for (std::int32_t i = 0; i < playableCharaCount(); ++i) {
    const std::int32_t chara = playableCharaIdAt(i);
    if (chara < 0 || isAdditionalCharaId(chara) || chara == kCharaLeftOut) continue;
    bool used = false;
    for (std::int32_t slot = 0; m && slot < NetMatching::kPlayerSlots; ++slot) {
      const MemberRecord* record = m->memberRecord(slot);
      // Records store a position in the hero order while candidates are character ids, so the
      // index has to pass through heroKindAt before the two can be compared. A negative index
      // means no hero and blocks nothing.
      if (record && record->heroIndex >= 0 && NetTask::heroKindAt(record->heroIndex) == chara) used = true;
    }
    if (!used) list.push(chara);
  }
  return list;
}

}  // namespace

// ---- Texts and values ----

void NetworkRoomTask::passwordFromText(const char16_t* text, char (&out)[kPasswordSize]) {
  static constexpr char kAscii[13] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ',', '-', '.'};
  static constexpr char16_t kWide[13] = {0xFF10, 0xFF11, 0xFF12, 0xFF13, 0xFF14, 0xFF15, 0xFF16,
                                         0xFF17, 0xFF18, 0xFF19, 0xFF0C, 0xFF0D, 0xFF0E};
  // The whole buffer is cleared first, so a null or short text leaves zeros behind and
  // stepRoomList can recognise an empty entry by its first byte.
  std::memset(out, 0, sizeof out);
  if (!text) return;
  // Four characters and a terminator. Full-width digits and signs become their ASCII partners, so
  // 0xFF11 0xFF12 typed alone gives "12" followed by zeros. A character outside the table leaves a
  // zero at its own position.
  char converted[5] = {};
  for (std::int32_t i = 0; i < 4; ++i) {
    const char16_t c = text[i];
    if (c == 0) break;
    for (std::int32_t j = 0; j < 13; ++j) {
      if (c == kWide[j] || c == static_cast<char16_t>(kAscii[j])) {
        converted[i] = kAscii[j];
        break;
      }
    }
  }
  // Copies five bytes whatever the text length, so kPasswordSize must not drop below five.
  std::memcpy(out, converted, sizeof converted);
}

std::int32_t NetworkRoomTask::roomNumberFromText(const char16_t* text) {
  if (!text) return -1;
  std::int32_t value = 0;
  for (std::int32_t i = 0; i < 4; ++i) {
    const char16_t c = text[i];
    std::int32_t digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= 0xFF10 && c <= 0xFF19) digit = c - 0xFF10;
    // Exactly four digits are needed: the terminator of a shorter text is no digit and ends the
    // loop here, before anything behind it is read. "0042" gives 42, "42" gives -1, and characters
    // after the fourth are ignored.
    if (digit < 0) return -1;
    value = value * 10 + digit;
  }
  return value;
}

// Turns the preset's time limit index into battle seconds. Index 1 has no case of its own and
// takes the default of 600, which is also what an index out of range gets; setBattleTimeLimit
// relies on that by passing 1 for a quick match.
std::int32_t NetworkRoomTask::timeLimitSeconds(std::int32_t index) {
  switch (index) {
    case 0: return 420;
    case 2: return 900;
    case 3: return 3600;
    default: return 600;
  }
}

// Dialog buttons count from 1 and stages from 0, so button 3 gives stage 2 and button 5 gives
// stage 4. A dialog closed without a choice, or any other result, falls back to stage 0, so a
// valid stage always comes out.
std::int32_t NetworkRoomTask::stageOfDialogResult(std::int32_t result) {
  return result >= 2 && result <= 5 ? result - 1 : 0;
}

std::int32_t NetworkRoomTask::searchKindOfResult(std::int32_t result) {
  return result >= 1 && result <= 4 ? result - 1 : -1;
}

// The count is clamped because it is used as a loop bound over the member records and slots; a
// value from the room outside the range would otherwise run past the seats. Without a matching
// object the room has 0 players.
std::int32_t NetworkRoomTask::roomPlayerCount() {
  const NetMatching* m = match();
  return m ? networkRoomClampTo(m->roomValue(0), 0, NetMatching::kPlayerSlots) : 0;
}

std::int32_t NetworkRoomTask::roomStage() {
  const NetMatching* m = match();
  return m ? networkRoomClampTo(m->roomValue(1), 0, kStageCount - 1) : 0;
}

// Clamped to the member slots, which is narrower than shareCursor allows, since that also carries
// positions in the hero grid. stepStageSelectGuest uses this form for the buttons of the stage
// dialog.
std::int32_t NetworkRoomTask::sharedCursor() {
  const NetMatching* m = match();
  return m ? networkRoomClampTo(m->startSelection(), 0, NetMatching::kPlayerSlots - 1) : 0;
}

// ---- Checksums ----

namespace {

constexpr std::uint32_t kUserRecordSize = sizeof(ovn::UserInfo);
static_assert(kUserRecordSize == 136);

// The fields of a member record that travel in a "Member" packet, copied
// as they lie: the room sums the table every frame, and packing each record
// first was most of that cost. The ready-pending bit, the local byte and
// the padding stay out, as they stay out of the packet.
constexpr std::size_t kHeadSize = 20;
constexpr std::size_t kIdAndDataSize = MemberRecord::kOnlineIdSize + MemberRecord::kBattleDataSize;
constexpr std::size_t kTailSize = offsetof(MemberRecord, localByte) - offsetof(MemberRecord, dressId);
constexpr std::size_t kSlotSize = 12;
constexpr std::size_t kTableRecordSize = kHeadSize + kIdAndDataSize + kTailSize + kSlotSize;
// These asserts protect the block copies in copyTravellingFields, which take several neighbouring
// fields at once. A field moved or inserted between them would put padding or untravelled data
// into the sum, so the build stops instead.
static_assert(offsetof(MemberRecord, flags) == 16 && offsetof(MemberRecord, onlineId) == kHeadSize);
static_assert(offsetof(MemberRecord, battleData) == offsetof(MemberRecord, onlineId) + MemberRecord::kOnlineIdSize);
static_assert(offsetof(MemberRecord, packedDress) == offsetof(MemberRecord, dressId) + 4 &&
              offsetof(MemberRecord, installSkillIds) == offsetof(MemberRecord, packedDress) + 4 &&
              offsetof(MemberRecord, installSkillLevels) == offsetof(MemberRecord, installSkillIds) + 32 &&
              offsetof(MemberRecord, titleIds) == offsetof(MemberRecord, installSkillLevels) + 8 &&
              offsetof(MemberRecord, activeSkillIds) == offsetof(MemberRecord, titleIds) + 8 &&
              offsetof(MemberRecord, localByte) == offsetof(MemberRecord, activeSkillIds) + 16);

// The flags are masked to the three bits that travel, so a bit kept only on this machine cannot
// change the sum. The member id and battle data go in one copy, as do the fields from dressId up
// to localByte: 4 + 4 + 32 + 8 + 8 + 16 = 72 bytes.
void copyTravellingFields(const MemberRecord& r, std::uint8_t* out) {
  const std::int32_t head[5] = {r.heroIndex, r.version, r.onlineCostume, r.experience,
                                static_cast<std::int32_t>(r.flags & (MemberRecord::kFlagReady | MemberRecord::kFlagMember |
                                                                     MemberRecord::kFlagDress))};
  static_assert(sizeof head == kHeadSize);
  std::memcpy(out, head, kHeadSize);
  // Starts at onlineId and runs on into battleData on purpose; the two lie side by side, as
  // asserted above.
  std::memcpy(out + kHeadSize, r.onlineId, kIdAndDataSize);
  std::memcpy(out + kHeadSize + kIdAndDataSize, &r.dressId, kTailSize);
}

constexpr std::size_t kTableSize = NetMatching::kPlayerSlots * kTableRecordSize;

// The checksum's register is linear: a run over bytes B from state h is
// the run over B from state 0 xor the run over as many zero bytes from h.
// So the table's run from 0 is kept while the table and the members'
// presence stay as they were, and each sum moves it onto the name sum's
// state through the run over kTableSize zeros, a linear map of the state
// kept as its images of each value of each state byte.
struct ZeroRun {
  std::uint32_t image[4][256];
};

const ZeroRun& tableZeroRun() {
  static const ZeroRun run = [] {
    static const std::uint8_t zeros[kTableSize] = {};
    std::uint32_t bits[32];
    // Runs a state with a single bit set over the zeros, once for each of the 32 bits. As the map
    // is linear, the image of any state is the xor of the images of its set bits.
    for (std::uint32_t bit = 0; bit < 32; ++bit) bits[bit] = ovn::crc32Update(1u << bit, zeros, kTableSize);
    ZeroRun made{};
    for (std::uint32_t k = 0; k < 4; ++k) {
      for (std::uint32_t value = 1; value < 256; ++value) {
        // value's lowest set bit, then the rest (already made).
        const std::uint32_t low = value & (0u - value);
        // Each entry builds on a smaller one. For value 6, low is 2, so the image of bit 1 is
        // joined with the finished entry for 4. Counting upwards guarantees that entry exists, and
        // entry 0 stays zero.
        made.image[k][value] = bits[8 * k + static_cast<std::uint32_t>(std::countr_zero(low))] ^ made.image[k][value ^ low];
      }
    }
    return made;
  }();
  return run;
}

// Replaces a run over kTableSize zero bytes by four lookups, one for each byte of the state,
// joined by xor.
std::uint32_t runOverTableZeros(std::uint32_t state) {
  const ZeroRun& run = tableZeroRun();
  return run.image[0][state & 0xFF] ^ run.image[1][(state >> 8) & 0xFF] ^ run.image[2][(state >> 16) & 0xFF] ^
         run.image[3][state >> 24];
}

// Each member's travelling fields, presence (bit i of present) and slot
// order position, summed from state 0.
std::uint32_t tableRunFromZero(const NetMatching* m, std::uint32_t present) {
  std::uint8_t table[kTableSize];
  for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) {
    std::uint8_t* record = table + i * kTableRecordSize;
    const MemberRecord* member = m ? m->memberRecord(i) : nullptr;
    if (member) copyTravellingFields(*member, record);
    else std::memset(record, 0, kTableRecordSize - kSlotSize);
    // Whether member i is present, beside slot i's member and side: a user
    // record of zeros does not tell.
    const NetMatching::Slot* position = m ? m->getSlot(i) : nullptr;
    const std::int32_t at[3] = {position ? position->member : 0, position ? position->side : 0,
                                static_cast<std::int32_t>((present >> i) & 1u)};
    static_assert(sizeof at == kSlotSize);
    std::memcpy(record + kTableRecordSize - kSlotSize, at, kSlotSize);
  }
  return ovn::crc32Update(0, table, sizeof table);
}

// The last table run of this thread and what it was made from: the
// matching's stamp names one content of its records and slots.
struct KeptTableRun {
  std::uint64_t stamp = 0;  // no stamp is 0
  std::uint32_t present = 0;
  std::uint32_t run = 0;
};

// The user records of this thread's last name sum, side by side (zeros for
// an absent member), and that sum: while the same members are present with
// the same records, the sum is this one, without a copy or a run over the
// eight records.
struct KeptUserRecords {
  bool made = false;
  std::uint32_t present = 0;
  std::uint32_t names = 0;
  std::uint8_t users[NetMatching::kPlayerSlots * kUserRecordSize] = {};
};

}  // namespace

// Uses the session's present members of this moment. refreshRoom calls the other form instead,
// because it needs the same bit set again for its view mode and echo and so reads the session
// once.
NetworkRoomTask::MemberChecksums NetworkRoomTask::memberChecksums() {
  const ovn::Matching* s = session();
  return memberChecksums(s ? s->presentMembers() : 0u);
}

NetworkRoomTask::MemberChecksums NetworkRoomTask::memberChecksums(std::uint32_t present) {
  constexpr std::int32_t kSlots = NetMatching::kPlayerSlots;
  // The user records, then each member's travelling fields, presence and
  // slot order position: the name sum is that of the first part, the table
  // sum goes on over the rest as one run of the checksum.
  ovn::Matching* s = session();
  // Without a session no bit may stay set, since the loop below calls getMember through s for each
  // set bit.
  if (!s) present = 0;
  thread_local KeptUserRecords users;
  // The session is asked only for the present slots.
  const ovn::MemberSlot* slots[kSlots] = {};
  bool same = users.made;
  for (std::int32_t i = 0; i < kSlots; ++i) {
    if ((present >> i & 1u) == 0) continue;
    slots[i] = s->getMember(i);
    static_assert(sizeof(slots[i]->info.userId) == kUserRecordSize);
    // A slot reported present whose member cannot be read is treated as absent, in both sums
    // alike. Otherwise the presence bit would claim a member whose user record is all zeros.
    if (!slots[i]) present &= ~(1u << i);
    else if (same) same = std::memcmp(&slots[i]->info.userId, users.users + i * kUserRecordSize, kUserRecordSize) == 0;
  }
  // Comparing the records is not enough: a member who left is no longer looked at in the loop, so
  // his departure shows only in the presence bits. Both must match before the kept sum may be
  // used.
  if (!same || users.present != present) {
    for (std::int32_t i = 0; i < kSlots; ++i) {
      std::uint8_t* user = users.users + i * kUserRecordSize;
      if (slots[i]) std::memcpy(user, &slots[i]->info.userId, kUserRecordSize);
      else std::memset(user, 0, kUserRecordSize);
    }
    users.made = true;
    users.present = present;
    users.names = ovn::crc32Update(ovn::kNameIdStart, users.users, sizeof users.users);
  }
  const std::uint32_t names = users.names;
  const NetMatching* m = match();
  std::uint32_t table = 0;
  if (m) {
    thread_local KeptTableRun kept;
    // The records and slots are summed again only when the stamp or the presence has changed.
    // Presence is compared separately because it comes from the session, not from the matching
    // whose stamp this is.
    if (kept.stamp != m->memberTableStamp() || kept.present != present) {
      kept.stamp = m->memberTableStamp();
      kept.present = present;
      kept.run = tableRunFromZero(m, present);
    }
    table = kept.run;
  } else {
    table = tableRunFromZero(nullptr, present);
  }
  // The inversion comes last because the table run continues from the raw register of the name
  // sum. It also means that a change in the user records moves the table sum even when the member
  // table itself stayed the same.
  return {~names, ~(runOverTableZeros(names) ^ table)};
}

std::uint32_t NetworkRoomTask::memberNameChecksum() { return memberChecksums().names; }

std::uint32_t NetworkRoomTask::memberTableChecksum() { return memberChecksums().table; }

// ---- Room settings and refresh ----

void NetworkRoomTask::takeRoomSettingsFromPreset() {
  // Kind 2 is a room with a password, kind 1 a friends-only room, and other kinds are open. For
  // kinds other than 2 the password is wiped, so one from an earlier preset does not stay on the
  // room.
  const RulePresetEntry& preset = setupData_.selectedRulePreset();
  std::memset(comment_, 0, sizeof comment_);
  // At most 64 bytes of the comment, cut at a whole character.
  if (const ovn::UnicodeHelper* unicode = ovn::UnicodeHelper::instance_) {
    unicode->wideToMultiByte(comment_, preset.comment.c_str(), 65);
  }
  const std::int32_t kind = preset.values[1];
  bool friends = false;
  if (kind == 2) {
    passwordFromText(preset.password.c_str(), password_);
  } else {
    std::memset(password_, 0, sizeof password_);
    friends = kind == 1;
  }
  // The friends-only setting belongs to a room this player hosts. A searching guest has had the
  // host flag cleared by startCustomSearch, so his preset leaves friendsOnly_ as it is.
  if (networkRoomNet() && networkRoomNet()->hostFlag()) friendsOnly_ = friends;
}

void NetworkRoomTask::takeRoomValuesFromPreset() {
  NetMatching* m = match();
  if (!m) return;
  std::int32_t values[NetMatching::kRoomValues];
  roomValuesOf(*m, values);
  if (quickMatch()) {
    // A quick match ignores the preset: time limit index 1, which is 600 seconds, and duplicate
    // rule 2, under which removeDuplicateAiHeroes clears nothing.
    values[4] = 1;
    values[5] = 2;
  } else {
    const RulePresetEntry& preset = setupData_.selectedRulePreset();
    values[4] = preset.values[3];
    values[5] = preset.values[2];
  }
  m->setRoomValues(values);
}

// Compares the current sums with those kept by the net task and acts on a difference. The name sum
// stands for who is in the room and leads to releasing and resending; the table sum also covers
// records and slots and only updates the view and the echoes. Does nothing outside a room or once
// the session is playing.
void NetworkRoomTask::refreshRoom() {
  ovn::Matching* s = session();
  NetMatching* m = match();
  NetTask* task = networkRoomNet();
  if (!s || !m || !task || !s->isStarted() || !s->isInRoom() || s->isPlaying()) return;
  // One walk of the table a frame gives both sums and the present slots; a
  // frame that releases records, stores the own one or sends the slot order
  // walks it again.
  std::uint32_t present = s->presentMembers();
  MemberChecksums sums = memberChecksums(present);
  bool changed = false;
  if (sums.names != task->memberNameChecksum()) {
    changed = true;
    // Stored before the work is done, so one change in membership is answered once and not again
    // on the following frames.
    task->setMemberNameChecksum(sums.names);
    for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) {
      const MemberRecord* record = m->memberRecord(i);
      // A filled record with no present member behind it is released, so the seat does not keep
      // the data of someone who left.
      if (!s->isMemberPresent(i) && record && record->isFilled()) m->releaseRecord(i);
    }
    m->sendOwnRecord(false);
    if (s->isHost()) {
      m->setSlotCount(roomPlayerCount());
      m->setResendSlotOrder(true);
      std::int32_t values[NetMatching::kRoomValues];
      roomValuesOf(*m, values);
      m->sendRoomUpdate(values, false);
    }
  }
  if (m->resendSlotOrder()) {
    // battleSettingsSent_ is passed along so that a slot order sent again after setBattleTimeLimit
    // still carries the mark that the battle settings went out.
    m->sendSlotOrder(battleSettingsSent_);
    changed = true;
  }
  if (changed) {
    // The steps above may have altered records, slots or presence. Without a second reading the
    // table sum stored below would be that of the old state.
    present = s->presentMembers();
    sums = memberChecksums(present);
  }
  if (sums.table != task->memberTableChecksum()) {
    task->setMemberTableChecksum(sums.table);
    const std::int32_t players = roomPlayerCount();
    // A full room shows view 3 once its first members are ready and view 2 before that. A room
    // with free seats shows 3 while the start is locked, otherwise 1. The count here is of present
    // slots, not of introduced members as in memberCount.
    if (std::popcount(present) == players) viewMode_ = firstMembersReady(players) ? 3 : 2;
    else viewMode_ = m->lockFlag() ? 3 : 1;
  }
  echoSlots(sums.table);
  echoReadyAndLock(present);
  if (internetOrSteam(networkKind_) && m->memberAttributesChanged()) m->writeMemberAttributes();
}

std::int32_t NetworkRoomTask::memberCount() const {
  ovn::Matching* s = session();
  const NetMatching* m = match();
  if (!s || !m) return 0;
  // The present slots from one read of the session, within the seats; a
  // member of the session that has not introduced itself to the room is not
  // one of the room's (it keeps the start waiting until the host drops it).
  std::uint32_t present = s->presentMembers() & ((1u << NetMatching::kPlayerSlots) - 1u);
  // Each round takes the lowest set bit and then removes it, so only present members are visited.
  // The bits are cleared in present while rest is walked, which keeps the loop unaffected.
  for (std::uint32_t rest = present; rest != 0; rest &= rest - 1) {
    const std::int32_t i = std::countr_zero(rest);
    if (!m->isIntroduced(i)) present &= ~(1u << i);
  }
  return std::popcount(present);
}

// ---- The room timer ----

void NetworkRoomTask::stepRoomTimer(float dt) {
  // The host owns the timer and guests copy the last value received. On the host it runs while the
  // room is full, or while there are at least two members and the host is ready; in other cases it
  // stands at kRoomSeconds. A timer below zero is what the room states read as time being up.
  ovn::Matching* s = session();
  NetMatching* m = match();
  if (!s || !m || !s->isInRoom()) return;
  const float before = roomTimer_;
  if (s->isHost()) {
    timerBroadcastInterval_ -= dt;
    const std::int32_t n = memberCount();
    if (n == NetMatching::kPlayerSlots || (n > 1 && ownReady())) roomTimer_ -= dt;
    else roomTimer_ = kRoomSeconds;
    if (n != lastMemberCount_) {
      // A new member gives everyone the full time again, a leaving one does not. Either change
      // pushes the broadcast interval below zero, so the new value goes out in this same call.
      if (n > lastMemberCount_) roomTimer_ = kRoomSeconds;
      timerBroadcastInterval_ = -1.0f;
      lastMemberCount_ = n;
    }
    if (timerBroadcastInterval_ < 0.0f) {
      timerBroadcastInterval_ = kTimerBroadcastSeconds;
      m->sendCountdown(roomTimer_, 0);
    }
  } else {
    roomTimer_ = m->countdownSeconds();
  }
  // True only in the frame in which the timer crosses zero, so the notice and the leave request
  // happen once. The host sends the final value at once rather than wait for the next interval, so
  // that guests cross zero too.
  if (before >= 0.0f && roomTimer_ < 0.0f) {
    if (s->isHost()) m->sendCountdown(roomTimer_, 0);
    // Members who are ready stay and are started by the room states. Those who are not get the
    // notice and leave; a name input window is closed first so that it does not remain over the
    // notice.
    if (ownReady()) return;
    if (NameInputWindow* input = NameInputWindow::getInstance()) input->close();
    showNotice(kTextTimeUp);
    m->setLeaveRequest(true);
    setReturn(kRoomResetToTop, kRoomNoticeClosePage, 0.0f);
  }
}

// ---- Operations of the room ----

void NetworkRoomTask::lockRoom(bool locked) {
  ovn::Matching* s = session();
  NetMatching* m = match();
  if (!s || !m || !s->isHost()) return;
  if (locked) {
    // Remembers who was seated when the room closed. stepStartConfirm compares this set with the
    // current seats to notice a member whose join was still under way.
    lockedMembers_ = 0;
    for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) {
      if (isSlotOccupied(i)) lockedMembers_ |= 1u << i;
    }
    s->setJoinable(false, false);
  } else {
    s->setJoinable(true, false);
  }
  m->setLock(locked);
}

// Asks for a filled record in each of the first roomPlayerCount() seats, whether a member or a
// computer hero fills it. stepInRoom uses the answer to skip the confirmation and the slot
// selection.
bool NetworkRoomTask::allSlotsAssigned() const {
  const NetMatching* m = match();
  if (!m) return false;
  const std::int32_t players = roomPlayerCount();
  for (std::int32_t i = 0; i < players; ++i) {
    const MemberRecord* record = m->memberRecord(i);
    if (!record || !record->isFilled()) return false;
  }
  return true;
}

void NetworkRoomTask::broadcastPhase() {
  if (NetMatching* m = match()) m->sendStartSelection();
}

void NetworkRoomTask::shareCursor(std::int32_t cursor) {
  NetMatching* m = match();
  if (!m) return;
  // A member slot, a dialog button or the AI choice's grid index.
  const std::int32_t held = networkRoomClampTo(cursor, 0, NetTask::kHeroOrderCount - 1);
  // The comparison uses the clamped value, so a cursor held at the edge does not count as moved.
  // The changed flag is only ever added to here, which keeps an earlier move alive until it is
  // consumed. The sending itself is left to throttleBroadcast.
  const bool changed = held != m->startSelection();
  m->setStartSelection(held, m->startValue(), m->startChanged() || changed, m->startSpecial());
  if (changed) settingsChanged_ = true;
}

void NetworkRoomTask::setBattleTimeLimit() {
  NetMatching* m = match();
  if (!m) return;
  std::int32_t values[NetMatching::kRoomValues];
  roomValuesOf(*m, values);
  // Entry 3 takes the limit in seconds, while entry 4 holds the index chosen in the preset. Preset
  // index 2, for example, puts 900 here.
  values[3] = timeLimitSeconds(quickMatch() ? 1 : setupData_.selectedRulePreset().values[3]);
  m->sendRoomUpdate(values, true);
  battleSettingsSent_ = true;
  m->sendSlotOrder(true);
  m->setMarkAllRequest(true);
}

void NetworkRoomTask::randomStage() {
  NetMatching* m = match();
  if (!m) return;
  std::int32_t values[NetMatching::kRoomValues];
  roomValuesOf(*m, values);
  std::int32_t stage = ovn::randomRange(0, kStageCount - 1);
  // Stage 0 stands in should the random number fall outside the stages, so a valid index is sent
  // in any case.
  if (stage < 0 || stage >= kStageCount) stage = 0;
  values[1] = stage;
  m->sendRoomUpdate(values, true);
  setBattleTimeLimit();
  setState(kRoomInRoom);
}

void NetworkRoomTask::openStageDialog() {
  closeAllDialogs();
  resetDialog(kDefaultDialog);
  setDialogMessageId(isHost() ? kTextStageHost : kTextStageGuest, kDefaultDialog);
  // The strings own the texts whose pointers go to setDialogButtons5, so they must outlive that
  // call. Keys count from 1: stage 0 uses the key ending in 1. The five buttons match kStageCount,
  // and stageOfDialogResult turns a button back into a stage.
  ovn::SimpleStringWide names[kStageCount];
  char key[32];
  for (std::int32_t i = 0; i < kStageCount; ++i) {
    std::snprintf(key, sizeof key, "SYS_COMMON_map_name_%d", i + 1);
    rawText(ovn::crc32String(key), names[i]);
  }
  setDialogButtons5(names[0].c_str(), names[1].c_str(), names[2].c_str(), names[3].c_str(), names[4].c_str(),
                    kDefaultDialog);
  openDialog(false, 0, false, kDefaultDialog, isHost());
}

// Either opens the stage dialog or, in a quick match or after the time is up, has the host draw a
// stage at once. In that second case randomStage moves the state to kRoomInRoom, so callers on the
// host set kRoomStageSelectHost before calling, not after.
void NetworkRoomTask::beginStageSelection() {
  if (quickMatch() || roomTimer_ < 0.0f) {
    if (isHost()) randomStage();
    return;
  }
  NetworkMenuTask* pages = networkRoomMenu();
  if (pages) {
    pages->closeRuleCheckWindow();
    if (pages->currentPageId() == 62) pages->returnCurrentPage();
  }
  openStageDialog();
}

// Gives a computer hero to the other seats whose record has none, until the candidates run out.
// Each hero drawn leaves the list, so no two seats filled here get the same one.
void NetworkRoomTask::randomHeroes() {
  NetMatching* m = match();
  const ovn::Matching* s = session();
  if (!m || !s) return;
  ovn::SimpleVector<std::int32_t> candidates = freeHeroes();
  const std::int32_t own = s->getOwnIndex();
  for (std::int32_t slot = 0; slot < NetMatching::kPlayerSlots; ++slot) {
    const MemberRecord* record = m->memberRecord(slot);
    if (slot == own || !record || record->heroIndex >= 0 || candidates.count() == 0) continue;
    const std::int32_t pick = ovn::randomRange(0, static_cast<std::int32_t>(candidates.count()) - 1);
    if (pick < 0 || pick >= static_cast<std::int32_t>(candidates.count())) continue;
    applyAiHero(slot, candidates[static_cast<std::uint32_t>(pick)]);
    // Closes the gap left by the drawn hero. From {3, 7, 9} with pick 1, hero 7 is applied and {3,
    // 9} remains for the next seat.
    for (std::uint32_t i = static_cast<std::uint32_t>(pick); i + 1 < candidates.count(); ++i) {
      candidates[i] = candidates[i + 1];
    }
    candidates.resize(candidates.count() - 1);
  }
}

// Clears computer heroes that the room's duplicate rule forbids; a present member's hero is never
// touched. Rule 2 allows duplicates, rule 1 forbids them within one side, and other values forbid
// them in the whole room. stepStartConfirm runs this before it looks for empty seats, so a cleared
// seat is offered for selection again.
void NetworkRoomTask::removeDuplicateAiHeroes() {
  NetMatching* m = match();
  const ovn::Matching* s = session();
  if (!m || !s || quickMatch()) return;
  const std::int32_t rule = m->roomValue(5);
  if (rule == 2) return;
  for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) {
    if (s->isMemberPresent(i)) continue;
    const MemberRecord* mine = m->memberRecord(i);
    if (!mine || mine->heroIndex < 0) continue;
    for (std::int32_t j = 0; j < NetMatching::kPlayerSlots; ++j) {
      const MemberRecord* other = m->memberRecord(j);
      if (j == i || !other || other->heroIndex != mine->heroIndex) continue;
      const std::int32_t a = m->slotOfMember(i);
      const std::int32_t b = m->slotOfMember(j);
      // Slot positions alternate between the sides, so equal parity means the same side: positions
      // 0 and 2 clash under rule 1, 0 and 3 do not. The added 2 keeps the remainder non-negative
      // for a position of -1, which counts as odd.
      if (rule != 1 || (a % 2 + 2) % 2 == (b % 2 + 2) % 2) {
        m->setRecordHero(i, -1);
        break;
      }
    }
  }
}

// Limits how often cursor moves are sent. The first change goes out at once and starts the delay;
// later ones wait in settingsChanged_ until the delay has fallen below zero, and then only the
// latest position is sent. A due broadcast, such as a phase change or a decision, skips the wait.
void NetworkRoomTask::throttleBroadcast(float dt, bool due) {
  if (settingsChanged_ && settingsSendDelay_ < 0.0f) {
    settingsSendDelay_ = kTimerBroadcastSeconds;
    settingsChanged_ = false;
    due = true;
  } else if (settingsSendDelay_ >= 0.0f) {
    settingsSendDelay_ -= dt;
  }
  if (due) broadcastPhase();
}

void NetworkRoomTask::leaveForTopMenu(std::uint32_t text, std::int32_t returnState) {
  showNotice(text);
  setReturn(returnState, kRoomNoticeClosePage, 0.0f);
}

// ---- The room states ----

bool NetworkRoomTask::runRoomState(float dt) {
  // Each call runs one step of the current state. The result tells whether the state belongs to
  // this group; false leaves it to the caller. kRoomLeavingForBattle is accepted but does nothing,
  // so nothing in the room moves after the end was requested.
  switch (state_) {
    case kRoomWaitReady: stepWaitReady(); return true;
    case kRoomSearchInput: stepSearchInput(); return true;
    case kRoomSearchStart:
      // A search starts only in client state 3, and stepRoomList also waits for state 3 before it
      // reads the results. searchPending_ is set first so that the list knows a result is
      // expected.
      if (ovn::Matching* s = session(); s && s->isStarted() && s->getClientState() == 3) {
        searchPending_ = true;
        s->searchRooms();
        setState(kRoomList);
      }
      return true;
    case kRoomList: stepRoomList(dt); return true;
    case kRoomErrorThenSearch:
      // The error has to be read and closed before the search runs again. All error bits are then
      // cleared, as a leftover one would be taken for a failure of the new attempt.
      if (ovn::Matching* s = session(); (isMessageDialogIdle() || !ovn::MsgDialog::getInstance()) &&
                                        !isDialogOpen(kDefaultDialog)) {
        if (s) {
          s->clearError(~0u);
          s->searchRooms();
        }
        searchPending_ = true;
        setState(kRoomList);
      }
      return true;
    case kRoomReenter: stepReenter(); return true;
    case kRoomEntry: stepEntry(dt); return true;
    case kRoomHostWait: stepHostWait(); return true;
    case kRoomInRoom: stepInRoom(); return true;
    case kRoomStartConfirm: stepStartConfirm(); return true;
    case kRoomSlotSelectHost: stepSlotSelectHost(dt); return true;
    case kRoomSlotSelectGuest: stepSlotSelectGuest(); return true;
    case kRoomStageSelectHost: stepStageSelectHost(dt); return true;
    case kRoomStageSelectGuest: stepStageSelectGuest(); return true;
    case kRoomStartBattle: stepStartBattle(dt); return true;
    case kRoomLeavingForBattle: return true;
    default: return false;
  }
}

// Takes a player back into a room that still exists and restores the state of a fresh entry: no
// start phase, no lock, no loaded marks, and a full timer on the host. When the session is no
// longer in the room, it leads to the top menu with the fitting notice.
void NetworkRoomTask::stepReenter() {
  ovn::Matching* s = session();
  NetMatching* m = match();
  if (!s || !m) return;
  if (s->isStarted() && s->isInRoom()) {
    // The session is still in the match, so it is told to finish and the state is kept; the
    // re-entry goes on in a later frame once playing has ended.
    if (s->isPlaying()) {
      if (MultiGameTask* multi = game()) multi->finishMatch();
      return;
    }
    m->clearFlags(NetMatching::kFlagMemberLost);
    m->sendOwnRecord(false);
    battleSettingsSent_ = false;
    m->setSlotOrderFlag(false);
    m->clearLoaded();
    m->setLockFlag(false);
    if (s->isHost()) {
      m->setSlotCount(roomPlayerCount());
      m->setResendSlotOrder(true);
      roomTimer_ = kRoomSeconds;
      lastMemberCount_ = 0;
    }
    m->setStartSelection(m->startSelection(), kPhaseNormal, false, false);
    setState(kRoomInRoom);
    if (NetworkMenuTask* pages = networkRoomMenu()) {
      pages->gotoPage(quickMatch() ? NetworkMenuTask::kQuickRoomPage : NetworkMenuTask::kCustomRoomPage);
    }
    rebuildOwnMemberData();
    return;
  }
  if (s->isStarted()) {
    // Started but in no room yet: keep waiting unless the session reports that the room has
    // disappeared.
    if ((s->errorFlags() & 0x400) == 0) return;
    s->clearError(0x400);
    leaveForTopMenu(kTextDisappearRoom, kRoomTopMenu);
    return;
  }
  const bool vanished = (s->errorFlags() & 0x400) != 0;
  s->clearError(0x400);
  leaveForTopMenu(vanished ? kTextDisappearRoom : kTextConnectionErr, kRoomTopMenu);
}

// The handshake of a joining member: step 0 clears the verdict, step 1 waits for the members
// already there, step 2 announces the join and awaits the verdict, and the last step sends the own
// record and asks for the room. Steps 1 and 2 each have kEntrySeconds before the join is given up.
void NetworkRoomTask::stepEntry(float dt) {
  if (entryDelay_ > 0.0f) {
    entryDelay_ -= dt;
    return;
  }
  ovn::Matching* s = session();
  NetMatching* m = match();
  if (!s || !m) return;
  auto fail = [&](std::uint32_t text) {
    showNotice(text);
    joinRequested_ = false;
    m->setLeaveRequest(true);
    setReturn(kRoomResetToTop, kRoomNoticeClosePage, 0.0f);
  };
  if (!s->isStarted()) {
    const bool vanished = (s->errorFlags() & 0x400) != 0;
    s->clearError(0x400);
    leaveForTopMenu(vanished ? kTextDisappearRoom : kTextConnectionErr, kRoomTopMenu);
    return;
  }
  if (!s->isMemberRegistered() || !s->isInRoom()) return;
  // The host has nobody to introduce himself to and goes straight to sending his record.
  if (s->isHost()) entryStep_ = 3;
  switch (entryStep_) {
    case 0:
      // -1 means no verdict yet. It is set before the join is announced, so that an answer from an
      // earlier room is not read in step 2.
      m->setJoinVerdict(-1);
      entryStep_ = 1;
      entryWait_ = 0.0f;
      break;
    case 1: {
      std::uint32_t awaited = 0;
      for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) {
        if ((memberMask_ >> i & 1u) == 0) continue;
        // A member who leaves during the wait is taken out of the mask, otherwise the newcomer
        // would wait for him until the time runs out. Those still present are awaited until they
        // have a member index.
        if (!s->isMemberPresent(i)) memberMask_ &= ~(1u << i);
        else if (!s->getMember(i) || s->getMember(i)->info.memberIndex < 0) awaited |= 1u << i;
      }
      if (awaited == 0) {
        m->sendJoined();
        entryStep_ = 2;
        entryWait_ = 0.0f;
      } else if ((entryWait_ += dt) > kEntrySeconds) {
        fail(kTextPeerUnreachable);
      }
      break;
    }
    case 2:
      if (m->joinVerdict() == 1) entryStep_ = 3;
      else if (m->joinVerdict() == 0) fail(kTextTimeUp);
      else if ((entryWait_ += dt) > kEntrySeconds) fail(kTextPeerUnreachable);
      break;
    default: {
      resetOwnRecord();
      MemberRecord& own = m->ownRecord();
      own.version = kRecordVersion;
      if (const ovn::NpBasic* basic = ovn::NpBasic::getInstance()) {
        std::memcpy(own.onlineId, basic->userName(), MemberRecord::kOnlineIdSize);
        // The name is copied at a fixed size, so the last byte is set to zero to keep the id
        // terminated even when the name fills the field.
        own.onlineId[MemberRecord::kOnlineIdSize - 1] = '\0';
      }
      rebuildOwnMemberData();
      m->sendOwnRecord(true);
      m->setLockFlag(false);
      m->requestRoom();
      setState(kRoomHostWait);
      break;
    }
  }
}

// Both a host creating a room and a guest who has finished the handshake pass through here.
// hostCreatesRoom_ separates the failures: a creator ends the session, while a guest returns to
// the top menu or to a new search.
void NetworkRoomTask::stepHostWait() {
  ovn::Matching* s = session();
  NetMatching* m = match();
  if (!s || !m) return;
  if (!s->isStarted()) {
    if (hostCreatesRoom_) {
      showNotice(kTextConnectionErr);
      setState(kRoomEndSession);
      return;
    }
    const bool vanished = (s->errorFlags() & 0x400) != 0;
    s->clearError(0x400);
    leaveForTopMenu(vanished ? kTextDisappearRoom : kTextConnectionErr, kRoomTopMenu);
    return;
  }
  if (s->errorFlags() != 0) {
    if (hostCreatesRoom_) {
      showNotice(kTextCreateErr);
      setState(kRoomEndSession);
    } else {
      setState(kRoomErrorThenSearch);
    }
    return;
  }
  if (!s->isInRoom() || !s->isMemberRegistered()) return;
  closeDialogOnEntry_ = true;
  if (NetworkMenuTask* pages = networkRoomMenu()) {
    pages->gotoPage(quickMatch() ? NetworkMenuTask::kQuickRoomPage : NetworkMenuTask::kCustomRoomPage);
  }
  if (hostCreatesRoom_) {
    // The creator's record goes straight into his own seat, and the room values come from his
    // preset before the attributes are written.
    m->storeRecord(s->getOwnIndex(), m->ownRecord());
    takeRoomValuesFromPreset();
    m->writeMemberAttributes();
  }
  lastStartFlag_ = startNoticeShown_ = battleSettingsSent_ = false;
  if (networkRoomNet()) {
    networkRoomNet()->setOnlineFlag(0, true);
    // Zeroing the kept sums makes the first refreshRoom see a difference, so the own record, the
    // room update and the slot order go out on entry without a separate path.
    networkRoomNet()->setMemberNameChecksum(0);
    networkRoomNet()->setMemberTableChecksum(0);
  }
  m->setSlotOrderFlag(false);
  m->clearLoaded();
  m->setLockFlag(false);
  m->setStartSelection(m->startSelection(), kPhaseNormal, false, false);
  viewMode_ = 1;
  if (s->isHost()) {
    m->setSlotCount(roomPlayerCount());
    m->setResendSlotOrder(true);
    roomTimer_ = kRoomSeconds;
    // Starting from 0 makes the first stepRoomTimer see a growing room, which sets the full time
    // and broadcasts it at once.
    lastMemberCount_ = 0;
  }
  setState(kRoomInRoom);
}

void NetworkRoomTask::stepInRoom() {
  if (closeDialogOnEntry_) {
    closeDefaultDialog();
    closeDialogOnEntry_ = false;
  }
  ovn::Matching* s = session();
  NetMatching* m = match();
  NetworkMenuTask* pages = networkRoomMenu();
  if (!s || !m) return;
  if (!s->isStarted()) {
    if (networkRoomNet()) networkRoomNet()->setOnlineFlag(0, false);
    roomNumber_ = -1;
    m->setRoomNumber(-1);
    roomCursor_ = 0;
    dialogStep_ = 0;
    const std::uint32_t bits = s->errorFlags();
    // Being removed is checked before the vanished room, so a kicked player gets that notice even
    // when both bits are set. Without either bit there is no notice, only a delay of one second
    // before the top menu.
    if (bits & 0x200) {
      s->clearError(0x200);
      leaveForTopMenu(kTextKicked, kRoomTopMenu);
    } else if (bits & 0x400) {
      s->clearError(0x400);
      leaveForTopMenu(kTextDisappearRoom, kRoomTopMenu);
    } else {
      setReturn(kRoomTopMenu, kRoomDelay, 1.0f);
    }
    return;
  }
  const bool host = s->isHost();
  if (s->isInRoom() && !s->isPlaying()) {
    if (ownReady()) {
      // Acts on the change of the lock, once per change. The phases, the cancel and the start
      // below are handled only in frames without such a change, so a guest has dealt with the lock
      // before following the host's phase.
      if (m->lockFlag() != lastStartFlag_) {
        lastStartFlag_ = m->lockFlag();
        if (lastStartFlag_) {
          if (!host && allMembersReady()) {
            if (pages) pages->closeRuleCheckWindow();
            if (!quickMatch()) {
              showWaitMessage(kTextPreparingStart);
              viewMode_ = 3;
            }
          }
          startNoticeShown_ = true;
        } else if (startNoticeShown_) {
          closeWaitMessage();
          if (memberCount() < roomPlayerCount()) viewMode_ = 1;
        }
      } else {
        const std::int32_t phase = m->startValue();
        if (!host && (phase == kPhaseSlotSelect || phase == kPhaseAiChoice)) {
          closeWaitMessage();
          if (pages) pages->startSlotSelect(false, m->startSelection());
          // Kept so that stepSlotSelectGuest can tell cursor moves within the phase just entered
          // from a switch to another one.
          lastRoomPhase_ = phase;
          setState(kRoomSlotSelectGuest);
        } else if (!host && phase == kPhaseStageSelect) {
          closeWaitMessage();
          beginStageSelection();
          setState(kRoomStageSelectGuest);
        } else if (roomPageCancelled() && !m->lockFlag() && roomTimer_ >= 0.0f) {
          playUiSound(kNetworkRoomSoundCancel);
          readyRequested_ = false;
          m->setReadyAnswered(false);
          m->requestReady(false);
          dialogStep_ = 0;
          setReturn(kRoomInRoom, kRoomWaitReady, 0.0f);
        } else if (host && allMembersReady()) {
          const std::int32_t members = memberCount();
          const std::int32_t players = roomPlayerCount();
          const bool quick = quickMatch() && members == players;
          const bool startKey = isMenuKeyTriggered(kMenuKeyStart) && pages && pages->isRoomPageOpen();
          // With all members ready, the host starts by key, by the time running out, or at once
          // when a quick match is full. Take a custom room for four with two ready members: the
          // key leads to the stage selection if computer heroes hold the other seats, and to the
          // confirmation if not. After the time is up, heroes and stage are drawn instead of asked
          // for.
          if ((roomTimer_ < 0.0f || startKey || quick) && players >= members) {
            if (allSlotsAssigned() || quickMatch() || roomTimer_ < 0.0f) {
              const bool random = quickMatch() || roomTimer_ < 0.0f;
              lockRoom(true);
              if (!quickMatch()) {
                m->setStartSelection(0, kPhaseStageSelect, true, false);
                broadcastPhase();
              }
              setState(kRoomStageSelectHost);
              // The heroes are drawn before the stage, since beginStageSelection then also sends
              // the battle settings and the slot order.
              if (random) randomHeroes();
              beginStageSelection();
            } else {
              lockRoom(true);
              showChoice2(kTextStartMes1, kTextStartMes2, kTextStartMes3);
              setState(kRoomStartConfirm);
            }
          }
        }
      }
    } else {
      switch (dialogStep_) {
        case 0:
          if (roomPageCancelled()) {
            playUiSound(kNetworkRoomSoundCancel);
            if (host) {
              showChoice2(kTextHostLeave, kButtonYes, kButtonNo);
              // The room stays closed to joins while the host is being asked whether to leave.
              // Declining opens it again in step 2.
              lockRoom(true);
            } else {
              showChoice2(kTextGuestLeave, kButtonYes, kButtonNo);
            }
            dialogStep_ = 2;
          }
          break;
        case 2:
          if (!isDialogOpen(kDefaultDialog)) {
            if (getDialogResult(kDefaultDialog) == 1) {
              s->leaveRoom();
              if (pages) pages->returnCurrentPage();
            } else if (host) {
              lockRoom(false);
            }
            dialogStep_ = 0;
          }
          break;
        case 3:
          // Reached on return from the user info or hero page, where the player's data may have
          // changed, so the record is sent again.
          m->sendOwnRecord(false);
          dialogStep_ = 0;
          break;
        default: break;
      }
      if (state_ == kRoomInRoom && roomPageDecided() && pages) {
        // The chosen item is read before the decision is cleared, and it is cleared at once so
        // that the same press is not handled again in the next frame. Item -1 is the ready
        // request.
        const std::int32_t decided = pages->currentItemId();
        clearRoomPageDecision();
        if (decided == -1) {
          readyRequested_ = true;
          m->setReadyAnswered(false);
          m->requestReady(true);
          setReturn(kRoomInRoom, kRoomWaitReady, 0.0f);
        } else if (decided == NetworkMenuTask::kUserInfoPage || decided == NetworkMenuTask::kHeroCustomizePage) {
          dialogStep_ = 3;
          setReturn(kRoomInRoom, kRoomSubPage, 0.0f);
        }
      }
    }
    refreshRoom();
  }
  // An action above may have moved the state on, and then the switch to the battle must not be
  // made in the same frame.
  if (state_ != kRoomInRoom || !s->isPlaying()) return;
  // The battle's players are made from the member records, so every present member needs a filled
  // one. If one is missing, or the local player is not ready, this machine leaves the room instead
  // of entering the match.
  bool filled = true;
  for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) {
    const MemberRecord* record = m->memberRecord(i);
    if (s->isMemberPresent(i) && (!record || !record->isFilled())) filled = false;
  }
  if (ownReady() && filled) {
    if (!host) closeWaitMessage();
    m->createNetPlayers();
    // The battle's member table is the room's slot order.
    m->listSlotMembers();
    if (networkRoomNet()) networkRoomNet()->setReturnToRoom(false);
    if (MultiGameTask* multi = game()) multi->startMatch();
    m->clearLoaded();
    // The countdown is not started here; stepStartBattle waits for the slot order flag first.
    startCountdownRunning_ = false;
    setState(kRoomStartBattle);
    viewMode_ = 4;
  } else {
    s->leaveRoom();
    m->setLeaveRequest(true);
    setReturn(kRoomInRoom, kRoomDelay, 0.33f);
  }
}

void NetworkRoomTask::stepWaitReady() {
  ovn::Matching* s = session();
  NetMatching* m = match();
  if (!s || !m) return;
  if (s->errorFlags() & 0x400) {
    s->clearError(0x400);
    closeDefaultDialog();
    if (MultiGameTask* multi = game()) multi->dialogShown = false;
    leaveForTopMenu(kTextDisappearRoom, kRoomTopMenu);
    return;
  }
  // The host's own request needs no reply, a guest waits for the host's. A guest who withdraws
  // goes back as soon as the answer is there; one who asked to be ready but still is not has been
  // refused, and the notice names the character limit of the team or of the room.
  if (s->isHost() || m->readyAnswered()) {
    if (readyRequested_ == ownReady() || (!s->isHost() && !readyRequested_)) {
      setState(returnState_);
    } else {
      showChoice1(m->roomValue(5) != 0 ? kTextTeamLimit : kTextRoomLimit, kButtonReturn);
      setReturn(kRoomInRoom, kRoomNotice, 0.0f);
    }
  }
  refreshRoom();
}

void NetworkRoomTask::stepStartConfirm() {
  ovn::Matching* s = session();
  NetMatching* m = match();
  if (!s || !m) return;
  auto backToRoom = [&] {
    lockRoom(false);
    viewMode_ = 1;
    setState(kRoomInRoom);
  };
  if (roomTimer_ < 0.0f) {
    closeDefaultDialog();
    // Returns without unlocking, because stepInRoom sees the timer below zero and starts with
    // drawn heroes and a drawn stage.
    setState(kRoomInRoom);
    return;
  }
  for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) {
    // Someone took a seat after the lock was set. With members 0 and 1 locked in, a person in seat
    // 2 has no bit in the set, so the start is called off and the room opens again.
    if (isSlotOccupied(i) && (lockedMembers_ >> i & 1u) == 0) {
      closeDefaultDialog();
      backToRoom();
      return;
    }
  }
  if (isDialogOpen(kDefaultDialog)) {
    refreshRoom();
    return;
  }
  const std::int32_t result = getDialogResult(kDefaultDialog);
  if (result != 1) {
    backToRoom();
    return;
  }
  removeDuplicateAiHeroes();
  std::int32_t values[NetMatching::kRoomValues];
  roomValuesOf(*m, values);
  m->sendRoomUpdate(values, true);
  m->setStartSelection(0, m->startValue(), true, false);
  bool aiNeeded = false;
  for (std::int32_t i = 0; i < roomPlayerCount(); ++i) {
    const MemberRecord* record = m->memberRecord(i);
    // Looks only at the seats of the chosen player count. A seat without a present member and
    // without a filled record needs a computer hero, and one such seat is enough to open the slot
    // selection.
    if (!s->isMemberPresent(i) && record && !record->isFilled()) aiNeeded = true;
  }
  if (aiNeeded) {
    m->setStartSelection(m->startSelection(), kPhaseSlotSelect, true, false);
    if (NetworkMenuTask* pages = networkRoomMenu()) {
      pages->startSlotSelect(true, -1);
      // Read after the selection has opened, so that guests receive the cursor the host really
      // starts with.
      shareCursor(pages->currentCursor());
    }
    broadcastPhase();
    // A negative delay lets the first cursor move go out without waiting.
    settingsSendDelay_ = -1.0f;
    setState(kRoomSlotSelectHost);
  } else {
    m->setStartSelection(m->startSelection(), kPhaseStageSelect, m->startChanged(), false);
    broadcastPhase();
    setState(kRoomStageSelectHost);
    beginStageSelection();
  }
  viewMode_ = 3;
}

// Mirrors the host's slot selection to the guests: the cursor, its decisions and the phase of the
// page. The page phase is 0 while choosing a slot, 2 when finished and -1 when the host backs out;
// other values count as the choice of a computer hero.
void NetworkRoomTask::stepSlotSelectHost(float dt) {
  NetMatching* m = match();
  if (!m) return;
  NetworkMenuTask* pages = networkRoomMenu();
  auto setPhase = [&](std::int32_t phase) {
    m->setStartSelection(m->startSelection(), phase, m->startChanged(), m->startSpecial());
  };
  if (!pages) {
    setPhase(kPhaseStageSelect);
    broadcastPhase();
    setState(kRoomStageSelectHost);
    beginStageSelection();
    return;
  }
  if (roomTimer_ < 0.0f) {
    pages->closeSlotSelect(false, true);
    setPhase(kPhaseNormal);
    broadcastPhase();
    setState(kRoomInRoom);
    return;
  }
  bool due = false;
  shareCursor(pages->currentCursor());
  if (pages->isRemoteCursorDecided()) {
    // The special flag tells guests that the cursor was decided, not just moved. It is set before
    // sharing, since shareCursor passes the flag on unchanged.
    m->setStartSelection(m->startSelection(), m->startValue(), m->startChanged(), true);
    shareCursor(pages->currentCursor());
    due = true;
  }
  const std::int32_t custom = pages->getCustomRoomPhase();
  // For 2 and -1 this first sets the computer hero phase, which the branches below replace before
  // anything is sent, so guests see only the final phase.
  if (m->startValue() == kPhaseSlotSelect && custom != 0) {
    setPhase(kPhaseAiChoice);
    due = true;
  } else if (m->startValue() != kPhaseSlotSelect && custom == 0) {
    setPhase(kPhaseSlotSelect);
    due = true;
  }
  if (custom == -1) {
    showChoice2(kTextStartMes1, kTextStartMes2, kTextStartMes3);
    setPhase(kPhaseNormal);
    setState(kRoomStartConfirm);
    due = true;
  } else {
    // Must run before refreshRoom at the end of this method, which stores the new sum; after that
    // the two would be equal and the update would never be sent.
    if (networkRoomNet() && memberTableChecksum() != networkRoomNet()->memberTableChecksum()) {
      std::int32_t values[NetMatching::kRoomValues];
      roomValuesOf(*m, values);
      m->sendRoomUpdate(values, true);
    }
    if (custom == 2) {
      setPhase(kPhaseStageSelect);
      setState(kRoomStageSelectHost);
      beginStageSelection();
      due = true;
    }
  }
  throttleBroadcast(dt, due);
  refreshRoom();
}

// Follows the host's phase and cursor. A repeated phase only moves or decides the remote cursor, a
// new selection phase switches the page, and the remaining phases close the selection and move the
// state on.
void NetworkRoomTask::stepSlotSelectGuest() {
  ovn::Matching* s = session();
  NetMatching* m = match();
  if (!s || !m) return;
  NetworkMenuTask* pages = networkRoomMenu();
  auto setPhase = [&](std::int32_t phase) {
    m->setStartSelection(m->startSelection(), phase, m->startChanged(), m->startSpecial());
  };
  if (!s->isStarted() || roomTimer_ < 0.0f) {
    setPhase(kPhaseNormal);
    if (pages) pages->closeSlotSelect(false, true);
    setState(kRoomInRoom);
    return;
  }
  if (!pages) {
    setPhase(kPhaseStageSelect);
    setState(kRoomStageSelectGuest);
    beginStageSelection();
    return;
  }
  const std::int32_t phase = m->startValue();
  if (phase == kPhaseNormal) {
    pages->closeSlotSelect(false, true);
    showWaitMessage(kTextPreparingStart);
    viewMode_ = 3;
    setState(kRoomInRoom);
    return;
  }
  if (phase == lastRoomPhase_) {
    // The host's cursor as it came: the member tools ignore one outside
    // their slots or grid rather than take its nearest.
    if (m->startSpecial()) {
      pages->decideRemoteCursor(m->startSelection());
      m->setStartSelection(m->startSelection(), phase, m->startChanged(), false);
    } else if (m->startChanged()) {
      pages->moveRemoteCursor(m->startSelection());
      m->setStartSelection(m->startSelection(), phase, false, m->startSpecial());
    }
  } else if (phase == kPhaseAiChoice || phase == kPhaseSlotSelect) {
    lastRoomPhase_ = phase;
    if (phase == kPhaseAiChoice) pages->startAiChoice();
    else pages->startSlotSelect(false, m->startSelection());
    return;
  }
  if (phase == kPhaseStageSelect) {
    setState(kRoomStageSelectGuest);
    pages->closeSlotSelect(false, false);
    beginStageSelection();
  } else if (phase == kPhaseStarted) {
    pages->closeSlotSelect(false, true);
    setState(kRoomInRoom);
  } else {
    refreshRoom();
  }
}

void NetworkRoomTask::stepStageSelectHost(float dt) {
  NetMatching* m = match();
  if (!m) return;
  bool due = false;
  if (roomTimer_ < 0.0f) {
    // The time ran out during the choice: guests are told that the selection is over, and
    // stepInRoom then draws the stage.
    m->setStartSelection(m->startSelection(), kPhaseStarted, m->startChanged(), m->startSpecial());
    broadcastPhase();
    closeDefaultDialog();
    setState(kRoomInRoom);
    return;
  }
  if (isDialogOpen(kDefaultDialog)) {
    const std::int32_t cursor = getDialogCursor(kDefaultDialog);
    if (wasDialogDecided(kDefaultDialog)) {
      m->setStartSelection(m->startSelection(), m->startValue(), m->startChanged(), true);
      shareCursor(cursor);
      due = true;
    } else if (getDialogViewPhase(kDefaultDialog) == 1 && cursor >= 0) {
      shareCursor(cursor);
    }
  } else if (state_ == kRoomStageSelectHost) {
    std::int32_t values[NetMatching::kRoomValues];
    roomValuesOf(*m, values);
    values[1] = stageOfDialogResult(getDialogResult(kDefaultDialog));
    m->sendRoomUpdate(values, true);
    setBattleTimeLimit();
    setState(kRoomInRoom);
    m->setStartSelection(m->startSelection(), kPhaseStarted, m->startChanged(), m->startSpecial());
    due = true;
  }
  throttleBroadcast(dt, due);
  refreshRoom();
}

void NetworkRoomTask::stepStageSelectGuest() {
  ovn::Matching* s = session();
  NetMatching* m = match();
  if (!s || !m) return;
  if (!s->isStarted()) {
    closeDefaultDialog();
    m->setStartSelection(m->startSelection(), kPhaseNormal, false, false);
    setState(kRoomInRoom);
    return;
  }
  if (roomTimer_ < 0.0f) {
    m->setStartSelection(m->startSelection(), kPhaseStarted, false, false);
    closeDefaultDialog();
    setState(kRoomInRoom);
    return;
  }
  if (m->startSpecial()) {
    selectDialogButton(sharedCursor(), kDefaultDialog);
    m->setStartSelection(m->startSelection(), m->startValue(), m->startChanged(), false);
  } else if (m->startChanged() && getDialogViewPhase(kDefaultDialog) == 1) {
    moveDialogCursor(sharedCursor(), kDefaultDialog, false);
    m->setStartSelection(m->startSelection(), m->startValue(), false, false);
  }
  if (m->startValue() != kPhaseStageSelect) {
    closeDefaultDialog();
    setState(kRoomInRoom);
  }
  refreshRoom();
}

// Waits for the slot order flag, then counts down and requests the end of the sequence. The state
// changes in the same frame as the request, so it is made only once.
void NetworkRoomTask::stepStartBattle(float dt) {
  ovn::Matching* s = session();
  NetMatching* m = match();
  if (!s || !m) return;
  if (s->errorFlags() & 0x400) {
    s->clearError(0x400);
    m->setLeaveRequest(true);
    leaveForTopMenu(kTextDisappearRoom, kRoomTopMenu);
    return;
  }
  if (startCountdownRunning_) {
    startCountdown_ -= dt;
    if (startCountdown_ < 0.0f) {
      startCountdownRunning_ = false;
      setState(kRoomLeavingForBattle);
      requestSequenceEnd();
      return;
    }
    // The page starts closing half a second before the end, so its closing runs within the
    // countdown.
    if (startCountdown_ < 0.5f) {
      if (NetworkMenuTask* pages = networkRoomMenu()) pages->closeCurrentPage();
    }
  } else if (m->slotOrderFlag()) {
    startCountdownRunning_ = true;
    startCountdown_ = kStartCountdownSeconds;
  }
}

void NetworkRoomTask::echoSlots(std::uint32_t table) {
  const NetMatching* m = match();
  const ovn::Matching* s = session();
  if (!m || !s) return;
  const std::int32_t count = roomPlayerCount();
  // The table sum covers the records and slots as well as the presence, so an equal sum and player
  // count mean the line cannot have changed and need not be built.
  if (count == slotsEchoCount_ && table == slotsEchoTable_) return;
  slotsEchoCount_ = count;
  slotsEchoTable_ = table;
  char line[sizeof slotsEcho_] = "slots";
  std::size_t used = std::strlen(line);
  for (std::int32_t p = 0; p < count; ++p) {
    const NetMatching::Slot* slot = m->getSlot(p);
    const std::int32_t member = slot ? slot->member : -1;
    const MemberRecord* record = m->memberRecord(member);
    const std::int32_t hero = record ? record->heroIndex : -1;
    // A hero in a seat without a present member belongs to the computer. A line may read "slots
    // 0:5 1:ai12 2:-", meaning member 0 with hero 5, a computer hero 12 and an empty seat.
    const bool ai = record && hero >= 0 && !s->isMemberPresent(member);
    char place[24];
    if (hero < 0) std::snprintf(place, sizeof place, " %d:-", static_cast<int>(member));
    else std::snprintf(place, sizeof place, " %d:%s%d", static_cast<int>(member), ai ? "ai" : "", static_cast<int>(hero));
    const std::size_t length = std::strlen(place);
    // An entry that no longer fits with its terminator ends the line, so it is never cut in the
    // middle of a number.
    if (used + length + 1 > sizeof line) break;
    std::memcpy(line + used, place, length + 1);
    used += length;
  }
  // The sum also changes for things the line does not show, such as readiness or dress, so the
  // text itself decides whether it is echoed.
  if (std::strcmp(line, slotsEcho_) == 0) return;
  std::memcpy(slotsEcho_, line, sizeof slotsEcho_);
  echoStep("online room: %s", line);
}

void NetworkRoomTask::echoReadyAndLock(std::uint32_t present) {
  const NetMatching* m = match();
  const ovn::Matching* s = session();
  if (!m || !s) return;
  std::uint32_t ready = 0;
  for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) {
    if ((present >> i & 1u) == 0) continue;
    const MemberRecord* record = m->memberRecord(i);
    if (record && record->isReady()) ready |= 1u << i;
  }
  // Compared as a bit set, so the line is echoed only when someone's readiness changes. Eight
  // single-digit seats after "ready" take 21 characters, well within the 64.
  if (ready != readyEcho_) {
    readyEcho_ = ready;
    char line[64] = "ready";
    std::size_t used = std::strlen(line);
    for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) {
      if ((ready >> i & 1u) == 0) continue;
      used += static_cast<std::size_t>(std::snprintf(line + used, sizeof line - used, " %d", static_cast<int>(i)));
    }
    if (ready == 0) std::snprintf(line + used, sizeof line - used, " none");
    echoStep("online room: %s", line);
  }
  if (m->lockFlag() != lockEcho_) {
    lockEcho_ = m->lockFlag();
    echoStep("online room: %s", lockEcho_ ? "locked" : "unlocked");
  }
}

// ---- The custom search ----

void NetworkRoomTask::startCustomSearch() {
  // Cleared before the preset is read, since takeRoomSettingsFromPreset touches friendsOnly_ only
  // under the host flag. With online_ at 1 the player is asked for a search range first; otherwise
  // the search starts right away without a room number.
  if (networkRoomNet()) networkRoomNet()->setHostFlag(false);
  resetMemberTable();
  dialogStep_ = 0;
  roomCursor_ = 0;
  std::memset(comment_, 0, sizeof comment_);
  std::memset(password_, 0, sizeof password_);
  takeRoomSettingsFromPreset();
  if (online_ == 1) {
    openSearchRangeDialog();
    setState(kRoomSearchInput);
  } else {
    roomNumber_ = -1;
    if (NetMatching* m = match()) m->setRoomNumber(-1);
    showWaitMessage(kTextSearching, true);
    setState(kRoomStartMatching);
  }
}

void NetworkRoomTask::openSearchRangeDialog() {
  dialogStep_ = kDialogSearchRange;
  if (networkKind_ == 3 && online_ == 1) {
    showChoice3(kTextSelectSearch, kTextSearchStandard, kTextSearchNumber, kTextSearchPreview);
    return;
  }
  closeAllDialogs();
  resetDialog(kDefaultDialog);
  setDialogMessageId(kTextSelectSearch, kDefaultDialog);
  // One string per button, because each pointer from rawText stays valid only while its own string
  // is untouched, and all five are needed in one call.
  ovn::SimpleStringWide a, b, c, d, e;
  setDialogButtons5(rawText(kTextSearchStandard, a), rawText(kTextSearchShort, b), rawText(kTextSearchMiddle, c),
                    rawText(kTextSearchLong, d), rawText(kTextSearchNumber, e), kDefaultDialog);
  openDialog(true, 0, false, kDefaultDialog, true);
}

// Leaves no trace of the abandoned search: range, room number and cursor return to their starting
// values before the top menu.
void NetworkRoomTask::cancelSearch() {
  dialogStep_ = 0;
  roomNumber_ = -1;
  searchKind_ = 0;
  if (NetMatching* m = match()) m->setSearchRange(0);
  if (ovn::Matching* s = session()) s->notifyInputCancelled(0);
  takeRoomSettingsFromPreset();
  roomCursor_ = 0;
  setState(kRoomTopMenu);
}

void NetworkRoomTask::stepSearchInput() {
  NetMatching* m = match();
  if (dialogStep_ == kDialogRoomNumber) {
    NameInputWindow* input = NameInputWindow::getInstance();
    // The text is final only once the input window is idle and no dialog is open; until then the
    // state waits.
    if (!input || isAnyDialogOpen() || input->state() != NameInputWindow::kIdle) return;
    if (input->box().isCancelled()) {
      cancelSearch();
      return;
    }
    roomNumber_ = roomNumberFromText(input->text().c_str());
    if (m) m->setRoomNumber(searchRoomNumber(roomNumber_));
    dialogStep_ = 0;
    showWaitMessage(kTextSearching);
    setState(kRoomStartMatching);
    return;
  }
  // The range dialog is still open, or another step is active. Only after it closes does its
  // result count, with 0 meaning cancel.
  if (dialogStep_ != kDialogSearchRange || isDialogOpen(kDefaultDialog)) return;
  const std::int32_t result = getDialogResult(kDefaultDialog);
  if (result == 0) {
    cancelSearch();
    return;
  }
  const std::int32_t kind = searchKindOfResult(result);
  if (kind >= 0) {
    searchKind_ = kind;
    roomNumber_ = -1;
    if (m) m->setSearchRange(kind);
    if (ovn::Matching* s = session()) s->notifyInputCancelled(0);
    dialogStep_ = 0;
    showWaitMessage(kTextSearching);
    setState(kRoomStartMatching);
  } else if (result == 5) {
    roomNumber_ = -1;
    searchKind_ = 0;
    if (m) m->setSearchRange(0);
    if (ovn::Matching* s = session()) s->notifyInputCancelled(0);
    if (NameInputWindow* input = NameInputWindow::getInstance()) input->open(0, u"", kNameInputRoomNumber, 4);
    dialogStep_ = kDialogRoomNumber;
  }
}

// Without a password the length is 0. The join itself finishes later: joinRequested_ makes
// stepRoomList watch for join errors, and success shows there as the session being in a room.
void NetworkRoomTask::joinRoomUnderCursor(const char* password) {
  ovn::Matching* s = session();
  NetMatching* m = match();
  if (!s || !m) return;
  const ovn::RoomInfo* room = s->getRoom(roomCursor_);
  if (!room) return;
  const std::int32_t length = password ? static_cast<std::int32_t>(std::strlen(password)) : 0;
  s->joinRoom(room, password, length, 0);
  m->setRoomListTaken(true);
  if (ovn::MatchingSteam::getSteamInstance()) {
    RoomAttributes block;
    m->readRoomAttributes(room, block);
    // The narrowing restores the sign, so a stored 0xFFFF reads as -1, the value used here for no
    // room number.
    m->setRoomNumber(static_cast<std::int16_t>(block.roomNumber));
  }
  showWaitMessage(kTextMatching);
  joinRequested_ = true;
}

void NetworkRoomTask::stepRoomList(float dt) {
  ovn::Matching* s = session();
  NetMatching* m = match();
  NetworkMenuTask* pages = networkRoomMenu();
  if (!s || !m) return;
  if (!s->isStarted()) {
    showNotice(kTextConnectionErr);
    setState(kRoomEndSession);
    return;
  }
  // A pause of one second after joining with a password, during which neither errors nor the list
  // are looked at.
  if (joinWait_ > 0.0f) {
    joinWait_ -= dt;
    if (joinWait_ > 0.0f) return;
  }
  if (closeDialogOnEntry_) {
    closeDefaultDialog();
    closeDialogOnEntry_ = false;
  }
  if (joinRequested_) {
    // The 10 is the number of entries in kJoinOrder and must follow any change to that list.
    // Errors are taken only after a join was requested, so those of a plain search do not end up
    // here.
    const std::uint32_t bit = takeError(kJoinOrder, 10, true);
    if (bit != 0) {
      std::uint32_t text = kTextConnectionErr;
      for (const JoinErrorText& e : kJoinTexts) {
        if (e.bit == bit) text = e.text;
      }
      showNotice(text);
      joinRequested_ = closeDialogOnEntry_ = false;
      // These two errors close the attempt and return to the top menu with a leave request. After
      // the others, such as a wrong password, the search runs again so that another room can be
      // chosen.
      if (bit == 0x400 || bit == 0x40000) {
        m->setLeaveRequest(true);
        setReturn(kRoomTopMenu, kRoomNoticeClosePage, 0.0f);
      } else {
        setState(kRoomErrorThenSearch);
      }
      return;
    }
  }
  if (searchPending_ && s->getClientState() == 3) {
    if (!quickMatch()) {
      m->refreshRoomList();
      localRoomsShown_ = m->getRoomCount();
      // A search again over the room select page lists its rooms anew.
      if (pages && pages->isRoomListOpen()) {
        pages->refreshRoomList();
      } else if (pages) {
        pages->gotoPage(NetworkMenuTask::kRoomSelectPage);
      }
      closeDialogOnEntry_ = true;
    }
    searchPending_ = false;
  } else if (!searchPending_ && internetOrSteam(networkKind_) && s->getClientState() >= 6 &&
             s->getClientState() <= 9) {
    searchPending_ = true;
  }
  if (s->isInRoom() && s->isMemberRegistered()) {
    entryDelay_ = kStartCountdownSeconds;
    // Records who was in the room at the moment of joining, without the player himself. stepEntry
    // waits for exactly these members; later arrivals are not awaited.
    memberMask_ = 0;
    for (std::int32_t i = 0; i < NetMatching::kPlayerSlots; ++i) {
      if (s->isMemberPresent(i) && !s->isOwnIndex(i)) memberMask_ |= 1u << i;
    }
    entryStep_ = 0;
    setState(kRoomEntry);
    return;
  }
  if (m->guestStep() != 1) return;
  std::memset(searchText_, 0, sizeof searchText_);
  if (dialogStep_ == kDialogPassword) {
    NameInputWindow* input = NameInputWindow::getInstance();
    if (input && input->state() == NameInputWindow::kIdle && !isAnyDialogOpen()) {
      passwordFromText(input->text().c_str(), searchText_);
      dialogStep_ = 0;
      // An empty password counts as giving up the join: the step is back at 0 and the list can be
      // used again.
      if (searchText_[0] == '\0') {
        stateChanged_ = true;
        return;
      }
      joinRoomUnderCursor(searchText_);
      joinWait_ = 1.0f;
    }
  }
  const std::int32_t n = m->getRoomCount();
  // The list may have shrunk since the last frame. With three rooms a cursor of 5 becomes 2; with
  // none it would become -1, which the next line turns into 0.
  if (roomCursor_ >= n) roomCursor_ = n - 1;
  if (n == 0 || roomCursor_ < 0) roomCursor_ = 0;
  if (dialogStep_ == kDialogPassword || quickMatch() || !pages) return;
  if (pages->isPageLeftByCancel(NetworkMenuTask::kRoomSelectPage)) {
    m->setLeaveRequest(true);
    roomNumber_ = -1;
    m->setRoomNumber(-1);
    roomCursor_ = 0;
    setState(kRoomTopMenu);
    return;
  }
  if (searchPending_ || !pages->isRoomListOpen()) return;
  // On the local network a search ends at once and the rooms come with
  // their hosts' hellos, once a second: the open list follows them.
  if (ovn::MatchingAdhoc::getAdhocInstance() && m->getRoomCount() != localRoomsShown_) {
    localRoomsShown_ = m->getRoomCount();
    m->refreshRoomList();
    pages->refreshRoomList();
    echoStep("online room select: %d rooms, room %d", static_cast<int>(pages->getRoomCount()),
             static_cast<int>(pages->getRoomUnderCursor()));
  }
  if (isAnyDialogOpen()) return;
  if (isMenuKeyTriggered(kMenuKeyDecide) && pages->getRoomCount() >= 1) {
    const std::int32_t under = pages->getRoomUnderCursor();
    if (under < 0) return;
    roomCursor_ = under;
    const ovn::RoomInfo* room = s->getRoom(roomCursor_);
    if (!room) return;
    // A room without a password is joined directly. On Steam a friends-only room is too, even if
    // its password flag is set; otherwise the password is asked for first and stepRoomList joins
    // once it has been entered.
    bool open = room->passwordFlag == 0;
    if (ovn::MatchingSteam::getSteamInstance()) {
      RoomAttributes block;
      m->readRoomAttributes(room, block);
      if (block.friendsOnly != 0) open = true;
    }
    if (open) {
      joinRoomUnderCursor(nullptr);
    } else {
      if (NameInputWindow* input = NameInputWindow::getInstance()) input->open(0, u"", kNameInputPassword, 4);
      dialogStep_ = kDialogPassword;
    }
  } else if (isMenuKeyTriggered(kMenuKeySearchAgain) && internetOrSteam(networkKind_)) {
    // No second search while one is requested or the client is in the states taken above as a
    // running search.
    if (s->isSearchRequested() || (s->getClientState() >= 6 && s->getClientState() <= 9)) return;
    if (online_ == 1) showWaitMessage(kTextSearching);
    setState(kRoomSearchStart);
  }
}

}  // namespace vask
