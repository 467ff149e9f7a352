// The contact window: its caption object, frame and name by language, its
// open, shown and close states, its voice meter's readings and idle
// pattern, and its draws, over the renderer, the real loader and memory
// files of the caption layout and textures. Frames of 1/30 s.

#include "game/hud/contact_window_hud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/sound/sound_analyzer.h"
#include "platform/audio/audio.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/contact_caption_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

class ContactWindowHudTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    setDepthMode(false);
    language_ = ovn::getLanguageIndex();
    ovn::Font::create();
    loader_.addFile(ContactWindowHudTextManager::kLayoutFile, ovn::test::writeContactCaptionLayout());
    loader_.addTexture(ContactWindowHudView::kContactTexture);
    loader_.addTexture(ContactWindowHudView::kSquareTexture);
    loader_.addTexture("ui_ch001_m01_charaicon_00_00.dds");
    loader_.addTexture("ui_ch002_m01_charaicon_00_00.dds");
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "LINE_A", .text = u"Hold the gate", .charaId = 1},
        {.key = "LINE_B", .text = u"On my way", .charaId = 1},
        {.key = "LINE_C", .text = u"Too late", .charaId = 2},
        {.key = "SYS_PN_char_name_short_0001", .text = u"Saber"},
        {.key = "SYS_PN_char_name_short_0002", .text = u"Archer of the very long name"},
        {.key = "SYS_PN_char_name_short_1005", .text = u"Master"},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  void TearDown() override {
    root_.destroyChildren();
    EXPECT_EQ(ContactWindowHud::getInstance(), nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Font::destroy();
    ovn::setLanguageIndex(static_cast<std::uint32_t>(language_));
    DrawTest::TearDown();
  }
  // The window made and ready in language.
  ContactWindowHud* start(std::int32_t language = 0) {
    ovn::setLanguageIndex(static_cast<std::uint32_t>(language));
    ContactWindowHud* hud = ContactWindowHud::createInstance(&root_);
    EXPECT_EQ(ContactWindowHud::createInstance(&root_), hud);
    EXPECT_GE(loader_.pollUntilLoaded([hud] { return !hud->query(); }), 0);
    return hud;
  }
  // show, then updates until prepared, then open.
  void present(ContactWindowHud& hud, const char* key, std::int32_t kind = 0, std::int32_t flags = 0) {
    hud.show(ovn::crc32String(key), kind, flags);
    EXPECT_FALSE(hud.isVisible());
    for (int i = 0; i < 100 && hud.phase() != 2; ++i) {
      hud.hudParallelUpdate(kFrame);
      loader_.settle();
    }
    ASSERT_EQ(hud.prepareStep(), 2);
    hud.open();
    EXPECT_TRUE(hud.isVisible());
  }
  static void frames(ContactWindowHud& hud, int count) {
    for (int i = 0; i < count; ++i) hud.hudParallelUpdate(kFrame);
  }
  static std::u16string textOf(ContactWindowHud& hud, const char* name) {
    const ovn::D2aCommon* object = hud.view().caption().task()->data().findObject(name);
    if (!object || object->type != ovn::D2aCommon::kTypeMessage) return u"(none)";
    const ovn::SimpleStringWide& text = static_cast<const ovn::D2aMessage*>(object)->currentText();
    return text.empty() ? u"" : text.c_str();
  }
  static bool isShown(ContactWindowHud& hud, const char* name) {
    const ovn::D2aCommon* object = hud.view().caption().task()->data().findObject(name);
    return object && (object->flags & ovn::D2aCommon::kFlagHidden) == 0;
  }
  // The vertical extent of the vertices [first, first + count).
  static std::pair<float, float> rowsOf(const ContactWindowHudView& view, std::uint32_t first, std::uint32_t count) {
    float top = 1e9f, bottom = -1e9f;
    for (std::uint32_t v = first; v < first + count; ++v) {
      top = std::min(top, view.positions()[v][1]);
      bottom = std::max(bottom, view.positions()[v][1]);
    }
    return {top, bottom};
  }

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  std::int32_t language_ = 0;
};

// Language 0 writes the caption into the "3line_eu" object, every other
// index into the "2line_jp" one (the other holds the empty string and is
// hidden); the frame is 128 high at the anchor for 0, else 160 high 16
// lower; flag 2 puts the short name of character 1005 before the
// speaker's, with one space in languages 1 and 15.
TEST_F(ContactWindowHudTest, TheLanguagePicksTheCaptionTheFrameAndThePrefixSpace) {
  struct Case {
    std::int32_t language;
    const char* caption;
    const char* other;
    const char16_t* name;
    float top, bottom;
  } cases[] = {
      {0, ContactWindowHudTextManager::kTextFirst, ContactWindowHudTextManager::kTextOther, u"MasterSaber", 896, 1024},
      {1, ContactWindowHudTextManager::kTextOther, ContactWindowHudTextManager::kTextFirst, u"Master Saber", 896, 1056},
      {3, ContactWindowHudTextManager::kTextOther, ContactWindowHudTextManager::kTextFirst, u"MasterSaber", 896, 1056},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ContactWindowHud* hud = start(c.language);
    present(*hud, "LINE_A", 0, ContactWindowHud::kFlagPrefix);
    EXPECT_EQ(textOf(*hud, c.caption), u"Hold the gate");
    EXPECT_EQ(textOf(*hud, c.other), u"");
    EXPECT_TRUE(isShown(*hud, c.caption));
    EXPECT_FALSE(isShown(*hud, c.other));
    EXPECT_EQ(std::u16string(hud->view().speakerName().c_str()), c.name);
    EXPECT_EQ(hud->speakerId(), 1);
    frames(*hud, 31);
    ASSERT_EQ(hud->view().state(), ContactWindowHudView::kShown);
    const auto rows = rowsOf(hud->view(), 0, 54);
    EXPECT_FLOAT_EQ(rows.first, c.top);
    EXPECT_FLOAT_EQ(rows.second, c.bottom);
    root_.destroyChildren();
  }
  // Without flag 2 the name stands alone; a missing text has speaker -1,
  // whose short name is missing too.
  ContactWindowHud* hud = start(1);
  present(*hud, "LINE_A");
  EXPECT_EQ(std::u16string(hud->view().speakerName().c_str()), u"Saber");
  present(*hud, "NO_SUCH_LINE");
  EXPECT_EQ(hud->speakerId(), -1);
  EXPECT_EQ(std::u16string(hud->view().speakerName().c_str()), u"DUMMY TEXT");
  EXPECT_EQ(textOf(*hud, ContactWindowHudTextManager::kTextOther), u"DUMMY TEXT");
}

// The caption hangs on the caption node that the window places: once the
// window is shown and drawn, the line stands right of the face inside the
// window's frame (896 to 1024 down), not at the screen's corner.
TEST_F(ContactWindowHudTest, TheCaptionStandsInsideTheWindowWhereItIsDrawn) {
  ContactWindowHud* hud = start();
  present(*hud, "LINE_A");
  frames(*hud, 31);
  ASSERT_EQ(hud->view().state(), ContactWindowHudView::kShown);
  hud->hudParallelPostUpdate(kFrame);
  float at[5] = {};
  hud->view().caption().task()->getObjectTransform(ovn::crc32String(ContactWindowHudTextManager::kTextFirst), at);
  EXPECT_NEAR(at[0], ContactWindowHudView::kAnchor[0] - 240.0f, 1.0f);
  EXPECT_NEAR(at[1], ContactWindowHudView::kAnchor[1] - 32.0f, 1.0f);
}

// Opening takes 1.0 s, closing 1/6 s; open while shown keeps the shown
// state but resets the cycle; close on a closed window keeps it closed. A
// line of another speaker is told apart from the last one's.
TEST_F(ContactWindowHudTest, OpenWhileShownStaysShownAndCloseEndsClosed) {
  ContactWindowHud* hud = start();
  EXPECT_FALSE(hud->isOtherSpeakerShown(ovn::crc32String("LINE_C")));  // nothing shown yet
  present(*hud, "LINE_A");
  EXPECT_EQ(hud->view().state(), ContactWindowHudView::kOpening);
  frames(*hud, 29);
  EXPECT_EQ(hud->view().state(), ContactWindowHudView::kOpening);
  frames(*hud, 2);
  EXPECT_EQ(hud->view().state(), ContactWindowHudView::kShown);
  frames(*hud, 10);
  EXPECT_GT(hud->view().loopTimer(), 0.3f);
  EXPECT_FALSE(hud->isOtherSpeakerShown(ovn::crc32String("LINE_B")));
  EXPECT_TRUE(hud->isOtherSpeakerShown(ovn::crc32String("LINE_C")));
  present(*hud, "LINE_B");
  EXPECT_EQ(hud->view().state(), ContactWindowHudView::kShown);
  EXPECT_EQ(hud->view().loopTimer(), 0.0f);
  hud->close();
  EXPECT_EQ(hud->view().state(), ContactWindowHudView::kClosing);
  EXPECT_FALSE(isShown(*hud, ContactWindowHudTextManager::kTextFirst));
  frames(*hud, 4);
  EXPECT_EQ(hud->view().state(), ContactWindowHudView::kClosing);
  frames(*hud, 2);
  EXPECT_EQ(hud->view().state(), ContactWindowHudView::kClosed);
  EXPECT_TRUE(hud->isVisible());  // the closing pose ends fully transparent
  hud->close();
  EXPECT_EQ(hud->view().state(), ContactWindowHudView::kClosed);
}

// The name plate is 360 wide from anchor.x - 330 unless the name is wider
// than 232: then the name's width + 128 (font 7 at size 28, without
// glyphs 14 a character).
TEST_F(ContactWindowHudTest, ALongNameWidensTheNamePlate) {
  ContactWindowHud* hud = start();
  struct Case {
    const char* line;
    float width;
  } cases[] = {{"LINE_A", 360.0f}, {"LINE_C", 28.0f * 14.0f + 128.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    present(*hud, c.line);
    frames(*hud, 31);
    float left = 1e9f, right = -1e9f;
    for (std::uint32_t v = 54; v < 72; ++v) {
      left = std::min(left, hud->view().positions()[v][0]);
      right = std::max(right, hud->view().positions()[v][0]);
    }
    EXPECT_FLOAT_EQ(left, 1008.0f - 330.0f);
    EXPECT_FLOAT_EQ(right - left, c.width);
  }
}

// While the voice sounds on bus 7 its levels are the meter's; after more
// than 0.5 s of silence the meter takes the idle pattern (the profile
// within a quarter of each value), keeps it for 0.25 to 0.75 s and draws
// the next; a sounding frame shows the voice again and keeps the latch.
TEST_F(ContactWindowHudTest, AfterHalfASecondOfSilenceTheMeterTakesTheIdlePattern) {
  platform::audio::reset();
  ASSERT_NE(SoundAnalyzer::createInstance(&root_), nullptr);
  static float samples[8][64];
  float* buffers[8];
  const auto mix = [&](float amplitude) {
    for (std::int32_t c = 0; c < 8; ++c) {
      for (float& s : samples[c]) s = amplitude;
      buffers[c] = samples[c];
    }
    return platform::audio::mixBus(0, 7, 8, 64, buffers);
  };
  ContactWindowHud* hud = start();
  present(*hud, "LINE_A");
  EXPECT_TRUE(SoundAnalyzer::getInstance()->enabled_.load());
  ASSERT_TRUE(mix(0.1f));  // -20 dB: (-20 + 50) / 100
  frames(*hud, 20);
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_NEAR(hud->view().levels()[i], 0.3f, 1e-4f);
  EXPECT_FALSE(hud->isSilenceLatched());
  ASSERT_TRUE(mix(0.0f));
  int silent = 0;
  while (!hud->isSilenceLatched() && silent < 60) {
    frames(*hud, 1);
    ++silent;
  }
  EXPECT_NEAR(silent * kFrame, 0.5f + kFrame, 1.5f * kFrame);
  const std::vector<float> pattern(hud->view().levels(), hud->view().levels() + 8);
  for (std::int32_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(pattern[i], ContactWindowHud::kIdleProfile[i], ContactWindowHud::kIdleProfile[i] * 0.25f + 1e-4f);
  }
  int held = 0;
  while (std::equal(pattern.begin(), pattern.end(), hud->view().levels()) && held < 60) {
    frames(*hud, 1);
    ++held;
  }
  EXPECT_GE(held * kFrame, 0.25f - kFrame);
  EXPECT_LE(held * kFrame, 0.75f + 2 * kFrame);
  ASSERT_TRUE(mix(0.1f));
  frames(*hud, 1);
  EXPECT_NEAR(hud->view().levels()[0], 0.3f, 1e-4f);
  EXPECT_TRUE(hud->isSilenceLatched());
  hud->close();
  EXPECT_FALSE(SoundAnalyzer::getInstance()->enabled_.load());
  platform::audio::reset();
}

// The window draws its frame, plates and face backing as one list of 96
// vertices from the contact texture, with the square, the face, the meter
// and the caption; while closed, or hidden by the manager, nothing.
TEST_F(ContactWindowHudTest, TheWindowDrawsOneListOf96Vertices) {
  ContactWindowHud* hud = start();
  const auto lists = [this, hud] {
    hud->hudParallelPostUpdate(kFrame);
    helper_->flush(-1);
    std::vector<std::uint32_t> counts;
    for (const ovn::RenderCommand* entry : entries()) {
      const auto* t = dynamic_cast<const ovn::DrawHelper::ComDrawTriangles*>(entry->item);
      if (!t) continue;
      EXPECT_EQ(t->texture_, &hud->view().contactTexture());
      EXPECT_EQ(entry->key, -5001.0f);
      counts.push_back(t->vertexCount_);
    }
    nextLists();
    return counts;
  };
  EXPECT_TRUE(lists().empty());
  present(*hud, "LINE_A", 1);
  frames(*hud, 40);
  EXPECT_EQ(lists(), std::vector<std::uint32_t>{96});
  // The frame in kind 1's colour: (20, 0, 0) opaque, red in the low byte.
  EXPECT_EQ(hud->view().colors()[0], 0xFF000014u);
  HudBase* base = hud;
  base->hide();
  EXPECT_TRUE(lists().empty());
  base->show();
  hud->close();
  frames(*hud, 6);
  EXPECT_TRUE(lists().empty());
}

}  // namespace
}  // namespace vask::test
