// The gallery's hero voice view over its layouts, the list window and a
// gallery database of voice lines: the BGM it keeps and plays again, the
// hero's lines in its list (none for a hero without lines, where decide
// does nothing), and the status page it asks for once closed.
#include "game/menu/gallery/d2a_gallery_hero_voice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/input/controller.h"
#include "game/database/gallery.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/menu/gallery/menu_gallery_svt_voice_manager.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_stream.h"
#include "game/ui/menu_input.h"
#include "tests/game/menu/gallery/gallery_view_fixture.h"
#include "game/stage/game_task.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// The fixture brings up what the view draws on: input, the sound stream, two texts, a loaded
// gallery database and the current-hero record. load() stops short of opening, because open() is
// the moment the view notes the playing BGM and builds the hero's list, and tests must set both up
// beforehand. Closing asks for the BGM again at once, while the view itself needs further frames
// to reach its closed state. The last test leaves the view out and checks the list building on its
// own.
class GalleryHeroVoiceTest : public GalleryViewFixture {
protected:
  void SetUp() override {
    GalleryViewFixture::SetUp();
    ovn::Controller::create();
    SoundStream::createInstance();
    loadTexts({{.key = "VOICE_A", .text = u"Hello"}, {.key = "VOICE_B", .text = u"Farewell"}});
    // Each row holds three texts: a tag with the hero and line number, the cue to play and the key
    // of the shown text. A row of hero 2 sits between those of hero 7, so the list has to be
    // chosen by tag and not by position.
    const std::vector<DbRecord> voices = {DbRecord(24).text(0, "GALLERY_ch07_01").text(8, "ch_007_a").text(16, "VOICE_A"),
                                          DbRecord(24).text(0, "GALLERY_ch02_01").text(8, "ch_002_a").text(16, "VOICE_A"),
                                          DbRecord(24).text(0, "GALLERY_ch07_02").text(8, "ch_007_b").text(16, "VOICE_B"),
                                          DbRecord(24).text(0, "GALLERY_ch17_01").text(8, "ch_017_act_00180"),
                                          DbRecord(24).text(0, "GALLERY_ch17_02").text(8, "ch_017_act_00170"),
                                          DbRecord(24).text(0, "GALLERY_ch290_01").text(8, "ch_290_a")};
    addFile(Gallery::kPath,
            ovn::test::writeKeyedRecordFile(10, {ovn::test::dbRecordTable("DB_VoiceGalleryData", 24, {0, 8, 16}, voices)})
                .bytes);
    Gallery* gallery = Gallery::createInstance();
    // Loading is polled with the loader pumped between passes, and the limit keeps a failed load
    // from looping for ever.
    for (int pass = 0; pass < 1000 && gallery->updateLoading(); ++pass) pump();
    GalleryCurrentHero::install(&current_);
  }
  void TearDown() override {
    // The record is uninstalled and the database destroyed before the base fixture takes down what
    // lies beneath them.
    GalleryCurrentHero::install(nullptr);
    Gallery::destroyInstance();
    SoundStream::destroyInstance();
    ovn::Controller::destroy();
    GalleryViewFixture::TearDown();
  }
  D2aGalleryHeroVoice* load() {
    D2aGalleryHeroVoice* view = D2aGalleryHeroVoice::createInstance(root_);
    view->startLoading();
    EXPECT_TRUE(until([&] {
      view->execute(kFrame);
      return view->isLoaded();
    }));
    return view;
  }
  void frame(D2aGalleryHeroVoice* view, std::uint64_t pressed = 0) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    // The pad state is cleared again after execute, so a press counts for a single frame.
    pad.pressed = pad.repeat = pressed;
    view->execute(kFrame);
    pad.pressed = pad.repeat = 0;
    pump();
  }
  template <class Done>
  void run(D2aGalleryHeroVoice* view, Done done) {
    for (int i = 0; i < 300 && !done(); ++i) frame(view);
    ASSERT_TRUE(done());
  }
  GalleryCurrentHero current_;
};

TEST_F(GalleryHeroVoiceTest, WithoutABgmTheSavedNameStaysEmptyAndClosingHandsItToPlayBgm) {
  // Hero 7 has two of the six rows, which is the 2 expected from both the voice manager and the
  // list menu.
  current_.heroKind = 7;
  D2aGalleryHeroVoice* view = load();
  view->open();
  EXPECT_STREQ(view->savedBgm(), "");
  EXPECT_EQ(view->voiceManager().lineCount(), 2);
  EXPECT_EQ(view->listMenu().entryCount(), 2);
  run(view, [&] { return view->phase() == D2aGalleryHeroVoice::kPhaseInput; });
  // The count is taken just before closing, so the check sees the one request made by close() and
  // none from opening.
  const std::uint32_t before = bgmRequestCount();
  view->close();
  // The request is made even though no name was saved.
  EXPECT_EQ(bgmRequestCount(), before + 1);
  EXPECT_EQ(lastBgmRequest().cueId, ovn::crc32String(""));
  EXPECT_EQ(lastBgmRequest().level, 7);
  // The next page is read only after the closing has run its course.
  run(view, [&] { return view->isClosed(); });
  EXPECT_EQ(view->nextPage(), D2aGalleryHeroVoice::kStatusPage);
  EXPECT_FALSE(view->isActive());
}

TEST_F(GalleryHeroVoiceTest, TheMenuBgmIsStoppedWhileOpenAndComesBackOnClose) {
  current_.heroKind = 7;
  // The BGM must be playing before open(), which saves its name and then stops it.
  playBgm("BGM_MENU", 7, 0, true, 1.0f, 1.0f, 1.0f, false);
  D2aGalleryHeroVoice* view = load();
  view->open();
  EXPECT_STREQ(view->savedBgm(), "BGM_MENU");
  ovn::SimpleString playing;
  // No BGM may be found while the view is open, so that the voice lines are heard alone.
  EXPECT_FALSE(findPlayingBgm(playing));
  view->close();
  EXPECT_EQ(lastBgmRequest().cueId, ovn::crc32String("BGM_MENU"));
}

TEST_F(GalleryHeroVoiceTest, AHeroWithoutVoiceLinesShowsAnEmptyListAndDecideDoesNothing) {
  // No row carries hero 13's tag, yet the view must still open and reach its input phase.
  current_.heroKind = 13;
  D2aGalleryHeroVoice* view = load();
  view->open();
  EXPECT_EQ(view->voiceManager().lineCount(), 0);
  run(view, [&] { return view->phase() == D2aGalleryHeroVoice::kPhaseInput; });
  frame(view, ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[kMenuKeyDialogDecide])));
  // With nothing to select, decide leaves the phase unchanged.
  EXPECT_EQ(view->phase(), D2aGalleryHeroVoice::kPhaseInput);
  // Without a cue sheet nothing plays either.
  EXPECT_FALSE(view->voiceManager().play(0));
}

TEST_F(GalleryHeroVoiceTest, TheListHoldsTheHerosRowsAndTheAdditionalHerosFemaleLineForAFemalePlayer) {
  // The player's gender is read from the game task, so one has to exist before a list is built.
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  struct Case {
    std::int32_t gender, hero;
    std::vector<std::string> cues;
  };
  // For gender 1, hero 17's first cue becomes ch_017_act_00190, which is in no database row, while
  // the second stays. Hero 7 keeps both of its cues for the same gender, so the swap belongs to
  // hero 17. Hero 29 must get nothing although the tag of hero 290 begins with the same digits.
  const Case cases[] = {
      {1, 17, {"ch_017_act_00190", "ch_017_act_00170"}},
      {0, 17, {"ch_017_act_00180", "ch_017_act_00170"}},
      {1, 7, {"ch_007_a", "ch_007_b"}},
      // Ids of three digits form their own tag.
      {0, 290, {"ch_290_a"}},
      {0, 29, {}},
  };
  for (const Case& c : cases) {
    game->setGender(c.gender);
    // A new manager for each case keeps lines of the previous hero out of the result.
    MenuGallerySVTVoiceManager manager;
    manager.buildList(c.hero);
    std::vector<std::string> cues;
    // The cues are compared in list order, which has to follow the order of the rows.
    for (std::int32_t i = 0; i < manager.lineCount(); ++i) cues.push_back(manager.line(i)->cue.c_str());
    EXPECT_EQ(cues, c.cues) << c.hero << " " << c.gender;
  }
}

}  // namespace
}  // namespace vask::test
