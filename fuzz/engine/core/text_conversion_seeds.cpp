// Seeds of text_conversion: texts in UTF-8, code page 932 and UTF-16 (LE),
// whole and cut off in the middle of a character.
#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"

namespace {

ovn::fuzz::Seed wide(std::initializer_list<std::uint16_t> units) {
  ovn::test::ByteWriter w;
  for (std::uint16_t u : units) w.u16(u);
  return w.bytes();
}

ovn::fuzz::Seed narrow(const char* text) { return ovn::test::ByteWriter().text(text).bytes(); }

}  // namespace

OVN_FUZZ_SEEDS(text_conversion) {
  return {
      narrow("plain ascii text"),
      narrow("\xE3\x81\x82\xE3\x81\x84 \xF0\x9F\x98\x80 \xC3\xA9"),      // UTF-8 of 1 to 4 bytes
      narrow("a\xF0\x9F\x98"),                                          // four-byte form cut off
      narrow("a\xE3\x81"),                                              // three-byte form cut off
      narrow("\xF8\x88\x80\x80\x80z\xFC\x84\x80\x80\x80\x80z\x80\xFE"),  // skipped forms and bytes
      narrow("\x82\xA0\x82\xA2\x81\x40\x87\x90\xFA\x40"),               // code page 932
      narrow("abc\x82"),                                                // lead byte at the end
      wide({u'a', 0x3042, 0x2252, 0x00E9, 0xD83D, 0xDE00}),             // every unit width
      wide({u'a', 0xD83D}),                                             // surrogate at the end
      wide({0xDC00, 0xD800, 0xFFFF, 0x0080, 0x07FF, 0x0800}),
      narrow("\xB1\xB2\x82\xA0\xDF\xA1\xA5z\xDE"),                     // half-width katakana among codes
      wide({0xFF71, 0x301C, 0x2014, 0x2212, 0xFF65, 0xFF9F, u'z'}),    // kana and the JIS forms
      wide({u'a', 0xD83D, u'b', 0xDE00, 0xD83D, 0xD83D, 0xDE00}),      // lone surrogates among a pair
  };
}
