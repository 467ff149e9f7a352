#include "fuzz/seeds.h"
#include "tests/support/tactical_arguments_writer.h"

using ovn::test::TacticalArgument;
using ovn::test::writeTacticalArguments;

OVN_FUZZ_SEEDS(tactical_arguments) {
  const std::u16string surrogates = u"\U0001F600\xD800x\xDC00";
  return {
      // Every kind once, in order, over every tag.
      writeTacticalArguments({{0, 1, 0}, {1, 2, 1}, {2, 301, 0}, {3, 1, 1}, {4, 0}, {5, -7}}, u"Aki",
                             u"[chara_name] [target_name] [chara_name] [target_name] [class_name] [num]"),
      // Nested and broken tags, names that carry tags of their own.
      writeTacticalArguments({{0, 1}, {0, 2}, {1, 1}}, u"<color/BLUE>[chara_name]</color>",
                             u"[chara_[chara_name]name]<color/RED>[target_name</color>[chara_name]"),
      // Unpaired surrogates and a long name cut at the limit.
      writeTacticalArguments({{0, 1}, {3, 2, 1}}, std::u16string(120, u'\xD83D') + surrogates,
                             surrogates + u"[chara_name]" + surrogates + u"[target_name]"),
      // Skipped arguments: character -1, kinds out of range, no tag.
      writeTacticalArguments({{0, -1}, {6, 1}, {-3, 1}, {4, 9}, {5, 2147483647}}, u"", u"[num][class_name]"),
  };
}
