// Seeds of the home-base scene's handler: with and without an actor
// manager, the intro's tutorial ended, the doors of rooms 0 to 2 and of no
// room reported, state batches of bounded and overlong counts, placements,
// the pause menu's answers, unlocked tutorials twice, and empty and
// overlong lists.
#include "fuzz/seeds.h"

namespace {

// One scripted message: the code's index in the target's table, the
// category pick (below 0xC0: the code's own), four list counts and the
// list entries (byte-sized integers: value + 8 below 0x80, 100000 + (byte -
// 0x80) from 0x80; floats as four bytes, bytes as they are).
void message(ovn::fuzz::Seed& seed, std::uint8_t code, std::vector<std::uint8_t> a, std::vector<std::uint8_t> b,
             std::uint8_t floats, std::vector<std::uint8_t> bytes) {
  seed.push_back(1);  // one message this frame
  seed.push_back(code);
  seed.push_back(0);  // the code's category
  seed.push_back(static_cast<std::uint8_t>(a.size()));
  seed.push_back(static_cast<std::uint8_t>(b.size()));
  seed.push_back(floats);
  seed.push_back(static_cast<std::uint8_t>(bytes.size()));
  seed.insert(seed.end(), a.begin(), a.end());
  seed.insert(seed.end(), b.begin(), b.end());
  for (std::uint8_t i = 0; i < floats; ++i) seed.insert(seed.end(), {0, 0, 0x80, 0x3F});
  seed.insert(seed.end(), bytes.begin(), bytes.end());
}

// Table indices: 36 0, 37 1, 38 2, 39 3, 100014 4, 100050 5, 180016 6,
// 180118 7, 220120 8.
ovn::fuzz::Seed script(std::uint8_t setup) {
  ovn::fuzz::Seed seed{setup};
  message(seed, 4, {}, {59}, 0, {});                 // the intro's tutorial ends
  message(seed, 5, {}, {9}, 0, {1});                  // room 1: near
  message(seed, 5, {}, {8}, 0, {0});                  // room 0: away
  message(seed, 5, {}, {11}, 0, {1});                 // room 3: none
  message(seed, 5, {}, {0x7F}, 0, {1});               // room 119
  message(seed, 5, {}, {}, 0, {});                    // no room, no flag
  seed.insert(seed.end(), {0x04, 2, 9, 8, 0, 20, 30, 10, 0, 0});  // a batch of two
  message(seed, 7, {}, {8, 10}, 0, {});               // buffer 0, 2 rows
  message(seed, 7, {}, {8, 0xEF}, 0, {});             // an overlong count
  message(seed, 7, {}, {15, 9}, 0, {});               // buffer 7
  message(seed, 7, {}, {8, 0}, 0, {});                // a negative count
  message(seed, 7, {}, {}, 0, {});
  seed.insert(seed.end(), {0x10});                    // decide
  message(seed, 6, {8}, {}, 0, {});                   // a placement
  message(seed, 2, {}, {}, 0, {});                    // the pause opened
  message(seed, 3, {}, {}, 0, {});                    // and closed
  message(seed, 1, {}, {}, 0, {});                    // refused
  message(seed, 8, {}, {60}, 0, {});                  // tutorial 52 unlocked, twice
  message(seed, 8, {}, {60}, 0, {});
  seed.insert(seed.end(), {0x40, 0x20, 0});           // a page closed, the pause asked
  message(seed, 7, std::vector<std::uint8_t>(40, 9), std::vector<std::uint8_t>(40, 0xF0), 40,
          std::vector<std::uint8_t>(40, 1));
  return seed;
}

}  // namespace

OVN_FUZZ_SEEDS(basecamp_scene) { return {script(0), script(1), script(5), {0}, {1, 0x14, 3, 0, 0, 0, 0}}; }
