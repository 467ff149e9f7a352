#pragma once
// The byte form of a main-menu save-data copy that the menu snapshot fuzz
// target reads (fuzz/game/flow/menu_snapshot_fuzz.cpp): a flag byte (bits
// 0 to 2: the another-battle, multiplayer and gallery flags), the
// another-battle cursor (signed 16 bits, little-endian), then seven lists,
// each a count byte and its entries: heroes (id as a signed byte, unlock
// byte, five bond-level bytes, ten bond-variant bytes), story events and
// tracks (16-bit id, unlock byte, new byte), encyclopedia items, dresses
// and install skills (16-bit id, state byte), another-battle stages
// (16-bit id, state byte, best rank as a signed byte).

#include <cstdint>
#include <vector>

namespace ovn::test {

struct MenuSnapshotHero {
  std::int8_t id = -1;
  std::uint8_t unlocked = 0;
  std::uint8_t talks[5] = {};
  std::uint8_t lines[10] = {};
};
struct MenuSnapshotNamed {
  std::uint16_t id = 0;
  std::uint8_t unlocked = 0;
  std::uint8_t isNew = 0;
};
struct MenuSnapshotState {
  std::uint16_t id = 0;
  std::uint8_t state = 0;
};
struct MenuSnapshotStage {
  std::uint16_t id = 0;
  std::uint8_t state = 0;
  std::int8_t bestRank = -1;
};
struct MenuSnapshotBytes {
  std::uint8_t flags = 0;
  std::int16_t cursor = 0;
  std::vector<MenuSnapshotHero> heroes;
  std::vector<MenuSnapshotNamed> events;
  std::vector<MenuSnapshotNamed> tracks;
  std::vector<MenuSnapshotState> items;
  std::vector<MenuSnapshotState> dresses;
  std::vector<MenuSnapshotState> skills;
  std::vector<MenuSnapshotStage> stages;
};

// Lists longer than 255 entries are cut to 255.
std::vector<std::uint8_t> writeMenuSnapshot(const MenuSnapshotBytes& snapshot);

}  // namespace ovn::test
