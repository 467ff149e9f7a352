// The gallery's sound player over its layouts, a gallery database of three
// tracks (two open, one of them repeating, and one locked) and the sound
// stream's requests: decide plays, decides again stop or switch, a locked
// track warns, a track that ends by itself resets the marks, cancel stops
// and a second cancel leaves with the main theme; rows past the list and
// an empty list.
#include "game/menu/gallery/d2a_gallery_sound.h"

#include <gtest/gtest.h>

#include "engine/app/cpad.h"
#include "engine/core/error_message.h"
#include "engine/input/controller.h"
#include "game/database/gallery.h"
#include "game/menu/gallery/menu_gallery_sound_manager.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_stream.h"
#include "game/ui/menu_input.h"
#include "tests/game/menu/gallery/gallery_view_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

DbRecord track(const std::string& cue, const std::string& title, bool repeat, bool open) {
  return DbRecord(40).text(0, "BGM_GROUP").text(8, cue).text(16, title).text(24, repeat ? "TRUE" : "FALSE")
      .text(32, open ? "TRUE" : "FALSE");
}

class GallerySoundTest : public GalleryViewFixture {
protected:
  void SetUp() override {
    GalleryViewFixture::SetUp();
    ovn::Controller::create();
    SoundStream::createInstance();
    loadTexts({{.key = "TITLE_A", .text = u"Opening"},
               {.key = "TITLE_B", .text = u"Battle"},
               {.key = "TITLE_C", .text = u"Secret"},
               {.key = "SYS_menu_unkown_000", .text = u"???"}});
  }
  void TearDown() override {
    Gallery::destroyInstance();
    SoundStream::destroyInstance();
    ovn::Controller::destroy();
    GalleryViewFixture::TearDown();
  }
  void loadGallery(const std::vector<DbRecord>& tracks) {
    std::vector<std::uint32_t> texts;
    for (std::uint32_t o = 0; o <= 32; o += 8) texts.push_back(o);
    addFile(Gallery::kPath,
            ovn::test::writeKeyedRecordFile(10, {ovn::test::dbRecordTable("DB_SoundGalleryData", 40, texts, tracks)})
                .bytes);
    Gallery* gallery = Gallery::createInstance();
    for (int pass = 0; pass < 1000 && gallery->updateLoading(); ++pass) pump();
  }
  // The view loaded and opened, its "in" over.
  D2aGallerySound* start() {
    D2aGallerySound* view = D2aGallerySound::createInstance(root_);
    view->startLoading();
    EXPECT_TRUE(until([&] {
      view->execute(kFrame);
      return view->isLoaded();
    }));
    view->open();
    run(view, [&] { return view->phase() == D2aGallerySound::kPhaseInput; });
    return view;
  }
  // One frame with the pad's bits pressed.
  void frame(D2aGallerySound* view, std::uint64_t pressed = 0) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = pad.repeat = pressed;
    view->execute(kFrame);
    pad.pressed = pad.repeat = 0;
    pump();
  }
  template <class Done>
  void run(D2aGallerySound* view, Done done) {
    for (int i = 0; i < 300 && !done(); ++i) frame(view);
    ASSERT_TRUE(done());
  }
  static std::uint64_t key(std::int32_t index) {
    return ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[index]));
  }
  static std::string playingCue() {
    ovn::SimpleString name;
    return findPlayingBgm(name) && name.c_str() ? name.c_str() : "";
  }
  std::u16string rowName(D2aGallerySound* view, std::int32_t row) {
    return textOf(view->soundList().row(row).name.task(), "m_name1");
  }
  std::u16string rowNumber(D2aGallerySound* view, std::int32_t row) {
    return textOf(view->soundList().row(row).name.task(), "m_name2");
  }
};

TEST_F(GallerySoundTest, DecideSwitchesBetweenTracksAndStopsTheOneThatPlays) {
  loadGallery({track("bgm_a", "TITLE_A", false, true), track("bgm_b", "TITLE_B", true, true),
               track("bgm_c", "TITLE_C", false, false)});
  D2aGallerySound* view = start();
  EXPECT_EQ(textOf(view->listBase(), "m_00"), u"066");
  EXPECT_EQ(rowName(view, 0), u"Opening");
  EXPECT_EQ(rowName(view, 2), u"???");
  // Rows past the list: an empty title numbered from the first.
  EXPECT_EQ(rowName(view, 5), u"");
  EXPECT_EQ(rowNumber(view, 5), u"001.");
  EXPECT_EQ(rowNumber(view, 2), u"003.");
  // The rows' stripes alternate: even rows show theirs.
  for (std::int32_t row = 0; row < D2aGalleryHudList::kRows; ++row) {
    EXPECT_EQ(hidden(view->soundList().row(row).layout, "t_base_grd"), row % 2 == 1) << row;
  }

  frame(view, key(kMenuKeyDialogDecide));
  EXPECT_TRUE(view->isPlaying());
  EXPECT_EQ(playingCue(), "bgm_a");
  EXPECT_EQ(textOf(view->playPanel(), "m_title"), u"001.Opening");
  EXPECT_STREQ(view->repeatMark().currentLabel(), "passive");
  EXPECT_TRUE(view->eqAnim().isState(D2aObjSimpleInLoopOut2::kIn));

  // Another track: it plays in place of the first, with no stop between.
  frame(view, ovn::PAD_KEY_DOWN);
  const std::uint32_t requests = SoundStream::getInstance()->queuedCount();
  frame(view, key(kMenuKeyDialogDecide));
  EXPECT_EQ(playingCue(), "bgm_b");
  EXPECT_EQ(SoundStream::getInstance()->queuedCount(), requests + 1);
  EXPECT_EQ(view->playingIndex(), 1);
  EXPECT_STREQ(view->repeatMark().currentLabel(), "active");

  // The same track again stops it.
  frame(view, key(kMenuKeyDialogDecide));
  EXPECT_FALSE(view->isPlaying());
  EXPECT_EQ(view->playingIndex(), -1);
  EXPECT_EQ(textOf(view->playPanel(), "m_title"), u"");
  EXPECT_TRUE(view->eqAnim().isState(D2aObjSimpleInLoopOut2::kOut));

  // A locked track warns and plays nothing.
  frame(view, ovn::PAD_KEY_DOWN);
  played();
  frame(view, key(kMenuKeyDialogDecide));
  EXPECT_EQ(played().last, "SYS_WARN");
  EXPECT_FALSE(view->isPlaying());
}

TEST_F(GallerySoundTest, CancelStopsTheTrackThenLeavesForTheTopPageWithTheMainTheme) {
  loadGallery({track("bgm_a", "TITLE_A", false, true)});
  D2aGallerySound* view = start();
  frame(view, key(kMenuKeyDialogDecide));
  ASSERT_TRUE(view->isPlaying());
  frame(view, key(kMenuKeyCancel));
  EXPECT_FALSE(view->isPlaying());
  EXPECT_FALSE(view->isClosing());
  frame(view, key(kMenuKeyCancel));
  EXPECT_TRUE(view->isClosing());
  EXPECT_EQ(lastBgmRequest().cueId, ovn::crc32String("BGM_MAINTHEME"));
  run(view, [&] { return view->isClosed(); });
  EXPECT_EQ(view->nextPage(), 5);
  EXPECT_FALSE(view->isActive());
}

TEST_F(GallerySoundTest, ATrackThatEndsByItselfResetsTheMarksOnTheNextFrame) {
  loadGallery({track("bgm_a", "TITLE_A", true, true)});
  D2aGallerySound* view = start();
  frame(view, key(kMenuKeyDialogDecide));
  ASSERT_TRUE(view->isPlaying());
  // The stream drops the track as if it had played out.
  SoundStream::getInstance()->clearRequests();
  frame(view);
  EXPECT_FALSE(view->isPlaying());
  EXPECT_STREQ(view->repeatMark().currentLabel(), "passive");
  EXPECT_FALSE(view->isClosing());
}

TEST_F(GallerySoundTest, WithoutTracksTheShareIsZeroAndDecideWarns) {
  D2aGallerySound* view = start();
  EXPECT_EQ(textOf(view->listBase(), "m_00"), u"000");
  played();
  frame(view, key(kMenuKeyDialogDecide));
  EXPECT_EQ(played().last, "SYS_WARN");
  EXPECT_EQ(rowNumber(view, 0), u"001.");
  EXPECT_EQ(D2aGallerySound::createInstance(nullptr), view);
}

// Without the gallery database there is nothing to list: the build says
// so, with a notice, instead of reporting an empty list as built.
TEST_F(GallerySoundTest, BuildingWithoutTheGalleryDatabaseFailsWithANotice) {
  const bool made = ovn::ErrorMessage::instance_ == nullptr;
  ovn::ErrorMessage::create();
  ASSERT_NE(ovn::ErrorMessage::instance_, nullptr);
  const std::uint64_t before = ovn::ErrorMessage::instance_->count();
  MenuGallerySoundManager manager;
  EXPECT_FALSE(manager.buildList());
  EXPECT_EQ(manager.trackCount(), 0);
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), before + 1);
  loadGallery({track("BGM_A", "TITLE_A", false, true)});
  const std::uint64_t loaded = ovn::ErrorMessage::instance_->count();
  EXPECT_TRUE(manager.buildList());
  EXPECT_EQ(manager.trackCount(), 1);
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), loaded);
  if (made) ovn::ErrorMessage::destroy();
}

}  // namespace
}  // namespace vask::test
