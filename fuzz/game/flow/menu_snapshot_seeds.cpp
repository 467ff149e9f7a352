// Seeds of the menu snapshot target: an empty copy; a started gallery
// (heroes with new bond events, events, tracks, items, dresses and skills
// partly new and seen, stages new, seen and cleared); the sample gallery's
// own rows (its story event and both tracks by row, its terms, the item
// database's gallery dresses and install skills, the unlisted ones too),
// unlocked, new and locked, a track listed twice; and values outside
// every range (flags 3 to 255, unknown hero ids, cursors far off).
#include "fuzz/seeds.h"
#include "tests/support/menu_snapshot_writer.h"
#include "tests/support/sample_tree.h"

using ovn::test::MenuSnapshotBytes;
using ovn::test::writeMenuSnapshot;

OVN_FUZZ_SEEDS(menu_snapshot) {
  MenuSnapshotBytes started;
  started.flags = 7;
  started.cursor = 1;
  started.heroes = {{3, 2, {1, 2, 0, 0, 0}, {1, 0, 2, 2}}, {17, 1, {1}, {}}, {5, 0, {}, {}}};
  started.events = {{1, 1, 1}, {2, 1, 0}, {3, 0, 0}};
  started.tracks = {{10, 1, 1}, {11, 0, 1}};
  started.items = {{100, 1}, {101, 2}, {102, 0}};
  started.dresses = {{7, 1}, {8, 2}};
  started.skills = {{9, 2}, {10, 1}, {11, 0}};
  started.stages = {{0x101, 1, -1}, {0x102, 2, 0}, {0x103, 0, -1}};
  MenuSnapshotBytes sampled;
  sampled.flags = 4;
  sampled.events = {{0, 1, 1}};
  sampled.tracks = {{0, 1, 1}, {1, 0, 0}, {1, 1, 1}};
  sampled.items = {{500, 3}, {501, 1}, {502, 0}};
  for (const ovn::test::sample::GalleryDress& dress : ovn::test::sample::kGalleryDresses) {
    sampled.dresses.push_back({static_cast<std::uint16_t>(dress.id), static_cast<std::uint8_t>(dress.id % 4)});
  }
  for (const ovn::test::sample::GallerySkill& skill : ovn::test::sample::kGallerySkills) {
    sampled.skills.push_back({static_cast<std::uint16_t>(skill.id), static_cast<std::uint8_t>(skill.id % 4)});
  }
  MenuSnapshotBytes wild = started;
  wild.flags = 0xFF;
  wild.cursor = -32768;
  wild.heroes = {{-128, 0xFF, {9, 255, 3, 1, 7}, {255, 3, 9}}, {127, 3, {}, {}}};
  wild.events.assign(70, {0xFFFF, 0xFF, 0xFF});
  wild.stages = {{0, 1, 3}, {0, 255, -128}, {0xFFFF, 2, 127}};
  return {writeMenuSnapshot({}), writeMenuSnapshot(started), writeMenuSnapshot(sampled), writeMenuSnapshot(wild)};
}
