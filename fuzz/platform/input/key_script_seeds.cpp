// Seeds of key_script: a title-to-battle script with comments, presses,
// held keys and mouse buttons; "\r\n" line ends and tabs; presses that
// reach past later lines; waits for printed steps; and scripts the reader
// refuses (a frame going back, an unknown key, a bad press count, a wait
// without its step); the pad's plug, buttons and sticks, and a stick past
// its range.

#include <string>

#include "fuzz/seeds.h"
#include "tests/support/key_script_writer.h"

OVN_FUZZ_SEEDS(key_script) {
  using ovn::test::KeyScriptText;
  auto seed = [](const std::string& text) { return ovn::fuzz::Seed(text.begin(), text.end()); };
  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(seed(KeyScriptText()
                           .comment("the title: skip the movie, new game")
                           .press(480, "Enter")
                           .press(600, "Enter", 2, 30)
                           .comment("the battle: walk, attack")
                           .down(900, "W")
                           .down(905, "D")
                           .up(960, "W")
                           .up(960, "D")
                           .press(970, "MouseLeft", 40, 6)
                           .press(1300, "Space")
                           .press(1400, "Down")
                           .text()));
  seeds.push_back(seed("# dos\r\n\t10\tUp\tpress 3 5\r\n12 Down down\r\n30 down UP\r\n"));
  seeds.push_back(seed(KeyScriptText()
                           .press(240, "Enter")
                           .line("wait sequence: Main Menu")
                           .press(110, "Enter", 3, 20)
                           .line("  WAIT\tsave prompt: question  # the chain's end")
                           .press(5, "Down")
                           .text()));
  seeds.push_back(seed("10 Enter press\nwait  \n5 Enter press\n"));
  seeds.push_back(seed(KeyScriptText().down(20, "Enter").up(10, "Enter").text()));
  seeds.push_back(seed(KeyScriptText().down(1, "Return").text()));
  seeds.push_back(seed(KeyScriptText().line("5 F1 press 0").line("6 Escape press 2 1").text()));
  seeds.push_back(seed(KeyScriptText()
                           .line("0 pad plug")
                           .press(30, "PadCircle", 2, 10)
                           .line("40 PadLeftStick -100 60")
                           .down(41, "PadL2")
                           .line("50 PadRightStick 0 0")
                           .line("60 pad unplug")
                           .line("61 PadLeftStick 101 0")
                           .text()));
  return seeds;
}
