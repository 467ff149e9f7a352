#include "game/flow/d2a_nickname_overlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/command_list.h"
#include "game/database/user_title_db.h"
#include "game/flow/room_setup_data.h"
#include "game/save/playable_chara.h"

namespace vask {
namespace {

constexpr std::int32_t kLastHero = 30;
const std::vector<std::int32_t> kNoRows;

std::int32_t conditionKindOf(std::uint32_t nameId) {
  if (nameId == ovn::crc32Constant("USE_NUM")) return 0;
  if (nameId == ovn::crc32Constant("WIN_NUM")) return 1;
  if (nameId == ovn::crc32Constant("LOSE_NUM")) return 2;
  return 3;
}

std::uint32_t conditionTextOf(std::int32_t kind, bool hasChara) {
  if (kind == 1) return hasChara ? ovn::crc32Constant("SYS_MES_user_title_sys_02") : ovn::crc32Constant("SYS_MES_user_title_sys_01");
  if (kind == 0 && !hasChara) return ovn::crc32Constant("SYS_MES_user_title_sys_00");
  return 0;
}

bool isHero(std::int32_t chara) { return chara >= 1 && chara <= kLastHero; }

bool laterFirst(const SaveDate& a, const SaveDate& b) {
  if (a.year != b.year) return a.year > b.year;
  if (a.month != b.month) return a.month > b.month;
  return a.day > b.day;
}

void replaceAll(std::u16string& text, const std::u16string& tag, const std::u16string& by) {
  for (std::size_t at = text.find(tag); at != std::u16string::npos; at = text.find(tag, at + by.size())) {
    text.replace(at, tag.size(), by);
  }
}

}  // namespace

D2aNicknameOverlay::D2aNicknameOverlay() {
  const UserTitleDB* db = UserTitleDB::getInstance();
  for (std::uint32_t i = 0; db && i < db->count(); ++i) {
    const UserTitle* row = db->titleAt(static_cast<std::int32_t>(i));
    if (!row) continue;
    TitleRecord title;
    title.index = static_cast<std::int32_t>(i);
    title.conditionKind = conditionKindOf(row->secondText.nameId);
    title.chara = row->chara < 0 ? 0 : row->chara;
    title.count = row->number;
    title.conditionTextId = conditionTextOf(title.conditionKind, title.chara != 0);
    title.nameTextId = ovn::crc32Constant("SYS_COMMON_unknown_3");
    titles_.push_back(title);
  }
}

void D2aNicknameOverlay::fill(const RoomSetupData& data) {
  const UserTitleDB* db = UserTitleDB::getInstance();
  frontTitle_ = data.titleId(0);
  backTitle_ = data.titleId(1);
  for (TitleRecord& title : titles_) {
    title.owned = data.isTitleOwned(title.index);
    title.unlocked = title.owned ? data.titleDate(title.index) : SaveDate();
    title.nameTextId = title.owned && db ? db->nameIdAt(title.index) : ovn::crc32Constant("SYS_COMMON_unknown_3");
  }
  buildList(0, 0, frontTitle_);
  buildList(1, 0, backTitle_);
}

void D2aNicknameOverlay::buildList(std::int32_t list, std::int32_t filter, std::int32_t selectTitle) {
  if (list < 0 || list >= kLists) return;
  filters_[list] = filter;
  std::vector<std::int32_t>& rows = rows_[list];
  rows.clear();
  const std::int32_t chara = filter >= 2 ? playableCharaIdAt(filter - 2) : -1;
  for (const TitleRecord& title : titles_) {
    if (isHero(title.chara) && !CommandList::contains(title.chara)) continue;
    if (filter == -1 && title.chara != 0) continue;
    if (filter >= 2 && title.chara != chara) continue;
    rows.push_back(title.index);
  }
  if (filter == 1) {
    std::stable_sort(rows.begin(), rows.end(), [this](std::int32_t a, std::int32_t b) {
      const TitleRecord& x = titles_[static_cast<std::size_t>(a)];
      const TitleRecord& y = titles_[static_cast<std::size_t>(b)];
      if (x.owned != y.owned) return x.owned;
      return x.owned && laterFirst(x.unlocked, y.unlocked);
    });
  }
  const auto at = std::find(rows.begin(), rows.end(), selectTitle);
  cursors_[list] = at == rows.end() ? 0 : static_cast<std::int32_t>(at - rows.begin());
}

const std::vector<std::int32_t>& D2aNicknameOverlay::rows(std::int32_t list) const {
  return list >= 0 && list < kLists ? rows_[list] : kNoRows;
}

std::int32_t D2aNicknameOverlay::cursor(std::int32_t list) const {
  return list >= 0 && list < kLists ? cursors_[list] : 0;
}

const D2aNicknameOverlay::TitleRecord* D2aNicknameOverlay::title(std::int32_t index) const {
  return index >= 0 && index < titleCount() ? &titles_[static_cast<std::size_t>(index)] : nullptr;
}

std::u16string D2aNicknameOverlay::infoLine(std::int32_t titleIndex) const {
  const TitleRecord* t = title(titleIndex);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!t || t->conditionKind == 3 || t->conditionTextId == 0 || !texts) return u"";
  ovn::SimpleStringWide raw;
  texts->getRawString(t->conditionTextId, raw);
  std::u16string line = raw.c_str() ? raw.c_str() : u"";
  if (isHero(t->chara)) {
    ovn::SimpleStringWide name;
    texts->getCharaNameLong(t->chara, name);
    replaceAll(line, u"[chara_name]", name.c_str() ? name.c_str() : u"");
  }
  char count[16];
  std::snprintf(count, sizeof count, "%d", t->count);
  replaceAll(line, u"[times]", std::u16string(count, count + std::char_traits<char>::length(count)));
  return line;
}

}  // namespace vask
