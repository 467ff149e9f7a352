// Seeds of backlog_lines: a speaker's line and a line shown in part over a
// tagged text, a line of two texts, a placeholder line naming both names in
// colour with a number, a cue too long to keep, the cap reached at once,
// and the list opened, moved both ways past its ends and closed.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/seeds.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The texts part: count - 1, then each text (its units, its voice length,
// its character).
void texts(Bytes& out, const std::vector<std::u16string>& list, std::uint8_t voice) {
  out.push_back(static_cast<std::uint8_t>(list.size() - 1));
  for (const std::u16string& text : list) {
    out.push_back(static_cast<std::uint8_t>(text.size()));
    const ovn::fuzz::Seed units = ovn::fuzz::utf16Units(text);
    out.insert(out.end(), units.begin(), units.end());
    out.push_back(voice);
    out.push_back(5);
  }
}

// A line: its kind, the first list (text indices below 0xA0), the second
// list (0xA0 + small values), the bytes; op 0xF0 sends it 320 times.
void line(Bytes& out, std::uint8_t kind, const std::vector<std::uint8_t>& first,
          const std::vector<std::int8_t>& second, const std::vector<std::uint8_t>& bytes, std::uint8_t op = 0) {
  out.push_back(op);
  out.push_back(kind);
  out.push_back(static_cast<std::uint8_t>(first.size()));
  out.insert(out.end(), first.begin(), first.end());
  out.push_back(static_cast<std::uint8_t>(second.size()));
  for (std::int8_t v : second) {
    out.push_back(0xA0);
    out.push_back(static_cast<std::uint8_t>(v));
  }
  out.push_back(static_cast<std::uint8_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void move(Bytes& out, std::uint8_t what) {
  out.push_back(3);
  out.push_back(what);
}

}  // namespace

OVN_FUZZ_SEEDS(backlog_lines) {
  Bytes lines;
  texts(lines, {u"Hello<br>there", u"<color/RED>abc</color>def{face=1}", u"[chara_name] met [target_name] x[num]"}, 12);
  line(lines, 1, {0}, {12}, {1});
  line(lines, 2, {1}, {2}, {});
  line(lines, 2, {1}, {100}, {});
  line(lines, 3, {0, 1}, {}, {});
  line(lines, 5, {2, 4, 5}, {0, 1, 1, 2, 3, 0}, {1, 0});
  line(lines, 4, {1}, {}, {});
  move(lines, 5);
  move(lines, 0);
  move(lines, 1);
  move(lines, 1);
  move(lines, 3);
  move(lines, 2);
  move(lines, 4);
  move(lines, 6);

  Bytes capped;
  texts(capped, {u"one\ntwo"}, 70);  // a cue of 70 characters is left out
  line(capped, 1, {0}, {3}, {}, 0xF0);
  move(capped, 5);
  move(capped, 2);
  move(capped, 0);
  return {lines, capped};
}
