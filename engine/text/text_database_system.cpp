#include "engine/text/text_database_system.h"

#include <atomic>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_record.h"

namespace ovn {
namespace {

TextDatabaseSystem* instance_ = nullptr;

void noteNoTextFiles() {
  static std::atomic<bool> noted{false};
  if (noted.exchange(true)) return;
  if (ErrorMessage* list = ErrorMessage::instance_) {
    list->add("text database: no text files are read yet, every key is missing", true, false);
  }
}

}  // namespace

TextDatabaseSystem* TextDatabaseSystem::createInstance() {
  if (instance_) return instance_;
  void* block = memory::allocate(sizeof(TextDatabaseSystem), "TextDatabaseSystem::instance_", 0);
  if (!block) return nullptr;
  instance_ = new (block) TextDatabaseSystem();
  noteNoTextFiles();
  return instance_;
}

void TextDatabaseSystem::destroyInstance() {
  TextDatabaseSystem* db = instance_;
  if (!db) return;
  instance_ = nullptr;
  db->~TextDatabaseSystem();
  memory::release(db);
}

TextDatabaseSystem* TextDatabaseSystem::instance() { return instance_; }

bool TextDatabaseSystem::getTextRecord(TextRecord& record, std::uint32_t keyId) const {
  record.setDummy(keyId);
  return false;
}

bool TextDatabaseSystem::hasText(std::uint32_t keyId) const {
  TextRecord record;
  return getTextRecord(record, keyId);
}

void TextDatabaseSystem::getString(std::uint32_t keyId, SimpleStringWide& out, bool) const {
  TextRecord record;
  getTextRecord(record, keyId);
  // No entry carries a text yet: a missing key gives the placeholder.
  out.assignCStr(u"DUMMY TEXT");
}

}  // namespace ovn
