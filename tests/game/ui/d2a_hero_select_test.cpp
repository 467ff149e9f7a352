/*
 * Drives the hero select menu through loading, opening, cursor moves, sorting and deciding, over
 * layout files built in memory. SetUp registers the files and a small text database; open() then
 * builds the menu, pumps the loader, hands over the hero records and steps past the opening
 * animation. Results are read from the menu's list, the layout tasks and the sounds recorded by
 * the base fixture. Helpers that touch the menu need open() first.
 */
#include "game/ui/d2a_hero_select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/save/playable_chara.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_sidemission.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;
constexpr float kHeroSelectFrameTime = 1.0f / 30.0f;

class HeroSelectTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (auto files : {ovn::test::heroIconLayoutFiles(), ovn::test::heroSelectLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& file : files) addFile(file.name, file.bytes);
    }
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    addFile("com_g_icon_chara_00.d2b", ovn::test::heroIconFrameLayout());
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file =
        ovn::test::writeTextDatabase({{.key = "SYS_MENU_6-3_list_title_1-1", .text = u"By order"},
                                      {.key = "SYS_MENU_6-3_list_title_1-2", .text = u"By bond"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    menuTask_ = loadFile("test_g_hero_select_00.d2b");
    ASSERT_EQ(menuTask_->childCount(), 1u);
  }
  void TearDown() override {
    // The menu works on a task loaded through the base fixture, so it goes before the base tears
    // down.
    menu_.reset();
    // The gallery test registers an object from its own body by address; clearing the pointer
    // keeps later tests from reading it.
    setSidemissionServices(nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    D2aLayoutFiles::TearDown();
  }
  // Every playable hero owned at level 10 with bond level 0, but those
  // listed in notOwned.
  static D2aHeroSelectRecords records(const std::vector<std::int32_t>& notOwned = {}) {
    D2aHeroSelectRecords out;
    for (std::int32_t i = 0; i < playableCharaCount(); ++i) {
      D2aHeroSelectRecord r;
      r.heroKindId = playableCharaIdAt(i);
      r.level = 10;
      r.owned = 1;
      // A hero that does not match keeps the value from the round before, so one match anywhere in
      // the list clears the flag: with {3}, hero 3 ends at 0 and the others at 1.
      for (std::int32_t id : notOwned) r.owned = r.heroKindId == id ? 0 : r.owned;
      out.push(r);
    }
    return out;
  }
  // The menu loaded, given the records, opened and past its "in".
  D2aHeroSelectMenu& open(const D2aHeroSelectRecords& heroes, std::int32_t focus, bool bond) {
    menu_ = std::make_unique<D2aHeroSelectMenu>(menuTask_);
    menu_->loadWindow(960.0f, 540.0f);
    bool loading = true;
    // The loader runs before the menu is polled, so a pass can see what it has just finished. The
    // limit of 400 turns a load that never ends into a failed check instead of a hang.
    for (int pass = 0; pass < 400 && loading; ++pass) {
      ovn::Loader::getInstance()->update();
      loading = menu_->updateLoading();
    }
    EXPECT_FALSE(loading);
    // focus is a hero id, not a list index: the sort test passes playableCharaIdAt(2) and gets the
    // same value back from getCursorHero().
    menu_->setRecords(heroes, focus, bond);
    menu_->open();
    step(12);
    return *menu_;
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) {
      // The task advances first, so the menu sees the animation as it stands in the same frame.
      menuTask_->update(kHeroSelectFrameTime);
      menu_->update(kHeroSelectFrameTime);
    }
  }
  std::int32_t cursorId() const { return menu_->list().getItemId(menu_->list().cursor()); }
  // Reads the first key of the first string channel. "?" means that the object or its keys are
  // missing, an empty result that the string is null or empty. The cast is unchecked, so the name
  // must be that of a message object.
  static std::u16string textOf(D2aTask* task, const char* object) {
    const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(object)));
    if (!m || m->varString.channels[0].count() == 0) return u"?";
    const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  }
  // "%2d" of the bond level.
  static std::u16string bondText(D2aHeroSelectItem* item) {
    return textOf(item->task()->findChildByHash(ovn::crc32String("com_g_icon_chara_00"), 0), "m_bondlv_number_00");
  }

  static bool bondShown(D2aHeroSelectItem* item) {
    D2aTask* frame = item->task()->findChildByHash(ovn::crc32String("com_g_icon_chara_00"), 0);
    return frame->data().findObjectByHash(ovn::crc32String("m_bondlv_number_00"))->isVisible();
  }

  D2aTask* menuTask_ = nullptr;
  std::unique_ptr<D2aHeroSelectMenu> menu_;
};

// With five columns, 27 heroes reach into a sixth row, and 6 x 5 gives the 30 items expected here.
// The last three have no hero and answer -1.
TEST_F(HeroSelectTest, TwentySevenHeroesFillAPoolOfThirty) {
  D2aHeroSelectMenu& menu = open(records({3}), 1, false);
  EXPECT_EQ(menu.poolSize(), 30);
  EXPECT_EQ(menu.entryCount(), 27);
  D2aHeroSelectList& list = menu.list();
  ASSERT_EQ(list.itemCount(), 30);
  // The grid from the dialog part: columns from the first cell and the one
  // to its right, rows from the one below, the window 411 x 430 up-left.
  const float left = 960.0f - ovn::test::kHeroDialogSize[0] * 0.5f + ovn::test::kHeroGridOrigin[0] + 4.0f;
  EXPECT_EQ(list.getColumnX(0), left);
  EXPECT_EQ(list.getColumnX(2), left + 2 * ovn::test::kHeroGridStep[0]);
  EXPECT_EQ(list.itemHeight(), ovn::test::kHeroGridStep[1]);
  EXPECT_EQ(list.getViewTop(), 540.0f - ovn::test::kHeroDialogSize[1] * 0.5f + ovn::test::kHeroDialogNodeY);
  EXPECT_EQ(list.getViewBottom(), list.getViewTop() + 400.0f);
  EXPECT_EQ(d2aPosKey(list.windowLayout(), ovn::crc32String("_root_"), 0), 960.0f - 411.0f);
  for (std::int32_t i = 0; i < 30; ++i) {
    D2aHeroSelectItem* item = list.heroItem(i);
    ASSERT_NE(item->heroIcon(), nullptr) << i;
    EXPECT_EQ(item->id(), i);
    EXPECT_EQ(item->hero(), i < 27 ? playableCharaIdAt(i) : -1) << i;
    const std::int32_t look = item->heroIcon()->selectedIcon()->look();
    // The order of the cases matters: an item without a hero is disabled, a hero not owned is
    // unknown even under the cursor, and only an owned one tells active from passive.
    if (i >= 27) {
      EXPECT_EQ(look, D2aHeroIcon::kDisabled) << i;
    } else if (item->hero() == 3) {
      EXPECT_EQ(look, D2aHeroIcon::kUnknown);
    } else {
      EXPECT_EQ(look, i == list.cursor() ? D2aHeroIcon::kActive : D2aHeroIcon::kPassive) << i;
    }
  }
  EXPECT_EQ(menu.getCursorHero(), 1);
  std::int32_t column = -1, row = -1;
  menu.setCursorIndex(23);
  menu.getCursorCell(column, row);
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 4);
  menu.close();
  EXPECT_FALSE(menu.isNotClosing());
}

TEST_F(HeroSelectTest, ItemStatesSetTheLooksOfOwnedUnlockedHeroes) {
  // The argument is a hero id, the subscript below a position: hero 2 sits at index 1, while the
  // locked record is the one at index 2.
  D2aHeroSelectRecords heroes = records({2});
  heroes[2].locked = 1;
  D2aHeroSelectMenu& menu = open(heroes, 1, false);
  D2aHeroSelectList& list = menu.list();
  const std::uint32_t root = ovn::crc32String("_root_");
  struct Case {
    std::int32_t kind, look;
    float depthOffset;
  };
  const Case cases[] = {{D2aFrexibleListItem::kFocus, D2aHeroIcon::kActive, -10.0f},
                        {D2aFrexibleListItem::kFocusNow, D2aHeroIcon::kActive, -10.0f},
                        {D2aFrexibleListItem::kDecided, D2aHeroIcon::kActive, -10.0f},
                        {D2aFrexibleListItem::kUnfocus, D2aHeroIcon::kPassive, 0.0f},
                        {D2aFrexibleListItem::kNormal, D2aHeroIcon::kPassive, 0.0f},
                        {D2aFrexibleListItem::kDisabled, D2aHeroIcon::kDisabledBlank, 0.0f}};
  D2aHeroSelectItem* owned = list.heroItem(3);
  for (const Case& c : cases) {
    owned->setItemState(c.kind);
    EXPECT_EQ(owned->heroIcon()->selectedIcon()->look(), c.look) << c.kind;
    // Position channel 4 holds the depth. The offset counts from baseDepth(), not from the depth
    // the last state left, so kFocus followed by kFocusNow still gives -10 and not -20.
    EXPECT_EQ(d2aPosKey(owned->task(), root, 4), owned->baseDepth() + c.depthOffset) << c.kind;
  }
  // A hero not owned and a locked one keep the look applyLooks gave them.
  for (std::int32_t index : {1, 2}) {
    D2aHeroSelectItem* item = list.heroItem(index);
    const std::int32_t look = item->heroIcon()->selectedIcon()->look();
    item->setItemState(D2aFrexibleListItem::kFocus);
    EXPECT_EQ(item->heroIcon()->selectedIcon()->look(), look) << index;
  }
  EXPECT_EQ(list.heroItem(1)->heroIcon()->selectedIcon()->look(), D2aHeroIcon::kUnknown);
  EXPECT_EQ(list.heroItem(2)->heroIcon()->selectedIcon()->look(), D2aHeroIcon::kDisabled);
}

TEST_F(HeroSelectTest, TheGridWrapsWithinAColumn) {
  D2aHeroSelectMenu& menu = open(records(), 1, false);
  struct Case {
    std::int32_t from, kind, to;
  };
  // Moving up from the first row lands in the last row that holds the column. With 27 heroes the
  // sixth row starts at 25 and holds columns 0 and 1 only, so column 1 wraps to 26 but column 3 to
  // 4 x 5 + 3 = 23.
  const Case cases[] = {
      {3, D2aListScrollBase::kMoveUp, 23},   // the fifth row holds column 3
      {1, D2aListScrollBase::kMoveUp, 26},   // the sixth row holds column 1
      {0, D2aListScrollBase::kMoveUp, 25},
      {26, D2aListScrollBase::kMoveDown, 1},
      {23, D2aListScrollBase::kMoveDown, 3},
  };
  for (const Case& c : cases) {
    menu.setCursorIndex(c.from);
    ASSERT_EQ(cursorId(), c.from);
    menu.applyAction(c.kind);
    step(20);
    EXPECT_EQ(cursorId(), c.to) << c.from << " " << c.kind;
  }
}

TEST_F(HeroSelectTest, SortModesKeepTheCursorHero) {
  D2aHeroSelectRecords heroes = records();
  // Bond levels 3, 7, 5 for the first three, 0 (equal) for the others.
  const std::int32_t bonds[] = {3, 7, 5, 0, 0};
  for (std::uint32_t i = 0; i < 5; ++i) heroes[i].bondLevel = bonds[i];
  D2aHeroSelectMenu& menu = open(heroes, playableCharaIdAt(2), true);
  D2aHeroSelectList& list = menu.list();
  EXPECT_EQ(menu.getCursorHero(), playableCharaIdAt(2));
  played();
  menu.applyAction(D2aHeroSelectList::kSortNext);
  EXPECT_EQ(list.sortMode(), 1);
  EXPECT_EQ(played().last, "SYS_CURSOLE");
  // The cursor follows the hero, not the place: record 2 with bond 5 moves from place 2 to place
  // 1, behind record 1 with bond 7.
  EXPECT_EQ(menu.getCursorHero(), playableCharaIdAt(2));
  const std::int32_t order[] = {1, 2, 0, 3, 4};  // record indexes by bond level, equal ones in order
  for (std::int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(list.heroItem(i)->hero(), playableCharaIdAt(order[i])) << i;
    // The number is padded to two places, so level 7 reads " 7"; building it from one digit limits
    // the test's levels to 0 to 9.
    EXPECT_EQ(bondText(list.heroItem(i)), u" " + std::u16string(1, static_cast<char16_t>(u'0' + bonds[order[i]])));
  }
  EXPECT_TRUE(bondShown(list.heroItem(0)));
  ovn::D2aTask* caption = list.windowLayout()->findChildByHash(ovn::crc32String("list_p_caption_00"), 0);
  EXPECT_EQ(textOf(caption, "m_caption_00"), u"By bond");
  // Back to the gallery's order: without the gallery, the records' own.
  menu.applyAction(D2aHeroSelectList::kSortPrevious);
  EXPECT_EQ(list.sortMode(), 0);
  EXPECT_EQ(menu.getCursorHero(), playableCharaIdAt(2));
  EXPECT_EQ(textOf(caption, "m_caption_00"), u"By order");
  EXPECT_FALSE(bondShown(list.heroItem(0)));
}

TEST_F(HeroSelectTest, OrderModeFollowsTheGallery) {
  SidemissionServices services;
  services.galleryOrder = [](std::int32_t* out, std::int32_t capacity) {
    const std::int32_t order[] = {5, 1, 30};
    for (std::int32_t i = 0; i < 3 && i < capacity; ++i) out[i] = order[i];
    return 3;
  };
  setSidemissionServices(&services);
  D2aHeroSelectMenu& menu = open(records(), 1, false);
  // The tail 4, 2 fits placing by swaps. If the records start with heroes 1 to 5, hero 5 changes
  // places with 1, then 1 with 2, then 30 with 3, which leaves 4 and 2 in the fourth and fifth
  // places.
  const std::int32_t expected[] = {5, 1, 30, 4, 2};
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(menu.list().heroItem(i)->hero(), expected[i]) << i;
  EXPECT_EQ(menu.getCursorHero(), 1);
}

TEST_F(HeroSelectTest, DecidingPlaysTheVoiceOnlyForAnOwnedHero) {
  D2aHeroSelectMenu& menu = open(records({4}), 4, false);
  const std::uint32_t voices = sound_->heroVoiceCount();
  played();
  // The owner plays the voice only when decide answers true.
  EXPECT_FALSE(menu.decide());
  EXPECT_EQ(played().last, "SYS_WARN");
  EXPECT_EQ(sound_->heroVoiceCount(), voices);
  EXPECT_FALSE(menu.isDecideFinished());

  menu.setCursorIndex(0);
  step(20);
  ASSERT_TRUE(menu.decide());
  EXPECT_EQ(played().last, "SYS_SELECT");
  menu.onDecided();
  // One more in total over both calls, so decide() and onDecided() must not each play the voice.
  EXPECT_EQ(sound_->heroVoiceCount(), voices + 1);
  EXPECT_EQ(sound_->lastHeroVoice().kind, 4);
  EXPECT_EQ(sound_->lastHeroVoice().charaId, 1);
  bool finished = false;
  // Stepping one frame at a time stops at the first finished one; 60 frames allow two seconds.
  for (int i = 0; i < 60 && !finished; ++i) {
    step(1);
    finished = menu.isDecideFinished();
  }
  EXPECT_TRUE(finished);
  menu.draw();
}

}  // namespace
}  // namespace vask
