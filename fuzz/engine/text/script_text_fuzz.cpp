// A UTF-16 text (little-endian units) through the text pipeline: parsed as a
// script document and walked, converted by the system and game tags, every
// "<" recognised as the layout would, and processed as a text record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/simple_string_wide.h"
#include "engine/text/script_node.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "engine/text/text_tag_helper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char16_t> text;
  for (std::size_t i = 0; i + 1 < size && text.size() < 4096; i += 2) {
    const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  text.push_back(0);

  ovn::ScriptDocument document;
  document.parse(text.data());
  ovn::SimpleStringWide out;
  document.appendMarkup(out);
  (void)document.getPlainText();
  (void)document.collectByName(u"wait_return");

  ovn::TextTagHelper* tags = ovn::TextTagHelper::createInstance();
  tags->registerSystemSupportTag();
  ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::createInstance();
  db->requestLoad();
  db->updateLoading();  // registers the game tags
  tags->convertText(out, ovn::SimpleStringWide(text.data()));
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    ovn::TagInstance instance;
    const std::int32_t kind = tags->parseTagAt(text.data() + i, instance);
    if (kind != 0) (void)instance.tag->tagLength(instance.data, kind);
  }
  ovn::TextRecord record;
  db->setRecordText(record, text.data());
  (void)record.countLines();
  ovn::TextDatabaseSystem::destroyInstance();
  ovn::TextTagHelper::destroyInstance();
  return 0;
}
