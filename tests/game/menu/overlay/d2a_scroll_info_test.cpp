// The help bar over small layouts of its two parts, drawn through the
// renderer with a bitmap font of 32-unit characters at the marquee's size:
// the text keys of menu number paths; the underbar's two bars and the key
// help measured as tagged text; missing texts; the marquee's waits, speed
// and re-entry; the message measured one character at a time and drawn
// with its edge fades (the glyphs the font queued); the saved state and its restore two
// updates after applyPending; the parts' animation states; the pauses it
// runs under.
#include "game/menu/overlay/d2a_scroll_info.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/stage/pause_task.h"
#include "game/ui/d2a_tree.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/engine/text/glyph_font_fixture.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/draw_error_log.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using ovn::test::D2bLayout;
using ovn::test::D2bObject;

constexpr float kScrollFrame = 1.0f / 30.0f;
constexpr char16_t kZeroWidth = 0x200B;
// The key help's reference sits 100 units left of the right edge of the
// 1920-unit screen: the message window starts at x 100, y 1000.
constexpr float kReferenceX = 1820.0f;
constexpr float kReferenceY = 1000.0f;
// The underbar's animated frame holds the message at 80 % alpha.
constexpr float kUnderbarAlpha = 204.0f;

D2bObject scrollInfoObject(std::uint16_t type, std::uint16_t id, const char* name, float x = 10.0f,
                           float y = 10.0f, float alpha = 255.0f) {
  D2bObject o;
  o.type = type;
  o.uniqueId = id;
  o.nameId = ovn::crc32String(name);
  for (int c = 0; c < 5; ++c) o.pos[c] = ovn::test::d2bValue(10.0f);
  o.pos[0] = ovn::test::d2bValue(x);
  o.pos[1] = ovn::test::d2bValue(y);
  for (int c = 0; c < 4; ++c) o.color[c] = ovn::test::d2bValue(255.0f);
  o.color[0] = ovn::test::d2bValue(alpha);
  return o;
}

std::u16string wide(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : std::u16string(text.c_str()); }

void addScrollInfoLayout(const char* name, const D2bLayout& layout) {
  const std::vector<std::uint8_t> bytes = ovn::test::writeD2b(layout);
  platform::file::addMemoryFile(name, bytes.data(), bytes.size());
}

// The key help's font, which the message takes.
constexpr std::int32_t kKeyHelpFont = 2;

// A font of 'A' advancing by the size, and a zero-width space that
// advances by nothing.
::testing::AssertionResult makeScrollInfoFont(std::int32_t fontId) {
  ovn::Font* font = ovn::Font::getInstance();
  ovn::FontPack* pack = font->findOrCreateFont(fontId, false);
  if (!pack->textures[0].create(20, 10, platform::d3d11::kFormatB8G8R8A8Unorm, 1)) {
    return ::testing::AssertionFailure() << "no page texture";
  }
  ovn::test::GlyFile file;
  file.emSize = 10;
  file.nominalSize = 10;
  file.cellSize = 10;
  file.records = {ovn::test::glyRecord(u'A', 0, 0, 8, 10, 1, 8, 1),
                  ovn::test::glyRecord(kZeroWidth, 10, 0, 8, 10, 0, 0, 0)};
  const std::vector<std::uint8_t> bytes = ovn::test::writeGly(file);
  if (!font->loadGlyphFile(fontId, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &pack->textures[0])) {
    return ::testing::AssertionFailure() << "glyph file refused";
  }
  return ::testing::AssertionSuccess();
}

class D2AScrollInfoTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Font::create();
    ASSERT_TRUE(makeScrollInfoFont(0));
    ASSERT_TRUE(makeScrollInfoFont(kKeyHelpFont));
    D2bLayout caption;
    caption.sections = {{"in", 0, 10}, {"loop", 10, 40}};
    caption.objects = {scrollInfoObject(1, 1, "m_caption_00"), scrollInfoObject(2, 2, "n_line_back"),
                       scrollInfoObject(2, 3, "n_line_front"), scrollInfoObject(2, 4, "n_icon_anim")};
    caption.objects[0].text.push_back({0, u"", 0});
    addScrollInfoLayout("com_p_caption_00.d2b", caption);
    D2bLayout underbar;
    underbar.sections = {{"in", 0, 10}, {"loop", 10, 40}};
    D2bObject wide = scrollInfoObject(2, 1, "t_underbar_00");
    D2bObject reference = scrollInfoObject(5, 4, "com_p_keyhelp_underbar_00", kReferenceX, kReferenceY);
    reference.refType = 1;
    reference.file = "com_p_keyhelp_underbar_00";
    underbar.objects = {wide, scrollInfoObject(2, 2, "t_underbar_01"),
                        scrollInfoObject(2, 3, "n_top_underbar_anim", 0.0f, 0.0f, kUnderbarAlpha)};
    if (withKeyHelpChild_) underbar.objects.push_back(reference);
    addScrollInfoLayout("com_g_underbar_00.d2b", underbar);
    D2bLayout keyHelp;
    keyHelp.objects = {scrollInfoObject(1, 1, "m_msg_00")};
    keyHelp.objects[0].font = kKeyHelpFont;
    keyHelp.objects[0].text.push_back({0, u"", 0});
    addScrollInfoLayout("com_p_keyhelp_underbar_00.d2b", keyHelp);
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    bar_ = D2AScrollInfo::createInstance(root_);
    ASSERT_NE(bar_, nullptr);
  }
  void TearDown() override {
    if (PauseTask* pause = PauseTask::getInstance()) pause->end();
    root_->destroyNow();
    if (ovn::RootTask* tree = ovn::RootTask::getInstance()) tree->destroyNow();
    EXPECT_EQ(D2AScrollInfo::getInstance(), nullptr);
    EXPECT_EQ(D2ABaseTask::getHelpBar(), nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Font::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    DrawTest::TearDown();
  }
  void texts(std::initializer_list<ovn::test::TextDbEntry> entries) {
    ovn::TextDatabaseSystem* database = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(std::vector<ovn::test::TextDbEntry>(entries));
    ASSERT_TRUE(database->addLoadedFile(file.data(), file.size()));
  }
  void frame() {
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root_, kScrollFrame);
  }
  void ready() {
    for (int i = 0; i < 50 && !bar_->isActive(); ++i) frame();
    ASSERT_TRUE(bar_->isActive());
  }
  // Open, and both parts through "in" into "loop".
  void openLooping() {
    bar_->open(true);
    for (int i = 0; i < 30 && bar_->messageAnimState() != D2AScrollInfo::kAnimLoop; ++i) frame();
    ASSERT_EQ(bar_->messageAnimState(), D2AScrollInfo::kAnimLoop);
    ASSERT_EQ(bar_->captionAnimState(), D2AScrollInfo::kAnimLoop);
  }
  // Scroll updates of one frame until the marquee is in state, at most
  // limit; the updates run.
  int scrollUntil(std::int32_t state, int limit) {
    int n = 0;
    while (bar_->scrollState() != state && n < limit) {
      bar_->execute(kScrollFrame);
      ++n;
    }
    return n;
  }
  static float channel(ovn::D2aTask* task, const char* name, int c) {
    return task->data().findObjectByHash(ovn::crc32String(name))->varPos.channels[c].keyAt(0)->value;
  }
  static bool visible(ovn::D2aTask* task, const char* name) {
    return (task->data().findObjectByHash(ovn::crc32String(name))->flags & ovn::D2aCommon::kFlagHidden) == 0;
  }
  static std::u16string textOf(ovn::D2aTask* task, const char* name) {
    const auto* message = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(name)));
    return wide(message->varString.channels[0].keyAt(0)->value);
  }
  std::u16string caption() const { return textOf(bar_->part(0), "m_caption_00"); }
  std::u16string keyHelp() const { return textOf(bar_->keyHelpChild(), "m_msg_00"); }
  // The message's glyphs drawn into layer 30 this frame.
  std::vector<ovn::test::DrawnGlyph> drawMessage(std::int32_t fontId = kKeyHelpFont) {
    bar_->draw(0.0f);
    std::vector<ovn::test::DrawnGlyph> glyphs = ovn::test::drawnGlyphs(fontId, 30);
    nextLists();
    return glyphs;
  }

  bool withKeyHelpChild_ = true;
  ovn::TaskBase* root_ = nullptr;
  D2AScrollInfo* bar_ = nullptr;
};

TEST_F(D2AScrollInfoTest, MenuPathsNameTheirTextKeysByDepth) {
  struct Case {
    std::int32_t path[4];
    D2AScrollInfo::MenuText kind;
    std::int32_t depth;
    const char* key;
  } cases[] = {
      {{3, -1, 5, 7}, D2AScrollInfo::kHeader, 1, "SYS_MENU_3_HEADER"},  // a negative number ends the path
      {{3, 9, -1, -1}, D2AScrollInfo::kHeader, 2, "SYS_MENU_3-9_HEADER"},
      {{5, 5, 1, -1}, D2AScrollInfo::kKeyHelp, 3, "SYS_MENU_5-5-1_KEYHELP"},
      {{8, 2, 1, 4}, D2AScrollInfo::kInfo, 4, "SYS_MENU_8-2-1-4_INFO"},
      {{-1, 5, 5, 5}, D2AScrollInfo::kHeader, 0, ""},
      {{2147483647, -2147483647 - 1, 0, 0}, D2AScrollInfo::kKeyHelp, 1, "SYS_MENU_2147483647_KEYHELP"},
      {{-2147483647 - 1, 0, 0, 0}, D2AScrollInfo::kInfo, 0, ""},
      {{2147483647, 2147483647, 2147483647, 2147483647}, D2AScrollInfo::kKeyHelp, 4,
       "SYS_MENU_2147483647-2147483647-2147483647-2147483647_KEYHELP"},
  };
  for (const Case& c : cases) {
    char key[256];
    D2AScrollInfo::formatMenuTextKey(c.path, c.kind, key);
    EXPECT_STREQ(key, c.key);
    EXPECT_EQ(D2AScrollInfo::pathDepth(c.path), c.depth) << c.key;
    EXPECT_EQ(D2AScrollInfo::menuTextId(c.path, c.kind), c.depth == 0 ? 0u : ovn::crc32String(c.key)) << c.key;
  }
  EXPECT_EQ(D2AScrollInfo::keyHelpIdForKind(0), ovn::crc32String("SYS_MENU_DIALOG_keyhelp_00"));
  EXPECT_EQ(D2AScrollInfo::keyHelpIdForKind(3), ovn::crc32String("SYS_MENU_DIALOG_keyhelp_03"));
  EXPECT_EQ(D2AScrollInfo::keyHelpIdForKind(4), 0u);
  EXPECT_EQ(D2AScrollInfo::keyHelpIdForKind(-1), 0u);
}

TEST_F(D2AScrollInfoTest, ReadyOnceBothPartsHaveLoadedWithTheirStartValues) {
  EXPECT_EQ(D2AScrollInfo::createInstance(root_), bar_);
  EXPECT_EQ(D2ABaseTask::getHelpBar(), bar_);
  ready();
  ovn::D2aTask* captionPart = bar_->part(0);
  EXPECT_EQ(channel(captionPart, "n_line_back", 4), 4990.0f);
  EXPECT_EQ(channel(captionPart, "m_caption_00", 4), -9990.0f);
  EXPECT_EQ(bar_->part(1)->data().root.varPos.channels[4].keyAt(0)->value, -140.0f);
  EXPECT_FALSE(bar_->part(1)->flags_ & ovn::D2aTask::kFlagPlaying);
  ASSERT_NE(bar_->keyHelpChild(), nullptr);
  EXPECT_EQ(bar_->visibleWidth(), 1920.0f / 3.0f);
  bar_->setLineDepth(-10.0f);
  bar_->setCaptionDepth(-5000.0f);
  bar_->setIconDepth(-5001.0f);
  EXPECT_EQ(channel(captionPart, "n_line_front", 4), -10.0f);
  EXPECT_EQ(channel(captionPart, "m_caption_00", 4), -5000.0f);
  EXPECT_EQ(channel(captionPart, "n_icon_anim", 4), -5001.0f);
  bar_->resetPartValues();
  EXPECT_EQ(channel(captionPart, "n_icon_anim", 4), -9990.0f);
  EXPECT_EQ(channel(captionPart, "n_line_front", 4), 4990.0f);
  EXPECT_EQ(bar_->part(2), nullptr);
}

// The underbar: the long bar with a message, the short one sized to the
// key help without; a tag of the key help counts as an icon of
// int(32 x 1.25) = 40 units.
TEST_F(D2AScrollInfoTest, TheShortUnderbarTakesTheKeyHelpsTaggedWidth) {
  texts({{"SYS_MENU_DIALOG_keyhelp_01", u"<key_b>Decide"}, {"NEWS", u"news"}});
  ready();
  bar_->setKeyHelpByKind(1);
  EXPECT_EQ(bar_->keyHelpId(), ovn::crc32String("SYS_MENU_DIALOG_keyhelp_01"));
  EXPECT_EQ(keyHelp(), u"<key_b>Decide");
  // 'D', 'e', 'c', 'i', 'd', 'e' have no glyph: 16 units each at size 32.
  EXPECT_EQ(bar_->keyHelpWidth(), 40.0f + 6.0f * 16.0f);
  ovn::D2aTask* underbar = bar_->part(1);
  EXPECT_FALSE(visible(underbar, "t_underbar_00"));
  EXPECT_TRUE(visible(underbar, "t_underbar_01"));
  EXPECT_EQ(channel(underbar, "t_underbar_01", 2), 155.0f + 136.0f);  // no nine-slice texture: B = 0
  bar_->showMessageById(ovn::crc32String("NEWS"));
  EXPECT_EQ(wide(bar_->message()), u"news");
  EXPECT_TRUE(visible(underbar, "t_underbar_00"));
  EXPECT_FALSE(visible(underbar, "t_underbar_01"));
  // A kind outside 0 to 3 shows an empty key help.
  bar_->setKeyHelpByKind(7);
  EXPECT_TRUE(bar_->isKeyHelpEmpty());
  EXPECT_EQ(keyHelp(), u"");
  bar_->clearMessage();
  EXPECT_EQ(channel(underbar, "t_underbar_01", 2), 155.0f);
}

// A text id the database lacks clears the message; as a key help it
// empties "m_msg_00" but is still the id shown, and says so as a draw
// error. Without a database neither changes anything.
TEST_F(D2AScrollInfoTest, MissingTextsClearTheMessageAndEmptyTheKeyHelp) {
  ready();
  bar_->setHelpMessage(ovn::SimpleStringWide(u"kept"));
  bar_->showMessageById(ovn::crc32String("NOT_THERE"));
  bar_->setKeyHelpById(ovn::crc32String("NOT_THERE"));
  EXPECT_EQ(wide(bar_->message()), u"kept");
  EXPECT_TRUE(bar_->isKeyHelpEmpty());

  texts({{"SYS_MENU_5-5-1_HEADER", u"Custom room"}, {"SYS_MENU_5-5-1_KEYHELP", u"Back"}});
  bar_->showMessageById(ovn::crc32String("NOT_THERE"));
  EXPECT_TRUE(bar_->message().empty());
  bar_->setKeyHelpById(ovn::crc32String("SYS_MENU_5-5-1_KEYHELP"));
  EXPECT_EQ(keyHelp(), u"Back");
  ovn::test::DrawErrorLog drawErrors;
  bar_->setKeyHelpById(ovn::crc32String("NOT_THERE"));
  EXPECT_EQ(keyHelp(), u"");
  EXPECT_FALSE(bar_->isKeyHelpEmpty());
  EXPECT_EQ(bar_->keyHelpId(), ovn::crc32String("NOT_THERE"));
  char missing[64];
  std::snprintf(missing, sizeof missing, "DrawError: text 0x%08X has no entry", ovn::crc32String("NOT_THERE"));
  EXPECT_EQ(drawErrors.lines(), std::vector<std::string>{missing});
  // Clearing the key help asks for no text.
  bar_->clearKeyHelp();
  EXPECT_TRUE(bar_->isKeyHelpEmpty());
  EXPECT_EQ(drawErrors.lines().size(), 1u);

  const MenuPath room = {5, 5, 1, -1};
  bar_->setCaption(room);
  EXPECT_EQ(caption(), u"Custom room");
  bar_->setCaptionPair(ovn::SimpleStringWide(u"Gallery"), ovn::SimpleStringWide(u"Heroes"));
  EXPECT_EQ(caption(), u"Gallery > Heroes");
  bar_->setCaptionPath(3, -1, -1, -1);  // no HEADER text
  EXPECT_EQ(caption(), u"");
  EXPECT_EQ(bar_->captionPath()[0], 3);
  ovn::SimpleStringWide out(u"x");
  bar_->getKeyHelpText(room, out);
  EXPECT_EQ(wide(out), u"Back");
}

// A message wider than a third of the screen waits 1.5 s at the window's
// left edge, runs left at 50 units a second and, 0.3 s after passing
// startX - messageWidth, enters again at the right edge of the window, from
// where it runs on through startX without waiting.
TEST_F(D2AScrollInfoTest, ALongMessageRunsAsAMarquee) {
  ready();
  openLooping();
  EXPECT_EQ(bar_->startX(), 1920.0f - kReferenceX);
  EXPECT_EQ(bar_->startY(), kReferenceY);
  bar_->setMessageText(ovn::SimpleStringWide(std::u16string(30, u'A').c_str()));  // 960 units
  EXPECT_EQ(bar_->messageWidth(), 960.0f);
  ASSERT_TRUE(bar_->needsScroll());
  const float startX = bar_->startX();
  int frames = scrollUntil(D2AScrollInfo::kScrollMove, 100);
  EXPECT_NEAR(frames * kScrollFrame, 1.5f, kScrollFrame + 1e-4f);
  EXPECT_EQ(bar_->scrollX(), startX);
  bar_->execute(kScrollFrame);
  EXPECT_FLOAT_EQ(bar_->scrollX(), startX - 50.0f * kScrollFrame);
  frames = scrollUntil(D2AScrollInfo::kScrollWaitEnd, 2000);
  EXPECT_NEAR((frames + 1) * kScrollFrame * 50.0f, 960.0f, 2.0f);
  EXPECT_LT(bar_->scrollX(), startX - 960.0f);
  frames = scrollUntil(D2AScrollInfo::kScrollEnter, 100);
  EXPECT_NEAR(frames * kScrollFrame, 0.3f, kScrollFrame + 1e-4f);
  EXPECT_EQ(bar_->scrollX(), startX + bar_->visibleWidth());
  frames = scrollUntil(D2AScrollInfo::kScrollMove, 2000);
  EXPECT_NEAR(frames * kScrollFrame * 50.0f, bar_->visibleWidth(), 2.0f);
  const float atStart = bar_->scrollX();
  EXPECT_LE(atStart, startX);
  bar_->execute(kScrollFrame);
  EXPECT_FLOAT_EQ(bar_->scrollX(), atStart - 50.0f * kScrollFrame);
  // stopScroll holds it where it is.
  bar_->stopScroll();
  bar_->execute(kScrollFrame);
  EXPECT_FLOAT_EQ(bar_->scrollX(), atStart - 50.0f * kScrollFrame);
}

TEST_F(D2AScrollInfoTest, ANarrowMessageNeverScrolls) {
  ready();
  openLooping();
  bar_->setMessageText(ovn::SimpleStringWide(std::u16string(20, u'A').c_str()));  // exactly the window
  EXPECT_FALSE(bar_->needsScroll());
  for (int i = 0; i < 200; ++i) frame();
  EXPECT_EQ(bar_->scrollX(), bar_->startX());
  EXPECT_EQ(bar_->scrollState(), D2AScrollInfo::kScrollWaitStart);
  // Every character inside the window, unfaded, in the key help's colour at
  // the underbar's alpha, on layer 30 at depth -150.
  const std::vector<ovn::test::DrawnGlyph> glyphs = drawMessage();
  ASSERT_EQ(glyphs.size(), 20u);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(glyphs[i].code, u'A');
    EXPECT_FLOAT_EQ(glyphs[i].x - glyphs[0].x, 32.0f * static_cast<float>(i));
    EXPECT_EQ(glyphs[i].argb, 0xCCFFFFFFu) << i;
  }
  EXPECT_NEAR(glyphs[0].x, bar_->startX(), 4.0f);  // the glyph's bearing
  bar_->draw(0.0f);
  helper_->flush(-1);
  std::int32_t fonts = 0;  // the batch merges the characters' runs
  for (const ovn::RenderCommand* entry : entries(30)) {
    if (!dynamic_cast<const ovn::DrawHelper::ComDrawFont*>(entry->item)) continue;
    EXPECT_EQ(entry->key, -150.0f);
    ++fonts;
  }
  EXPECT_GT(fonts, 0);
  nextLists();
  // An empty message draws nothing.
  bar_->clearMessage();
  EXPECT_TRUE(drawMessage().empty());
}

// A page's message set without a restart (the bar already looping) after
// a long one that had run off: the narrow one stands at the window's start.
TEST_F(D2AScrollInfoTest, ANarrowMessageAfterALongOneStandsStill) {
  ready();
  openLooping();
  bar_->setMessageText(ovn::SimpleStringWide(std::u16string(30, u'A').c_str()));
  scrollUntil(D2AScrollInfo::kScrollMove, 100);
  for (int i = 0; i < 30; ++i) frame();
  ASSERT_LT(bar_->scrollX(), bar_->startX());
  bar_->setHelpMessage(ovn::SimpleStringWide(std::u16string(12, u'A').c_str()));
  EXPECT_FALSE(bar_->needsScroll());
  for (int i = 0; i < 200; ++i) frame();
  EXPECT_EQ(bar_->scrollX(), bar_->startX());
  // A long one after it runs again once restarted, as before.
  bar_->setMessageText(ovn::SimpleStringWide(std::u16string(30, u'A').c_str()));
  EXPECT_TRUE(bar_->needsScroll());
}

// At the edges of the window a character fades over half its width; one
// of width 0 has no fade zone and is drawn unfaded wherever it stands.
TEST_F(D2AScrollInfoTest, CharactersFadeAtTheWindowsEdges) {
  ready();
  openLooping();
  std::u16string text(1, kZeroWidth);
  text += std::u16string(30, u'A');
  bar_->setMessageText(ovn::SimpleStringWide(text.c_str()));
  scrollUntil(D2AScrollInfo::kScrollMove, 100);
  bar_->execute(8.0f / 50.0f);  // 8 units: the first 'A' half out on the left
  ASSERT_FLOAT_EQ(bar_->scrollX(), bar_->startX() - 8.0f);
  const std::vector<ovn::test::DrawnGlyph> glyphs = drawMessage();
  // The zero-width space, then 'A's up to the one half into the right fade
  // zone (startX + 632: 8 of its 16 units past startX + 640 - 16).
  ASSERT_EQ(glyphs.size(), 22u);
  EXPECT_EQ(glyphs[0].code, kZeroWidth);
  EXPECT_EQ(glyphs[0].argb, 0xCCFFFFFFu);
  EXPECT_EQ(glyphs[1].code, u'A');
  EXPECT_EQ(glyphs[1].argb >> 24, 102u);  // fade 0.5 x 0.8
  for (std::size_t i = 2; i < 21; ++i) EXPECT_EQ(glyphs[i].argb >> 24, 204u) << i;
  EXPECT_EQ(glyphs[21].argb >> 24, 102u);
}

// applyPending (3, false) restores the key help and the message on the
// second update after the call; a saveState in between runs it first.
TEST_F(D2AScrollInfoTest, TheSavedStateComesBackOnTheSecondUpdate) {
  texts({{"SYS_MENU_DIALOG_keyhelp_00", u"OK / Back"}, {"SYS_MENU_5-5-1_KEYHELP", u"Back"},
         {"SYS_MENU_5-5-1_INFO", u"Pick a rule"}});
  ready();
  openLooping();
  const MenuPath room = {5, 5, 1, -1};
  bar_->showMessageForPath(room);
  bar_->setKeyHelp(room);
  bar_->setKeyHelpByKind(0);  // saves the page's state
  EXPECT_EQ(keyHelp(), u"OK / Back");
  bar_->setMessageText(ovn::SimpleStringWide(u"dialog"));
  bar_->applyPending(D2AScrollInfo::kRestoreKeyHelp | D2AScrollInfo::kRestoreMessage, false);
  frame();
  EXPECT_EQ(wide(bar_->message()), u"dialog");
  frame();
  EXPECT_EQ(wide(bar_->message()), u"Pick a rule");
  EXPECT_EQ(keyHelp(), u"Back");
  EXPECT_EQ(bar_->scrollState(), D2AScrollInfo::kScrollWaitStart);

  bar_->setKeyHelpByKind(0);
  bar_->setMessageText(ovn::SimpleStringWide(u"dialog"));
  bar_->applyPending(D2AScrollInfo::kRestoreKeyHelp | D2AScrollInfo::kRestoreMessage, false);
  frame();
  bar_->saveState();  // the restore runs first, then the restored state is saved
  EXPECT_EQ(keyHelp(), u"Back");
  EXPECT_EQ(wide(bar_->savedState().message), u"Pick a rule");
  frame();
  frame();
  EXPECT_EQ(wide(bar_->message()), u"Pick a rule");

  // A saved record that hides the underbar hides it with the restore; the
  // caption comes back with its path.
  bar_->saveStateWithText(room, ovn::SimpleStringWide(u"saved"), 0, false, false);
  bar_->applyPending(D2AScrollInfo::kRestoreMessage | D2AScrollInfo::kRestoreCaption, true);
  EXPECT_FALSE(bar_->isPartVisible(0));
  EXPECT_FALSE(bar_->isPartVisible(1));
  EXPECT_TRUE(bar_->message().empty());
  EXPECT_EQ(bar_->captionPath()[2], 1);
  bar_->saveStateForPath(room, true, true);
  EXPECT_EQ(wide(bar_->savedState().message), u"Pick a rule");
  EXPECT_EQ(bar_->savedState().keyHelpId, ovn::crc32String("SYS_MENU_5-5-1_KEYHELP"));
  bar_->applyPending(D2AScrollInfo::kRestoreKeyHelp | D2AScrollInfo::kRestoreMessage | D2AScrollInfo::kRestoreCaption,
                     true);
  EXPECT_TRUE(bar_->areAllPartsVisible());
  EXPECT_EQ(bar_->messageAnimState(), D2AScrollInfo::kAnimIn);
  EXPECT_EQ(wide(bar_->message()), u"Pick a rule");
  bar_->clearSavedState();
  EXPECT_EQ(bar_->savedState().menuPath[0], -1);
}

// Every screen's setHelpMessage reaches the bar's message and starts the
// marquee over; the bar's own setHelpMessage does not restart it.
TEST_F(D2AScrollInfoTest, ScreensHelpMessagesReachTheBar) {
  ready();
  openLooping();
  auto* screen = new ("Screen") D2AManualBaseTask(root_, "Screen", 0, 0);
  screen->setHelpMessage(ovn::SimpleStringWide(std::u16string(30, u'A').c_str()));
  EXPECT_EQ(bar_->message().length(), 30u);
  scrollUntil(D2AScrollInfo::kScrollMove, 100);
  bar_->execute(1.0f);
  const float x = bar_->scrollX();
  bar_->setHelpMessage(ovn::SimpleStringWide(std::u16string(31, u'A').c_str()));
  EXPECT_EQ(bar_->scrollX(), x);
  screen->setHelpMessage(ovn::SimpleStringWide(std::u16string(32, u'A').c_str()));
  EXPECT_EQ(bar_->scrollState(), D2AScrollInfo::kScrollWaitStart);
  EXPECT_EQ(bar_->scrollX(), bar_->startX());
}

// The parts' states: "in" once, then "loop"; hiding stops a part at frame
// 0; close hides both and empties the message.
TEST_F(D2AScrollInfoTest, PartsPlayInThenLoopAndHide) {
  ready();
  bar_->setHelpMessage(ovn::SimpleStringWide(u"news"));
  bar_->open(false);
  EXPECT_TRUE(bar_->areAllPartsVisible());
  EXPECT_FALSE(bar_->part(0)->flags_ & ovn::D2aTask::kFlagDisplay);
  EXPECT_TRUE(bar_->isMessagePartPlaying());
  openLooping();
  EXPECT_TRUE(bar_->currentState().captionShown);
  EXPECT_TRUE(bar_->currentState().messageShown);
  EXPECT_TRUE(bar_->part(0)->flags_ & ovn::D2aTask::kFlagDisplay);
  bar_->hide(true, false);
  EXPECT_FALSE(bar_->isPartVisible(0));
  EXPECT_EQ(bar_->part(0)->frame(), 0.0f);
  EXPECT_FALSE(bar_->currentState().captionShown);
  bar_->show(true, false);
  EXPECT_TRUE(bar_->isPartVisible(0));
  EXPECT_EQ(bar_->captionAnimState(), D2AScrollInfo::kAnimIn);
  bar_->setMessageAnimState(D2AScrollInfo::kAnimHidden, false);
  EXPECT_FALSE(bar_->isPartVisible(1));
  EXPECT_TRUE(bar_->message().empty());
  bar_->setMessageText(ovn::SimpleStringWide(u"news"));
  bar_->hideAll();
  EXPECT_FALSE(bar_->isPartVisible(0));
  EXPECT_TRUE(bar_->currentState().captionShown);  // hideAll keeps the shown flags
  EXPECT_FALSE(bar_->message().empty());
  bar_->openLooping(true);
  EXPECT_EQ(bar_->messageAnimState(), D2AScrollInfo::kAnimLoop);
  bar_->close();
  EXPECT_FALSE(bar_->areAllPartsVisible());
  EXPECT_TRUE(bar_->message().empty());
  EXPECT_FALSE(bar_->needsScroll());
  EXPECT_FALSE(bar_->isMessagePartPlaying());
}

// Under a pause the bar runs only while the active bits are exactly 32 or
// exactly 288.
TEST_F(D2AScrollInfoTest, UnderAPauseItRunsOnlyAtThePauseMenusBits) {
  ovn::RootTask::create();
  ready();
  auto* owner = new ("Owner") ovn::TaskBase(ovn::RootTask::getInstance(), "Owner", 0, 0);
  owner->setFlags(ovn::TaskBase::kFlagActive);
  struct Case {
    std::uint32_t bits;
    bool runs;
  } cases[] = {{0, true}, {32, true}, {288, true}, {16, false}, {48, false}, {256, false}};
  for (const Case& c : cases) {
    PauseTask* pause = PauseTask::createInstance(owner);
    ASSERT_NE(pause, nullptr);
    pause->requestPause(c.bits);
    pause->swapStep();
    ASSERT_EQ(pause->activeMask(), c.bits);
    bar_->show(false, true);
    const float before = bar_->part(1)->frame();
    frame();
    bar_->executePaused(kScrollFrame);
    EXPECT_EQ(bar_->part(1)->frame() > before, c.runs) << c.bits;
    if (c.runs) {
      EXPECT_FLOAT_EQ(bar_->part(1)->frame() - before, c.bits == 0 ? 1.0f : 2.0f) << c.bits;
    }
    pause->end();
  }
}

class D2AScrollInfoWithoutKeyHelp : public D2AScrollInfoTest {
protected:
  D2AScrollInfoWithoutKeyHelp() { withKeyHelpChild_ = false; }
};

// Without the key help's reference the bar is still ready: no key-help
// text, width 0, and the message in font 0 and black (its alpha is the
// underbar's).
TEST_F(D2AScrollInfoWithoutKeyHelp, TheBarIsReadyWithoutKeyHelpText) {
  texts({{"SYS_MENU_DIALOG_keyhelp_00", u"OK"}});
  ready();
  EXPECT_EQ(bar_->keyHelpChild(), nullptr);
  bar_->setKeyHelpByKind(0);
  EXPECT_EQ(bar_->keyHelpWidth(), 0.0f);
  EXPECT_EQ(bar_->keyHelpId(), ovn::crc32String("SYS_MENU_DIALOG_keyhelp_00"));
  openLooping();
  bar_->setMessageText(ovn::SimpleStringWide(u"AA"));
  EXPECT_EQ(bar_->fontIndex(), 0);
  const std::vector<ovn::test::DrawnGlyph> glyphs = drawMessage(0);
  ASSERT_EQ(glyphs.size(), 2u);
  for (const ovn::test::DrawnGlyph& glyph : glyphs) EXPECT_EQ(glyph.argb, 0xCC000000u);
}

}  // namespace
}  // namespace vask
