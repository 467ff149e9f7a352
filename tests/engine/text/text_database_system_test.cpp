// The text database as far as it is built: the singleton, lookups that
// give the dummy record (no text file is read yet), and a record's speaker
// read from its bound entry.

#include "engine/text/text_database_system.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/text/text_record.h"

namespace ovn {
namespace {

TEST(TextRecord, SpeakerComesFromTheBoundEntry) {
  std::uint8_t entry[TextRecord::kEntrySize] = {};
  const std::int16_t chara = 21;
  std::memcpy(entry + 40, &chara, sizeof chara);
  TextRecord record;
  EXPECT_EQ(record.getParamId(), -1);
  record.setEntry(entry, nullptr);
  EXPECT_TRUE(record.hasEntry());
  EXPECT_EQ(record.getParamId(), 21);
  const std::int16_t none = -1;
  std::memcpy(entry + 40, &none, sizeof none);
  EXPECT_EQ(record.getParamId(), -1);  // sign-extended
  record.setDummy(1);
  EXPECT_TRUE(record.isMissing());
  EXPECT_FALSE(record.hasEntry());
  EXPECT_EQ(record.getParamId(), -1);
}

// Pins the least form: every key is missing until text files are read.
TEST(TextDatabaseSystem, EveryKeyIsMissingSoFar) {
  ErrorMessage::create();
  EXPECT_EQ(TextDatabaseSystem::instance(), nullptr);
  TextDatabaseSystem* db = TextDatabaseSystem::createInstance();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(TextDatabaseSystem::createInstance(), db);
  EXPECT_TRUE(db->isLoaded());
  TextRecord record;
  EXPECT_FALSE(db->getTextRecord(record, crc32String("SYS_MENU_title")));
  EXPECT_TRUE(record.isMissing());
  EXPECT_EQ(record.getParamId(), -1);
  TextDatabaseSystem::destroyInstance();
  EXPECT_EQ(TextDatabaseSystem::instance(), nullptr);
  TextDatabaseSystem::destroyInstance();
  ErrorMessage::destroy();
}

}  // namespace
}  // namespace ovn
