// Seeds of event_actor: the factory's cases as op sequences: the player
// made twice and released to 0, a spawned mob released and made again in
// one frame, three actors with the middle one collected, a release below
// 0, characters removed under their actors, the actors' operations, and
// the gadget, team and D2a actors' operations.
#include <cstdint>
#include <vector>

#include "fuzz/seeds.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Names: 0 PLAYER, 1 HERO, 2 ENEMY, 3 MOB, 4 the event player mob, 5 SPAWN,
// 6 NOBODY, 7 the empty name, 8 DOORS (the gadget group). Kinds are indices of the target's kind list (0, 1, 2 ... 14 at
// 14). Indices are stored + 1.
void create(Bytes& out, int kind, int name, int index) {
  out.insert(out.end(), {0, static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(name),
                         static_cast<std::uint8_t>(index + 1), 0});
}
void release(Bytes& out, int kind, int name, int index) {
  out.insert(out.end(), {2, static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(name),
                         static_cast<std::uint8_t>(index + 1)});
}
void update(Bytes& out) { out.insert(out.end(), {4, 2}); }
// Camera ops: 15 makes the camera controller, 0 setup, 1 finish, 2 update,
// 3 eye, 8 hand-shake, 9 follow an entry, 11 an area target.
void camera(Bytes& out, std::initializer_list<std::uint8_t> op) {
  out.push_back(10);
  out.insert(out.end(), op);
}
void operation(Bytes& out, int entry, std::initializer_list<std::uint8_t> op) {
  out.insert(out.end(), {8, static_cast<std::uint8_t>(entry)});
  out.insert(out.end(), op);
}
// A gadget, team or D2a operation: op, then a value byte (value - 3 after
// % 8) and the op's own bytes.
void kindOperation(Bytes& out, int entry, std::initializer_list<std::uint8_t> op) {
  out.insert(out.end(), {9, 1, static_cast<std::uint8_t>(entry)});
  out.insert(out.end(), op);
}
void removeGadget(Bytes& out, int gadget) { out.insert(out.end(), {9, 0, static_cast<std::uint8_t>(gadget)}); }

}  // namespace

OVN_FUZZ_SEEDS(event_actor) {
  Bytes player;
  create(player, 0, 0, 3);
  create(player, 0, 0, 5);
  update(player);
  release(player, 0, 0, -1);
  release(player, 0, 0, -1);
  release(player, 0, 0, -1);  // below 0
  update(player);

  Bytes spawn;
  create(spawn, 2, 5, 5);
  update(spawn);
  release(spawn, 2, 5, -1);
  create(spawn, 2, 5, 5);
  update(spawn);
  spawn.insert(spawn.end(), {7, 2});  // the mob "MOB" goes
  update(spawn);

  Bytes three;
  create(three, 1, 1, 0);
  create(three, 1, 2, 0);
  create(three, 14, 3, 0);
  create(three, 6, 0, 0);
  create(three, 11, 0, 0);
  release(three, 1, 2, 0);
  update(three);
  three.insert(three.end(), {5, 1});
  three.insert(three.end(), {6, 0, 6, 2, 6, 5, 6, 13});

  Bytes operations;
  create(operations, 0, 1, 0);
  create(operations, 1, 2, 0);
  update(operations);
  operation(operations, 0, {0, 8, 0, 16, 0});
  operation(operations, 0, {1, 0, 90, 0, 0});
  operation(operations, 0, {6, 0, 0, 0, 0, 0, 16, 12, 8});
  update(operations);
  operation(operations, 1, {11, 1, 1, 0, 0, 8, 0});
  operation(operations, 1, {13, 0});
  operation(operations, 0, {14, 1, 8, 0, 0, 0, 1});
  operation(operations, 0, {8, 1});
  update(operations);
  operations.insert(operations.end(), {7, 0});
  operation(operations, 0, {10, 8, 8, 8, 1, 1});
  update(operations);
  Bytes cameraOps;
  create(cameraOps, 1, 1, 0);
  camera(cameraOps, {0});         // no controller: refused
  camera(cameraOps, {15});        // the controller
  camera(cameraOps, {0});         // view 0 taken
  camera(cameraOps, {17, 1});     // interpolation 0
  camera(cameraOps, {3, 0, 0, 80, 8});
  camera(cameraOps, {8, 1, 8, 8, 8});
  camera(cameraOps, {2, 2});
  camera(cameraOps, {9, 1});      // follow the hero, every frame
  camera(cameraOps, {11, 6});     // an unknown area
  camera(cameraOps, {16, 1, 8, 8});
  camera(cameraOps, {2, 2});
  camera(cameraOps, {1});
  camera(cameraOps, {15});        // the controller goes under the camera
  camera(cameraOps, {1});
  camera(cameraOps, {15});
  camera(cameraOps, {0});
  camera(cameraOps, {19});
  Bytes kinds;
  create(kinds, 3, 8, 0);   // the first gadget of DOORS
  create(kinds, 3, 8, 5);   // none at index 5
  create(kinds, 10, 5, 0);  // a team
  create(kinds, 12, 7, 0);  // a layout without a name
  create(kinds, 12, 6, 0);  // a layout that cannot load
  kindOperation(kinds, 2, {0, 5});  // 6 members
  update(kinds);
  update(kinds);
  kindOperation(kinds, 0, {0, 7});  // situation 4
  kindOperation(kinds, 0, {1, 2, 0xF8});  // motion at speed -1
  kindOperation(kinds, 0, {7, 0});
  kindOperation(kinds, 2, {1, 4, 16, 8, 0, 8});
  kindOperation(kinds, 2, {3, 4});
  kindOperation(kinds, 2, {4, 3});
  kindOperation(kinds, 3, {0, 4, 2});  // the long label
  removeGadget(kinds, 0);
  kindOperation(kinds, 0, {6, 1, 8, 8, 8});
  update(kinds);
  release(kinds, 10, 5, 0);
  update(kinds);
  return {player, spawn, three, operations, cameraOps, kinds};
}
