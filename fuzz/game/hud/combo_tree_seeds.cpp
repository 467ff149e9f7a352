// Seeds of the combo tree target: a branching combo (A A B A), a combo
// of the other kind, one that starts with B, and one that branches at
// every step.
#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(combo_tree) {
  return {{0, 'A', 'A', 'B', 'A', 0, 0, 0, 0},
          {1, 'A', 'A', 0, 0, 0, 0, 0, 0, 0, 'B', 'A', 0, 0, 0, 0, 0, 0},
          {0, 'A', 'B', 'B', 'B', 'B', 'B', 'B', 'B', 0, 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'},
          {0, 'C', 'A', 0, 'A', 'B', 'x', 'A', 'B'}};
}
