// Seeds of the boss motion-event target: for each form and each state of its
// list, an ordinary script and a hostile one (written for nine states, so
// states added to the list have theirs).
#include "fuzz/seeds.h"
#include "tests/support/boss_robo_motion_script_writer.h"

OVN_FUZZ_SEEDS(boss_robo_motion_events) { return ovn::test::sampleBossRoboMotionScripts(9); }
