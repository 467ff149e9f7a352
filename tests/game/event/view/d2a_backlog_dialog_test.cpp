// The backlog dialog over its layouts and a small text database: the lines
// each kind records (voice cues too long to keep dropped, a plain line's
// shown length replaced in place, the oldest of 301 dropped), the row text
// (shown characters, placeholders, braces), the names, and the list's
// placement, wrapping and paging with the scroll bar; rows placed again
// show what rows placed once show.
#include "game/event/view/d2a_backlog_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_texture.h"
#include "engine/text/text_database_system.h"
#include "game/database/hero_db.h"
#include "platform/file/file.h"
#include "tests/support/event_log_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

std::u16string wide(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }
std::int32_t id(const char* key) { return static_cast<std::int32_t>(ovn::crc32String(key)); }

const std::string kLongVoice(64, 'V');  // one past what an entry keeps
const std::string kLongestVoice(63, 'W');

class D2aBacklogDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(nullptr);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::backlogLayoutFiles(true)) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "L_SPEAKER", .text = u"Hello<br>there", .charaId = 5, .voice = "V_HELLO"},
        {.key = "L_PLAIN", .text = u"<color/RED>abc</color>def", .charaId = 7},
        {.key = "L_LONG_VOICE", .text = u"x", .voice = kLongVoice},
        {.key = "L_LONGEST_VOICE", .text = u"y", .voice = kLongestVoice},
        {.key = "L_NAMES", .text = u"[chara_name] met [target_name]{face=1,2} [class_name] x[num]", .voice = "V_N"},
        {.key = "L_TWO", .text = u"one\ntwo"},
        {.key = "NAME_A", .text = u"Ann"},
        {.key = "NAME_B", .text = u"Bo"},
        {.key = "NAME_ALIAS", .text = u"Masked"},
        {.key = "SYS_PN_char_name_short_1005", .text = u"Sir"},
        {.key = "SYS_PN_char_name_short_0005", .text = u"Hero"},
        {.key = "SYS_MENU_3-2_preview_title_1", .text = u"Several"},
        {.key = "SYS_MENU_3-2_preview_title_2", .text = u"Choice"},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    dialog_ = new ("D2aBacklogDialog") D2aBacklogDialog(&root_);
    for (int i = 0; i < 200 && dialog_->updateLoading(); ++i) ovn::Loader::getInstance()->update();
    ASSERT_TRUE(dialog_->isLoaded());
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    messages_->destroyNow();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // A 220130 line: text ids, then the second list, then the bytes.
  void post(std::vector<std::int32_t> ids, std::vector<std::int32_t> second, std::vector<std::uint8_t> bytes = {}) {
    message::messageData m;
    m.category = D2aBacklogDialog::kCategory;
    m.code = D2aBacklogDialog::kCodeLine;
    for (std::int32_t v : ids) m.data.intsA.push(v);
    for (std::int32_t v : second) m.data.intsB.push(v);
    for (std::uint8_t v : bytes) m.data.bools.push(v);
    dialog_->onMessage(m);
  }
  const BacklogEntry& entry(std::uint32_t i) const { return dialog_->log()[i]; }
  std::u16string rowText(std::uint32_t i) {
    ovn::SimpleStringWide text;
    dialog_->list().rowText(entry(i), text);
    return wide(text);
  }
  std::u16string rowName(std::uint32_t i) {
    ovn::SimpleStringWide text;
    dialog_->list().rowName(entry(i), text);
    return wide(text);
  }

  message::MessageSystem* messages_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  D2aBacklogDialog* dialog_ = nullptr;
};

TEST_F(D2aBacklogDialogTest, EachKindRecordsItsSpeakerVoiceAndLines) {
  post({id("L_SPEAKER")}, {1, 12}, {1});
  post({id("L_PLAIN")}, {2, -4});
  post({id("L_TWO"), id("L_SPEAKER")}, {3});
  post({id("L_LONG_VOICE")}, {2});
  post({id("L_LONGEST_VOICE")}, {2});
  post({id("L_NAMES")}, {5});
  post({id("NOT_A_KEY")}, {9});
  // Each line starts from nothing: none keeps a list or mark of the one
  // before.
  post({id("L_NAMES"), id("NAME_A"), 7}, {5, 0, 1, 3}, {1, 1});
  post({id("L_TWO")}, {4});
  ASSERT_EQ(dialog_->log().count(), 9u);
  struct Case {
    std::int32_t kind, speaker, prefixed, lines, shown;
    std::string voice;
    std::uint32_t texts = 1, placeholders = 0;
  };
  const Case cases[] = {
      {1, 12, 1, 2, -1, "V_HELLO"},  // the speaker as sent, not the text's
      {2, 7, 0, 1, -1, ""},          // a negative shown length: the whole text
      {3, -1, 0, 4, -1, "", 2},      // both texts' lines; the speaker and voice of the first
      {2, -1, 0, 1, -1, ""},         // a cue of 64 characters is dropped, not cut
      {2, -1, 0, 1, -1, kLongestVoice},
      {5, -1, 0, 1, -1, ""},  // placeholder lines keep no voice
      {9, -1, 0, 1, -1, ""},
      {5, -1, 0, 1, -1, "", 1, 2},
      {4, -1, 0, 2, -1, ""},
  };
  for (std::uint32_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entry(i).kind, cases[i].kind);
    EXPECT_EQ(entry(i).speaker, cases[i].speaker);
    EXPECT_EQ(entry(i).namePrefixed, cases[i].prefixed);
    EXPECT_EQ(entry(i).lineCount, cases[i].lines);
    EXPECT_EQ(entry(i).shownChars, cases[i].shown);
    EXPECT_EQ(std::string(entry(i).voice), cases[i].voice);
    EXPECT_EQ(entry(i).textIds.count(), cases[i].texts);
    EXPECT_EQ(entry(i).placeholders.count(), cases[i].placeholders);
  }
  // The voice the cursor's entry replays: the newest has none.
  dialog_->open(true);
  EXPECT_EQ(dialog_->getSelectedVoice(), nullptr);
  dialog_->list().placeCursor(0);
  EXPECT_STREQ(dialog_->getSelectedVoice(), "V_HELLO");
}

TEST_F(D2aBacklogDialogTest, APlainLineOfTheSameTextReplacesTheShownLengthAndThe301stDropsTheOldest) {
  post({id("L_PLAIN")}, {2, 13});
  EXPECT_EQ(rowText(0), u"<color/RED>ab");  // units of the source, tags included
  post({id("L_PLAIN")}, {2, 24});
  ASSERT_EQ(dialog_->log().count(), 1u);
  EXPECT_EQ(entry(0).shownChars, 24);
  EXPECT_EQ(rowText(0), u"<color/RED>abc</color>de");
  post({id("L_PLAIN")}, {2, 1000});  // past the end: the whole text
  EXPECT_EQ(rowText(0), u"<color/RED>abc</color>def");
  post({id("L_SPEAKER")}, {1, 5});
  post({id("L_PLAIN")}, {2, 1});  // the last entry differs: a new line
  EXPECT_EQ(dialog_->log().count(), 3u);

  dialog_->clearLog();
  for (std::int32_t i = 0; i < 301; ++i) post({i == 0 ? id("L_SPEAKER") : id("L_TWO")}, {1, i});
  ASSERT_EQ(dialog_->log().count(), D2aBacklogDialog::kCapacity);
  EXPECT_EQ(entry(0).speaker, 1);
  EXPECT_EQ(entry(299).speaker, 300);
  // Past the cap each entry keeps its own texts and placeholders as it moves.
  for (std::int32_t i = 0; i < 3; ++i) {
    post({id("L_NAMES"), id("NAME_A"), id("NAME_B"), id("NAME_A"), 42}, {5, 0, 1, 1, 0, 2, 3, 3, 0}, {0, 1, 0});
  }
  ASSERT_EQ(dialog_->log().count(), D2aBacklogDialog::kCapacity);
  EXPECT_EQ(entry(0).speaker, 4);
  EXPECT_EQ(entry(296).speaker, 300);
  EXPECT_EQ(entry(296).textIds[0], id("L_TWO"));
  EXPECT_EQ(entry(297).placeholders.count(), 4u);
  EXPECT_EQ(rowText(299), u"<color/RED>Ann</color> met SirBo <color/GREEN>Ann</color> x42");
}

// A line posted again reads its texts again once they may have changed: a
// conversion table read, or another database. Until then each repeat is
// recorded as the first was.
TEST_F(D2aBacklogDialogTest, ALineRepeatedAfterItsTextsChangeIsReadFromTheNewTexts) {
  post({id("L_PLAIN")}, {2, -1});
  post({id("L_PLAIN")}, {2, -1});
  post({id("L_TWO")}, {3});
  post({id("L_TWO")}, {3});
  ovn::UnicodeHelper::create();
  const std::string table = "o,<br>\r\n";  // "one\ntwo" shows 4 lines after it
  ovn::TextDatabaseSystem::instance()->readTagConversions(table.data(), static_cast<std::int32_t>(table.size()));
  ovn::UnicodeHelper::destroy();
  post({id("L_TWO")}, {3});
  ASSERT_EQ(dialog_->log().count(), 4u);
  EXPECT_EQ(entry(0).lineCount, 1);
  for (std::uint32_t i = 1; i < 3; ++i) EXPECT_EQ(entry(i).lineCount, 2) << i;
  EXPECT_EQ(entry(3).lineCount, 4);

  ovn::TextDatabaseSystem::destroyInstance();
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
      {.key = "L_TWO", .text = u"a<br>b<br>c", .charaId = 9, .voice = "V_NEW"},
      {.key = "L_PLAIN", .text = u"x\ny"},
  });
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  post({id("L_TWO")}, {3});
  post({id("L_PLAIN")}, {2, -1});
  post({id("L_PLAIN")}, {2, -1});  // the same length: the entry keeps its lines
  ASSERT_EQ(dialog_->log().count(), 6u);
  EXPECT_EQ(entry(4).lineCount, 3);
  EXPECT_EQ(entry(4).speaker, 9);
  EXPECT_STREQ(entry(4).voice, "V_NEW");
  EXPECT_EQ(entry(5).lineCount, 2);
  ovn::TextDatabaseSystem::destroyInstance();
  texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> three = ovn::test::writeTextDatabase({{.key = "L_PLAIN", .text = u"x\ny\nz"}});
  ASSERT_TRUE(texts->addLoadedFile(three.data(), three.size()));
  post({id("L_PLAIN")}, {2, -1});  // the same length over new texts: counted again
  ASSERT_EQ(dialog_->log().count(), 6u);
  EXPECT_EQ(entry(5).lineCount, 3);
}

TEST_F(D2aBacklogDialogTest, RowTextsReplacePlaceholdersOnceAndRowNamesFollowTheKind) {
  // Placeholders: kind and colour pairs; the values are text ids, or the
  // number of an uncoloured "[num]"; byte 1 prefixes the second name (no
  // blank in language 0).
  post({id("L_NAMES"), id("NAME_A"), id("NAME_B"), id("NAME_A"), 42}, {5, 0, 1, 1, 0, 2, 3, 3, 0}, {0, 1, 0});
  EXPECT_EQ(rowText(0), u"<color/RED>Ann</color> met SirBo <color/GREEN>Ann</color> x42");
  // A coloured "[num]" shows the text of its value; the tags without a
  // placeholder stay.
  post({id("L_NAMES"), id("NAME_B"), id("NAME_A")}, {5, 0, 3, 3, 2}, {});
  EXPECT_EQ(rowText(1), u"<color/GREEN>Bo</color> met [target_name] [class_name] x<color/BLUE>Ann</color>");
  post({}, {2});
  EXPECT_EQ(rowText(2), u"DUMMY TEXT");

  post({id("L_SPEAKER")}, {1, 5}, {1});
  post({id("L_TWO"), id("L_PLAIN")}, {3});
  post({id("L_PLAIN")}, {4});
  post({id("L_PLAIN")}, {8});
  EXPECT_EQ(rowName(3), u"Sir" u"Hero");
  EXPECT_EQ(rowName(4), u"Several");
  EXPECT_EQ(rowName(5), u"Choice");
  EXPECT_EQ(rowName(6), u"no_name");
  EXPECT_EQ(rowName(0), u"");
  // A named character's lines show its alias from then on.
  ovn::TextDatabaseSystem::instance()->setNameAlias(0, heroTextRecordInt(5), ovn::crc32String("NAME_ALIAS"));
  message::sendMessage({D2aBacklogDialog::kCategory, D2aBacklogDialog::kCodeAlias, -1}, message::ROUTE_LOCAL, false,
                       [] {
                         message::appendData data;
                         data.intsB.push(5);
                         return data;
                       }());
  messages_->dispatchMain(0.0f);
  EXPECT_EQ(dialog_->list().aliasChara(), 5);
  EXPECT_EQ(rowName(3), u"Sir" u"Masked");
}

// Each row's words are its own entry's, also beside a line that differs
// from it in one value only.
TEST_F(D2aBacklogDialogTest, LinesAlikeButInOneValueShowTheirOwnWords) {
  const std::vector<std::int32_t> names = {id("L_NAMES"), id("NAME_A"), id("NAME_B"), id("NAME_A"), 42};
  post(names, {5, 0, 1, 1, 0, 2, 3, 3, 0}, {0, 1, 0});
  post(names, {5, 0, 0, 1, 0, 2, 3, 3, 0}, {0, 1, 0});  // the first name uncoloured
  post(names, {5, 0, 0, 1, 0, 2, 3, 3, 0}, {0, 0, 0});  // the second without its prefix
  post({id("L_NAMES"), id("NAME_A"), id("NAME_B"), id("NAME_A"), 43}, {5, 0, 0, 1, 0, 2, 3, 3, 0}, {0, 0, 0});
  post({id("L_SPEAKER")}, {1, 5});
  post({id("L_SPEAKER")}, {1, 5}, {1});
  post({id("L_SPEAKER")}, {1, 12}, {1});
  post({id("L_SPEAKER")}, {3, 12}, {1});
  const std::u16string texts[] = {
      u"<color/RED>Ann</color> met SirBo <color/GREEN>Ann</color> x42",
      u"Ann met SirBo <color/GREEN>Ann</color> x42",
      u"Ann met Bo <color/GREEN>Ann</color> x42",
      u"Ann met Bo <color/GREEN>Ann</color> x43",
  };
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(rowText(i), texts[i]) << i;
  const std::u16string speakers[] = {u"Hero", u"Sir" u"Hero", u"Sir" u"DUMMY TEXT", u"Several"};
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rowText(4 + i), u"Hello<br>there") << i;
    EXPECT_EQ(rowName(4 + i), speakers[i]) << i;
  }
}

TEST_F(D2aBacklogDialogTest, TheCursorWrapsAtBothEndsAndPagesByLines) {
  D2aBacklogList& list = dialog_->list();
  // Empty: no rows and the bar at 1 of 1.
  dialog_->open(false);
  dialog_->execute(0.0f);
  EXPECT_EQ(list.shownCount(), 0);
  EXPECT_FLOAT_EQ(dialog_->scrollBar().frame(), 100.0f);
  dialog_->scroll(D2aListScrollBase::kMoveDown);
  dialog_->close(true);

  for (std::int32_t i = 0; i < 20; ++i) post({id(i % 2 ? "L_TWO" : "L_PLAIN")}, {1, i});
  EXPECT_FLOAT_EQ(list.rowHeight(2), ovn::test::kBacklogRowBase + 2 * ovn::test::kBacklogLinePitch);
  dialog_->open(false);
  EXPECT_EQ(list.cursorEntry(), 19);
  EXPECT_EQ(list.firstShown(), 8);
  EXPECT_EQ(list.shownCount(), 12);
  // Twelve rows of 80 and 100 are taller than the view: they end at its
  // bottom (the cursor's row with the rows after it fits).
  EXPECT_FLOAT_EQ(list.rowTop(11) + list.rowHeight(2), D2aBacklogList::kViewBottom);
  dialog_->execute(0.0f);
  EXPECT_FLOAT_EQ(dialog_->scrollBar().frame(), 19.0f / 20.0f * 100.0f);

  struct Case {
    std::int32_t kind, expected, first;
  };
  const Case cases[] = {
      {D2aListScrollBase::kMoveDown, 0, 0},   // the newest wraps to the oldest
      {D2aListScrollBase::kMoveUp, 19, 8},    // and back
      {D2aListScrollBase::kMoveUp, 18, 8},
      {D2aListScrollBase::kPageDown, 19, 8},  // to the last row shown
      {D2aListScrollBase::kPageDown, 0, 0},   // from the newest: the oldest
      {D2aListScrollBase::kPageUp, 19, 8},    // from the oldest: the newest
      {D2aListScrollBase::kPageUp, 2, 0},     // from the first row shown (8) back by ten lines: 6 entries
      {D2aListScrollBase::kMoveDown, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    dialog_->scroll(c.kind);
    EXPECT_EQ(list.cursorEntry(), c.expected);
    EXPECT_EQ(list.firstShown(), c.first);
    EXPECT_EQ(list.cursor(), c.expected - c.first);
  }
  // The cursor's row starts in view when the rows from it are too tall.
  EXPECT_GE(list.rowTop(list.cursor()), D2aBacklogList::kViewTop);
  const auto* row = static_cast<const D2aBacklogListItem*>(list.getItem(list.cursor()));
  EXPECT_EQ(row->itemState(), 1);
  EXPECT_EQ(static_cast<const D2aBacklogListItem*>(list.getItem(0))->itemState(), 4);
  dialog_->scroll(D2aListScrollBase::kDecide);
  EXPECT_TRUE(row->isState(D2aBacklogListItem::kPressDown));

  dialog_->close(false);
  EXPECT_FALSE(dialog_->isCloseDone());
  for (int i = 0; i < 40 && !dialog_->isCloseDone(); ++i) dialog_->execute(1.0f / 30.0f);
  EXPECT_TRUE(dialog_->isCloseDone());
}

// What a row's layouts show: every object's flags, first keys of its
// position, its UVs and its text, the row's layout then its highlight's.
struct RowShot {
  std::vector<std::uint32_t> flags;
  std::vector<float> keys;
  std::vector<std::u16string> texts;
  float height = 0.0f;
  bool operator==(const RowShot&) const = default;
};

RowShot shoot(const D2aListItemBase* item) {
  RowShot shot;
  ovn::D2aTask* row = item ? item->task() : nullptr;
  if (!row) return shot;
  shot.height = item->height();
  for (ovn::D2aTask* layout : {row, row->findChild(D2aBacklogListItem::kHighlightChild, 0)}) {
    if (!layout) continue;
    for (const ovn::D2aCommon* object : layout->data().objects) {
      shot.flags.push_back(object->flags);
      for (const auto& channel : object->varPos.channels) shot.keys.push_back(channel.evaluate(0.0f));
      if (object->type == ovn::D2aCommon::kTypeTexture) {
        for (const auto& channel : static_cast<const ovn::D2aTexture*>(object)->varUv_.channels) {
          shot.keys.push_back(channel.evaluate(0.0f));
        }
      }
      if (object->type == ovn::D2aCommon::kTypeMessage) {
        shot.texts.push_back(wide(static_cast<const ovn::D2aMessage*>(object)->varString.channels[0].evaluate(0.0f)));
      }
    }
  }
  return shot;
}

// The first object of the name in the row's layout, else in its highlight's.
const ovn::D2aCommon* rowObject(const D2aListItemBase* item, const char* name) {
  ovn::D2aTask* row = item ? item->task() : nullptr;
  if (!row) return nullptr;
  for (ovn::D2aTask* layout : {row, row->findChild(D2aBacklogListItem::kHighlightChild, 0)}) {
    if (!layout) continue;
    if (const ovn::D2aCommon* object = layout->data().findObjectByHash(ovn::crc32String(name))) return object;
  }
  return nullptr;
}

bool shows(const ovn::D2aCommon* object) { return object && (object->flags & ovn::D2aCommon::kFlagHidden) == 0; }

TEST_F(D2aBacklogDialogTest, RowsPlacedAgainShowWhatRowsPlacedAnewShow) {
  // A second dialog is given the same lines and placed once at each step.
  D2aBacklogDialog* fresh = new ("D2aBacklogDialog") D2aBacklogDialog(&root_);
  for (int i = 0; i < 200 && fresh->updateLoading(); ++i) ovn::Loader::getInstance()->update();
  ASSERT_TRUE(fresh->isLoaded());
  auto both = [&](std::vector<std::int32_t> ids, std::vector<std::int32_t> second, std::vector<std::uint8_t> bytes = {}) {
    post(ids, second, bytes);
    D2aBacklogDialog* kept = dialog_;
    dialog_ = fresh;
    post(ids, second, bytes);
    dialog_ = kept;
  };
  const char* keys[] = {"L_SPEAKER", "L_PLAIN", "L_TWO", "L_NAMES", "L_LONGEST_VOICE"};
  for (std::int32_t i = 0; i < 40; ++i) both({id(keys[i % 5]), id("NAME_A")}, {1 + i % 5, 5, 1, 0}, {1});
  D2aBacklogList& list = dialog_->list();
  auto expectSameRows = [&](const char* step) {
    SCOPED_TRACE(step);
    fresh->close(true);
    fresh->list().setAlias(list.aliasChara(), list.aliasNameId());
    fresh->open(true);
    fresh->list().placeCursor(list.cursorEntry());
    ASSERT_EQ(fresh->list().firstShown(), list.firstShown());
    ASSERT_EQ(fresh->list().shownCount(), list.shownCount());
    for (std::int32_t i = 0; i < list.shownCount(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(shoot(list.getItem(i)) == shoot(fresh->list().getItem(i)));
    }
    // A new dialog's rows, placed on another entry first, hold the rows
    // anew: the check compares rows that were filled more than once too.
    fresh->list().placeCursor(0);
  };
  // Each shown row: its entry's text and name in the pair its kind shows,
  // the icon but for placeholder lines, the voice mark with a cue, the
  // backgrounds as tall as the row and the row at its top; a row partly
  // above the view moves its icon, voice mark and name down a line pitch at
  // a time, into view as far as its lines reach.
  std::int32_t followed = 0;
  auto expectRowsShowTheirEntries = [&](const char* step) {
    SCOPED_TRACE(step);
    ASSERT_GT(list.shownCount(), 0);
    for (std::int32_t i = 0; i < list.shownCount(); ++i) {
      SCOPED_TRACE(i);
      const D2aListItemBase* item = list.getItem(i);
      const BacklogEntry& shown = dialog_->log()[static_cast<std::uint32_t>(list.firstShown() + i)];
      ovn::SimpleStringWide text;
      ovn::SimpleStringWide name;
      list.rowText(shown, text);
      list.rowName(shown, name);
      const char* words[2] = {"m_msg_words_00_anim", "m_msg_words_01_anim"};
      const char* names[2] = {"m_msg_name_00_anim", "m_msg_name_01_anim"};
      const std::int32_t pair = shown.kind == BacklogEntry::kPlain ? 0 : 1;
      for (std::int32_t w = 0; w < 2; ++w) {
        const auto* message = static_cast<const ovn::D2aMessage*>(rowObject(item, words[w]));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(wide(message->varString.channels[0].evaluate(0.0f)), wide(text));
        EXPECT_EQ(wide(static_cast<const ovn::D2aMessage*>(rowObject(item, names[w]))->varString.channels[0].evaluate(0.0f)),
                  wide(name));
        EXPECT_EQ(shows(message), w == pair);
        EXPECT_EQ(shows(rowObject(item, names[w])), w == pair);
      }
      EXPECT_EQ(shows(rowObject(item, "t_icon_00")), shown.kind != BacklogEntry::kPlaceholders);
      EXPECT_EQ(shows(rowObject(item, "t_icon_voice_00")), shown.voice[0] != '\0');
      EXPECT_FLOAT_EQ(rowObject(item, "t_bg_msg_words_00")->varPos.channels[3].evaluate(0.0f),
                      list.rowHeight(std::max(shown.lineCount, 1)));
      EXPECT_FLOAT_EQ(item->task()->data().findObjectByHash(ovn::crc32String("_root_"))->varPos.channels[1].evaluate(0.0f),
                      list.rowTop(i));
      const float above = D2aBacklogList::kViewTop - list.rowTop(i);
      const float follow =
          above > 0.0f ? std::min(std::ceil(above / list.linePitch()), static_cast<float>(std::max(shown.lineCount, 1) - 1)) *
                             list.linePitch()
                       : 0.0f;
      // The anchors' places in the row's layout (event_log_layout_writer).
      const std::pair<const char*, float> anchors[] = {{"n_icon", 10.0f}, {"n_icon_voice", 10.0f}, {"n_msg_name", 5.0f}};
      for (const auto& [anchor, y] : anchors) {
        EXPECT_FLOAT_EQ(rowObject(item, anchor)->varPos.channels[1].evaluate(0.0f), y + follow) << anchor;
      }
      if (follow > 0.0f) ++followed;
    }
  };
  dialog_->open(true);
  expectSameRows("open");
  expectRowsShowTheirEntries("open");
  // Moves by one shift the shown entries by one; a page moves them all.
  const std::int32_t moves[] = {D2aListScrollBase::kMoveUp,   D2aListScrollBase::kMoveUp,   D2aListScrollBase::kMoveUp,
                                D2aListScrollBase::kPageUp,   D2aListScrollBase::kMoveDown, D2aListScrollBase::kPageDown,
                                D2aListScrollBase::kMoveDown, D2aListScrollBase::kMoveDown};
  for (const std::int32_t move : moves) {
    dialog_->scroll(move);
    expectSameRows("move");
    expectRowsShowTheirEntries("move");
  }
  EXPECT_GT(followed, 0);
  dialog_->scroll(D2aListScrollBase::kMoveUp);
  // The newest line is a plain one of the text posted again: its shown
  // length changes while it is in view, and so do its text and height.
  both({id("L_PLAIN")}, {2, 13});
  dialog_->list().placeCursor(39);
  expectSameRows("a line in view");
  both({id("L_PLAIN")}, {2, 100});
  dialog_->list().placeCursor(39);
  expectSameRows("the line again, longer");
  // Past the cap the log's start moves on; the same rows show other entries.
  for (std::int32_t i = 0; i < 300; ++i) both({id(keys[i % 3])}, {1 + i % 4, 5});
  dialog_->list().placeCursor(299);
  expectSameRows("past the cap");
  expectRowsShowTheirEntries("past the cap");
  // A new alias renames the rows of its character.
  ovn::TextDatabaseSystem::instance()->setNameAlias(0, heroTextRecordInt(5), ovn::crc32String("NAME_ALIAS"));
  dialog_->list().setAlias(5, ovn::TextDatabaseSystem::instance()->findNameAlias(heroTextRecordInt(5)));
  dialog_->list().placeCursor(299);
  expectSameRows("an alias");
  // Without a text database no row shows a text.
  ovn::TextDatabaseSystem::destroyInstance();
  dialog_->list().placeCursor(299);
  expectSameRows("no texts");
  dialog_->clearLog();
  EXPECT_EQ(list.shownCount(), 0);
}

}  // namespace
}  // namespace vask
