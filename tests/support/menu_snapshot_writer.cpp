/*
 * Appends a snapshot field by field to one growing byte vector, so the statement order in
 * writeMenuSnapshot is the format. putList writes a list's count and passes its entries to a
 * lambda that appends their fields one by one, which keeps struct padding out of the bytes.
 */
#include "tests/support/menu_snapshot_writer.h"

#include <algorithm>

namespace ovn::test {
namespace {

// Shifts give the low byte first on any host. The cursor arrives cast to unsigned with its bits
// kept, so -2 goes out as FE FF.
void put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The clamped count also bounds the loop, so 300 entries give a count byte of 255 followed by
// exactly 255 entries.
template <class T, class Write>
void putList(std::vector<std::uint8_t>& out, const std::vector<T>& list, Write write) {
  const std::size_t count = std::min<std::size_t>(list.size(), 255);
  out.push_back(static_cast<std::uint8_t>(count));
  for (std::size_t i = 0; i < count; ++i) write(list[i]);
}

}  // namespace

std::vector<std::uint8_t> writeMenuSnapshot(const MenuSnapshotBytes& snapshot) {
  std::vector<std::uint8_t> out;
  out.push_back(snapshot.flags);
  put16(out, static_cast<std::uint16_t>(snapshot.cursor));
  putList(out, snapshot.heroes, [&](const MenuSnapshotHero& hero) {
    out.push_back(static_cast<std::uint8_t>(hero.id));
    out.push_back(hero.unlocked);
    out.insert(out.end(), std::begin(hero.talks), std::end(hero.talks));
    out.insert(out.end(), std::begin(hero.lines), std::end(hero.lines));
  });
  // Both lists share one entry layout, so only their order tells them apart.
  for (const std::vector<MenuSnapshotNamed>* list : {&snapshot.events, &snapshot.tracks}) {
    putList(out, *list, [&](const MenuSnapshotNamed& entry) {
      put16(out, entry.id);
      out.push_back(entry.unlocked);
      out.push_back(entry.isNew);
    });
  }
  for (const std::vector<MenuSnapshotState>* list : {&snapshot.items, &snapshot.dresses, &snapshot.skills}) {
    putList(out, *list, [&](const MenuSnapshotState& entry) {
      put16(out, entry.id);
      out.push_back(entry.state);
    });
  }
  putList(out, snapshot.stages, [&](const MenuSnapshotStage& stage) {
    put16(out, stage.id);
    out.push_back(stage.state);
    out.push_back(static_cast<std::uint8_t>(stage.bestRank));
  });
  return out;
}

}  // namespace ovn::test
