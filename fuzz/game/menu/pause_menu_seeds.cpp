// Seeds of the pause-menu target: both menus with and without a pause
// task, opened, then unit events (added, replaced, given a ratio, removed,
// of unknown keys), side missions, seen tutorials, class names, the
// special attack's start and end and system_stopGame's close and unlock,
// with empty, short and overlong lists.
#include "fuzz/seeds.h"

namespace {

// One scripted message: the code's index in the target's table, a
// category index, four list counts and the list entries (byte-sized
// integers: value + 8 below 0x80, 600 + (byte - 0x80) from 0x80; floats
// as four bytes, bytes as they are).
void message(ovn::fuzz::Seed& seed, std::uint8_t code, std::uint8_t category, std::vector<std::uint8_t> a,
             std::vector<std::uint8_t> b, std::uint8_t floats, std::vector<std::uint8_t> bytes) {
  seed.push_back(1);  // one message this frame
  seed.push_back(code);
  seed.push_back(category);
  seed.push_back(static_cast<std::uint8_t>(a.size()));
  seed.push_back(static_cast<std::uint8_t>(b.size()));
  seed.push_back(floats);
  seed.push_back(static_cast<std::uint8_t>(bytes.size()));
  seed.insert(seed.end(), a.begin(), a.end());
  seed.insert(seed.end(), b.begin(), b.end());
  for (std::uint8_t i = 0; i < floats; ++i) seed.insert(seed.end(), {0, 0, 0x80, 0x3F});
  seed.insert(seed.end(), bytes.begin(), bytes.end());
}

ovn::fuzz::Seed script(std::uint8_t setup) {
  ovn::fuzz::Seed seed{setup};
  seed.push_back(0x10);  // the pause key's request
  seed.insert(seed.end(), {0, 0, 0});
  // Unit events 7 (added), 7 again (replaced), 22 (a ratio), 9 (removed),
  // 22 of an unknown key; the code index of 200097 is 15, category 0xD11 7.
  message(seed, 15, 7, {15, 10, 0, 13}, {0, 18, 9}, 0, {});
  message(seed, 15, 7, {15, 10, 0, 13}, {0, 0x81, 9}, 0, {});
  message(seed, 15, 7, {30, 10, 0, 13}, {}, 1, {});
  message(seed, 15, 7, {17, 10, 0, 13}, {}, 0, {});
  message(seed, 15, 7, {30, 0, 0, 99}, {}, 3, {});
  // Side missions: started, progress, completed; a tutorial seen twice; a
  // class name; the special attack's start and end; system_stopGame.
  message(seed, 11, 2, {9, 11}, {}, 0, {});
  message(seed, 12, 2, {9, 10, 11}, {}, 0, {});
  message(seed, 13, 2, {9, 9}, {}, 0, {});
  message(seed, 19, 7, {}, {59}, 0, {});
  message(seed, 19, 7, {}, {59}, 0, {});
  message(seed, 20, 7, {}, {9}, 0, {});
  message(seed, 8, 3, {8, 8}, {}, 0, {1});
  message(seed, 9, 3, {}, {}, 0, {});
  message(seed, 6, 7, {}, {}, 0, {});
  message(seed, 7, 1, {}, {}, 0, {});
  // Overlong and empty lists of every kind.
  message(seed, 15, 7, std::vector<std::uint8_t>(40, 15), std::vector<std::uint8_t>(40, 200), 40,
          std::vector<std::uint8_t>(40, 1));
  message(seed, 16, 7, {}, {}, 0, {});
  seed.insert(seed.end(), {0x20, 0, 0x10, 0, 0x40});
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(pause_menu) { return {script(0), script(1), script(2), script(7), {0}, {1, 0x41, 0x12}}; }
