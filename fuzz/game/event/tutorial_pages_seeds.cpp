// Seeds of tutorial_pages: a two-page tutorial with its pictures leafed
// both ways past its ends and closed; a tutorial whose first page has no
// picture and whose rows are split by another id, queued behind a
// one-page one, with a repeated request, a seen request and a forced close;
// and an entry read after a reset.
#include <cstdint>
#include <vector>

#include "fuzz/seeds.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A page row: its id (0 to 3 for ids 1 to 4), picture (0 none, 1 "p.dds",
// 2 a missing file, 3 a name without an extension) and caption place.
void row(Bytes& out, std::uint8_t id, std::uint8_t picture, std::int8_t x, std::int8_t y) {
  out.insert(out.end(), {id, picture, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)});
}
// An operation: 0 request (id = arg % 6, bit 6 pause, bit 7 seen), 1 a
// plain request of id 1 + arg % 4, 2 forced close, 3 reset (arg % 8 == 0),
// 4 and 5 frames (arg % 8 + 1 of them with key (arg >> 3) % 5: none, left,
// right, decide, cancel).
void op(Bytes& out, std::uint8_t what, std::uint8_t arg) { out.insert(out.end(), {what, arg}); }
std::uint8_t frames(std::uint8_t key, std::uint8_t n) { return static_cast<std::uint8_t>((key << 3) | (n - 1)); }

}  // namespace

OVN_FUZZ_SEEDS(tutorial_pages) {
  Bytes leafed{2};
  row(leafed, 0, 1, 10, 20);
  row(leafed, 0, 1, 0, 0);
  op(leafed, 0, 1);
  op(leafed, 4, frames(0, 8));
  op(leafed, 4, frames(1, 1));
  op(leafed, 4, frames(2, 4));
  op(leafed, 4, frames(3, 4));
  op(leafed, 4, frames(1, 8));
  op(leafed, 4, frames(4, 8));
  op(leafed, 4, frames(0, 8));

  Bytes queued{5};
  row(queued, 1, 0, 0, 0);
  row(queued, 2, 2, -5, 7);
  row(queued, 1, 3, 0, 0);
  row(queued, 1, 1, 1, 1);
  row(queued, 3, 0, 0, 0);
  op(queued, 0, 3);
  op(queued, 0, 2 | 0x40);
  op(queued, 0, 2);
  op(queued, 0, 4);
  op(queued, 0, 3 | 0x80);
  op(queued, 4, frames(0, 8));
  op(queued, 4, frames(4, 2));
  op(queued, 4, frames(0, 8));
  op(queued, 4, frames(2, 8));
  op(queued, 2, 0);
  op(queued, 4, frames(0, 8));
  op(queued, 3, 0);
  op(queued, 1, 0);
  op(queued, 4, frames(2, 8));
  // A later entry shown while the one before still awaited the release of
  // its pictures (a reset between): it kept that entry's page, past its own
  // last page.
  const Bytes stalePage = {
      0x05, 0x01, 0x00, 0x00, 0x00, 0x02, 0x02, 0xfb, 0x07, 0x01, 0x03, 0x00, 0x00, 0x01, 0x01, 0x01,
      0x01, 0x07, 0x03, 0x01, 0x01, 0x05, 0x00, 0x01, 0x01, 0x00, 0x03, 0x00, 0x04, 0x00, 0x83, 0x04,
      0x07, 0x04, 0x01, 0x0a, 0x94, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x04, 0x9f, 0x04, 0x08, 0x04, 0x17};
  return {leafed, queued, stalePage};
}
