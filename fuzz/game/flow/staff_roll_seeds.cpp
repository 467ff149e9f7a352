// Seeds of the staff roll target: a roll with text, spacer and picture
// cells and every event kind; an empty roll; and a copy cut inside its
// events.
#include "fuzz/seeds.h"
#include "tests/support/staff_roll_writer.h"

OVN_FUZZ_SEEDS(staff_roll) {
  using ovn::test::StaffRollCell;
  ovn::test::StaffRollFileSpec spec;
  spec.rows = {{StaffRollCell{20, 0xFFFFFF, 1, 1, u"Director"}, StaffRollCell{20, 0xFF8000, 2, 1, u"Name"}},
               {},
               {StaffRollCell{40, 0, 0, 3, u"ui_staff_logo"}, {}, {}, StaffRollCell{0, 0, 0, 2, u""}}};
  spec.events = {{0, 0.0f, "BGM_STAFFROLL"}, {1, 1.0f, "ui_staff_a"}, {2, 2.0f, ""}, {3, 3.0f, ""}};
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(spec.bytes());
  seeds.push_back(ovn::test::StaffRollFileSpec{}.bytes());
  ovn::fuzz::Seed cut = spec.bytes();
  cut.resize(cut.size() - 20);
  seeds.push_back(cut);
  return seeds;
}
