// Key scripts: what the reader refuses (naming the line), what a script
// turns into, and its events reaching the board's keyboard and mouse by
// frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/key_script.h"
#include "platform/input/virtual_board.h"
#include "tests/support/key_script_writer.h"
#include "tests/support/temp_directory.h"

namespace platform::input {
namespace {

using Event = KeyScript::Event;
using Target = KeyScript::Target;

// DirectInput scan codes. Keys of the extended block carry 0x80 on top of the base code, so the up
// arrow is 0x48 + 0x80 = 0xC8.
constexpr std::uint8_t kEnter = 0x1C;
constexpr std::uint8_t kUp = 0xC8;
constexpr std::uint8_t kW = 0x11;

TEST(KeyScriptReader, BadScriptsAreRefusedWholeWithTheirLine) {
  // The text is a std::string because one row contains a zero byte. That row passes its length,
  // 14, since a plain literal would end at the zero and read as "10 Enter".
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"10 Enter", "line 1: wants FRAME KEY STATE"},
      {"\n# a comment\n10 Enter sideways\n", "line 3: the state is none of down, up, press"},
      {"-1 Enter down", "line 1: the frame is not a number from 0 to 2147483647"},
      {"2147483648 Enter down", "line 1: the frame is not a number from 0 to 2147483647"},
      {"1e3 Enter down", "line 1: the frame is not a number from 0 to 2147483647"},
      {"20 Enter down\n10 Enter up", "line 2: the frame goes back (10 after 20)"},
      {"10 Return down", "line 1: no key is named \"Return\""},
      {"10 Enter down now", "line 1: too many fields"},
      {"10 Enter press 1 2 3", "line 1: too many fields"},
      {"10 Enter press 0", "line 1: the press count is not a number from 1 to 1048576"},
      {"10 Enter press 1048577", "line 1: the press count is not a number from 1 to 1048576"},
      {"10 Enter press x", "line 1: the press count is not a number from 1 to 1048576"},
      {"10 Enter press 3 1", "line 1: the press spacing is not a number from 2 to 2147483647"},
      {"10 Enter press 2 y", "line 1: the press spacing is not a number from 2 to 2147483647"},
      {"2147483647 Enter press", "line 1: presses past frame 2147483647"},
      {"10 Enter press 2 2147483647", "line 1: presses past frame 2147483647"},
      {"10 Enter press 524288\n20 Enter down", "line 2: more than 1048576 events"},
      {"10 Enter\x01 down", "line 1: holds a control character"},
      {std::string("10 Enter\0 down", 14), "line 1: holds a control character"},
      {"10 Enter down\n" + std::string(257, ' '), "line 2: longer than 256 bytes"},
      {std::string(KeyScript::kMaxFileBytes + 1, '\n'), "larger than 1048576 bytes"},
      {"10 Enter down\nwait \t # no step", "line 2: wants wait STEP"},
      {"wait title: movie\n20 Enter down\n10 Enter up", "line 3: the frame goes back (10 after 20)"},
      {"waiting 10 Enter down", "line 1: the frame is not a number from 0 to 2147483647"},
      {"10 type", "line 1: wants FRAME KEY STATE"},
      {"10 type ab cd", "line 1: too many fields"},
      {"10 type a\xC3\xA9", "line 1: types a character outside printable ASCII"},
      {"10 pad in", "line 1: the pad is neither plugged nor unplugged"},
      {"10 pad plug now", "line 1: too many fields"},
      {"10 PadLeftStick 0", "line 1: wants FRAME PadLeftStick X Y"},
      {"10 PadRightStick 0 0 0", "line 1: wants FRAME PadRightStick X Y"},
      {"10 PadLeftStick 101 0", "line 1: a stick's position is not a number from -100 to 100"},
      {"10 PadLeftStick 0 -", "line 1: a stick's position is not a number from -100 to 100"},
      {"10 PadLeftStick +5 0", "line 1: a stick's position is not a number from -100 to 100"},
      {"10 PadCross plug", "line 1: the state is none of down, up, press"},
      {"10 PadSelect press", "line 1: no key is named \"PadSelect\""},
  };
  for (const Case& c : cases) {
    KeyScript script;
    // Gives the script one event to lose. The error pointer may be null when the caller does not
    // want the text.
    ASSERT_TRUE(script.parse("5 A down", 8, nullptr));
    std::string error;
    EXPECT_FALSE(script.parse(c.text.data(), c.text.size(), &error)) << c.text;
    // The whole message is compared, so changing its wording, its line number or a printed limit
    // in the reader means changing the table as well.
    EXPECT_EQ(error, c.error) << c.text;
    // The script it had stays whole.
    EXPECT_EQ(script.events().size(), 1u) << c.text;
  }
}

TEST(KeyScriptReader, FilesThatAreNoScriptsAreRefused) {
  ovn::test::TempDirectory folder;
  KeyScript script;
  std::string error;
  // A folder can be opened but is no regular file, and it gets the same message as a path that
  // does not exist.
  EXPECT_FALSE(script.readFile(folder.path().c_str(), &error));
  EXPECT_EQ(error, "cannot be read (or is no regular file)");
  EXPECT_FALSE(script.readFile((folder.path() + "/missing.replay").c_str(), &error));
  EXPECT_EQ(error, "cannot be read (or is no regular file)");
  // The file is one long line, which would also break the 256 byte limit. The size message shows
  // that the size is checked before the lines are.
  ASSERT_TRUE(folder.writeFile("big.replay", std::string(KeyScript::kMaxFileBytes + 1, '#')));
  EXPECT_FALSE(script.readFile((folder.path() + "/big.replay").c_str(), &error));
  EXPECT_EQ(error, "is larger than 1048576 bytes");
  ASSERT_TRUE(folder.writeFile("bad.replay", "1 Enter down\r\n0 Enter up\r\n"));
  EXPECT_FALSE(script.readFile((folder.path() + "/bad.replay").c_str(), &error));
  EXPECT_EQ(error, "line 2: the frame goes back (0 after 1)");
  ASSERT_TRUE(folder.writeFile("good.replay", "# title\r\n1 enter down\r\n"));
  EXPECT_TRUE(script.readFile((folder.path() + "/good.replay").c_str(), &error)) << error;
  // The script survived the refusals above and now holds just the new file's event. The key name
  // is matched without regard to case.
  EXPECT_EQ(script.events(), (std::vector<Event>{{1, Target::kKey, kEnter, true}}));
}

TEST(KeyScriptReader, LinesBecomeEventsInFrameThenLineOrder) {
  // A press reaches past the next line; within one frame the later line
  // comes last, so it wins.
  const std::string text = ovn::test::KeyScriptText()
                               .comment("the title")
                               .press(10, "Enter", 3, 4)
                               .down(11, "w")
                               .up(15, "W")
                               .line("\t15   up\tpress  # the cursor")
                               .up(18, "MouseLeft")
                               .text();
  KeyScript script;
  std::string error;
  ASSERT_TRUE(script.parse(text.data(), text.size(), &error)) << error;
  // Three Enter presses spaced 4 apart from frame 10 go down on 10, 14 and 18 and up one frame
  // later, on 11, 15 and 19. They interleave with the later lines by frame. On frame 15 three
  // lines meet, and their events stand in line order: Enter up, W up, Up down. A press without a
  // count is a single one, so Up is released on 16.
  const std::vector<Event> expected = {
      {10, Target::kKey, kEnter, true},  {11, Target::kKey, kEnter, false},
      {11, Target::kKey, kW, true},      {14, Target::kKey, kEnter, true},
      {15, Target::kKey, kEnter, false}, {15, Target::kKey, kW, false},
      {15, Target::kKey, kUp, true},     {16, Target::kKey, kUp, false},
      {18, Target::kKey, kEnter, true},  {18, Target::kMouseButton, 0, false},
      {19, Target::kKey, kEnter, false},
  };
  EXPECT_EQ(script.events(), expected);
  // An empty text is a valid script with no events, and a successful parse replaces the events of
  // the one before.
  EXPECT_TRUE(script.parse("", 0, &error));
  EXPECT_TRUE(script.events().empty());
}

TEST(KeyScriptReader, PadLinesPlugThePadPressItsButtonsAndHoldItsSticks) {
  const std::string text =
      "0 pad plug\n5 padcross press\n6 PadLeftStick -100 35\n6 PadUp down\n9 PadRightStick 0 -7\n"
      "9 PadUp up\n12 pad unplug\n";
  KeyScript script;
  std::string error;
  ASSERT_TRUE(script.parse(text.data(), text.size(), &error)) << error;
  // For a stick the code picks the side, 0 for left and 1 for right, and the position travels in x
  // and y. The down flag is true although nothing is pressed, and it takes part in the comparison.
  Event leftStick{6, Target::kPadStick, 0, true};
  leftStick.x = -100;
  leftStick.y = 35;
  Event rightStick{9, Target::kPadStick, 1, true};
  // x is left at its default, which has to equal the 0 written in the script line.
  rightStick.y = -7;
  // The press of the cross on frame 5 releases on frame 6. That release comes ahead of the stick
  // and PadUp events of the same frame because its line stands higher in the script.
  const std::vector<Event> expected = {
      {0, Target::kPad, 0, true},
      {5, Target::kPadButton, platform::input::ScriptPad::kCross, true},
      {6, Target::kPadButton, platform::input::ScriptPad::kCross, false},
      leftStick,
      {6, Target::kPadButton, platform::input::ScriptPad::kUp, true},
      rightStick,
      {9, Target::kPadButton, platform::input::ScriptPad::kUp, false},
      {12, Target::kPad, 0, false},
  };
  EXPECT_EQ(script.events(), expected);
  // The lookup also works from code to name and gives the name in its mixed case spelling,
  // whatever case scripts use.
  EXPECT_EQ(KeyScript::nameOfKey({Target::kPadButton, platform::input::ScriptPad::kTriangle}), "PadTriangle");
}

TEST(KeyScriptReader, AWaitStartsItsOwnFrameCountForTheLinesBelowIt) {
  // The press before the first wait reaches past it; the second wait's
  // frames start from 0 again, below the first's.
  const std::string text = ovn::test::KeyScriptText()
                               .press(10, "Enter", 2, 30)
                               .line("  WAIT   sequence: Main Menu  # the menu is up")
                               .press(40, "Up")
                               .line("wait\tsave prompt: question")
                               .down(5, "W")
                               .up(5, "W")
                               .text();
  KeyScript script;
  std::string error;
  ASSERT_TRUE(script.parse(text.data(), text.size(), &error)) << error;
  // The word wait is matched without regard to case, but the step keeps its own case and inner
  // spaces. The blanks and the comment after it are cut off.
  EXPECT_EQ(script.waits(), (std::vector<std::string>{"sequence: Main Menu", "save prompt: question"}));
  // The last field is how many waits stand above the line, and events sort by it before they sort
  // by frame. Enter on frame 41 of section 0 therefore precedes Up on frame 40 of section 1, and W
  // on frame 5 of section 2 comes last. W's down and up share a frame and keep their line order.
  const std::vector<Event> expected = {
      {10, Target::kKey, kEnter, true, 0}, {11, Target::kKey, kEnter, false, 0}, {40, Target::kKey, kEnter, true, 0},
      {41, Target::kKey, kEnter, false, 0}, {40, Target::kKey, kUp, true, 1},    {41, Target::kKey, kUp, false, 1},
      {5, Target::kKey, kW, true, 2},       {5, Target::kKey, kW, false, 2},
  };
  EXPECT_EQ(script.events(), expected);
}

// Typed characters, in their order, where the sink sends them.
std::string typedText;
// The sink is handed over as a plain function address with no object beside it, so the characters
// go to a variable outside the test.
void typeInto(char character) { typedText.push_back(character); }

TEST(KeyScriptReader, ATypedTextGoesToTheSinkOnItsFrameAfterItsWait) {
  const std::string text = "2 TYPE Room-1!\n4 A down\nwait menu: open\n1 type ok\n";
  KeyScript script;
  std::string error;
  ASSERT_TRUE(script.parse(text.data(), text.size(), &error)) << error;
  // Seven characters of "Room-1!", one event for the A key and two characters of "ok" make ten.
  // Each typed character is an event of its own, all on the line's frame, and keeps its case.
  ASSERT_EQ(script.events().size(), 10u);
  EXPECT_EQ(script.events()[0], (Event{2, Target::kCharacter, 'R', true, 0}));
  EXPECT_EQ(script.events()[9], (Event{1, Target::kCharacter, 'k', true, 1}));
  // The variable outlives the test, so a repeated run in the same process would otherwise start
  // with the old text.
  typedText.clear();
  script.apply(1);  // no sink yet, and nothing due
  script.setCharacterSink(&typeInto);
  // Frame 2 is never applied by itself. Frame 3 catches up with it and sends all seven characters
  // in order.
  script.apply(3);
  EXPECT_EQ(typedText, "Room-1!");
  // Printed on frame 5, the step makes frame 6 the frame 0 of the lines below it. "ok" stands on
  // frame 1 and so is due on frame 7, not on 6.
  script.notePrinted("menu: open", 5);
  script.apply(6);
  EXPECT_EQ(typedText, "Room-1!");
  script.apply(7);
  EXPECT_EQ(typedText, "Room-1!ok");
  script.setCharacterSink(nullptr);
  // Catching up to frame 6 pressed A, and the script has no line that lets it go. The board is
  // shared by the process, so the key would stay down for whatever reads it next.
  board::releaseAllKeys();
}

TEST(KeyScriptReader, NamesGiveTheDisplaysScanCodes) {
  struct Case {
    const char* name;
    Target target;
    std::uint8_t code;
  };
  // Codes follow the key's place, not its character: 0 comes after 9 on the top row and is 0x0B.
  // Twin keys differ by 0x80: Keypad4 is 0x4B and the left arrow 0xCB, the main Enter 0x1C and
  // KeypadEnter 0x9C. For the mouse the code is the index of the button.
  const Case cases[] = {
      {"Escape", Target::kKey, 0x01},     {"space", Target::kKey, 0x39},       {"Down", Target::kKey, 0xD0},
      {"LEFT", Target::kKey, 0xCB},       {"Right", Target::kKey, 0xCD},       {"a", Target::kKey, 0x1E},
      {"0", Target::kKey, 0x0B},          {"F12", Target::kKey, 0x58},         {"RightCtrl", Target::kKey, 0x9D},
      {"KeypadEnter", Target::kKey, 0x9C}, {"Keypad4", Target::kKey, 0x4B},    {"PageDown", Target::kKey, 0xD1},
      {"MouseRight", Target::kMouseButton, 1}, {"mousemiddle", Target::kMouseButton, 2},
  };
  for (const Case& c : cases) {
    KeyScript::KeyName key;
    ASSERT_TRUE(KeyScript::keyOfName(c.name, std::char_traits<char>::length(c.name), &key)) << c.name;
    EXPECT_EQ(key.target, c.target) << c.name;
    EXPECT_EQ(key.code, c.code) << c.name;
  }
  KeyScript::KeyName key;
  // Bare beginnings such as "Mouse" and "Keypad" must not match a longer name, nor may an empty
  // name match anything.
  for (const char* name : {"", "AB", "F13", "Mouse", "Keypad", "!"}) {
    EXPECT_FALSE(KeyScript::keyOfName(name, std::char_traits<char>::length(name), &key)) << name;
  }
}

// The board as the engine reads it: the system keyboard and mouse.
class KeyScriptOnTheBoard : public ::testing::Test {
protected:
  // The board is cleared before the devices exist, so keys held by an earlier test cannot appear
  // in the first state read.
  void SetUp() override {
    board::reset();
    input_ = directInputCreate(0x0800);
    ASSERT_NE(input_, nullptr);
    keyboard_ = open(SystemDevice::kKeyboard, DataFormat::kKeyboard);
    mouse_ = open(SystemDevice::kMouse, DataFormat::kMouse);
  }
  // The devices go before the input object that created them, and the board is cleared last, for
  // the tests that follow.
  void TearDown() override {
    if (keyboard_) release(keyboard_);
    if (mouse_) release(mouse_);
    release(input_);
    board::reset();
  }
  // The data format and the cooperative level have to be set before acquire, as DirectInput
  // refuses to change them on an acquired device. Background access is asked for because there is
  // no window that could have the focus. The checks are EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  Device* open(SystemDevice kind, DataFormat format) {
    Device* device = createSystemDevice(input_, kind);
    EXPECT_EQ(setDataFormat(device, format), Result::kOk);
    EXPECT_EQ(setCooperativeLevel(device, nullptr, kCooperativeNonExclusive | kCooperativeBackground), Result::kOk);
    EXPECT_EQ(acquire(device), Result::kOk);
    return device;
  }
  // Reads the full key table the way a game would, so these tests see what arrives at the device
  // and not what the script believes it sent. The high bit of a key's byte says it is down.
  bool keyDown(std::uint8_t scanCode) {
    std::uint8_t keys[kKeyboardStateSize] = {};
    EXPECT_EQ(getState(keyboard_, sizeof keys, keys), Result::kOk);
    return keys[scanCode] & 0x80;
  }
  bool buttonDown(std::uint32_t button) {
    MouseState state;
    EXPECT_EQ(getState(mouse_, sizeof state, &state), Result::kOk);
    return state.buttons[button] & 0x80;
  }

  DirectInput* input_ = nullptr;
  Device* keyboard_ = nullptr;
  Device* mouse_ = nullptr;
};

TEST_F(KeyScriptOnTheBoard, EachFrameGetsItsEventsAndAMissedFrameCatchesUp) {
  // Enter's press on frame 2 brings its release on frame 3, the same frame that pushes the mouse
  // button, so one apply has to carry out both.
  const std::string text = ovn::test::KeyScriptText().press(2, "Enter").down(3, "MouseLeft").up(6, "MouseLeft").text();
  KeyScript script;
  ASSERT_TRUE(script.parse(text.data(), text.size(), nullptr));
  script.apply(1);
  EXPECT_FALSE(keyDown(kEnter));
  script.apply(2);
  EXPECT_TRUE(keyDown(kEnter));
  script.apply(3);
  EXPECT_FALSE(keyDown(kEnter));
  EXPECT_TRUE(buttonDown(0));
  // Frames 4 to 9 at once: the button's release is not lost.
  script.apply(9);
  EXPECT_FALSE(buttonDown(0));
  // The script remembers how far it has come. Rewinding lets the smaller frame 2 apply again and
  // press Enter a second time.
  script.rewind();
  script.apply(2);
  EXPECT_TRUE(keyDown(kEnter));
}

TEST_F(KeyScriptOnTheBoard, TheLinesUnderAWaitApplyFromTheFrameThatPrintedItsStep) {
  const std::string text = ovn::test::KeyScriptText()
                               .down(0, "MouseLeft")
                               .up(50, "MouseLeft")
                               .line("wait title: menu")
                               .press(0, "Enter")
                               .line("wait stage: start st000")
                               .down(1, "W")
                               .up(20, "W")
                               .text();
  KeyScript script;
  ASSERT_TRUE(script.parse(text.data(), text.size(), nullptr));
  // The lines above the first wait count from the caller's own frame 0 and need no print to start.
  script.apply(0);
  EXPECT_TRUE(buttonDown(0));
  // The second wait's step before the first's, another line and a part of
  // the step meet nothing.
  script.notePrinted("stage: start st000", 3);
  script.notePrinted("title: movie", 4);
  script.notePrinted("title: men", 5);
  // Frame 60 catches up with the button's release on 50. Enter stands on frame 0 under an unmet
  // wait, so it stays up however far the frames run.
  script.apply(60);
  EXPECT_FALSE(buttonDown(0));
  EXPECT_FALSE(keyDown(kEnter));
  EXPECT_EQ(script.waitsMet(), 0u);
  // A wait is met by the first print of its step; the lines below it count
  // from the frame after that print (frame 0 is frame 61), and a second
  // print of the step meets nothing.
  script.notePrinted("title: menu", 60);
  script.notePrinted("title: menu", 61);
  EXPECT_EQ(script.waitsMet(), 1u);
  script.apply(61);
  EXPECT_TRUE(keyDown(kEnter));
  script.apply(62);
  EXPECT_FALSE(keyDown(kEnter));
  // Frame 0 of the second wait is 101, so W's down on 1 is due on 102 and its up on 20 is due on
  // 121. The checks on 101 and 120 look one frame before each.
  script.notePrinted("stage: start st000", 100);
  script.apply(101);
  EXPECT_FALSE(keyDown(kW));
  script.apply(102);
  EXPECT_TRUE(keyDown(kW));
  script.apply(120);
  EXPECT_TRUE(keyDown(kW));
  script.apply(121);
  EXPECT_FALSE(keyDown(kW));
  // Back to the start: no wait is met.
  script.rewind();
  EXPECT_EQ(script.waitsMet(), 0u);
  // Both mouse events, on 0 and 50, are due again and end with the button up. Enter stays up
  // because the prints noted before the rewind no longer count, even at frame 200.
  script.apply(200);
  EXPECT_FALSE(keyDown(kEnter));
  EXPECT_FALSE(buttonDown(0));
}

TEST_F(KeyScriptOnTheBoard, ThePressesAboveAWaitGoOnBesideTheLinesBelowIt) {
  // Up is held from the first wait's step to its frame 30; the second
  // wait's Enter comes in between, and of two events due on one frame the
  // first wait's applies first.
  const std::string text = ovn::test::KeyScriptText()
                               .line("wait a")
                               .down(1, "Up")
                               .up(30, "Up")
                               .down(31, "W")
                               .line("wait b")
                               .down(1, "Enter")
                               .up(26, "W")
                               .text();
  KeyScript script;
  ASSERT_TRUE(script.parse(text.data(), text.size(), nullptr));
  // Step a printed on 10 puts its frame 0 on 11: Up goes down on 12 and up on 41, and W goes down
  // on 42. Step b printed on 15 puts its frame 0 on 16: Enter goes down on 17 and W goes up on 42.
  // Both counts run side by side.
  script.notePrinted("a", 10);
  script.notePrinted("b", 15);
  script.apply(16);
  EXPECT_TRUE(keyDown(kUp));
  EXPECT_FALSE(keyDown(kEnter));
  script.apply(17);
  EXPECT_TRUE(keyDown(kUp));
  EXPECT_TRUE(keyDown(kEnter));
  script.apply(41);
  EXPECT_FALSE(keyDown(kUp));
  // Two W events meet on frame 42. The down from a's lines goes first and the up from b's lines
  // second, which leaves the key up. In the other order it would stay down.
  script.apply(42);
  EXPECT_FALSE(keyDown(kW));
}

}  // namespace
}  // namespace platform::input
