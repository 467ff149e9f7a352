// A text file handed to the text database as a loader hands it over, then
// looked up by every key id its entry table stores and by a few ids that no
// entry has; each found entry's key, voice, text, values and wait marks are
// read, its "_f" form looked up, and the entries listed by index.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::createInstance();
  if (db->addLoadedFile(data, size)) {
    std::uint32_t count = 0;
    std::uint32_t table = 0;
    std::memcpy(&count, data + 4, 4);
    std::memcpy(&table, data + 8, 4);
    ovn::SimpleStringWide text;
    for (std::uint32_t i = 0; i < count && i < 256; ++i) {
      std::uint32_t keyId = 0;
      std::memcpy(&keyId, data + table + std::uint64_t{i} * ovn::TextRecord::kEntrySize + 16, 4);
      for (std::uint32_t id : {keyId, keyId + 1, keyId - 1}) {
        ovn::TextRecord record;
        if (db->getTextRecord(record, id)) {
          (void)record.getParamId();
          (void)std::strlen(record.getKeyName());
          (void)std::strlen(record.getSecondKeyName());
          (void)record.getSpeakingSlot();
          (void)record.getSlotCharaId(2);
          (void)record.countLines();
          (void)record.getWaitList().count();
          record.getSourceText(text);
          (void)db->findVoiceIdByKey(record.getKeyName());
        }
        db->getRawString(id, text);
        db->getString(id, text, false);
        (void)db->getTextRecordF(record, id);
      }
    }
  }
  for (std::int32_t n = -1; n <= static_cast<std::int32_t>(db->getEntryCount()) && n < 256; ++n) {
    if (const char* key = db->getKeyByIndex(n)) (void)std::strlen(key);
  }
  ovn::TextDatabaseSystem::destroyInstance();
  return 0;
}
