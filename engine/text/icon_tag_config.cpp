// The icon table of the rich-text icons (TextTagHelper::loadIconConfig).

#include <cstdio>
#include <cstring>

#include "engine/core/delimited_text.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/text_parse.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"

namespace ovn {
namespace {

// Icon tables larger than this are refused unread.
constexpr std::uint64_t kMaxIconTableSize = 1ull << 20;

void copyName(char16_t (&name)[64], const char* utf8) {
  // Leaves a terminated, empty name even if the conversion writes nothing.
  name[0] = 0;
  if (const UnicodeHelper* unicode = UnicodeHelper::instance_) {
    unicode->utf8ToWide(name, utf8, 64);
    name[63] = 0;
    return;
  }
  // Without the converter only plain ASCII names come through.
  std::uint32_t n = 0;
  // Bytes of multi-byte characters are skipped, so "aéb" becomes "ab"; stopping at 63 leaves room
  // for the terminator.
  for (const char* p = utf8; *p != 0 && n < 63; ++p) {
    if (static_cast<unsigned char>(*p) < 0x80) name[n++] = static_cast<char16_t>(*p);
  }
  name[n] = 0;
}

}  // namespace

void TextTagHelper::loadIconConfig(const char* path) {
  if (!path) return;
  LH_Binary file(kMaxIconTableSize);
  file.loadSync(path, 0);
  // Parsed before the release below, since the bytes belong to the handle; without data no icon is
  // added.
  if (file.getData()) loadIconTable(reinterpret_cast<const char*>(file.getData()), file.getSize());
  file.release(false);
}

void TextTagHelper::loadIconTable(const char* bytes, std::uint64_t size) {
  // The size limit also keeps the cast to a signed 32-bit size in range.
  if (!bytes || size == 0 || size > kMaxIconTableSize) return;
  Csv csv(bytes, static_cast<std::int32_t>(size));
  do {
    const char* first = csv.nextField();
    // In this do-while, continue still evaluates nextLine, so a skipped row moves on to the next
    // one.
    if (first[0] == 0 || first[0] == ';' || std::strcmp(first, "icon") != 0) continue;
    IconEntry entry{};
    entry.speed = 1.0f;
    // Each nextField call consumes a column, so the order of these statements is the column order:
    // name, file, size pair, offset pair, label, speed.
    copyName(entry.name, csv.nextField());
    char file[256];
    std::snprintf(file, sizeof file, "%s.d2b", csv.nextField());
    entry.size[0] = parseFloat(csv.nextField());
    entry.size[1] = parseFloat(csv.nextField());
    entry.offset[0] = parseFloat(csv.nextField());
    entry.offset[1] = parseFloat(csv.nextField());
    std::snprintf(entry.label, sizeof entry.label, "%s", csv.nextField());
    const char* speed = csv.nextField();
    // An empty speed column keeps the 1.0 set above, while a written 0 is passed on as parsed.
    if (speed[0] != 0) entry.speed = parseFloat(speed);
    // The tag hands its entry and the animation to the registry.
    addTag(makeTextTag<TextTagIcon>("VisualTest::setup", entry.name, file, entry.size, entry.offset, entry.label,
                                    entry.speed));
  } while (csv.nextLine());
}

}  // namespace ovn
