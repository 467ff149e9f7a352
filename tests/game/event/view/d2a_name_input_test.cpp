// The master's name entry board over its layouts, the text database, a
// recording help bar and the IME input on the input window stand-in, typed
// into through the IME: the cells and rows of the short and the long
// board, the names read back (blanks trimmed, the full name without a
// separator, the empty field), the key help, the field changes and cell
// colours, the board's way in and out, the six frames before the IME is
// polled (a decide key pressed in them kept for the first poll), the master's figure on the board, the masking of characters without a glyph and the length cut
// per character, and the IME closed when the board goes.
#include "game/event/view/d2a_name_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/app/ime_input.h"
#include "engine/app/text_input.h"
#include "engine/app/window_settings.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/online/ime_dialog.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "game/event/runtime/event_services.h"
#include "game/event/view/d2a_master.h"
#include "platform/ime/ime.h"
#include "platform/input/virtual_board.h"
#include "platform/window/message.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/input_window.h"
#include "tests/support/name_input_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask::name_input_test {
namespace {

namespace board = platform::input::board;
namespace ime = platform::ime;
namespace win = platform::window;

using V = D2aNameInput;
constexpr std::uint8_t kEnterKey = 0x1C;

// What the board asked of the help bar.
struct HelpBarLog {
  int opened = 0;
  int closed = 0;
  int restarted = 0;
  int blanked = 0;
  std::u16string message;
  std::uint32_t keyHelp = 0;
};
HelpBarLog helpBar;

EventServices recordingServices() {
  EventServices s;
  s.helpBarExists = [] { return true; };
  s.playHelpBarIn = [] { ++helpBar.opened; };
  s.closeHelpBar = [] { ++helpBar.closed; };
  s.restartHelpBarScroll = [] { ++helpBar.restarted; };
  s.blankHelpBarMessage = [] { ++helpBar.blanked; };
  s.setHelpBarMessage = [](const char16_t* text) { helpBar.message = text ? text : u""; };
  s.setHelpBarKeyHelp = [](std::uint32_t id) { helpBar.keyHelp = id; };
  return s;
}
const EventServices kServices = recordingServices();

std::u16string str(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

class NameInputTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    language_ = ovn::getLanguageIndex();
    helpBar = HelpBarLog();
    setEventServices(&kServices);
    ime::reset();
    ovn::CPAD::create(0);
    ovn::RenderManager::create();
    for (ovn::test::TheaterLayoutFile& file : ovn::test::nameInputLayoutFiles(true)) addFile(file.name, file.bytes);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    std::vector<ovn::test::TextDbEntry> entries = {{.key = V::kHeaderKey, .text = u"Name"},
                                                   {.key = V::kInfoKey, .text = u"Type the names"},
                                                   {.key = V::kDefaultFirstKey, .text = u"Ritsu"},
                                                   {.key = V::kDefaultSecondKey, .text = u"Fujimaru"}};
    for (int i = 0; i < V::kCaptionCount; ++i) {
      entries.push_back({.key = V::kCaptionKeys[i], .text = u"caption " + std::u16string(1, u'1' + i)});
    }
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    input_ = new ovn::TextInput();
  }
  void TearDown() override {
    root_->destroyNow();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    jux::ImeDialog::destroyInstance();
    delete input_;
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::RenderManager::destroy();
    ovn::CPAD::destroy();
    ime::reset();
    setEventServices(nullptr);
    ovn::setLanguageIndex(static_cast<std::uint32_t>(language_));
    D2aLayoutFiles::TearDown();
  }
  // A board for the language, loaded and active (the page's order: names,
  // open, key help).
  V* make(std::uint32_t language, std::int32_t gender = 0) {
    ovn::setLanguageIndex(language);
    const bool shortNames = language == 0 || (language >= 13 && language <= 15);
    V* view = V::create(root_, gender, !shortNames);
    for (int i = 0; i < 200 && !view->isActive(); ++i) frame();
    EXPECT_TRUE(view->isActive());
    return view;
  }
  V* openBoard(std::uint32_t language) {
    V* view = make(language);
    view->clearNames();
    view->open();
    view->updateKeyHelp(false);
    view->setCaption(0);
    for (int i = 0; i < 30 && !view->isState(V::kInput); ++i) frame();
    EXPECT_TRUE(view->isState(V::kInput));
    return view;
  }
  void frame() {
    ovn::WindowSettings::padUpdate()();
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root_);
  }
  // Two frames: the key down, then up.
  void press(std::uint8_t key) {
    board::setKey(key, true);
    frame();
    board::setKey(key, false);
    frame();
  }
  // The IME's finished text arrives as report characters.
  void typeThroughIme(const std::u16string& text) {
    input_->updateImeState();
    ime::InputContext* context = ime::associatedContext(inputWindow_.window());
    ASSERT_NE(context, nullptr);
    ime::setResult(context, text.c_str());
    win::sendMessage(inputWindow_.window(), win::kWmImeComposition, 0, ime::kGcsResultStr);
  }
  static std::u16string cellText(const V* view, std::int32_t kind) {
    std::u16string out;
    for (std::int32_t i = 0; i < view->maxLength(); ++i) out += str(view->cell(kind, i)->character()) + u"|";
    return out;
  }
  static std::u16string names(const V* view) {
    ovn::SimpleStringWide first;
    ovn::SimpleStringWide second;
    view->getNames(first, second);
    return str(first) + u"/" + str(second);
  }

  ovn::test::InputWindow inputWindow_;
  ovn::TextInput* input_ = nullptr;
  std::int32_t language_ = 0;
};

TEST_F(NameInputTest, ShortNameLanguagesGetFourWideCellsWithTheFirstNameAboveOthersTwelveWithTheSecond) {
  struct Case {
    std::uint32_t language;
    std::int32_t cells;
    const char* cellFile;
    std::int32_t upper;
  } cases[] = {{0, 4, V::kWideCell, V::kFirst},   {14, 4, V::kWideCell, V::kFirst},
               {1, 12, V::kNarrowCell, V::kSecond}, {12, 12, V::kNarrowCell, V::kSecond}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    V* view = openBoard(c.language);
    EXPECT_EQ(view->maxLength(), c.cells);
    EXPECT_EQ(view->controller().maxLength(), c.cells);
    EXPECT_EQ(view->upperKind(), c.upper);
    EXPECT_EQ(view->getCurrentField(), c.upper);  // the cursor starts on the upper row
    // Occurrence i of the cell layout is the upper row's cell i, max + i the
    // lower row's.
    ovn::D2aTask* box = view->textBox();
    for (std::int32_t i = 0; i < c.cells; ++i) {
      EXPECT_EQ(view->cell(c.upper, i)->task(), box->findChild(c.cellFile, i));
      EXPECT_EQ(view->cell(1 - c.upper, i)->task(), box->findChild(c.cellFile, c.cells + i));
    }
    EXPECT_EQ(view->cell(0, c.cells), nullptr);
    EXPECT_EQ(view->fieldFrame(c.upper).window().task(), box->findChild(V::kFieldFrame, 0));
    EXPECT_EQ(view->fieldFrame(1 - c.upper).window().task(), box->findChild(V::kFieldFrame, 1));
    EXPECT_EQ(test::messageText(view->layout(), V::kHeaderText), u"Name");
    EXPECT_EQ(test::messageText(view->layout(), V::kCaptionText), u"caption 1");
    view->kill();
    frame();
  }
}

TEST_F(NameInputTest, NamesAreReadBackTrimmedCutPerCharacterAndJoinedWithoutASeparator) {
  V* view = openBoard(0);  // 4 units a name
  struct Case {
    const char16_t* first;
    const char16_t* second;
    std::u16string cells;  // of kind 0
    std::u16string read;
  } cases[] = {
      {u"Ann", u"Lee", u"A|n|n||", u"Ann/Lee"},
      {u"Abcdefg", nullptr, u"A|b|c|d|", u"Abcd/"},
      // Spaces only read back empty; a name of U+3000, U+0020 and a letter
      // keeps its U+0020.
      {u"  \u3000 ", u"\u3000 a", u" | |\u3000| |", u"/ a"},
      // A pair is one character; a pair that would cross the length stays
      // out whole, and a lone surrogate is "*".
      {u"A\U0001F600B", u"ABC\U0001F600", u"A|\U0001F600|B||", u"A\U0001F600B/ABC"},
      {u"\xD800x\xDC00", u"\xDBFF", u"*|x|*||", u"*x*/*"},
      // The text tags' brackets never reach a name.
      {u"<b>", u"\uFF1Cx\uFF1E", u"b||||", u"b/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.read.begin(), c.read.end()));
    view->setNames(c.first, c.second);
    EXPECT_EQ(cellText(view, V::kFirst), c.cells);
    EXPECT_EQ(names(view), c.read);
    for (std::int32_t i = 0; i < view->maxLength(); ++i) {
      EXPECT_EQ(test::messageText(view->cell(V::kFirst, i)->task(), "m_msg_00"), str(view->cell(V::kFirst, i)->character()));
    }
  }
  ovn::SimpleStringWide full;
  view->setNames(u"Ann", u"Lee");
  view->getFullName(full);
  EXPECT_EQ(str(full), u"AnnLee");
  view->kill();
  frame();
  V* ordered = openBoard(1);  // name order true: the second name leads
  ordered->setNames(u"Ann", u"Lee");
  ordered->getFullName(full);
  EXPECT_EQ(str(full), u"LeeAnn");
}

TEST_F(NameInputTest, AnEmptyFieldIsFoundAndTheKeyHelpSaysWhetherBothNamesAreSet) {
  V* view = openBoard(0);
  struct Case {
    const char16_t* first;
    const char16_t* second;
    bool flag;
    bool empty;
    std::int32_t kind;
    const char* keyHelp;
  } cases[] = {
      {u"Ann", u"Lee", false, false, -1, "SYS_MENU_1-2_KEYHELP_2"},
      {u"Ann", u"Lee", true, false, -1, "SYS_MENU_1-2_KEYHELP_4"},
      {u" ", u"Lee", false, true, V::kFirst, "SYS_MENU_1-2_KEYHELP_1"},
      {u"Ann", u"\u3000\u3000", true, true, V::kSecond, "SYS_MENU_1-2_KEYHELP_3"},
      {nullptr, nullptr, true, true, V::kFirst, "SYS_MENU_1-2_KEYHELP_3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyHelp);
    view->setNames(c.first, c.second);
    std::int32_t kind = -1;
    EXPECT_EQ(view->findEmptyField(kind), c.empty);
    EXPECT_EQ(kind, c.kind);
    view->updateKeyHelp(c.flag);
    EXPECT_EQ(helpBar.keyHelp, ovn::crc32String(c.keyHelp));
  }
  view->setDefaultNames();
  EXPECT_EQ(names(view), u"Rits/Fuji");  // cut to the 4 cells
  view->clearNames();
  EXPECT_EQ(names(view), u"/");
  view->clearHelpMessage();
  EXPECT_EQ(helpBar.blanked, 1);
}

TEST_F(NameInputTest, FieldsChangeWithTheirFramesCaptionsAndCellColours) {
  V* view = openBoard(1);  // kind 1 above and current
  view->setNames(u"Ann", u"Leeds");
  view->setCaption(2);
  EXPECT_EQ(test::messageText(view->layout(), V::kCaptionText), u"caption 3");
  EXPECT_TRUE(view->selectNextField());
  EXPECT_EQ(view->getCurrentField(), V::kFirst);
  EXPECT_EQ(view->caretPosition(), 3);
  EXPECT_EQ(view->controller().getSelectionStart(), 3);
  EXPECT_EQ(test::messageText(view->layout(), V::kCaptionText), u"caption 1");
  EXPECT_TRUE(view->fieldFrame(V::kFirst).window().isState(D2aObjSimpleInOut::kIn));
  EXPECT_TRUE(view->fieldFrame(V::kSecond).window().isState(D2aObjSimpleInOut::kOut));
  // The current kind's cells active and white, the other's going passive
  // and grey.
  EXPECT_EQ(test::playingState(*view->cell(V::kFirst, 0)), 0);
  EXPECT_EQ(test::playingState(*view->cell(V::kSecond, 0)), 2);
  EXPECT_EQ(test::objectColour(view->cell(V::kFirst, 0)->task(), "m_msg_00") & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(test::objectColour(view->cell(V::kSecond, 0)->task(), "m_msg_00") & 0xFFFFFF, 0x646464u);
  EXPECT_TRUE(view->selectPrevField());
  EXPECT_EQ(view->getCurrentField(), V::kSecond);
  EXPECT_EQ(view->caretPosition(), 5);
  EXPECT_TRUE(view->selectPrevField());  // from kind 0 back round to kind 1
  EXPECT_EQ(view->getCurrentField(), V::kFirst);
  EXPECT_TRUE(view->selectNextField());
  EXPECT_EQ(view->getCurrentField(), V::kSecond);
  view->selectField(7);  // no such kind
  EXPECT_EQ(view->getCurrentField(), V::kSecond);
  // The backgrounds: restarted for the current kind, hidden by kind.
  view->restartFieldBackgrounds();
  EXPECT_TRUE(view->cell(V::kSecond, 0)->background().isPlaying());
  view->hideAllBackgrounds();
  EXPECT_FALSE(view->cell(V::kSecond, 0)->background().isDisplayed());
}

TEST_F(NameInputTest, TheBoardPlaysInHoldsUntilClosedAndPlaysOut) {
  V* view = make(0);
  EXPECT_EQ(view->state(), V::kClosed);
  EXPECT_EQ(view->loadStage(), 2);
  // The master's figure stands on the board's group of its gender and
  // takes the selection as the board opens.
  ASSERT_NE(view->master(), nullptr);
  EXPECT_EQ(view->master()->group(), view->layout()->findChild(V::kMaleGroup, 0));
  EXPECT_NE(view->master()->group(), nullptr);
  EXPECT_EQ(view->master()->gender(), 0);
  EXPECT_FALSE(view->master()->markLayout());
  view->open();
  EXPECT_EQ(view->master()->mode(), V::kMasterOpenMode);
  EXPECT_TRUE(view->master()->groupState().isState(D2aObjMasterGroup::kToActive));
  EXPECT_EQ(helpBar.opened, 1);
  EXPECT_EQ(helpBar.message, u"Type the names");
  EXPECT_TRUE(view->isState(V::kIn));
  EXPECT_TRUE(view->decoration().isState(D2aObjSimpleInLoopOut2::kIn));
  int frames = 0;
  for (; frames < 30 && !view->isState(V::kInput); ++frames) frame();
  EXPECT_EQ(frames, 10);  // "in" is 10 frames long
  EXPECT_EQ(helpBar.restarted, 1);
  for (int i = 0; i < 40; ++i) frame();
  // Held between "in" and "out".
  EXPECT_LE(view->layout()->frame(), view->layout()->getLabelStart("out"));
  EXPECT_EQ(view->layout()->flags_ & ovn::D2aTask::kFlagPlaying, 0);
  view->close();
  EXPECT_EQ(helpBar.closed, 1);
  EXPECT_TRUE(view->isState(V::kOut));
  for (frames = 0; frames < 30 && !view->isState(V::kClosed); ++frames) frame();
  EXPECT_EQ(frames, 10);
  EXPECT_TRUE(view->fieldFrame(V::kFirst).window().ended_ || !view->fieldFrame(V::kFirst).window().isPlaying());
  view->shutdown();
  EXPECT_FALSE(view->isOpenFlag());
  // A board of neither gender loads nothing and is ready at once.
  V* none = V::create(root_, 5, false);
  for (int i = 0; i < 50 && !none->isActive(); ++i) frame();
  EXPECT_TRUE(none->isActive());
  ASSERT_NE(none->master(), nullptr);
  EXPECT_EQ(none->master()->group(), nullptr);  // an inert figure
  none->open();
  EXPECT_EQ(none->master()->mode(), 1);
}

TEST_F(NameInputTest, TypedTextIsPolledFromTheSeventhFrameAndTheBoardClosesTheImeWhenItGoes) {
  V* view = openBoard(1);
  view->setNames(u"", u"Lee");
  played();
  view->beginTextEntry();
  ASSERT_TRUE(input_->isActive());
  EXPECT_EQ(str(view->controller().workingText()), u"Lee");
  EXPECT_FLOAT_EQ(view->controller().imeY(), ovn::test::kNameAttachY + V::kImeOffsetY);
  view->beginTextEntry();  // already taking text: nothing
  EXPECT_EQ(view->countdown(0), V::kEntryCountdown);
  // The decide key on the entry's first frame (the one that began it)
  // reaches nothing, and the IME is not polled for six frames.
  press(kEnterKey);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(input_->isActive()) << i;
    EXPECT_EQ(view->caretPosition(), 0) << i;
    frame();
  }
  EXPECT_TRUE(input_->isActive());
  EXPECT_EQ(view->countdown(1), -1);
  typeThroughIme(u"ds");
  frame();
  EXPECT_EQ(view->caretPosition(), 5);  // the caret follows the IME from now on
  press(kEnterKey);
  EXPECT_FALSE(input_->isActive());
  EXPECT_EQ(str(view->entryText(V::kSecond).fix), u"Leeds");
  EXPECT_EQ(str(view->entryText(V::kSecond).ime), u"Leeds");
  EXPECT_EQ(names(view), u"/Leeds");
  EXPECT_EQ(played().last, "SYS_CANCEL");  // menu sound 7 ends every entry
  // A decide key pressed within the six frames is kept: the entry ends,
  // with what the IME holds, at the first poll.
  view->beginTextEntry();
  frame();
  typeThroughIme(u"y");
  press(kEnterKey);
  EXPECT_TRUE(input_->isActive());
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_TRUE(input_->isActive());
  frame();
  EXPECT_FALSE(input_->isActive());
  EXPECT_EQ(names(view), u"/Leedsy");
  EXPECT_EQ(played().last, "SYS_CANCEL");
  // Destroyed while typing, the board ends the IME's input.
  view->beginTextEntry();
  ASSERT_TRUE(input_->isActive());
  view->kill();
  for (int i = 0; i < 3; ++i) frame();  // the tree's delete pass
  EXPECT_FALSE(input_->isActive());
}

TEST_F(NameInputTest, CharactersWithoutAGlyphAreMaskedWholeAndLoneSurrogatesAlways) {
  // Font 1 lacks 'X' and the low half of one pair; font 2 lacks 'Y'.
  const auto lacks = [](char16_t unit, std::int32_t font) {
    return (font == V::kMaskFontA && (unit == u'X' || unit == 0xDE00)) || (font == V::kMaskFontB && unit == u'Y');
  };
  struct Case {
    std::u16string in;
    std::u16string out;
  } cases[] = {
      {u"aXbYc", u"a*b*c"},
      {u"\U0001F600\U0001F601", u"*\U0001F601"},  // U+1F600 is D83D DE00
      {u"\xDC00" u"a\xD83D", u"*a*"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    ovn::SimpleStringWide text;
    text.assign(c.in.data(), c.in.size());
    V::maskUndisplayable(text, lacks);
    EXPECT_EQ(str(text), c.out);
  }
}

}  // namespace
}  // namespace vask::name_input_test
