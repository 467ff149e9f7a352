/*
 * Builds a list of titles from the user title file and serves them by index. The constructor
 * requests the file, and updateLoading, called until it returns false, waits for it, copies the
 * rows into titles_ and releases it. Storing state 2 publishes the list; count reports 0 before
 * that, and titleAt and nameIdAt rely on count for their bounds.
 */
#include "game/database/user_title_db.h"

#include <new>

#include "engine/core/chara_key.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/database/db_record_table.h"

namespace vask {
namespace {

UserTitleDB* userTitleDbInstance = nullptr;

}  // namespace

UserTitleDB* UserTitleDB::createInstance() {
  if (userTitleDbInstance) return userTitleDbInstance;
  void* block = ovn::memory::allocate(sizeof(UserTitleDB), "UserTitleDB::instance__", 0);
  if (block) userTitleDbInstance = new (block) UserTitleDB();
  return userTitleDbInstance;
}

void UserTitleDB::destroyInstance() {
  UserTitleDB* db = userTitleDbInstance;
  if (!db) return;
  // The destructor resets the instance pointer, so nothing is cleared here; only the memory is
  // left to release.
  db->~UserTitleDB();
  ovn::memory::release(db);
}

UserTitleDB* UserTitleDB::getInstance() { return userTitleDbInstance; }

UserTitleDB::UserTitleDB() { file_.load(kPath, 1); }

UserTitleDB::~UserTitleDB() {
  if (userTitleDbInstance == this) userTitleDbInstance = nullptr;
}

bool UserTitleDB::updateLoading() {
  switch (state_.load(std::memory_order_relaxed)) {
    case 0:
      // This step only advances the state, since the constructor has already requested the file.
      state_.store(1, std::memory_order_relaxed);
      return true;
    case 1:
      if (file_.isLoading()) return true;
      parse();
      file_.release(false);
      // Stored after parse has finished, so a reader that sees 2 through the acquire in count also
      // sees every title.
      state_.store(2, std::memory_order_release);
      return true;
    case 2:
      return false;
    default:
      return true;
  }
}

void UserTitleDB::parse() {
  // A table whose records do not check out has no rows.
  const DbRecordTable rows(file_, file_.findTable(ovn::crc32String("DB_UserTitleData")), kRecordSize, {0, 8, 16, 32});
  // Offsets 0, 8, 16 and 32 are the text cells declared to the table above; 24 holds a plain
  // integer and is therefore not among them.
  for (std::int32_t r = 0; r < rows.rows(); ++r) {
    titles_.push(UserTitle());
    UserTitle& title = titles_[titles_.count() - 1];
    title.textId.assign(rows.text(r, 0));
    title.chara = charaOfCategory(rows.text(r, 8));
    title.secondText.assign(rows.text(r, 16));
    title.number = rows.i32(r, 24);
    title.secondChara = charaOfCategory(rows.text(r, 32));
  }
}

std::uint32_t UserTitleDB::count() const {
  return state_.load(std::memory_order_acquire) == 2 ? titles_.count() : 0;
}

const UserTitle* UserTitleDB::titleAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= count()) return nullptr;
  return &titles_[static_cast<std::uint32_t>(index)];
}

std::uint32_t UserTitleDB::nameIdAt(std::int32_t index) const {
  const UserTitle* title = titleAt(index);
  return title ? title->textId.nameId : 0;
}

std::int32_t UserTitleDB::charaOfCategory(const char* text) {
  // The two ids are computed on the first call and kept for later ones.
  static const std::uint32_t kOther = ovn::crc32String("other");
  static const std::uint32_t kTotal = ovn::crc32String("total");
  if (!text) return -1;
  const std::uint32_t id = ovn::crc32String(text);
  if (id == kOther || id == kTotal) return 0;
  return ovn::charaNumberOfNameId(id);
}

}  // namespace vask
