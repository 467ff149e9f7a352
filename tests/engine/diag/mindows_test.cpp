#include "engine/diag/mindows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "tests/support/mindows_reads.h"

namespace ovn {
namespace {

constexpr std::uint64_t kSelect = 0x1, kUp = 0x4, kDown = 0x8, kLeft = 0x10, kRight = 0x20, kR = 0x80;
constexpr std::uint64_t kCross = 0x200, kCircle = 0x800;
constexpr std::uint16_t kShift = 0xF2A, kControl = 0xF1D, kArrowUp = 0xFC8, kArrowRight = 0xFCD;

// The pad layer and keyboard as a test sets them for one update.
class FakeInput final : public MindowsInput {
public:
  bool hasController() override { return controller; }
  void selectActivePad() override {}
  std::int32_t getOwner() override { return owner; }
  void setOwner(std::int32_t value) override { owner = value; }
  std::int32_t getReader() override { return reader; }
  void setReader(std::int32_t value) override { reader = value; }
  std::uint64_t padHeld() override { return held; }
  std::uint64_t padPressed() override { return pressed; }
  std::uint64_t padRepeat() override { return repeat; }
  bool hasKeyboard() override { return keyboard; }
  bool isKeyboardActive() override { return true; }
  bool isKeyHeld(std::uint16_t code) override { return keysHeld.count(code) != 0; }
  bool isKeyPressed(std::uint16_t code) override { return keysPressed.count(code) != 0; }
  bool isKeyRepeated(std::uint16_t code) override { return keysRepeated.count(code) != 0; }

  bool controller = true;
  bool keyboard = true;
  std::int32_t owner = 0;
  std::int32_t reader = 0;
  std::uint64_t held = 0, pressed = 0, repeat = 0;
  std::set<std::uint16_t> keysHeld, keysPressed, keysRepeated;
};

struct Rect {
  float x, y, depth, width, height;
  std::uint32_t colour;
};
struct Text {
  float x, y, depth;
  std::string text;
};
std::vector<std::string> calls;
std::vector<Rect> rects;
std::vector<Text> texts;

void recordLayer(std::int32_t layer) { calls.push_back("layer " + std::to_string(layer)); }
void recordRect(const float* x, const float* y, const float* depth, const float* width, const float* height,
                const std::uint32_t* colour) {
  calls.push_back("rect");
  rects.push_back({*x, *y, *depth, *width, *height, *colour});
}
void recordText(float x, float y, float depth, float, float, const char* text, std::int32_t, std::uint32_t,
                std::int32_t, float, std::int32_t, float, float, std::uint32_t) {
  calls.push_back("text");
  texts.push_back({x, y, depth, text});
}

class MindowsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Mindows::createInstance(true);
    menu_ = Mindows::getInstance();
    Mindows_Helper* helper = Mindows::getHelper();
    helper->setLayer = &recordLayer;
    helper->drawRect = &recordRect;
    helper->drawText = &recordText;
    Mindows::setInput(&input_);
    clear();
  }
  void TearDown() override {
    Mindows::setInput(nullptr);
    Mindows::destroyInstance();
    MindowsFolder::setAllocate(nullptr);
  }
  static void clear() {
    calls.clear();
    rects.clear();
    texts.clear();
  }
  // One update with these pad words (pressed and repeat also held), then
  // everything let go.
  void pad(std::uint64_t pressedBits, std::uint64_t heldBits = 0, std::uint64_t repeatBits = 0) {
    input_.pressed = pressedBits;
    input_.held = heldBits | pressedBits;
    input_.repeat = repeatBits;
    clear();
    menu_->update();
    input_.pressed = input_.held = input_.repeat = 0;
  }
  void open() {
    pad(kSelect, kR);
    ASSERT_TRUE(menu_->isOpen());
  }
  // Int items under the root until the tree shows rows rows (the root's
  // own included).
  void fillRows(std::int32_t rows) {
    while (menu_->getRootFolder()->countRows() < rows) {
      values_.push_back(0);
      menu_->getRootFolder()->addInt(("v" + std::to_string(values_.size())).c_str(), &values_.back(), 0, 9, 1);
    }
  }
  bool drew(const std::string& text) const {
    for (const Text& t : texts) {
      if (t.text == text) return true;
    }
    return false;
  }

  Mindows* menu_ = nullptr;
  FakeInput input_;
  std::deque<std::int32_t> values_;
};

TEST_F(MindowsTest, TheChordOpensAndClosesTheWindowAndTakesThePad) {
  pad(kSelect);  // SELECT without R: nothing
  EXPECT_FALSE(menu_->isOpen());
  EXPECT_TRUE(calls.empty());
  open();
  EXPECT_EQ(input_.owner, 2);
  EXPECT_EQ(input_.reader, 0);  // back to the game's reader after the update
  ASSERT_GE(rects.size(), 2u);
  EXPECT_EQ(calls.front(), "layer 32");
  EXPECT_EQ(calls.back(), "layer 27");
  // The frame around the window, then the window at (1200, 80), 660 x 800.
  EXPECT_EQ(rects[0].x, 1199.0f);
  EXPECT_EQ(rects[0].width, 662.0f);
  EXPECT_EQ(rects[1].x, 1200.0f);
  EXPECT_EQ(rects[1].y, 80.0f);
  EXPECT_EQ(rects[1].width, 660.0f);
  EXPECT_EQ(rects[1].height, 800.0f);
  for (const Rect& r : rects) EXPECT_EQ(r.depth, -11000.0f);
  for (const Text& t : texts) EXPECT_EQ(t.depth, -11000.0f);
  EXPECT_TRUE(drew("-Mindows Root"));

  pad(kSelect, kR);
  EXPECT_FALSE(menu_->isOpen());
  EXPECT_EQ(input_.owner, 0);
  EXPECT_TRUE(calls.empty());  // closed: nothing drawn

  // Without the pad layer the menu neither reads nor draws.
  input_.controller = false;
  pad(kSelect, kR);
  EXPECT_FALSE(menu_->isOpen());
  EXPECT_TRUE(calls.empty());
}

TEST_F(MindowsTest, TheScrollThumbShowsOnlyWhenRowsOverflow) {
  fillRows(10);
  open();
  // Frame, background, cursor highlight: no thumb.
  EXPECT_EQ(rects.size(), 3u);

  fillRows(50);
  menu_->setFirstRow(25);
  menu_->setCursor(25);
  pad(0);
  ASSERT_GE(rects.size(), 3u);
  const Rect& thumb = rects[2];
  EXPECT_FLOAT_EQ(thumb.height, 398.0f);
  EXPECT_FLOAT_EQ(thumb.y - 80.0f, 401.0f);
  EXPECT_FLOAT_EQ(thumb.x, 1200.0f + 660.0f - 20.0f + 1.0f);
}

TEST_F(MindowsTest, UpFromTheFirstRowWrapsToTheLastScrolledToTheBottom) {
  fillRows(50);
  open();
  pad(0, 0, kUp);
  EXPECT_EQ(menu_->cursor(), 49);
  EXPECT_EQ(menu_->firstRow(), 25);  // the last row is the bottom visible one
  pad(0, 0, kDown);
  EXPECT_EQ(menu_->cursor(), 0);
  EXPECT_EQ(menu_->firstRow(), 0);
  pad(0, 0, kDown);
  EXPECT_EQ(menu_->cursor(), 1);
}

TEST_F(MindowsTest, ShiftMovesTheWindowAndControlSizesItButKeepsARow) {
  fillRows(5);
  open();
  input_.keysHeld = {kShift};
  input_.keysRepeated = {kArrowUp};
  pad(0);
  EXPECT_EQ(menu_->position()[1], 76.0f);
  EXPECT_EQ(menu_->cursor(), 0);  // the arrow did not move the cursor
  input_.keysRepeated = {kArrowRight};
  pad(0);
  EXPECT_EQ(menu_->position()[0], 1204.0f);

  input_.keysHeld = {kControl};
  input_.keysRepeated = {kArrowUp};
  for (int i = 0; i < 300; ++i) pad(0);
  EXPECT_EQ(menu_->size()[1], 32.0f);
  EXPECT_EQ(menu_->getEndRow() - menu_->firstRow(), 1);
  input_.keysHeld.clear();
  input_.keysRepeated.clear();
  pad(0, 0, kDown);
  pad(0, 0, kDown);
  EXPECT_EQ(menu_->cursor(), 2);
  EXPECT_EQ(menu_->firstRow(), 2);  // the one row follows the cursor
}

TEST_F(MindowsTest, LeftGoesToTheParentThenClosesItAndRightOpensAgain) {
  MindowsFolder* folder = menu_->getRootFolder()->addFolder("Render");
  bool flag = false;
  folder->addBool("a", &flag);
  folder->addBool("b", &flag);
  open();
  pad(0, 0, kDown);
  pad(0, 0, kRight);  // opens "Render"
  pad(0, 0, kDown);
  pad(0, 0, kDown);  // on "b"
  EXPECT_EQ(menu_->cursor(), 3);
  pad(0, 0, kCircle);
  EXPECT_TRUE(flag);
  pad(0, 0, kLeft);
  EXPECT_EQ(menu_->cursor(), 1);
  EXPECT_TRUE(folder->isOpen());
  pad(0, 0, kLeft);
  EXPECT_FALSE(folder->isOpen());
  EXPECT_TRUE(drew("+Render"));
}

TEST_F(MindowsTest, AFailedFolderAllocationGivesTheTempFolderWhichIsNeverDrawn) {
  MindowsFolder::setAllocate([](std::uint64_t, const char*) -> void* { return nullptr; });
  MindowsFolder* folder = menu_->getRootFolder()->addFolder("Lost");
  EXPECT_EQ(folder, menu_->getTempFolder());
  bool flag = false;
  EXPECT_EQ(folder->addBool("x", &flag), nullptr);
  MindowsFolder::setAllocate(nullptr);
  folder->addBool("kept", &flag);  // callers go on adding into Temp
  EXPECT_EQ(test::childCount(menu_->getRootFolder()), 0u);
  open();
  EXPECT_FALSE(drew("+Mindows Temp"));
  EXPECT_FALSE(drew("kept"));
  Mindows::deleteItem(menu_->getTempFolder());  // left alone
  EXPECT_EQ(test::childCount(menu_->getTempFolder()), 1u);
}

// ---- Value items ------------------------------------------------------------------------

int callbacks = 0;
void countCallback(void*, void*) { ++callbacks; }

class MindowsValueTest : public MindowsTest {
protected:
  // The item's edit steps as the menu runs them, with the pad's repeat word.
  template <class Item>
  void step(Item* item, std::uint64_t repeatBits) {
    input_.repeat = repeatBits;
    item->activate();
    input_.repeat = 0;
  }
  // The value text the row draws (the last text of its row).
  std::string shown(MindowsCommon* item) {
    clear();
    menu_->setOpen(true);
    menu_->setCursor(0);
    menu_->draw();
    menu_->setOpen(false);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].text == item->name() && i + 1 < texts.size()) return texts[i + 1].text;
    }
    return "";
  }
};

TEST_F(MindowsValueTest, PadStepsClampAndTenStepsGoTheOtherWayRound) {
  std::int32_t value = 10;
  MindowsInt* item = menu_->getRootFolder()->addInt("int", &value, 0, 10, 1, &countCallback);
  item->beginEdit(false);
  struct Case {
    std::uint64_t bits;
    std::int32_t expected;
  };
  const Case cases[] = {{kUp, 10}, {kDown, 9}, {kRight, 0}, {kLeft, 10}};
  for (const Case& c : cases) {
    step(item, c.bits);
    EXPECT_EQ(value, c.expected) << c.bits;
  }
  EXPECT_EQ(shown(item), "10");

  // Steps are summed in 64 bits: no wrap past the int range.
  std::int32_t big = 2147483640;
  MindowsInt* wide = menu_->getRootFolder()->addInt("wide", &big, -10, 2147483647, 100);
  wide->beginEdit(false);
  step(wide, kLeft);
  EXPECT_EQ(big, 2147483647);
}

TEST_F(MindowsValueTest, FloatStepsCallBackEachTimeAndCancelRestores) {
  float value = 1.0f;
  MindowsFloat* item = menu_->getRootFolder()->addFloat("float", &value, 0.0f, 2.0f, 0.01f, &countCallback);
  callbacks = 0;
  item->beginEdit(false);
  const float expected[] = {1.01f, 1.02f, 1.03f};
  for (float e : expected) {
    step(item, kUp);
    EXPECT_NEAR(value, e, 1e-5f);
  }
  EXPECT_STREQ(item->editText(), "1.03000");
  EXPECT_EQ(callbacks, 3);
  item->cancelEdit();
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(callbacks, 4);

  // A huge value's edit text is cut to the buffer, not written past it.
  value = 1e30f;
  item->beginEdit(false);
  EXPECT_LT(std::strlen(item->editText()), 64u);
}

TEST_F(MindowsValueTest, AnglesBoolsFlagsAndSizesShowAsTheirRowsSay) {
  float angle = 3.14159265f / 2.0f;
  MindowsRadian* radian = menu_->getRootFolder()->addRadian("angle", &angle, -180.0f, 180.0f, 1.0f);
  EXPECT_EQ(shown(radian), "90.0000");
  char text[32];
  radian->formatValue(text, sizeof text);
  EXPECT_STREQ(text, "1.57");

  std::uint32_t word = 0x2;
  MindowsFlag* flag = menu_->getRootFolder()->addFlag("flag", &word, 0x6, &countCallback);
  EXPECT_EQ(shown(flag), "FALSE");
  callbacks = 0;
  flag->activate();
  EXPECT_EQ(word, 0x6u);
  EXPECT_EQ(shown(flag), "TRUE");
  flag->activate();
  EXPECT_EQ(word, 0x0u);
  EXPECT_EQ(callbacks, 2);

  std::uint64_t size = 0x100000001ull;
  MindowsSize* sized = menu_->getRootFolder()->addSize("size", &size, 0, ~0ull, 1);
  EXPECT_EQ(shown(sized), "00000001");
  // An edit of the low word keeps the high word.
  sized->beginEdit(false);
  step(sized, kUp);
  EXPECT_EQ(size, 0x100000002ull);

  std::uint32_t count = 0;
  MindowsUInt* unsignedItem = menu_->getRootFolder()->addUInt("uint", &count, 0, 100, 1);
  unsignedItem->beginEdit(false);
  step(unsignedItem, kDown);  // wraps below 0, then clamps to the top
  EXPECT_EQ(count, 100u);
}

TEST_F(MindowsValueTest, DecideWithTheKeyboardStartsAnEmptyEditAndTypedDigitsCommit) {
  std::int32_t value = 3;
  menu_->getRootFolder()->addInt("int", &value, 0, 100, 1);
  open();
  pad(0, 0, kDown);
  input_.keysPressed = {0xF1C};  // Return
  pad(0);
  input_.keysPressed.clear();
  EXPECT_TRUE(menu_->isEditing());
  input_.keysRepeated = {0xF03, 0xF04};  // '2' and '3'
  pad(0);
  input_.keysRepeated.clear();
  input_.keysPressed = {0xF1C};
  pad(0);
  EXPECT_FALSE(menu_->isEditing());
  EXPECT_EQ(value, 23);
}

// An edit begun with Return on the int under the cursor (row 1), its
// value value; each frame() is one update with those keys and pad bits.
class MindowsEditKeysTest : public MindowsValueTest {
protected:
  void SetUp() override {
    MindowsValueTest::SetUp();
    menu_->getRootFolder()->addInt("int", &value_, 0, 100, 1);
    open();
    pad(0, 0, kDown);
    begin();
  }
  void begin() {
    frame({}, {kReturn});
    ASSERT_TRUE(menu_->isEditing());
  }
  // Keys repeated (and held) this frame, keys pressed, the pad's repeat word.
  void frame(std::set<std::uint16_t> repeated, std::set<std::uint16_t> pressed = {}, std::uint64_t padBits = 0) {
    input_.keysHeld = repeated;
    input_.keysRepeated = std::move(repeated);
    input_.keysPressed = std::move(pressed);
    pad(0, 0, padBits);
    input_.keysHeld.clear();
    input_.keysRepeated.clear();
    input_.keysPressed.clear();
  }
  std::string text() { return static_cast<MindowsInt*>(menu_->itemAtCursor())->editText(); }

  static constexpr std::uint16_t kReturn = 0xF1C, kEscape = 0xF01, kOne = 0xF02, kTwo = 0xF03;
  static constexpr std::uint16_t kArrowDown = 0xFD0, kArrowLeft = 0xFCB;
  std::int32_t value_ = 5;
};

// The keyboard pad binds the digits 1 to 4 to its directions: a typed 1 is
// also the pad's Up in the same frame, and the edit takes it once, as text.
TEST_F(MindowsEditKeysTest, ADigitBoundToAPadDirectionTypesOnceAndDoesNotStep) {
  frame({kOne}, {}, kUp);
  EXPECT_EQ(text(), "1");
  frame({kOne}, {}, 0);  // still held, its repeat without the pad's
  EXPECT_EQ(text(), "11");
  frame({kTwo}, {}, kRight);
  EXPECT_EQ(text(), "112");
  EXPECT_EQ(value_, 5);  // no step applied on the way
  frame({}, {kReturn});
  EXPECT_FALSE(menu_->isEditing());
  EXPECT_EQ(value_, 100);  // 112 clamped
}

TEST_F(MindowsEditKeysTest, ArrowsStepAsThePadDoesAndEscapeOrCrossUndoesCircleKeeps) {
  struct Case {
    std::set<std::uint16_t> repeated;
    std::uint64_t padBits;
    std::int32_t expected;
  };
  const Case steps[] = {{{kArrowUp}, 0, 6}, {{kArrowLeft}, 0, 16}, {{kArrowDown}, 0, 15}, {{kArrowRight}, 0, 5},
                        {{}, kUp, 6},       {{kArrowUp}, kUp, 7}};  // one key and the pad's bit: one step
  for (const Case& c : steps) {
    frame(c.repeated, {}, c.padBits);
    EXPECT_EQ(value_, c.expected) << c.padBits;
  }
  frame({}, {kEscape});
  EXPECT_FALSE(menu_->isEditing());
  EXPECT_EQ(value_, 5);

  begin();
  frame({kArrowUp});
  frame({}, {}, kCircle);
  EXPECT_FALSE(menu_->isEditing());
  EXPECT_EQ(value_, 6);

  begin();
  frame({}, {}, kUp);
  EXPECT_EQ(value_, 7);
  frame({}, {}, kCross);
  EXPECT_FALSE(menu_->isEditing());
  EXPECT_EQ(value_, 6);
}

// Deleting the item being edited ends the edit: the next update does not
// step whatever row the cursor then shows.
TEST_F(MindowsValueTest, DeletingTheEditedItemEndsTheEdit) {
  MindowsFolder* folder = menu_->getRootFolder()->addFolder("owner");
  std::int32_t first = 5, second = 5;
  folder->activate();
  MindowsInt* edited = folder->addInt("first", &first, 0, 10, 1);
  menu_->getRootFolder()->addInt("second", &second, 0, 10, 1);
  open();
  pad(0, 0, kDown);
  pad(0, 0, kDown);  // on "first"
  pad(0, 0, kCircle);
  ASSERT_TRUE(menu_->isEditing());
  Mindows::deleteItem(folder);
  (void)edited;
  EXPECT_FALSE(menu_->isEditing());
  pad(0, 0, kUp);
  EXPECT_EQ(second, 5);
}

// A callback that deletes its own folder: the item is taken out at once
// and freed after the update.
MindowsFolder* selfDeleting = nullptr;
void deleteOwnFolder(void*, void*) {
  Mindows::deleteItem(selfDeleting);
  selfDeleting = nullptr;
}

TEST_F(MindowsValueTest, AnItemMayDeleteItsOwnFolderFromItsCallback) {
  selfDeleting = menu_->getRootFolder()->addFolder("gone");
  selfDeleting->activate();
  bool flag = false;
  selfDeleting->addBool("bye", &flag, &deleteOwnFolder);
  open();
  pad(0, 0, kDown);
  pad(0, 0, kDown);
  pad(0, 0, kCircle);
  EXPECT_TRUE(flag);
  EXPECT_EQ(test::childCount(menu_->getRootFolder()), 0u);
  pad(0, 0, kUp);  // the cursor row past the end is clamped
  EXPECT_EQ(menu_->cursor(), 0);
}

// The same from a text set outside the menu's update: the item is taken
// out at once and freed by the next update.
TEST_F(MindowsValueTest, AnItemSetFromTextMayDeleteItselfFromItsCallback) {
  selfDeleting = menu_->getRootFolder()->addFolder("gone");
  std::uint32_t word = 0;
  MindowsFlag* flag = selfDeleting->addFlag("bye", &word, 0x3, &deleteOwnFolder);
  flag->setFromText("3");
  EXPECT_EQ(word, 3u);
  EXPECT_EQ(test::childCount(menu_->getRootFolder()), 0u);
  open();
  EXPECT_EQ(menu_->cursor(), 0);
}

TEST_F(MindowsTest, FindItemsWalksTheWholeTreeClosedFoldersIncluded) {
  MindowsFolder* a = menu_->getRootFolder()->addFolder("a");
  MindowsFolder* b = a->addFolder("x");
  bool flag = false;
  b->addBool("x", &flag);
  menu_->getRootFolder()->addBool("x", &flag);
  SimpleVector<MindowsCommon*> found;
  menu_->findItems("x", found);
  ASSERT_EQ(found.count(), 3u);
  EXPECT_EQ(found[0], b);
  EXPECT_EQ(found[1]->getParent(), b);
  EXPECT_EQ(found[2]->getParent(), menu_->getRootFolder());

  float colour[4] = {};
  menu_->getRootFolder()->addColorHSV("hsv", colour, 0.0f, 1.0f, 0.1f, nullptr, false);
  SimpleVector<MindowsCommon*> hsv;
  menu_->findItems("hsv", hsv);
  ASSERT_EQ(hsv.count(), 1u);
  const auto* folder = static_cast<MindowsFolder*>(hsv[0]);
  ASSERT_EQ(test::childCount(folder), 3u);
  EXPECT_STREQ(test::childAt(folder, 2)->name(), "V");
  EXPECT_FALSE(folder->isOpen());
}

}  // namespace
}  // namespace ovn
