// Seeds of event2d_text_keys: the family's keys in each mode with a male
// and a female player in form T and a boss, a text id that is a stray
// format ("FZ_%s%n"), keys one past their buffers, slots 99 wide, five answers with the
// second nil, and 220101 into the information.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/seeds.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A key step: op (0 compose, 1 look up; bit 4 boss, bit 5 female), player,
// form, the id (alphabet indices of "FZ_A%sdn0379fmTB/"), the mode.
void key(Bytes& out, std::uint8_t op, std::int8_t player, std::uint8_t form, const std::string& id, std::uint8_t mode) {
  static const std::string kAlphabet = "FZ_A%sdn0379fmTB/";
  out.push_back(op);
  out.push_back(static_cast<std::uint8_t>(player));
  out.push_back(form);
  out.push_back(static_cast<std::uint8_t>(id.size()));
  for (char c : id) out.push_back(static_cast<std::uint8_t>(kAlphabet.find(c)));
  out.push_back(mode);
}

}  // namespace

OVN_FUZZ_SEEDS(event2d_text_keys) {
  Bytes keys;
  key(keys, 0, 1, 0, "FZ_A_m01", 0);
  key(keys, 0x20, 2, 1, "FZ_A_m01", 0);
  key(keys, 0x10, 1, 0, "FZ_A", 4);
  key(keys, 1, 7, 0, "FZ_%d_%d", 2);
  key(keys, 1, 7, 0, "FZ_%s%n", 0);
  for (std::uint8_t mode = 0; mode < 6; ++mode) key(keys, 0, 3, 0, "FZ_%s%n", mode);
  key(keys, 1, 7, 0, std::string(63, 'A') + "Z", 0);
  key(keys, 1, 7, 0, "%d" + std::string(62, 'A'), 1);
  // A slot as wide as its buffer: the padding must stop at the buffer.
  key(keys, 1, 7, 0, "FZ_%99d", 1);
  key(keys, 1, -7, 0, "FZ_%099d%s", 1);

  Bytes answers{0x42, 5};
  for (const std::string& answer : {std::string("FZ_A/ev_a"), std::string("FZ_B/ev_b"), std::string("plain"),
                                    std::string("/"), std::string("FZ_A//ev")}) {
    static const std::string kAlphabet = "FZ_A%sdn0379fmTB/";
    answers.push_back(static_cast<std::uint8_t>(answer.size()));
    for (char c : answer) {
      const std::size_t at = kAlphabet.find(c);
      answers.push_back(static_cast<std::uint8_t>(at == std::string::npos ? 0xC0 | c : at));
    }
  }
  Bytes messages{0x23, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x03, 0, 0, 0, 0, 7, 0, 0, 0};
  return {keys, answers, messages};
}
