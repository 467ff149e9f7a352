/*
 * Turns text keys, name ids and page numbers into UTF-16 text and writes it to a named layout
 * object; the key form hashes its key and goes through the id form, which asks the text database.
 */
#include "game/menu/result/result_texts.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"

namespace vask {

bool lookUpResultText(std::uint32_t nameId, ovn::SimpleStringWide& out) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return false;
  texts->getString(nameId, out, false);
  return true;
}

void setResultTextById(ovn::D2aTask* layout, const char* object, std::uint32_t nameId) {
  if (!layout) return;
  ovn::SimpleStringWide text;
  if (!lookUpResultText(nameId, text)) return;
  layout->setText(object, text.c_str() ? text.c_str() : u"");
}

void setResultText(ovn::D2aTask* layout, const char* object, const char* key) {
  if (key) setResultTextById(layout, object, ovn::crc32String(key));
}

void setResultPageText(ovn::D2aTask* layout, const char* object, std::int64_t a, std::int64_t b) {
  if (!layout) return;
  char narrow[48];
  std::snprintf(narrow, sizeof(narrow), "%lld/%lld", static_cast<long long>(a), static_cast<long long>(b));
  char16_t wide[48] = {};
  // Two 64-bit numbers and the slash take at most 41 characters, so nothing is cut; stopping at 47
  // leaves the last zeroed element as terminator.
  for (int i = 0; i < 47 && narrow[i]; ++i) wide[i] = static_cast<char16_t>(narrow[i]);
  layout->setText(object, wide);
}

}  // namespace vask
