#include "fuzz/seeds.h"
#include "tests/support/message_table_writer.h"

using ovn::test::messageTableBytes;
using ovn::test::writeMessageTableText;

OVN_FUZZ_SEEDS(d2a_message_tables) {
  const std::u16string longText(1100, u'x');
  return {
      messageTableBytes(writeMessageTableText({}), false),
      messageTableBytes(writeMessageTableText({{u"1", u"one"}, {u"2", u"two"}}), false),
      messageTableBytes(writeMessageTableText({{u"#1", u"c"}, {u"Version", u"3"}, {u"", u"e"}, {u"7", u"a|b\tc"}}), false),
      // A pool too small for its texts, a negative size and a cell longer
      // than the reader's field.
      messageTableBytes(writeMessageTableText({{u"5", longText}, {u"6", u"six"}}, 1), false),
      messageTableBytes(writeMessageTableText({{u"-2", u"\u3042"}}, -7), false),
      // An unterminated quote.
      messageTableBytes(u"\xFEFF" u"a\tb\tc\t0\r\n1\t|open\r\n2\tx", false),
  };
}
