/*
 * Builds starting inputs for the costume scan: entries with definitions of different shapes, one
 * with flags alone, and a 40-byte run that stops inside the second text, so the first has no end.
 */
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/chr_writer.h"

// Flags, the four entry texts (fixed fields), then the definition's text.
OVN_FUZZ_SEEDS(costume_scan) {
  auto seed = [](std::uint8_t flags, const char* idText, const std::string& chr) {
    ovn::fuzz::Seed bytes(1 + 32 + 32 + 64 + 64, 0);
    bytes[0] = flags;
    // Stops at 31 characters, so the field's last byte stays 0 and ends the text.
    for (std::size_t i = 0; idText[i] && i < 31; ++i) bytes[1 + i] = static_cast<std::uint8_t>(idText[i]);
    bytes.insert(bytes.end(), chr.begin(), chr.end());
    return bytes;
  };
  const std::string attach = ovn::test::keywordWithId(0x16FECCFF);
  return {seed(0x01, "ch001_c00",
               ovn::test::writeTabLines({{"MODEL", "model/ch001.mdl"}, {attach, "3", "model/sword.mdl", "hand_R"},
                                         {attach, "4", ""}, {attach, "-2", "a\\b/cape.mdl"}})),
          seed(0x00, "ch002_c01", ovn::test::writeTabLines({{"MODEL", "model/" + std::string(80, 'm') + ".mdl"}})),
          seed(0x10, "", ""), ovn::fuzz::Seed(40, 'k')};
}
