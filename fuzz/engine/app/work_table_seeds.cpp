// Seeds of work_table: a table as a new game stores it, one whose confirm
// is on the cross button with keys given as characters, and tables the
// layer refuses: a wrong header, a key code that names no key, one byte
// short.

#include "fuzz/seeds.h"
#include "tests/support/input_record_writer.h"

OVN_FUZZ_SEEDS(work_table) {
  using ovn::test::PadWorkFields;
  using ovn::test::padWorkTable;
  std::vector<ovn::fuzz::Seed> seeds;

  PadWorkFields fresh;
  const std::uint32_t padMasks[28] = {0,   0,    0,    0,   0,  0,    0, 0, 1024,  256,   512, 8192, 2048, 128,
                                      256, 1024, 2048, 512, 64, 4096, 4, 8, 16, 32, 32768, 16384, 2,    1};
  const std::uint32_t menuMasks[15] = {64, 128, 2097152, 1048576, 1048576, 4194304, 2097152, 2,
                                       2,  8388608, 4194304, 1, 1, 8388608, 8388608};
  const std::uint16_t keys[40] = {0x0FF0, 0x0F39, 0x0F22, 0x0FF1, 0x0F2E, 0x0F1D, 0x0F14, 0x0F2A, 0x0F2F, 0x0F0F,
                                  0,      0x0FF2, 0x0F05, 0x0F03, 0x0F04, 0x0F02, 0x0F1E, 0x0F20, 0x0F1F, 0x0F11,
                                  0x0F4B, 0x0F4D, 0x0F4C, 0x0F48, 0x0FCB, 0x0FCD, 0x0FD0, 0x0FC8, 0x0F1C, 0x0F01,
                                  0x0F0F, 0x0F0E, 0x0F10, 0x0F21, 0x0F12, 0x0F13, 0x0F3C, 0x0F3B, 0x0F3E, 0x0F3F};
  for (int i = 0; i < 28; ++i) fresh.padMasks[i] = padMasks[i];
  for (int i = 0; i < 15; ++i) fresh.menuMasks[i] = menuMasks[i];
  for (int i = 0; i < 40; ++i) fresh.keys[i] = keys[i];
  seeds.push_back(padWorkTable(fresh));

  PadWorkFields swapped = fresh;
  swapped.menuMasks[3] = 2097152;  // menu cross
  swapped.padMasks[0] = 0x1000000;  // a stick direction on a code
  swapped.keys[1] = 'G';
  swapped.keys[2] = ';';
  seeds.push_back(padWorkTable(swapped));

  PadWorkFields header = fresh;
  header.one = 2;
  seeds.push_back(padWorkTable(header));

  PadWorkFields noKey = fresh;
  noKey.keys[5] = 0x0E1C;
  seeds.push_back(padWorkTable(noKey));

  std::vector<std::uint8_t> shortTable = padWorkTable(fresh);
  shortTable.pop_back();
  seeds.push_back(shortTable);
  return seeds;
}
