// The name page over the board's layouts, the dialog layouts, the text
// database and the IME input on the input window stand-in, typed into
// through the IME: an empty profile opens with the default names, a filled
// one with its own; the finish key asks the question with both names in it,
// no goes back to choosing and yes leaves for the story with the names
// written; a field left empty is chosen instead of asking; an NG word gets
// the notice; cancel after typing keeps the typed names in the page and
// writes nothing; from the options both answers go back to page 47; the
// names are cut to the profile's fields.
#include "game/flow/menu_name_input_window.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/cpad.h"
#include "engine/app/ime_input.h"
#include "engine/app/text_input.h"
#include "engine/app/window_settings.h"
#include "engine/core/json.h"
#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/online/ime_dialog.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/text_database_system.h"
#include "game/event/view/d2a_name_input.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/ui/common_dialog.h"
#include "platform/ime/ime.h"
#include "platform/input/virtual_board.h"
#include "platform/window/message.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/input_window.h"
#include "tests/support/name_input_layout_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

namespace board = platform::input::board;
namespace ime = platform::ime;
namespace win = platform::window;
using Page = menu::NameInputWindow;

constexpr std::uint8_t kEnter = 0x1C;
constexpr std::uint8_t kEscape = 0x01;
constexpr std::uint8_t kFinish = 0x3B;  // F1, menu key 6

std::u16string str(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

class NameInputPageTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ime::reset();
    ovn::CPAD::create(0);
    ovn::RenderManager::create();
    for (ovn::test::TheaterLayoutFile& file : ovn::test::nameInputLayoutFiles(true)) addFile(file.name, file.bytes);
    for (const ovn::test::DialogLayoutFile& file : ovn::test::dialogLayoutFiles()) addFile(file.name, file.bytes);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<ovn::test::TextDbEntry> entries = {
        {.key = D2aNameInput::kDefaultFirstKey, .text = u"Kai"},
        {.key = D2aNameInput::kDefaultSecondKey, .text = u"Orin"},
        {.key = Page::kQuestionKey, .text = u"Call the master [name_family] [name_given]? [name_given]"},
        {.key = Page::kNgWordKey, .text = u"Not that name"}};
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    ovn::UnicodeHelper::create();
    ovn::JsonDocument words;
    words.parse("[\"bad\"]");
    texts->readNgWords(words.root());
    ASSERT_NE(CommonFrexibleDialog::createInstance(root_, 0), nullptr);
    input_ = new ovn::TextInput();
  }
  void TearDown() override {
    root_->destroyNow();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    EXPECT_EQ(jux::ImeDialog::getInstance(), nullptr);
    delete input_;
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::UnicodeHelper::destroy();
    ovn::RenderManager::destroy();
    ovn::CPAD::destroy();
    ime::reset();
    D2aLayoutFiles::TearDown();
  }
  void frame() {
    ovn::WindowSettings::padUpdate()();
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root_, 1.0f / 30.0f);
  }
  void press(std::uint8_t key) {
    board::setKey(key, true);
    frame();
    board::setKey(key, false);
    frame();
  }
  // The page loaded with the profile, started and run until a field is
  // being chosen.
  Page* openPage(const MenuUserDataCache& profile, std::int32_t cancelPage = 6, std::int32_t confirmPage = 2,
                 std::int32_t kind = 0) {
    Page* page = Page::create(root_, cancelPage, confirmPage, kind);
    for (int n = 0; n < 300 && !page->query(); ++n) frame();
    EXPECT_TRUE(page->query());
    page->loadFromUserData(profile);
    page->start();
    for (int n = 0; n < 300 && page->mode() != Page::kModeChoose; ++n) frame();
    EXPECT_EQ(page->mode(), Page::kModeChoose);
    EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
    return page;
  }
  static std::u16string viewNames(const Page* page) {
    ovn::SimpleStringWide first;
    ovn::SimpleStringWide second;
    page->view()->getNames(first, second);
    return str(first) + u"/" + str(second);
  }
  // The dialog open and taking keys; then answered with result (1 the
  // first button).
  void answer(std::int32_t result) {
    CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
    ASSERT_TRUE(isDialogOpen(0));
    dialog->setResult(result);
    dialog->setState(0);
    frame();
  }
  // Decide on the current field, the text through the IME, Enter ends the
  // input; back to choosing.
  void type(Page* page, const std::u16string& text) {
    press(kEnter);
    ASSERT_TRUE(page->mode() == Page::kModeTypeFirst || page->mode() == Page::kModeTypeSecond);
    for (int n = 0; n < 10; ++n) frame();  // the board polls the IME from its seventh frame
    input_->updateImeState();
    ime::InputContext* context = ime::associatedContext(inputWindow_.window());
    ASSERT_NE(context, nullptr);
    ime::setResult(context, text.c_str());
    win::sendMessage(inputWindow_.window(), win::kWmImeComposition, 0, ime::kGcsResultStr);
    press(kEnter);
    for (int n = 0; n < 5 && page->mode() != Page::kModeChoose; ++n) frame();
    ASSERT_EQ(page->mode(), Page::kModeChoose);
  }
  void runUntilClosed(Page* page) {
    for (int n = 0; n < 300 && page->state() != MenuPageBase::kStateClosed; ++n) frame();
    EXPECT_EQ(page->state(), MenuPageBase::kStateClosed);
  }

  ovn::test::InputWindow inputWindow_;
  ovn::TextInput* input_ = nullptr;
};

TEST_F(NameInputPageTest, AnEmptyProfileIsAskedWithTheDefaultNamesAndYesWritesThem) {
  EXPECT_EQ(Page::create(nullptr, 6, 2, 0), nullptr);
  MenuUserDataCache profile;
  profile.masterSelection = 1;
  Page* page = openPage(profile);
  EXPECT_EQ(page->view()->gender(), 1);
  EXPECT_NE(jux::ImeDialog::getInstance(), nullptr);
  EXPECT_EQ(viewNames(page), u"Kai/Orin");
  press(kFinish);
  EXPECT_EQ(page->mode(), Page::kModeConfirm);
  EXPECT_EQ(page->dialogKind(), Page::kDialogQuestion);
  // Each mark's first occurrence, the name in the outline font.
  EXPECT_EQ(str(page->questionText()), u"Call the master <olfont>Kai</olfont> <olfont>Orin</olfont>? [name_given]");
  answer(2);  // no
  EXPECT_EQ(page->mode(), Page::kModeChoose);
  EXPECT_EQ(viewNames(page), u"Kai/Orin");
  MenuUserDataCache saved;
  page->saveToUserData(saved);
  EXPECT_FALSE(saved.profileRegistered);
  EXPECT_EQ(saved.profile.firstName[0], u'\0');

  press(kFinish);
  answer(1);  // yes
  EXPECT_EQ(page->mode(), Page::kModeNone);
  EXPECT_TRUE(page->isConfirmed());
  EXPECT_EQ(page->nextPageId(), 2);
  EXPECT_TRUE(page->isFadeOnClose());
  page->saveToUserData(saved);
  EXPECT_TRUE(saved.profileRegistered);
  // The record keeps the given name first.
  EXPECT_EQ(std::u16string(saved.profile.firstName), u"Orin");
  EXPECT_EQ(std::u16string(saved.profile.secondName), u"Kai");
  runUntilClosed(page);
  EXPECT_EQ(page->view(), nullptr);
}

TEST_F(NameInputPageTest, CancelAfterTypingKeepsTheNamesInThePageAndWritesNothing) {
  MenuUserDataCache profile;
  std::u16string(u"Lee").copy(profile.profile.firstName, 3);  // given
  std::u16string(u"Ann").copy(profile.profile.secondName, 3);  // family
  Page* page = openPage(profile);
  EXPECT_EQ(viewNames(page), u"Ann/Lee");
  // The IME goes on from the field's text; the board keeps what fits.
  const std::int32_t field = page->view()->getCurrentField();
  const std::u16string typed = std::u16string(field == D2aNameInput::kFirst ? u"Ann" : u"Lee") + u"Zed";
  type(page, u"Zed");
  EXPECT_EQ(page->inputMode(), Page::kInputNone);
  const std::u16string kept = typed.substr(0, static_cast<std::size_t>(page->view()->maxLength()));
  EXPECT_EQ(viewNames(page), field == D2aNameInput::kFirst ? kept + u"/Lee" : u"Ann/" + kept);
  press(kEscape);
  EXPECT_TRUE(page->isCancelled());
  EXPECT_EQ(page->nextPageId(), 6);
  EXPECT_EQ(str(page->familyName()) + u"/" + str(page->givenName()), viewNames(page));
  MenuUserDataCache saved;
  page->saveToUserData(saved);
  EXPECT_FALSE(saved.profileRegistered);
  EXPECT_EQ(saved.profile.firstName[0], u'\0');
  EXPECT_EQ(saved.profile.secondName[0], u'\0');
  runUntilClosed(page);
}

TEST_F(NameInputPageTest, AnEmptyFieldIsChosenAndAnNgWordGetsTheNotice) {
  MenuUserDataCache profile;
  std::u16string(u"Ann").copy(profile.profile.secondName, 3);  // family
  Page* page = openPage(profile);
  EXPECT_EQ(viewNames(page), u"Ann/");
  page->view()->selectField(D2aNameInput::kFirst);
  press(kFinish);
  EXPECT_EQ(page->mode(), Page::kModeChoose);
  EXPECT_FALSE(isDialogOpen(0));
  EXPECT_EQ(page->view()->getCurrentField(), D2aNameInput::kSecond);

  type(page, u"bad");
  press(kFinish);
  EXPECT_EQ(page->mode(), Page::kModeConfirm);
  EXPECT_EQ(page->dialogKind(), Page::kDialogNgWord);
  EXPECT_EQ(CommonFrexibleDialog::getInstance(0)->messageId(), ovn::crc32String(Page::kNgWordKey));
  answer(1);
  EXPECT_EQ(page->mode(), Page::kModeChoose);
  EXPECT_EQ(viewNames(page), u"Ann/bad");
  EXPECT_FALSE(page->isConfirmed());
  EXPECT_EQ(page->nextPageId(), -1);
}

TEST_F(NameInputPageTest, FromTheOptionsBothAnswersGoBackToPage47) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    Page* page = openPage(MenuUserDataCache(), 47, 47, 1);
    if (yes) {
      press(kFinish);
      answer(1);
    } else {
      press(kEscape);
    }
    EXPECT_EQ(page->nextPageId(), 47);
    EXPECT_FALSE(page->isFadeOnClose());
    EXPECT_EQ(page->isConfirmed(), yes);
    runUntilClosed(page);
    page->kill();
    frame();
  }
}

// Under the options the page takes the names and gender of the option
// record's current profile and, after a yes only, gives the names back,
// the profile marked as entered.
TEST_F(NameInputPageTest, FromTheOptionsTheNamesComeFromAndGoBackToTheOptionRecord) {
  OptionSettingData record;
  record.currentProfile.firstName.assignCStr(u"Ada");
  record.currentProfile.secondName.assignCStr(u"Bo");
  record.currentProfile.gender = 1;
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    Page* page = Page::create(root_, 47, 47, 1);
    for (int n = 0; n < 300 && !page->query(); ++n) frame();
    page->loadValues(record);
    EXPECT_TRUE(page->isProfileLoaded());
    EXPECT_EQ(page->gender(), 1);
    page->start();
    for (int n = 0; n < 300 && page->mode() != Page::kModeChoose; ++n) frame();
    ASSERT_EQ(page->mode(), Page::kModeChoose);
    EXPECT_EQ(viewNames(page), u"Bo/Ada");  // family, given
    if (yes) {
      press(kFinish);
      answer(1);
    } else {
      press(kEscape);
    }
    OptionSettingData stored;
    stored.currentProfile.firstName.assignCStr(u"kept");
    page->storeValues(stored);
    EXPECT_EQ(str(stored.currentProfile.firstName), yes ? u"Ada" : u"kept");
    EXPECT_EQ(str(stored.currentProfile.secondName), yes ? u"Bo" : u"");
    EXPECT_EQ(stored.currentProfile.profileSet, yes ? 1 : 0);
    runUntilClosed(page);
    page->kill();
    frame();
  }
}

TEST_F(NameInputPageTest, NamesAreCutToTheFieldsWithoutSplittingAPair) {
  constexpr std::int32_t kUnits = MenuProfileSummary::kNameUnits;
  const std::u16string as(62, u'a');
  const std::u16string pairAtTheCut = as + u"\U0001F600";
  struct Case {
    std::u16string name;
    std::size_t kept;
  } cases[] = {{std::u16string(100, u'x'), 63}, {std::u16string(63, u'y'), 63}, {pairAtTheCut, 62}, {u"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    char16_t buffer[kUnits + 4];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    Page::copyIntoField(ovn::SimpleStringWide(c.name.c_str()), buffer, kUnits);
    EXPECT_EQ(std::u16string(buffer), c.name.substr(0, c.kept));
    for (std::int32_t i = kUnits; i < kUnits + 4; ++i) EXPECT_EQ(buffer[i], u'#');
  }
}

}  // namespace
}  // namespace vask
