#pragma once
// UserTitleDB: the titles an online profile is made of. One title per row
// of "DB_UserTitleData" in user_title.bin (40-byte records): the text id
// (a text database key), the character it belongs to, a second text, a
// number and a second character. Texts are copied and the file released
// once the list is built.
//
// Threads: created, loaded and destroyed on the main thread; nameIdAt
// answers only once the load has published its end (release/acquire).

#include <atomic>
#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "game/database/named_text.h"

namespace vask {

struct UserTitle {
  NamedText textId;
  std::int32_t chara = -1;
  NamedText secondText;
  std::int32_t number = 0;
  std::int32_t secondChara = -1;
};

class UserTitleDB {
public:
  static constexpr const char* kPath = "resource/common/database/network/user_title.bin";
  static constexpr std::uint32_t kRecordSize = 40;

  // Allocates (tag "UserTitleDB::instance__", heap 0) when absent and
  // requests the file.
  static UserTitleDB* createInstance();
  // Deletes through the virtual destructor, which clears the instance.
  static void destroyInstance();
  static UserTitleDB* getInstance();

  virtual ~UserTitleDB();

  // One load step: true while loading, false once built (and afterwards).
  bool updateLoading();

  // Titles once built, else 0.
  std::uint32_t count() const;
  // Null outside 0..count-1.
  const UserTitle* titleAt(std::int32_t index) const;
  // The name id of the title's text id; 0 outside 0..count-1.
  std::uint32_t nameIdAt(std::int32_t index) const;

  // The character of a title's character text: -1 for none, 0 for "other"
  // and "total", else the number of its character code (-1 for another
  // text).
  static std::int32_t charaOfCategory(const char* text);

private:
  UserTitleDB();
  void parse();

  std::atomic<std::int32_t> state_{0};
  ovn::DbBinaryFile file_;
  ovn::SimpleVector<UserTitle> titles_;
};

}  // namespace vask
