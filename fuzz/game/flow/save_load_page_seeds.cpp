// Seeds of the save and load page target: a save into an empty slot with
// its result at once as a byte, as an integer and as both; a load from the
// title; a transfer answered 1, 2, 8 and 5; results while nothing waits.
#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(save_load_page) {
  // op 2 decide (row), 3 answer (result), 4 question (kind), 0 a 42, 1 a
  // 43 (ints, bytes, values), 7 | frames << 3 frames.
  const ovn::fuzz::Seed save = {0,    2, 1, 3, 1, 0, 0, 1, 1,   7 | (31 << 3), 7 | (31 << 3), 7 | (31 << 3), 3, 1,
                                2,    1, 3, 1, 0, 1, 0, 1, 0, 0, 0, 7 | (31 << 3), 7 | (31 << 3), 3, 1};
  const ovn::fuzz::Seed titleLoad = {1 | (1 << 1) | 8, 2, 0, 2, 4, 7 | (20 << 3)};
  const ovn::fuzz::Seed menuLoad = {1 | 8, 2, 4, 3, 1, 7 | (20 << 3)};
  const ovn::fuzz::Seed transfers = {1, 4, 2, 3, 1, 1, 1, 0, 1, 0, 0, 0, 7,
                                     4, 1, 3, 1, 1, 1, 0, 2, 0, 0, 0, 7,
                                     0, 4, 1, 3, 1, 1, 1, 0, 8, 0, 0, 0, 3, 1, 7,
                                     1, 1, 0, 5, 0, 0, 0, 0, 0, 0, 7};
  // A save question answered yes with the cursor on the transfer row (11):
  // it once asked the flow to save into slot 10.
  const ovn::fuzz::Seed offSlotRow = {0x00, 0x02, 0x00, 0x00, 0x00, 0x30, 0x00, 0x01, 0x01, 0xff, 0xff, 0xff,
                                      0x03, 0x01, 0x02, 0x01, 0xff, 0xff, 0xff, 0x03, 0x01, 0x02, 0x01, 0x1d,
                                      0x00, 0x03, 0x01, 0x01, 0x00, 0xff, 0xff, 0xff, 0x06, 0x06, 0x06, 0x06,
                                      0x06, 0x06, 0x06, 0x00, 0x12, 0x0b, 0x04, 0xfe, 0xa7, 0xff, 0x03, 0x01};
  // A decide on the game in progress at the title while a question is open:
  // it once loaded without a decision.
  const ovn::fuzz::Seed decideUnderDialog = {0xff, 0x44, 0x01, 0x80, 0x00, 0xd1, 0x0e, 0x54, 0x44, 0x35, 0x1a, 0x00, 0x00, 0x00};
  return {save, titleLoad, menuLoad, transfers, offSlotRow, decideUnderDialog};
}
