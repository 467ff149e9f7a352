// The text database's two small tables: the first byte picks the tag
// conversion table (code page 932 comma text) or the NG word list (JSON);
// the rest is the file. A sample text is then converted and checked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/json.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/text_database_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The code page tables are made once for the run: the helper has only
  // const members after it fills them, so every input sees a new one's.
  if (!ovn::UnicodeHelper::instance_) ovn::UnicodeHelper::create();
  ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::createInstance();
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    ovn::JsonDocument doc;
    doc.parse(body.c_str());
    db->readNgWords(doc.root());
  } else {
    db->readTagConversions(body.data(), static_cast<std::int32_t>(body.size()));
  }
  ovn::SimpleStringWide text(u"<br>a\uFF21b,c<name/given>");
  db->applyTagConversion(text);
  (void)db->containsNgWord(text);
  ovn::TextDatabaseSystem::destroyInstance();
  return 0;
}
